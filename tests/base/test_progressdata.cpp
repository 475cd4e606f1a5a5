/*
 * Pins down how a progress record turns counted units into a fraction and a bar value. A share
 * reserves part of the enclosing range; the isolation opened next maps its own count onto that
 * share and credits it to the done part on closing. Flat records skip this nesting and report the
 * ratio of done to estimate. The tile policy opens and closes such a sub-range around a pass,
 * while the counting policy leaves the record alone. The last tests count from several threads and
 * cancel through a Qt slot.
 */
#include "base/progressdata.h"
#include "base/progressobject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <thread>
#include <vector>

namespace test_progressdata {

using Nuvra::DataStorage::ProgressData;
using Nuvra::DataStorage::ProgressDataIsolation;
using Nuvra::DataStorage::ProgressIsolation;
using Nuvra::DataStorage::progressObject;
using Nuvra::DataStorage::ProgressOnlyStep;
using IRect = Nuvra::DataStorage::RectT<int>;

namespace {

// One sub-range of n units, all counted.
void countedStep(ProgressData& p, int n)
{
    // The guard closes the sub-range when the function returns, so the share is credited after the
    // last unit.
    ProgressDataIsolation isolation(&p);
    p.setEstimate(n);
    for (int i = 0; i < n; ++i)
        p.addDone();
}

} // namespace

TEST(ProgressData, ResetRestoresInitialStateButKeepsBarAndFlatFlag)
{
    for (bool flat : { false, true }) {
        ProgressData p(flat);
        EXPECT_EQ(p.estimate(), 0);
        EXPECT_EQ(p.done(), 0);
        EXPECT_FALSE(p.isCanceled());
        EXPECT_EQ(p.fraction(), 0.0);
        EXPECT_EQ(p.offset(), 0.0);
        EXPECT_EQ(p.donePart(), 0.0);
        EXPECT_EQ(p.share(), 1.0);
        EXPECT_EQ(p.scale(), 1.0);
        EXPECT_EQ(p.barBase(), 0);
        EXPECT_EQ(p.barRange(), 100);
        EXPECT_EQ(p.isFlat(), flat);

        // On a nested record this leaves a sub-range open with 3 of 4 units counted and the cancel
        // flag set, all of which reset must undo.
        p.setBar(5, 1000);
        p.setShare(0.5);
        p.startIsolation();
        p.setEstimate(4);
        p.addDone(3);
        p.setCanceled();
        p.reset();

        EXPECT_EQ(p.estimate(), 0);
        EXPECT_EQ(p.done(), 0);
        EXPECT_FALSE(p.canceled.load());
        EXPECT_EQ(p.fraction(), 0.0);
        EXPECT_EQ(p.offset(), 0.0);
        EXPECT_EQ(p.donePart(), 0.0);
        EXPECT_EQ(p.share(), 1.0);
        EXPECT_EQ(p.scale(), 1.0);
        EXPECT_EQ(p.isolationDepth(), 0);
        EXPECT_EQ(p.barBase(), 5);
        EXPECT_EQ(p.barRange(), 1000);
        EXPECT_EQ(p.isFlat(), flat);
    }
}

TEST(ProgressData, ZeroEstimateLeavesFractionAtDonePart)
{
    ProgressData p;
    p.setShare(0.25);
    countedStep(p, 4); // done part 0.25
    p.setShare(0.5);
    ProgressDataIsolation isolation(&p);
    // The sub-range starts at the done part and is as wide as the share: 0.25 + 0.5 x its own
    // progress.
    EXPECT_DOUBLE_EQ(p.offset(), 0.25);
    EXPECT_DOUBLE_EQ(p.scale(), 0.5);
    p.setEstimate(0);
    p.addDone(1000);
    // With nothing estimated the coefficient is 0 whatever the count, so 1000 units leave the
    // fraction at the offset.
    EXPECT_DOUBLE_EQ(p.baseProgressCoeff(), 0.0);
    EXPECT_DOUBLE_EQ(p.fraction(), 0.25);
}

TEST(ProgressData, OverCountIsCutToSubRangeUnlessFlat)
{
    struct Case
    {
        bool flat;
        double share; // share of the enclosing sub-range; 0 = no sub-range
        double fraction;
        int bar;
    };
    const Case cases[] = {
        { false, 0.0, 1.0, 100 }, { false, 0.5, 0.5, 50 }, { true, 0.0, 1.5, 150 },
        { true, 0.5, 1.5, 150 }, // sub-ranges are off in a flat record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flat " << c.flat << " share " << c.share);
        ProgressData p(c.flat);
        if (c.share > 0.0)
            p.setShare(c.share);
        ProgressDataIsolation isolation(c.share > 0.0 ? &p : nullptr);
        p.setEstimate(100);
        p.addDone(150);
        // The ratio itself is not cut. A nested record limits it to 1 before scaling, giving 0.5 x
        // 1 for a half share; a flat one passes 1.5 through.
        EXPECT_DOUBLE_EQ(p.baseProgressCoeff(), 1.5);
        EXPECT_DOUBLE_EQ(p.fraction(), c.fraction);
        EXPECT_EQ(p.progressBarDone(), c.bar);
    }
}

TEST(ProgressData, QuarterSharesEndAtQuarterSteps)
{
    ProgressData p;
    const double expected[] = { 0.25, 0.5, 0.75, 1.0 };
    for (double e : expected) {
        p.setShare(0.25);
        countedStep(p, 10);
        EXPECT_DOUBLE_EQ(p.fraction(), e);
        EXPECT_EQ(p.isolationDepth(), 0);
    }
    EXPECT_EQ(p.progressBarDone(), 100);
    EXPECT_DOUBLE_EQ(p.donePart(), 1.0); // the last share was not the whole range
}

TEST(ProgressData, NestedSubRangesMapOntoParentShare)
{
    ProgressData p;
    p.setShare(0.5);
    {
        ProgressDataIsolation outer(&p);
        p.setShare(0.5);
        countedStep(p, 3);
        EXPECT_DOUBLE_EQ(p.fraction(), 0.25);
        p.setShare(0.5);
        {
            ProgressDataIsolation inner(&p);
            EXPECT_DOUBLE_EQ(p.scale(), 0.25);
            p.setEstimate(2);
            p.addDone();
            // The first half of the outer range gives 0.25, and one of two units adds 0.25 x 0.5.
            EXPECT_DOUBLE_EQ(p.fraction(), 0.375);
            p.addDone();
        }
    }
    // Both guards have closed, so this share is again measured against the whole record: 0.5 done
    // plus 0.5.
    p.setShare(0.5);
    countedStep(p, 1);
    EXPECT_DOUBLE_EQ(p.fraction(), 1.0);
}

TEST(ProgressData, ShareIsCutToRemainderAndFoldsCount)
{
    ProgressData p;
    p.setEstimate(10);
    p.addDone(5);
    // The running count is folded in first: 5 of 10 over the full range makes the done part 0.5
    // and clears the count. The 0.6 asked for is then cut to the remaining 0.5.
    p.setShare(0.6);
    EXPECT_DOUBLE_EQ(p.donePart(), 0.5);
    EXPECT_EQ(p.done(), 0);
    EXPECT_DOUBLE_EQ(p.share(), 0.5);
    // Counting past the estimate folds in at most the whole share.
    p.addDone(30);
    p.setShare(0.1);
    // 30 of 10 is cut to 1, so 0.5 + 0.5 x 1 fills the range and leaves nothing for the 0.1.
    EXPECT_DOUBLE_EQ(p.donePart(), 1.0);
    EXPECT_DOUBLE_EQ(p.share(), 0.0);
}

TEST(ProgressData, ClosingSubRanges)
{
    // A single sub-range over the whole record leaves it ready for a new first step.
    ProgressData p;
    countedStep(p, 7);
    EXPECT_DOUBLE_EQ(p.donePart(), 0.0);
    EXPECT_DOUBLE_EQ(p.fraction(), 1.0);

    // The estimate of the enclosing range comes back, the count does not.
    ProgressData q;
    q.setEstimate(8);
    q.addDone(2);
    q.setShare(0.5);
    {
        ProgressDataIsolation isolation(&q);
        q.setEstimate(100);
        q.addDone(10);
    }
    EXPECT_EQ(q.estimate(), 8);
    EXPECT_EQ(q.done(), 0);
    // Closing credits the whole share, although 10 of 100 units were counted: 2 of 8 gives 0.25,
    // plus 0.5.
    EXPECT_DOUBLE_EQ(q.donePart(), 0.75);
    EXPECT_DOUBLE_EQ(q.share(), 0.5);

    // Closing with nothing open changes nothing.
    q.endIsolation();
    ProgressIsolation::progressDone(&q);
    EXPECT_EQ(q.estimate(), 8);
    EXPECT_DOUBLE_EQ(q.donePart(), 0.75);
}

TEST(ProgressData, FlatRecordIgnoresSubRangesAndShares)
{
    ProgressData p(true);
    p.setEstimate(4);
    p.addDone();
    p.setShare(0.5);
    {
        ProgressDataIsolation isolation(&p);
        EXPECT_EQ(p.isolationDepth(), 0);
        p.addDone();
    }
    // Two tiles wide and one high. A flat record still takes the new estimate and restarts its
    // count, without opening a sub-range.
    ProgressIsolation::progressInit(&p, IRect(0, 0, 128, 64));
    EXPECT_EQ(p.isolationDepth(), 0);
    EXPECT_EQ(p.estimate(), 2);
    EXPECT_EQ(p.done(), 0);
    p.addDone();
    ProgressIsolation::progressDone(&p);
    EXPECT_DOUBLE_EQ(p.share(), 1.0);
    EXPECT_DOUBLE_EQ(p.fraction(), 0.5);
}

TEST(ProgressData, ProgressBarDoneRoundsHalfAwayFromZeroWithinInt)
{
    struct Case
    {
        int base, range, estimate, done;
        int bar;
    };
    // The fraction of a flat record is done / estimate.
    const Case cases[] = {
        { 0, 100, 8, 1, 13 }, // 12.5
        { 0, 10000, 2, 1, 5000 },
        { 0, 100, 8, -1, -13 }, // -12.5
        { 0, 100, 1000, 4, 0 }, // 0.4
        { 7, 100, 8, 3, 45 }, // 7 + 37.5
        { -20, 10, 4, 1, -17 }, // -20 + 2.5
        { 0, 100, 0, 5, 0 }, // nothing estimated
        { INT_MAX - 5, 100, 1, 1, INT_MAX },
        { 0, 100, 1, INT_MAX, INT_MAX },
        { 0, 100, 1, -INT_MAX, INT_MIN },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.base << " + " << c.range << " x " << c.done << "/" << c.estimate);
        ProgressData p(true);
        p.setBar(c.base, c.range);
        p.setEstimate(c.estimate);
        p.addDone(c.done);
        // The product of range and fraction is rounded before the base is added: 2.5 becomes 3,
        // and -20 + 3 is -17, whereas rounding the sum -17.5 would give -18. Results beyond the
        // int range stop at INT_MAX or INT_MIN.
        EXPECT_EQ(p.progressBarDone(), c.bar);
    }
}

