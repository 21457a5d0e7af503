cmake_minimum_required(VERSION 3.25)
# Each SIMD kernel object (under DIR) defines exactly one symbol that other
# objects can see: its kernel. The kernels share their driver through a
# header, and each file is built with its own instruction-set flags; were a
# piece of that driver (or any inline function) emitted as a global, weak or
# COMDAT-shared symbol, the linker would keep one object's copy for both,
# and a CPU without AVX2 could end up running AVX2-encoded code.
set(kernels "rgb_pack_ssse3:PackRgb24Ssse3" "rgb_pack_avx2:PackRgb24Avx2")
foreach(entry IN LISTS kernels)
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 file)
    list(GET entry 1 kernel)
    file(GLOB_RECURSE objects "${DIR}/${file}.cpp.o" "${DIR}/${file}.cpp.obj")
    if(NOT objects)
        message(FATAL_ERROR "no object of ${file}.cpp under ${DIR}")
    endif()
    foreach(object IN LISTS objects)
        execute_process(COMMAND ${NM} -C --defined-only "${object}" OUTPUT_VARIABLE symbols
            COMMAND_ERROR_IS_FATAL ANY)
        string(REPLACE "\n" ";" rows "${symbols}")
        set(found "")
        set(has_kernel FALSE)
        foreach(row IN LISTS rows)
            # Upper-case types are global (but for N, debugging entries);
            # weak (w/W, v/V) and unique (u) symbols are shared between
            # objects whatever their case.
            if(NOT row MATCHES "^[0-9a-fA-F]* ([A-MO-Zuvw]) (.*)$")
                continue()
            endif()
            set(name "${CMAKE_MATCH_2}")
            if(CMAKE_MATCH_1 STREQUAL "T" AND name MATCHES "^brisquel::image::${kernel}\\(")
                set(has_kernel TRUE)
            else()
                string(APPEND found "\n  ${row}")
            endif()
        endforeach()
        if(found)
            message(FATAL_ERROR "${file}: symbols other objects can see besides ${kernel}:${found}")
        endif()
        if(NOT has_kernel)
            message(FATAL_ERROR "${file}: ${kernel} is not defined")
        endif()
    endforeach()
endforeach()
message(STATUS "each kernel object shows only its kernel")
