// The colour-managed copy against lcms2 as an independent oracle.

#include "datastorage/color/transfertestutil.h"

#include "cmm/profile/builtinprofiles.h"
#include "cmm/profile/cprofile.h"
#include "support/lcms2oracle.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QFile>

#include <cstdlib>
#include <vector>

namespace test_cmmtransfer_lcms {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Test;

namespace {

// Serialises a profile in memory so that lcms can open the same data. A failed save gives an empty
// array, which the test checks before using it.
QByteArray profileBytes(const CMM::cProfile& profile)
{
    QBuffer buffer;
    return profile.Save(buffer) ? buffer.data() : QByteArray();
}

// Returns an empty array if the file cannot be opened, so the caller has to check for that.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(CMMTransferOracle, RGBAOntoCMYKAMatchesLcms)
{
    const auto rgbProfile = registryProfile("*sRGB");
    const auto cmykProfile = registryProfile("*CMYK");
    ASSERT_TRUE(rgbProfile && cmykProfile);

    // Every combination of 17 levels per colour channel, with varying alpha, in a plane that does
    // not line up with whole tiles.
    const int levels = 17;
    const int count = levels * levels * levels;
    // 17 * 17 * 17 is 4913, and rounding up to full rows of 100 gives 50 rows, or 5000 pixels. The
    // 87 pixels left over repeat the first combinations through the modulo below.
    const SizeT<int> size(100, (count + 99) / 100);
    std::vector<unsigned char> rgba(std::size_t(size.width) * std::size_t(size.height) * 4, 0);
    for (int i = 0; i < size.width * size.height; ++i) {
        const int k = i % count;
        // Splits k into base-17 digits: k = 300 gives red 11, green 0 and blue 1, hence (176, 0,
        // 16). The top level, 16 * 16 = 256, does not fit a byte and is capped at 255.
        rgba[std::size_t(i) * 4 + 0] = (unsigned char)std::min(255, (k % levels) * 16);
        rgba[std::size_t(i) * 4 + 1] = (unsigned char)std::min(255, (k / levels % levels) * 16);
        rgba[std::size_t(i) * 4 + 2] = (unsigned char)std::min(255, (k / levels / levels) * 16);
        // The cast keeps the low 8 bits. As 37 is odd, alpha runs through all 256 values before it
        // repeats.
        rgba[std::size_t(i) * 4 + 3] = (unsigned char)(i * 37);
    }
    const ChannelSet RGBA { ChRed, ChGreen, ChBlue, ChAlpha };
    const ChannelSet CMYKA { ChCyan, ChMagenta, ChYellow, ChBlack, ChAlpha };
    PixelPlane source(RGBA, TypeU8, size);
    setData(source, source.rect(), rgba.data(), unsigned(size.width * 4), PixelFormat(RGBA, TypeU8));
    PixelPlane destination(CMYKA, TypeU8, size, cmykProfile);
    copy(destination, source, source.rect(), PointT<int>(0, 0));
    std::vector<unsigned char> ours(rgba.size() / 4 * 5);
    getData(destination, destination.rect(), ours.data(), unsigned(size.width * 5), PixelFormat(CMYKA, TypeU8));

    const QByteArray rgbBytes = profileBytes(*rgbProfile);
    const QByteArray cmykBytes = fileBytes(QString::fromLatin1(CMM::BuiltinCMYKResource));
    ASSERT_FALSE(rgbBytes.isEmpty());
    ASSERT_FALSE(cmykBytes.isEmpty());
    cmsHPROFILE in = cmsOpenProfileFromMem(rgbBytes.constData(), cmsUInt32Number(rgbBytes.size()));
    cmsHPROFILE out = cmsOpenProfileFromMem(cmykBytes.constData(), cmsUInt32Number(cmykBytes.size()));
    ASSERT_TRUE(in && out);
    const cmsUInt32Number cmykA8 = COLORSPACE_SH(PT_CMYK) | CHANNELS_SH(4) | EXTRA_SH(1) | BYTES_SH(1);
    // Without cmsFLAGS_COPY_ALPHA lcms leaves the extra channel of the output unwritten.
    cmsHTRANSFORM transform = cmsCreateTransform(in, TYPE_RGBA_8, out, cmykA8, INTENT_PERCEPTUAL, cmsFLAGS_COPY_ALPHA);
    ASSERT_TRUE(transform);
    std::vector<unsigned char> oracle(ours.size());
    cmsDoTransform(transform, rgba.data(), oracle.data(), cmsUInt32Number(size.width * size.height));
    cmsDeleteTransform(transform);
    cmsCloseProfile(in);
    cmsCloseProfile(out);

    int worst = 0;
    int failures = 0;
    for (std::size_t i = 0; i < ours.size() / 5; ++i) {
        for (int c = 0; c < 4; ++c) {
            const int d = std::abs(int(ours[i * 5 + std::size_t(c)]) - int(oracle[i * 5 + std::size_t(c)]));
            worst = std::max(worst, d);
            // A difference of 1 is accepted as rounding. The counter goes up only for larger
            // differences and limits the messages to ten; later ones still raise worst and fail
            // the check after the loop.
            if (d > 1 && ++failures <= 10)
                ADD_FAILURE() << "pixel " << i << " (" << int(rgba[i * 4]) << ", " << int(rgba[i * 4 + 1]) << ", "
                              << int(rgba[i * 4 + 2]) << ") channel " << c << ": " << int(ours[i * 5 + std::size_t(c)])
                              << " against " << int(oracle[i * 5 + std::size_t(c)]);
        }
        // Alpha must be exact and is compared with the input, not with lcms. The assertion stops
        // at the first wrong pixel.
        ASSERT_EQ(ours[i * 5 + 4], rgba[i * 4 + 3]) << "alpha of pixel " << i;
    }
    EXPECT_LE(worst, 1);
}

} // namespace

} // namespace test_cmmtransfer_lcms
