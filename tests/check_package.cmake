cmake_minimum_required(VERSION 3.25)
# Builds the release package with cpack and checks it: exactly the files a
# user gets (no stand-in camera library among them), a README at the top
# that names every one of them (and, on Linux, the glibc and the libraries
# the binaries really need, and that LD_LIBRARY_PATH is searched before
# lib/, as the loader does), a Brisquel that still
# exports the export table's names and needs nothing but the camera library and the
# system, and a brq that, unpacked, finds the library beside it and prints
# both versions. Expects BUILD_DIR, CPACK, VERSION, SYSTEM (win64, win32
# or linux-x86_64), ABI on Windows (x64 or x86), EXPORTS (the export table), the readers (OBJDUMP or READELF), CAMERA_LIBRARY_DIR
# (where the stand-in is, to run brq) and EMULATOR for Windows.
set(package_dir "${BUILD_DIR}/package")
file(REMOVE_RECURSE "${package_dir}")
execute_process(COMMAND ${CPACK} --config "${BUILD_DIR}/CPackConfig.cmake"
    WORKING_DIRECTORY "${BUILD_DIR}" OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cpack failed:\n${out}")
endif()

set(top "Brisquel-${VERSION}-${SYSTEM}")
if(SYSTEM MATCHES "^win")
    set(archive "${package_dir}/${top}.zip")
    set(bits 64)
    if(ABI STREQUAL "x86")
        set(bits 32)
    endif()
    set(want Brisquel.dll Brisquel${bits}.dll brq.exe brq-presized.exe include/brisquel.h docs/labview.md README.md
        LICENSE)
else()
    set(archive "${package_dir}/${top}.tar.gz")
    set(want bin/brq bin/brq-presized lib/libBrisquel.so lib/libBrisquel.so.${VERSION} include/brisquel.h docs/labview.md
        README.md LICENSE)
    string(REGEX MATCH "^[0-9]+" major "${VERSION}")
    list(APPEND want lib/libBrisquel.so.${major})
endif()
if(NOT EXISTS "${archive}")
    message(FATAL_ERROR "cpack did not produce ${archive}:\n${out}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf "${archive}" OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
string(REPLACE "\n" ";" entries "${listing}")
set(found "")
foreach(entry IN LISTS entries)
    if(entry STREQUAL "" OR entry MATCHES "/$")
        continue()
    endif()
    string(REPLACE "${top}/" "" entry "${entry}")
    list(APPEND found "${entry}")
endforeach()
list(SORT found)
list(SORT want)
if(NOT found STREQUAL want)
    message(FATAL_ERROR "Package contents differ.\nExpected: ${want}\nFound:    ${found}")
endif()

set(unpacked "${package_dir}/unpacked")
file(MAKE_DIRECTORY "${unpacked}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf "${archive}" WORKING_DIRECTORY "${unpacked}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot unpack ${archive}")
endif()
set(root "${unpacked}/${top}")

# The README speaks to the person who unpacked the package: it must name
# each file they find, as a path in backquotes.
file(READ "${root}/README.md" readme)
if(NOT readme MATCHES "^# Brisquel ${VERSION}\n")
    message(FATAL_ERROR "the package's README.md does not open with the version ${VERSION}")
endif()
set(unnamed "")
foreach(entry IN LISTS found)
    string(FIND "${readme}" "`${entry}`" at)
    if(at EQUAL -1)
        list(APPEND unnamed "${entry}")
    endif()
endforeach()
if(unnamed)
    message(FATAL_ERROR "the package's README.md does not name: ${unnamed}")
endif()

# The same checks as for the built library, on the packaged one; the
# wildcard's name is the same file.
if(SYSTEM MATCHES "^win")
    file(SHA256 "${root}/Brisquel.dll" dll_hash)
    file(SHA256 "${root}/Brisquel${bits}.dll" named_hash)
    if(NOT dll_hash STREQUAL named_hash)
        message(FATAL_ERROR "Brisquel${bits}.dll is not the package's Brisquel.dll")
    endif()
    set(LIBRARY "${root}/Brisquel.dll")
    include(${CMAKE_CURRENT_LIST_DIR}/check_dll.cmake)
    set(brq "${root}/brq.exe")
    set(ENV{WINEPATH} "Z:${CAMERA_LIBRARY_DIR}")
else()
    set(LIBRARY "${root}/lib/libBrisquel.so.${VERSION}")
    include(${CMAKE_CURRENT_LIST_DIR}/check_so.cmake)
    # Installed, the library looks for the camera library beside itself.
    if(NOT dynamic MATCHES "\\(RUNPATH\\)[^\n]*\\[\\$ORIGIN\\]")
        message(FATAL_ERROR "the packaged libBrisquel.so does not look in its own folder:\n${dynamic}")
    endif()
    set(brq "${root}/bin/brq")
    set(ENV{LD_LIBRARY_PATH} "${CAMERA_LIBRARY_DIR}")
    # The glibc the README asks for is the newest symbol version that a
    # packaged binary needs: no lower (it would not load), no higher (a
    # user with an older system would be turned away for nothing).
    set(newest "0")
    foreach(binary IN ITEMS "${brq}" "${root}/bin/brq-presized" "${LIBRARY}")
        execute_process(COMMAND ${READELF} -V -W "${binary}" OUTPUT_VARIABLE versions RESULT_VARIABLE rc)
        string(REGEX MATCHALL "GLIBC_[0-9]+\\.[0-9]+(\\.[0-9]+)?" needed "${versions}")
        foreach(tag IN LISTS needed)
            string(REPLACE "GLIBC_" "" tag "${tag}")
            if(tag VERSION_GREATER newest)
                set(newest "${tag}")
            endif()
        endforeach()
    endforeach()
    if(NOT readme MATCHES "glibc ([0-9.]+[0-9]) or later")
        message(FATAL_ERROR "the package's README.md does not say which glibc it needs (${newest})")
    endif()
    if(NOT CMAKE_MATCH_1 VERSION_EQUAL newest)
        message(FATAL_ERROR "the package's README.md asks for glibc ${CMAKE_MATCH_1}; the binaries need ${newest}")
    endif()
    # It names every library a packaged binary needs (the sanitizer builds
    # need their runtimes too, which no user gets).
    if(NOT SANITIZED)
        foreach(binary IN ITEMS "${brq}" "${root}/bin/brq-presized" "${LIBRARY}")
            execute_process(COMMAND ${READELF} -d -W "${binary}" OUTPUT_VARIABLE dynamic_of RESULT_VARIABLE rc)
            string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" rows "${dynamic_of}")
            foreach(row IN LISTS rows)
                string(REGEX REPLACE ".*\\[([^]]+)\\]$" "\\1" name "${row}")
                string(FIND "${readme}" "`${name}`" at)
                if(at EQUAL -1)
                    message(FATAL_ERROR "the package's README.md does not name ${name}, which ${binary} needs")
                endif()
            endforeach()
        endforeach()
    endif()
    # The camera library is looked for on LD_LIBRARY_PATH before lib/, as
    # the README says: with one in each, the loader takes the first.
    file(COPY "${CAMERA_LIBRARY_DIR}/libVantoro.so" DESTINATION "${root}/lib")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_DEBUG=libs "${brq}" --version
        OUTPUT_QUIET ERROR_VARIABLE loader RESULT_VARIABLE rc TIMEOUT 120)
    file(REMOVE "${root}/lib/libVantoro.so")
    if(NOT loader MATCHES "calling init: ([^\n]*)/libVantoro\\.so\n")
        message(FATAL_ERROR "LD_DEBUG=libs shows no libVantoro.so loaded (status ${rc}):\n${loader}")
    endif()
    file(REAL_PATH "${CMAKE_MATCH_1}" taken)
    file(REAL_PATH "${CAMERA_LIBRARY_DIR}" on_path)
    if(NOT taken STREQUAL on_path)
        message(FATAL_ERROR "with libVantoro.so on LD_LIBRARY_PATH and in lib/, the loader took ${taken}")
    endif()
endif()

execute_process(COMMAND ${EMULATOR} "${brq}" --version OUTPUT_VARIABLE version_out ERROR_VARIABLE version_err
    RESULT_VARIABLE rc TIMEOUT 120)
string(REPLACE "\r" "" version_out "${version_out}")
if(NOT rc EQUAL 0 OR NOT version_out MATCHES "^brq ${VERSION}\nBrisquel library [^\n]+, version ${VERSION}\n$")
    message(FATAL_ERROR "the packaged brq --version said (status ${rc}):\n${version_out}${version_err}")
endif()
# brq finds brq-presized beside it, unpacked as well: pre-sized host memory
# runs there.
execute_process(COMMAND ${EMULATOR} "${brq}" --capacity 1 --json --version OUTPUT_VARIABLE presized_out
    ERROR_VARIABLE presized_err RESULT_VARIABLE rc TIMEOUT 120)
string(JSON host ERROR_VARIABLE no_host GET "${presized_out}" host)
if(NOT rc EQUAL 0 OR NOT host STREQUAL "brq-presized")
    message(FATAL_ERROR "the packaged brq --capacity 1 --json --version said (status ${rc}):\n${presized_out}${presized_err}")
endif()
message(STATUS "${archive}: ${found}")
