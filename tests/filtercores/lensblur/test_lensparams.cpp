// The lens parameter record: its defaults and the limits applied to values read from outside.

#include "filtercores/lensblur/lensparams.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace test_lensparams {

using namespace Nuvra::Document::Filters;

namespace {

// The seven arguments are plain ints, so two swapped ones would still compile; the tables below
// depend on this order.
LensBlurParams record(int radius, int toolMode, int flags, int creamy, int vertices, int curvature, int angle)
{
    LensBlurParams p;
    p.Radius = radius;
    p.ToolMode = toolMode;
    p.Flags = flags;
    p.Creamy = creamy;
    p.Vertices = vertices;
    p.Curvature = curvature;
    p.Angle = angle;
    return p;
}

struct ClampCase
{
    const char* name;
    LensBlurParams in;
    LensBlurParams out;
};

// Radius is held to 1..100, Creamy and Curvature to -100..100, Vertices to 3..11 and Angle to
// 0..360. Angle stops at the end of its range instead of wrapping, so 361 gives 360 and not 1.
// ToolMode and Flags have no limits here and come back as given, even INT_MAX and INT_MIN.
const ClampCase kClamp[] = {
    { "in range unchanged", record(37, 4, 1, -20, 7, 55, 300), record(37, 4, 1, -20, 7, 55, 300) },
    { "range ends unchanged", record(1, 0, 0, -100, 3, 100, 0), record(1, 0, 0, -100, 3, 100, 0) },
    { "other range ends unchanged", record(100, 0, 0, 100, 11, -100, 360), record(100, 0, 0, 100, 11, -100, 360) },
    { "all below", record(0, -5, -8, -101, 2, -101, -1), record(1, -5, -8, -100, 3, -100, 0) },
    { "all above", record(101, 9, 6, 101, 12, 101, 361), record(100, 9, 6, 100, 11, 100, 360) },
    { "extremes of int", record(INT_MIN, INT_MAX, INT_MIN, INT_MAX, INT_MIN, INT_MAX, INT_MIN),
        record(1, INT_MAX, INT_MIN, 100, 3, 100, 0) },
};

class LensParamsClamp : public ::testing::TestWithParam<ClampCase>
{
};

TEST_P(LensParamsClamp, LimitsEachRangedField)
{
    EXPECT_TRUE(lensParamsClamped(GetParam().in) == GetParam().out) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LensParamsClamp, ::testing::ValuesIn(kClamp), [](const ::testing::TestParamInfo<ClampCase>& info) {
        std::string n = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in these names, and they must
        // differ within the table: "all below" becomes all_below.
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

} // namespace

TEST(LensParams, DefaultsAndFieldwiseEquality)
{
    const LensBlurParams p;
    EXPECT_TRUE(p == record(15, 0, 0, 0, 3, 0, 0));
    int LensBlurParams::*const fields[] = { &LensBlurParams::Radius, &LensBlurParams::ToolMode, &LensBlurParams::Flags,
        &LensBlurParams::Creamy, &LensBlurParams::Vertices, &LensBlurParams::Curvature, &LensBlurParams::Angle };
    for (int field = 0; field < 7; ++field) {
        // Starting from the defaults again on each pass isolates one field, so a field forgotten
        // by the comparison fails under its own index. A new field needs an entry in the array and
        // a higher loop bound.
        LensBlurParams q;
        q.*fields[field] += 1;
        EXPECT_FALSE(p == q) << "field " << field;
    }
}

} // namespace test_lensparams
