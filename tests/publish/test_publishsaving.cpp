// The image for upload: format choice, reduction to the service's limits, the encoding read back by
// ImageMagick's identify, the user's settings left alone, a failed encoding reported, and a GUI
// thread that keeps turning while it waits.

#include "publish/publishdialog.h"

#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/qimage/qimagebridge.h"
#include "document/metadata.h"
#include "platform/applicationsettings.h"
#include "support/isolatedhome.h"
#include "support/loopgapmeter.h"

#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

namespace test_publishsaving {

using namespace Nuvra;
using Publish::PublishDialog;

// A dialog with a service's upload limits, and a way to ask for a format nobody writes.
class LimitedDialog : public PublishDialog
{
public:
    // The limits are members of the base class, so they can only be assigned once its constructor
    // has run. The tests pass 0 for a side without a limit.
    LimitedDialog(int width, int height)
    {
        maxUploadWidth = width;
        maxUploadHeight = height;
    }
    // encode() calls this between SetDataSource and StartSaving, so the name is in place when the
    // encoding begins.
    void forceFormat(const QString& format) { imageFormat = format; }
};

// The pixels are opaque whatever the format, so an ARGB32 photo has an alpha channel but no
// transparency until a test sets a pixel.
QImage photo(int width, int height, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y) {
        // Each row is written as 32-bit pixels, so the format must have four bytes per pixel; a
        // smaller one would be written past the end of its row.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgba((x * 255) / width, (y * 255) / height, ((x + y) * 7) & 255, 255);
    }
    return image;
}

// identify's "format width height quality" of the encoded file.
QString identified(const QByteArray& file)
{
    // The directory is deleted when the function returns, so identify has to finish before that.
    QTemporaryDir dir;
    // Without a suffix, identify must recognise the format from the bytes, not from the name.
    const QString path = dir.path() + QStringLiteral("/upload");
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
    // Closing flushes QFile's buffer; identify could otherwise read a file that is cut short.
    out.close();
    QProcess identify;
    // The arguments go to the process as a list without a shell, so the spaces and percent signs
    // need no quoting.
    identify.start(QStringLiteral("identify"), { QStringLiteral("-format"), QStringLiteral("%m %w %h %Q"), path });
    EXPECT_TRUE(identify.waitForStarted()) << "identify (imagemagick) is needed";
    EXPECT_TRUE(identify.waitForFinished(60000));
    EXPECT_EQ(identify.exitCode(), 0) << identify.readAllStandardError().constData();
    return QString::fromLatin1(identify.readAllStandardOutput()).trimmed();
}

// What one run of encode() leaves behind. The format and message are filled in either way, while
// identified stays empty unless the encoding succeeded.
struct Encoded
{
    bool ok = false;
    QString format;
    QString identified;
    QString message;
};

// Takes an image through the dialog as an upload would, from data source to encoded bytes. An
// empty forced name keeps the format the dialog chose.
Encoded encode(const QImage& image, int maxWidth, int maxHeight, const QString& forced = QString())
{
    // Widgets need an application object, so this comes before the dialog is built.
    Nuvra::Test::ensureIsolatedGuiApplication();
    DataStorage::DataPyramid pyramid;
    EXPECT_TRUE(DataStorage::QImage2DataStorage(pyramid, image, false, false));
    LimitedDialog dialog(maxWidth, maxHeight);
    dialog.SetDataSource({}, pyramid);
    if (!forced.isEmpty())
        dialog.forceFormat(forced);
    Encoded result;
    // Read before the encoding starts, so the chosen format is known even when the encoding then
    // fails.
    result.format = dialog.encodedFormat();
    dialog.StartSaving();
    // The encoded bytes may be read only after this wait has returned true.
    result.ok = dialog.WaitSaving();
    result.message = dialog.findChild<QLabel*>(QStringLiteral("textLabel"))->text();
    if (result.ok)
        result.identified = identified(dialog.encodedImage());
    return result;
}

