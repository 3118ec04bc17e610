# Makes the three packages into KESTRINE_OUT_DIR (see package.cmake):
#   cmake -DKESTRINE_BUILD_DIR=... -DKESTRINE_OUT_DIR=... -DKESTRINE_WINDOWS_EXE=...
#         -DKESTRINE_SOURCE_DIR=... -DKESTRINE_VERSION=... -P make_packages.cmake
# The Linux build is made already; the Windows program must be too.

foreach(name KESTRINE_BUILD_DIR KESTRINE_OUT_DIR KESTRINE_WINDOWS_EXE
    KESTRINE_SOURCE_DIR KESTRINE_VERSION)
  if("${${name}}" STREQUAL "")
    message(FATAL_ERROR "make_packages.cmake needs ${name}")
  endif()
endforeach()
if(NOT EXISTS "${KESTRINE_WINDOWS_EXE}")
  message(FATAL_ERROR "No Windows program at ${KESTRINE_WINDOWS_EXE}: make windows builds it")
endif()
file(MAKE_DIRECTORY "${KESTRINE_OUT_DIR}")

# The .deb, staged in a folder of its own that goes away afterwards.
set(work "${KESTRINE_OUT_DIR}/.cpack")
file(REMOVE_RECURSE "${work}")
execute_process(
  COMMAND ${CMAKE_CPACK_COMMAND} --config "${KESTRINE_BUILD_DIR}/CPackConfig.cmake" -B "${work}"
  COMMAND_ERROR_IS_FATAL ANY)
file(GLOB debs "${work}/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "CPack made ${count} .deb files: ${debs}")
endif()
get_filename_component(deb_name "${debs}" NAME)
file(RENAME "${debs}" "${KESTRINE_OUT_DIR}/${deb_name}")
file(REMOVE_RECURSE "${work}")
message(STATUS "Made ${KESTRINE_OUT_DIR}/${deb_name}")

# The Windows program's .zip: one folder, as a user unpacks it, with the
# short README for a Windows user and the licence, both with Windows line
# ends and a name Windows opens.
set(folder "kestrine-${KESTRINE_VERSION}-windows")
set(zip "${KESTRINE_OUT_DIR}/${folder}.zip")
set(stage "${KESTRINE_OUT_DIR}/.zip")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}/${folder}")
file(COPY "${KESTRINE_WINDOWS_EXE}" DESTINATION "${stage}/${folder}")
foreach(pair "installer/README.txt;README.txt" "LICENSE;LICENSE.txt")
  list(GET pair 0 from)
  list(GET pair 1 to)
  file(READ "${KESTRINE_SOURCE_DIR}/${from}" text)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${stage}/${folder}/${to}" "${text}")
endforeach()
file(REMOVE "${zip}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E tar cf "${zip}" --format=zip
    "${folder}/kestrine.exe" "${folder}/README.txt" "${folder}/LICENSE.txt"
  WORKING_DIRECTORY "${stage}"
  COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE "${stage}")
message(STATUS "Made ${zip}")

# The per-user MSI, built by wixl from installer/kestrine.wxs; the icon of
# its "Apps & features" entry is the program's own, drawn beside it.
get_filename_component(windows_build "${KESTRINE_WINDOWS_EXE}" DIRECTORY)
set(msi "${KESTRINE_OUT_DIR}/kestrine-${KESTRINE_VERSION}.msi")
execute_process(
  COMMAND bash "${KESTRINE_SOURCE_DIR}/installer/make_msi.sh" "${KESTRINE_VERSION}"
    "${KESTRINE_WINDOWS_EXE}" "${windows_build}/icons/icon201.ico"
    "${KESTRINE_SOURCE_DIR}" "${msi}"
  COMMAND_ERROR_IS_FATAL ANY)
message(STATUS "Made ${msi}")
