# tarvic_add_subfolders([FIRST <folder>...] [ONLY <folder>...])
# Adds the folders below the current source folder that have a CMakeLists.txt:
# - without arguments, every one, in name order;
# - FIRST: the named ones first, in the order given (for folders whose variables or targets later
#   ones read when CMake runs), then every other one in name order;
# - ONLY: the named ones alone, in the order given.
# Named folders without a CMakeLists.txt are passed over. The glob is checked at every build, so a
# new folder (a program, a library, a plug-in) needs no edit anywhere.
function(tarvic_add_subfolders)
  cmake_parse_arguments(ARG "" "" "FIRST;ONLY" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS OR (ARG_FIRST AND ARG_ONLY))
    message(FATAL_ERROR "usage: tarvic_add_subfolders([FIRST <folder>...] [ONLY <folder>...])")
  endif()
  file(GLOB lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  set(present "")
  foreach(list_file ${lists})
    get_filename_component(folder ${list_file} DIRECTORY)
    get_filename_component(folder ${folder} NAME)
    list(APPEND present ${folder})
  endforeach()
  list(SORT present)

  set(folders "")
  foreach(folder ${ARG_FIRST} ${ARG_ONLY})
    if(folder IN_LIST present)
      list(APPEND folders ${folder})
    endif()
  endforeach()
  if(NOT ARG_ONLY)
    foreach(folder ${present})
      if(NOT folder IN_LIST folders)
        list(APPEND folders ${folder})
      endif()
    endforeach()
  endif()
  foreach(folder ${folders})
    add_subdirectory(${folder})
  endforeach()
endfunction()
