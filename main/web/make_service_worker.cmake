# Writes SITE_DIR/service_worker.js from TEMPLATE: the list of the site's files, a cache name
# made from their contents, and the hash of the game's code. Run by the build (cmake -P) once the site is complete.
set(kept_files
    index.html page.css page.js screen_fit.js saved_state.js accessible_view.js command_field.js
    offline.js
    deepvaults.js deepvaults.wasm manifest.webmanifest deepvaults-192.png deepvaults-512.png)
set(hashes "")
set(quoted "\"./\"")
foreach(file IN LISTS kept_files)
    file(SHA256 "${SITE_DIR}/${file}" hash)
    if(file STREQUAL "deepvaults.wasm")
        set(DEEPVAULTS_CODE_HASH "${hash}")
    endif()
    string(APPEND hashes "${file} ${hash}\n")
    string(APPEND quoted ", \"${file}\"")
endforeach()
string(SHA256 build_hash "${hashes}")
string(SUBSTRING "${build_hash}" 0 16 DEEPVAULTS_BUILD_HASH)
set(DEEPVAULTS_SITE_FILES "${quoted}")
configure_file("${TEMPLATE}" "${SITE_DIR}/service_worker.js" @ONLY)
