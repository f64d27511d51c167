# Shortcuts for developers; the quick start is scripts/run.sh and scripts/test.sh.
BUILD ?= build
export BUILD

.PHONY: deps build run test bench asan fuzz clean

deps:
	@bash scripts/install-deps.sh
build:
	@bash scripts/build.sh
run:
	@bash scripts/run.sh
test:
	@bash scripts/test.sh
bench: build
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

# AddressSanitizer and UndefinedBehaviorSanitizer build and test run.
# Leaks inside the Firebird client are suppressed (cmake/lsan.supp).
asan:
	@LSAN_OPTIONS=suppressions=$(CURDIR)/cmake/lsan.supp:print_suppressions=0 BUILD=build-asan CMAKE_FLAGS="-DORVEN_SANITIZE=ON -DORVEN_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug" bash scripts/test.sh

# libFuzzer targets (clang); run one with: build-fuzz/fuzz/<name> -max_total_time=60
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DORVEN_BUILD_FUZZ=ON -DORVEN_BUILD_TESTS=OFF -DORVEN_BUILD_BENCH=OFF >/dev/null
	@cmake --build build-fuzz -j $$(nproc)

clean:
	@rm -rf build build-asan build-fuzz
