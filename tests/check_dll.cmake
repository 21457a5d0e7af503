cmake_minimum_required(VERSION 3.25)
# Checks what Brisquel.dll exports and imports, from its PE headers:
# exactly the names of the export table EXPORTS, each with its ordinal (its
# place in the table);
# the VTR_ functions imported from Vantoro.dll; from KERNEL32.dll and the C
# runtime exactly the functions the library's own code calls, so that an
# allocation, thread, thread-local-storage, synchronisation or unwinding
# function (what a C++ or thread runtime linked in would bring) fails here,
# as does a new call until it is named below; no DLL besides these three;
# and no thread-local-storage directory, whose callbacks would run on every
# thread of the host. Also that it is built for its ABI (ABI: x64, a PE32+
# x86-64 image; x86, a PE32 i386 image) and has its entry point, at DllMain
# where the symbol table names it: on x86 the linker only warns about an
# entry symbol it does not find, and the DLL then has none.
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "objdump failed on ${LIBRARY}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/exports.cmake)
brisquel_read_exports("${EXPORTS}" expected)

if(ABI STREQUAL "x86")
    set(want_format "pei-i386")
    set(want_magic "010b\t(PE32)")
    set(entry_symbol "_DllMain@12")
else()
    set(want_format "pei-x86-64")
    set(want_magic "020b\t(PE32+)")
    set(entry_symbol "DllMain")
endif()
if(NOT dump MATCHES "file format ${want_format}\n")
    string(REGEX MATCH "file format [^\n]+" found "${dump}")
    message(FATAL_ERROR "Brisquel.dll is not a ${want_format} image (${ABI}): ${found}")
endif()
string(FIND "${dump}" "\nMagic\t\t\t${want_magic}" at)
if(at EQUAL -1)
    string(REGEX MATCH "\nMagic[^\n]+" found "${dump}")
    message(FATAL_ERROR "Brisquel.dll's optional header is not ${want_magic} (${ABI}): ${found}")
endif()
string(REGEX MATCH "\nAddressOfEntryPoint\t([0-9a-fA-F]+)" _ "${dump}")
set(entry "${CMAKE_MATCH_1}")
if(entry STREQUAL "" OR entry MATCHES "^0+$")
    message(FATAL_ERROR "Brisquel.dll has no entry point (AddressOfEntryPoint ${entry})")
endif()
# Where the symbol table is kept (not in a stripped build), the entry point
# is DllMain: its section-relative value plus its section's address.
execute_process(COMMAND ${OBJDUMP} -t -h ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
string(REGEX MATCH "[(]sec +1[)][^\n]* 0x([0-9a-f]+) ${entry_symbol}\n" _ "${symbols}")
set(main_at "${CMAKE_MATCH_1}")
if(NOT main_at STREQUAL "")
    string(REGEX MATCH "\n +0 \.text +[0-9a-f]+ +([0-9a-f]+)" _ "${symbols}")
    set(text_vma "${CMAKE_MATCH_1}")
    string(REGEX MATCH "\nImageBase\t+([0-9a-f]+)" _ "${dump}")
    set(image_base "${CMAKE_MATCH_1}")
    math(EXPR main_rva "0x${text_vma} - 0x${image_base} + 0x${main_at}" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR entry_rva "0x${entry}" OUTPUT_FORMAT HEXADECIMAL)
    if(NOT main_rva EQUAL entry_rva)
        message(FATAL_ERROR "Brisquel.dll's entry point ${entry_rva} is not ${entry_symbol} (${main_rva})")
    endif()
endif()

# The name table: "[   0] BRQ_ConvertPixelType", where the bracket holds the
# ordinal less the ordinal base.
string(REGEX MATCH "Ordinal Base[ \t]+([0-9]+)" _ "${dump}")
set(base "${CMAKE_MATCH_1}")
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[ *[0-9]+\\] [A-Za-z0-9_]+\n)*)" _ "${dump}")
string(REGEX MATCHALL "\\[ *[0-9]+\\] [A-Za-z0-9_]+" rows "${CMAKE_MATCH_1}")
set(exported "")
foreach(row IN LISTS rows)
    string(REGEX REPLACE "\\[ *([0-9]+)\\] ([A-Za-z0-9_]+)" "\\1;\\2" pair "${row}")
    list(GET pair 0 index)
    list(GET pair 1 name)
    math(EXPR ordinal "${index} + ${base}")
    list(APPEND exported "${ordinal} ${name}")
