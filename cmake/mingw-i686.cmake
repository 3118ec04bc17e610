# Cross build of the 32-bit Windows program with Debian's mingw-w64 i686
# compilers (packages g++-mingw-w64-i686 and binutils-mingw-w64-i686).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(KESTRINE_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${KESTRINE_MINGW_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${KESTRINE_MINGW_PREFIX}-g++)
set(CMAKE_RC_COMPILER ${KESTRINE_MINGW_PREFIX}-windres)
set(CMAKE_STRIP ${KESTRINE_MINGW_PREFIX}-strip)

# Headers and libraries come from the cross compiler's own tree only; host
# programs (the icon generator's compiler) are still looked up on the host.
set(CMAKE_FIND_ROOT_PATH /usr/${KESTRINE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
