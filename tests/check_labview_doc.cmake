cmake_minimum_required(VERSION 3.25)
# Keeps the LabVIEW guide in step with the public header: every export has a
# section that names each of its parameters, every host layout has a section
# that names each of its members, and every section heading names something
# the header still declares. Every cluster's section, and its row in the
# guide's table of element sizes, states the sizes that the header pins with
# BRQ_LAYOUT(sizeof(...) == N) or == BRQ_ABI(64-bit, 32-bit), for both
# LabVIEW bitnesses, which the compiler holds to the real sizeof:
# a type definition built to a wrong size puts every element after the first
# in the wrong place. The header declares exactly the exports of the export
# table, in its order. Expects HEADER, DOC and EXPORTS.
file(READ "${HEADER}" header)
file(READ "${DOC}" doc)
string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" header "${header}")  # comments
# CMake lists split at semicolons; the C statements end in them.
string(REPLACE ";" "@" header "${header}")
string(REPLACE ";" "@" doc "${doc}")

# The text of the section headed "### `name`", up to the next heading.
function(doc_section var name)
    string(FIND "${doc}" "\n### `${name}`\n" at)
    if(at EQUAL -1)
        set(${var} "NOTFOUND" PARENT_SCOPE)
        return()
    endif()
    string(SUBSTRING "${doc}" ${at} -1 rest)
    string(SUBSTRING "${rest}" 1 -1 rest)
    string(FIND "${rest}" "\n#" end)
    string(SUBSTRING "${rest}" 0 ${end} section)
    set(${var} "${section}" PARENT_SCOPE)
endfunction()

set(declared "")
set(declared_exports "")
set(problems "")

