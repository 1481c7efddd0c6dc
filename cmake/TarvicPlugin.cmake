# tarvic_add_plugin(<symbolic name>
#   SOURCES ...              the activator and the plug-in's classes (moc, uic and rcc run on them)
#   [LIBRARIES ...]          linked privately, beside the platform's plug-in framework
#   [PUBLIC_LIBRARIES ...]   linked publicly (for a plug-in that is also a library others link)
#   [QRC ...]                Qt resource files of the plug-in's own (resources under other prefixes);
#                            the files they list are served only where they put them
#   [RESOURCE_DIR <dir>]     default: resources
#   [OUTPUT_DIRECTORY <dir>] default: <build>/bin/plugins, where the framework looks by default
#   [TEST_LIBRARIES ...]     what the tests in test/ link (they load the plug-in, they do not link it)
#   [TEST_DEPENDS ...]       built before those tests run, beside the plug-in itself
# )
#
# Builds one workbench plug-in the way every plug-in is built, as a shared library of the project
# (tarvic_add_library, TarvicLibrary.cmake: warnings, what the tests in test/ link and need):
# - the shared library "lib" + the symbolic name with "." replaced by "_" (target name without
#   "lib"), for example libDaro_Plugin_BreastMR for "Daro.Plugin.BreastMR";
# - the Qt plug-in metadata comes from the activator's Q_PLUGIN_METADATA(IID "...") (the symbolic
#   name with "_" for "."), which moc turns into the keys IID, className, version, debug (false in
#   this Release build) and an empty MetaData object, and into the exported qt_plugin_instance
#   (one activator, kept in a guarded pointer) and qt_plugin_query_metadata;
# - the resources under ":/<symbolic name>/": <RESOURCE_DIR>/META-INF/MANIFEST.MF as
#   "META-INF/MANIFEST.MF" (required), <RESOURCE_DIR>/plugin.xml as "plugin.xml" (optional: plug-ins
#   that contribute nothing have none), and every other file below <RESOURCE_DIR> (forms and .qrc
#   files aside) as "resources/<path>"; they are registered when the library loads;
# - the manifest is checked when CMake runs: its first line names the symbolic name, every line is
#   "Key: value" ended by CR LF, and one empty line ends it (the .gitattributes of the project keep
#   these bytes as they are);
# - the library is a service module named like the target, so nub::GetModuleContext() works in it;
# - src/ and src/internal/ beside RESOURCE_DIR are on the include path (of the plug-in and of what
#   links it) when present;
# - the tests in test/ depend on the plug-in, so that building them builds it.
function(tarvic_add_plugin symbolic_name)
  cmake_parse_arguments(ARG "" "RESOURCE_DIR;OUTPUT_DIRECTORY"
    "SOURCES;LIBRARIES;PUBLIC_LIBRARIES;QRC;TEST_LIBRARIES;TEST_DEPENDS" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tarvic_add_plugin(${symbolic_name}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_RESOURCE_DIR)
    set(ARG_RESOURCE_DIR resources)
  endif()
  if(NOT ARG_OUTPUT_DIRECTORY)
    set(ARG_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/plugins)
  endif()
  get_filename_component(resource_dir "${ARG_RESOURCE_DIR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  string(REPLACE "." "_" target "${symbolic_name}")

  # Resources under the symbolic name.
  set(manifest "${resource_dir}/META-INF/MANIFEST.MF")
  _tarvic_check_manifest("${manifest}" "${symbolic_name}")
  set(qrc_body "  <file alias=\"META-INF/MANIFEST.MF\">${manifest}</file>\n")
  if(EXISTS "${resource_dir}/plugin.xml")
    string(APPEND qrc_body "  <file alias=\"plugin.xml\">${resource_dir}/plugin.xml</file>\n")
  endif()
  _tarvic_files_of_qrc(listed_elsewhere ${ARG_QRC})
  file(GLOB_RECURSE resource_files CONFIGURE_DEPENDS LIST_DIRECTORIES false "${resource_dir}/*")
  list(SORT resource_files)
  foreach(resource ${resource_files})
    file(RELATIVE_PATH relative "${resource_dir}" "${resource}")
    if(NOT relative STREQUAL "plugin.xml" AND NOT relative STREQUAL "META-INF/MANIFEST.MF" AND NOT relative MATCHES "\\.(ui|qrc)$"
       AND NOT resource IN_LIST listed_elsewhere)
      string(APPEND qrc_body "  <file alias=\"resources/${relative}\">${resource}</file>\n")
    endif()
  endforeach()
  set(qrc "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.qrc")
  file(CONFIGURE OUTPUT "${qrc}" CONTENT "<RCC>\n<qresource prefix=\"/${symbolic_name}\">\n${qrc_body}</qresource>\n</RCC>\n" @ONLY)
  # Each plug-in's resource initialiser gets a name of its own, so that no two libraries clash.
  qt5_add_resources(resource_sources "${qrc}" OPTIONS -name "${target}")
  set(index 0)
  foreach(extra ${ARG_QRC})
    qt5_add_resources(resource_sources "${extra}" OPTIONS -name "${target}_${index}")
    math(EXPR index "${index} + 1")
  endforeach()

  # The service module of the library.
  set(module_source "${CMAKE_CURRENT_BINARY_DIR}/${target}_module.cxx")
  file(CONFIGURE OUTPUT "${module_source}"
       CONTENT "#include \"nubGetModuleContext.h\"\n\nNUB_INITIALIZE_MODULE(${target})\n" @ONLY)

  get_filename_component(plugin_dir "${resource_dir}" DIRECTORY)
  set(include_dirs "")
  foreach(folder src src/internal)
    if(IS_DIRECTORY "${plugin_dir}/${folder}")
      list(APPEND include_dirs "${plugin_dir}/${folder}")
    endif()
  endforeach()
  _tarvic_define_library(${target} SHARED AUTOMOC AUTOUIC
    SOURCES ${ARG_SOURCES} ${resource_sources} ${module_source}
    PUBLIC_INCLUDE_DIRS ${include_dirs}
    PUBLIC PlatformPluginFramework ${ARG_PUBLIC_LIBRARIES}
    PRIVATE ${ARG_LIBRARIES})
  set_target_properties(${target} PROPERTIES
    PREFIX "lib"
    OUTPUT_NAME "${target}"
    LIBRARY_OUTPUT_DIRECTORY "${ARG_OUTPUT_DIRECTORY}"
    RUNTIME_OUTPUT_DIRECTORY "${ARG_OUTPUT_DIRECTORY}"
    AUTOUIC_SEARCH_PATHS "${resource_dir}")
  _tarvic_declare_test_needs("${ARG_TEST_LIBRARIES}" "${target};${ARG_TEST_DEPENDS}")
  set_property(GLOBAL APPEND PROPERTY TARVIC_PLUGIN_TARGETS ${target})
endfunction()

# tarvic_add_test_plugin(<symbolic name> [SOURCES ...] [LIBRARIES ...])
# A plug-in that only tests load, from the folder <symbolic name>/ beside the calling CMakeLists.txt
# (its sources in src/, its resources in resources/; SOURCES adds others), built into
# <current build folder>/plugins: a folder of its own, never the application's plug-in folder.
function(tarvic_add_test_plugin symbolic_name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  set(dir "${CMAKE_CURRENT_SOURCE_DIR}/${symbolic_name}")
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/src/*")
  tarvic_add_plugin(${symbolic_name}
    SOURCES ${sources} ${ARG_SOURCES}
    RESOURCE_DIR "${dir}/resources"
    OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/plugins"
    LIBRARIES ${ARG_LIBRARIES})
endfunction()

# The absolute paths of the files that Qt resource files list (one <file> element a line).
function(_tarvic_files_of_qrc output)
  set(files "")
  foreach(qrc ${ARGN})
    get_filename_component(qrc "${qrc}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(qrc_dir "${qrc}" DIRECTORY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${qrc}")
    file(STRINGS "${qrc}" lines REGEX "<file[ >]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE ".*<file[^>]*>([^<]*)</file>.*" "\\1" path "${line}")
      get_filename_component(path "${path}" ABSOLUTE BASE_DIR "${qrc_dir}")
      list(APPEND files "${path}")
    endforeach()
  endforeach()
  set(${output} "${files}" PARENT_SCOPE)
endfunction()

# Fails the configuration when a plug-in's manifest is missing or its bytes are not as the
# framework and the plug-in's users expect them. (file(READ) drops carriage returns, so the line
# ends are checked on the bytes and the content on the text.)
function(_tarvic_check_manifest manifest symbolic_name)
  if(NOT EXISTS "${manifest}")
    message(FATAL_ERROR "The plug-in ${symbolic_name} has no manifest ${manifest}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${manifest}")

  file(READ "${manifest}" hex HEX)
  string(REGEX MATCHALL ".." bytes "${hex}")
  set(previous "")
  set(index 0)
  foreach(byte IN LISTS bytes)
    if((byte STREQUAL "0a" AND NOT previous STREQUAL "0d") OR (previous STREQUAL "0d" AND NOT byte STREQUAL "0a"))
      message(FATAL_ERROR "${manifest}: every line must end with CR LF (byte ${index})")
    endif()
    set(previous "${byte}")
    math(EXPR index "${index} + 1")
  endforeach()
  if(NOT hex MATCHES "0d0a0d0a$")
    message(FATAL_ERROR "${manifest}: the last line must be followed by CR LF and one empty line")
  endif()

  file(READ "${manifest}" text)
  string(REPLACE "." "\\." escaped "${symbolic_name}")
  if(NOT text MATCHES "^Plugin-SymbolicName: ${escaped}\n")
    message(FATAL_ERROR "${manifest}: the first line must be \"Plugin-SymbolicName: ${symbolic_name}\"")
  endif()
  string(REGEX REPLACE "\n\n$" "" body "${text}")
  if(body MATCHES "\n\n")
    message(FATAL_ERROR "${manifest}: only the last line may be empty")
  endif()
  string(REPLACE ";" "\\;" body "${body}")
  string(REPLACE "\n" ";" lines "${body}")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[A-Za-z0-9-]+: ")
      message(FATAL_ERROR "${manifest}: \"${line}\" is not \"Key: value\"")
    endif()
  endforeach()
endfunction()
