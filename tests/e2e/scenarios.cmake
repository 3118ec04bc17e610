# kestrine_scenarios(RESULT OWN-FOLDER): the scenarios a driver runs, those
# of both programs (tests/e2e/scenarios/) and the driver's own, as script
# paths. A name in both folders would hide one of them: the build stops.
function(kestrine_scenarios result own_folder)
  file(GLOB shared CONFIGURE_DEPENDS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/scenarios/*.sh)
  file(GLOB own CONFIGURE_DEPENDS ${own_folder}/*.sh)
  foreach(scenario ${own})
    get_filename_component(name ${scenario} NAME)
    if(EXISTS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/scenarios/${name})
      message(FATAL_ERROR "${scenario}: a scenario of both programs has that name")
    endif()
  endforeach()
  set(${result} ${shared} ${own} PARENT_SCOPE)
endfunction()
