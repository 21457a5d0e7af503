cmake_minimum_required(VERSION 3.25)
# The host's sizes as brq grants them: an array too small for the devices
# keeps the count but only its own elements; a string too short for its
# text keeps what the host put there, which brq reports as null. Sizes are
# the pre-sized road: brq hands the run to brq-presized, a host whose
# memory manager cannot resize, with the same arguments, output and exit
# status.
include(${CMAKE_CURRENT_LIST_DIR}/run_brq.cmake)

# arguments | host | memory manager
foreach(row "enum|brq|resizing" "--capacity,3,enum|brq-presized|block sizes"
        "enum,--string-length,0|brq-presized|block sizes")
    string(REPLACE "|" ";" cells "${row}")
    list(GET cells 0 args)
    list(GET cells 1 want_host)
    list(GET cells 2 want_manager)
    string(REPLACE "," ";" args "${args}")
    brq_run(r --json ${args})
    brq_json(host "${r_OUT}" host)
    brq_expect("the host of brq ${args}" "${host}" "${want_host}")
    brq_json(manager "${r_OUT}" memory_manager)
    brq_expect("the memory manager of brq ${args}" "${manager}" "${want_manager}")
endforeach()

# Every argument reaches brq-presized as it was given, one with a blank too.
brq_run(r --capacity 256 demo --out "a folder with blanks")
brq_expect("exit status of brq --capacity 256 demo into a folder with blanks (stderr: ${r_ERR})" "${r_RC}" 0)
if(NOT EXISTS "${WORK}/a folder with blanks/brq-demo-rgb.png")
    message(SEND_ERROR "brq --capacity 256 demo --out \"a folder with blanks\" did not write its PNG there")
endif()

# Without brq-presized beside it, brq says where it belongs, and exits as
# for a missing library.
get_filename_component(brq_name "${BRQ}" NAME)
file(MAKE_DIRECTORY "${WORK}/alone")
file(COPY "${BRQ}" DESTINATION "${WORK}/alone")
execute_process(COMMAND ${EMULATOR} "${WORK}/alone/${brq_name}" --string-length 8 enum
    WORKING_DIRECTORY "${WORK}" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 120)
string(REPLACE "\r" "" err "${err}")
brq_expect("exit status of brq --string-length 8 without brq-presized" "${rc}" 3)
if(NOT err MATCHES "^brq: --capacity and --string-length run brq-presized(\\.exe)?, [^\n]*alone[/\\]brq-presized(\\.exe)? cannot be started: [^\n]*\\(it belongs beside brq\\)\n$")
    message(SEND_ERROR "brq --string-length 8 without brq-presized said:\n${out}${err}")
endif()

# layout option | section | enumeration | devices it finds | where device 0 is | where device 3 is
foreach(row "|enum_new|0|3|0 0|1 0" "|enum_new|1|1|0 0|1 0"
        "--classic|enum_classic|0|4|0 0|0 3")
    string(REPLACE "|" ";" cells "${row}")
    list(GET cells 0 layout)
    list(GET cells 1 section)
    list(GET cells 2 k)
    list(GET cells 3 found)
    list(GET cells 4 first)
    list(GET cells 5 type4)
    string(REPLACE " " ";" first "${first}")
    string(REPLACE " " ";" type4 "${type4}")
    set(list ${section} enumerations ${k})
    foreach(capacity 2 0)
        brq_run(r --json --capacity ${capacity} enum ${layout})
        brq_json(count "${r_OUT}" ${list} count)
        brq_expect("${list} count with capacity ${capacity}" "${count}" ${found})
        string(JSON shown LENGTH "${r_OUT}" ${list} devices)
        set(want ${found})
        if(want GREATER capacity)
            set(want ${capacity})
        endif()
        brq_expect("${list} devices written with capacity ${capacity}" "${shown}" ${want})
        # Devices left out make the run incomplete, never OK.
        if(want LESS found)
            brq_expect("exit status, capacity ${capacity} ${layout}" "${r_RC}" 4)
            brq_json(ok "${r_OUT}" ok)
            brq_expect("ok with devices left out, capacity ${capacity} ${layout}" "${ok}" OFF)
            set(noun devices)
            if(found EQUAL 1)
                set(noun device)
            endif()
            string(FIND "${r_OUT}" "): ${want} of ${found} ${noun} written" at)
            if(at EQUAL -1 OR NOT r_OUT MATCHES "\"incomplete\": \\[")
                message(SEND_ERROR "capacity ${capacity} ${layout}: no ${want} of ${found} in \"incomplete\":\n${r_OUT}")
            endif()
        endif()
    endforeach()

    # Ten bytes take "CVG12A0001" and "line-1-top" exactly, not "CV-G12-1200M".
    brq_run(r --json --string-length 10 enum ${layout})
    list(GET first 0 fk)
    list(GET first 1 fe)
    list(GET type4 0 tk)
    list(GET type4 1 te)
    set(device0 ${section} enumerations ${fk} devices ${fe})
    brq_json(serial "${r_OUT}" ${device0} serial)
    brq_expect("serial in 10 bytes ${layout}" "${serial}" CVG12A0001)
    brq_json(user "${r_OUT}" ${device0} user_name)
    brq_expect("user name in 10 bytes ${layout}" "${user}" line-1-top)
    string(JSON type TYPE "${r_OUT}" ${device0} model)
    brq_expect("model in 10 bytes ${layout}" "${type}" NULL)
    string(JSON type TYPE "${r_OUT}" ${section} enumerations ${tk} devices ${te} serial)
    brq_expect("type-4 serial in 10 bytes ${layout}" "${type}" NULL)
