// The preview of the TIFF reader on the generated corpus, at every step: the image sampled every
// s-th pixel of every s-th row, in every layout, depth and colour space, also once turned upright.

#include "formats/tiff/tifffilestruct.h"

#include "datastorage/plane/planeops.h"

#include "support/tiffcorpus.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_tiffpreviewcorpus {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::DataStorage;
using Bytes = std::vector<unsigned char>;

Bytes pixelsOf(const PixelPlane& plane)
{
    const PixelFormat format = plane.pixelFormat(FilterAll);
    Bytes out(std::size_t(plane.width()) * plane.height() * format.count(), 0);
    getData(plane, plane.rect(), out.data(), unsigned(plane.width() * format.count()), format);
    return out;
}

struct Read
{
    PixelPlane image;
    PixelPlane preview;
    QString error;
};

Read readImage(const QString& path, unsigned previewSize)
{
    Read r;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("cannot open");
        return r;
    }
    try {
        TiffFileStruct tiff(&file);
        PContainerNode root;
        if (!tiff.ReadMetaData(root))
            r.error = QStringLiteral("no directory");
        else
            tiff.ReadImage(r.image, r.preview, previewSize, nullptr);
    } catch (const FileFormatError& e) {
        r.error = e.message();
    }
    return r;
}

// The preview holds the image's pixels whose column and row are multiples of the step (8 and 2
// here; the reader's oracle checks 4); for the turned files that holds at the steps that divide
// the last column and row (2 on 67 x 45).
TEST(TiffPreviewCorpus, PreviewIsTheImageSampled)
{
    const QString missing = Nuvra::Test::TiffCorpus::missingTool();
    if (!missing.isEmpty())
        GTEST_SKIP() << "the corpus needs " << missing.toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString error;
    const std::vector<Nuvra::Test::TiffCorpusFile> files = Nuvra::Test::TiffCorpus::Generate(dir.path(), &error);
    ASSERT_FALSE(files.empty()) << error.toStdString();
    for (const Nuvra::Test::TiffCorpusFile& f : files) {
        const bool turned = f.name.contains(QStringLiteral("orientation")) && !f.name.endsWith(QLatin1Char('1'));
        for (const unsigned previewSize : { 8u, 33u }) {
            const std::string name = f.name.toStdString() + " at " + std::to_string(previewSize);
            const Read r = readImage(f.path, previewSize);
            ASSERT_TRUE(r.error.isEmpty()) << name << ": " << r.error.toStdString();
            const int w = r.image.width(), h = r.image.height();
            const int step = int(TiffFileStruct::PreviewStep(unsigned(w), unsigned(h), previewSize));
            if (turned && ((w - 1) % step || (h - 1) % step))
                continue;
            ASSERT_EQ(r.preview.size(), SizeT<int>((w + step - 1) / step, (h + step - 1) / step)) << name;
            const Bytes image = pixelsOf(r.image);
            const std::size_t n = std::size_t(r.image.pixelFormat(FilterAll).count());
            Bytes sampled;
            for (int y = 0; y < h; y += step)
                for (int x = 0; x < w; x += step) {
                    const auto at = image.begin() + std::ptrdiff_t((std::size_t(y) * w + x) * n);
                    sampled.insert(sampled.end(), at, at + std::ptrdiff_t(n));
                }
            EXPECT_EQ(pixelsOf(r.preview), sampled) << name;
        }
    }
}

} // namespace test_tiffpreviewcorpus
