/*
 * Gives the sharpening tests a loaded document, a filter whose job steps can be disturbed, and an
 * independent answer to compare with. A test calls load, which builds the workspace and a filter
 * not yet attached, then attach, then runWhole or runArea, which start a job and process events
 * until it has ended. The pixels come from photoPlane; reference runs the core on the filter's own
 * source, and expectSame compares the two byte for byte. TearDown detaches the filter before
 * either object is released.
 */
#pragma once

// The sharpening filter over a one-layer document in a real workspace (its scene graph makes the
// composite), with the seams the tests drive: the mode wrapper's stroke mixing, running out of
// memory, a cancel between sharpening and mixing, and the answers to the preset questions.

#include "datastorage/plane/pixelplane.h"
#include "filtercores/sharpen/lentikocore.h"
#include "filters/sharpen/lentiko.h"
#include "workspace/workspace.h"

#include "document/scenegraph/scenegraphtestutil.h"
#include "support/guiapplication.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace Nuvra::Document::Test {

// Opens the job queue and the writable result to the tests, and wraps the virtual steps of a job
// so that each flag disturbs one point of it. With the flags at their defaults the steps do what
// the base class does.
class TestLentiko : public Filters::Lentiko
{
public:
    using Lentiko::QueueJob;
    using Lentiko::rwResultOptions;
    using Lentiko::rwResultPlane;

    bool RunCore(DataStorage::RectT<int> rect, DataStorage::ProgressData* progress) override
    {
        if (throwOnRun)
            throw std::bad_alloc();
        const bool ok = Lentiko::RunCore(rect, progress);
        // What the mode wrapper does: it mixes the result plane by its strokes (a stand-in here:
        // red cleared) and marks the plane's mix as changed.
        if (ok && strokeMix) {
            // The fill covers the whole plane and not just rect, so cells outside the job lose
            // their red as well. The changed Darken is what lets the next job see that the plane
            // no longer matches its cells.
            const std::uint8_t zero = 0;
            rwResultPlane().channelReadWrite(DataStorage::ChRed)->fillRect(rwResultPlane().rect(), &zero);
            rwResultOptions().mix.Darken = 0;
        }
        return ok;
    }

    bool SharpenRect(const DataStorage::RectT<int>& rect, const DataStorage::PixelPlane& source,
        const Filters::s_lentikoOpt::algOption& options, DataStorage::ProgressData* progress,
        QMutex* progressMutex) override
    {
        const bool ok = Lentiko::SharpenRect(rect, source, options, progress, progressMutex);
        // Set after the base call has returned, while ok is passed on unchanged, so the caller
        // learns of the cancel through progress alone.
        if (cancelAfterSharpening && progress)
            progress->setCanceled(true);
        return ok;
    }

    bool AskYesNo(const QString& text, const QString& title) const override
    {
        questions.push_back(text + QStringLiteral(" / ") + title);
        return answerYes;
    }

    std::atomic<bool> throwOnRun { false };
    std::atomic<bool> strokeMix { false };
    std::atomic<bool> cancelAfterSharpening { false };
    bool answerYes = false;
    mutable std::vector<QString> questions;
};

// Smooth gradients with fine detail and a soft edge, so that sharpening changes most pixels.
inline SmartPtr<DataStorage::PixelPlane> photoPlane(const DataStorage::SizeT<int>& size)
{
    using namespace DataStorage;
    SmartPtr<PixelPlane> plane(new PixelPlane(SceneRGBA, TypeU8, size));
    std::vector<std::uint8_t> row(size_t(std::max(size.width, 1)));
    int channelIndex = 0;
    for (Channel c : SceneRGBA) {
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                if (c == ChAlpha) {
                    row[size_t(x)] = 255;
                    continue;
                }
                const int smooth = (x * 3 + y * 2 + channelIndex * 40) / 4;
                const int detail = ((x * 7 + y * 13 + channelIndex * 5) % 11) * 3;
                const int edge = x > size.width / 2 ? 60 : 0;
                // The sum stays within 0 to 249 (159 + 30 + 60). At width 300, pixel (200, 10)
                // with channelIndex 1 has smooth (600 + 20 + 40) / 4 = 165, which wraps to 5,
                // detail 1535 % 11 * 3 = 18 and edge 60, so 83.
                row[size_t(x)] = std::uint8_t(std::clamp(smooth % 160 + detail + edge, 0, 255));
            }
            setData(*plane->channelReadWrite(c), RectT<int>(0, y, size.width, y + 1), row.data(), unsigned(size.width));
        }
        ++channelIndex;
    }
    return plane;
}

