# The release package: Brisquel, brq (and brq-presized, which brq runs for
# pre-sized host memory), the public header, the LabVIEW guide,
# a README for the person who unpacks it, and the licence. The stand-in
# camera library stays out: a user brings the real one. The repository's
# README is for its developers and stays out too.
#
#   Windows: Brisquel-<version>-win64.zip            (everything in one folder)
#            Brisquel-<version>-win32.zip            (the x86 build, for 32-bit LabVIEW)
#            each with the DLL a second time as Brisquel64.dll or
#            Brisquel32.dll, the names LabVIEW's library-name wildcard
#            (Brisquel*.dll) is described as loading
#   Linux:   Brisquel-<version>-linux-x86_64.tar.gz  (bin/, lib/, include/, docs/)
if(WIN32)
    # The import library is for MinGW linkers only; LabVIEW binds by name.
    install(TARGETS Brisquel brq brq-presized RUNTIME DESTINATION . ARCHIVE DESTINATION lib COMPONENT mingw EXCLUDE_FROM_ALL)
    if(BRISQUEL_ABI STREQUAL "x86")
        set(BRISQUEL_PACKAGE_SYSTEM win32)
        set(BRISQUEL_BITS 32)
    else()
        set(BRISQUEL_PACKAGE_SYSTEM win64)
        set(BRISQUEL_BITS 64)
    endif()
    # A copy of the DLL as installed (and stripped), not of the build's.
    install(CODE "file(COPY_FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/Brisquel.dll\"
                             \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/Brisquel${BRISQUEL_BITS}.dll\")")
    set(CPACK_GENERATOR ZIP)
else()
    install(TARGETS Brisquel LIBRARY DESTINATION lib NAMELINK_COMPONENT Unspecified)
    install(TARGETS brq brq-presized RUNTIME DESTINATION bin)
    set(BRISQUEL_PACKAGE_SYSTEM linux-x86_64)
    set(BRISQUEL_BITS 64)
    set(CPACK_GENERATOR TGZ)
endif()
install(FILES include/brisquel.h DESTINATION include)
install(FILES docs/labview.md DESTINATION docs)
set(BRISQUEL_VERSION ${PROJECT_VERSION})
set(BRISQUEL_VERSION_MAJOR ${PROJECT_VERSION_MAJOR})
configure_file(docs/package_readme.md.in ${CMAKE_BINARY_DIR}/package_readme/README.md @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package_readme/README.md LICENSE DESTINATION .)

set(CPACK_PACKAGE_NAME Brisquel)
set(CPACK_PACKAGE_VENDOR "The Brisquel developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME "Brisquel-${PROJECT_VERSION}-${BRISQUEL_PACKAGE_SYSTEM}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
