cmake_minimum_required(VERSION 3.25)
# When the library does not load, brq names the module that is really at
# fault: a file that is not a library, or (Windows) the camera library that
# a Brisquel.dll beside brq.exe cannot find, or the function a Vantoro.dll
# beside it lacks. Expects also LIBRARY (the Brisquel library), WINDOWS (ON
# for the Windows build) and, for Windows, LACKING_LIBRARY (a Vantoro.dll
# without VTR_SaveImageEx2).
include(${CMAKE_CURRENT_LIST_DIR}/run_brq.cmake)

file(WRITE "${WORK}/not-a-library.dll" "these bytes are no library")
brq_run(r --library not-a-library.dll enum)
brq_expect("exit status of brq --library not-a-library.dll" "${r_RC}" 3)
if(NOT r_ERR MATCHES "^brq: cannot load the Brisquel library [^\n]*not-a-library.dll[^\n]*\n$" OR r_ERR MATCHES "%[0-9]")
    message(SEND_ERROR "brq --library not-a-library.dll: stderr '${r_ERR}'")
endif()

if(NOT WINDOWS)
    # The message names the library once: the loader's text, which starts
    # with the same path, is not repeated after it. A missing file, one that
    # is no library, and a library whose camera library is nowhere.
    file(MAKE_DIRECTORY "${WORK}/alone")
    file(COPY_FILE "${LIBRARY}" "${WORK}/alone/libBrisquel.so")
    file(REAL_PATH "${WORK}" work)
    foreach(path "${work}/no-such-library.so" "${work}/not-a-library.dll" "${work}/alone/libBrisquel.so")
        brq_run(r --library "${path}" enum)
        brq_expect("exit status of brq --library ${path}" "${r_RC}" 3)
        string(REPLACE "${path}" "" rest "${r_ERR}")
        string(LENGTH "${r_ERR}" all)
        string(LENGTH "${rest}" left)
        string(LENGTH "${path}" one)
        math(EXPR times "(${all} - ${left}) / ${one}")
        if(NOT times EQUAL 1 OR NOT r_ERR MATCHES "^brq: cannot load the Brisquel library [^\n]+\n$")
            message(SEND_ERROR "brq --library ${path}: the path appears ${times} times in stderr '${r_ERR}'")
        endif()
    endforeach()
endif()

if(WINDOWS)
    # Brisquel.dll in a folder of its own, beside a Vantoro.dll that lacks a
    # function it imports: the message names that function, and no more.
    file(MAKE_DIRECTORY "${WORK}/lacking")
    file(COPY "${LIBRARY}" "${LACKING_LIBRARY}" DESTINATION "${WORK}/lacking")
    brq_run(r --library lacking/Brisquel.dll enum)
    brq_expect("exit status of brq beside a Vantoro.dll lacking a function" "${r_RC}" 3)
    set(reason "it needs VTR_SaveImageEx2 from Vantoro.dll, which that library lacks")
    if(NOT r_ERR MATCHES "^brq: cannot load the Brisquel library [^\n]*[\\/]lacking[\\/]Brisquel.dll: ${reason}\n$")
        message(SEND_ERROR "brq beside a Vantoro.dll lacking a function: stderr '${r_ERR}', expected the reason '${reason}'")
    endif()

    # brq.exe and Brisquel.dll side by side, as unpacked, without Vantoro.dll.
    file(MAKE_DIRECTORY "${WORK}/unpacked")
    file(COPY "${BRQ}" "${LIBRARY}" DESTINATION "${WORK}/unpacked")
    get_filename_component(name "${BRQ}" NAME)
    execute_process(
        COMMAND ${EMULATOR} "${WORK}/unpacked/${name}" --json enum
        WORKING_DIRECTORY "${WORK}"
        OUTPUT_VARIABLE out
        ERROR_VARIABLE err
        RESULT_VARIABLE rc
        TIMEOUT 120)
    string(REPLACE "\r" "" err "${err}")
    brq_expect("exit status of brq.exe without Vantoro.dll" "${rc}" 3)
    # The advice for brq and the advice for LabVIEW, each named: LabVIEW
    # does not look beside Brisquel.dll.
    set(reason "it needs Vantoro.dll, which is neither beside it nor on the DLL search path \\(for brq: put Vantoro.dll in [^\n]*[\\/]unpacked[\\/], beside Brisquel.dll. for LabVIEW: put it beside LabVIEW.exe or the built application's .exe, or in a folder on PATH\\)")
    if(NOT err MATCHES "^brq: cannot load the Brisquel library [^\n]*[\\/]unpacked[\\/]Brisquel.dll: ${reason}\n$")
        message(SEND_ERROR "brq.exe without Vantoro.dll: stderr '${err}'")
    endif()
    brq_json(exit "${out}" exit)
    brq_expect("exit in the JSON of brq.exe without Vantoro.dll" "${exit}" 3)
endif()
