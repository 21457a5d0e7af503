cmake_minimum_required(VERSION 3.25)
# What brq says and returns when things go wrong: one line on stderr, the
# documented exit status, never a crash. Expects also OTHER_LIBRARY: a
# loadable library that is not Brisquel (the stand-in camera library).
include(${CMAKE_CURRENT_LIST_DIR}/run_brq.cmake)

# exit status | stderr pattern | arguments (";"-separated)
set(cases
    "3|^brq: cannot load the Brisquel library: .*no-such-Brisquel.* does not exist\n$|--library,no-such-Brisquel,enum"
    "3|^brq: .* does not export BRQ_EnumDevicesNew: not a Brisquel library, or an older one\n$|--library,${OTHER_LIBRARY},enum"
    "3|does not export|--library,${OTHER_LIBRARY},--version"
    "2|^brq: a subcommand is required \\(see brq --help\\)\n$|"
    "2|^brq: .*frobnicate.* \\(see brq --help\\)\n$|frobnicate"
    "2|^brq: --capacity: .*1025.* \\(see brq --help\\)\n$|--capacity,1025,enum"
    "2|^brq: .*--mask.* \\(see brq --help\\)\n$|enum,--mask,lots"
    "2|^brq: OUT.png is required \\(see brq --help\\)\n$|rgb,in.ppm"
    "2|^brq: cannot read missing.ppm as a PPM image: .*\n$|rgb,missing.ppm,out.png"
    "1|^$|info,--device,9"
    "1|^$|file,NeverWritten"
    "1|^$|get,NoSuchValue"
    "1|^$|save,out.ppm,--format,7"
    "2|^brq: --width: .* \\(see brq --help\\)\n$|save,out.ppm,--width,0")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" parts "${case}")
    list(GET parts 0 want_rc)
    list(GET parts 1 pattern)
    list(GET parts 2 args)
    string(REPLACE "," ";" args "${args}")
    brq_run(r ${args})
    brq_expect("exit status of brq ${args}" "${r_RC}" "${want_rc}")
    if(NOT r_ERR MATCHES "${pattern}")
        message(SEND_ERROR "brq ${args}: stderr '${r_ERR}' does not match '${pattern}'")
    endif()
endforeach()

# A device index past the enumeration is a failed step in the report.
brq_run(r --json info --device 9)
brq_json(error "${r_OUT}" info errors 0)
brq_expect("brq info --device 9" "${error}" "no device 9 in the host array: 4 filled")

# --help is not an error.
brq_run(r --help)
brq_expect("exit status of brq --help" "${r_RC}" 0)
brq_run(e enum --help)
brq_expect("exit status of brq enum --help" "${e_RC}" 0)
if(NOT r_OUT MATCHES "--capacity" OR NOT r_OUT MATCHES "--string-length" OR NOT e_OUT MATCHES "--classic")
    message(SEND_ERROR "--help does not show the host's and the enumeration's options:\n${r_OUT}\n${e_OUT}")
endif()
