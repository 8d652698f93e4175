#!/usr/bin/env bash
# Builds the libraries of the web build from Debian's own source packages: SDL2,
# Bullet, FreeType, HarfBuzz and libmd (MD5), fetched with `apt-get source` through a
# source list kept inside the build folder (the system's lists are never touched) and
# compiled with emscripten into $OUT/prefix. Emscripten's library cache is copied into the build folder with a
# config of our own, so nothing of the system's emscripten changes.
# Usage: tools/web/build-deps.sh OUT_DIR [JOBS]. What is built already is kept.
set -euo pipefail

OUT=$(realpath -m "${1:?usage: build-deps.sh OUT_DIR [JOBS]}")
JOBS=${2:-4}
APT="$OUT/apt"
SRC="$OUT/src"
PREFIX="$OUT/prefix"
mkdir -p "$OUT" "$SRC" "$PREFIX"

# --- emscripten: our own config and a writable copy of the library cache ---------
EMCONFIG="$OUT/emscripten.config"
if [ ! -f "$EMCONFIG" ]; then
  rm -rf "$OUT/emcache"
  cp -a /usr/share/emscripten/cache "$OUT/emcache"
  sed -e '/^FROZEN_CACHE/d' -e '/^CACHE *=/d' /usr/share/emscripten/.emscripten > "$EMCONFIG.tmp"
  printf "\nCACHE = '%s'\nFROZEN_CACHE = False\n" "$OUT/emcache" >> "$EMCONFIG.tmp"
  mv "$EMCONFIG.tmp" "$EMCONFIG"
fi
export EM_CONFIG="$EMCONFIG"
export NODE_PATH=/usr/share/nodejs

# --- Debian source packages, through a private source list ----------------------
# The same mirror and suite as the system's own list.
mirror_and_suite() {
  local f
  for f in /etc/apt/sources.list.d/debian.sources; do
    [ -f "$f" ] || continue
    local uri suite
    uri=$(awk '/^URIs:/ {print $2; exit}' "$f")
    suite=$(awk '/^Suites:/ {print $2; exit}' "$f")
    [ -n "$uri" ] && [ -n "$suite" ] && { echo "$uri $suite"; return; }
  done
  awk '$1 == "deb" && $0 !~ /security/ {
         i = 2; if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
         print $i, $(i + 1); exit }' /etc/apt/sources.list 2>/dev/null
}

PACKAGES=(bullet libsdl2 freetype harfbuzz libmd)

fetch_sources() {
  local pkg missing=0
  for pkg in "${PACKAGES[@]}"; do [ -d "$SRC/$pkg" ] || missing=1; done
  [ "$missing" = 1 ] || return 0
  read -r uri suite < <(mirror_and_suite)
  [ -n "${uri:-}" ] || { echo "build-deps: no Debian mirror in the system's source list" >&2; exit 1; }
  mkdir -p "$APT/sources" "$APT/lists/partial" "$APT/cache/archives/partial"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $suite main" \
    > "$APT/sources/debian-src.list"
  local opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$APT/sources"
              -o "Dir::State::Lists=$APT/lists" -o "Dir::Cache=$APT/cache"
              -o APT::Sandbox::User=root)
  apt-get "${opts[@]}" -qq update
  for pkg in "${PACKAGES[@]}"; do
    [ -d "$SRC/$pkg" ] && continue
    rm -rf "$SRC/$pkg.tmp" && mkdir -p "$SRC/$pkg.tmp"
    (cd "$SRC/$pkg.tmp" && apt-get "${opts[@]}" -qq source --download-only "$pkg" &&
       dpkg-source --no-check -x ./*.dsc tree >/dev/null)
    mv "$SRC/$pkg.tmp/tree" "$SRC/$pkg"
    rm -rf "$SRC/$pkg.tmp"
  done
}

# emcmake_build NAME LIBRARY [CMAKE OPTIONS...]: configures, builds and installs the
# source package NAME into $PREFIX, unless $PREFIX/lib/LIBRARY is there already.
emcmake_build() {
  local name=$1 library=$2
  shift 2
  [ -f "$PREFIX/lib/$library" ] && return
  emcmake cmake -S "$SRC/$name" -B "$OUT/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$OUT/build-$name" -j "$JOBS"
  cmake --install "$OUT/build-$name" >/dev/null
}

# configure_build NAME LIBRARY [CONFIGURE OPTIONS...]: the same for a source package
# built by its configure script.
configure_build() {
  local name=$1 library=$2
  shift 2
  [ -f "$PREFIX/lib/$library" ] && return
  rm -rf "$OUT/build-$name" && mkdir -p "$OUT/build-$name"
  (cd "$OUT/build-$name" &&
     emconfigure "$SRC/$name/configure" --host=wasm32-unknown-linux --prefix="$PREFIX" \
       --disable-shared --enable-static "$@" >/dev/null &&
     emmake make -j "$JOBS" >/dev/null && make install >/dev/null)
}

fetch_sources
# The same options as the desktop's Debian build: single precision, no demos.
emcmake_build bullet libBulletDynamics.a -DBUILD_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
  -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_CPU_DEMOS=OFF \
  -DBUILD_PYBULLET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON \
  -DINSTALL_CMAKE_FILES=OFF -DBUILD_BULLET3=OFF -DCMAKE_CXX_FLAGS="-ffp-contract=off"
# The page is single-threaded.
emcmake_build libsdl2 libSDL2.a -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
# Outlines only: the web build's fonts need no compressed or bitmap-colour tables.
emcmake_build freetype libfreetype.a -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
# Shaping on its own (no FreeType, GLib or ICU glue), single-threaded.
emcmake_build harfbuzz libharfbuzz.a -DHB_HAVE_FREETYPE=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
  -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_SUBSET=OFF -DCMAKE_CXX_FLAGS="-DHB_NO_MT"
# The message digests, MD5 among them; its headers in a folder of their own (it has a
# <sha.h> and an <md5.h>).
configure_build libmd libmd.a --includedir="$PREFIX/include/libmd"
echo "build-deps: SDL2, Bullet, FreeType, HarfBuzz and libmd for the web are in $PREFIX"
