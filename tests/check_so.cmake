# Checks what libBrisquel.so exports (exactly the names in NAMES, and no
# other defined symbol), that it needs libVantoro.so, and that it carries no
# DT_RPATH (which would outrank LD_LIBRARY_PATH).
execute_process(COMMAND ${READELF} --dyn-syms -W ${LIBRARY} OUTPUT_VARIABLE syms RESULT_VARIABLE rc1)
execute_process(COMMAND ${READELF} -d -W ${LIBRARY} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc2)
if(NOT rc1 EQUAL 0 OR NOT rc2 EQUAL 0)
    message(FATAL_ERROR "readelf failed on ${LIBRARY}")
endif()
file(STRINGS ${NAMES} expected)

# Defined global symbols: "  12: 0000000000001234  42 FUNC GLOBAL DEFAULT 12 BRQ_Name"
string(REGEX MATCHALL "[^\n]*(GLOBAL|WEAK) +DEFAULT +[0-9]+ [^\n]+" rows "${syms}")
set(exported "")
foreach(row IN LISTS rows)
    string(REGEX REPLACE ".* ([^ ]+)$" "\\1" name "${row}")
    list(APPEND exported "${name}")
endforeach()
list(SORT exported)
set(want ${expected})
list(SORT want)
if(NOT exported STREQUAL want)
    message(FATAL_ERROR "Exported symbols differ.\nExpected: ${want}\nFound:    ${exported}")
endif()
if(NOT dynamic MATCHES "NEEDED[^\n]*\\[libVantoro.so\\]")
    message(FATAL_ERROR "libBrisquel.so does not need libVantoro.so")
endif()
if(dynamic MATCHES "\\(RPATH\\)")
    message(FATAL_ERROR "libBrisquel.so carries DT_RPATH")
endif()