endforeach()
# The address table must hold the table's exports and nothing else.
string(REGEX MATCHALL "\\+base\\[ *[0-9]+\\]" addresses "${dump}")
list(LENGTH addresses address_count)
set(want "")
set(ordinal 1)
foreach(name IN LISTS expected)
    list(APPEND want "${ordinal} ${name}")
    math(EXPR ordinal "${ordinal} + 1")
endforeach()
list(LENGTH want want_count)
if(NOT address_count EQUAL want_count)
    message(FATAL_ERROR "Export address table has ${address_count} entries, expected ${want_count}")
endif()
# The name table is sorted by name, the export table by ordinal: compared as
# sets of (ordinal, name) pairs.
list(SORT exported)
list(SORT want)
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

# The functions imported from one DLL: the block after its name, up to the
# next DLL. Rows: "\ta260\t  300  DisableThreadLibraryCalls".
function(imported_from dll out)
    string(REGEX MATCH "DLL Name: ${dll}\n.*" block "${dump}")
    string(REGEX REPLACE "\n[^\n]*DLL Name:.*" "" block "${block}")
    string(REGEX MATCHALL "\n\t[0-9a-f]+\t +[0-9]+ +[A-Za-z0-9_]+" rows "${block}")
    set(names "")
    foreach(row IN LISTS rows)
        string(REGEX REPLACE ".* ([A-Za-z0-9_]+)$" "\\1" name "${row}")
        list(APPEND names "${name}")
    endforeach()
    list(SORT names)
    set(${out} "${names}" PARENT_SCOPE)
endfunction()

imported_from(Vantoro.dll imported)
foreach(name IN LISTS imported)
    if(NOT name MATCHES "^VTR_")
        message(FATAL_ERROR "Imported from Vantoro.dll but not a VTR_ function: ${name}")
    endif()
endforeach()
list(LENGTH imported count)
if(NOT "VTR_EnumDevices" IN_LIST imported OR NOT "VTR_CreateHandle" IN_LIST imported)
    message(FATAL_ERROR "The VTR_ functions are not imported from Vantoro.dll: ${imported}")
endif()

# What the library's own code calls from the system, each required (DllMain's
# DisableThreadLibraryCalls; the debug output; the host memory guard's
# look-up of the host's memory manager; the call trace's switch
# (GetEnvironmentVariableA), clock (QueryPerformanceCounter and -Frequency),
# thread id (GetCurrentThreadId) and file (CreateFileA, WriteFile,
# CloseHandle, GetLastError for the error of a file that cannot be opened,
# and GetTempPathA for the file its lines go to then); the memory functions
# the library calls by name that no build expands in place). Optional: the
# memory functions the compiler may call or expand in place as it optimises
# (a build for size copies and fills inline). Nothing else, in any build
# type: a function the optimiser would otherwise have inlined (a string
# compare) fails here.
set(KERNEL32.dll_required CloseHandle CreateFileA DisableThreadLibraryCalls GetCurrentThreadId
    GetEnvironmentVariableA GetLastError GetModuleHandleA GetProcAddress GetTempPathA OutputDebugStringA
    QueryPerformanceCounter QueryPerformanceFrequency WriteFile)
set(KERNEL32.dll_optional "")
set(msvcrt.dll_required memchr memmove)
set(msvcrt.dll_optional memcpy memset)
set(system_imports "")
foreach(dll KERNEL32.dll msvcrt.dll)
    imported_from(${dll} names)
    foreach(name IN LISTS ${dll}_required)
        if(NOT name IN_LIST names)
            message(FATAL_ERROR "${name} is not imported from ${dll}; imported: ${names}")
        endif()
    endforeach()
    foreach(name IN LISTS names)
        if(NOT name IN_LIST ${dll}_required AND NOT name IN_LIST ${dll}_optional)
            message(FATAL_ERROR "${name} is imported from ${dll} but not allowed; imported: ${names}")
        endif()
    endforeach()
    list(JOIN names " " joined)
    string(APPEND system_imports "; ${dll}: ${joined}")
endforeach()

# "Entry 9 0000000000000000 00000000 Thread Storage Directory [.tls]"
if(NOT dump MATCHES "Entry 9 0+ 0+ Thread Storage Directory")
    message(FATAL_ERROR "Brisquel.dll has a thread-local-storage directory")
endif()
message(STATUS "${want_format}, entry point 0x${entry}; exports: ${want_count} at their ordinals; imports: ${count} VTR_ functions${system_imports}; no TLS directory")
