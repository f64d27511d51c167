# The quick start: `make run` installs, builds and starts the program;
# `make test` installs, builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build run test bench asan fuzz clean

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/app/orvenua8

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

# AddressSanitizer and UndefinedBehaviorSanitizer build and test run.
asan:
	@$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DORVEN_SANITIZE=ON -DORVEN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug"

# libFuzzer targets (clang); run one with: build-fuzz/fuzz/<name> -max_total_time=60
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DORVEN_BUILD_FUZZ=ON -DORVEN_BUILD_TESTS=OFF -DORVEN_BUILD_BENCH=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS)

clean:
	@rm -rf build build-asan build-fuzz
