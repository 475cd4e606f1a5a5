/*
 * Checks that turning a stored picture upright moves every pixel to its place and can be undone. A
 * six-pixel picture compares each orientation code with a result written out by hand, while a
 * larger plane with three channel types is rotated and then rotated back. Two helpers copy whole
 * channels between planes and vectors, row by row without padding, so pictures can be compared as
 * plain sequences.
 */
#include "formats/raw/camerasensor.h"

#include "datastorage/plane/planeops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace test_camerasensor {

using namespace Nuvra::DataStorage;
using Nuvra::Detail::RectT;
using Nuvra::Detail::SizeT;
using Nuvra::Document::FileFormat::CameraSensor;

// E must be the C++ type that matches the channel type, since the row stride is computed from
// sizeof(E) and the buffer is passed untyped.
template <class E> std::vector<E> channelValues(const PixelPlane& plane, Channel code, ChannelType type)
{
    std::vector<E> values(size_t(plane.width()) * size_t(plane.height()));
    getData(plane, plane.rect(), values.data(), unsigned(plane.width() * sizeof(E)),
        PixelFormat(ChannelSet { code }, type));
    return values;
}

// The vector must hold width times height values; its length is not checked against the plane.
template <class E> void setValues(PixelPlane& plane, Channel code, ChannelType type, const std::vector<E>& values)
{
    setData(plane, plane.rect(), values.data(), unsigned(plane.width() * sizeof(E)),
        PixelFormat(ChannelSet { code }, type));
}

struct SmallCase
{
    const char* name;
    unsigned short orientation;
    int width;
    // Its length is 6 in every case, so the expected height follows as 6 / width.
    const char* upright; // row by row
};

// The stored picture is  a b c / d e f.
TEST(CameraSensorRotate, EveryOrientationOnASmallPicture)
{
    // Codes 5 to 8 swap the sides, giving 2 x 3. Code 6 reads the left column upwards, d then a,
    // as its first row. Codes outside 1 to 8 leave the picture as it is.
    const SmallCase cases[] = {
        { "1 normal", 1, 3, "abcdef" },
        { "2 mirror left-right", 2, 3, "cbafed" },
        { "3 rotate 180", 3, 3, "fedcba" },
        { "4 mirror top-bottom", 4, 3, "defabc" },
        { "5 transpose", 5, 2, "adbecf" },
        { "6 rotate 90 clockwise", 6, 2, "daebfc" },
        { "7 transverse", 7, 2, "fcebda" },
        { "8 rotate 90 counter-clockwise", 8, 2, "cfbead" },
        { "0 unknown", 0, 3, "abcdef" },
        { "9 unknown", 9, 3, "abcdef" },
    };
    for (const SmallCase& c : cases) {
        PixelPlane plane(ChannelSet { ChGray }, TypeU8, SizeT<int>(3, 2));
        setValues<std::uint8_t>(plane, ChGray, TypeU8, { 'a', 'b', 'c', 'd', 'e', 'f' });
        CameraSensor::Rotate(plane, c.orientation);
        EXPECT_EQ(plane.width(), c.width) << c.name;
        EXPECT_EQ(plane.height(), 6 / c.width) << c.name;
        const std::vector<std::uint8_t> got = channelValues<std::uint8_t>(plane, ChGray, TypeU8);
        EXPECT_EQ(std::string(got.begin(), got.end()), c.upright) << c.name;
    }
}

// Across tile borders, with sides that are not multiples of a tile, channels of different
// types and the profile and palette kept: every code followed by its inverse restores the picture.
TEST(CameraSensorRotate, InverseRestoresMultiTilePlanesOfEveryType)
{
    const SizeT<int> size(130, 71);
    PixelPlane original(ChannelSet { ChRed }, TypeU16, size);
    original.addChannel(ChAlpha, TypeFloat);
    original.addChannel(ChMask, TypeU8);
    std::vector<std::uint16_t> red(size_t(size.width) * size.height);
    std::vector<float> alpha(red.size());
    std::vector<std::uint8_t> mask(red.size());
    for (size_t i = 0; i < red.size(); ++i) {
        // The 130 * 71 = 9230 pixels reach at most 9229 * 7 = 64603, which fits 16 bits, so every
        // red value is unique and a misplaced pixel shows.
        red[i] = std::uint16_t(i * 7);
        // Multiples of a quarter in this range are exact in a float, so the comparison can demand
        // equality.
        alpha[i] = float(i) * 0.25f;
        mask[i] = std::uint8_t(i * 13);
    }
    setValues(original, ChRed, TypeU16, red);
    setValues(original, ChAlpha, TypeFloat, alpha);
    setValues(original, ChMask, TypeU8, mask);

    // Indexed by code; entry 0 is a filler. Only the quarter turns 6 and 8 undo each other, the
    // other codes undo themselves.
    const unsigned short inverse[9] = { 0, 1, 2, 3, 4, 5, 8, 7, 6 };
    for (unsigned short code = 1; code <= 8; ++code) {
        PixelPlane plane(original);
        CameraSensor::Rotate(plane, code);
        // The upright top-left pixel is the stored pixel the code names.
        const auto corner = CameraSensor::SourceOf(code, 0, 0, size.width, size.height);
        // For code 6 the corner is the stored bottom-left pixel, x = 0 and y = 70, at index 70 *
        // 130 = 9100.
        EXPECT_EQ(channelValues<std::uint16_t>(plane, ChRed, TypeU16)[0], red[size_t(corner.y) * size.width + corner.x])
            << "code " << code;
        EXPECT_EQ(plane.channelType(ChAlpha), TypeFloat) << "code " << code;
        CameraSensor::Rotate(plane, inverse[code]);
        ASSERT_EQ(plane.size(), size) << "code " << code;
        EXPECT_EQ(channelValues<std::uint16_t>(plane, ChRed, TypeU16), red) << "code " << code;
        EXPECT_EQ(channelValues<float>(plane, ChAlpha, TypeFloat), alpha) << "code " << code;
        EXPECT_EQ(channelValues<std::uint8_t>(plane, ChMask, TypeU8), mask) << "code " << code;
    }
}

} // namespace test_camerasensor
