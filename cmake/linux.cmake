# The Linux program: the same code over our own stand-in for the Win32 calls.

add_library(kestrine_core STATIC ${KESTRINE_PROGRAM_SOURCES})
target_compile_options(kestrine_core PRIVATE ${KESTRINE_PROGRAM_FLAGS})
target_include_directories(kestrine_core PUBLIC ${PROJECT_SOURCE_DIR})

file(GLOB KESTRINE_POSIX_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/platform/posix/*.cpp)
list(REMOVE_ITEM KESTRINE_POSIX_SOURCES
  ${PROJECT_SOURCE_DIR}/platform/posix/linux_main.cpp)
# The GTK display belongs to the program alone: the tests drive the same
# dialog manager through their own presentation.
list(FILTER KESTRINE_POSIX_SOURCES EXCLUDE REGEX "/gtk_[^/]*\\.cpp$")
add_library(kestrine_posix STATIC ${KESTRINE_POSIX_SOURCES})
target_compile_options(kestrine_posix PRIVATE -fno-exceptions -fno-rtti)
target_include_directories(kestrine_posix PUBLIC ${PROJECT_SOURCE_DIR})
if(EXISTS ${PROJECT_SOURCE_DIR}/platform/posix/dialogs.cmake)
  include(${PROJECT_SOURCE_DIR}/platform/posix/dialogs.cmake)
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
file(GLOB KESTRINE_GTK_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/platform/posix/gtk_*.cpp)
add_library(kestrine_gtk STATIC ${KESTRINE_GTK_SOURCES})
target_compile_options(kestrine_gtk PRIVATE -fno-exceptions -fno-rtti)
target_link_libraries(kestrine_gtk PUBLIC kestrine_posix PkgConfig::GTK3)

add_executable(kestrine ${PROJECT_SOURCE_DIR}/platform/posix/linux_main.cpp)
target_compile_options(kestrine PRIVATE ${KESTRINE_PROGRAM_FLAGS})
target_include_directories(kestrine PRIVATE
  ${PROJECT_SOURCE_DIR}/platform/posix)
target_link_libraries(kestrine PRIVATE kestrine_core kestrine_gtk
  kestrine_posix)
include(${PROJECT_SOURCE_DIR}/cmake/install.cmake)

enable_testing()
add_subdirectory(tests)
if(EXISTS ${PROJECT_SOURCE_DIR}/bench/CMakeLists.txt)
  add_subdirectory(bench)
endif()
