// Malformed profiles: each is refused with a diagnostic, never a crash or a partial success.

#include "cmm/profile/cprofile.h"
#include "cmm/profile/profileiotestutil.h"
#include "cmm/profile/profiletestutil.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace test_profileio_malformed {

using namespace Nuvra::CMM;
using namespace ProfileTest;

namespace {

// One refused input. The name becomes the test name through the generator below, and the bytes
// come from a plain function pointer, so a row's lambda must not capture anything.
struct Malformed
{
    const char* name;
    QByteArray (*make)();
};

// Builds an mft2 element that ends right after its two table entry counts. No curve or grid data
// follows, so the dimensions have to be held against the tag size before anything is read.
QByteArray mft2Header(int inputs, int outputs, int points, int n, int m)
{
    QByteArray b = typeBase("mft2");
    b.append(char(inputs)).append(char(outputs)).append(char(points)).append('\0');
    b.append(identityMatrix());
    put16(b, uint16_t(n));
    put16(b, uint16_t(m));
    return b;
}

const Malformed kMalformed[] = {
    { "truncated header", [] { return minimalProfile().left(100); } },
    { "truncated after the header", [] { return minimalProfile().left(140); } },
    { "size larger than the data",
        [] {
            QByteArray b = minimalProfile();
            set32(b, 0, uint32_t(b.size() + 4));
            return b;
        } },
    { "tag offset past the end",
        [] {
            QByteArray b = minimalProfile();
            set32(b, 132 + 4, uint32_t(b.size() + 64));
            return b;
        } },
    { "tag offset plus size overflows",
        [] {
            QByteArray b = minimalProfile();
            // 0xFFFFFFF0 + 0x20 wraps to 0x10 in 32 bits, which would pass a plain end-of-file
            // comparison. The bound has to be checked without that wrap.
            set32(b, 132 + 4, 0xFFFFFFF0u);
            set32(b, 132 + 8, 0x20);
            return b;
        } },
    { "tag inside the tag table",
        [] {
            QByteArray b = minimalProfile();
            // With two tags the table covers bytes 132 to 155, so offset 132 lies inside the file
            // but on the table's own first entry.
            set32(b, 132 + 4, 132);
            return b;
        } },
    { "tag of size zero",
        [] {
            QByteArray b = minimalProfile();
            set32(b, 132 + 8, 0);
            return b;
        } },
    { "oversized tag",
        [] {
            QByteArray b = minimalProfile();
            set32(b, 132 + 12 + 8, uint32_t(b.size()));
            return b;
        } },
    { "partly overlapping tags",
        [] {
            QByteArray b = minimalProfile();
            // Both entries stay inside the file, so only comparing the tag ranges with each other
            // reveals this.
            set32(b, 132 + 8, get32(b, 132 + 8) + 8); // desc runs into wtpt
            return b;
        } },
    { "huge tag count",
        [] {
            QByteArray b = minimalProfile();
            // 0x7FFFFFFF * 12 is 0xFFFFFFF4 in 32 bits, so the table size must not be computed
            // that way before the count is bounded.
            set32(b, 128, 0x7FFFFFFF);
            return b;
        } },
    { "negative tag count",
        [] {
            QByteArray b = minimalProfile();
            // Times 12 this count wraps to 0 in 32 bits, and read as a signed int it is below
            // zero; either would slip past an upper limit.
            set32(b, 128, 0x80000000u);
            return b;
        } },
    { "tags repeating one block",
        [] {
            // 2000 signatures sharing one 64 KiB raw block would read 128 MiB.
            std::vector<Tag> tags;
            for (uint32_t i = 0; i < 2000; ++i)
                tags.push_back({ sig("zz00") + i, {} });
            QByteArray b = makeProfile(tags);
            const uint32_t offset = uint32_t(b.size());
            b.append(typeBase("blob")).append(QByteArray(65536, 'x'));
            for (uint32_t i = 0; i < 2000; ++i) {
                set32(b, 132 + 12 * i + 4, offset);
                set32(b, 132 + 12 * i + 8, 65544);
            }
            // The block was appended after makeProfile() had filled in the size. Without this
            // update it would lie beyond the declared end, and the repetition would not be what is
            // tested.
            set32(b, 0, uint32_t(b.size()));
            return b;
        } },
    { "tag type zero",
        [] {
            QByteArray t = xyzTag(1, 1, 1);
            set32(t, 0, 0);
            return withTag(sig("wtpt"), t);
        } },
    { "tag type of another family",
        [] {
            return withTag(sig("wtpt"), curvTag({ 0, 65535 }));
        } },
    { "XYZ too short", [] { return withTag(sig("wtpt"), xyzTag(1, 1, 1).left(16)); } },
    { "desc count beyond the tag",
        [] {
            QByteArray t = descTag("abc");
            set32(t, 8, 1000);
            return withTag(sig("desc"), t);
        } },
    { "mluc with a huge record count",
        [] {
            QByteArray t = mlucTag({ { "en", "US", "x" } });
            set32(t, 8, 0x10000000);
            return withTag(sig("desc"), t, 0x04000000);
        } },
    { "sf32 of the wrong size", [] { return withTag(sig("chad"), typeBase("sf32") + QByteArray(12, '\0')); } },
    { "chrm with four channels",
        [] {
            QByteArray t = typeBase("chrm");
            // Four channels with 4 * 8 = 32 bytes of coordinates: the length fits the count, so
            // the count itself has to be refused.
            put16(t, 4);
            put16(t, 0);
            t.append(QByteArray(32, '\0'));
            return withTag(sig("chrm"), t);
        } },
    { "zero-length curve", [] { return withTag(sig("rTRC"), typeBase("curv")); } },
    { "curve shorter than its count",
        [] {
            QByteArray t = curvTag({ 0, 100, 200 });
            set32(t, 8, 100);
            return withTag(sig("rTRC"), t);
        } },
    { "curve count above 65535",
        [] {
            QByteArray t = curvTag({ 0, 65535 });
            // 70000 cut to 16 bits would be 4464, so the count must be judged at its full width.
            set32(t, 8, 70000);
            return withTag(sig("rTRC"), t);
        } },
    { "parametric type 5",
        [] {
            // All seven parameters are present, so only the function type, one past the last known
            // type 4, is wrong.
            return withTag(sig("rTRC"), paraTag(5, { 1, 1, 1, 1, 1, 1, 1 }));
        } },
    { "parametric curve without parameters", [] { return withTag(sig("rTRC"), paraTag(4, {})); } },
    { "huge mft2 grid", [] { return withTag(sig("A2B0"), mft2Header(15, 15, 255, 2, 2)); } },
    { "mft2 grid beyond the tag", [] { return withTag(sig("A2B0"), mft2Header(3, 3, 200, 2, 2)); } },
    { "mft2 with one-entry tables", [] { return withTag(sig("A2B0"), mft2Tag(3, 3, 2, 1, 2)); } },
    { "mft2 with one grid point", [] { return withTag(sig("A2B0"), mft2Tag(3, 3, 1, 2, 2)); } },
    { "mft2 with 17 channels", [] { return withTag(sig("A2B0"), mft2Tag(3, 17, 2, 2, 2)); } },
    { "mft1 with no input channel", [] { return withTag(sig("A2B0"), mft1Tag(0, 3, 2)); } },
    { "mft2 grid of nine dimensions", [] { return withTag(sig("A2B0"), mft2Tag(9, 1, 2, 2, 2)); } },
    { "mAB with differing grid points",
        [] {
            return withTag(sig("A2B0"), mABTag("mAB ", 3, 3, { 3, 3, 5 }), 0x04200000);
        } },
    { "mAB grid of nine dimensions",
        [] {
            // Nine dimensions of 2 points are just 512 nodes, so it is the dimension count and not
            // the data size that is refused.
            return withTag(sig("A2B0"), mABTag("mAB ", 9, 1, { 2, 2, 2, 2, 2, 2, 2, 2, 2 }), 0x04200000);
        } },
    { "mAB grid precision 3",
        [] {
            return withTag(sig("A2B0"), mABTag("mAB ", 3, 3, { 2, 2, 2 }, 3), 0x04200000);
        } },
    { "mAB element offset beyond the tag",
        [] {
            QByteArray t = mABTag("mAB ", 3, 3, { 2, 2, 2 });
            // The five element offsets start at byte 12 in the order B curves, matrix, M curves,
            // grid, A curves; 12 + 12 is thus the grid's.
            set32(t, 12 + 12, uint32_t(t.size() + 100));
            return withTag(sig("A2B0"), t, 0x04200000);
        } },
    { "mAB grid element cut short",
        [] {
            QByteArray t = mABTag("mAB ", 3, 3, { 2, 2, 2 });
            set32(t, 12 + 12, uint32_t(t.size() - 10));
            return withTag(sig("A2B0"), t, 0x04200000);
        } },
    { "mAB elements pointing back into the table",
        [] {
            // Curve offset at the table's own header: its bytes are read as a curve element and refused.
            QByteArray t = mABTag("mAB ", 3, 3, { 2, 2, 2 });
            set32(t, 12 + 16, 8);
            return withTag(sig("A2B0"), t, 0x04200000);
        } },
    { "mAB whose curves point at a nested table",
        [] {
            // The A curves point at a complete mAB element: tables never nest, so it is refused.
            QByteArray t = mABTag("mAB ", 3, 3, { 2, 2, 2 });
            const uint32_t inner = uint32_t(t.size());
            t.append(mABTag("mAB ", 3, 3, { 2, 2, 2 }));
            set32(t, 12 + 16, inner);
            return withTag(sig("A2B0"), t, 0x04200000);
        } },
    { "mAB matrix on four channels",
        [] {
            // A nonzero matrix offset declares the element present, and the matrix is 3 by 3, so
            // it cannot take part in a table with four outputs.
            QByteArray t = mABTag("mAB ", 3, 4, { 2, 2, 2 });
            set32(t, 12 + 4, 12); // matrix offset on a four-output table
            return withTag(sig("A2B0"), t, 0x04200000);
        } },
};

class MalformedProfile : public ::testing::TestWithParam<Malformed>
{
};

TEST_P(MalformedProfile, IsRefusedCleanly)
{
    // Must exist before loadBytes() runs, or the diagnostics would miss it and the check on its
    // log would fail.
    MessageCapture capture; // keeps the expected diagnostics out of the test output
    const QByteArray bytes = GetParam().make();
    cProfile p;
    EXPECT_FALSE(loadBytes(p, bytes));
    EXPECT_FALSE(capture.log().isEmpty());
}

// GoogleTest allows only letters, digits and underscores in these names and wants them unique, so
// "tag of size zero" becomes "tag_of_size_zero" and two rows must not differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedProfile, ::testing::ValuesIn(kMalformed), [](const ::testing::TestParamInfo<Malformed>& info) {
        std::string n = info.param.name;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

} // namespace

} // namespace test_profileio_malformed
