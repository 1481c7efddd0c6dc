find_package(GTest REQUIRED)
include(GoogleTest)

# tarvic_add_gtest(<name> SOURCES ... [LIBRARIES ...] [ENVIRONMENT VAR=value ...] [LABELS ...]
#                  [TIMEOUT <seconds>])
# One GoogleTest executable, its cases registered with CTest when the tests run. The environment
# reaches both the listing of the cases and every case (the program is started through env), so
# several values work and a GUI test lists its cases without a display.
# In the test/ folder of a library or plug-in (tarvic_add_library, tarvic_add_plugin) it also links
# what that library declares for its tests and depends on what they need built.
function(tarvic_add_gtest name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBRARIES;ENVIRONMENT;LABELS" ${ARGN})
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
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${ARG_LABELS}")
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