TEST(PublishEncoding, ReducesToTheLimitsAndChoosesTheFormat)
{
    QImage oneTransparent = photo(64, 48, QImage::Format_ARGB32);
    // One transparent pixel among 3072 has to be enough to turn the choice from jpeg to png.
    oneTransparent.setPixel(5, 7, qRgba(10, 20, 30, 0));
    const QImage opaqueAlpha = photo(64, 48, QImage::Format_ARGB32);

    struct Case
    {
        const char* name;
        QImage image;
        int maxWidth, maxHeight;
        const char* format;
        const char* identified;
    };
    // The sides keep their ratio and fractions are cut off. 4000 x 3000 shrinks by 2048/4000 to
    // 2048 x 1536; 641 x 480 gives 480 * 640 / 641 = 479.25, so 479; 300 x 2000 gives 300 * 1024 /
    // 2000 = 153.6, so 153.
    const Case cases[] = {
        { "4000 x 3000 in 2048", photo(4000, 3000), 2048, 2048, "jpeg", "JPEG 2048 1536 90" },
        { "no limits", photo(3000, 200), 0, 0, "jpeg", "JPEG 3000 200 90" },
        { "exactly the limits", photo(640, 480), 640, 480, "jpeg", "JPEG 640 480 90" },
        { "one pixel wider", photo(641, 480), 640, 480, "jpeg", "JPEG 640 479 90" },
        { "tall", photo(300, 2000), 1024, 1024, "jpeg", "JPEG 153 1024 90" },
        { "one transparent pixel", oneTransparent, 0, 0, "png", "PNG 64 48 92" },
        { "opaque alpha", opaqueAlpha, 0, 0, "jpeg", "JPEG 64 48 90" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Encoded encoded = encode(c.image, c.maxWidth, c.maxHeight);
        EXPECT_EQ(encoded.format, QString::fromLatin1(c.format));
        EXPECT_TRUE(encoded.ok) << encoded.message.toStdString();
        EXPECT_EQ(encoded.identified, QString::fromLatin1(c.identified));
    }
}

TEST(PublishEncoding, FailedEncodingStopsWithAMessage)
{
    // The image is valid and has no limits to meet, so the unknown format name is the only reason
    // to fail.
    const Encoded encoded = encode(photo(64, 48), 0, 0, QStringLiteral("nosuchformat"));
    EXPECT_FALSE(encoded.ok);
    EXPECT_TRUE(encoded.message.contains(QLatin1String("could not be encoded"))) << encoded.message.toStdString();
}

TEST(PublishEncoding, TheUsersSettingsAreNeverWritten)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    Nuvra::Platform::SettingsStore& store = Platform::ApplicationSettings::store();
    // Both values differ from what an upload uses: a file of quality 55 would show that the user's
    // setting was read, and a changed value below that it was overwritten.
    store.setValue("FileOptions/Jpeg/Quality", 55);
    store.setValue("FileOptions/PNG/Compression", 9);
    QImage transparent = photo(64, 48, QImage::Format_ARGB32);
    transparent.setPixel(0, 0, qRgba(0, 0, 0, 0));
    EXPECT_EQ(encode(photo(64, 48), 0, 0).identified, QStringLiteral("JPEG 64 48 90"));
    EXPECT_EQ(encode(transparent, 0, 0).format, QStringLiteral("png"));
    EXPECT_EQ(store.value("FileOptions/Jpeg/Quality").toInt(), 55);
    EXPECT_EQ(store.value("FileOptions/PNG/Compression").toInt(), 9);
    // The checks above cover changing existing values. With the group gone, the next encoding must
    // not create the key either.
    store.remove("FileOptions");
    encode(photo(64, 48), 0, 0);
    EXPECT_FALSE(store.contains("FileOptions/Jpeg/Quality"));
}

// exiftool's value of the tag in the encoded file, empty without one.
QString exifTag(const QByteArray& file, const char* tag)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/upload.jpg");
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();
    QProcess exiftool;
    // With -s3 exiftool prints the bare value without the tag's name, and nothing for a tag the
    // file lacks.
    exiftool.start(
        QStringLiteral("exiftool"), { QStringLiteral("-s3"), QStringLiteral("-") + QLatin1String(tag), path });
    EXPECT_TRUE(exiftool.waitForStarted()) << "exiftool (libimage-exiftool-perl) is needed";
    EXPECT_TRUE(exiftool.waitForFinished(60000));
    return QString::fromUtf8(exiftool.readAllStandardOutput()).trimmed();
}

TEST(PublishEncoding, LocationOnlyWhenTheUserAllowsIt)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    Document::shared_ptr<Document::MetaData> metadata(new Document::MetaData);
    auto& exif = metadata.ExclusiveData()->rwGetSection("/EXIF");
    exif.ExclusiveData()->SetValue("UserComment", QStringLiteral("A comment"));
    exif.ExclusiveData()->SetValue("BodySerialNumber", QByteArray("SN-20381"));
    auto& gps = metadata.ExclusiveData()->rwGetSection("/GPS");
    gps.ExclusiveData()->SetValue("GPSLatitudeRef", QByteArray("N"));
    // Degrees, minutes and seconds, as EXIF stores a latitude.
    gps.ExclusiveData()->SetValue("GPSLatitude", QVariantList { 48.0, 51.0, 29.5 });
    DataStorage::DataPyramid pyramid;
    ASSERT_TRUE(DataStorage::QImage2DataStorage(pyramid, photo(64, 48), false, false));
    // Both rounds share one metadata object, and the round without location goes first: if it
    // removed the section from the shared object, the second round would find no location to
    // write.
    for (const bool allowed : { false, true }) {
        LimitedDialog dialog(0, 0);
        dialog.findChild<QCheckBox*>(QStringLiteral("privacyCheckBox"))->setChecked(allowed);
        dialog.SetDataSource(metadata, pyramid);
        dialog.StartSaving();
        ASSERT_TRUE(dialog.WaitSaving());
        const QByteArray file = dialog.encodedImage();
        EXPECT_EQ(exifTag(file, "GPSLatitudeRef"), allowed ? QStringLiteral("North") : QString()) << allowed;
        // The comment must survive both rounds, which shows that leaving out the location does not
        // drop the whole metadata.
        EXPECT_EQ(exifTag(file, "UserComment"), QStringLiteral("A comment")) << allowed;
    }
    // The document's own metadata keeps them.
    EXPECT_TRUE(metadata->IsExistSection("/GPS"));
    EXPECT_TRUE(metadata->GetSection("/EXIF")->IsExistValue("BodySerialNumber"));
}

TEST(PublishEncoding, WaitingKeepsTheEventLoopTurning)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    DataStorage::DataPyramid pyramid;
    // Encoded at full size, so the work lasts long enough for a blocked event loop to be noticed.
    ASSERT_TRUE(DataStorage::QImage2DataStorage(pyramid, photo(4000, 3000), false, false));
    LimitedDialog dialog(0, 0);
    dialog.SetDataSource({}, pyramid);
    dialog.StartSaving();
    // Created after StartSaving, so the measured gaps belong to the wait and not to the setup.
    Nuvra::Test::LoopGapMeter meter;
    ASSERT_TRUE(dialog.WaitSaving());
    if (Nuvra::Test::LoopGapMeter::Comparable) {
        EXPECT_LT(meter.longestMs(), Nuvra::Test::LoopGapMeter::limitMs(100));
    }
    EXPECT_EQ(identified(dialog.encodedImage()), QStringLiteral("JPEG 4000 3000 90"));
}

} // namespace test_publishsaving
