#pragma once

// Shared pieces of the file-dialog tests: files written in code, and a minimal service on the
// dialogs' job context whose worker reports each job back to the GUI thread.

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

// n empty files named f000.txt, f001.txt ...
inline void makeFiles(const QString& folder, int n)
{
    for (int i = 0; i < n; ++i)
        writeBytes(QStringLiteral("%1/f%2.txt").arg(folder).arg(i, 3, 10, QLatin1Char('0')), QByteArray("x"));
}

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
