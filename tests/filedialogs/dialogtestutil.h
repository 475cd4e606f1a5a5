#pragma once

// Shared pieces of the file-dialog tests: files written in code, and a minimal service on the
// dialogs' job context whose worker reports each job back to the GUI thread.

#include "filedialogs/filedialoghost.h"
#include "filedialogs/workjobcontext.h"
#include "support/isolatedhome.h"
#include "support/pngfiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QObject>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <functional>
#include <vector>

namespace DialogTest {

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A PNG of that size and depth, RGB (colour type 2) or grey (0).
inline bool writePng(const QString& path, uint32_t width, uint32_t height, int depth = 8, int colorType = 2)
{
    Nuvra::Test::PngImage image;
    image.width = width;
    image.height = height;
    image.depth = depth;
    image.colorType = colorType;
    image.samples.assign(size_t(width) * height * image.samplesPerPixel(), 0);
    return writeBytes(path, Nuvra::Test::EncodePng(image));
}

// A PNG cut after its header: recognised, but without image data.
inline QByteArray PngHeaderOnly()
{
    return Nuvra::Test::PngSignature() + Nuvra::Test::PngChunk("IHDR", Nuvra::Test::PngHeaderData(300, 300, 8, 2, 0));
}

// n empty files named f000.txt, f001.txt ...
inline void makeFiles(const QString& folder, int n)
{
    for (int i = 0; i < n; ++i)
        writeBytes(QStringLiteral("%1/f%2.txt").arg(folder).arg(i, 3, 10, QLatin1Char('0')), QByteArray("x"));
}

// The desktop's data folder, which holds the home trash, set for a while: `usable` makes it,
// otherwise it is placed below a plain file, where no trash can be made.
class DataHome
{
public:
    DataHome(const QString& scratch, bool usable)
        : m_saved(qgetenv("XDG_DATA_HOME"))
    {
        QString home = scratch + QStringLiteral("/data");
        if (usable) {
            QDir().mkpath(home);
        } else {
            writeBytes(scratch + QStringLiteral("/plain"), QByteArray("x"));
            home = scratch + QStringLiteral("/plain/data");
        }
        qputenv("XDG_DATA_HOME", QFile::encodeName(home));
    }
    ~DataHome() { qputenv("XDG_DATA_HOME", m_saved); }
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;

    QString trashFiles() const { return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files"); }

private:
    QByteArray m_saved;
};

// Makes a file that cannot be removed, also by root: the file itself immutable (root's
// permission checks ignore the mode bits) or, where the file system or the process's capabilities
// refuse that, for a user other than root and when `orFolder`, its folder without write
// permission. Undone on destruction, so that the temporary folder can go.
class UnremovableFile
{
public:
    explicit UnremovableFile(const QString& path, bool orFolder = true)
        : m_path(path)
    {
        if (!writeBytes(path, QByteArray("locked")))
            return;
        m_immutable = setImmutable(true);
        if (!m_immutable && orFolder && ::geteuid() != 0)
            m_readOnlyFolder = QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner);
    }
    ~UnremovableFile()
    {
        if (m_immutable)
            setImmutable(false);
        if (m_readOnlyFolder)
            QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    UnremovableFile(const UnremovableFile&) = delete;
    UnremovableFile& operator=(const UnremovableFile&) = delete;

    bool ok() const { return m_immutable || m_readOnlyFolder; }

private:
    QString folder() const { return QFileInfo(m_path).absolutePath(); }
    bool setImmutable(bool on) const
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QString m_path;
    bool m_immutable = false;
    bool m_readOnlyFolder = false;
};

// The dialog as its widgets see it: a fixed thumbnail size, keys counted, the log lines kept.
class TestDialogHost : public Nuvra::Document::FileFormat::FileDialogHost
{
public:
    bool itemViewKeyboardEvent(QKeyEvent*) override
    {
        ++keys;
        return takeKeys;
    }
    int ThumbnailSize() const override { return thumbnailSize; }
    Nuvra::Document::FileFormat::HeaderWidget* header() const override { return headerWidget; }
    Nuvra::Document::FileFormat::NuvraFileSystemModel* fileSystemModel() const override { return model; }
    void SaveExtendedLog(const QString&) override { ++logLines; }

    int thumbnailSize = 128;
    int keys = 0;
    bool takeKeys = false;
    std::atomic<int> logLines { 0 };
    Nuvra::Document::FileFormat::HeaderWidget* headerWidget = nullptr;
    Nuvra::Document::FileFormat::NuvraFileSystemModel* model = nullptr;
};

class TestJobService : public QObject, public Nuvra::Document::FileFormat::WorkJobContext
{
    Q_OBJECT

public:
    explicit TestJobService(bool enabled = true)
    {
        InitJobContext(this, SLOT(SignalFromWorkThread(int, const void*)), enabled);
    }
    ~TestJobService() override { StopJobContext(); }

    void add(int value) { FillJobData(&value, 0); }
    bool sleeping() const { return workThread && workThread->waiting; }
    bool running() const { return workThread && workThread->isRunning(); }
    Nuvra::DataStorage::ProgressData& progressRecord() { return progress; }

    // Worker side: runs inside EvalJob before the result is sent.
    std::function<void(int)> onEval;
    // GUI side: runs inside DoFillJobData.
    std::function<void()> onFill;

    std::vector<int> delivered; // GUI thread
    std::atomic<int> evaluating { -1 };

protected:
    void DoFillJobData(const void* data, int) override
    {
        queue.push_back(*static_cast<const int*>(data));
        if (onFill)
            onFill();
    }
    bool PrepareJobData() override
    {
        if (queue.empty())
            return false;
        current = queue.front();
        queue.pop_front();
        return true;
    }
    void EvalJob() override
    {
        // A job its service abandons keeps its own copy of what it runs, taken before the store
        // that tells the GUI thread the job is in hand: the service may be destroyed after it.
        const std::function<void(int)> eval = onEval;
        const int job = current;
        evaluating = job;
        if (eval)
            eval(job);
        if (JobAbandoned())
            return;
        SendSignalToGUI(1, &current);
        evaluating = -1;
    }

private slots:
    void SignalFromWorkThread(int, const void* data) { delivered.push_back(*static_cast<const int*>(data)); }

private:
    std::deque<int> queue;
    int current = 0;
};

} // namespace DialogTest