# Sizes the header pins: "BRQ_LAYOUT(sizeof(Host<Name>) == <size>)", where a
# size is a number, BRQ_ABI(<64-bit>, <32-bit>) or a macro defined as either.
set(size_re "BRQ_ABI\\([0-9]+, [0-9]+\\)|[A-Za-z0-9_]+")
string(REGEX MATCHALL "#define [A-Z0-9_]+ (BRQ_ABI\\([0-9]+, [0-9]+\\)|[0-9]+)" defines "${header}")
string(REGEX MATCHALL "BRQ_LAYOUT\\(sizeof\\(Host[A-Za-z0-9_]+\\) == (${size_re})\\)" pins "${header}")
foreach(pin IN LISTS pins)
    string(REGEX MATCH "sizeof\\((Host[A-Za-z0-9_]+)\\) == (${size_re})\\)$" _ "${pin}")
    set(name "${CMAKE_MATCH_1}")
    set(value "${CMAKE_MATCH_2}")
    foreach(define IN LISTS defines)
        if(define MATCHES "^#define ${value} (.+)$")
            set(value "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    if(value MATCHES "^BRQ_ABI\\(([0-9]+), ([0-9]+)\\)$")
        set(size_${name} "${CMAKE_MATCH_1}")
        set(size32_${name} "${CMAKE_MATCH_2}")
    elseif(value MATCHES "^[0-9]+$")
        set(size_${name} "${value}")
        set(size32_${name} "${value}")
    else()
        list(APPEND problems "the header pins sizeof(${name}) to ${value}, which is not a number")
    endif()
endforeach()

# Exports: "BRQ_API <result> <name>(<parameters>)@"
string(REGEX MATCHALL "BRQ_API [^@(]+\\([^)]*\\)@" prototypes "${header}")
foreach(prototype IN LISTS prototypes)
    string(REGEX MATCH "(BRQ_[A-Za-z0-9_]+)\\(([^)]*)\\)" _ "${prototype}")
    set(name "${CMAKE_MATCH_1}")
    set(parameters "${CMAKE_MATCH_2}")
    list(APPEND declared "${name}")
    list(APPEND declared_exports "${name}")
    doc_section(section "${name}")
    if(section STREQUAL "NOTFOUND")
        list(APPEND problems "export ${name} has no section")
        continue()
    endif()
    string(REPLACE "," ";" parameters "${parameters}")
    foreach(parameter IN LISTS parameters)
        string(REGEX MATCH "([A-Za-z0-9_]+)[ \t\n]*$" _ "${parameter}")
        set(parameter "${CMAKE_MATCH_1}")
        if(NOT section MATCHES "`${parameter}`")
            list(APPEND problems "the section of ${name} does not name its parameter ${parameter}")
        endif()
    endforeach()
endforeach()
# The header declares the export table's names, in its (ordinal) order.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/exports.cmake)
brisquel_read_exports("${EXPORTS}" exports)
list(LENGTH prototypes export_count)
if(NOT declared_exports STREQUAL exports)
    list(JOIN declared_exports " " declared_text)
    list(JOIN exports " " exports_text)
    list(APPEND problems "the header's exports are not the export table's, in its order:
    header: ${declared_text}
    table:  ${exports_text}")
endif()

# Host layouts: "typedef struct|union Host<Name> { <members> } Host<Name>;"
string(REGEX MATCHALL "typedef (struct|union) Host[A-Za-z0-9_]+ {[^}]*}" layouts "${header}")
foreach(layout IN LISTS layouts)
    string(REGEX MATCH "typedef (struct|union) (Host[A-Za-z0-9_]+) {([^}]*)}" _ "${layout}")
    set(name "${CMAKE_MATCH_2}")
    set(members "${CMAKE_MATCH_3}")
    list(APPEND declared "${name}")
    doc_section(section "${name}")
    if(section STREQUAL "NOTFOUND")
        list(APPEND problems "layout ${name} has no section")
        continue()
    endif()
    # Element size: stated in the section and in the table, as pinned. The
    # handle blocks are LabVIEW's own and never an element of anything.
    # A size the same in both bitnesses is stated once ("Element size: 44
    # bytes"), one that differs with its 32-bit size after it ("Element
    # size: 136 bytes (32-bit LabVIEW: 104 bytes)"); the table gives both.
    if(DEFINED size_${name})
        set(size "${size_${name}}")
        set(size32 "${size32_${name}}")
        if(size STREQUAL size32)
            set(want_statement "Element size: ${size} bytes")
        else()
            set(want_statement "Element size: ${size} bytes (32-bit LabVIEW: ${size32} bytes)")
        endif()
        string(REGEX MATCHALL "Element size: [0-9]+ bytes( \\(32-bit LabVIEW: [0-9]+ bytes\\))?" stated "${section}")
        if(NOT stated)
            list(APPEND problems "the section of ${name} does not state its element size (\"${want_statement}\")")
        endif()
        foreach(statement IN LISTS stated)
            if(NOT statement STREQUAL want_statement)
                list(APPEND problems "the section of ${name} says \"${statement}\", but the header's sizeof gives \"${want_statement}\"")
            endif()
        endforeach()
        string(REGEX MATCHALL "\n *\\| `${name}` \\| [0-9]+ \\| [0-9]+ \\|" rows "${doc}")
        if(NOT rows)
            list(APPEND problems "the table of element sizes has no row for ${name} (${size} and ${size32} bytes)")
        endif()
        foreach(row IN LISTS rows)
            if(NOT row MATCHES "\\| ${size} \\| ${size32} \\|$")
                string(STRIP "${row}" row)
                list(APPEND problems "the table of element sizes says ${row}, but the header's sizeof is ${size} (32-bit: ${size32})")
            endif()
        endforeach()
    elseif(NOT name MATCHES "Block$")
        list(APPEND problems "the header pins no sizeof for ${name}")
    endif()
    string(REGEX MATCHALL "[A-Za-z0-9_]+(\\[[^]]*\\])?[ \t]*@" fields "${members}")
    foreach(field IN LISTS fields)
        string(REGEX MATCH "^[A-Za-z0-9_]+" field "${field}")
        if(NOT section MATCHES "`${field}`")
            list(APPEND problems "the section of ${name} does not name its member ${field}")
        endif()
    endforeach()
endforeach()

# And back: no section for a name the header does not declare.
string(REGEX MATCHALL "\n### `[A-Za-z0-9_]+`\n" headings "${doc}")
foreach(heading IN LISTS headings)
    string(REGEX MATCH "`([A-Za-z0-9_]+)`" _ "${heading}")
    set(heading "${CMAKE_MATCH_1}")
    if(NOT heading IN_LIST declared)
        list(APPEND problems "section ${heading}: the header declares no such export or layout")
    endif()
endforeach()

if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "docs/labview.md is out of step with include/brisquel.h:\n  ${text}")
endif()
list(LENGTH layouts layout_count)
list(LENGTH pins size_count)
message(STATUS "${export_count} exports and ${layout_count} layouts documented, ${size_count} element sizes as the header pins them")