// Packs the rectangle without padding: byte i belongs to the pixel (rect.left + i % width,
// rect.top + i / width), which expectSame relies on to name a position.
inline std::vector<std::uint8_t> channelBytes(
    const DataStorage::PixelPlane& plane, DataStorage::Channel code, const DataStorage::RectT<int>& rect)
{
    std::vector<std::uint8_t> bytes(size_t(rect.width()) * size_t(rect.height()));
    DataStorage::getData(*plane.channelReadOnly(code), rect, bytes.data(), unsigned(rect.width()));
    return bytes;
}

class LentikoFixture : public ::testing::Test
{
public:
    static constexpr unsigned LayerId = 1;

    // A test that loads more than once calls TearDown in between, so that the old filter is
    // detached before its workspace is replaced.
    void load(const DataStorage::SizeT<int>& size)
    {
        app();
        ws = std::make_unique<WorkSpace>();
        shared_ptr<DocumentData> version = sceneDocument(size, { sceneRaster(LayerId, photoPlane(size)) });
        ActiveLayers active;
        active.SetSingleActiveLayer(LayerId);
        version.ExclusiveData()->SetActiveLayers(active);
        snapshots_t snapshots;
        snapshots.snapshots.push_back(SnapshotInfo { version, QString() });
        ws->SetDocuments(snapshots, QStringLiteral("doc"), true);
        filter = SmartPtr<TestLentiko>(new TestLentiko);
    }

    virtual QApplication* app() { return Nuvra::Test::ensureGuiApplication(); }

    void attach()
    {
        ASSERT_EQ(filter->IncompatibilityText(ws.get()), QString());
        ws->SetFilter(SmartPtr<WorkSpaceFilter>(filter.get()));
    }

    // True means that no job is in processing any more, not that it succeeded: cancelled jobs and
    // jobs out of memory settle too, so the tests check hasFullResult separately.
    bool settle()
    {
        return Nuvra::Test::processUntil([&] { return !filter->JobInProcessing(); }, 60000);
    }

    bool runWhole()
    {
        filter->OnCalcResult();
        return settle();
    }

    bool runArea(const DataStorage::RectT<int>& rect)
    {
        filter->QueueJob(Filters::Lentiko::JobVisibleArea, rect);
        return settle();
    }

    // The core run directly over the whole source with the options the filter's jobs use.
    DataStorage::PixelPlane reference(const Filters::s_lentikoOpt& options) const
    {
        // Reads the filter's source, so the filter has to be attached first. The cell cache plays
        // no part in this run, which makes it an independent answer.
        const DataStorage::PixelPlane source(filter->sourcePyramid());
        DataStorage::PixelPlane target(source);
        EXPECT_TRUE(Filters::LentikoCore(DataStorage::RectT<int>(source.size()), source, target, options, nullptr));
        return target;
    }

    void expectSame(const DataStorage::PixelPlane& actual, const DataStorage::PixelPlane& expected,
        const DataStorage::RectT<int>& rect, const char* what)
    {
        for (DataStorage::Channel c : SceneRGBA) {
            const std::vector<std::uint8_t> a = channelBytes(actual, c, rect), e = channelBytes(expected, c, rect);
            size_t first = 0, count = 0;
            int worst = 0;
            for (size_t i = 0; i < a.size(); ++i) {
                // The short circuit counts mismatches only, and first keeps the index of the
                // earliest one. With a rectangle at (130, 90) and 280 wide, index 283 is reported
                // as (133, 91).
                if (a[i] != e[i] && count++ == 0)
                    first = i;
                worst = std::max(worst, std::abs(int(a[i]) - int(e[i])));
            }
            EXPECT_EQ(count, 0u) << what << ", channel " << c << ": the first at ("
                                 << rect.left + int(first % size_t(rect.width())) << ", "
                                 << rect.top + int(first / size_t(rect.width())) << "), at most " << worst << " off";
        }
    }

    void TearDown() override
    {
        // Null when load was never called, or when the test has called TearDown itself and gtest
        // calls it once more at the end.
        if (ws)
            ws->SetFilter(SmartPtr<WorkSpaceFilter>());
        filter = SmartPtr<TestLentiko>();
        ws.reset();
    }

    std::unique_ptr<WorkSpace> ws;
    SmartPtr<TestLentiko> filter;
};

} // namespace Nuvra::Document::Test
