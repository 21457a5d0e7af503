cmake_minimum_required(VERSION 3.25)
# `brq demo` against the simulated inventory: the JSON report names every
# device with the stand-in's values in both layouts, every step succeeds,
# and the files it writes are there; the text report reads as a table.
# Every array went in empty and every string as a null handle: what the
# report reads, the library grew and made.
include(${CMAKE_CURRENT_LIST_DIR}/run_brq.cmake)

brq_run(json --json demo --out .)
brq_expect("exit status of brq --json demo (stderr: ${json_ERR})" "${json_RC}" 0)
set(report "${json_OUT}")
brq_json(ok "${report}" ok)
brq_expect("ok" "${ok}" ON)
brq_json(failures "${report}" failures)
brq_expect("failures" "${failures}" 0)

# The New enumeration is one call per transport bit, each into an array of
# that transport's shape, as a VI must make it; the classic one is one call.
# section | enumeration | mask | element | devices found
foreach(row "enum_classic|0|5|HostDeviceClusterGigE|4"
        "enum_new|0|1|HostDeviceClusterNewGigE|3"
        "enum_new|1|4|HostDeviceClusterNewType4|1")
    string(REPLACE "|" ";" cells "${row}")
    list(GET cells 0 section)
    list(GET cells 1 k)
    list(GET cells 2 mask)
    list(GET cells 3 element)
    list(GET cells 4 count)
    brq_json(got "${report}" ${section} enumerations ${k} mask)
    brq_expect("${section} enumeration ${k} mask" "${got}" "${mask}")
    brq_json(got "${report}" ${section} enumerations ${k} element)
    brq_expect("${section} enumeration ${k} element" "${got}" "${element}")
    brq_json(got "${report}" ${section} enumerations ${k} count)
    brq_expect("${section} enumeration ${k} count" "${got}" "${count}")
    set(export BRQ_EnumDevices)
    if(section STREQUAL enum_new)
        set(export BRQ_EnumDevicesNew)
    endif()
    brq_json(got "${report}" ${section} calls ${k} call)
    brq_expect("${section} call ${k}" "${got}" "${export}(mask 0x${mask}) into ${element}")
endforeach()
foreach(section enum_classic enum_new)
    string(JSON calls LENGTH "${report}" ${section} calls)
    string(JSON enumerations LENGTH "${report}" ${section} enumerations)
    brq_expect("${section} calls" "${calls}" "${enumerations}")
endforeach()

# index | transport | model | serial | user name | IP | MAC; with the
# enumeration and element where each layout holds the device.
set(inventory
    "0|GigE|CV-G12-1200M|CVG12A0001|line-1-top|192.168.1.11|0C:3A:51:A0:00:10|0 0|0 0"
    "1|GigE|CV-G12-1200M|CVG12A0002|line-1-side|192.168.1.12|0C:3A:51:A0:00:11|0 1|0 1"
    "2|GigE|CV-G50-0500C|CVG50C0417|inspection-3|192.168.1.13|0C:3A:51:A0:00:12|0 2|0 2"
    "3|type 4|CV-U4-0500C|CV4-00A3917|bench-left|null|null|0 3|1 0")
foreach(section enum_classic enum_new)
    brq_json(count "${report}" ${section} count)
    brq_expect("${section} count" "${count}" 4)
    foreach(row IN LISTS inventory)
        string(REPLACE "|" ";" cells "${row}")
        list(GET cells 0 i)
        if(section STREQUAL enum_classic)
            list(GET cells 7 where)
        else()
            list(GET cells 8 where)
        endif()
        string(REPLACE " " ";" where "${where}")
        list(GET where 0 k)
        list(GET where 1 e)
        set(device ${section} enumerations ${k} devices ${e})
        brq_json(got "${report}" ${device} index)
        brq_expect("${section} device ${i} index" "${got}" "${i}")
        set(n 1)
        foreach(field transport model serial user_name ip mac)
            list(GET cells ${n} want)
            brq_json(got "${report}" ${device} ${field})
            if(want STREQUAL "null")
                string(JSON type ERROR_VARIABLE e TYPE "${report}" ${device} ${field})
                brq_expect("${section} device ${i} ${field}" "${type}" NULL)
            else()
                brq_expect("${section} device ${i} ${field}" "${got}" "${want}")
            endif()
            math(EXPR n "${n} + 1")
        endforeach()
        brq_json(vendor "${report}" ${device} vendor)
        brq_expect("${section} device ${i} vendor" "${vendor}" "Corvane Imaging")
    endforeach()
