cmake_minimum_required(VERSION 3.25)
# brq rgb reads only what an image file holds: a file that is truncated,
# malformed, declares no pixels or more than brq reads, or cannot be opened,
# and an output that cannot be written, are refused with one line that names
# the file and the reason, exit status 2, before the packing call.
include(${CMAKE_CURRENT_LIST_DIR}/run_brq.cmake)

# Pixels as printable bytes, so that the files are plain text to CMake.
file(WRITE "${WORK}/gray.pgm" "P5\n2 1\n255\nAB")
file(WRITE "${WORK}/truncated.ppm" "P6\n2 2\n255\nABC")
file(WRITE "${WORK}/zero.ppm" "P6\n0 0\n255\n")
file(WRITE "${WORK}/negative.ppm" "P6\n-1 1\n255\nABC")
file(WRITE "${WORK}/huge.ppm" "P6\n20000 20000\n255\n")
# 16000 x 16000 is within the limit, but the 22-byte files hold 3 of its bytes;
# 16384 x 16384 is the limit itself, and its file stops after the header.
file(WRITE "${WORK}/short.ppm" "P6 16000 16000 255\nABC")
file(WRITE "${WORK}/short.pgm" "P5 16000 16000 255\nABC")
file(WRITE "${WORK}/limit.ppm" "P6 16384 16384 255\n")
file(WRITE "${WORK}/text.png" "this is not an image at all")
file(MAKE_DIRECTORY "${WORK}/folder.ppm")
# Palette BMPs of 2 x 1 pixels: one gives both colours of its 1-bit pixels;
# the others give 2 and 255 of 256 for 8-bit pixels, one of which indexes
# a colour not given (200, 255).
file(COPY "${CMAKE_CURRENT_LIST_DIR}/images/palette-full.bmp" "${CMAKE_CURRENT_LIST_DIR}/images/palette-short.bmp"
     "${CMAKE_CURRENT_LIST_DIR}/images/palette-one-short.bmp" DESTINATION "${WORK}")

# A good file first: it packs, and its time is what refusing an oversized
# declaration may not exceed by more than a second.
string(TIMESTAMP t0 "%s%f" UTC)
brq_run(good --json rgb gray.pgm gray.png)
string(TIMESTAMP t1 "%s%f" UTC)
math(EXPR baseline "${t1} - ${t0}")
brq_expect("exit status of brq rgb gray.pgm (stderr: ${good_ERR})" "${good_RC}" 0)
brq_json(pixels "${good_OUT}" rgb pixels)
brq_expect("pixels of gray.pgm" "${pixels}" 2)
brq_json(wrong "${good_OUT}" rgb wrong_values)
brq_expect("packed values of gray.pgm that differ from their pixels" "${wrong}" 0)
brq_run(bmp --json rgb palette-full.bmp palette.png)
brq_expect("exit status of brq rgb palette-full.bmp (stderr: ${bmp_ERR})" "${bmp_RC}" 0)
brq_json(pixels "${bmp_OUT}" rgb pixels)
brq_expect("pixels of palette-full.bmp" "${pixels}" 2)

# input | stderr pattern after "brq: "
set(cases
    "truncated.ppm|truncated.ppm: truncated: the file ends before the image's last pixel"
    "zero.ppm|zero.ppm: no pixels: its header gives a size of 0 x 0"
    "negative.ppm|negative.ppm: no pixels: its header gives a size of .+"
    "huge.ppm|huge.ppm: 20000 x 20000 pixels is more than brq reads from a file \\(256 megapixels\\)"
    "short.ppm|short.ppm: truncated: 16000 x 16000 pixels take at least 768000000 bytes, the file has 22"
    "short.pgm|short.pgm: truncated: 16000 x 16000 pixels take at least 256000000 bytes, the file has 22"
    "limit.ppm|limit.ppm: truncated: 16384 x 16384 pixels take at least 805306368 bytes, the file has 19"
    "text.png|text.png: not an image brq reads \\(PNG, PPM, PGM, BMP, JPEG, GIF\\): .+"
    "palette-short.bmp|palette-short.bmp: a BMP of 8 bits per pixel whose palette has 2 of its 256 colours: .+"
    "palette-one-short.bmp|palette-one-short.bmp: a BMP of 8 bits per pixel whose palette has 255 of its 256 colours: .+"
    "missing.ppm|missing.ppm: cannot open it: .+"
    "folder.ppm|folder.ppm: cannot .+")
foreach(case IN LISTS cases)
    brq_case("${case}" input pattern)
    string(TIMESTAMP t0 "%s%f" UTC)
    brq_run(r rgb ${input} out.png)
    string(TIMESTAMP t1 "%s%f" UTC)
    math(EXPR took "${t1} - ${t0} - ${baseline}")
    brq_expect("exit status of brq rgb ${input}" "${r_RC}" 2)
    if(NOT r_ERR MATCHES "^brq: ${pattern}\n$")
        message(SEND_ERROR "brq rgb ${input}: stderr '${r_ERR}' does not match 'brq: ${pattern}'")
    endif()
    if(r_OUT MATCHES "BRQ_")
        message(SEND_ERROR "brq rgb ${input} made a call:\n${r_OUT}")
    endif()
    # An oversized declaration is refused on its header, not after reading
    # or allocating what it declares.
    if(input MATCHES "^(huge|short|limit)" AND took GREATER 1000000)
        message(SEND_ERROR "brq rgb ${input} took ${took} us longer than a good file")
    endif()
endforeach()

# An output that cannot be written stops the run before the call, with the
# system's reason.
brq_run(r rgb gray.pgm no-such-folder/out.png)
brq_expect("exit status of brq rgb into a missing folder" "${r_RC}" 2)
if(NOT r_ERR MATCHES "^brq: cannot write no-such-folder/out.png: .+\n$" OR r_OUT MATCHES "BRQ_")
    message(SEND_ERROR "brq rgb into a missing folder:\nstdout '${r_OUT}'\nstderr '${r_ERR}'")
endif()
