# The web site: the page and its modules, the game (deepvaults.js, deepvaults.wasm), the web app
# manifest with its icons, and the service worker that keeps them all for playing offline.
# Included by programs/web/CMakeLists.txt in the Emscripten build, with `site_dir` set and the
# game's target deepvaults_web made.
include("${CMAKE_CURRENT_LIST_DIR}/site_files.cmake")

set(site_files "")
foreach(file IN LISTS deepvaults_page_files)
    configure_file("${CMAKE_CURRENT_LIST_DIR}/${file}" "${site_dir}/${file}" COPYONLY)
    list(APPEND site_files "${site_dir}/${file}")
endforeach()

# The install icons (the emblem) and the page's terms are written by tools that run on the
# build machine.
include("${PROJECT_SOURCE_DIR}/cmake/HostTools.cmake")
deepvaults_host_tools(render_icons write_page_terms)

set(icon_files "")
foreach(file IN LISTS deepvaults_icon_files)
    list(APPEND icon_files "${site_dir}/${file}")
endforeach()
add_custom_command(
    OUTPUT ${icon_files}
    COMMAND "${deepvaults_host_tools_dir}/render_icons" "${site_dir}" ${deepvaults_icon_sizes}
    DEPENDS host_tools "${deepvaults_host_tools_dir}/render_icons"
    COMMENT "Drawing the web page's install icons")
add_custom_command(
    OUTPUT "${site_dir}/page_terms.js"
    COMMAND "${deepvaults_host_tools_dir}/write_page_terms" "${site_dir}/page_terms.js"
    DEPENDS host_tools "${deepvaults_host_tools_dir}/write_page_terms"
    COMMENT "Writing the web page's terms from the game's C++")
list(APPEND site_files ${icon_files} "${site_dir}/page_terms.js")

# The worker's cache is named after a hash of every file it keeps, so each build has its own.
add_custom_command(
    OUTPUT "${site_dir}/service_worker.js"
    COMMAND "${CMAKE_COMMAND}" "-DSITE_DIR=${site_dir}"
            "-DTEMPLATE=${CMAKE_CURRENT_LIST_DIR}/service_worker.js.in"
            -P "${CMAKE_CURRENT_LIST_DIR}/make_service_worker.cmake"
    DEPENDS deepvaults_web ${site_files} "${CMAKE_CURRENT_LIST_DIR}/service_worker.js.in"
            "${CMAKE_CURRENT_LIST_DIR}/make_service_worker.cmake"
            "${CMAKE_CURRENT_LIST_DIR}/site_files.cmake"
    COMMENT "Writing the service worker for this build")
add_custom_target(web_site ALL DEPENDS "${site_dir}/service_worker.js")
