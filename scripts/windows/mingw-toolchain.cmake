# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (POSIX threads,
# so that std::thread and std::mutex work as on Linux).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORDANIX_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORDANIX_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORDANIX_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ORDANIX_MINGW}-windres)

# Headers and libraries come from the MinGW sysroot only; programs run on the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ORDANIX_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
