find_package(GTest REQUIRED)
include(GoogleTest)

# tarvic_add_gtest(<name> SOURCES ... [LIBRARIES ...] [ENVIRONMENT VAR=value ...] [LABELS ...]
#                  [SECRET_SERVICE] [FIXTURES fixture])
# One GoogleTest executable, its cases registered with CTest when the tests run. The environment
# reaches both the listing of the cases and every case (the program is started through env), so
# several values work and a GUI test lists its cases without a display.
# SECRET_SERVICE starts the listing and every case through
# Testing/SecretService/with-secret-service.sh: each case gets a D-Bus session bus of its own with
# an unlocked gnome-keyring, so the credential store of its frameworks is a real Secret Service
# that no other case and no user's keyring shares.
# FIXTURES: every case requires that CTest fixture (for example ${TARVIC_XNAT_SERVER_FIXTURE}, the
# stand-in XNAT server).
function(tarvic_add_gtest name)
  cmake_parse_arguments(ARG "SECRET_SERVICE" "TIMEOUT;FIXTURES" "SOURCES;LIBRARIES;ENVIRONMENT;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main ${ARG_LIBRARIES})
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
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${ARG_LABELS}" ${fixture_properties})
endfunction()

# tarvic_add_display_test(<target> [TIMEOUT seconds])
# Registers a test program that needs a real display as one test of the same name: under Xvfb
# (Qt's X11 platform) when xvfb-run is there, else on the off-screen platform.
find_program(TARVIC_XVFB_RUN xvfb-run)
function(tarvic_add_display_test target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(TARVIC_XVFB_RUN)
    add_test(NAME ${target}
      COMMAND ${TARVIC_XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${target}>
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb" TIMEOUT ${ARG_TIMEOUT})
  else()
    add_test(NAME ${target} COMMAND $<TARGET_FILE:${target}> WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${ARG_TIMEOUT})
  endif()
endfunction()