TEST(ProgressIsolation, EstimateIsTileCountOfRectangle)
{
    struct Case
    {
        IRect rect;
        int tiles;
    };
    // The count is the number of 64 x 64 grid cells the rectangle touches. Columns 0 to 130 reach
    // into three cells; 63 to 65 crosses a grid line on both axes, so 2 x 2 = 4. Each axis counts
    // at least one cell, and the product stops at INT_MAX.
    const Case cases[] = {
        { { 0, 0, 130, 64 }, 3 },
        { { 64, 0, 64, 10 }, 1 }, // empty extent counts one column
        { { 0, 0, 64, 64 }, 1 },
        { { 63, 63, 65, 65 }, 4 }, // straddles a tile corner
        { { 10, 10, 0, 0 }, 1 }, // inverted: one tile, not a wrapped count
        { { 200, 0, 10, 64 }, 1 },
        { { -10, -100, 50, 64 }, 1 }, // negative starts are taken as 0
        { { -200, 0, -100, 10 }, 1 },
        { { -1, 0, 65, 1 }, 2 },
        { { 0, 0, INT_MAX, INT_MAX }, INT_MAX },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            testing::Message() << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom);
        EXPECT_EQ(ProgressIsolation::tileCount(c.rect), c.tiles);
        ProgressData p;
        p.setEstimate(99);
        p.addDone(5);
        ProgressIsolation::progressInit(&p, c.rect);
        EXPECT_EQ(p.estimate(), c.tiles);
        EXPECT_EQ(p.done(), 0);
        EXPECT_EQ(p.isolationDepth(), 1);
        ProgressIsolation::progressDone(&p);
        EXPECT_EQ(p.isolationDepth(), 0);
        EXPECT_EQ(p.estimate(), 99);
    }
}

