# Runs brq as a user would (under Wine for the Windows build) from a
# scratch folder. Expects BRQ (the executable), EMULATOR (empty for a
# native build), WORK (a scratch folder, made empty here once) and BRQ_ABI
# (x64 or x86, the host layout the library was built for).
if(NOT DEFINED BRQ_WORK_READY)
    file(REMOVE_RECURSE "${WORK}")
    file(MAKE_DIRECTORY "${WORK}")
    set(BRQ_WORK_READY ON)
endif()

# The bytes of a host array block of no elements, as the library's trace
# shows it: the dimSize alone in 32-bit LabVIEW; on a 64-bit host the four
# bytes that align the elements to 8 as well.
if(BRQ_ABI STREQUAL "x64")
    set(BRQ_EMPTY_ARRAY_BLOCK 8)
elseif(BRQ_ABI STREQUAL "x86")
    set(BRQ_EMPTY_ARRAY_BLOCK 4)
else()
    message(FATAL_ERROR "BRQ_ABI is '${BRQ_ABI}', not x64 or x86")
endif()

# brq_run(<prefix> ARGS...): sets <prefix>_OUT, <prefix>_ERR and <prefix>_RC.
function(brq_run prefix)
    execute_process(
        COMMAND ${EMULATOR} ${BRQ} ${ARGN}
        WORKING_DIRECTORY "${WORK}"
        OUTPUT_VARIABLE out
        ERROR_VARIABLE err
        RESULT_VARIABLE rc
        TIMEOUT 120)
    string(REPLACE "\r" "" out "${out}")
    string(REPLACE "\r" "" err "${err}")
    set(${prefix}_OUT "${out}" PARENT_SCOPE)
    set(${prefix}_ERR "${err}" PARENT_SCOPE)
    set(${prefix}_RC "${rc}" PARENT_SCOPE)
endfunction()

# brq_expect(<what> <actual> <expected>)
function(brq_expect what actual expected)
    if(NOT "${actual}" STREQUAL "${expected}")
        message(SEND_ERROR "${what}: got '${actual}', expected '${expected}'")
    endif()
endfunction()

# brq_json(<var> <json> <path...>): the value at a path, or NOTFOUND.
function(brq_json var json)
    string(JSON value ERROR_VARIABLE error GET "${json}" ${ARGN})
    if(error)
        set(value "NOTFOUND")
    endif()
    set(${var} "${value}" PARENT_SCOPE)
endfunction()

# brq_case(<row> <var>...): a table row "a|b|c" into the named variables,
# in order; the one named `args` also has its commas made a list.
function(brq_case row)
    string(REPLACE "|" ";" parts "${row}")
    set(i 0)
    foreach(var IN LISTS ARGN)
        list(GET parts ${i} value)
        if(var STREQUAL "args")
            string(REPLACE "," ";" value "${value}")
        endif()
        set(${var} "${value}" PARENT_SCOPE)
        math(EXPR i "${i} + 1")
    endforeach()
endfunction()
