cmake_minimum_required(VERSION 3.25)
# brq --trace: the library's trace lines of every call (the entry line and
# the result line, numbered alike) go with that call, under its row in text
# and as its "trace" in JSON, wherever --trace stands; without --trace brq
# switches nothing on, and no trace line appears.
include(${CMAKE_CURRENT_LIST_DIR}/run_brq.cmake)

# A user's own switches must not decide what these runs show; the Linux
# cases below set them on purpose. brq's temporary file goes to a folder
# of the test's, so that what is left behind can be seen: on Linux by
# TMPDIR; under Wine by TMP (below), since Wine finds its running server
# by TMPDIR, and another would start one server per run.
unset(ENV{BRISQUEL_TRACE})
unset(ENV{BRISQUEL_TRACE_FILE})
file(MAKE_DIRECTORY "${WORK}/tmp")
if(NOT WINDOWS)
    set(ENV{TMPDIR} "${WORK}/tmp")
endif()

# Each array goes in empty: the line says what the memory manager was asked.
set(line_end "-> 0x00000000 success; count [0-9]+, filled [0-9]+, did not fit 0, grown 1, made [0-9]+; thread [0-9]+, [0-9]+ us")
set(entered "Brisquel trace: #[0-9]+ BRQ_EnumDevicesNew\\([^\n]*\\) entered; thread [0-9]+\n")
set(enum_rows
    "  BRQ_EnumDevicesNew\\(mask 0x1\\) [^\n]*\n    ${entered}    Brisquel trace: #[0-9]+ BRQ_EnumDevicesNew\\(nTLayerMask 0x1, [^\n]* ${line_end}\n")
string(APPEND enum_rows "(.*\n)?"
    "  BRQ_EnumDevicesNew\\(mask 0x4\\) [^\n]*\n    ${entered}    Brisquel trace: #[0-9]+ BRQ_EnumDevicesNew\\(nTLayerMask 0x4, [^\n]* ${line_end}\n")
foreach(args "--trace;enum" "enum;--trace")
    brq_run(r ${args})
    brq_expect("exit status of brq ${args} (stderr: ${r_ERR})" "${r_RC}" 0)
    # Each enumeration's line right under its own row (its table follows).
    if(NOT r_OUT MATCHES "${enum_rows}")
        message(SEND_ERROR "brq ${args}: the trace lines are not under their rows:\n${r_OUT}")
    endif()
    if(r_ERR MATCHES "Brisquel trace")
        message(SEND_ERROR "brq ${args}: trace lines on stderr as well:\n${r_ERR}")
    endif()
endforeach()

brq_run(r --json --trace enum)
brq_expect("exit status of brq --json --trace enum (stderr: ${r_ERR})" "${r_RC}" 0)
# call | mask | devices | strings made (six texts per GigE device, eight per type 4)
foreach(case "0|0x1|3|18" "1|0x4|1|8")
    string(REPLACE "|" ";" cells "${case}")
    list(GET cells 0 k)
    list(GET cells 1 mask)
    list(GET cells 2 count)
    list(GET cells 3 made)
    brq_json(entry "${r_OUT}" enum_new calls ${k} trace 0)
    brq_json(trace "${r_OUT}" enum_new calls ${k} trace 1)
    if(NOT entry MATCHES "^Brisquel trace: #[0-9]+ BRQ_EnumDevicesNew\\(nTLayerMask ${mask}, pnDeviceNum set, hDeviceList set\\) entered; thread [0-9]+$")
        message(SEND_ERROR "brq --json --trace enum: call ${k}'s entry line is '${entry}'")
    endif()
    if(NOT trace MATCHES "^Brisquel trace: #[0-9]+ BRQ_EnumDevicesNew\\(nTLayerMask ${mask}, pnDeviceNum set, hDeviceList block ${BRQ_EMPTY_ARRAY_BLOCK} B, dimSize 0 x [0-9]+ B\\) -> 0x00000000 success; count ${count}, filled ${count}, did not fit 0, grown 1, made ${made}; thread [0-9]+, [0-9]+ us$")
        message(SEND_ERROR "brq --json --trace enum: call ${k}'s trace is '${trace}'")
    endif()
endforeach()

