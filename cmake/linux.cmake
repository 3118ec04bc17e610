# The Linux program: the same code over our own stand-in for the Win32 calls.

# The icons are drawn once, for the resources and the install alike.
include(${PROJECT_SOURCE_DIR}/tools/icons/icons.cmake)

add_library(kestrine_core STATIC ${KESTRINE_PROGRAM_SOURCES}
  ${KESTRINE_CONSOLE_SOURCES})
target_compile_options(kestrine_core PRIVATE ${KESTRINE_PROGRAM_FLAGS})
target_include_directories(kestrine_core PUBLIC ${PROJECT_SOURCE_DIR})

add_subdirectory(${PROJECT_SOURCE_DIR}/platform/posix
  ${CMAKE_BINARY_DIR}/platform/posix)
target_link_libraries(kestrine_core PUBLIC kestrine_posix)
include(${PROJECT_SOURCE_DIR}/cmake/install.cmake)
include(${PROJECT_SOURCE_DIR}/cmake/package.cmake)

# The tests and the benchmarks need GoogleTest and Google Benchmark, which
# running the program does not (make run configures a first build without
# them).
option(KESTRINE_TESTS "Build the tests and the benchmarks" ON)
if(KESTRINE_TESTS)
  enable_testing()
  # the tests' own drag source, as a file manager drops files
  add_subdirectory(${PROJECT_SOURCE_DIR}/tools/xdnd_drop
    ${CMAKE_BINARY_DIR}/tools/xdnd_drop)
  add_subdirectory(tests)
  add_subdirectory(bench)
else()
  message(STATUS "KESTRINE_TESTS is OFF: no tests and no benchmarks (make test turns them on)")
endif()
