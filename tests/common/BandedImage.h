#pragma once
// Large pictures encoded a row at a time (PNG through libpng, JPEG through
// libjpeg), so that a test or a bench makes a photograph of tens of
// megapixels without holding its pixels: only the encoded bytes.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

// The colour (0xRRGGBB) of pixel (x, y).
using BandedColour = std::function<uint32_t(int x, int y)>;

// An 8-bit RGB PNG, not interlaced, compressed fast.
inline std::string bandedPng(int width, int height, const BandedColour& colour)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
        },
        [](png_structp) {});
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    std::vector<unsigned char> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            row[size_t(x) * 3] = (c >> 16) & 0xff;
            row[size_t(x) * 3 + 1] = (c >> 8) & 0xff;
            row[size_t(x) * 3 + 2] = c & 0xff;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// An RGB JPEG of the given quality, encoded a row at a time; 'configure'
// sets the compressor's options past libjpeg's defaults (sampling, scans).
inline std::string libjpegEncoded(int width, int height, const BandedColour& colour, int quality,
                                  const std::function<void(jpeg_compress_struct&)>& configure)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (configure)
        configure(info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(size_t(width) * 3);
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            row[size_t(x) * 3] = (c >> 16) & 0xff;
            row[size_t(x) * 3 + 1] = (c >> 8) & 0xff;
            row[size_t(x) * 3 + 2] = c & 0xff;
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

// A baseline (or progressive) RGB JPEG of the given quality.
inline std::string bandedJpeg(int width, int height, const BandedColour& colour, int quality = 90,
                              bool progressive = false)
{
    return libjpegEncoded(width, height, colour, quality, [progressive](jpeg_compress_struct& info) {
        if (progressive)
            jpeg_simple_progression(&info);
    });
}

// The bytes as RTF writes a picture's data: two hexadecimal digits a byte.
inline std::string bandedHex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex(bytes.size() * 2, '0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        hex[2 * i] = digits[uint8_t(bytes[i]) >> 4];
        hex[2 * i + 1] = digits[uint8_t(bytes[i]) & 15];
    }
    return hex;
}
