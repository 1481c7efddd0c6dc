find_package(GTest REQUIRED)
include(GoogleTest)

# tarvic_add_gtest(<name> SOURCES ... [LIBRARIES ...] [ENVIRONMENT VAR=value ...] [TIMEOUT <seconds>]
#                  [LABELS <label>...] [PROGRAM_CASES <regex>] [SLOW_CASES <regex>])
# One GoogleTest executable, its cases registered with CTest when the tests run. The environment
# reaches both the listing of the cases and every case (the program is started through env), so
# several values work and a GUI test lists its cases without a display.
# In the test/ folder of a library or plug-in (tarvic_add_library, tarvic_add_plugin) it also links
# what that library declares for its tests and depends on what they need built.
#
# Every case carries CTest labels, so that a part of the suite can be run (ctest -L / -LE):
#   unit     the code called in the test's own process (the default)
#   gui      widgets or a workbench (the default when ENVIRONMENT sets QT_QPA_PLATFORM)
#   program  runs built programs or scripts as processes (PROGRAM_CASES: the cases whose CTest
#            name matches the regular expression, in place of the default)
#   slow     real data, whole pipelines, anything taking seconds (SLOW_CASES: added to the cases
#            that match)
# LABELS replaces the default for every case.
function(tarvic_add_gtest name)
  cmake_parse_arguments(ARG "" "TIMEOUT;PROGRAM_CASES;SLOW_CASES" "SOURCES;LIBRARIES;ENVIRONMENT;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  _tarvic_test_needs(libraries depends)
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main ${libraries} ${ARG_LIBRARIES})
  if(depends)
    add_dependencies(${name} ${depends})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  if(ARG_ENVIRONMENT)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "/usr/bin/env;${ARG_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    TEST_LIST ${name}_CASES
    PROPERTIES TIMEOUT ${ARG_TIMEOUT})

  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
    if(ARG_ENVIRONMENT MATCHES "QT_QPA_PLATFORM=")
      set(ARG_LABELS gui)
    endif()
  endif()
  # The labels are set when CTest reads the cases that the discovery listed.
  foreach(pattern ARG_PROGRAM_CASES ARG_SLOW_CASES)
    string(REPLACE "\\" "\\\\" ${pattern} "${${pattern}}")
    string(REPLACE "\"" "\\\"" ${pattern} "${${pattern}}")
  endforeach()
  set(labels_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
  file(CONFIGURE OUTPUT "${labels_script}" @ONLY CONTENT [[
foreach(case IN LISTS @name@_CASES)
  set(labels "@ARG_LABELS@")
  if(NOT "@ARG_PROGRAM_CASES@" STREQUAL "" AND case MATCHES "@ARG_PROGRAM_CASES@")
    set(labels program)
  endif()
  if(NOT "@ARG_SLOW_CASES@" STREQUAL "" AND case MATCHES "@ARG_SLOW_CASES@")
    list(APPEND labels slow)
  endif()
  set_tests_properties("${case}" PROPERTIES LABELS "${labels}")
endforeach()
]])
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_script}")
endfunction()

# What the libraries of this folder and of the folder above (the one that holds test/) declare for
# their tests.
function(_tarvic_test_needs libraries_var depends_var)
  get_property(parent DIRECTORY PROPERTY PARENT_DIRECTORY)
  set(libraries "")
  set(depends "")
  foreach(folder "${CMAKE_CURRENT_SOURCE_DIR}" "${parent}")
    get_property(declared DIRECTORY "${folder}" PROPERTY TARVIC_TEST_LIBRARIES)
    list(APPEND libraries ${declared})
    get_property(declared DIRECTORY "${folder}" PROPERTY TARVIC_TEST_DEPENDS)
    list(APPEND depends ${declared})
  endforeach()
  set(${libraries_var} "${libraries}" PARENT_SCOPE)
  set(${depends_var} "${depends}" PARENT_SCOPE)
endfunction()
