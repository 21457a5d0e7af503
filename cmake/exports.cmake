# The export table (src/exports/exports.txt): read by the build, which makes
# the linkers' export lists and the tests' list of names from it, and by the
# check scripts, which hold the binaries to it. Usable in a project and in
# script mode (cmake -P).

# The names of TABLE, in ordinal order, into OUT. Blank lines and lines that
# start with '#' are skipped; any other line must be one BRQ_ name, and no
# name may come twice.
function(brisquel_read_exports table out)
    if(NOT EXISTS "${table}")
        message(FATAL_ERROR "no export table at ${table}")
    endif()
    file(STRINGS "${table}" lines)
    set(names "")
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        if(line STREQUAL "" OR line MATCHES "^#")
            continue()
        endif()
        if(NOT line MATCHES "^BRQ_[A-Za-z0-9_]+$")
            message(FATAL_ERROR "${table}: not an export name: '${line}'")
        endif()
        if(line IN_LIST names)
            message(FATAL_ERROR "${table}: ${line} is listed twice")
        endif()
        list(APPEND names "${line}")
    endforeach()
    if(NOT names)
        message(FATAL_ERROR "${table} lists no export")
    endif()
    set(${out} "${names}" PARENT_SCOPE)
endfunction()

# Writes into DIR, from the names of TABLE: brisquel.def (Windows, each name
# with its ordinal), brisquel.map (the Linux version script) and
# brisquel_exports.inc (one BRISQUEL_EXPORT(name) a line, in ordinal order,
# for C++ code that defines BRISQUEL_EXPORT before including it). A file is
# rewritten only when its text changes, so a configure run that leaves the
# table as it was relinks nothing.
function(brisquel_generate_exports table dir)
    brisquel_read_exports("${table}" names)
    set(def "; Made by the build from src/exports/exports.txt: edit that table, not this file.\n")
    string(APPEND def "LIBRARY Brisquel.dll\nEXPORTS\n")
    set(map "/* Made by the build from src/exports/exports.txt: edit that table, not this file. */\n")
    string(APPEND map "{\n  global:\n")
    set(inc "// Made by the build from src/exports/exports.txt: edit that table, not this file.\n")
    set(ordinal 1)
    foreach(name IN LISTS names)
        string(APPEND def "    ${name} @${ordinal}\n")
        string(APPEND map "    ${name};\n")
        string(APPEND inc "BRISQUEL_EXPORT(${name})\n")
        math(EXPR ordinal "${ordinal} + 1")
    endforeach()
    string(APPEND map "  local: *;\n};\n")
    file(CONFIGURE OUTPUT "${dir}/brisquel.def" CONTENT "${def}" @ONLY)
    file(CONFIGURE OUTPUT "${dir}/brisquel.map" CONTENT "${map}" @ONLY)
    file(CONFIGURE OUTPUT "${dir}/brisquel_exports.inc" CONTENT "${inc}" @ONLY)
endfunction()
