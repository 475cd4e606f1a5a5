#pragma once

// Shared pieces of the file-dialog tests: files written in code, and a minimal service on the
// dialogs' job context whose worker reports each job back to the GUI thread.

#include "document/fileformat/dialogs/filedialoghost.h"
#include "document/fileformat/dialogs/workjobcontext.h"
#include "support/isolatedhome.h"
#include "support/pngfiles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QObject>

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
        evaluating = current;
        if (onEval)
            onEval(current);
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
