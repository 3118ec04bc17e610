# The packages a user installs, made by `make package` (the target
# kestrine_package) into build/packages/:
#   kestrine_<version>_<arch>.deb   the Linux program as install.cmake lays
#                                   it out under /usr, by CPack's DEB generator
#   kestrine-<version>-windows.zip  kestrine.exe, README.txt and LICENSE.txt
#   kestrine-<version>.msi          kestrine.exe installed for one user, by
#                                   msitools' wixl (installer/)
# cmake/make_packages.cmake makes all three; the test package_contents makes
# them again into a folder of its own and checks them.

find_program(KESTRINE_DPKG dpkg REQUIRED)
execute_process(COMMAND ${KESTRINE_DPKG} --print-architecture
  OUTPUT_VARIABLE KESTRINE_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)

# The address is a stand-in: whoever publishes the package sets their own.
set(KESTRINE_MAINTAINER "Kestrine maintainers <maintainers@kestrine.example>"
  CACHE STRING "The Maintainer of the .deb, name and address")
set(KESTRINE_PACKAGE_DIR ${PROJECT_SOURCE_DIR}/build/packages
  CACHE PATH "Where make package puts the .deb, the Windows .zip and the MSI")

# What Debian asks of every package beside the program: the copyright file
# (the licence in Debian's machine-readable form) and a changelog, both in
# /usr/share/doc/kestrine. An install into a prefix carries them too.
set(KESTRINE_DOC_BUILD_DIR ${CMAKE_BINARY_DIR}/doc)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE KESTRINE_LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${KESTRINE_LICENSE}")
set(KESTRINE_COPYRIGHT_HOLDER "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^MIT License\n\nCopyright[^\n]*\n\n" "" KESTRINE_LICENSE_BODY
  "${KESTRINE_LICENSE}")
string(STRIP "${KESTRINE_LICENSE_BODY}" KESTRINE_LICENSE_BODY)
# Every line of the text is indented by one blank; an empty line is " .".
string(REPLACE "\n\n" "\n.\n" KESTRINE_LICENSE_BODY "${KESTRINE_LICENSE_BODY}")
string(REPLACE "\n" "\n " KESTRINE_LICENSE_BODY "${KESTRINE_LICENSE_BODY}")
file(WRITE ${KESTRINE_DOC_BUILD_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Kestrine

Files: *
Copyright: ${KESTRINE_COPYRIGHT_HOLDER}
License: Expat
 ${KESTRINE_LICENSE_BODY}
")
# The changelog names this version only; its date is the build's, or
# SOURCE_DATE_EPOCH when that is set, so that a package can be made again
# byte for byte.
string(TIMESTAMP KESTRINE_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${KESTRINE_DOC_BUILD_DIR}/changelog
"kestrine (${PROJECT_VERSION}) unstable; urgency=medium

  * Kestrine ${PROJECT_VERSION}.

 -- ${KESTRINE_MAINTAINER}  ${KESTRINE_CHANGELOG_DATE}
")
add_custom_command(OUTPUT ${KESTRINE_DOC_BUILD_DIR}/changelog.gz
  COMMAND ${KESTRINE_GZIP} -9nkf ${KESTRINE_DOC_BUILD_DIR}/changelog
  DEPENDS ${KESTRINE_DOC_BUILD_DIR}/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(kestrine_changelog ALL
  DEPENDS ${KESTRINE_DOC_BUILD_DIR}/changelog.gz)
install(FILES ${KESTRINE_DOC_BUILD_DIR}/copyright
  ${KESTRINE_DOC_BUILD_DIR}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrine)

# The .deb. The desktop's caches need no maintainer scripts: the triggers of
# shared-mime-info, desktop-file-utils and the hicolor icon cache refresh
# them when the package's files land in /usr/share or leave it. The install
# is staged with DESTDIR, so that install.cmake writes the menu entry for
# /usr/bin/kestrine and leaves the caches to those triggers.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${KESTRINE_MAINTAINER}")
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME kestrine_${PROJECT_VERSION}_${KESTRINE_DEB_ARCH}.deb)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${KESTRINE_DEB_ARCH})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links, as dpkg-shlibdeps finds them; and the
# tool that the association runs to refresh the user's MIME database.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "shared-mime-info")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"scramble any file into a .xor file and back (not encryption)
Kestrine is one small window: type a file name or pick one, then press
Cipher or Decipher; kestrine --cipher and --decipher do many files from a
terminal. A ciphered file is the original, 8 bytes longer, under its name
with .xor added; deciphering gives it back.
.
A .xor file is only scrambled with a 27-bit key, with no check of the key
or of damage: it is no protection against someone who wants to read it.
.
The key belongs to the installation: it is made at the first start, and can
be saved to a conf file and loaded on another computer. The program can make
itself the one that opens .xor files on the desktop.")
include(CPack)

# What make_packages.cmake is given, but for the folder: for this target
# and the test alike.
set(KESTRINE_MAKE_PACKAGES_ARGS
  -DKESTRINE_BUILD_DIR=${CMAKE_BINARY_DIR}
  -DKESTRINE_WINDOWS_EXE=${KESTRINE_WINDOWS_EXE}
  -DKESTRINE_SOURCE_DIR=${PROJECT_SOURCE_DIR}
  -DKESTRINE_VERSION=${PROJECT_VERSION})
add_custom_target(kestrine_package
  COMMAND ${CMAKE_COMMAND} ${KESTRINE_MAKE_PACKAGES_ARGS}
    -DKESTRINE_OUT_DIR=${KESTRINE_PACKAGE_DIR}
    -P ${PROJECT_SOURCE_DIR}/cmake/make_packages.cmake
  DEPENDS kestrine kestrine_icons kestrine_manual kestrine_changelog
  COMMENT "Making the packages in ${KESTRINE_PACKAGE_DIR}"
  VERBATIM)
