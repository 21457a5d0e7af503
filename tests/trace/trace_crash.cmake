cmake_minimum_required(VERSION 3.25)
# Runs trace_crash_probe MODE (through EMULATOR, when set) with the trace
# written to LOG, and requires that the process was caught faulting and
# that the file's last line is the entry line of EXPORT: the call that did
# not return is on record, and its result line is not.
file(REMOVE "${LOG}")
set(command ${PROBE} ${MODE})
if(EMULATOR)
    set(command ${EMULATOR} ${PROBE} ${MODE})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env "BRISQUEL_TRACE_FILE=${LOG}" --unset=BRISQUEL_TRACE ${command}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 97)
    message(FATAL_ERROR "the probe should have faulted and been caught (97), got ${rc}: ${out}${err}")
endif()
file(STRINGS "${LOG}" lines)
list(LENGTH lines count)
if(count LESS 3)
    message(FATAL_ERROR "expected the first call's two lines and the crashing call's entry line, got: ${lines}")
endif()
list(GET lines -1 last)
string(REGEX REPLACE "\r$" "" last "${last}")
if(NOT last MATCHES "^Brisquel trace: #2 ${EXPORT}\\(.*\\) entered; thread [0-9]+$")
    message(FATAL_ERROR "the last line does not name ${EXPORT} on entry: '${last}'")
endif()
message(STATUS "last line: ${last}")
