# The build-time tools (tools/) for a cross build, the Windows and the web one: they run on the
# build machine, so they come from a native build of their own with the host's compiler, in
# BUILD/host-tools. Makes the target host_tools, which builds the tools named, and sets
# deepvaults_host_tools_dir to the folder they land in (its tools/).
#
#   deepvaults_host_tools(render_icons write_page_terms)
include_guard(GLOBAL)
include(ExternalProject)

function(deepvaults_host_tools)
    set(binary_dir "${CMAKE_BINARY_DIR}/host-tools")
    set(programs "")
    foreach(tool IN LISTS ARGN)
        list(APPEND programs "${binary_dir}/tools/${tool}")
    endforeach()
    ExternalProject_Add(host_tools
        SOURCE_DIR "${PROJECT_SOURCE_DIR}"
        BINARY_DIR "${binary_dir}"
        CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DDEEPVAULTS_WINDOW=OFF -DDEEPVAULTS_TERMINAL=OFF
                   -DDEEPVAULTS_TESTS=OFF -DDEEPVAULTS_BENCHMARKS=OFF -DDEEPVAULTS_TOOLS=ON
        BUILD_COMMAND "${CMAKE_COMMAND}" --build "${binary_dir}" --target ${ARGN}
        INSTALL_COMMAND ""
        # The tools' sources change with the game's: the native build decides what is stale.
        BUILD_ALWAYS ON
        BUILD_BYPRODUCTS ${programs})
    set(deepvaults_host_tools_dir "${binary_dir}/tools" PARENT_SCOPE)
endfunction()
