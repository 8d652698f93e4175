#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need.
# Only what is missing is installed; with everything present it does nothing.
set -euo pipefail

PACKAGES=(
  # tool chain
  build-essential cmake ninja-build pkg-config
  # engine libraries
  libsdl2-dev libgl-dev libbullet-dev libopenal-dev libcurl4-openssl-dev libssl-dev
  nlohmann-json3-dev libglm-dev libfmt-dev libcli11-dev libutfcpp-dev libstb-dev
  # text: shaping and rasterising
  libfreetype-dev libharfbuzz-dev
  # the display font (Comfortaa Bold), the fallback faces (DejaVu for most scripts,
  # NanumSquareRound for Hangul, Noto Color Emoji)
  fonts-comfortaa fonts-dejavu-core fonts-nanum fonts-noto-color-emoji
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # fuzz targets (libFuzzer with clang's sanitizers) and the soak's peak memory
  clang-16 libfuzzer-16-dev libclang-rt-16-dev time
  # the sound effect script (tools/make_sounds.py) and its test
  python3
  # window tests without a display
  xvfb xauth libgl1-mesa-dri
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
