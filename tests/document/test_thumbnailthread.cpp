/*
 * Checks the worker thread that renders thumbnails from queued planes: which requests it merges,
 * which it skips, in what order it serves them and where it places an object. InitJobContext comes
 * first and names the receiver; FillJobData then queues a job, and a finished one is passed to
 * Receiver::report, which records it. Starting with jobs disabled lets a test build the whole
 * queue before the worker may take from it. The recorded results are read after waiting for the
 * worker.
 */
#include "document/thumbnailthread.h"

#include "document/documenttestutil.h"
#include "support/guiapplication.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace test_thumbnailthread {

using Nuvra::Test::processUntil;

using Nuvra::Document::eThumbnailLayer;
using Nuvra::Document::eThumbnailLayerMask;
using Nuvra::Document::eThumbnailSelection;
using Nuvra::Document::Detail::ThumbnailThread;
using Nuvra::Document::Test::makePlane;
using namespace Nuvra::DataStorage;
using Clock = std::chrono::steady_clock;

// What the receiver saw of one finished job while the worker waited for it.
struct Result
{
    int type;
    QObject* document;
    QObject* object;
    // QImage is implicitly shared, so this copy stays valid after the job is gone.
    QImage image;
    Clock::time_point at;
};

class Receiver : public QObject
{
public:
    std::vector<Result> results;
    // Runs inside the report, so a test can queue work while the worker is still busy with the
    // reported job.
    std::function<void()> onResult; // after recording

    void report(int code, const void* data)
    {
        if (code != ThumbnailThread::ResultReport)
            return;
        // The cast relies on ResultReport carrying an sJob; other codes have returned before it.
        const auto& job = *static_cast<const ThumbnailThread::sJob*>(data);
        results.push_back({ job.type, job.document.data(), job.object.data(), job.image, Clock::now() });
        if (onResult)
            onResult();
    }
    // In order of reporting, which is the order in which the worker served the jobs.
    std::vector<QObject*> objects() const
    {
        std::vector<QObject*> out;
        for (const Result& r : results)
            out.push_back(r.object);
        return out;
    }
};

// An opaque RGB plane whose size tells the jobs apart (thumbnails of small planes keep it).
PixelPlane planeOf(int width, int height)
{
    return makePlane(
        { ChRed, ChGreen, ChBlue, ChAlpha }, TypeU8, { 200, 100, 50, 255 }, true, SizeT<int>(width, height));
}

class ThumbnailJobs : public ::testing::Test
{
protected:
    void SetUp() override { Nuvra::Test::ensureGuiApplication(); }

    void init(bool enabled) { thread.InitJobContext(&receiver, &Receiver::report, enabled, QThread::LowPriority); }
    void fill(int type, QObject* document, QObject* object, const PixelPlane& plane)
    {
        // The job lives on this stack frame only, so the queue must take over its contents before
        // fill returns. Canvas and offset keep their defaults.
        ThumbnailThread::sJob job;
        job.type = type;
        job.document = document;
        job.object = object;
        job.plane = plane;
        thread.FillJobData(&job);
    }
    // Enables the jobs and runs the event loop until the worker is idle again.
    void runAll()
    {
        thread.SetEnableJobContext(true);
        thread.WaitEndProcessing();
        QCoreApplication::processEvents();
    }

    // Jobs tell documents and layers apart by object identity, so plain QObjects are enough.
    QObject document;
    QObject layer;
    QObject other;
    Receiver receiver;
    ThumbnailThread thread; // stopped before the objects above go
};

TEST_F(ThumbnailJobs, RequestsForAWaitingJobOfTheSameObjectReplaceItsPlane)
{
    init(false);
    fill(eThumbnailLayer, &document, &layer, planeOf(10, 20));
    fill(eThumbnailLayer, &document, &layer, planeOf(30, 15));
    EXPECT_EQ(thread.QueuedJobs(), 1u);
    // Another kind of thumbnail of the same object, and the same kind of another one, are jobs of their own.
    fill(eThumbnailLayerMask, &document, &layer, planeOf(5, 5));
    fill(eThumbnailLayer, &document, &other, planeOf(6, 6));
    EXPECT_EQ(thread.QueuedJobs(), 3u);

    runAll();
    ASSERT_EQ(receiver.results.size(), 3u);
    // The layer's job was queued first and jobs are served newest first, so it comes last:
    // replacing the plane did not move it up the queue.
    const Result& last = receiver.results.back();
    EXPECT_EQ(last.type, eThumbnailLayer);
    EXPECT_EQ(last.document, &document);
    EXPECT_EQ(last.object, &layer);
    EXPECT_EQ(last.image.size(), QSize(30, 15)) << "the second plane is rendered";
    EXPECT_EQ(thread.QueuedJobs(), 0u) << "a queue of spent jobs is emptied";
}

