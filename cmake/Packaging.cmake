# Installation layout and the Debian package that `cpack` builds from it.
#
# Each program installs itself where it is built (install(TARGETS ...) into
# DEEPVAULTS_INSTALL_GAMES_DIR, deepvaults_install_man_page() for its manual page, its desktop
# entry and metadata); this file holds what the whole package shares: the copyright file, the
# Debian changelog and the package's control data.

# Debian puts games in /usr/games, and lintian holds a package of section games to it.
set(DEEPVAULTS_INSTALL_GAMES_DIR games)
set(DEEPVAULTS_INSTALL_DOC_DIR share/doc/deepvaults)

set(deepvaults_compressed_dir "${CMAKE_BINARY_DIR}/compressed")
add_custom_target(compressed_docs ALL)

# Compresses `source` the way Debian wants installed documentation: gzip -9, with no name or
# time stamp inside, so that the same source always gives the same bytes.
function(deepvaults_gzip source output)
    add_custom_command(
        OUTPUT "${output}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${deepvaults_compressed_dir}"
        COMMAND gzip -9n -c "${source}" > "${output}"
        DEPENDS "${source}"
        COMMENT "Compressing ${source}"
        VERBATIM)
    get_filename_component(name "${output}" NAME)
    string(MAKE_C_IDENTIFIER "gzip_${name}" target)
    add_custom_target(${target} DEPENDS "${output}")
    add_dependencies(compressed_docs ${target})
endfunction()

# Installs a roff manual page such as data/deepvaults.6, compressed, into its section's directory.
function(deepvaults_install_man_page source)
    get_filename_component(name "${source}" NAME)
    string(REGEX MATCH "[0-9]+$" section "${name}")
    if(NOT section)
        message(FATAL_ERROR "${source}: a manual page's name ends in its section number")
    endif()
    set(compressed "${deepvaults_compressed_dir}/${name}.gz")
    deepvaults_gzip("${source}" "${compressed}")
    install(FILES "${compressed}" DESTINATION "share/man/man${section}")
endfunction()

deepvaults_gzip("${PROJECT_SOURCE_DIR}/packaging/changelog"
                "${deepvaults_compressed_dir}/changelog.Debian.gz")
install(FILES "${deepvaults_compressed_dir}/changelog.Debian.gz"
              "${PROJECT_SOURCE_DIR}/packaging/copyright"
        DESTINATION "${DEEPVAULTS_INSTALL_DOC_DIR}")
# lintian's overrides, each with its reason.
install(FILES "${PROJECT_SOURCE_DIR}/packaging/lintian-overrides"
        DESTINATION share/lintian/overrides RENAME deepvaults)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME deepvaults)
set(CPACK_PACKAGE_VENDOR "The Lanternwright")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time text adventure in seventy caverns")
# One text with real line breaks: the package's long description, at most 79 characters a line.
# cpack puts the summary above it.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Deepvaults Of Morrowgrim is a single-player, real-time text adventure in a\n"
    "desktop window: explore seventy caverns with short typed commands and reach\n"
    "the Altar of the Damned before the 120-minute countdown runs out.\n"
    ".\n"
    "The same game plays in a text terminal too (deepvaults-terminal), over SSH\n"
    "or with a screen reader.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Debian revision 1: the package's changelog is then changelog.Debian.gz.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Lanternwright <lanternwright@deepvaults.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Run-time libraries (FreeGLUT, OpenGL, X11, the C++ runtime) found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Installed programs without their debugging symbols (cmake --install --strip).
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
