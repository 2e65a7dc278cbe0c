# `cpack` builds a Debian package of the installed game: binary, desktop entry and icons.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME deepvaults)
set(CPACK_PACKAGE_VENDOR "The Lanternwright")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Real-time text adventure in seventy caverns")
set(CPACK_PACKAGE_DESCRIPTION
    "Deepvaults Of Morrowgrim is a single-player, real-time text adventure in a desktop\n"
    "window: explore seventy caverns with short typed commands and reach the Altar of the\n"
    "Damned before the 120-minute countdown runs out.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Lanternwright <lanternwright@deepvaults.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# Run-time libraries (FreeGLUT, OpenGL, X11, the C++ runtime) found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
