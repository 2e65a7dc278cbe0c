# The site's files: the one list that both the site's build (site.cmake) and its service worker
# (make_service_worker.cmake) go by. Every file of the site is here, but the worker itself.

# The page's own files, copied from this folder.
set(deepvaults_page_files
    index.html page.css manifest.webmanifest
    page.js bridge.js one_game.js screen_fit.js saved_state.js accessible_view.js
    command_field.js offline.js)

# The install icons' sizes (the manifest names the same files).
set(deepvaults_icon_sizes 192 512)
set(deepvaults_icon_files "")
foreach(size IN LISTS deepvaults_icon_sizes)
    list(APPEND deepvaults_icon_files "deepvaults-${size}.png")
endforeach()

# Made by the build: the game, the terms written from its C++, the icons.
set(deepvaults_built_files deepvaults.js deepvaults.wasm page_terms.js ${deepvaults_icon_files})

set(deepvaults_site_files ${deepvaults_page_files} ${deepvaults_built_files})
