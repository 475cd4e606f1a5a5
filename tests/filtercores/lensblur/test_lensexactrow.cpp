// Exact 8-bit rows against the float sliding window they replace: every pixel of every row must
// give the same bits, for discs and for irregular kernels (runs of varied width, empty rows),
// tiles inside the area and at each of its borders, rows narrower than a vector lane and kernels
// wider than the area.

#include "filtercores/lensblur/lensexactrow.h"

#include "filtercores/lensblur/bokehkernel.h"
#include "filtercores/lensblur/lensblurintthread.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace test_lensexactrow {

using namespace Nuvra::DataStorage;
using namespace Nuvra::Document::Filters;
using Nuvra::MatrixDynamic;

struct Case
{
    const char* name;
    std::function<MatrixDynamic<unsigned char>(int)> kernel;
    int half;
    RectT<int> area; // the source area, within an image that starts at (0, 0)
    RectT<int> tile; // inside the area
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

namespace {

// Rows of varied runs: some empty, the centre always set.
MatrixDynamic<unsigned char> irregular(int h)
{
    MatrixDynamic<unsigned char> k(2 * h + 1, 2 * h + 1);
    for (int j = 0; j <= 2 * h; ++j) {
        if (j != h && j % 5 == 2)
            continue; // an empty row
        const int first = -((j * 7 + 3) % (h + 1));
        const int last = (j * 11 + 1) % (h + 1);
        for (int d = first; d <= last; ++d)
            k(j, d + h) = 1;
    }
    k(h, h) = 1;
    return k;
}

MatrixDynamic<unsigned char> disc(int h)
{
    MatrixDynamic<unsigned char> k;
    GetMaskCircle(float(h), k);
    return k;
}

const Case kCases[] = {
    { "disc inside a larger area", disc, 20, { 0, 0, 150, 120 }, { 40, 40, 110, 80 } },
    { "disc over the whole area", disc, 7, { 0, 0, 61, 45 }, { 0, 0, 61, 45 } },
    { "irregular rows at every border", irregular, 9, { 3, 2, 50, 37 }, { 3, 2, 50, 37 } },
    { "irregular rows, tile narrower than a lane", irregular, 12, { 10, 5, 80, 70 }, { 30, 20, 37, 60 } },
    { "kernel wider than the area", irregular, 40, { 0, 0, 33, 29 }, { 0, 0, 33, 29 } },
    { "one-pixel tile", disc, 3, { 0, 0, 9, 9 }, { 4, 4, 5, 5 } },
    { "radius 0", disc, 0, { 0, 0, 40, 3 }, { 0, 0, 40, 3 } },
};

} // namespace

class ExactRows : public ::testing::TestWithParam<Case>
{
};

TEST_P(ExactRows, EqualTheFloatWindow)
{
    const Case& c = GetParam();
    const MatrixDynamic<unsigned char> kernel = c.kernel(c.half);
    const KernelSpans spans = kernelSpans(kernel);
    ASSERT_TRUE(exactU8Kernel(spans)) << c.name;

    // The area's samples with exactU8Pad zeros on either side of each row.
    const int pad = exactU8Pad(c.half);
    const std::ptrdiff_t stride = c.area.width() + 2 * pad;
    std::vector<unsigned char> buffer(std::size_t(stride) * std::size_t(c.area.height()), 0);
    for (int y = 0; y < c.area.height(); ++y)
        for (int x = 0; x < c.area.width(); ++x)
            buffer[std::size_t(y * stride + pad + x)] = (unsigned char)((x * 37 + y * 101 + (x * y) % 13) * 7 % 256);
    const SourceArea<unsigned char> src { buffer.data() + pad, c.area, stride, pad };

    ExactMeanRows rows;
    rows.resize(c.tile.width(), c.area.height(), c.half);
    rows.prepare(src, spans, c.tile.left);
    std::vector<unsigned char> got(std::size_t(c.tile.width()));
    slidingWindow window;
    window.SetSize(c.half);
    int bad = 0;
    for (int y = c.tile.top; y < c.tile.bottom && bad < 5; ++y) {
        rows.row(y, c.tile.right, got.data());
        window.invalidate();
        for (int x = c.tile.left; x < c.tile.right && bad < 5; ++x) {
            unsigned char want = 0;
            LensBlurProcessPixel(window, src, kernel, c.half, x, y, want);
            if (got[std::size_t(x - c.tile.left)] != want) {
                ++bad;
                ADD_FAILURE() << c.name << ": at (" << x << ", " << y << ") got "
                              << int(got[std::size_t(x - c.tile.left)]) << ", want " << int(want);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ExactRows, ::testing::ValuesIn(kCases), [](const ::testing::TestParamInfo<Case>& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

TEST(ExactMeanRowsLimit, SumsStayExactFloats)
{
    // The largest kernel taken holds ExactU8MaxElements elements: 255 each still sums exactly.
    EXPECT_LE(double(ExactU8MaxElements) * 255.0, 16777216.0);
    EXPECT_GT(double(ExactU8MaxElements + 1) * 255.0, 16777216.0) << "the limit wastes no kernel";
    KernelSpans square;
    square.half = 128;
    square.first.assign(257, -128);
    square.last.assign(257, 128);
    EXPECT_FALSE(exactU8Kernel(square)) << "257 x 257 elements may round";
    square.half = 127;
    square.first.assign(255, -127);
    square.last.assign(255, 127);
    EXPECT_TRUE(exactU8Kernel(square));
}

} // namespace test_lensexactrow
