# tarvic_add_subfolders()
# Adds every folder below the current source folder that has a CMakeLists.txt, in name order. The
# glob is checked at every build, so a new folder (a plug-in, a program) needs no edit anywhere.
function(tarvic_add_subfolders)
  file(GLOB lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list_file ${lists})
    get_filename_component(folder ${list_file} DIRECTORY)
    add_subdirectory(${folder})
  endforeach()
endfunction()
