# Cross build for 64-bit Windows with Debian's MinGW-w64, posix-threads variant
# (the win32-threads compilers lack std::mutex and std::thread).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)
set(CMAKE_AR ${mingw_triplet}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${mingw_triplet}-gcc-ranlib-posix CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs that need no DLL beside them: the C and C++ runtimes and winpthread
# are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# The libraries built for Windows by scripts/windows-deps.sh (libcurl,
# MariaDB Connector/C, GoogleTest; libsodium) are looked up in the folders it printed.
if(UPDATER_WINDOWS_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${UPDATER_WINDOWS_DEPS})
endif()
if(UPDATER_WINDOWS_SODIUM)
  list(APPEND CMAKE_FIND_ROOT_PATH ${UPDATER_WINDOWS_SODIUM})
endif()
