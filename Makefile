# The two commands: `make run` plays the game, `make test` runs every test.
# Both install what is missing and build first.

BUILD      ?= build
ASAN_BUILD ?= build-asan
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
# Seconds of fresh inputs per fuzz target in `make test`, after its committed corpus.
FUZZ_BURST ?= 5
SOAK_STAGES ?= 500
SOAK_KILLS ?= 1000
WEB_BUILD  ?= build-web
# The browser build's library builds are heavy: a few jobs at most.
WEB_JOBS   ?= 3
HOST       ?= 127.0.0.1
PORT       ?= 8080
JOBS       ?= $(shell nproc)
RUN_ARGS   ?=

CMAKE_COMMON := -G Ninja -DCMAKE_EXPORT_COMPILE_COMMANDS=ON

.PHONY: all deps build build-game build-asan build-fuzz run test test-normal test-asan test-fuzz fuzz soak \
        bench format clean web serve-web test-web

all: build

deps:
	@./tools/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUNNER_WERROR=ON

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DRUNNER_WERROR=ON \
	      -DRUNNER_SANITIZE=ON -DRUNNER_BENCH=OFF

# The fuzz targets need clang; the layers are built again with the fuzzer's coverage.
$(FUZZ_BUILD)/build.ninja: | deps
	CC=clang-16 CXX=clang++-16 cmake -S . -B $(FUZZ_BUILD) $(CMAKE_COMMON) \
	      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUNNER_WERROR=ON -DRUNNER_FUZZ=ON \
	      -DRUNNER_TESTS=OFF -DRUNNER_BENCH=OFF

$(BENCH_BUILD)/build.ninja: | deps
	cmake -S . -B $(BENCH_BUILD) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DRUNNER_TESTS=OFF

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)

build-fuzz: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS)

# Only the game and what it links: the tests and benchmarks wait for `make test`.
build-game: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target runner

run: build-game
	./$(BUILD)/app/runner $(RUN_ARGS)

test-normal: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# intercept_tls_get_addr=0: the sanitizer runtimes of GCC 12 and clang 16 can misread a
# thread's dynamic TLS block (the GL driver's) as an old glibc header, and the leak check
# at exit then crashes in its tracer ("Tracer caught signal 11") after a passing test.
SANITIZER_OPTIONS := detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0

test-asan: build-asan
	ASAN_OPTIONS=$(SANITIZER_OPTIONS) UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

test-fuzz: build-fuzz
	./tools/fuzz.sh $(FUZZ_BUILD) check $(FUZZ_BURST)

test: test-normal test-asan test-fuzz

# Each fuzz target for FUZZ_SECONDS; what it finds joins fuzz/corpus.
fuzz: build-fuzz
	./tools/fuzz.sh $(FUZZ_BUILD) run $(FUZZ_SECONDS)

# SOAK_STAGES stages of the built-in player under the sanitizers, with the peak memory,
# then SOAK_KILLS random kills of a playing runner.
soak: build build-asan
	./tools/soak.sh $(ASAN_BUILD) $(SOAK_STAGES)
	RUNNER_KILL_ROUNDS=$(SOAK_KILLS) ./$(BUILD)/tests/runner_tests \
	  --gtest_filter='RunnerKillTest.*'

bench: deps $(BENCH_BUILD)/build.ninja
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target runner_bench
	./$(BENCH_BUILD)/bench/runner_bench

# The browser build (not part of `make run` or `make test`): build-web/site holds the page.
WEB_ENV := EM_CONFIG=$(abspath $(WEB_BUILD))/deps/emscripten.config NODE_PATH=/usr/share/nodejs

web:
	@./tools/install-deps.sh --web
	./tools/web/build-deps.sh $(WEB_BUILD)/deps $(WEB_JOBS)
	@[ -f $(WEB_BUILD)/build.ninja ] || $(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja \
	      -DCMAKE_BUILD_TYPE=Release -DRUNNER_WERROR=ON
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(WEB_JOBS)

# HOST=0.0.0.0 serves the phones of the network too, over HTTPS with a generated certificate.
serve-web: web
	python3 tools/web/serve.py $(WEB_BUILD)/site --host $(HOST) --port $(PORT)

# The page in headless Chromium, and the engine's web requests over the browser's fetch
# in a page of their own (web-check).
test-web: web build
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(WEB_JOBS) --target web_check
	node tests/web/browser_test.mjs $(WEB_BUILD)/site $(BUILD) $(WEB_BUILD)/web-check

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(WEB_BUILD)
