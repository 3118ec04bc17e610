# The two instrumented builds of the Linux program, each in a folder of its
# own: build/asan runs the unit tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, build/fuzz (clang only) builds the libFuzzer
# harnesses of fuzz/. Everything in them is instrumented, so that a fault
# shows where it happens and not only where it hurts.
option(KESTRINE_SANITIZE "Build with AddressSanitizer and UBSan" OFF)
option(KESTRINE_FUZZ "Build the libFuzzer harnesses of fuzz/ (clang)" OFF)

if(KESTRINE_SANITIZE OR KESTRINE_FUZZ)
  # Undefined behaviour ends the run like a memory fault does, rather than
  # printing a line that a passing test would hide.
  add_compile_options(-fsanitize=address,undefined
    -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(KESTRINE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "the fuzzing build needs clang: CC=clang CXX=clang++")
  endif()
  # The fuzzers themselves link libFuzzer; the rest only gets its coverage
  # hooks.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
