cmake_minimum_required(VERSION 3.25)
# An image the library saved to a file, read back and packed: brq save
# writes a PPM through BRQ_SaveImageToFile, brq rgb packs it into a PNG.
include(${CMAKE_CURRENT_LIST_DIR}/run_brq.cmake)

brq_run(save --json save pattern.ppm --width 5 --height 3)
brq_expect("exit status of brq save (stderr: ${save_ERR})" "${save_RC}" 0)
brq_json(bytes "${save_OUT}" save file_bytes)
# "P6\n5 3\n255\n" and 5 x 3 pixels of three bytes
brq_expect("size of the saved PPM" "${bytes}" 56)

brq_run(pack --json rgb pattern.ppm pattern.png)
brq_expect("exit status of brq rgb (stderr: ${pack_ERR})" "${pack_RC}" 0)
brq_json(pixels "${pack_OUT}" rgb pixels)
brq_expect("pixels packed" "${pixels}" 15)
brq_json(wrong "${pack_OUT}" rgb wrong_values)
brq_expect("packed values that differ from their pixels" "${wrong}" 0)
brq_json(tail "${pack_OUT}" rgb past_end_untouched)
brq_expect("the value past the image" "${tail}" ON)
file(READ "${WORK}/pattern.png" signature LIMIT 8 HEX)
brq_expect("PNG signature of pattern.png" "${signature}" "89504e470d0a1a0a")

# A device file that was never written is the library's failure, reported.
brq_run(missing --json file NeverWritten)
brq_json(status "${missing_OUT}" file calls 0 status)
brq_expect("status of reading an unknown device file" "${status}" 0x80000007)
