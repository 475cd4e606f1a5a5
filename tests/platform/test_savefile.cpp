// Whole-file writes on a disk that fills during the write: the write answers false with the
// system's reason, the file that was at the target stays byte for byte and nothing is left beside
// it; with room enough the bytes arrive whole.

#include "platform/savefile.h"

#include "support/filesizelimit.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

namespace test_savefile {

using Nuvra::Platform::WriteWholeFile;

// A file that cannot be opened reads as empty, the same as an empty one, so compare the result
// with bytes that are not empty.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(WriteWholeFile, AFullDiskKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("target"));
    const QByteArray old("the file that was there");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    const QByteArray bytes(100000, 'x');
    // The cases share one target, so their order matters: the failing ones come first and each
    // must find the old text still there, and only the last replaces it. The third leaves room for
    // 99999 of the 100000 bytes, so one missing byte has to fail the whole write.
    const struct
    {
        const char* name;
        rlim_t room; // bytes a file may hold
        bool written;
    } cases[] = {
        { "no room", 0, false },
        { "room for part of the first write", 64, false },
        { "room for all but the last byte", rlim_t(bytes.size() - 1), false },
        { "room for all of it", rlim_t(bytes.size()), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A successful write must clear the reason, which shows only if it held something before.
        QString reason = QStringLiteral("unset");
        bool opened = false;
        bool written = false;
        {
            const Nuvra::Test::FileSizeLimit full(c.room);
            ASSERT_TRUE(full.active());
            written = WriteWholeFile(path, bytes, &reason, &opened);
        }
        EXPECT_EQ(written, c.written);
        // Opening succeeds even with no room, so this flag tells a failed write from a place where
        // no file can be made.
        EXPECT_TRUE(opened);
        // Hidden files are listed too, or a leftover whose name starts with a dot would go
        // unnoticed.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { QStringLiteral("target") })
            << "no temporary file is left";
        if (c.written) {
            EXPECT_EQ(reason, QString());
            EXPECT_TRUE(contents(path) == bytes);
        } else {
            EXPECT_FALSE(reason.isEmpty()) << "the system's reason is given";
            EXPECT_EQ(contents(path), old);
        }
    }
}

TEST(WriteWholeFile, AFolderThatCannotHoldTheFile)
{
    QString reason;
    // Starts as true so that the call has to set it to false itself.
    bool opened = true;
    EXPECT_FALSE(WriteWholeFile(QStringLiteral("/proc/self/no-such-file"), "bytes", &reason, &opened));
    EXPECT_FALSE(opened);
    EXPECT_FALSE(reason.isEmpty());
    QTemporaryDir dir;
    EXPECT_FALSE(WriteWholeFile(dir.filePath(QStringLiteral("missing/folder/file")), "bytes", &reason, &opened));
    EXPECT_FALSE(opened);
}

TEST(WriteWholeFile, AnEmptyFileIsAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty"));
    EXPECT_TRUE(WriteWholeFile(path, QByteArray()));
    // Existence is checked on its own because the size of a missing file is 0 as well.
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

} // namespace test_savefile
