#include "datastorage/tiles/fillsample.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace test_fillsample {

using Nuvra::fillBySample;
using Nuvra::fillBySample2D;

namespace {

using Bytes = std::vector<unsigned char>;
constexpr unsigned char kUntouched = 0xCD;

Bytes sampleOf(int size)
{
    Bytes s(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i)
        s[i] = static_cast<unsigned char>(0x11 * (i + 1));
    return s;
}

} // namespace

TEST(FillBySample, WritesCountCopiesAndNothingBeyond)
{
    // Sizes with and without wide stores; counts reach past a few 64-bit words and leave tails of every length.
    for (int size : { 1, 2, 3, 4, 5, 8, 16 }) {
        const Bytes sample = sampleOf(size);
        for (int count = 0; count <= 41; ++count) {
            SCOPED_TRACE(testing::Message() << "size " << size << " count " << count);
            // Exactly sized (plus guard bytes), so that the sanitizer sees any overrun too.
            Bytes buf(static_cast<std::size_t>(size * count + 3), kUntouched);
            fillBySample(buf.data(), sample.data(), size, count);
            for (int i = 0; i < size * count; ++i)
                ASSERT_EQ(buf[i], sample[i % size]) << "byte " << i;
            for (std::size_t i = static_cast<std::size_t>(size * count); i < buf.size(); ++i)
                ASSERT_EQ(buf[i], kUntouched);
        }
    }
}

TEST(FillBySample, ThreeByteSampleRepeats)
{
    const unsigned char sample[3] = { 0xA1, 0xB2, 0xC3 };
    Bytes buf(16, kUntouched);
    fillBySample(buf.data(), sample, 3, 5);
    const Bytes want
        = { 0xA1, 0xB2, 0xC3, 0xA1, 0xB2, 0xC3, 0xA1, 0xB2, 0xC3, 0xA1, 0xB2, 0xC3, 0xA1, 0xB2, 0xC3, kUntouched };
    EXPECT_EQ(buf, want);
}

TEST(FillBySample, NothingToDoLeavesTheBufferAlone)
{
    const unsigned char sample[4] = { 1, 2, 3, 4 };
    Bytes buf(64, kUntouched);
    fillBySample(buf.data(), sample, 4, 0);
    fillBySample(buf.data(), sample, 4, -2);
    fillBySample2D(buf.data(), sample, 4, 0, 3, 16);
    fillBySample2D(buf.data(), sample, 4, 3, 0, 16);
    fillBySample2D(buf.data(), sample, 4, -1, 3, 16);
    fillBySample2D(buf.data(), sample, 1, 0, 3, 4, 16);
    fillBySample2D(buf.data(), sample, 1, 3, -1, 4, 16);
    EXPECT_EQ(buf, Bytes(64, kUntouched));
}

TEST(FillBySample2D, FillsRowsAndKeepsTheGaps)
{
    struct Case
    {
        int size, width, height, elementBytes, rowBytes;
    };
    const Case cases[] = {
        { 4, 5, 3, 4, 20 }, // packed rows: one contiguous block
        { 4, 5, 3, 4, 28 }, // gaps between rows
        { 2, 7, 4, 2, 16 }, // odd width, 2-byte elements
        { 8, 3, 2, 8, 32 }, { 3, 4, 3, 3, 15 }, // size without wide stores, one byte of gap per row
        { 1, 6, 3, 4, 24 }, // one channel of 4-byte pixels: every fourth byte
        { 2, 5, 3, 6, 32 }, // 16-bit channel of 6-byte pixels
        { 4, 3, 2, 16, 48 }, // float channel of 4-float pixels
        { 3, 4, 2, 5, 20 }, // 3-byte elements 5 bytes apart
        { 1, 9, 1, 1, 9 }, // single row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " width " << c.width << " height " << c.height
                                        << " step " << c.elementBytes << " row " << c.rowBytes);
        const Bytes sample = sampleOf(c.size);
        const std::size_t total = static_cast<std::size_t>(c.rowBytes) * (c.height - 1)
            + static_cast<std::size_t>(c.elementBytes) * (c.width - 1) + c.size;
        Bytes buf(total, kUntouched);
        if (c.elementBytes == c.size)
            fillBySample2D(buf.data(), sample.data(), c.size, c.width, c.height, c.rowBytes);
        else
            fillBySample2D(buf.data(), sample.data(), c.size, c.width, c.height, c.elementBytes, c.rowBytes);
        // The seven-argument form must agree with the six-argument one when elements are adjacent.
        Bytes seven(total, kUntouched);
        fillBySample2D(seven.data(), sample.data(), c.size, c.width, c.height, c.elementBytes, c.rowBytes);
        EXPECT_EQ(seven, buf);

        for (std::size_t i = 0; i < total; ++i) {
            const int y = static_cast<int>(i / c.rowBytes);
            const int inRow = static_cast<int>(i % c.rowBytes);
            const int x = inRow / c.elementBytes;
            const int b = inRow % c.elementBytes;
            const bool written = y < c.height && x < c.width && b < c.size;
            ASSERT_EQ(buf[i], written ? sample[b] : kUntouched) << "byte " << i;
        }
    }
}

} // namespace test_fillsample
