// The raw component road's colour conversion and upsampling against the library's own tables and
// sums, for every input the vector and the plain code can meet.

#include "formats/jpeg/jpegyccrows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using namespace Nuvra::Document::FileFormat;
using JpegYcc::Sample;

namespace {

// The library's YCbCr to RGB tables (16 fraction bits), built as it builds them.
struct LibraryTables
{
    std::array<int, 256> crR {}, cbB {}, crG {}, cbG {};
    LibraryTables()
    {
        const auto fix = [](double x) { return int(x * 65536.0 + 0.5); };
        for (int i = 0; i < 256; ++i) {
            const int x = i - 128;
            crR[std::size_t(i)] = (fix(1.40200) * x + 32768) >> 16;
            cbB[std::size_t(i)] = (fix(1.77200) * x + 32768) >> 16;
            crG[std::size_t(i)] = -fix(0.71414) * x;
            cbG[std::size_t(i)] = -fix(0.34414) * x + 32768;
        }
    }
    static Sample clamp(int v) { return Sample(std::clamp(v, 0, 255)); }
};

} // namespace

// Every luma beside every pair of chroma samples in rows of 256; rows short enough to take each of
// the vector widths and the plain tail, over a sample of the pairs.
TEST(JpegYcc, EveryColourConvertsAsTheLibraryConvertsIt)
{
    const LibraryTables t;
    for (const int width : { 256, 47, 16, 15 }) {
        const std::size_t n = std::size_t(width);
        std::vector<Sample> y(n), cb(n), cr(n);
        std::vector<Sample> r(n), g(n), b(n);
        int wrong = 0;
        std::string first;
        const int step = width == 256 ? 1 : 13;
        for (int pair = 0; pair < 65536; pair += step)
            for (int start = 0; start < 256; start += width) {
                for (int i = 0; i < width; ++i) {
                    y[std::size_t(i)] = Sample((start + i) & 255);
                    // The chroma moves along the row too, so that each lane meets other values.
                    cb[std::size_t(i)] = Sample((pair >> 8) + i * 37);
                    cr[std::size_t(i)] = Sample(pair + i * 101);
                }
                JpegYcc::ToRgb(y.data(), cb.data(), cr.data(), width, r.data(), g.data(), b.data());
                for (int i = 0; i < width; ++i) {
                    const std::size_t k = std::size_t(i);
                    const int l = y[k];
                    const Sample er = LibraryTables::clamp(l + t.crR[cr[k]]);
                    const Sample eg = LibraryTables::clamp(l + ((t.cbG[cb[k]] + t.crG[cr[k]]) >> 16));
                    const Sample eb = LibraryTables::clamp(l + t.cbB[cb[k]]);
                    if (r[k] != er || g[k] != eg || b[k] != eb) {
                        if (wrong++ == 0)
                            first = "width " + std::to_string(width) + ", Y " + std::to_string(l) + " Cb "
                                + std::to_string(cb[k]) + " Cr " + std::to_string(cr[k]);
                    }
                }
            }
        EXPECT_EQ(wrong, 0) << first;
    }
}

// The fancy upsampling's sums and biases, edge columns repeated, over widths that end in each
// place of a vector and every sample value at every column.
TEST(JpegYcc, UpsampledRowsAreTheLibrarys)
{
    for (const int width : { 2, 3, 15, 16, 17, 31, 33, 100 }) {
        const std::size_t n = std::size_t(width);
        std::vector<Sample> nearest(n), further(n);
        std::vector<Sample> out(std::size_t(2 * width + JpegYcc::RowSlack));
        for (int round = 0; round < 256; ++round) {
            for (int i = 0; i < width; ++i) {
                nearest[std::size_t(i)] = Sample(round + i * 61);
                further[std::size_t(i)] = Sample(round * 7 + i * 13 + 255);
            }
            const auto at = [&](const std::vector<Sample>& row, int i) {
                return int(row[std::size_t(std::clamp(i, 0, width - 1))]);
            };
            JpegYcc::UpsampleH2(nearest.data(), width, out.data());
            for (int i = 0; i < width; ++i) {
                const int three = 3 * at(nearest, i);
                ASSERT_EQ(out[std::size_t(2 * i)], (three + at(nearest, i - 1) + 1) >> 2) << width << " " << i;
                ASSERT_EQ(out[std::size_t(2 * i + 1)], (three + at(nearest, i + 1) + 2) >> 2) << width << " " << i;
            }
            JpegYcc::UpsampleH2V2(nearest.data(), further.data(), width, out.data());
            const auto sum = [&](int i) { return 3 * at(nearest, i) + at(further, i); };
            for (int i = 0; i < width; ++i) {
                ASSERT_EQ(out[std::size_t(2 * i)], (3 * sum(i) + sum(i - 1) + 8) >> 4) << width << " " << i;
                ASSERT_EQ(out[std::size_t(2 * i + 1)], (3 * sum(i) + sum(i + 1) + 7) >> 4) << width << " " << i;
            }
        }
    }
}