TEST(ProgressIsolation, PassStoppedByCancelStillClosesItsSubRange)
{
    ProgressData p;
    p.setShare(0.5);
    const IRect rect(0, 0, 256, 256); // 16 tiles
    ProgressIsolation::progressInit(&p, rect);
    int tiles = 0;
    for (; tiles < 16; ++tiles) {
        p.addDone();
        // The flag goes up after the eighth unit and the break skips the increment, so tiles stays
        // at 7 while 8 of 16 units are counted: 0.5 x 8 / 16 = 0.25.
        if (tiles == 7)
            p.setCanceled();
        if (p.isCanceled())
            break;
    }
    ProgressIsolation::progressDone(&p);
    EXPECT_EQ(tiles, 7);
    EXPECT_DOUBLE_EQ(p.fraction(), 0.25);
    EXPECT_EQ(p.isolationDepth(), 0);
    // The whole share is credited on closing, while the fraction keeps the value the pass reached.
    EXPECT_DOUBLE_EQ(p.donePart(), 0.5);
    EXPECT_TRUE(p.isCanceled()); // stays set until a reset
}

TEST(ProgressIsolation, NullRecordAndCountingPolicyDoNothing)
{
    ProgressIsolation::progressInit(nullptr, IRect(0, 0, 64, 64));
    ProgressIsolation::progressDone(nullptr);
    ProgressData::setShare(nullptr, 0.5);
    {
        ProgressDataIsolation isolation(nullptr);
    }
    ProgressOnlyStep::progressInit(nullptr, IRect(0, 0, 64, 64));
    ProgressOnlyStep::progressDone(nullptr);

    ProgressData p;
    p.setEstimate(3);
    // The tile policy would set an estimate of 100 here; this one keeps the caller's 3.
    ProgressOnlyStep::progressInit(&p, IRect(0, 0, 640, 640));
    p.addDone();
    ProgressOnlyStep::progressDone(&p);
    EXPECT_EQ(p.estimate(), 3);
    EXPECT_EQ(p.done(), 1);
    EXPECT_EQ(p.isolationDepth(), 0);
    ProgressData::setShare(&p, 0.5);
    EXPECT_DOUBLE_EQ(p.share(), 0.5);
}

