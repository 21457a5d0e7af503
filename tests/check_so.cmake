cmake_minimum_required(VERSION 3.25)
# Checks what libBrisquel.so exports (exactly the names of the export table
# EXPORTS, and no other defined symbol), that it needs libVantoro.so and
# libc.so.6 and no other library (no C++ runtime, libgcc_s or libm), that
# every symbol it imports is a VTR_ function or one named below, and that it
# carries no DT_RPATH (which would outrank LD_LIBRARY_PATH). SANITIZED (the
# sanitizer builds) skips the two import lists, which the sanitizer runtimes
# extend, but still refuses a C++ runtime.
execute_process(COMMAND ${READELF} --dyn-syms -W ${LIBRARY} OUTPUT_VARIABLE syms RESULT_VARIABLE rc1)
execute_process(COMMAND ${READELF} -d -W ${LIBRARY} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc2)
if(NOT rc1 EQUAL 0 OR NOT rc2 EQUAL 0)
    message(FATAL_ERROR "readelf failed on ${LIBRARY}")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/exports.cmake)
brisquel_read_exports("${EXPORTS}" expected)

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
# "0x0000000000000001 (NEEDED)  Shared library: [libc.so.6]"
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" rows "${dynamic}")
set(needed "")
foreach(row IN LISTS rows)
    string(REGEX REPLACE ".*\\[([^]]+)\\]$" "\\1" name "${row}")
    list(APPEND needed "${name}")
endforeach()
if(NOT "libVantoro.so" IN_LIST needed)
    message(FATAL_ERROR "libBrisquel.so does not need libVantoro.so")
endif()
foreach(name IN LISTS needed)
    if(name MATCHES "^libstdc\\+\\+|^libc\\+\\+")
        message(FATAL_ERROR "libBrisquel.so needs a C++ runtime: ${name}")
    endif()
endforeach()
if(NOT SANITIZED AND NOT needed STREQUAL "libVantoro.so;libc.so.6")
    message(FATAL_ERROR "libBrisquel.so must need exactly libVantoro.so and libc.so.6; it needs: ${needed}")
endif()

# Imported symbols: "  7: 0000000000000000  0 FUNC GLOBAL DEFAULT UND memcpy@GLIBC_2.14 (3)".
# Required: what the library's own code calls from libc (the debug output,
# the host memory guard's look-up of the host's memory manager, in the
# global scope or in LabVIEW's run-time library when it is loaded, the call
# trace's switch (getenv), clock (clock_gettime), thread id (gettid) and
# line written to standard error or appended to a file (open, write,
# close, and errno's location for the error of a file that cannot be
# opened), and the memory functions it calls by name that no build expands
# in place). Optional: the memory functions the compiler may call or expand
# in place as it optimises (a build for size copies and fills inline), and
# the weak references of the toolchain's start files. Nothing else, in any
# build type: a function the optimiser would otherwise have inlined (a
# string compare) fails here.
set(required __errno_location clock_gettime close dlclose dlopen dlsym getenv gettid memchr memmove open write)
set(optional
    memcpy memset __cxa_finalize __gmon_start__ _ITM_deregisterTMCloneTable _ITM_registerTMCloneTable)
string(REGEX MATCHALL "[^\n]*(GLOBAL|WEAK) +DEFAULT +UND [^\n]+" rows "${syms}")
set(imported "")
set(vtr_count 0)
foreach(row IN LISTS rows)
    string(REGEX REPLACE ".* UND ([^ @]+).*$" "\\1" name "${row}")
    if(name MATCHES "^VTR_")
        math(EXPR vtr_count "${vtr_count} + 1")
    else()
        list(APPEND imported "${name}")
    endif()
endforeach()
list(SORT imported)
if(NOT SANITIZED)
    foreach(name IN LISTS required)
        if(NOT name IN_LIST imported)
            message(FATAL_ERROR "libBrisquel.so does not import ${name}; it imports: ${imported}")
        endif()
    endforeach()
    foreach(name IN LISTS imported)
        if(NOT name IN_LIST required AND NOT name IN_LIST optional)
            message(FATAL_ERROR "libBrisquel.so imports ${name}, which is not allowed; it imports: ${imported}")
        endif()
    endforeach()
endif()
if(dynamic MATCHES "\\(RPATH\\)")
    message(FATAL_ERROR "libBrisquel.so carries DT_RPATH")
endif()
list(JOIN needed " " needed_text)
list(JOIN imported " " imported_text)
message(STATUS "needs: ${needed_text}; imports: ${vtr_count} VTR_ functions, ${imported_text}")
