/*
 * Reads, writes and builds by hand one simple pixel layout, with a TestFormatSpec telling one
 * format from another. Both reading methods first ask CanLoadFile, then skip the magic and parse
 * the header for themselves; LoadPlane goes on to the rows and hands what is left to readTrailer.
 * Save writes the header and rows from the plane in the save options, but no trailer. file()
 * assembles the same layout without the writer, so a loading test does not depend on Save and can
 * add a trailer.
 */
#pragma once

// Two small image formats for the tests of the format registry and the tools that use it. A file
// is a 4-byte magic, width and height (little-endian 32-bit), the channel count (3 RGB or 4 RGBA),
// 8-bit interleaved rows, then optional "key=value" lines that become "/EXIF" values through the
// metadata tree. The writer can be told to fail halfway through the rows. The record with a panel
// needs a QApplication.

#include "datastorage/plane/planeops.h"
#include "formats/basereadwrite.h"
#include "formats/fileformatbase.h"
#include "formats/filesaveoptionsbase.h"
#include "formats/metadatatree.h"
#include "formats/metadatatreeconvert.h"
#include "formats/progresshelper.h"

#include <QtCore/QByteArray>
#include <QtCore/QIODevice>
#include <QtWidgets/QWidget>

#include <memory>
#include <vector>

namespace Nuvra::Test {

namespace TestFormatDetail {
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;
} // namespace TestFormatDetail

struct TestFormatSpec
{
    // Must be exactly 4 bytes: CanLoadFile compares all of it with the 4 bytes it peeks, and Save
    // writes 4 bytes from it.
    QByteArray magic;
    // Only the pointer is kept, so the text must outlive the format; a string literal does.
    const char* filter;
    Document::FileFormat::BaseCaps caps;
    int number;
};

class TestFormat : public Document::FileFormat::FileFormatBase
{
public:
    // The longest side LoadPlane accepts, which bounds what a damaged header can make it allocate:
    // a row is at most 4096 * 4 = 16384 bytes. GetImageInfo does not apply it.
    static constexpr int MaxSide = 4096;

    explicit TestFormat(const TestFormatSpec& spec)
        : m_spec(spec)
    {
    }

    // Rows written before the writer fails; negative: never.
    mutable int failAfterRows = -1;

    const char* DefaultExtension() const override { return "x"; }
    const char* FilterString() const override { return m_spec.filter; }
    Document::FileFormat::BaseCaps FormatCaps() const override { return m_spec.caps; }
    int FormatNumber() const override { return m_spec.number; }

    bool CanLoadFile(QIODevice* device) const override
    {
        // peek leaves the magic in the device, which is why the readers skip 4 bytes afterwards. A
        // file shorter than that gives a shorter array and so does not match.
        return device->peek(4) == m_spec.magic || RefuseUnknownFile();
    }

    bool GetImageInfo(QIODevice* device, Document::FileFormat::ImageInfoStruct& info) const override
    {
        using namespace TestFormatDetail;
        if (!CanLoadFile(device))
            return false;
        return guarded("TestFormat::GetImageInfo", [&] {
            BaseReadWrite reader(device, BaseReadWrite::LittleEndian);
            reader.Skip(4);
            // The mask drops the top bit, so that the int is never negative: 0xFFFFFFFF is
            // reported as 2147483647.
            info.width = int(reader.ReadLong() & 0x7FFFFFFF);
            info.height = int(reader.ReadLong() & 0x7FFFFFFF);
            info.samplesPerPixel = reader.GetChar();
            info.bitsPerSample = 8;
            info.colorSpace = CsRGB;
            return true;
        });
    }

    // Metadata comes only through LoadPlane, since the trailer is found by reading past the rows.
    bool LoadMetaInfo(QIODevice*, Document::shared_ptr<Document::MetaData>&) const override { return false; }

    bool LoadPlane(QIODevice* device, DataStorage::PixelPlane& plane, Document::FileFormat::ProfilePtr&,
        Document::shared_ptr<Document::MetaData>& metadata, QImage*, DataStorage::ProgressData* progress) const override
    {
        using namespace TestFormatDetail;
        if (!CanLoadFile(device))
            return false;
        return guarded("TestFormat::LoadPlane", [&] {
            BaseReadWrite reader(device, BaseReadWrite::LittleEndian);
            reader.Skip(4);
            const unsigned width = reader.ReadLong();
            const unsigned height = reader.ReadLong();
            const unsigned channels = reader.GetChar();
            // Checked before any size is used to allocate. The values are still unsigned here, so
            // one that would be negative as an int, such as 0xFFFFFFFF, fails the upper limit.
            if (width < 1 || height < 1 || width > MaxSide || height > MaxSide || (channels != 3 && channels != 4))
                throw FileFormatError(QStringLiteral("Damaged test file"));
            const PixelFormat format(ChannelSet::standardChannels(CsRGB, channels == 4), TypeU8);
            // Rows go into a local plane that is swapped in at the end, so a file that breaks off
            // halfway leaves the caller's plane as it was.
            PixelPlane loaded(format.channels(), TypeU8, SizeT<int>(int(width), int(height)));
            std::vector<unsigned char> row(size_t(width) * channels);
            ProgressHelper steps(progress);
            steps.setEstimate(int(height));
            for (unsigned y = 0; y < height; ++y) {
                // A row must arrive whole: at width 10 with 3 channels, anything but 30 bytes ends
                // the load.
                if (reader.ReadDecoded(row.data(), unsigned(row.size())) != int(row.size()))
                    throw FileFormatError::translated(ReadErrorText);
                // The rectangle's right and bottom edges are exclusive: row 0 spans 0 to 1.
                setData(
                    loaded, RectT<int>(0, int(y), int(width), int(y) + 1), row.data(), unsigned(row.size()), format);
                steps.NextStep();
            }
            CheckMonotone(loaded);
            // Must follow the last row, because it takes everything that remains in the device.
            readTrailer(reader, metadata);
            plane.swap(loaded);
            return true;
        });
    }