# In the demo, every export's call carries its two lines, and they are that
# export's: a line attached to the call before or after it would name
# another export, or the same one with other arguments.
brq_run(r --json --trace demo --out demo)
brq_expect("exit status of brq --json --trace demo (stderr: ${r_ERR})" "${r_RC}" 0)
string(JSON sections LENGTH "${r_OUT}")
set(traced 0)
math(EXPR last "${sections} - 1")
foreach(s RANGE ${last})
    string(JSON key MEMBER "${r_OUT}" ${s})
    string(JSON calls ERROR_VARIABLE none LENGTH "${r_OUT}" ${key} calls)
    if(none OR calls EQUAL 0)
        continue()
    endif()
    math(EXPR last_call "${calls} - 1")
    foreach(c RANGE ${last_call})
        brq_json(call "${r_OUT}" ${key} calls ${c} call)
        brq_json(entry "${r_OUT}" ${key} calls ${c} trace 0)
        brq_json(trace "${r_OUT}" ${key} calls ${c} trace 1)
        string(REGEX MATCH "^BRQ_[A-Za-z0-9_]+" export "${call}")
        string(REGEX MATCH "^Brisquel trace: #[0-9]+ " number "${entry}")
        if(NOT entry MATCHES "^Brisquel trace: #[0-9]+ ${export}\\([^\n]*\\) entered; thread [0-9]+$"
           OR NOT trace MATCHES "^Brisquel trace: #[0-9]+ ${export}\\([^\n]*\\) -> [^\n]*; thread [0-9]+, [0-9]+ us$"
           OR NOT number OR NOT trace MATCHES "^${number}")
            message(SEND_ERROR "brq --json --trace demo: ${key} call ${c} (${call}) has the trace '${trace}'")
        endif()
        math(EXPR traced "${traced} + 1")
    endforeach()
endforeach()
# Every family: enumerations, device clusters, GenTL, the action command,
# string values, image and device files, the packing.
if(traced LESS 20)
    message(SEND_ERROR "brq --json --trace demo: only ${traced} calls with a trace")
endif()
foreach(export BRQ_EnumDevices BRQ_GetDeviceInfoNew BRQ_CreateHandleByGenTL BRQ_GIGE_IssueActionCommand
        BRQ_GetStringValue BRQ_SaveImageToFile BRQ_FileAccessRead BRQ_ConvertRGB24ToRGB32)
    if(NOT r_OUT MATCHES "\"Brisquel trace: #[0-9]+ ${export}\\(")
        message(SEND_ERROR "brq --json --trace demo: no trace line of ${export}")
    endif()
endforeach()
# One short string shows where the lines come from: the texts that did not
# fit are counted in the enumeration's line.
brq_run(r --trace enum --mask 0x1 --string-length 10)
if(NOT r_OUT MATCHES "Brisquel trace: #[0-9]+ BRQ_EnumDevicesNew\\([^\n]*; count 3, filled 3, did not fit [1-9][0-9]*;")
    message(SEND_ERROR "brq --trace enum --string-length 10 does not count the texts that did not fit:\n${r_OUT}")
endif()

# --capacity runs the host whose memory manager only answers sizes: the
# library grows and makes nothing there, and says so.
brq_run(r --trace --capacity 256 enum --mask 0x1)
if(NOT r_OUT MATCHES "Brisquel trace: #[0-9]+ BRQ_EnumDevicesNew\\([^\n]*dimSize 256 x [0-9]+ B\\) -> 0x00000000 success; count 3, filled 3, did not fit 0; thread"
   OR NOT r_OUT MATCHES "\nhost: brq-presized;")
    message(SEND_ERROR "brq --trace --capacity 256 enum is not the pre-sized host:\n${r_OUT}")
endif()

# brq info passes the element the enumeration filled, as a VI wires it on:
# the library receives the device's own texts, none too long for its field.
foreach(layout "" "--classic")
    brq_run(r --trace info ${layout})
    brq_expect("exit status of brq --trace info ${layout} (stderr: ${r_ERR})" "${r_RC}" 0)
    string(REGEX MATCH "Brisquel trace: #[0-9]+ BRQ_GetDeviceInfo(New)?\\([^\n]* -> [^\n]*" line "${r_OUT}")
    if(NOT line MATCHES "^[^\n]*pDeviceCluster type 1 \"Corvane Imaging\" \"CV-G12-1200M\" [^\n]*\"CVG12A0001\"[^\n]* -> 0x00000000 success; written back; thread"
       OR line MATCHES "too long")
        message(SEND_ERROR "brq --trace info ${layout}: the library got no enumerated element: '${line}'")
    endif()
endforeach()

# Without --trace, nothing anywhere, in text or JSON.
foreach(args "enum" "--json;enum" "--json;demo;--out;demo")
    brq_run(r ${args})
    brq_expect("exit status of brq ${args} (stderr: ${r_ERR})" "${r_RC}" 0)
    if(r_OUT MATCHES "Brisquel trace|\"trace\"" OR r_ERR MATCHES "Brisquel trace")
        message(SEND_ERROR "brq ${args} without --trace traced:\nstdout '${r_OUT}'\nstderr '${r_ERR}'")
    endif()
