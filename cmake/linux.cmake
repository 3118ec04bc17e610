# The Linux program: the same code over our own stand-in for the Win32 calls.

add_library(kestrine_core STATIC ${KESTRINE_PROGRAM_SOURCES})
target_compile_options(kestrine_core PRIVATE ${KESTRINE_PROGRAM_FLAGS})
target_include_directories(kestrine_core PUBLIC ${PROJECT_SOURCE_DIR})

file(GLOB KESTRINE_POSIX_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/platform/posix/*.cpp)
list(REMOVE_ITEM KESTRINE_POSIX_SOURCES
  ${PROJECT_SOURCE_DIR}/platform/posix/linux_main.cpp)
add_library(kestrine_posix STATIC ${KESTRINE_POSIX_SOURCES})
target_compile_options(kestrine_posix PRIVATE -fno-exceptions -fno-rtti)
target_include_directories(kestrine_posix PUBLIC ${PROJECT_SOURCE_DIR})
if(EXISTS ${PROJECT_SOURCE_DIR}/platform/posix/dialogs.cmake)
  include(${PROJECT_SOURCE_DIR}/platform/posix/dialogs.cmake)
endif()

add_executable(kestrine ${PROJECT_SOURCE_DIR}/platform/posix/linux_main.cpp)
target_compile_options(kestrine PRIVATE ${KESTRINE_PROGRAM_FLAGS})
target_link_libraries(kestrine PRIVATE kestrine_core kestrine_posix)
include(${PROJECT_SOURCE_DIR}/cmake/install.cmake)

enable_testing()
add_subdirectory(tests)
if(EXISTS ${PROJECT_SOURCE_DIR}/bench/CMakeLists.txt)
  add_subdirectory(bench)
endif()
