#pragma once
// Progressive JPEGs made with libjpeg for the tests and benches of the band
// reader's bounds: the colour sampling and the number of scans chosen, and a
// header that claims another size than the data holds (as a hostile file
// does: a few hundred bytes that libjpeg sets up a picture of millions of
// pixels for).

#include "common/BandedImage.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// A progressive RGB JPEG of width x height, a smooth pattern. 'fullColour'
// keeps the colours at full resolution (4:4:4: twice the coefficients of the
// usual halved colours, 4:2:0). 'scanPerCoefficient' writes each of the 63
// AC coefficients of each component in a scan of its own (190 scans, all
// legal) in place of libjpeg's usual ten.
inline std::string libjpegProgressive(int width, int height, bool fullColour, bool scanPerCoefficient = false)
{
    std::vector<jpeg_scan_info> scans;
    const auto pattern = [width, height](int x, int y) {
        return uint32_t(x * 255 / std::max(1, width - 1)) << 16 | uint32_t(y * 255 / std::max(1, height - 1)) << 8
               | uint32_t((x + y) * 127 / std::max(1, width + height - 2));
    };
    return libjpegEncoded(width, height, pattern, 85, [&](jpeg_compress_struct& info) {
        if (fullColour)
            for (int c = 0; c < 3; ++c)
                info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
        if (!scanPerCoefficient) {
            jpeg_simple_progression(&info);
            return;
        }
        jpeg_scan_info dc{};
        dc.comps_in_scan = 3;
        for (int c = 0; c < 3; ++c)
            dc.component_index[c] = c;
        scans.push_back(dc);
        for (int c = 0; c < 3; ++c)
            for (int k = 1; k < 64; ++k) {
                jpeg_scan_info ac{};
                ac.comps_in_scan = 1;
                ac.component_index[0] = c;
                ac.Ss = k;
                ac.Se = k;
                scans.push_back(ac);
            }
        info.scan_info = scans.data();
        info.num_scans = int(scans.size());
    });
}

// The JPEG with the size its frame header tells made width x height (the
// data stays that of the size it was made at); the bytes unchanged when no
// frame header is found.
inline std::string withClaimedSize(std::string jpeg, int width, int height)
{
    for (size_t at = 2; at + 9 <= jpeg.size() && uint8_t(jpeg[at]) == 0xff;) {
        const uint8_t marker = uint8_t(jpeg[at + 1]);
        if (marker >= 0xc0 && marker <= 0xc2) {
            jpeg[at + 5] = char(height >> 8);
            jpeg[at + 6] = char(height & 0xff);
            jpeg[at + 7] = char(width >> 8);
            jpeg[at + 8] = char(width & 0xff);
            break;
        }
        at += 2 + (size_t(uint8_t(jpeg[at + 2])) << 8 | uint8_t(jpeg[at + 3]));
    }
    return jpeg;
}
