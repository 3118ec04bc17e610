# The Windows program, kestrine.exe: 32-bit, with no C or C++ runtime. It
# starts at its own entry routine and imports nothing but kernel32, user32,
# advapi32 and comdlg32.

enable_language(RC)

# CMake links every Windows program with a long list of system libraries by
# default; this one names its four itself.
set(CMAKE_C_STANDARD_LIBRARIES "")
set(CMAKE_CXX_STANDARD_LIBRARIES "")

include(${PROJECT_SOURCE_DIR}/tools/icons/icons.cmake)

# The entry routine, the console that tells nothing, and the memory
# routines a compiler may call.
set(KESTRINE_WINDOWS_SOURCES
  ${KESTRINE_ENTRY_SOURCES}
  ${PROJECT_SOURCE_DIR}/entries/windows_console.cpp
  ${PROJECT_SOURCE_DIR}/entries/windows_entry.cpp
  ${PROJECT_SOURCE_DIR}/platform/windows/memory.cpp)

add_executable(kestrine
  ${KESTRINE_PROGRAM_SOURCES}
  ${KESTRINE_WINDOWS_SOURCES}
  ${PROJECT_SOURCE_DIR}/resources/kestrine.rc)
set_target_properties(kestrine PROPERTIES
  OUTPUT_NAME kestrine
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_include_directories(kestrine PRIVATE ${PROJECT_SOURCE_DIR})

# windres finds the generated icons through this include folder; the
# resource script itself cannot see that they are generated, nor that it
# includes the manifest.
target_include_directories(kestrine PRIVATE ${KESTRINE_ICON_DIR})
file(GLOB KESTRINE_RESOURCE_INPUTS CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/resources/*)
set_source_files_properties(${PROJECT_SOURCE_DIR}/resources/kestrine.rc
  PROPERTIES OBJECT_DEPENDS "${KESTRINE_ICON_FILES};${KESTRINE_RESOURCE_INPUTS}")
add_dependencies(kestrine kestrine_icons)

# Nothing here may need a runtime: no exceptions, no RTTI, no unwind
# tables, no stack protector (it would call into a C library).
target_compile_options(kestrine PRIVATE
  $<$<COMPILE_LANGUAGE:CXX>:${KESTRINE_PROGRAM_FLAGS} -Os
    -fno-asynchronous-unwind-tables -fno-stack-protector
    -ffunction-sections -fdata-sections -fno-ident>)

# The memory routines must not be turned back into calls to themselves.
set_source_files_properties(${PROJECT_SOURCE_DIR}/platform/windows/memory.cpp
  PROPERTIES COMPILE_OPTIONS -fno-tree-loop-distribute-patterns)

# The word transform is the program's one hot loop: it is built for speed
# (its SSE2 part only runs where cpuid reports SSE2), the rest for size.
set_source_files_properties(${PROJECT_SOURCE_DIR}/cipher/cipher_format.cpp
  PROPERTIES COMPILE_OPTIONS -O2)

# -nostdlib: no start files, no C runtime, no default libraries (and so no
# default manifest either). The entry's C name carries the i386 leading
# underscore. libgcc comes last, for helpers such as 64-bit division; it
# imports nothing.
target_link_options(kestrine PRIVATE
  -nostdlib
  -Wl,-e,_KestrineStart
  -Wl,--subsystem,windows
  -Wl,--gc-sections
  -s)
target_link_libraries(kestrine PRIVATE kernel32 user32 advapi32 comdlg32 gcc)

add_subdirectory(${PROJECT_SOURCE_DIR}/tools/window_probe
  ${CMAKE_BINARY_DIR}/tools/window_probe)

# The conformance suite's Windows side, which the Linux build runs under
# Wine.
add_subdirectory(${PROJECT_SOURCE_DIR}/tests/conformance
  ${CMAKE_BINARY_DIR}/conformance)

# The bench's Win32 programs (make bench runs them under Wine).
add_subdirectory(${PROJECT_SOURCE_DIR}/bench/windows
  ${CMAKE_BINARY_DIR}/bench)
