# Turns the console-data VGA font (PSF1, 256 glyphs of 8x16, code page 437 order)
# into a C++ table compiled into the game, so nothing is read at run time.

set(VGA_FONT_PSF "/usr/share/consolefonts/default8x16.psf.gz" CACHE FILEPATH
    "PSF1 8x16 code page 437 font from Debian's console-data package")

function(generate_vga_font output_cpp)
    if(NOT EXISTS "${VGA_FONT_PSF}")
        message(FATAL_ERROR "VGA font ${VGA_FONT_PSF} not found: install Debian's "
                            "'console-data' package (scripts/setup does this).")
    endif()
    set(unpacked "${CMAKE_BINARY_DIR}/default8x16.psf")
    execute_process(COMMAND gzip -dc "${VGA_FONT_PSF}" OUTPUT_FILE "${unpacked}"
                    RESULT_VARIABLE gzip_result)
    if(NOT gzip_result EQUAL 0)
        message(FATAL_ERROR "Could not unpack ${VGA_FONT_PSF} (gzip said ${gzip_result}).")
    endif()
    file(READ "${unpacked}" font_hex HEX)
    string(LENGTH "${font_hex}" hex_length)
    math(EXPR byte_count "${hex_length} / 2")
    string(SUBSTRING "${font_hex}" 0 4 magic)
    string(SUBSTRING "${font_hex}" 4 2 mode)
    string(SUBSTRING "${font_hex}" 6 2 char_size)
    if(NOT magic STREQUAL "3604")
        message(FATAL_ERROR "${VGA_FONT_PSF} is not a PSF1 font (magic ${magic}).")
    endif()
    math(EXPR mode_value "0x${mode}")
    math(EXPR has_512 "${mode_value} & 1")
    if(NOT has_512 EQUAL 0)
        message(FATAL_ERROR "${VGA_FONT_PSF} has 512 glyphs; the game needs exactly 256.")
    endif()
    if(NOT char_size STREQUAL "10")
        message(FATAL_ERROR "${VGA_FONT_PSF} glyphs are 0x${char_size} bytes high, not 16.")
    endif()
    if(byte_count LESS 4100)
        message(FATAL_ERROR "${VGA_FONT_PSF} is truncated: ${byte_count} bytes, "
                            "256 glyphs of 16 bytes need 4100.")
    endif()

    set(body "")
    foreach(glyph RANGE 0 255)
        math(EXPR start "(4 + ${glyph} * 16) * 2")
        string(SUBSTRING "${font_hex}" ${start} 32 glyph_hex)
        string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," glyph_bytes "${glyph_hex}")
        string(APPEND body "    {{${glyph_bytes}}},\n")
    endforeach()
    file(WRITE "${output_cpp}.tmp"
"// Generated from ${VGA_FONT_PSF} by cmake/VgaFont.cmake. Do not edit.
#include \"frontends/render/vga_font.h\"

namespace render {

const std::array<Glyph, 256> kVgaFont{{
${body}}};

}  // namespace render
")
    configure_file("${output_cpp}.tmp" "${output_cpp}" COPYONLY)
endfunction()
