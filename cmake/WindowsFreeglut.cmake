# FreeGLUT for the Windows build. Debian ships none built for MinGW, so the version it ships is
# built here from Debian's own source package (`apt-get source freeglut`, which needs a deb-src
# line: scripts/setup --windows adds one), with the MinGW toolchain file of its own source tree,
# as a static library. Once per build folder: a later configure finds it there.
# Makes the imported target FreeGLUT::static.
set(freeglut_root "${CMAKE_BINARY_DIR}/freeglut")
set(freeglut_library "${freeglut_root}/install/lib/libfreeglut_static.a")

function(deepvaults_run_step what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
                    ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "FreeGLUT for Windows: ${what} failed (${result}):\n${output}")
    endif()
endfunction()

if(NOT EXISTS "${freeglut_library}")
    message(STATUS "Building FreeGLUT for Windows from Debian's source package")
    file(REMOVE_RECURSE "${freeglut_root}")
    file(MAKE_DIRECTORY "${freeglut_root}/download")
    execute_process(COMMAND apt-get source --only-source freeglut
                    WORKING_DIRECTORY "${freeglut_root}/download"
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "FreeGLUT for Windows: `apt-get source freeglut` failed: it needs "
                            "dpkg-dev and a deb-src line (scripts/setup --windows):\n${output}")
    endif()
    file(GLOB freeglut_source LIST_DIRECTORIES true "${freeglut_root}/download/freeglut-*")
    list(FILTER freeglut_source EXCLUDE REGEX "\\.(tar|dsc)")
    if(NOT IS_DIRECTORY "${freeglut_source}")
        message(FATAL_ERROR "FreeGLUT for Windows: no source tree in ${freeglut_root}/download")
    endif()
    deepvaults_run_step("configuring"
        "${CMAKE_COMMAND}" -S "${freeglut_source}" -B "${freeglut_root}/build"
        -DGNU_HOST=${DEEPVAULTS_MINGW_HOST}
        "-DCMAKE_TOOLCHAIN_FILE=${freeglut_source}/mingw_cross_toolchain.cmake"
        -DCMAKE_BUILD_TYPE=Release
        "-DCMAKE_INSTALL_PREFIX=${freeglut_root}/install"
        -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=ON
        -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_REPLACE_GLUT=OFF)
    deepvaults_run_step("building"
        "${CMAKE_COMMAND}" --build "${freeglut_root}/build" -j2)
    deepvaults_run_step("installing"
        "${CMAKE_COMMAND}" --install "${freeglut_root}/build")
endif()

add_library(FreeGLUT::static STATIC IMPORTED)
set_target_properties(FreeGLUT::static PROPERTIES
    IMPORTED_LOCATION "${freeglut_library}"
    INTERFACE_INCLUDE_DIRECTORIES "${freeglut_root}/install/include"
    INTERFACE_COMPILE_DEFINITIONS FREEGLUT_STATIC
    INTERFACE_LINK_LIBRARIES "opengl32;gdi32;winmm")