endforeach()

# brq plays LabVIEW with its whole memory manager: every array goes in
# empty and comes back holding exactly what the library listed, and the
# report names the host.
brq_json(host "${report}" host)
brq_expect("the host brq plays by default" "${host}" brq)
brq_json(manager "${report}" memory_manager)
brq_expect("its memory manager" "${manager}" resizing)
# array | elements it holds after the call
foreach(row "enum_classic enumerations 0|4" "enum_new enumerations 0|3" "enum_new enumerations 1|1" "gentl|2"
        "gentl interfaces 0|2" "gentl interfaces 1|1" "action|3")
    string(REPLACE "|" ";" cells "${row}")
    list(GET cells 0 where)
    list(GET cells 1 want)
    string(REPLACE " " ";" path "${where}")
    brq_json(capacity "${report}" ${path} capacity)
    brq_expect("elements of ${where} after the call" "${capacity}" "${want}")
endforeach()

# What each call asked of the memory manager: the first enumeration into an
# empty array grows it once and makes a string for every String slot of the
# elements it adds (a text it writes, or an empty string: eight per classic
# element, six per New GigE element, eight per New type-4 element); the
# enumeration before
# the device is opened goes into the same arrays, which already hold the
# list and its texts, and asks nothing; every string value is made.
# section | call | grown | made | disposed
foreach(row "enum_classic|0|1|32|0" "enum_new|0|1|18|0" "enum_new|1|1|8|0" "info|0|0|0|0" "info|1|0|0|0"
        "info|4|0|0|0" "values|0|0|1|0" "gentl|0|1|6|0" "action|0|1|3|0")
    string(REPLACE "|" ";" cells "${row}")
    list(GET cells 0 section)
    list(GET cells 1 c)
    set(n 2)
    foreach(field grown made disposed)
        list(GET cells ${n} want)
        brq_json(got "${report}" ${section} calls ${c} memory_manager ${field})
        brq_expect("${section} call ${c} ${field}" "${got}" "${want}")
        math(EXPR n "${n} + 1")
    endforeach()
endforeach()
foreach(k 0 1)
    brq_json(first "${report}" enum_new enumerations ${k} array_handle)
    brq_json(again "${report}" info enumerations ${k} array_handle)
    brq_expect("the array of New enumeration ${k} before the device is opened" "${again}" "${first}")
    brq_json(calls "${report}" info enumerations ${k} enumerations_into_it)
    brq_expect("enumerations into New array ${k}" "${calls}" 2)
endforeach()
brq_json(made "${report}" memory_manager_asked made)
brq_expect("strings made over the whole demo" "${made}" 96)
string(JSON cut LENGTH "${report}" incomplete)
brq_expect("outputs cut or left out on the self-sizing road" "${cut}" 0)

brq_json(handle "${report}" info handle)
brq_expect("a handle for device 0" "${handle}" ON)
brq_json(serial "${report}" info device serial)
brq_expect("device information of device 0" "${serial}" CVG12A0001)

# key | value
foreach(row "DeviceVendorName|Corvane Imaging" "DeviceModelName|CV-G12-1200M" "DeviceSerialNumber|CVG12A0001"
        "DeviceUserID|line-1-top" "DeviceFirmwareVersion|2.4.1")
    string(REPLACE "|" ";" cells "${row}")
    list(GET cells 0 key)
    list(GET cells 1 want)
    string(JSON n LENGTH "${report}" values values)
    set(got "NOTFOUND")
    math(EXPR last "${n} - 1")
    foreach(i RANGE ${last})
        brq_json(k "${report}" values values ${i} key)
        if(k STREQUAL key)
            brq_json(got "${report}" values values ${i} value)
        endif()
    endforeach()
    brq_expect("string value ${key}" "${got}" "${want}")
endforeach()

