// The command on what is no regular file: each is refused at once with exit status 1 and a
// message naming what it is; a named pipe without a writer must not hold the command for ever.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "convertprocess.h"
#include "support/specialfiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iostream>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace test_convertinputs {

// A wait for a writer or for more data would never end, so finishing at all is the proof; the bound
// only ends the test, and leaves room for a sanitizer build's start-up on a loaded machine.
constexpr int HangMilliseconds = 30000;

using Outcome = Nuvra::Test::ConvertOutcome;

Outcome runConvert(const QString& in, const QString& out, const QString& home)
{
    return Nuvra::Test::runConvertProgram(in, out, home, HangMilliseconds);
}

// A listening-free socket file at path; its descriptor, or -1.
int socketFile(const QString& path)
{
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (s < 0 || size_t(name.size()) >= sizeof(address.sun_path))
        return -1;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    if (::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// A small green PNG: what the command converts when the target is what is tested.
void writePhoto(QIODevice* device)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    ASSERT_TRUE(image.save(device, "PNG"));
}

void writePhoto(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    writePhoto(&file);
}

TEST(ConvertInputs, WhatIsNoRegularFileIsRefusedAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    std::vector<int> open;

    struct Case
    {
        const char* name;
        std::function<QString()> make;
        const char* said;
    };
    const Case cases[] = {
        { "named pipe without a writer",
            [&] {
                const QString path = dir.filePath(QStringLiteral("lonely.png"));
                return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
            },
            "named pipe" },
        { "named pipe being written to",
            [&] {
                const QString path = dir.filePath(QStringLiteral("fed.png"));
                if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
                    return QString();
                // Held open for reading and writing, so the open never waits; a PNG signature waits in it.
                const int writer = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
                if (writer < 0 || ::write(writer, "\x89PNG\r\n\x1a\n", 8) != 8)
                    return QString();
                open.push_back(writer);
                return path;
            },
            "named pipe" },
        { "folder",
            [&] {
                const QString path = dir.filePath(QStringLiteral("folder.png"));
                return QDir().mkdir(path) ? path : QString();
            },
            "folder" },
        { "socket",
            [&] {
                const QString path = dir.filePath(QStringLiteral("socket.png"));
                const int s = socketFile(path);
                if (s < 0)
                    return QString();
                open.push_back(s);
                return path;
            },
            "socket" },
        { "character device", [] { return QStringLiteral("/dev/null"); }, "device" },
    };
    for (const Case& c : cases) {
        const QString in = c.make();
        ASSERT_FALSE(in.isEmpty()) << c.name << ": " << std::strerror(errno);
        const QString out = dir.filePath(QStringLiteral("out.png"));
        const Outcome outcome = runConvert(in, out, home);
        ASSERT_TRUE(outcome.finished) << c.name << ": the command waits";
        EXPECT_EQ(outcome.status, 1) << c.name;
        EXPECT_TRUE(outcome.errors.contains(in) && outcome.errors.contains(QLatin1String(c.said)))
            << c.name << ": " << outcome.errors.toStdString();
        EXPECT_FALSE(QFile::exists(out)) << c.name;
    }
    for (int fd : open)
        ::close(fd);
}

// A run that goes well says nothing on the error stream: diagnostics go to the log.
TEST(ConvertInputs, ASuccessfulRunIsSilent)
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    const QString in = dir.filePath(QStringLiteral("in.png"));
    writePhoto(in);
    const Outcome outcome = runConvert(in, dir.filePath(QStringLiteral("out.tif")), home);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.errors.toStdString(), "");
}

// A target that is there and is no regular file (or a link to one) is never replaced: the save is
// refused with a message, a non-zero status, and the node stays what it was.
TEST(ConvertInputs, ASaveNeverReplacesWhatIsNoRegularFile)
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    const QString in = dir.filePath(QStringLiteral("in.png"));
    writePhoto(in);
    const Nuvra::Test::SpecialTargets targets = Nuvra::Test::makeSpecialTargets(dir.path(), QStringLiteral(".png"));
    ASSERT_FALSE(targets.pipe.isEmpty());
    const struct
    {
        const char* name;
        QString target;
        const char* said;
    } cases[] = {
        { "named pipe", targets.pipe, "named pipe" },
        { "link to a named pipe", targets.pipeLink, "named pipe" },
        { "character device", targets.device, "device" },
        { "link to a character device", targets.deviceLink, "device" },
    };
    for (const auto& c : cases) {
        if (c.target.isEmpty()) {
            std::cout << "[ SKIPPED  ] " << c.name << ": no device can be made here (mknod needs root)\n";
            continue;
        }
        const Nuvra::Test::NodeKind before = Nuvra::Test::nodeOf(c.target);
        const Outcome outcome = runConvert(in, c.target, home);
        ASSERT_TRUE(outcome.finished) << c.name << ": the command waits";
        EXPECT_NE(outcome.status, 0) << c.name;
        EXPECT_TRUE(outcome.errors.contains(QLatin1String(c.said))) << c.name << ": " << outcome.errors.toStdString();
        EXPECT_TRUE(Nuvra::Test::nodeOf(c.target) == before) << c.name << ": the node stays as it was";
    }
    EXPECT_EQ(
        QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), targets.device.isEmpty() ? 3 : 5)
        << "no temporary file is left";
}

// A name that is not valid UTF-8 is told apart, never taken for the name it would decode to (here
// a second photo's): the command says why it cannot carry it.
TEST(ConvertInputs, ANameThatIsNotValidUtf8IsNeverTakenForAnother)
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray latin = folder + "/caf\xe9.png";
    const QByteArray lookalike = folder + "/caf\xef\xbf\xbd.png";
    for (const QByteArray& name : { latin, lookalike }) {
        // Written through the raw name: Qt's own names would give the lookalike both times.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        QFile file;
        ASSERT_TRUE(file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        writePhoto(&file);
    }
    const QByteArray out = folder + "/out.tif";
    const Outcome outcome = Nuvra::Test::runConvertProgramOnBytes(latin, out, home, HangMilliseconds);
    ASSERT_TRUE(outcome.finished);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(outcome.errors.contains(QLatin1String("not valid UTF-8"))) << outcome.errors.toStdString();
    EXPECT_FALSE(QFile::exists(QFile::decodeName(out)));
    // The output name is held to the same rule.
    const Outcome bad
        = Nuvra::Test::runConvertProgramOnBytes(lookalike, folder + "/out\xff.tif", home, HangMilliseconds);
    ASSERT_TRUE(bad.finished);
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(bad.errors.contains(QLatin1String("not valid UTF-8"))) << bad.errors.toStdString();
    // The lookalike's own valid name converts as any other.
    const Outcome good = Nuvra::Test::runConvertProgramOnBytes(lookalike, out, home, HangMilliseconds);
    ASSERT_TRUE(good.finished);
    EXPECT_EQ(good.status, 0) << good.errors.toStdString();
}

} // namespace test_convertinputs
