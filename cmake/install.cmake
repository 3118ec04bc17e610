# The Linux program on the desktop: what `cmake --install` puts under the
# prefix (the program, its menu entry, the MIME type of ".xor" files, the
# icons in the hicolor theme, the manual page and the software centre's
# AppStream metainfo). The association writes
# the same MIME package text (see platform/posix/shell).

include(GNUInstallDirs)
set(KESTRINE_DESKTOP_DIR ${PROJECT_SOURCE_DIR}/desktop)
set(KESTRINE_MIME_PACKAGE_FILE ${KESTRINE_DESKTOP_DIR}/kestrine-xor.xml)

# The icons are drawn with every build, so that an install finds them.
add_dependencies(kestrine kestrine_icons)

install(TARGETS kestrine RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The display module, where the program looks for it from its own folder
# (entries/linux_main.cpp): a library only it loads, not on any
# search path, and not executable, as Debian wants of such a module. A
# folder below lib/kestrine, since the .deb would run ldconfig for a
# library right in a folder of lib/.
install(TARGETS kestrine_display LIBRARY DESTINATION lib/kestrine/modules
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# The menu entry is written at install time, when the prefix is known: its
# Exec names the installed program by its full path.
install(CODE "
  set(kestrine_entry_template \"${KESTRINE_DESKTOP_DIR}/kestrine.desktop\")
  set(kestrine_bin \"${CMAKE_INSTALL_BINDIR}\")
  set(kestrine_share \"${CMAKE_INSTALL_DATADIR}\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/menu_entry.cmake)

# The manual page, with the version of this build, compressed as Debian's
# man pages are (man reads it so everywhere).
set(KESTRINE_MANUAL ${CMAKE_CURRENT_BINARY_DIR}/kestrine.1)
configure_file(${KESTRINE_DESKTOP_DIR}/kestrine.1.in ${KESTRINE_MANUAL} @ONLY)
find_program(KESTRINE_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${KESTRINE_MANUAL}.gz
  COMMAND ${KESTRINE_GZIP} -9nkf ${KESTRINE_MANUAL}
  DEPENDS ${KESTRINE_MANUAL}
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(kestrine_manual ALL DEPENDS ${KESTRINE_MANUAL}.gz)
install(FILES ${KESTRINE_MANUAL}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The software centre's entry. Its screenshots are those of docs/screenshots
# where the project publishes them: AppStream takes web addresses only,
# which whoever publishes the program sets to their own.
set(KESTRINE_SCREENSHOT_URL "https://ovk.github.io/kestrine/screenshots" CACHE STRING
  "Where the software centre finds the screenshots of docs/screenshots")
set(KESTRINE_METAINFO_ID io.github.ovk.kestrine)
set(KESTRINE_METAINFO ${CMAKE_CURRENT_BINARY_DIR}/${KESTRINE_METAINFO_ID}.metainfo.xml)
configure_file(${KESTRINE_DESKTOP_DIR}/kestrine.metainfo.xml ${KESTRINE_METAINFO} @ONLY)
install(FILES ${KESTRINE_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Named apart from the association's own package, so that removing the
# association leaves an installed type in place.
install(FILES ${KESTRINE_MIME_PACKAGE_FILE}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME kestrine.xml)

# Icon 201 is the program's, 202 that of ".xor" files; 203 and 204 come
# along under names of their own.
set(KESTRINE_THEME_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
foreach(size ${KESTRINE_ICON_PNG_SIZES})
  set(folder ${KESTRINE_THEME_DIR}/${size}x${size})
  install(FILES ${KESTRINE_ICON_DIR}/icon201-${size}.png
    DESTINATION ${folder}/apps RENAME kestrine.png)
  install(FILES ${KESTRINE_ICON_DIR}/icon202-${size}.png
    DESTINATION ${folder}/mimetypes RENAME application-x-kestrine-xor.png)
  install(FILES ${KESTRINE_ICON_DIR}/icon203-${size}.png
    DESTINATION ${folder}/apps RENAME kestrine-options.png)
  install(FILES ${KESTRINE_ICON_DIR}/icon204-${size}.png
    DESTINATION ${folder}/apps RENAME kestrine-stop.png)
endforeach()

# The desktop's caches, refreshed where their tools are installed (the
# install says which it leaves). A staged install (DESTDIR) leaves them to
# the package: Debian's shared-mime-info, desktop-file-utils and icon cache
# triggers refresh them when it is installed.
install(CODE "set(kestrine_share \"${CMAKE_INSTALL_DATADIR}\")")
install(CODE [=[
  if(NOT IS_ABSOLUTE "${kestrine_share}")
    set(kestrine_share "${CMAKE_INSTALL_PREFIX}/${kestrine_share}")
  endif()
  if("$ENV{DESTDIR}" STREQUAL "")
    foreach(step
        "update-mime-database;${kestrine_share}/mime"
        "update-desktop-database;${kestrine_share}/applications"
        "gtk-update-icon-cache;-f;-t;-q;${kestrine_share}/icons/hicolor")
      list(GET step 0 tool)
      find_program(kestrine_tool ${tool} NO_CACHE)
      if(kestrine_tool)
        list(REMOVE_AT step 0)
        list(JOIN step " " shown)
        message(STATUS "Refreshing: ${tool} ${shown}")
        execute_process(COMMAND ${kestrine_tool} ${step} RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
          message(WARNING "${tool} failed (${result}); the files are installed")
        endif()
      else()
        message(STATUS "Not refreshing: ${tool} is not installed; the desktop finds the files after its next refresh")
      endif()
      unset(kestrine_tool)
    endforeach()
  endif()
]=])

