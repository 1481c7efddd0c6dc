# tarvic_add_program(<name> SOURCES ... [LIBRARIES ...])
# A command-line program of the shape toolkit. Its XML parameter description is exported as
# the data symbol XMLModuleDescription in the executable's dynamic symbol table (and nothing
# else is), so a host application can read the description without running the program.
function(tarvic_add_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES})
  set(_list ${CMAKE_SOURCE_DIR}/cmake/XMLModuleDescription.dynlist)
  target_link_options(${name} PRIVATE "LINKER:--dynamic-list=${_list}")
  set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${_list})
endfunction()
