# Two commands for a newcomer: `make run` and `make test`. Each installs
# what is missing first.

LINUX_BUILD   := build/linux
WINDOWS_BUILD := build/windows
WINDOWS_EXE   := $(abspath $(WINDOWS_BUILD))/kestrine.exe
JOBS          := $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps linux windows build test run run-windows install bench screenshots clean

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

deps:
	@bash scripts/install-deps.sh

linux: deps
	cmake -S . -B $(LINUX_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DKESTRINE_WINDOWS_EXE=$(WINDOWS_EXE)
	cmake --build $(LINUX_BUILD) -j $(JOBS)

windows: deps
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

# The Linux program's benchmarks, then the Windows program's under Wine.
bench: build
	cmake --build $(LINUX_BUILD) --target kestrine_bench -j $(JOBS)
	KESTRINE_WINDOWS_BUILD=$(WINDOWS_BUILD) bash bench/run.sh $(LINUX_BUILD)

# The texts and control numbers that the scripts name, written by the build.
screenshots: export KESTRINE_NAMES := $(abspath $(LINUX_BUILD))/tests/e2e/names.sh
screenshots: build
	bash tests/wine/screenshots.sh "$(WINDOWS_EXE)" docs/screenshots
	bash tests/linux_gui/screenshots.sh "$(abspath $(LINUX_BUILD))/kestrine" docs/screenshots

clean:
	rm -rf build
