# Writes the list of names that program_names.h defines, one
# KESTRINE_NAME(...) a line, for shell_names.cpp. The compiler's
# preprocessor reads the headers, so that only the names are taken from its
# output and every value stays the compiler's: the names it defines of its
# own accord, for an empty input, are left out, and so are macros that take
# arguments.
#   cmake -DCOMPILER=... -DSOURCE_DIR=... -DHEADER=... -DOUTPUT=... -P list_names.cmake
foreach(input COMPILER SOURCE_DIR HEADER OUTPUT)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "list_names.cmake needs -D${input}=...")
  endif()
endforeach()

function(defined_names result)
  execute_process(
    COMMAND ${COMPILER} -std=c++17 -dM -E -x c++ -I ${SOURCE_DIR} ${ARGN}
      /dev/null
    OUTPUT_VARIABLE definitions
    RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the preprocessor could not read ${HEADER}")
  endif()
  string(REGEX MATCHALL "#define [A-Za-z_][A-Za-z0-9_]*[ \n]" lines
    "${definitions}")
  set(names)
  foreach(line ${lines})
    string(REGEX REPLACE "#define ([A-Za-z0-9_]+)." "\\1" name "${line}")
    list(APPEND names ${name})
  endforeach()
  set(${result} ${names} PARENT_SCOPE)
endfunction()

defined_names(own -include ${HEADER})
defined_names(builtin)
list(REMOVE_ITEM own ${builtin})
list(SORT own)

set(text "// Written by list_names.cmake from ${HEADER}.\n")
foreach(name ${own})
  string(APPEND text "KESTRINE_NAME(${name})\n")
endforeach()
file(WRITE ${OUTPUT} "${text}")
