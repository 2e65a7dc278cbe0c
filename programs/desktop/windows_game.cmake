# deepvaults.exe, the desktop game for Windows (the `windows` preset). Included by
# programs/desktop/CMakeLists.txt in the MinGW build. One file, linked statically: it needs none
# of MinGW's DLLs, only Windows' own (tests/windows checks its imports).

# The icon is drawn by a tool that runs on the build machine.
include("${PROJECT_SOURCE_DIR}/cmake/HostTools.cmake")
deepvaults_host_tools(render_windows_icon)

set(resource_dir "${CMAKE_CURRENT_BINARY_DIR}/resources")
set(deepvaults_icon_file "${resource_dir}/deepvaults.ico")
add_custom_command(
    OUTPUT "${deepvaults_icon_file}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${resource_dir}"
    COMMAND "${deepvaults_host_tools_dir}/render_windows_icon" "${deepvaults_icon_file}"
    DEPENDS host_tools "${deepvaults_host_tools_dir}/render_windows_icon"
    COMMENT "Drawing deepvaults.ico")

set(deepvaults_version_quad "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0")
set(deepvaults_version_commas "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0")
set(deepvaults_manifest_file "${resource_dir}/deepvaults.manifest")
configure_file(deepvaults.manifest.in "${deepvaults_manifest_file}" @ONLY)
configure_file(deepvaults.rc.in "${resource_dir}/deepvaults.rc" @ONLY)
set_source_files_properties("${resource_dir}/deepvaults.rc" PROPERTIES
    OBJECT_DEPENDS "${deepvaults_icon_file};${deepvaults_manifest_file}")

add_executable(deepvaults WIN32 windows_main.cpp "${resource_dir}/deepvaults.rc")
target_link_libraries(deepvaults PRIVATE game frontend_window program_options program_watch
    file_keeper shell32
    deepvaults_warnings)
# No MinGW runtime DLLs beside the exe: libstdc++, libgcc and winpthread go inside it.
target_link_options(deepvaults PRIVATE -static -static-libgcc -static-libstdc++)
set_target_properties(deepvaults PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
