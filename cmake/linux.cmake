# The Linux program: the same code over our own stand-in for the Win32 calls.

# The icons are drawn once, for the resources and the install alike.
include(${PROJECT_SOURCE_DIR}/tools/icons/icons.cmake)

add_library(kestrine_core STATIC ${KESTRINE_PROGRAM_SOURCES})
target_compile_options(kestrine_core PRIVATE ${KESTRINE_PROGRAM_FLAGS})
target_include_directories(kestrine_core PUBLIC ${PROJECT_SOURCE_DIR})

add_subdirectory(${PROJECT_SOURCE_DIR}/platform/posix
  ${CMAKE_BINARY_DIR}/platform/posix)
target_link_libraries(kestrine_core PUBLIC kestrine_posix)
include(${PROJECT_SOURCE_DIR}/cmake/install.cmake)

enable_testing()
add_subdirectory(${PROJECT_SOURCE_DIR}/tools/xdnd_drop
  ${CMAKE_BINARY_DIR}/tools/xdnd_drop)
add_subdirectory(tests)
add_subdirectory(bench)
