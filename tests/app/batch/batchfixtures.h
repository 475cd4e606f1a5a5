#pragma once

// Folder trees of small pictures written by the tests, a batch run awaited on the event loop, and
// the oracles: a result loaded back beside the mode's engine run directly on the loaded source.

#include "app/batch/batchthread.h"
#include "document/metadata.h"
#include "formats/fileformatmanager.h"
#include "platform/tsanannotate.h"

#include "support/isolatedhome.h"
#include "support/planefixtures.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace Nuvra::Test {

// Edges and gradients in every channel, so that each effect changes most pixels.
inline QImage batchPicture(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool edge = ((x / 7 + y / 5 + seed) & 1) != 0;
            image.setPixel(
                x, y, qRgb((x * 255 / width + seed * 40) & 255, edge ? 220 : 30, (y * 255 / height + 3 * seed) & 255));
        }
    return image;
}

inline void writePicture(const QString& path, int seed, int width = 48, int height = 40)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(batchPicture(width, height, seed).save(path)) << path.toStdString();
}

inline bool runToEnd(BatchThread& thread, int timeoutMs = 120000)
{
    thread.start();
    const bool ended = processUntil([&] { return thread.isFinished(); }, timeoutMs);
    if (ended)
        NUVRA_TSAN_ACQUIRE(&thread); // the run's results, handed over by its end
    return ended;
}

inline DataStorage::PixelPlane loadPlane(const QString& path)
{
    Document::FileFormat::FileFormatManager registry;
    registry.SetSilentMode(true);
    DataStorage::PixelPlane plane;
    Document::shared_ptr<Document::MetaData> metadata(new Document::MetaData());
    EXPECT_TRUE(registry.LoadPlane(path, plane, metadata, nullptr, nullptr))
        << path.toStdString() << ": " << registry.lastError.toStdString();
    return plane;
}

// The output of a program, or a failure when it cannot run: a missing oracle fails the test.
inline QString programOutput(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString() << " did not run";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers each replace question of `thread` with `replace`, keeping the lists it was asked;
// `meanwhile` runs while the question is open.
inline void answerReplaceQuestions(BatchThread& thread, QObject& receiver, bool replace, QList<QStringList>& asked,
    const std::function<void()>& meanwhile = nullptr)
{
    QObject::connect(&thread, &BatchThread::replaceQuestion, &receiver,
        [&thread, &asked, replace, meanwhile](const QStringList& paths) {
            asked.append(paths);
            if (meanwhile)
                meanwhile();
            thread.answerReplace(replace);
        });
}

// Every file under `root`, relative to it, sorted.
inline QStringList filesUnder(const QString& root)
{
    QStringList out;
    QDir dir(root);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        out.append(info.fileName());
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        for (const QString& name : filesUnder(sub.absoluteFilePath()))
            out.append(sub.fileName() + QLatin1Char('/') + name);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace Nuvra::Test
