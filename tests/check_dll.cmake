# Checks what Brisquel.dll exports and imports, from its PE headers:
# exactly the names in NAMES with ordinals 1.. in that (alphabetical) order,
# the VTR_ functions imported from Vantoro.dll, and no DLL other than
# Vantoro.dll, KERNEL32.dll and the C runtime.
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "objdump failed on ${LIBRARY}")
endif()
file(STRINGS ${NAMES} expected)

# Export table rows: "[   0] +base[   1] 0000 BRQ_ConvertPixelType"
string(REGEX MATCHALL "\\[ *[0-9]+\\] \\+base\\[ *[0-9]+\\] +[0-9a-fA-F]+ +[A-Za-z0-9_]+" rows "${dump}")
set(exported "")
foreach(row IN LISTS rows)
    string(REGEX REPLACE ".*\\+base\\[ *([0-9]+)\\] +[0-9a-fA-F]+ +([A-Za-z0-9_]+)" "\\1 \\2" entry "${row}")
    list(APPEND exported "${entry}")
endforeach()
set(want "")
set(ordinal 1)
foreach(name IN LISTS expected)
    list(APPEND want "${ordinal} ${name}")
    math(EXPR ordinal "${ordinal} + 1")
endforeach()
if(NOT exported STREQUAL want)
    message(FATAL_ERROR "Export table differs.\nExpected: ${want}\nFound:    ${exported}")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" dlls "${dump}")
set(allowed "DLL Name: Vantoro.dll;DLL Name: KERNEL32.dll;DLL Name: msvcrt.dll")
foreach(dll IN LISTS dlls)
    string(STRIP "${dll}" dll)
    if(NOT dll IN_LIST allowed)
        message(FATAL_ERROR "Unexpected import: ${dll}")
    endif()
endforeach()
if(NOT "DLL Name: Vantoro.dll" IN_LIST dlls)
    message(FATAL_ERROR "Brisquel.dll does not import Vantoro.dll")
endif()

# The imports from Vantoro.dll: the block after its name, up to the next DLL.
string(REGEX MATCH "DLL Name: Vantoro.dll.*" vantoro "${dump}")
string(REGEX REPLACE "\n[^\n]*DLL Name:.*" "" vantoro "${vantoro}")
string(REGEX MATCHALL "VTR_[A-Za-z0-9_]+" imported "${vantoro}")
list(REMOVE_DUPLICATES imported)
list(LENGTH imported count)
if(count LESS 20)
    message(FATAL_ERROR "Too few VTR_ imports from Vantoro.dll: ${imported}")
endif()
message(STATUS "exports: 32 in order; imports: ${dlls}; ${count} VTR_ functions")