endforeach()

# The closing line says OK only when every call succeeded and every output
# came back whole; otherwise it names each output cut or left out, and the
# exit status says which: 4 for a cut alone, 1 when a call failed as well.
# exit status | closing line (a "." for each ";") | arguments
set(cases
    "4|^INCOMPLETE: every call succeeded, but BRQ_EnumDevicesNew\\(mask 0x1\\): 2 of 3 devices written$|--capacity,2,enum"
    "0|^OK: every call succeeded$|--capacity,1,enum,--mask,0x4"
    "4|^INCOMPLETE: every call succeeded, but BRQ_EnumDevices\\(mask 0x5\\): 0 of 4 devices written$|--capacity,0,enum,--classic"
    "4|^INCOMPLETE: [^\n]*BRQ_EnumInterfacesByGenTL: 1 of 2 interfaces written. BRQ_EnumDevicesByGenTL\\(interface 0\\): 1 of 2 devices written$|--capacity,1,gentl,producer.cti"
    "4|^INCOMPLETE: every call succeeded, but BRQ_GIGE_IssueActionCommand: 2 of 3 answers written$|--capacity,2,action"
    "4|^INCOMPLETE: every call succeeded, but BRQ_EnumDevicesNew\\(mask 0x1\\): [1-9][0-9]* texts did not fit$|--string-length,10,enum,--mask,0x1"
    "4|. BRQ_GetStringValue\\(DeviceModelName\\): 1 text did not fit$|--string-length,4,get,DeviceModelName"
    "1|^FAILED: [^\n]*BRQ_EnumDevicesNew\\(mask 0x1\\): 0 of 3 devices written \\(2 calls\\). |--capacity,0,demo,--out,demo"
    "1|^FAILED: 1 call\\(s\\) or check\\(s\\) failed. not whole either: BRQ_EnumDevicesNew\\(mask 0x1\\): 1 of 3 devices written$|--capacity,1,get,NoSuchValue")
foreach(case IN LISTS cases)
    brq_case("${case}" want_rc pattern args)
    brq_run(r ${args})
    brq_expect("exit status of brq ${args} (stderr: ${r_ERR})" "${r_RC}" "${want_rc}")
    string(REGEX MATCH "[^\n]*\n$" closing "${r_OUT}")
    string(STRIP "${closing}" closing)
    if(NOT closing MATCHES "${pattern}")
        message(SEND_ERROR "brq ${args}: the closing line '${closing}' does not match '${pattern}'")
    endif()
    brq_run(j --json ${args})
    brq_json(exit "${j_OUT}" exit)
    brq_expect("exit in the JSON of brq --json ${args}" "${exit}" "${want_rc}")
    brq_json(summary "${j_OUT}" summary)
    brq_expect("summary in the JSON of brq --json ${args}" "${summary}" "${closing}")
endforeach()

brq_run(r --string-length 10 enum)
string(FIND "${r_OUT}" "(did not fit)" at)
if(at EQUAL -1)
    message(SEND_ERROR "the text report does not show a string that did not fit:\n${r_OUT}")
endif()

# An empty text shows as "", also in a string of 0 bytes, where it looks
# just like a text that did not fit: the report shows what the host holds,
# never "(did not fit)" there, and the closing line says that it cannot
# tell the two apart. The GenTL producer has empty texts of its own.
foreach(args "enum" "enum,--classic" "gentl,producer.cti")
    string(REPLACE "," ";" args "${args}")
    brq_run(r --string-length 0 ${args})
    string(FIND "${r_OUT}" "(did not fit)" at)
    string(FIND "${r_OUT}" "\"\"" empty)
    if(NOT at EQUAL -1 OR empty EQUAL -1 OR NOT r_OUT MATCHES "texts in strings of 0 bytes: empty, or did not fit[^\n]*\n$")
        message(SEND_ERROR "brq --string-length 0 ${args} does not show \"\" alone and say so:\n${r_OUT}")
    endif()
    brq_run(r --json --string-length 0 ${args})
    if(r_OUT MATCHES "\"(vendor|model|serial|user_name|version|interface_id|tl_type|display_name)\": null|\n *null,?\n")
        message(SEND_ERROR "brq --json --string-length 0 ${args} reads a text as null:\n${r_OUT}")
    endif()
endforeach()
brq_run(r --json gentl producer.cti)
brq_json(text "${r_OUT}" gentl interfaces 0 devices 0 texts 7)
brq_expect("an empty GenTL device text (exit ${r_RC})" "${text}" "")
brq_expect("exit status of brq gentl with empty texts" "${r_RC}" 0)

