# Writes SITE_DIR/service_worker.js from TEMPLATE: the site's files (site_files.cmake), a cache
# name made from their contents and the hash of the game's code. Run by the build (cmake -P) once the site is complete.
include("${CMAKE_CURRENT_LIST_DIR}/site_files.cmake")
set(hashes "")
set(listed "./")
foreach(file IN LISTS deepvaults_site_files)
    file(SHA256 "${SITE_DIR}/${file}" hash)
    if(file STREQUAL "deepvaults.wasm")
        set(DEEPVAULTS_CODE_HASH "${hash}")  # the worker takes the page's copy if it is this
    endif()
    string(APPEND hashes "${file} ${hash}\n")
    string(APPEND listed " ${file}")
endforeach()
string(SHA256 build_hash "${hashes}")
string(SUBSTRING "${build_hash}" 0 16 DEEPVAULTS_BUILD_HASH)
set(DEEPVAULTS_SITE_FILES "${listed}")
configure_file("${TEMPLATE}" "${SITE_DIR}/service_worker.js" @ONLY)
