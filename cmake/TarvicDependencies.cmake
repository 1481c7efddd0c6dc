# Third-party packages, all from Debian. Each is wrapped in a small target so that only the code
# that needs a heavy toolkit sees its include paths.

# Qt 5 for the workbench and its platform layer.
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Network Test)
# QtKeychain: the credential store on the desktop's Secret Service (target qt5keychain).
find_package(Qt5Keychain REQUIRED)
find_package(Threads REQUIRED)
if(TARVIC_FRAMEWORK_ONLY)
  return() # the application framework needs nothing more
endif()

# ITK: the IO factory registration headers are generated in a directory of their own, so the
# directory-wide settings of ITK's use file do not reach the rest of the tree.
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/ITKTarget ${CMAKE_BINARY_DIR}/cmake/ITKTarget)

find_package(VTK 9 REQUIRED COMPONENTS
  CommonCore CommonDataModel CommonTransforms CommonMath CommonExecutionModel
  FiltersCore FiltersGeneral FiltersSources FiltersModeling FiltersGeometry FiltersExtraction
  IOGeometry IOLegacy IOXML IOImport IOExport ImagingCore ImagingStencil
  RenderingCore RenderingOpenGL2 RenderingImage RenderingAnnotation RenderingFreeType
  RenderingVolume RenderingVolumeOpenGL2
  InteractionStyle GUISupportQt)

find_package(Boost 1.74 REQUIRED COMPONENTS log log_setup thread system filesystem date_time)

find_path(TCLAP_INCLUDE_DIR tclap/CmdLine.h REQUIRED)
add_library(Tarvic_TCLAP INTERFACE)
target_include_directories(Tarvic_TCLAP SYSTEM INTERFACE ${TCLAP_INCLUDE_DIR})

# CHOLMOD has no CMake package in this SuiteSparse version.
find_path(CHOLMOD_INCLUDE_DIR cholmod.h PATH_SUFFIXES suitesparse REQUIRED)
find_library(CHOLMOD_LIBRARY cholmod REQUIRED)
add_library(Tarvic_CHOLMOD INTERFACE)
target_include_directories(Tarvic_CHOLMOD SYSTEM INTERFACE ${CHOLMOD_INCLUDE_DIR})
target_link_libraries(Tarvic_CHOLMOD INTERFACE ${CHOLMOD_LIBRARY})

# Poco's Foundation: threads, mutexes, time stamps and exceptions of the job framework.
find_package(Poco REQUIRED COMPONENTS Foundation)

# zlib: the inflation of zip archives from XNAT servers (target ZLIB::ZLIB).
find_package(ZLIB REQUIRED)

# Qwt (Qt 5 build): plots in the workbench's views (target Tarvic_Qwt).
find_path(QWT_INCLUDE_DIR qwt_plot.h PATH_SUFFIXES qwt REQUIRED)
find_library(QWT_LIBRARY qwt-qt5 REQUIRED)
add_library(Tarvic_Qwt INTERFACE)
target_include_directories(Tarvic_Qwt SYSTEM INTERFACE ${QWT_INCLUDE_DIR})
target_link_libraries(Tarvic_Qwt INTERFACE ${QWT_LIBRARY} Qt5::Widgets)
