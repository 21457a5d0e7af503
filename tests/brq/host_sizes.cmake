cmake_minimum_required(VERSION 3.25)
# The host's sizes as brq grants them: an array too small for the devices
# keeps the count but only its own elements; a string too short for its
# text keeps what the host put there, which brq reports as null.
include(${CMAKE_CURRENT_LIST_DIR}/run_brq.cmake)

foreach(layout "" "--classic")
    brq_run(r --json --capacity 2 enum ${layout})
    brq_expect("exit status, capacity 2 ${layout}" "${r_RC}" 0)
    set(section enum_new)
    if(layout)
        set(section enum_classic)
    endif()
    brq_json(count "${r_OUT}" ${section} count)
    brq_expect("count with capacity 2 ${layout}" "${count}" 4)
    string(JSON shown LENGTH "${r_OUT}" ${section} devices)
    brq_expect("devices written with capacity 2 ${layout}" "${shown}" 2)

    brq_run(r --json --capacity 0 enum ${layout})
    brq_json(count "${r_OUT}" ${section} count)
    brq_expect("count with capacity 0 ${layout}" "${count}" 4)
    string(JSON shown LENGTH "${r_OUT}" ${section} devices)
    brq_expect("devices written with capacity 0 ${layout}" "${shown}" 0)

    # Ten bytes take "CVG12A0001" and "line-1-top" exactly, not "CV-G12-1200M".
    brq_run(r --json --string-length 10 enum ${layout})
    brq_json(serial "${r_OUT}" ${section} devices 0 serial)
    brq_expect("serial in 10 bytes ${layout}" "${serial}" CVG12A0001)
    brq_json(user "${r_OUT}" ${section} devices 0 user_name)
    brq_expect("user name in 10 bytes ${layout}" "${user}" line-1-top)
    string(JSON type TYPE "${r_OUT}" ${section} devices 0 model)
    brq_expect("model in 10 bytes ${layout}" "${type}" NULL)
    string(JSON type TYPE "${r_OUT}" ${section} devices 3 serial)
    brq_expect("type-4 serial in 10 bytes ${layout}" "${type}" NULL)
endforeach()

brq_run(r --string-length 10 enum)
string(FIND "${r_OUT}" "(did not fit)" at)
if(at EQUAL -1)
    message(SEND_ERROR "the text report does not show a string that did not fit:\n${r_OUT}")
endif()
