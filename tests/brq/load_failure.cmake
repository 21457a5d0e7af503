cmake_minimum_required(VERSION 3.25)
# When the library does not load, brq names the module that is really at
# fault: a file that is not a library, or (Windows) the camera library that
# a Brisquel.dll beside brq.exe cannot find. Expects also LIBRARY (the
# Brisquel library) and WINDOWS (ON for the Windows build).
include(${CMAKE_CURRENT_LIST_DIR}/run_brq.cmake)

file(WRITE "${WORK}/not-a-library.dll" "these bytes are no library")
brq_run(r --library not-a-library.dll enum)
brq_expect("exit status of brq --library not-a-library.dll" "${r_RC}" 3)
if(NOT r_ERR MATCHES "^brq: cannot load the Brisquel library [^\n]*not-a-library.dll[^\n]*\n$" OR r_ERR MATCHES "%[0-9]")
    message(SEND_ERROR "brq --library not-a-library.dll: stderr '${r_ERR}'")
endif()

if(WINDOWS)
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
    if(NOT err MATCHES "^brq: cannot load the Brisquel library [^\n]*Brisquel.dll: it needs Vantoro.dll, [^\n]*\n$")
        message(SEND_ERROR "brq.exe without Vantoro.dll: stderr '${err}'")
    endif()
    brq_json(exit "${out}" exit)
    brq_expect("exit in the JSON of brq.exe without Vantoro.dll" "${exit}" 3)
endif()