TEST_F(ThumbnailJobs, ARequestForTheObjectBeingEvaluatedBecomesANewJob)
{
    std::size_t queuedDuringReport = 0;
    receiver.onResult = [&] {
        // Only the first report queues another job; without this condition the second report would
        // queue a third, and so on.
        if (receiver.results.size() == 1) {
            fill(eThumbnailLayer, &document, &layer, planeOf(30, 15));
            queuedDuringReport = thread.QueuedJobs();
        }
    };
    init(true);
    fill(eThumbnailLayer, &document, &layer, planeOf(10, 20));
    ASSERT_TRUE(processUntil([&] { return receiver.results.size() == 2; }));
    thread.WaitEndProcessing();

    // The job being evaluated still counts, beside the new one.
    EXPECT_EQ(queuedDuringReport, 2u);
    EXPECT_EQ(receiver.results[0].image.size(), QSize(10, 20)) << "the evaluated job kept its plane";
    EXPECT_EQ(receiver.results[1].image.size(), QSize(30, 15));
}

TEST_F(ThumbnailJobs, JobsOfDestroyedObjectsOrDocumentsAreSkipped)
{
    auto doomedLayer = std::make_unique<QObject>();
    auto doomedDocument = std::make_unique<QObject>();
    // Disabled, so that the objects are destroyed before the worker can look at their jobs.
    init(false);
    fill(eThumbnailLayer, &document, &layer, planeOf(8, 8));
    fill(eThumbnailLayer, &document, doomedLayer.get(), planeOf(9, 9));
    // Here the object is alive and only its document goes; that alone is enough to skip the job.
    fill(eThumbnailSelection, doomedDocument.get(), &other, planeOf(10, 10));
    doomedLayer.reset();
    doomedDocument.reset();

    runAll();
    EXPECT_EQ(receiver.objects(), std::vector<QObject*> { &layer });
    EXPECT_EQ(thread.QueuedJobs(), 0u);

    // With nothing live left the queue is emptied without a report.
    auto gone = std::make_unique<QObject>();
    // If enabled, the worker could render the job before gone is reset.
    thread.SetEnableJobContext(false);
    fill(eThumbnailLayer, &document, gone.get(), planeOf(8, 8));
    gone.reset();
    runAll();
    EXPECT_EQ(receiver.results.size(), 1u);
    EXPECT_EQ(thread.QueuedJobs(), 0u);
}

TEST_F(ThumbnailJobs, AnEmptyPlaneGivesThePlaceholderOfItsKind)
{
    struct Case
    {
        const char* name;
        int type;
        QRgb pixel;
    };
    const Case cases[] = {
        { "layer: transparent white", eThumbnailLayer, qRgba(255, 255, 255, 0) },
        { "mask: opaque black", eThumbnailLayerMask, qRgba(0, 0, 0, 255) },
        { "selection: opaque black", eThumbnailSelection, qRgba(0, 0, 0, 255) },
    };
    init(true);
    for (const Case& c : cases) {
        receiver.results.clear();
        fill(c.type, &document, &layer, PixelPlane());
        thread.WaitEndProcessing();
        ASSERT_EQ(receiver.results.size(), 1u) << c.name;
        const QImage& image = receiver.results[0].image;
        EXPECT_EQ(image.size(), QSize(ThumbnailThread::ThumbnailSize, ThumbnailThread::ThumbnailSize)) << c.name;
        EXPECT_EQ(image.format(), QImage::Format_ARGB32) << c.name;
        EXPECT_EQ(image.pixel(0, 0), c.pixel) << c.name;
        // Two distant pixels sample the fill. The second lies inside the image only if
        // ThumbnailSize is at least 256.
        EXPECT_EQ(image.pixel(255, 255), c.pixel) << c.name;
    }
}

