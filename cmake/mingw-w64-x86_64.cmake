# Cross build of the 64-bit Windows DLL with MinGW-w64.
set(BRISQUEL_MINGW_TARGET x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
