cmake_minimum_required(VERSION 3.25)
# The library keeps no state: its objects (under DIR) define no writable
# data, with three allowances, each computed once per process without a
# lock: the packing dispatch's facts about the CPU (instruction-set levels,
# streaming threshold, chosen kernel; relaxed atomics), the host memory
# guard's look-up of the host's memory manager, and the call trace's switch
# and its file's path, read from the environment (the path written by the
# one thread that claims it, before the switch says so), and whether the
# notice of a trace file that cannot be written was given (set once). The
# trace's call counter is the one allowance that changes on every traced
# call: a relaxed atomic that numbers the lines. A function-local
# static with a run-time initialiser fails here by its guard variable, as the objects are
# built without thread-safe guards. And the shared library (LIBRARY, when
# given) imports no allocation or thread function, so it can neither
# allocate nor start a thread.
set(allowed
    "brisquel::image::\\(anonymous namespace\\)::gCpuLevels"
    "brisquel::image::\\(anonymous namespace\\)::gStreamingThresholdPlusOne"
    "brisquel::image::\\(anonymous namespace\\)::gPackKernel"
    "brisquel::host::gHandleSizeLookup"
    "brisquel::host::gHandleFunctions"
    "brisquel::gTraceTarget"
    "brisquel::gTraceCalls"
    "brisquel::\\(anonymous namespace\\)::gTracePath"
    "brisquel::\\(anonymous namespace\\)::gTracePathClaimed"
    "brisquel::\\(anonymous namespace\\)::gTraceFileRefused")

file(GLOB_RECURSE objects "${DIR}/*.o" "${DIR}/*.obj")
if(NOT objects)
    message(FATAL_ERROR "no objects under ${DIR}")
endif()
set(found "")
foreach(object IN LISTS objects)
    execute_process(COMMAND ${NM} -C --defined-only "${object}" OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "nm failed on ${object}")
    endif()
    string(REPLACE "\n" ";" rows "${symbols}")
    foreach(row IN LISTS rows)
        # "0000000000000000 b name": data (d/D), zero-filled data (b/B),
        # common (C), small data (g/G, s/S) and weak or unique objects
        # (v/V, u) are all writable.
        if(NOT row MATCHES "^[0-9a-fA-F]* ([bBCdDgGsSuvV]) (.*)$")
            continue()
        endif()
        set(name "${CMAKE_MATCH_2}")
        set(ok FALSE)
        foreach(pattern IN LISTS allowed)
            if(name MATCHES "^${pattern}$")
                set(ok TRUE)
            endif()
        endforeach()
        # Section symbols and the compiler's own bookkeeping are not data,
        # nor the byte AddressSanitizer keeps beside each global it watches
        # for one-definition violations (named after the global it marks).
        if(name MATCHES "^\\.|^__emutls|^completed\\.|^__TMC_END__$")
            set(ok TRUE)
        endif()
        if(name MATCHES "^__odr_asan\\.")
            set(ok TRUE)
        endif()
        if(NOT ok)
            get_filename_component(file "${object}" NAME)
            string(APPEND found "\n  ${file}: ${row}")
        endif()
    endforeach()
endforeach()
if(found)
    message(FATAL_ERROR "writable data in the library's objects:${found}")
endif()

if(LIBRARY)
    execute_process(COMMAND ${NM} -D --undefined-only "${LIBRARY}" OUTPUT_VARIABLE imports RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "nm failed on ${LIBRARY}")
    endif()
    set(forbidden malloc calloc realloc free aligned_alloc posix_memalign memalign valloc strdup
        _Znwm _Znam _ZnwmRKSt9nothrow_t _ZnamRKSt9nothrow_t _ZnwmSt11align_val_t _ZnamSt11align_val_t
        __cxa_allocate_exception pthread_create thrd_create)
    foreach(symbol IN LISTS forbidden)
        if(imports MATCHES "[ \n]U ${symbol}(@|\n)")
            message(FATAL_ERROR "the library imports ${symbol}")
        endif()
    endforeach()
endif()
list(LENGTH objects count)
message(STATUS "${count} objects: no writable data but the facts computed once; no allocation or thread imports")
