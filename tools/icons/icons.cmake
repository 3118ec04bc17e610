# The four icons of the Windows program, at every size it shows them, drawn
# at build time by
# make_icons.cpp.
#
# make_icons is a program for the machine that builds, not for Windows, and
# this whole build runs the cross compiler. Rather than a second CMake
# project for one file, the host C++ compiler is found directly (the
# toolchain file lets find_program search the host) and two custom commands
# compile the generator and run it. The .ico files land in
# KESTRINE_ICON_DIR, which the resource compiler is given as an include
# folder; KESTRINE_ICON_FILES lists them for dependencies. The same run
# draws the PNG files of the Linux icon theme, KESTRINE_ICON_PNG_FILES
# (iconNNN-SIZE.png, SIZE in KESTRINE_ICON_PNG_SIZES).

include_guard(GLOBAL)

find_program(KESTRINE_HOST_CXX NAMES g++ c++ clang++ REQUIRED
  DOC "C++ compiler for programs that run during the build")

# The PNG files are written with the host's libpng (Debian's libpng-dev),
# found through the host's pkg-config: find_package would look in the cross
# compiler's tree.
find_program(KESTRINE_HOST_PKG_CONFIG pkg-config REQUIRED)
execute_process(
  COMMAND ${KESTRINE_HOST_PKG_CONFIG} --cflags --libs libpng
  OUTPUT_VARIABLE KESTRINE_HOST_LIBPNG
  OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE KESTRINE_HOST_LIBPNG_FOUND)
if(NOT KESTRINE_HOST_LIBPNG_FOUND EQUAL 0)
  message(FATAL_ERROR "The icon generator needs libpng on the building machine (Debian: libpng-dev)")
endif()
separate_arguments(KESTRINE_HOST_LIBPNG UNIX_COMMAND "${KESTRINE_HOST_LIBPNG}")

set(KESTRINE_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(KESTRINE_ICON_GENERATOR ${KESTRINE_ICON_DIR}/make_icons)
set(KESTRINE_ICON_FILES
  ${KESTRINE_ICON_DIR}/icon201.ico
  ${KESTRINE_ICON_DIR}/icon202.ico
  ${KESTRINE_ICON_DIR}/icon203.ico
  ${KESTRINE_ICON_DIR}/icon204.ico)
set(KESTRINE_ICON_PNG_SIZES 16 24 32 48 64 128 256)
set(KESTRINE_ICON_PNG_FILES)
foreach(number 201 202 203 204)
  foreach(size ${KESTRINE_ICON_PNG_SIZES})
    list(APPEND KESTRINE_ICON_PNG_FILES
      ${KESTRINE_ICON_DIR}/icon${number}-${size}.png)
  endforeach()
endforeach()

add_custom_command(
  OUTPUT ${KESTRINE_ICON_GENERATOR}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KESTRINE_ICON_DIR}
  COMMAND ${KESTRINE_HOST_CXX} -std=c++17 -O2 -Wall -Wextra
          -o ${KESTRINE_ICON_GENERATOR}
          ${CMAKE_CURRENT_LIST_DIR}/make_icons.cpp ${KESTRINE_HOST_LIBPNG}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make_icons.cpp
  COMMENT "Building the icon generator with the host compiler"
  VERBATIM)

add_custom_command(
  OUTPUT ${KESTRINE_ICON_FILES} ${KESTRINE_ICON_PNG_FILES}
  COMMAND ${KESTRINE_ICON_GENERATOR} ${KESTRINE_ICON_DIR}
  DEPENDS ${KESTRINE_ICON_GENERATOR}
  COMMENT "Drawing the icons"
  VERBATIM)

add_custom_target(kestrine_icons
  DEPENDS ${KESTRINE_ICON_FILES} ${KESTRINE_ICON_PNG_FILES})