# The GenTL chain: interface | devices behind it | first device's first text
brq_json(count "${report}" gentl count)
brq_expect("GenTL interfaces" "${count}" 2)
foreach(row "0|sim-if-0:eth0|2|sim-dev-0" "1|sim-if-1:usb3|1|sim-dev-2")
    string(REPLACE "|" ";" cells "${row}")
    list(GET cells 0 i)
    list(GET cells 1 id)
    list(GET cells 2 devices)
    list(GET cells 3 first)
    brq_json(got "${report}" gentl interfaces ${i} interface_id)
    brq_expect("GenTL interface ${i}" "${got}" "${id}")
    brq_json(got "${report}" gentl interfaces ${i} count)
    brq_expect("devices on GenTL interface ${i}" "${got}" "${devices}")
    brq_json(got "${report}" gentl interfaces ${i} devices 0 texts 0)
    brq_expect("first device on GenTL interface ${i}" "${got}" "${first}")
    brq_json(got "${report}" gentl interfaces ${i} devices 0 handle)
    brq_expect("a handle for the first device on GenTL interface ${i}" "${got}" ON)
endforeach()

brq_json(count "${report}" action count)
brq_expect("action command answers" "${count}" 3)
foreach(i 0 1 2)
    math(EXPR host "11 + ${i}")
    brq_json(address "${report}" action results ${i} address)
    brq_expect("answer ${i}'s address" "${address}" "192.168.1.${host}")
    brq_json(status "${report}" action results ${i} status)
    brq_expect("answer ${i}'s status" "${status}" "0x00000000")
endforeach()

brq_json(saved "${report}" save file_bytes)
file(SIZE "${WORK}/brq-demo-saved.ppm" size)
brq_expect("the saved image's size in the report" "${saved}" "${size}")
brq_json(matches "${report}" file read_back_matches)
brq_expect("the device file read back" "${matches}" ON)

brq_json(wrong "${report}" rgb wrong_values)
brq_expect("packed values that differ from their pixels" "${wrong}" 0)
file(READ "${WORK}/brq-demo-rgb.png" signature LIMIT 8 HEX)
brq_expect("PNG signature of brq-demo-rgb.png" "${signature}" "89504e470d0a1a0a")

brq_run(text demo --out .)
brq_expect("exit status of brq demo" "${text_RC}" 0)
foreach(line
        "== Devices, classic layout (mask 0x5) =="
        "== Devices, New layout, one enumeration per transport (mask 0x5) =="
        "host: brq; memory manager: sizes, checks, resizes, makes and disposes handles, as LabVIEW's does; arrays go in empty, strings as null handles, nothing granted"
        "  BRQ_EnumDevicesNew(mask 0x1) into HostDeviceClusterNewGigE 0x00000000  3 found, host array was empty, now holds 3  (grown 1, made 18, disposed 0)"
        "  BRQ_EnumDevicesNew(mask 0x4) into HostDeviceClusterNewType4 0x00000000  1 found, host array was empty, now holds 1  (grown 1, made 8, disposed 0)"
        "  BRQ_EnumDevicesNew(mask 0x1) into HostDeviceClusterNewGigE 0x00000000  3 found, host array holds 3, kept from the last enumeration  (grown 0, made 0, disposed 0)"
        "  BRQ_GetStringValue(DeviceSerialNumber)      0x00000000  = CVG12A0001  (grown 0, made 1, disposed 0)"
        "memory manager, all calls: grown 7, made 96, disposed 0"
        "  0  GigE       Corvane Imaging  CV-G12-1200M  CVG12A0001   line-1-top    192.168.1.11  0C:3A:51:A0:00:10"
        "  3  type 4     Corvane Imaging  CV-U4-0500C   CV4-00A3917  bench-left    -             -"
        "  3  type 4     Corvane Imaging  CV-U4-0500C  CV4-00A3917  bench-left  -   -"
        "OK: every call succeeded")
    string(FIND "${text_OUT}" "${line}\n" at)
    if(at EQUAL -1)
        message(SEND_ERROR "text report lacks the line '${line}':\n${text_OUT}")
    endif()
endforeach()

# The demo makes the folder it writes into, before its first call.
brq_run(nested --json demo --out made/for/the/demo)
brq_expect("exit status of brq demo into a new folder (stderr: ${nested_ERR})" "${nested_RC}" 0)
if(NOT EXISTS "${WORK}/made/for/the/demo/brq-demo-rgb.png")
    message(SEND_ERROR "brq demo --out made/for/the/demo did not write its PNG there")
endif()