# The union element is an experiment of its own, named as no VI's: with
# LabVIEW's memory manager, which brq always has, Brisquel refuses both
# transports into one New array, and says so.
brq_run(r --json enum --union-element)
brq_json(one "${r_OUT}" enum_new enumerations 0 buildable_in_labview)
brq_expect("the union element is not a LabVIEW type definition" "${one}" OFF)
string(JSON calls LENGTH "${r_OUT}" enum_new enumerations)
brq_expect("enumerations into union elements" "${calls}" 1)
brq_json(status "${r_OUT}" enum_new enumerations 0 status)
brq_expect("both transports into union elements" "${status}" "0x80000004")
brq_json(from "${r_OUT}" enum_new calls 0 status_from)
brq_expect("the refusal is Brisquel's" "${from}" "Brisquel")
brq_expect("exit status of the refused union enumeration" "${r_RC}" 1)

# The GenTL interfaces and the action answers keep their counts as well.
brq_run(r --json --capacity 1 gentl producer.cti)
brq_json(count "${r_OUT}" gentl count)
brq_expect("GenTL interfaces with capacity 1" "${count}" 2)
string(JSON shown LENGTH "${r_OUT}" gentl interfaces)
brq_expect("GenTL interfaces written with capacity 1" "${shown}" 1)
brq_json(count "${r_OUT}" gentl interfaces 0 count)
brq_expect("devices on interface 0 with capacity 1" "${count}" 2)
string(JSON shown LENGTH "${r_OUT}" gentl interfaces 0 devices)
brq_expect("devices written on interface 0 with capacity 1" "${shown}" 1)

# An array of no elements goes as LabVIEW passes an empty array: a handle
# whose block holds a dimSize of 0; the library still reports its count, in
# JSON and in the call's line, and the closing line says none was written.
# (The demo's report checks the default of 256.)
# arguments | where the count is | count | what the line counts
foreach(row "enum|enum_new enumerations 0|3|found" "enum,--classic|enum_classic enumerations 0|4|found"
        "gentl,producer.cti|gentl|2|found" "action|action|3|answer(s)")
    string(REPLACE "|" ";" cells "${row}")
    list(GET cells 0 args)
    list(GET cells 1 where)
    list(GET cells 2 want)
    list(GET cells 3 counted)
    string(REPLACE "," ";" args "${args}")
    string(REPLACE " " ";" where "${where}")
    brq_run(r --json --capacity 0 ${args})
    brq_expect("exit status of brq --capacity 0 ${args} (stderr: ${r_ERR})" "${r_RC}" 4)
    brq_json(count "${r_OUT}" ${where} count)
    brq_expect("count into an empty array, ${args}" "${count}" ${want})
    brq_json(capacity "${r_OUT}" ${where} capacity)
    brq_expect("capacity of an empty array, ${args}" "${capacity}" 0)
    brq_run(r --capacity 0 ${args})
    string(FIND "${r_OUT}" "0x00000000  ${want} ${counted}, host array empty (dimSize 0)\n" at)
    if(at EQUAL -1)
        message(SEND_ERROR "brq --capacity 0 ${args} does not show the count with an empty array:\n${r_OUT}")
    endif()
endforeach()
# The library itself sees the handle and its block of a dimSize (and on a
# 64-bit host its padding), not a null handle.
brq_run(r --json --trace --capacity 0 enum --mask 0x1)
brq_json(trace "${r_OUT}" enum_new calls 0 trace)
if(NOT trace MATCHES "hDeviceList block ${BRQ_EMPTY_ARRAY_BLOCK} B, dimSize 0 x [0-9]+ B\\) -> 0x00000000 success; count 3, filled 0")
    message(SEND_ERROR "brq --capacity 0: the library's trace shows no empty array: '${trace}'")
endif()

# "192.168.1.11" takes twelve bytes.
brq_run(r --json --string-length 11 action)
brq_json(count "${r_OUT}" action count)
brq_expect("action answers with 11-byte strings" "${count}" 3)
string(JSON type TYPE "${r_OUT}" action results 0 address)
brq_expect("an address in 11 bytes" "${type}" NULL)
brq_run(r --json --string-length 12 action)
brq_json(address "${r_OUT}" action results 2 address)
brq_expect("an address in 12 bytes" "${address}" 192.168.1.13)

brq_run(r --json --string-length 4 get DeviceModelName DeviceFirmwareVersion)
string(JSON type TYPE "${r_OUT}" values values 0 value)
brq_expect("a model name in 4 bytes" "${type}" NULL)
string(JSON type TYPE "${r_OUT}" values values 1 value)
brq_expect("a firmware version of five characters in 4 bytes" "${type}" NULL)
brq_run(r --json --string-length 5 get DeviceFirmwareVersion)
brq_json(firmware "${r_OUT}" values values 0 value)
brq_expect("a firmware version of five characters in 5 bytes" "${firmware}" 2.4.1)
