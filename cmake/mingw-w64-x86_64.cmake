# Cross-building the desktop game for 64-bit Windows with Debian's MinGW-w64. The POSIX thread
# model's compilers give the game std::thread and std::mutex (the win32 model's have neither).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DEEPVAULTS_MINGW_HOST x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DEEPVAULTS_MINGW_HOST}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DEEPVAULTS_MINGW_HOST}-g++-posix)
set(CMAKE_RC_COMPILER ${DEEPVAULTS_MINGW_HOST}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${DEEPVAULTS_MINGW_HOST})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