TEST_F(ThumbnailJobs, TheNewestLiveJobIsServedFirstWithAPauseWhileMoreAreQueued)
{
    QObject third;
    init(false);
    fill(eThumbnailLayer, &document, &layer, planeOf(8, 8));
    fill(eThumbnailLayer, &document, &other, planeOf(9, 9));
    fill(eThumbnailLayer, &document, &third, planeOf(10, 10));

    runAll();
    // Queued as layer, other, third and served in reverse.
    ASSERT_EQ(receiver.objects(), (std::vector<QObject*> { &third, &other, &layer }));
    // Three jobs give two gaps. Only a lower bound is checked, so a slow machine cannot fail the
    // test.
    for (std::size_t i = 1; i < receiver.results.size(); ++i)
        EXPECT_GE(receiver.results[i].at - receiver.results[i - 1].at, ThumbnailThread::PauseBetweenJobs)
            << "pause before job " << i;
    EXPECT_EQ(thread.QueuedJobs(), 0u);
}

TEST_F(ThumbnailJobs, StoppingWithJobsQueuedReleasesThem)
{
    // A thread of its own, since the test destroys it with jobs still waiting; the fixture's
    // thread is not initialised here.
    auto stopped = std::make_unique<ThumbnailThread>();
    stopped->InitJobContext(&receiver, &Receiver::report, false, QThread::LowPriority);
    for (QObject* object : { &layer, &other }) {
        ThumbnailThread::sJob job;
        job.document = &document;
        job.object = object;
        job.plane = planeOf(8, 8);
        stopped->FillJobData(&job);
    }
    EXPECT_EQ(stopped->QueuedJobs(), 2u);
    stopped.reset(); // the sanitizers catch a job left behind
    // Gives a report that is still pending the chance to arrive before the check that there is
    // none.
    QCoreApplication::processEvents();
    EXPECT_TRUE(receiver.results.empty());
}

// An object off the origin or smaller than the document is shown where it lies in the document:
// the thumbnail has the document's shape, with the object's colour only over its place.
TEST_F(ThumbnailJobs, AnObjectIsPlacedInTheDocumentAtItsOffset)
{
    struct Case
    {
        const char* name;
        SizeT<int> object;
        PointT<int> offset;
        SizeT<int> canvas;
        QSize image;
        QPoint inside; // thumbnail pixels over the object, and beside it
        QPoint outside;
    };
    // The canvases are small enough to keep their size, so thumbnail and document pixels coincide.
    // Partly outside: a 100x100 object at (-50, 50) covers x up to 49 and y from 50, so (20, 70)
    // is on it and (100, 20) is not.
    const Case cases[] = {
        { "right half", { 100, 100 }, { 100, 0 }, { 200, 100 }, { 200, 100 }, { 150, 50 }, { 50, 50 } },
        { "smaller at the origin", { 50, 40 }, { 0, 0 }, { 200, 100 }, { 200, 100 }, { 20, 20 }, { 150, 80 } },
        { "partly outside", { 100, 100 }, { -50, 50 }, { 200, 100 }, { 200, 100 }, { 20, 70 }, { 100, 20 } },
        { "whole document", { 200, 100 }, { 0, 0 }, { 200, 100 }, { 200, 100 }, { 100, 50 }, { -1, -1 } },
    };
    init(true);
    for (const Case& c : cases) {
        receiver.results.clear();
        ThumbnailThread::sJob job;
        job.type = eThumbnailLayer;
        job.document = &document;
        job.object = &layer;
        job.plane = planeOf(c.object.width, c.object.height);
        job.canvas = c.canvas;
        job.offset = c.offset;
        thread.FillJobData(&job);
        thread.WaitEndProcessing();
        QCoreApplication::processEvents();
        ASSERT_EQ(receiver.results.size(), 1u) << c.name;
        const QImage& image = receiver.results[0].image;
        ASSERT_EQ(image.size(), c.image) << c.name;
        EXPECT_EQ(image.pixel(c.inside), qRgba(200, 100, 50, 255)) << c.name;
        // A negative x marks a case where the object covers the whole document and no pixel lies
        // beside it.
        if (c.outside.x() >= 0) {
            EXPECT_EQ(qAlpha(image.pixel(c.outside)), 0) << c.name << ": transparent beside the object";
        }
    }
}

} // namespace test_thumbnailthread
