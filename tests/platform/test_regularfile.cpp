/*
 * Runs the two readers of regular files against nodes of many kinds in a temporary folder: plain
 * files, pipes, a socket, a device, a folder, links and names that lead nowhere. Each call goes
 * through a helper that tells whether it returned without blocking, and its answer is then
 * compared with the refusal kind the table expects. The first test covers opening alone, the
 * second reading a whole file under a size limit.
 */
#include "platform/regularfile.h"

#include "support/specialfiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>

namespace test_regularfile {

using Nuvra::Platform::FileRefusal;

// A failed assertion here leaves only this helper; the calling test is marked as failed but runs
// on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A listening socket bound at path; the descriptor stays open for the test's life.
int bindSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The name must be strictly shorter than the field, so that at least one zero of the cleared
    // address stays behind it as its end. With a field of 108 bytes, a name of 107 fits and one of
    // 108 is refused.
    if (fd < 0 || size_t(name.size()) >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    // Binding is what makes the socket's node appear in the folder.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST(RegularFile, OnlyRegularFilesAreOpenedAndNothingBlocks)
{
    QTemporaryDir dir;
    const QString regular = dir.filePath("photo.png");
    writeFile(regular, "bytes");
    const QString fifo = dir.filePath("pipe.png");
    ASSERT_TRUE(Nuvra::Test::makeFifo(fifo));
    const QString socketPath = dir.filePath("s.png");
    const int socket = bindSocket(socketPath);
    ASSERT_GE(socket, 0);
    ASSERT_TRUE(QFile::link(fifo, dir.filePath("link-to-pipe.png")));
    ASSERT_TRUE(QFile::link(regular, dir.filePath("link-to-photo.png")));
    ASSERT_TRUE(QFile::link("/dev/null", dir.filePath("link-to-device.png")));
    QDir(dir.path()).mkdir("folder.png");

    struct Case
    {
        const char* name;
        QString path;
        FileRefusal::Kind kind;
    };
    const Case cases[] = {
        { "regular file", regular, FileRefusal::None },
        { "link to a regular file", dir.filePath("link-to-photo.png"), FileRefusal::None },
        { "named pipe without a writer", fifo, FileRefusal::Pipe },
        { "link to a named pipe", dir.filePath("link-to-pipe.png"), FileRefusal::Pipe },
        { "device", "/dev/null", FileRefusal::Device },
        { "link to a device", dir.filePath("link-to-device.png"), FileRefusal::Device },
        { "socket", socketPath, FileRefusal::Socket },
        { "folder", dir.filePath("folder.png"), FileRefusal::Folder },
        { "missing", dir.filePath("missing.png"), FileRefusal::OpenFailed },
        { "empty name", QString(), FileRefusal::OpenFailed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file;
        FileRefusal refusal;
        bool opened = false;
        // Opening a pipe for reading normally waits for a writer, and none of these pipes has one,
        // so a plain open would hang here.
        ASSERT_TRUE(Nuvra::Test::returnsWithoutBlocking(
            [&] { opened = Nuvra::Platform::OpenRegularFile(file, c.path, &refusal); }, { fifo }));
        EXPECT_EQ(opened, c.kind == FileRefusal::None);
        EXPECT_EQ(file.isOpen(), opened);
        EXPECT_EQ(refusal.kind, c.kind);
        // The refusal's text and kind go together: a file that opened leaves both empty, and a
        // refused one has a reason to show.
        EXPECT_EQ(refusal.text.isEmpty(), opened);
        if (opened) {
            EXPECT_EQ(file.readAll(), QByteArray("bytes"));
            EXPECT_EQ(file.size(), 5);
            // The opened file must behave as one with a known size and free seeking, which a pipe
            // could not offer.
            EXPECT_FALSE(file.isSequential());
        }
    }
    ::close(socket);
}

TEST(RegularFile, ReadsWholeFilesWithinTheirLimit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("palette.xml");
    writeFile(path, QByteArray(100, 'x'));
    const QString fifo = dir.filePath("pipe.xml");
    ASSERT_TRUE(Nuvra::Test::makeFifo(fifo));
    struct Case
    {
        const char* name;
        QString path;
        qint64 limit;
        FileRefusal::Kind kind;
    };
    // The limit is inclusive: the file holds 100 bytes, so a limit of 100 reads it and 99 refuses
    // it as too large.
    const Case cases[] = {
        { "within the limit", path, 100, FileRefusal::None },
        { "past the limit", path, 99, FileRefusal::TooLarge },
        { "named pipe", fifo, 100, FileRefusal::Pipe },
        { "missing", dir.filePath("none.xml"), 100, FileRefusal::OpenFailed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The buffer starts with a known text because a refused read must leave the caller's bytes
        // as they were, not empty or half filled.
        QByteArray bytes("untouched");
        FileRefusal refusal;
        bool read = false;
        ASSERT_TRUE(Nuvra::Test::returnsWithoutBlocking(
            [&] { read = Nuvra::Platform::ReadRegularFile(c.path, c.limit, bytes, &refusal); }, { fifo }));
        EXPECT_EQ(read, c.kind == FileRefusal::None);
        EXPECT_EQ(refusal.kind, c.kind);
        EXPECT_EQ(bytes, read ? QByteArray(100, 'x') : QByteArray("untouched"));
    }
}

} // namespace test_regularfile
