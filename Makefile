# Two commands for a newcomer: `make run` and `make test`. Each installs
# what is missing first.

LINUX_BUILD   := build/linux
WINDOWS_BUILD := build/windows
WINDOWS_EXE   := $(abspath $(WINDOWS_BUILD))/kestrine.exe
JOBS          := $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps deps-linux deps-windows linux windows build test \
  run run-windows install package bench screenshots clean

# The instrumented builds: the unit tests under AddressSanitizer and UBSan,
# and the libFuzzer harnesses of fuzz/ (clang). make fuzz runs each harness
# for FUZZ_SECONDS.
ASAN_BUILD    := build/asan
FUZZ_BUILD    := build/fuzz
FUZZ_SECONDS  := 60
# Only the unit tests run again under the sanitizers: GoogleTest's are named
# Suite.Test, the scenarios that drive whole programs have no dot.
ASAN_TESTS    := -R '\.'

.PHONY: asan fuzz-build fuzz

all: build

# Each command installs only what it needs first (the sets of
# scripts/install-deps.sh): make run the Linux program's set, make
# run-windows the Windows program's, make package theirs and the package
# tools', and make test, make build and what only the tests use, everything.
LINUX_DEPS   = linux
WINDOWS_DEPS = windows
test build asan fuzz-build fuzz bench screenshots: LINUX_DEPS = test
test build asan fuzz-build fuzz bench screenshots: WINDOWS_DEPS = test
package: LINUX_DEPS = linux package
package: WINDOWS_DEPS = windows

# The Linux build's tests and benchmarks need GoogleTest and Google
# Benchmark, which make run does not install: a build that make run
# configures first has them off, until a command that installs them turns
# them on. An existing build keeps its choice.
LINUX_TESTS  = $(if $(wildcard $(LINUX_BUILD)/CMakeCache.txt),,-DKESTRINE_TESTS=OFF)
test build asan fuzz-build fuzz bench screenshots: LINUX_TESTS = -DKESTRINE_TESTS=ON

deps:
	@bash scripts/install-deps.sh test

deps-linux:
	@bash scripts/install-deps.sh $(LINUX_DEPS)

deps-windows:
	@bash scripts/install-deps.sh $(WINDOWS_DEPS)

linux: deps-linux
	cmake -S . -B $(LINUX_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DKESTRINE_WINDOWS_EXE=$(WINDOWS_EXE) $(LINUX_TESTS)
	cmake --build $(LINUX_BUILD) -j $(JOBS)

windows: deps-windows
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/mingw-i686.cmake)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

build: windows linux

test: build asan fuzz-build
	cd $(LINUX_BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) $(ASAN_TESTS)
	cd $(FUZZ_BUILD) && ctest --output-on-failure -j $(JOBS) -L fuzz_replay

asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKESTRINE_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)

fuzz-build: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRINE_FUZZ=ON
	cmake --build $(FUZZ_BUILD) --target kestrine_fuzzers -j $(JOBS)

fuzz: fuzz-build
	bash fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# make run starts the Linux program, make run-windows the Windows one under
# Wine; FILE=path passes a file on to either.
run: linux
	@bash scripts/run-linux.sh "$(abspath $(LINUX_BUILD))/kestrine" "$(FILE)"

run-windows: windows
	@bash scripts/run-windows.sh "$(WINDOWS_EXE)" "$(FILE)"

# make install PREFIX=path; for the user alone by default.
PREFIX ?= $(HOME)/.local
install: linux
	cmake --install $(LINUX_BUILD) --prefix "$(PREFIX)"

# build/packages/kestrine_<version>_<arch>.deb,
# build/packages/kestrine-<version>-windows.zip and
# build/packages/kestrine-<version>.msi (see cmake/package.cmake).
package: windows linux
	cmake --build $(LINUX_BUILD) --target kestrine_package

# The Linux program's benchmarks, then the Windows program's under Wine.
bench: build
	cmake --build $(LINUX_BUILD) --target kestrine_bench -j $(JOBS)
	KESTRINE_WINDOWS_BUILD=$(WINDOWS_BUILD) bash bench/run.sh $(LINUX_BUILD)

# The texts and control numbers that the scripts name, written by the build.
screenshots: export KESTRINE_NAMES := $(abspath $(LINUX_BUILD))/tests/e2e/names.sh
screenshots: build
	bash tests/wine/screenshots.sh "$(WINDOWS_EXE)" docs/screenshots
	bash tests/wine/screenshots.sh "$(WINDOWS_EXE)" docs/screenshots 144
	bash tests/linux_gui/screenshots.sh "$(abspath $(LINUX_BUILD))/kestrine" docs/screenshots

clean:
	rm -rf build
