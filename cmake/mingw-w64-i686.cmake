# Cross build of the 32-bit Windows DLL (for 32-bit LabVIEW) with MinGW-w64.
set(BRISQUEL_MINGW_TARGET i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
