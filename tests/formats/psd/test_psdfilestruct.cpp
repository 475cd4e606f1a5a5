// The per-file structure of PSD and PSB passes: construction, the codec of each compression code
// and progress by file position.

#include "base/progressdata.h"
#include "formats/codecs/packbitscodec.h"
#include "formats/codecs/zipcodec.h"
#include "formats/fileformaterror.h"
#include "formats/psd/psdfilestruct.h"

#include <QtCore/QBuffer>

#include <gtest/gtest.h>

#include <typeinfo>

namespace test_psdfilestruct {

using namespace Nuvra::Document::FileFormat;
using Nuvra::DataStorage::ProgressData;

TEST(PsdFileStruct, NullDeviceIsRefused)
{
    // The message is checked as well as the type, so the exception is caught by hand; reaching
    // FAIL means the constructor returned with no device to read.
    try {
        PsdFileStruct file(nullptr, 1);
        FAIL() << "a structure over no device";
    } catch (const FileFormatError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Can not create PsdFileStruct!"));
    }
}

TEST(PsdFileStruct, InitialStateAndPosition)
{
    QByteArray bytes("abcdef");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(3);
    PsdFileStruct file(&buffer, 2);
    // The device stood at offset 3 before construction. Position() is 0 all the same, and the
    // first word read below is 0x6162, "ab" in big-endian order, not the "de" found at offset 3.
    EXPECT_EQ(file.Position(), 0);
    EXPECT_EQ(file.byteOrder, BaseReadWrite::BigEndian);
    EXPECT_EQ(file.version, 2);
    EXPECT_EQ(file.resolutionX, 72.0);
    EXPECT_EQ(file.resolutionY, 72.0);
    EXPECT_EQ(file.resolutionUnit, 2U);
    EXPECT_EQ(file.transparencyIndex, -1);
    EXPECT_EQ(file.indexedColorCount, -1);
    EXPECT_EQ(file.layerAndMaskInfoEnd, 0U);
    EXPECT_FALSE(file.mergedAlpha);
    EXPECT_EQ(file.ReadWord(), 0x6162);
}

TEST(PsdFileStruct, CodecOfEachCompression)
{
    struct Case
    {
        unsigned code;
        bool accepted;
        const std::type_info& codec;
    };
    // The last code has 1 in its low 16 bits: cut down to a word it would pass for PackBits, so
    // the whole number has to be compared.
    const Case cases[] = {
        { 0, true, typeid(Codecs::BaseCodec) },
        { 1, true, typeid(Codecs::PackBitsCodec) },
        { 2, true, typeid(Codecs::ZipCodec) },
        { 3, true, typeid(Codecs::ZipPredCodec) },
        { 4, false, typeid(Codecs::BaseCodec) },
        { 7, false, typeid(Codecs::BaseCodec) },
        { 0xFFFF, false, typeid(Codecs::BaseCodec) },
        { 0x10001, false, typeid(Codecs::BaseCodec) },
    };
    QByteArray bytes("\x01\x02\x03\x04", 4);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct file(&buffer, 1);
    for (const Case& c : cases) {
        file.SetCodec(3); // something else first, so that each case replaces a codec
        EXPECT_EQ(file.SetCodec(c.code), c.accepted) << c.code;
        // typeid of a reference to a polymorphic object gives its dynamic type and compares it
        // exactly, which tells ZipPredCodec from ZipCodec.
        const Codecs::BaseCodec& codec = *file.GetCodec();
        EXPECT_EQ(typeid(codec), c.codec) << c.code;
    }
    // After a refused code the raw codec reads the samples as they are.
    file.SetCodec(7);
    // The four bytes have to be read from their start; the two samples come out high byte first,
    // 01 02 as 0x0102.
    file.Seek(0);
    unsigned short row[2] = {};
    ASSERT_EQ(file.ReadDecoded(row, 2), 2);
    EXPECT_EQ(row[0], 0x0102);
    EXPECT_EQ(row[1], 0x0304);
}

TEST(PsdFileStruct, ProgressByFilePosition)
{
    QByteArray bytes(1000, '\0');
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct file(&buffer, 1);
    ProgressData progress;
    file.StartProgress(&progress);
    // The record counts in percent of the device's size, here ten bytes to a step.
    EXPECT_EQ(progress.estimate(), 100);

    struct Step
    {
        unsigned long long position;
        int done; // the record's count after the step
    };
    // Percentages are rounded down: 5 of 1000 bytes is still 0, and 509 gives 50. Going back from
    // 15 to 14 stays within the same percent, so the count holds at 1.
    const Step steps[] = { { 5, 0 }, { 15, 1 }, { 14, 1 }, { 15, 1 }, { 509, 50 }, { 1000, 100 } };
    for (const Step& step : steps) {
        ASSERT_TRUE(file.Seek(step.position));
        file.progress().Next();
        EXPECT_EQ(progress.done(), step.done) << "at " << step.position;
    }

    progress.setCanceled();
    try {
        file.progress().Next();
        FAIL() << "a step after cancelling";
    } catch (const FileFormatError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Canceled by user"));
    }
    // The cancelled step leaves the count where the last good step put it.
    EXPECT_EQ(progress.done(), 100);
}

TEST(PsdFileStruct, NoProgressRecord)
{
    QByteArray bytes(100, '\0');
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct file(&buffer, 1);
    ProgressData progress;
    file.StartProgress(&progress);
    file.StartProgress(nullptr); // replaces the engine
    // The first record is both cancelled and left at 0. If the engine still held it, Next() at
    // half of the file would throw or move its count to 50.
    progress.setCanceled();
    file.Seek(50);
    file.progress().Next();
    EXPECT_EQ(progress.done(), 0);
}

} // namespace test_psdfilestruct
