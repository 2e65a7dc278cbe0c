# The web site: the page and its scripts, the game (deepvaults.js, deepvaults.wasm), the web
# app manifest with its icons, and the service worker that keeps them all for playing offline.
# Included by main/CMakeLists.txt in the Emscripten build, with `site_dir` set.
set(page_files
    index.html page.css page.js screen_fit.js saved_state.js command_field.js accessible_view.js
    offline.js
    manifest.webmanifest)
set(site_files "")
foreach(file IN LISTS page_files)
    configure_file("${CMAKE_CURRENT_LIST_DIR}/${file}" "${site_dir}/${file}" COPYONLY)
    list(APPEND site_files "${site_dir}/${file}")
endforeach()

# The install icons are the emblem drawn by tools/render_icons, which runs on the build
# machine: a native build of its own, with the host's compiler.
include(ExternalProject)
set(host_tools_dir "${CMAKE_BINARY_DIR}/host-tools")
ExternalProject_Add(host_tools
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${host_tools_dir}"
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DDEEPVAULTS_WINDOW=OFF -DDEEPVAULTS_TERMINAL=OFF
               -DDEEPVAULTS_TESTS=OFF -DDEEPVAULTS_BENCHMARKS=OFF -DDEEPVAULTS_TOOLS=ON
    BUILD_COMMAND "${CMAKE_COMMAND}" --build "${host_tools_dir}" --target render_icons
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS "${host_tools_dir}/tools/render_icons")
set(icon_files "${site_dir}/deepvaults-192.png" "${site_dir}/deepvaults-512.png")
add_custom_command(
    OUTPUT ${icon_files}
    COMMAND "${host_tools_dir}/tools/render_icons" "${site_dir}" 192 512
    DEPENDS host_tools "${host_tools_dir}/tools/render_icons"
    COMMENT "Drawing the web page's install icons")
list(APPEND site_files ${icon_files})

# The worker's cache is named after a hash of every file it keeps, so each build has its own.
add_custom_command(
    OUTPUT "${site_dir}/service_worker.js"
    COMMAND "${CMAKE_COMMAND}" "-DSITE_DIR=${site_dir}"
            "-DTEMPLATE=${CMAKE_CURRENT_LIST_DIR}/service_worker.js.in"
            -P "${CMAKE_CURRENT_LIST_DIR}/make_service_worker.cmake"
    DEPENDS deepvaults_web ${site_files} "${CMAKE_CURRENT_LIST_DIR}/service_worker.js.in"
            "${CMAKE_CURRENT_LIST_DIR}/make_service_worker.cmake"
    COMMENT "Writing the service worker for this build")
add_custom_target(web_site ALL DEPENDS "${site_dir}/service_worker.js")
