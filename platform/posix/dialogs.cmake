# The dialog templates of the Linux program, read at build time from the
# resource script by our own reader, so that resources/kestrine.rc stays the
# one definition of every window for both programs.

file(GLOB KESTRINE_RC_DIALOGS_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/tools/rc_dialogs/*.cpp)
add_executable(kestrine_rc_dialogs ${KESTRINE_RC_DIALOGS_SOURCES})
target_compile_options(kestrine_rc_dialogs PRIVATE -fno-exceptions -fno-rtti)
target_include_directories(kestrine_rc_dialogs PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(kestrine_rc_dialogs PROPERTIES
  OUTPUT_NAME rc_dialogs
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

# The headers the script includes decide its numbers.
file(GLOB KESTRINE_RESOURCE_HEADERS CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/resources/*.h)
set(KESTRINE_DIALOG_TABLE ${CMAKE_BINARY_DIR}/generated/dialog_templates.cpp)
add_custom_command(
  OUTPUT ${KESTRINE_DIALOG_TABLE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND kestrine_rc_dialogs
    -I ${PROJECT_SOURCE_DIR}/resources
    ${PROJECT_SOURCE_DIR}/resources/kestrine.rc
    ${KESTRINE_DIALOG_TABLE}
  DEPENDS kestrine_rc_dialogs
    ${PROJECT_SOURCE_DIR}/resources/kestrine.rc
    ${KESTRINE_RESOURCE_HEADERS}
  COMMENT "Reading the dialog templates from kestrine.rc"
  VERBATIM)

target_sources(kestrine_posix PRIVATE ${KESTRINE_DIALOG_TABLE})
