cmake_minimum_required(VERSION 3.25)
# What brq says and returns when things go wrong: one line on stderr, the
# documented exit status, never a crash. Expects also OTHER_LIBRARY: a
# loadable library that is not Brisquel (the stand-in camera library).
include(${CMAKE_CURRENT_LIST_DIR}/run_brq.cmake)

# exit status | stderr pattern | arguments (";"-separated)
set(cases
    "3|^brq: cannot load the Brisquel library .*no-such-Brisquel: it does not exist\n$|--library,no-such-Brisquel,enum"
    "3|^brq: .* does not export BRQ_EnumDevicesNew: not a Brisquel library, or an older one\n$|--library,${OTHER_LIBRARY},enum"
    "3|does not export|--library,${OTHER_LIBRARY},--version"
    "2|^brq: a subcommand is required \\(see brq --help\\)\n$|"
    "2|^brq: .*frobnicate.* \\(see brq --help\\)\n$|frobnicate"
    "2|^brq: --capacity: 1025 is out of range: expected a whole number from 0 to 1024 .*\\(see brq --help\\)\n$|--capacity,1025,enum"
    "2|^brq: --capacity: 'x' is not a number: expected a whole number from 0 to 1024 .*\\(see brq --help\\)\n$|--capacity,x,enum"
    "2|^brq: --string-length: .*expected a whole number from 0 to 4096|enum,--string-length,-3"
    "2|^brq: --mask: 'lots' is not a number: expected a whole number .*\\(see brq --help\\)\n$|enum,--mask,lots"
    "2|^brq: OUT.png is required \\(see brq --help\\)\n$|rgb,in.ppm"
    "2|^brq: --device: -1 is out of range: expected a whole number from 0 to |info,--device,-1"
    "2|^brq: --device 9: there are 4 device\\(s\\) to choose from, 0 to 3\n$|info,--device,9"
    "2|^brq: --device 4: there are 4 device\\(s\\) to choose from, 0 to 3\n$|save,out.ppm,--device,4,--classic"
    "2|^brq: --device 2: there are 2 device\\(s\\) to choose from, 0 to 1 \\(the library reported 4. --capacity 1 holds fewer\\)\n$|--capacity,1,get,DeviceModelName,--device,2"
    "1|^$|file,NeverWritten"
    "1|^$|get,NoSuchValue"
    "1|^$|save,out.ppm,--format,7"
    "2|^brq: --width: .* \\(see brq --help\\)\n$|save,out.ppm,--width,0")
foreach(case IN LISTS cases)
    brq_case("${case}" want_rc pattern args)
    brq_run(r ${args})
    brq_expect("exit status of brq ${args}" "${r_RC}" "${want_rc}")
    if(NOT r_ERR MATCHES "${pattern}")
        message(SEND_ERROR "brq ${args}: stderr '${r_ERR}' does not match '${pattern}'")
    endif()
endforeach()

# With --json every error is a JSON document on stdout as well, with the
# message and the exit status: from the arguments, the library, a device
# index, and --version too.
# exit status | arguments
foreach(case "2|--capacity,x,enum" "2|enum,--frobnicate" "3|--library,no-such-Brisquel,enum"
        "3|--library,no-such-Brisquel,--version" "2|info,--device,9" "2|rgb,missing.ppm,out.png")
    brq_case("${case}" want_rc args)
    brq_run(r --json ${args})
    brq_expect("exit status of brq --json ${args}" "${r_RC}" "${want_rc}")
    brq_json(exit "${r_OUT}" exit)
    brq_expect("exit in the JSON of brq --json ${args} (stdout: ${r_OUT})" "${exit}" "${want_rc}")
    brq_json(error "${r_OUT}" error)
    string(REGEX REPLACE "^brq: " "" line "${r_ERR}")
    string(STRIP "${line}" line)
    brq_expect("error in the JSON of brq --json ${args}" "${error}" "${line}")
endforeach()
brq_run(r --json --version)
brq_expect("exit status of brq --json --version" "${r_RC}" 0)
brq_json(exit "${r_OUT}" exit)
brq_expect("exit in the JSON of brq --json --version (stdout: ${r_OUT})" "${exit}" 0)
brq_json(version "${r_OUT}" brq)
brq_json(library "${r_OUT}" library version)
if(NOT version MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$" OR NOT library MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(SEND_ERROR "brq --json --version is not a JSON document of both versions:\n${r_OUT}")
endif()
brq_json(host "${r_OUT}" host)
brq_expect("the host brq --json --version names" "${host}" brq)
brq_json(abi "${r_OUT}" library abi)
brq_expect("the ABI brq --json --version names" "${abi}" "${BRQ_ABI}")

# A folder the demo cannot make stops it before its first call.
file(WRITE "${WORK}/a-file" "")
brq_run(r demo --out a-file/demo)
brq_expect("exit status of brq demo --out a-file/demo" "${r_RC}" 2)
if(NOT r_ERR MATCHES "^brq: --out a-file/demo: cannot create the folder: .+\n$" OR r_OUT MATCHES "BRQ_")
    message(SEND_ERROR "brq demo --out a-file/demo:\nstdout '${r_OUT}'\nstderr '${r_ERR}'")
endif()

# The stand-in answers a format it does not know with 0x80000004, the code
# of Brisquel's own ERR_INVALID_PARAMETER: brq labels it the camera
# library's. A path Brisquel's field cannot hold is Brisquel's refusal.
string(REPEAT "p" 256 long)
# arguments | where the status is from | name pattern
foreach(case "save,out.ppm,--format,2|camera library|^the camera library's \\(the code of Brisquel's ERR_INVALID_PARAMETER"
        "save,${long}|Brisquel|^ERR_INVALID_PARAMETER, Brisquel's own: the camera library was not called$")
    brq_case("${case}" args from pattern)
    brq_run(r --json ${args})
    brq_json(status "${r_OUT}" save calls 0 status)
    brq_expect("status of the save" "${status}" 0x80000004)
    brq_json(got "${r_OUT}" save calls 0 status_from)
    brq_expect("where the save's status is from" "${got}" "${from}")
    brq_json(name "${r_OUT}" save calls 0 status_name)
    if(NOT name MATCHES "${pattern}")
        message(SEND_ERROR "the save's status is named '${name}', not as '${pattern}'")
    endif()
endforeach()

# --help is not an error; every subcommand's help has a description line
# and lists the options every subcommand takes.
brq_run(r --help)
brq_expect("exit status of brq --help" "${r_RC}" 0)
brq_run(e enum --help)
if(NOT e_OUT MATCHES "--classic")
    message(SEND_ERROR "brq enum --help does not show the enumeration's options:\n${e_OUT}")
endif()
foreach(command "" demo enum info get gentl action save file rgb)
    brq_run(h ${command} --help)
    brq_expect("exit status of brq ${command} --help" "${h_RC}" 0)
    foreach(option --library --json --trace --capacity --string-length)
        if(NOT h_OUT MATCHES "${option}")
            message(SEND_ERROR "brq ${command} --help does not list ${option}:\n${h_OUT}")
        endif()
    endforeach()
    if(NOT h_OUT MATCHES "^[A-Za-z][^\n]+\n")
        message(SEND_ERROR "brq ${command} --help has no description line:\n${h_OUT}")
    endif()
endforeach()
