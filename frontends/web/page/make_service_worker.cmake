# Writes SITE_DIR/service_worker.js from TEMPLATE: the list of the site's files and a cache
# name made from their contents. Run by the build (cmake -P) once the site is complete.
set(kept_files
    index.html page.css page.js screen_fit.js saved_state.js command_field.js offline.js
    deepvaults.js deepvaults.wasm manifest.webmanifest deepvaults-192.png deepvaults-512.png)
set(hashes "")
set(quoted "\"./\"")
foreach(file IN LISTS kept_files)
    file(SHA256 "${SITE_DIR}/${file}" hash)
    string(APPEND hashes "${file} ${hash}\n")
    string(APPEND quoted ", \"${file}\"")
endforeach()
string(SHA256 build_hash "${hashes}")
string(SUBSTRING "${build_hash}" 0 16 DEEPVAULTS_BUILD_HASH)
set(DEEPVAULTS_SITE_FILES "${quoted}")
configure_file("${TEMPLATE}" "${SITE_DIR}/service_worker.js" @ONLY)
