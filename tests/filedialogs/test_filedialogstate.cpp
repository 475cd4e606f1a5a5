/*
 * Checks that a dialog state record survives being written to bytes and read back, and that
 * damaged bytes are refused as a whole. Both tests start from typical(); the second patches copies
 * of its bytes at offsets that follow the written layout, so a change to that layout must be
 * matched here.
 */
#include "filedialogs/filedialogstate.h"

#include <QtCore/QDataStream>

#include <gtest/gtest.h>

namespace test_filedialogstate {

using Nuvra::Document::FileFormat::FileDialogStateRecord;

namespace {

// Builds a new, equal record on each call, so one call can be written and another serve as the
// expected value.
FileDialogStateRecord typical()
{
    FileDialogStateRecord record;
    record.splitterState = QByteArray("split");
    record.places = { QUrl::fromLocalFile(QStringLiteral("/home/u/Pictures")) };
    record.history = { QStringLiteral("/home/u"), QStringLiteral("/home/u/Pictures") };
    record.directory = QStringLiteral("/home/u/Pictures");
    record.headerState = QByteArray("header");
    record.viewMode = 1;
    record.geometry = QByteArray("geometry");
    record.thumbnailSize = 180;
    return record;
}

TEST(FileDialogStateRecord, WrittenRecordReadsBack)
{
    const auto back = FileDialogStateRecord::read(typical().write());
    // Fatal, because the result is dereferenced next.
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, typical());
}

TEST(FileDialogStateRecord, MalformedRecordsAreRefused)
{
    const QByteArray good = typical().write();
    QByteArray version2 = good;
    // Marker and version take four bytes each with the high byte first, so index 7 is the low byte
    // of the version.
    version2[7] = 2;
    QByteArray hugeCount = good;
    {
        // The places count sits after marker, version and the splitter's array.
        const int at = 8 + 4 + int(typical().splitterState.size());
        // Writes over the existing bytes in place: the array keeps its length and just the count
        // at offset 8 + 4 + 5 = 17 changes.
        QDataStream patch(&hugeCount, QIODevice::ReadWrite);
        patch.device()->seek(at);
        patch << qint32(0x7FFFFFFF);
    }
    // Starts from the patched copy, whose four count bytes are overwritten again with -1.
    QByteArray negative = hugeCount;
    {
        QDataStream patch(&negative, QIODevice::ReadWrite);
        patch.device()->seek(8 + 4 + typical().splitterState.size());
        patch << qint32(-1);
    }
    const struct
    {
        const char* name;
        QByteArray data;
    } cases[] = {
        { "empty", QByteArray() },
        { "another version", version2 },
        { "another marker", QByteArray(good).replace(3, 1, "\x01") },
        { "truncated", good.left(good.size() - 2) },
        { "count beyond the bytes", hugeCount },
        { "negative count", negative },
    };
    for (const auto& c : cases)
        EXPECT_FALSE(FileDialogStateRecord::read(c.data)) << c.name;
}

} // namespace

} // namespace test_filedialogstate
