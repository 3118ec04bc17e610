# Run by `cmake --install`: writes the menu entry with its Exec naming the
# program by the path it is installed at, so that the desktop finds it at
# once, whether or not that folder is on PATH (a login adds ~/.local/bin to
# PATH only the next time, and GIO hides an entry whose program it cannot
# find). Set by install.cmake: kestrine_entry_template, kestrine_bin,
# kestrine_share (both relative to the prefix, or absolute).

foreach(dir kestrine_bin kestrine_share)
  if(NOT IS_ABSOLUTE "${${dir}}")
    set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
  endif()
endforeach()
set(program "${kestrine_bin}/kestrine")

# The desktop entry's own quoting: a path with a reserved character is
# quoted, with ", `, $ and \ escaped inside the quotes; then the value's
# escapes double every backslash, and % stands for itself as %%.
if(program MATCHES "[\n\r]")
  message(FATAL_ERROR "The menu entry cannot name a program at a path with a line break: ${program}")
endif()
set(exec "${program}")
if(exec MATCHES "[] \t\"'\\\\><~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")

file(READ "${kestrine_entry_template}" entry)
string(REPLACE "\nExec=kestrine " "\nExec=${exec} " entry "${entry}")
if(NOT entry MATCHES "\nExec=")
  message(FATAL_ERROR "${kestrine_entry_template} has no Exec line")
endif()

set(target "$ENV{DESTDIR}${kestrine_share}/applications/kestrine.desktop")
message(STATUS "Installing: ${target}")
file(WRITE "${target}" "${entry}")
