# FreeGLUT for the Windows build. Debian ships none built for MinGW, so the version it ships is
# built here, at build time, from Debian's own source package (cmake/DebianSource.cmake), with
# the MinGW toolchain file of its own source tree, as a static library. Once per build folder:
# the steps' stamps keep it there.
# Makes the imported target FreeGLUT::static, for the whole build.
include_guard(GLOBAL)
include(ExternalProject)

set(freeglut_root "${CMAKE_BINARY_DIR}/freeglut")
set(freeglut_source "${freeglut_root}/source")
set(freeglut_install "${freeglut_root}/install")
set(freeglut_library "${freeglut_install}/lib/libfreeglut_static.a")

ExternalProject_Add(freeglut_windows
    PREFIX "${freeglut_root}"
    SOURCE_DIR "${freeglut_source}"
    BINARY_DIR "${freeglut_root}/build"
    INSTALL_DIR "${freeglut_install}"
    DOWNLOAD_COMMAND "${CMAKE_COMMAND}" -DPACKAGE=freeglut "-DDESTINATION=${freeglut_source}"
                     "-DWORK_DIR=${freeglut_root}/download"
                     -P "${CMAKE_CURRENT_LIST_DIR}/DebianSource.cmake"
    # A fresh source, a fresh build: one configured from another tree (a folder made before
    # FreeGLUT was built this way) would not configure again.
    COMMAND "${CMAKE_COMMAND}" -E rm -rf <BINARY_DIR>
    COMMAND "${CMAKE_COMMAND}" -E make_directory <BINARY_DIR>
    UPDATE_COMMAND ""
    CMAKE_ARGS -DGNU_HOST=${DEEPVAULTS_MINGW_HOST}
               "-DCMAKE_TOOLCHAIN_FILE=${freeglut_source}/mingw_cross_toolchain.cmake"
               -DCMAKE_BUILD_TYPE=Release
               -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
               -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=ON
               -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_REPLACE_GLUT=OFF
    BUILD_BYPRODUCTS "${freeglut_library}"
    LOG_DOWNLOAD ON LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)

# The headers' folder is made at install time; CMake wants an imported target's to exist now.
file(MAKE_DIRECTORY "${freeglut_install}/include")
add_library(FreeGLUT::static STATIC IMPORTED GLOBAL)
set_target_properties(FreeGLUT::static PROPERTIES
    IMPORTED_LOCATION "${freeglut_library}"
    INTERFACE_INCLUDE_DIRECTORIES "${freeglut_install}/include"
    INTERFACE_COMPILE_DEFINITIONS FREEGLUT_STATIC
    INTERFACE_LINK_LIBRARIES "opengl32;gdi32;winmm")
add_dependencies(FreeGLUT::static freeglut_windows)
