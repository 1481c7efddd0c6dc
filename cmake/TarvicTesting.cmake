find_package(GTest REQUIRED)
include(GoogleTest)

# tarvic_add_gtest(<name> SOURCES ... [LIBRARIES ...] [ENVIRONMENT VAR=value ...] [TIMEOUT <seconds>]
#                  [LABELS <label>...] [PROGRAM_CASES <regex>] [SLOW_CASES <regex>]
#                  [SECRET_SERVICE] [FIXTURES fixture])
# One GoogleTest executable, its cases registered with CTest when the tests run. The environment
# reaches both the listing of the cases and every case (the program is started through env), so
# several values work and a GUI test lists its cases without a display.
# In the test/ folder of a library or plug-in (tarvic_add_library, tarvic_add_plugin) it also links
# what that library declares for its tests and depends on what they need built.
# SECRET_SERVICE starts the listing and every case through
# Testing/SecretService/with-secret-service.sh: each case gets a D-Bus session bus of its own with
# an unlocked gnome-keyring, so the credential store of its frameworks is a real Secret Service
# that no other case and no user's keyring shares.
# FIXTURES: every case requires that CTest fixture (for example ${TARVIC_XNAT_SERVER_FIXTURE}, the
# stand-in XNAT server).
#
# Every case carries one of the CTest labels unit, program and gui, and slow where it is, so that a
# part of the suite can be run (ctest -L / -LE):
#   unit     the code called in the test's own process (the default)
#   gui      widgets or a workbench (the default when ENVIRONMENT sets QT_QPA_PLATFORM)
#   program  runs built programs, scripts or servers as processes (the default with FIXTURES;
#            PROGRAM_CASES: the cases whose CTest name matches the regular expression)
#   slow     real data, whole pipelines, anything taking seconds (SLOW_CASES: added to the cases
#            that match)
# LABELS adds labels of the test's own (such as xnat); one of unit, program or gui among them sets
# the kind of every case.
function(tarvic_add_gtest name)
  cmake_parse_arguments(ARG "SECRET_SERVICE" "TIMEOUT;FIXTURES;PROGRAM_CASES;SLOW_CASES"
    "SOURCES;LIBRARIES;ENVIRONMENT;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  _tarvic_test_build_options(${name})
  _tarvic_test_needs(libraries depends)
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main ${libraries} ${ARG_LIBRARIES})
  if(depends)
    add_dependencies(${name} ${depends})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  set(launcher "")
  if(ARG_SECRET_SERVICE)
    list(APPEND launcher "${PROJECT_SOURCE_DIR}/Testing/SecretService/with-secret-service.sh")
  endif()
  if(ARG_ENVIRONMENT)
    list(APPEND launcher /usr/bin/env ${ARG_ENVIRONMENT})
  endif()
  if(launcher)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
  endif()
  set(fixture_properties)
  if(ARG_FIXTURES)
    set(fixture_properties FIXTURES_REQUIRED ${ARG_FIXTURES})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    TEST_LIST ${name}_CASES
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} ${fixture_properties})
  _tarvic_label_cases(${name})
endfunction()

# Sets the labels of a test program's cases when CTest reads the cases that the discovery listed
# (the variables of tarvic_add_gtest are read from the caller).
function(_tarvic_label_cases name)
  set(kind unit)
  if(ARG_FIXTURES)
    set(kind program)
  elseif(ARG_ENVIRONMENT MATCHES "QT_QPA_PLATFORM=")
    set(kind gui)
  endif()
  set(own "")
  foreach(label IN LISTS ARG_LABELS)
    if(label MATCHES "^(unit|program|gui)$")
      set(kind ${label})
    else()
      list(APPEND own ${label})
    endif()
  endforeach()
  foreach(pattern ARG_PROGRAM_CASES ARG_SLOW_CASES)
    string(REPLACE "\\" "\\\\" ${pattern} "${${pattern}}")
    string(REPLACE "\"" "\\\"" ${pattern} "${${pattern}}")
  endforeach()
  set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
  file(CONFIGURE OUTPUT "${script}" @ONLY CONTENT [[
foreach(case IN LISTS @name@_CASES)
  set(kind @kind@)
  if(NOT "@ARG_PROGRAM_CASES@" STREQUAL "" AND case MATCHES "@ARG_PROGRAM_CASES@")
    set(kind program)
  endif()
  set(labels ${kind} @own@)
  if(NOT "@ARG_SLOW_CASES@" STREQUAL "" AND case MATCHES "@ARG_SLOW_CASES@")
    list(APPEND labels slow)
  endif()
  set_tests_properties("${case}" PROPERTIES LABELS "${labels}")
endforeach()
]])
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
endfunction()

# tarvic_add_display_test(<name> SOURCES ... [LIBRARIES ...])
# A test program that draws with OpenGL and so needs a display: one CTest test run under Xvfb
# (xvfb-run) on Qt's X11 platform, labelled gui and slow; without xvfb-run it is built, not run.
# Its sources bring their main function. Like tarvic_add_gtest it links what the folder's library
# declares for its tests.
function(tarvic_add_display_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  _tarvic_test_needs(libraries depends)
  target_link_libraries(${name} PRIVATE GTest::gtest ${libraries} ${ARG_LIBRARIES})
  if(depends)
    add_dependencies(${name} ${depends})
  endif()
  find_program(TARVIC_XVFB_RUN xvfb-run)
  if(TARVIC_XVFB_RUN)
    add_test(NAME ${name}
      COMMAND ${TARVIC_XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${name}>
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb" TIMEOUT 300 LABELS "gui;slow")
  endif()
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

# Test programs are built for build time, not run time: their sources are compiled together (one
# translation unit per 16 sources, so the platform's, Qt's and ITK's headers are parsed once, not
# once per file) and at -O1 (the libraries they test keep the release optimisation). Helpers in an
# unnamed namespace must therefore have names of their own within one test program; a source that
# must stay apart sets SKIP_UNITY_BUILD_INCLUSION.
function(_tarvic_test_build_options name)
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  # A test fixture in an unnamed namespace of an included source is fine in a test program.
  target_compile_options(${name} PRIVATE -O1 -Wno-subobject-linkage)
endfunction()