    Document::FileFormat::SaveOptionsPtr CreateNativeSaveOptions(DataStorage::ColorSpace, DataStorage::ChannelType,
        const Nuvra::Detail::SizeT<int>&, Document::FileFormat::BaseCaps present,
        Document::FileFormat::LostFeatures lost) const override
    {
        using namespace TestFormatDetail;
        SaveOptionsPtr options(new FileSaveOptionsBase(this, present, lost));
        // The three flags follow what the format can keep, not what the image has in `present`:
        // all on for Test A even if the image has no alpha, all off for Test B.
        options->SetUsedAlpha(m_spec.caps.testFlag(CapAlpha));
        options->SetUsedProfile(m_spec.caps.testFlag(CapProfile));
        options->SetUsedExif(m_spec.caps.testFlag(CapExif));
        options->OptionsToLostFeatures();
        return options;
    }

    Document::FileFormat::SaveOptionsPtr CreateSaveOptions(DataStorage::ColorSpace space, DataStorage::ChannelType type,
        const Nuvra::Detail::SizeT<int>& size, Document::FileFormat::BaseCaps present,
        Document::FileFormat::LostFeatures lost) const override
    {
        // The panel: a plain widget, enough to tell a record with one from a record without.
        Document::FileFormat::SaveOptionsPtr options = CreateNativeSaveOptions(space, type, size, present, lost);
        options->optionsPanel = new QWidget;
        return options;
    }

    bool Save(const Document::FileFormat::SaveOptionsPtr& options, DataStorage::ProgressData*) const override
    {
        using namespace TestFormatDetail;
        return guarded("TestFormat::Save", [&] {
            const PixelPlane& plane = options->data;
            BaseReadWrite writer(options->targetDevice, BaseReadWrite::LittleEndian);
            // The plane alone decides between 3 and 4 channels. Neither the format's caps nor the
            // used-alpha option is looked at, so a plane with alpha is written as RGBA in Test B
            // too.
            const bool alpha = plane.hasChannel(ChAlpha);
            const PixelFormat format(ChannelSet::standardChannels(CsRGB, alpha), TypeU8);
            writer.WriteBuffer(reinterpret_cast<const unsigned char*>(m_spec.magic.constData()), 4);
            writer.WriteLong(unsigned(plane.width()));
            writer.WriteLong(unsigned(plane.height()));
            writer.PutChar(alpha ? 4 : 3);
            std::vector<unsigned char> row(size_t(plane.width()) * (alpha ? 4 : 3));
            for (int y = 0; y < plane.height(); ++y) {
                // Tested before the row is written: with 2, the header and rows 0 and 1 have gone
                // to the writer; with 0, only the header. A value of the plane's height or more
                // never fails.
                if (y == failAfterRows)
                    throw FileFormatError::translated(WriteErrorText);
                getData(plane, RectT<int>(0, y, plane.width(), y + 1), row.data(), unsigned(row.size()), format);
                writer.WriteEncoded(row.data(), unsigned(row.size()));
            }
            return true;
        });
    }

    // A file of this format: the pixels (RGB or RGBA, row by row) and the trailer text.
    QByteArray file(int width, int height, int channels, const std::vector<unsigned char>& pixels,
        const QByteArray& trailer = QByteArray()) const
    {
        // Nothing is checked against anything else, so a test can pass too few pixels or an odd
        // channel count to get a damaged file.
        QByteArray out = m_spec.magic;
        for (unsigned v : { unsigned(width), unsigned(height) })
            for (int i = 0; i < 4; ++i)
                out.append(char((v >> (8 * i)) & 0xFF));
        out.append(char(channels));
        out.append(reinterpret_cast<const char*>(pixels.data()), qsizetype(pixels.size()));
        return out + trailer;
    }

private:
    // "key=value" lines after the pixels become "/EXIF" values.
    static void readTrailer(
        Document::FileFormat::BaseReadWrite& reader, Document::shared_ptr<Document::MetaData>& metadata)
    {
        using namespace TestFormatDetail;
        const QByteArray trailer = reader.ReadAll();
        // A null metadata pointer means there is nowhere to put the values, so the trailer is
        // dropped.
        if (trailer.isEmpty() || !metadata.get())
            return;
        PContainerNode root;
        PContainerNode exif("EXIF");
        for (const QByteArray& line : trailer.split('\n')) {
            const qsizetype eq = line.indexOf('=');
            // Skips lines without "=" or with an empty key, and the empty piece after a final
            // newline. Only the first "=" splits, so "A=b=c" gives key "A" and value "b=c".
            if (eq > 0)
                exif.AddNode(PDataNode(line.left(eq), QString::fromUtf8(line.mid(eq + 1))));
        }
        root.AddNode(exif);
        NodeContainerToMetaData(metadata, root);
    }

    TestFormatSpec m_spec;
};

// "Test A" keeps alpha, profile and metadata; "Test B" keeps pixels only.
inline TestFormatSpec testFormatA()
{
    using namespace TestFormatDetail;
    return { "TFA1", "Test A (*.tfa *.tfalt)", CapSave | CapAlpha | CapProfile | CapExif, 100 };
}

// With CapSave alone, the save options start with alpha, profile and EXIF switched off, the
// counterpart to Test A in tests of lost features.
inline TestFormatSpec testFormatB()
{
    using namespace TestFormatDetail;
    return { "TFB1", "Test B (*.tfb)", BaseCaps(CapSave), 101 };
}

} // namespace Nuvra::Test
