# Makes the import library of an x86 DLL whose __stdcall functions it
# exports undecorated (linked with --kill-at): from the linker's export list
# (DEF, "VTR_EnumDevices = VTR_EnumDevices@8 @6"), an import library whose
# symbols are the callers' decorated names (_VTR_EnumDevices@8) and whose
# imports are the DLL's undecorated ones. Expects DLLTOOL, DEF, DLL_NAME and
# IMPLIB.
file(STRINGS "${DEF}" lines)
set(def "LIBRARY ${DLL_NAME}\nEXPORTS\n")
foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]+[A-Za-z0-9_]+ = ([A-Za-z0-9_]+@[0-9]+)")
        string(APPEND def "    ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^[ \t]+([A-Za-z0-9_]+)[ \t]+@[0-9]+")
        string(APPEND def "    ${CMAKE_MATCH_1}\n")  # a cdecl function: undecorated already
    endif()
endforeach()
file(WRITE "${DEF}.decorated" "${def}")
execute_process(COMMAND ${DLLTOOL} -k -d "${DEF}.decorated" -D "${DLL_NAME}" -l "${IMPLIB}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dlltool failed for ${DLL_NAME}")
endif()