TEST(ProgressData, ThreadsCountWhileReaderPollsAndCancels)
{
    constexpr int workers = 4;
    constexpr int perWorker = 20000;
    for (bool flat : { false, true }) {
        SCOPED_TRACE(flat ? "flat" : "nested");
        ProgressData p(flat);
        p.setEstimate(workers * perWorker);
        std::atomic<int> counted { 0 };
        std::atomic<bool> monotone { true };

        std::thread reader([&] {
            int last = 0;
            while (!p.isCanceled()) {
                const int bar = p.progressBarDone();
                // Only the nested fraction is written under the lock, in count order.
                if (!flat && bar < last)
                    monotone = false;
                last = bar;
                if (bar >= 50)
                    p.setCanceled();
                std::this_thread::yield();
            }
        });
        std::vector<std::thread> threads;
        for (int w = 0; w < workers; ++w) {
            threads.emplace_back([&] {
                int mine = 0;
                while (mine < perWorker && !p.isCanceled()) {
                    p.addDone();
                    ++mine;
                }
                // Added once per worker after its loop, so the total is complete only when all
                // workers have been joined.
                counted += mine;
            });
        }
        for (std::thread& t : threads)
            t.join();
        if (!p.isCanceled()) // every unit counted before the reader saw half
            p.setCanceled();
        reader.join();

        EXPECT_TRUE(monotone.load());
        EXPECT_EQ(p.done(), counted.load());
        p.UpdateDone();
        EXPECT_DOUBLE_EQ(p.fraction(), double(counted.load()) / (workers * perWorker));
        // The flag was raised either at a bar of 50 or more, or after every unit was counted, and
        // the count never falls.
        EXPECT_GE(p.progressBarDone(), 50);
        EXPECT_LE(p.progressBarDone(), 100);
    }
}

TEST(progressObject, SlotSetsCancelFlag)
{
    QObject parent;
    auto* progress = new progressObject(&parent);
    EXPECT_FALSE(progress->isFlat());
    EXPECT_EQ(progress->barRange(), 100);

    QObject sender;
    QObject::connect(&sender, &QObject::objectNameChanged, progress, &progressObject::setCanceled);
    // Renaming emits objectNameChanged. Sender and receiver live in one thread, so the slot runs
    // before this call returns and the flag can be read at once.
    sender.setObjectName("cancel");
    EXPECT_TRUE(progress->isCanceled());
    progress->reset();
    EXPECT_FALSE(progress->isCanceled());
    EXPECT_TRUE(QMetaObject::invokeMethod(progress, "setCanceled"));
    EXPECT_TRUE(progress->canceled.load());
}

} // namespace test_progressdata
