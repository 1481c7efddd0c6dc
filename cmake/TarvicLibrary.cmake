# tarvic_add_library(<name>
#   [SHARED]                         a shared library (default: static); the platform's libraries
#                                    are shared, since plug-ins loaded at run time must all see
#                                    one registry, logger and type table
#   SOURCES <file>...                the library's sources and headers
#   [PUBLIC_INCLUDE_DIRS <dir>...]   the folders whose headers other code includes (relative to
#                                    this folder); default: include/ where the library has one,
#                                    otherwise the library's folder itself
#   [PUBLIC <target>...]             dependencies that the public headers need; code that links
#                                    the library gets them too
#   [PRIVATE <target>...]            dependencies that only the library's sources use
#   [TEST_LIBRARIES <target>...]     what the tests in test/ link besides the library
#   [TEST_DEPENDS <target>...]       what is built before those tests run: programs they start,
#                                    plug-ins they load
#   [AUTOMOC] [AUTOUIC] [AUTORCC]    Qt's generators, for sources with Q_OBJECT, forms, resources
# )
#
# One library of the project, built the way every library is built:
# - Its public headers are those of PUBLIC_INCLUDE_DIRS; the library's own folder is on its private
#   include path only (unless it is the public folder), so code that includes an undeclared header
#   of a library with an include/ folder fails to build. A new library puts its public headers in
#   include/ and its sources and private headers in src/ (or beside CMakeLists.txt).
# - Warnings come from the project (-Wall -Wextra for every target, -Werror with TARVIC_WERROR,
#   which CI switches on); no library sets its own.
# - Its tests live in test/ beside it (added under BUILD_TESTING, as any folder is): every
#   tarvic_add_gtest there links the library and TEST_LIBRARIES and depends on TEST_DEPENDS, so a
#   test folder names only its test programs and their sources.
#
# After the call the library is an ordinary target: target_compile_definitions and the like still
# apply. Plug-ins are libraries too: tarvic_add_plugin (TarvicPlugin.cmake) builds on this function.
function(tarvic_add_library name)
  _tarvic_define_library(${name} ${ARGN})
  cmake_parse_arguments(ARG "" "" "TEST_LIBRARIES;TEST_DEPENDS" ${ARGN})
  _tarvic_declare_test_needs("${name};${ARG_TEST_LIBRARIES}" "${ARG_TEST_DEPENDS}")
endfunction()

# The library target of tarvic_add_library, without what its tests need (tarvic_add_plugin declares
# that itself: a plug-in's tests load it rather than link it).
function(_tarvic_define_library name)
  cmake_parse_arguments(ARG "SHARED;AUTOMOC;AUTOUIC;AUTORCC" ""
    "SOURCES;PUBLIC_INCLUDE_DIRS;PUBLIC;PRIVATE;TEST_LIBRARIES;TEST_DEPENDS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tarvic_add_library(${name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "tarvic_add_library(${name}): no SOURCES")
  endif()

  if(ARG_SHARED)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  foreach(generator AUTOMOC AUTOUIC AUTORCC)
    if(ARG_${generator})
      set_property(TARGET ${name} PROPERTY ${generator} ON)
    endif()
  endforeach()

  _tarvic_include_dirs(public_dirs "${ARG_PUBLIC_INCLUDE_DIRS}")
  target_include_directories(${name} PUBLIC ${public_dirs})
  if(NOT CMAKE_CURRENT_SOURCE_DIR IN_LIST public_dirs)
    target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# The absolute public include folders of a library: those given, or the default.
function(_tarvic_include_dirs output given)
  set(dirs "")
  foreach(dir IN LISTS given)
    get_filename_component(dir "${dir}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT IS_DIRECTORY "${dir}")
      message(FATAL_ERROR "The public include folder ${dir} does not exist")
    endif()
    list(APPEND dirs "${dir}")
  endforeach()
  if(NOT dirs)
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/include")
      set(dirs "${CMAKE_CURRENT_SOURCE_DIR}/include")
    else()
      set(dirs "${CMAKE_CURRENT_SOURCE_DIR}")
    endif()
  endif()
  set(${output} "${dirs}" PARENT_SCOPE)
endfunction()

# Records what the tests of the current folder's library link (`libraries`) and need built
# (`depends`), for tarvic_add_gtest in its test/ folder.
function(_tarvic_declare_test_needs libraries depends)
  set_property(DIRECTORY APPEND PROPERTY TARVIC_TEST_LIBRARIES ${libraries})
  set_property(DIRECTORY APPEND PROPERTY TARVIC_TEST_DEPENDS ${depends})
endfunction()