endforeach()

if(NOT WINDOWS)
    file(GLOB left "${WORK}/tmp/*")
    if(left)
        message(SEND_ERROR "brq --trace left its trace file behind: ${left}")
    endif()
    # A user's own BRISQUEL_TRACE still works without --trace: the lines go
    # to standard error, as the library sends them, not into the report.
    # With --trace, brq's file takes the lines over (a named file wins).
    set(ENV{BRISQUEL_TRACE} 1)
    brq_run(r enum)
    if(NOT r_ERR MATCHES "^Brisquel trace: #1 BRQ_EnumDevicesNew\\(nTLayerMask 0x1, " OR r_OUT MATCHES "Brisquel trace")
        message(SEND_ERROR "brq enum with BRISQUEL_TRACE=1:\nstdout '${r_OUT}'\nstderr '${r_ERR}'")
    endif()
    brq_run(r --trace enum)
    if(NOT r_OUT MATCHES "${enum_rows}" OR r_ERR MATCHES "Brisquel trace")
        message(SEND_ERROR "brq --trace enum with BRISQUEL_TRACE=1:\nstdout '${r_OUT}'\nstderr '${r_ERR}'")
    endif()
    unset(ENV{BRISQUEL_TRACE})
    # A trace file the user named is left alone: brq's own takes its place.
    set(ENV{BRISQUEL_TRACE_FILE} "${WORK}/users-trace.txt")
    brq_run(r --trace enum)
    if(NOT r_OUT MATCHES "${enum_rows}" OR EXISTS "${WORK}/users-trace.txt")
        message(SEND_ERROR "brq --trace enum with BRISQUEL_TRACE_FILE set:\nstdout '${r_OUT}'")
    endif()
    unset(ENV{BRISQUEL_TRACE_FILE})
    # A temporary folder brq cannot write to stops --trace before any call.
    set(ENV{TMPDIR} "${WORK}/no-such-folder")
    brq_run(r --trace enum)
    brq_expect("exit status of brq --trace enum without a temporary folder" "${r_RC}" 2)
    if(NOT r_ERR MATCHES "^brq: --trace: cannot make a temporary file" OR r_OUT MATCHES "BRQ_")
        message(SEND_ERROR "brq --trace enum without a temporary folder:\nstdout '${r_OUT}'\nstderr '${r_ERR}'")
    endif()
endif()

if(WINDOWS)
    # On Windows the temporary file goes to the folder GetTempPathA names,
    # from TMP; Wine sets TMP from its registry, so the command prompt sets
    # it for brq, in a folder of the test's. The file is gone after a run
    # that ends normally and after one that stops on an error.
    file(REMOVE_RECURSE "${WORK}/win-tmp")
    file(MAKE_DIRECTORY "${WORK}/win-tmp")
    file(REAL_PATH "${WORK}/win-tmp" folder)
    file(REAL_PATH "${BRQ}" brq_path)
    string(REPLACE "/" "\\" folder "Z:${folder}")
    string(REPLACE "/" "\\" brq_path "Z:${brq_path}")
    foreach(args "--trace enum" "--trace info --device 9")
        execute_process(
            COMMAND ${EMULATOR} cmd /c "set TMP=${folder}&& set TEMP=${folder}&& ${brq_path} ${args}"
            WORKING_DIRECTORY "${WORK}"
            OUTPUT_VARIABLE out
            ERROR_VARIABLE err
            RESULT_VARIABLE rc
            TIMEOUT 120)
        if(NOT out MATCHES "Brisquel trace: #[0-9]+ BRQ_EnumDevicesNew\\(")
            message(SEND_ERROR "brq ${args} with TMP set: no trace lines (exit ${rc}):\n${out}\n${err}")
        endif()
        file(GLOB left "${WORK}/win-tmp/*")
        if(left)
            message(SEND_ERROR "brq ${args} left its trace file behind: ${left}")
        endif()
    endforeach()
    # And the file was made there: a folder that does not exist stops --trace.
    execute_process(
        COMMAND ${EMULATOR} cmd /c "set TMP=${folder}\\missing&& set TEMP=${folder}\\missing&& ${brq_path} --trace enum"
        WORKING_DIRECTORY "${WORK}"
        OUTPUT_VARIABLE out
        ERROR_VARIABLE err
        RESULT_VARIABLE rc
        TIMEOUT 120)
    if(NOT err MATCHES "brq: --trace: cannot make a temporary file")
        message(SEND_ERROR "brq --trace enum with a missing TMP folder (exit ${rc}):\n${out}\n${err}")
    endif()
endif()
