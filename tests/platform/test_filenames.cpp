#include "platform/filenames.h"
#include "platform/foldernames.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace test_filenames {

using namespace Nuvra::Platform;

// Each name's bytes come back from its decoded text, a valid name decodes as Qt decodes it, and
// only a name with bytes that are no part of valid UTF-8 is told apart (shown with U+FFFD there).
TEST(FileNames, BytesSurviveAndOnlyInvalidNamesAreToldApart)
{
    const struct
    {
        const char* what;
        QByteArray bytes;
        bool carried;
        QString shown;
    } cases[] = {
        { "plain", "photo.png", true, QStringLiteral("photo.png") },
        { "accented, as UTF-8", "caf\xc3\xa9.png", true, QString::fromUtf8("caf\xc3\xa9.png") },
        // The second half of a character past U+FFFF lies where kept bytes do.
        { "characters past U+FFFF", "\xe6\x97\xa5\xf0\x9f\x93\xb7.png", true,
            QString::fromUtf8("\xe6\x97\xa5\xf0\x9f\x93\xb7.png") },
        { "an emoji followed by a bad byte", "\xf0\x9f\x93\xb7\xff", false,
            QString::fromUtf8("\xf0\x9f\x93\xb7\xef\xbf\xbd") },
        { "a replacement character of its own", "victim\xef\xbf\xbd", true, QString::fromUtf8("victim\xef\xbf\xbd") },
        { "a byte that is no UTF-8", "victim\xff", false, QString::fromUtf8("victim\xef\xbf\xbd") },
        { "accented, as Latin-1", "caf\xe9.png", false, QString::fromUtf8("caf\xef\xbf\xbd.png") },
        { "overlong form", "a\xc0\xaf", false, QString::fromUtf8("a\xef\xbf\xbd\xef\xbf\xbd") },
        { "encoded surrogate", "\xed\xa0\x80", false, QString::fromUtf8("\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd") },
        { "sequence cut at the end", "x\xe6\x97", false, QString::fromUtf8("x\xef\xbf\xbd\xef\xbf\xbd") },
        // Qt's decoding drops a byte order mark that starts the bytes (or a run after a bad byte).
        { "byte order mark at the start",
            "\xef\xbb\xbf"
            "a.png",
            false,
            QString::fromUtf8("\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"
                              "a.png") },
        { "byte order mark after a bad byte",
            "\xff\xef\xbb\xbf"
            "a",
            false,
            QString::fromUtf8("\xef\xbf\xbd\xef\xbb\xbf"
                              "a") },
        { "byte order mark inside",
            "a\xef\xbb\xbf"
            "b",
            true,
            QString::fromUtf8("a\xef\xbb\xbf"
                              "b") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsCarriedFileName(c.bytes), c.carried);
        const QString name = DecodeFileName(c.bytes);
        EXPECT_EQ(EncodeFileName(name), c.bytes);
        EXPECT_EQ(HoldsUncarriedBytes(name), !c.carried);
        EXPECT_EQ(ShownFileName(name), c.shown);
        if (c.carried) {
            EXPECT_EQ(name, QFile::decodeName(c.bytes));
        }
    }
    // The two names that Qt's own decoding makes one stay two.
    EXPECT_NE(DecodeFileName("victim\xff"), DecodeFileName("victim\xef\xbf\xbd"));
    EXPECT_NE(DecodeFileName("\xef\xbb\xbf"
                             "victim"),
        DecodeFileName("victim"));
}

// A folder's names come as their bytes, a name that is no UTF-8 among them; what is no folder
// gives false with the system's reason and no names.
TEST(FolderNames, NamesComeAsTheirBytes)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QByteArray base = QFile::encodeName(root.path());
    ASSERT_EQ(::mkdir((base + "/full").constData(), 0700), 0);
    ASSERT_EQ(::mkdir((base + "/empty").constData(), 0700), 0);
    for (const QByteArray name : { "photo.png", "caf\xe9.png" }) {
        const int fd = ::open((base + "/full/" + name).constData(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0) << name.constData();
        ::close(fd);
    }
    ASSERT_EQ(::mkdir((base + "/full/sub").constData(), 0700), 0);
    const struct
    {
        const char* what;
        QByteArray path;
        bool listed;
        std::vector<QByteArray> names; // sorted
        int error;
    } cases[] = {
        { "a folder", base + "/full", true, { "caf\xe9.png", "photo.png", "sub" }, 0 },
        { "an empty folder", base + "/empty", true, {}, 0 },
        { "a file", base + "/full/photo.png", false, {}, ENOTDIR },
        { "nothing", base + "/missing", false, {}, ENOENT },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<QByteArray> names { "left over" };
        errno = 0;
        EXPECT_EQ(ListFolderNames(c.path, names), c.listed);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.names);
        if (!c.listed) {
            EXPECT_EQ(errno, c.error);
        }
    }
}

} // namespace test_filenames
