cmake_minimum_required(VERSION 3.25)
# The export table's rules, one row per table (WORK is a folder of the
# test's own): a table the build takes, with what its generated description
# of the arguments must hold, or a table it refuses, with why. A mistyped
# kind or a parameter without one stops the build here, not in the trace.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/exports.cmake)

if(DEFINED TABLE)
    # One table, in a process of its own: its failure is the row's outcome.
    brisquel_generate_exports("${TABLE}" "${OUT}")
    return()
endif()

# name | the table's lines (\n between them) | "ok" and what the header holds
# (@ for a semicolon), or "fails" and the message
set(rows
    "names alone|BRQ_A\\nBRQ_B|ok|struct BRQ_B {"
    "kinds|BRQ_A hDevice:pointer nMask:hex strKey:path|ok|static BRQ_A Of(const void* hDevice, uint32_t nMask, const char* strKey)"
    "list last|BRQ_A pnNum:count hList:array strPath:path|ok|t.Path(\"strPath\", strPath)@\n        t.Pointer(\"pnNum\", pnNum)@\n        TraceListArray(t, \"hList\", hList, elementSize, guard)@"
    "cluster|BRQ_A hDevice:pointer pParam:cluster|ok|static constexpr const char* kCluster = \"pParam\"@"
    "record|BRQ_A pDeviceCluster:device|ok|const vantoro::DeviceInfo* record = nullptr@"
    "named when|BRQ_A pParam:pointer pPath:path(pParam)|ok|if (pParam != nullptr) {\n            t.Path(\"pPath\", pPath)@"
    "unknown kind|BRQ_A hDevice:handle|fails|no such kind: 'handle'"
    "no kind|BRQ_A hDevice|fails|not an argument (name:kind): 'hDevice'"
    "open condition|BRQ_A p:path(q|fails|not an argument (name:kind): 'p:path(q'"
    "not a name|VTR_A|fails|not an export name: 'VTR_A'"
    "twice|BRQ_A\\nBRQ_A p:pointer|fails|BRQ_A is listed twice")

set(failed "")
foreach(row IN LISTS rows)
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 name)
    list(GET row 1 lines)
    list(GET row 2 outcome)
    list(GET row 3 expected)
    string(REPLACE "\\n" "\n" lines "${lines}")
    string(REPLACE "\\n" "\n" expected "${expected}")
    string(REPLACE "@" ";" expected "${expected}")
    string(MAKE_C_IDENTIFIER "${name}" folder)
    set(folder "${WORK}/${folder}")
    file(REMOVE_RECURSE "${folder}")
    file(WRITE "${folder}/exports.txt" "# a table\n${lines}\n")
    execute_process(COMMAND ${CMAKE_COMMAND} -DTABLE=${folder}/exports.txt -DOUT=${folder}
        -P ${CMAKE_CURRENT_LIST_FILE} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(outcome STREQUAL "ok")
        if(NOT status EQUAL 0)
            list(APPEND failed "${name}: refused: ${err}")
            continue()
        endif()
        file(READ "${folder}/brisquel_signatures.h" header)
        string(FIND "${header}" "${expected}" at)
        if(at EQUAL -1)
            list(APPEND failed "${name}: the header lacks '${expected}':\n${header}")
        endif()
    else()
        # CMake wraps its messages: compared with their spacing made one.
        string(REGEX REPLACE "[ \t\n]+" " " err "${err}")
        string(FIND "${err}" "${expected}" at)
        if(status EQUAL 0 OR at EQUAL -1)
            list(APPEND failed "${name}: not refused with '${expected}' (status ${status}): ${err}")
        endif()
    endif()
endforeach()
if(failed)
    list(JOIN failed "\n" failed)
    message(FATAL_ERROR "${failed}")
endif()
