# The resources of the Linux program: resources/kestrine.rc compiled by the
# same windres as the Windows program's, and the .res bytes placed in the
# program as they are, as the Windows program's are linked into its image.
# The dialog manager reads its templates and icons from the bytes the
# program's module holds, so that the resource script stays the one
# definition of every window for both programs. Every program that shows
# the windows links kestrine_program_resources: the Linux program and the
# tests.

find_program(KESTRINE_WINDRES NAMES i686-w64-mingw32-windres windres REQUIRED
  DOC "The resource compiler of the Windows program")

file(GLOB KESTRINE_RESOURCE_INPUTS CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/resources/*)
set(KESTRINE_RES_FILE ${CMAKE_CURRENT_BINARY_DIR}/kestrine.res)
# windres can also write back, as a script, what it compiled; the template
# test compares the dialog manager's reading with it.
set(KESTRINE_RES_SCRIPT ${CMAKE_CURRENT_BINARY_DIR}/kestrine_compiled.rc)
add_custom_command(
  OUTPUT ${KESTRINE_RES_FILE} ${KESTRINE_RES_SCRIPT}
  COMMAND ${KESTRINE_WINDRES} -O res
    -I ${PROJECT_SOURCE_DIR}/resources -I ${KESTRINE_ICON_DIR}
    ${PROJECT_SOURCE_DIR}/resources/kestrine.rc -o ${KESTRINE_RES_FILE}
  COMMAND ${KESTRINE_WINDRES} -J res -O rc
    ${KESTRINE_RES_FILE} -o ${KESTRINE_RES_SCRIPT}
  DEPENDS ${KESTRINE_RESOURCE_INPUTS} ${KESTRINE_ICON_FILES}
  COMMENT "Compiling kestrine.rc for the Linux program"
  VERBATIM)
add_custom_target(kestrine_resources
  DEPENDS ${KESTRINE_RES_FILE} ${KESTRINE_RES_SCRIPT})
# The icons are drawn by their own target first: a rule that two targets
# could each run at once would have one of them run a generator that the
# other is still writing.
add_dependencies(kestrine_resources kestrine_icons)

# The bytes, and their handing to the program's module as it starts.
add_library(kestrine_program_resources OBJECT
  ${CMAKE_CURRENT_SOURCE_DIR}/program_resources.cpp)
target_compile_options(kestrine_program_resources PRIVATE
  ${KESTRINE_PROGRAM_FLAGS})
target_link_libraries(kestrine_program_resources PRIVATE kestrine_kernel32)
set_source_files_properties(
  ${CMAKE_CURRENT_SOURCE_DIR}/program_resources.cpp PROPERTIES
  COMPILE_DEFINITIONS KESTRINE_RES_FILE="${KESTRINE_RES_FILE}"
  OBJECT_DEPENDS ${KESTRINE_RES_FILE})
add_dependencies(kestrine_program_resources kestrine_resources)
set_target_properties(kestrine_program_resources PROPERTIES
  KESTRINE_RES_SCRIPT ${KESTRINE_RES_SCRIPT})
