/*
 * Assembles a small TIFF in memory from plain fields, so that a test sets only what matters to it.
 * The strips are laid end to end and their offsets and sizes computed first, then the directory is
 * built from those values, sorted and written, and the strip data appended. Strip contents are
 * taken as given, without being checked against the dimensions or the compression.
 */
#pragma once

// Hand-made TIFF files for the reader's tests: one directory at offset 8 describing strips whose
// bytes the test gives, stored from DataOffset on in the order given.

#include "support/tiffbytes.h"

#include <algorithm>
#include <vector>

namespace test_tiffimagebuilder {

using Nuvra::Test::TiffBytes;
using Nuvra::Test::TiffField;

constexpr unsigned Short = 3;
constexpr unsigned Long = 4;
// The strip offsets count from here, so the directory and its values must end before this byte.
constexpr unsigned DataOffset = 1024;

struct TiffImage
{
    unsigned width = 4;
    unsigned height = 2;
    unsigned bits = 8;
    unsigned samples = 1;
    unsigned photometric = 1;
    unsigned compression = 1;
    unsigned rowsPerStrip = 0; // 0: all rows
    std::vector<QByteArray> strips;
    std::vector<TiffField> more; // further tags
    bool bigEndian = false;
    bool omitByteCounts = false;

    QByteArray bytes() const
    {
        TiffBytes file(bigEndian);
        std::vector<unsigned> offsets, counts;
        // Strips of 10 and 6 bytes get offsets 1024 and 1034.
        unsigned at = DataOffset;
        QByteArray data;
        for (const QByteArray& strip : strips) {
            offsets.push_back(at);
            counts.push_back(unsigned(strip.size()));
            at += unsigned(strip.size());
            data += strip;
        }
        const auto longs = [&](const std::vector<unsigned>& values) {
            QByteArray out;
            for (unsigned v : values)
                out += file.dword(v);
            return out;
        };
        // BitsPerSample carries one value per sample, so three samples of 8 bits give three words.
        QByteArray bitsValue;
        for (unsigned i = 0; i < samples; ++i)
            bitsValue += file.word(bits);
        std::vector<TiffField> fields {
            { 256, Long, 1, file.dword(width) },
            { 257, Long, 1, file.dword(height) },
            { 258, Short, samples, bitsValue },
            { 259, Short, 1, file.word(compression) },
            { 262, Short, 1, file.word(photometric) },
            { 273, Long, unsigned(offsets.size()), longs(offsets) },
            { 277, Short, 1, file.word(samples) },
            { 278, Long, 1, file.dword(rowsPerStrip ? rowsPerStrip : height) },
        };
        if (!omitByteCounts)
            fields.push_back({ 279, Long, unsigned(counts.size()), longs(counts) });
        for (const TiffField& f : more) {
            // A further tag replaces the computed one, which lets a test store a deliberately
            // different value.
            std::erase_if(fields, [&](const TiffField& g) { return g.tag == f.tag; });
            fields.push_back(f);
        }
        // TIFF wants directory entries in ascending tag order.
        std::sort(fields.begin(), fields.end(), [](const TiffField& a, const TiffField& b) { return a.tag < b.tag; });
        file.directory(8, fields);
        file.padTo(DataOffset);
        file.bytes += data;
        return file.bytes;
    }
};

} // namespace test_tiffimagebuilder
