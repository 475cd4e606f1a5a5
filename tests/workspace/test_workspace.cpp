/*
 * Drives WorkSpace through loads, transactions, isolation groups and busy changes, and checks the
 * document, undo history and signals that result. Tests that edit load numbered versions first,
 * then replace the document inside a transaction and compare a text form of the history, so one
 * string covers names, kinds, serials and the active position. An accepted begin is closed by a
 * commit, a rollback or the end of a surrounding group. Signal spies show which flags an action
 * announces, and a fake scene graph records rebuilds.
 */
#include "workspace/workspace.h"

#include "document/undo/undotestutil.h"
#include "support/criticalcapture.h"
#include "workspace/fakescenegraph.h"

#include <QtTest/QSignalSpy>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_workspace {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;
using Nuvra::Test::MessageCapture;

// The defaults load one unnamed version, which the history shows as Open with serial 100. The
// final true also makes the loaded version the stored one; a load with false leaves StoredDocument
// null.
void load(WorkSpace& ws, const std::vector<QString>& names = { QString() }, int active = -1)
{
    ws.SetDocuments(makeSnapshots(names, active), "doc", true);
}

// The text gives the base serial, then name:kind:serial for each state, then @ and the active
// index. In "base 100 [Open:1:100 Edit:0:1]@1" kind 1 is the opening state and 0 an edit; a named
// snapshot has kind 2. Without documents it reads "base -1 []@-1".
std::string historyOf(const WorkSpace& ws)
{
    return describe(*ws.History().ActiveState().tree);
}

// A transaction that writes a new version numbered `serial` (or nothing with serial 0).
void edit(WorkSpace& ws, const QString& name, int serial, int mode = eBusyFilter)
{
    ASSERT_TRUE(ws.BeginTransaction(name, QString(), mode));
    if (serial)
        ws.rwDocument() = makeVersion(serial);
    ws.Commit();
}

TEST(WorkSpace, CommitWithAndWithoutAWrite)
{
    struct Case
    {
        const char* name;
        int serial;
        std::string history;
    };
    const Case cases[] = {
        { "a write makes one step", 1, "base 100 [Open:1:100 Edit:0:1]@1" },
        { "no write makes none", 0, "base 100 [Open:1:100]@0" },
    };
    for (const Case& c : cases) {
        WorkSpace ws;
        load(ws);
        // One busy level is already on the stack, so the checks below can tell that the
        // transaction removed just its own level and let eBusyGuides show again.
        ws.EmitWorkSpaceBusy(true, eBusyGuides);
        QSignalSpy changes(&ws, &WorkSpace::WorkSpaceChanges);
        edit(ws, "Edit", c.serial);
        EXPECT_EQ(historyOf(ws), c.history) << c.name;
        ASSERT_EQ(changes.size(), 1) << c.name;
        const unsigned flags = changes[0][0].toUInt();
        // Both bits have to be present, hence the comparison with the full mask; a plain non-zero
        // test would pass with just one of them.
        EXPECT_EQ(flags & (eWSC_History | eWSC_DeliverNow), unsigned(eWSC_History | eWSC_DeliverNow)) << c.name;
        EXPECT_EQ((flags & eWSC_Document) != 0, c.serial != 0) << c.name;
        EXPECT_EQ(ws.BusyDepth(), 1u) << c.name;
        EXPECT_EQ(ws.BusyMode(), eBusyGuides) << c.name;
        EXPECT_FALSE(ws.IsTransactionOpen()) << c.name;
    }
}

// The flag travels in the mode argument but is stripped from what BusyMode reports. The second
// Brush takes over the first one's step, so a single step with serial 2 remains.
TEST(WorkSpace, MergeFlagMergesAndIsNoBusyMode)
{
    WorkSpace ws;
    load(ws);
    ASSERT_TRUE(ws.BeginTransaction("Brush", QString(), eBusyFilter | eBusyMergeFlag));
    EXPECT_EQ(ws.BusyMode(), eBusyFilter);
    ws.rwDocument() = makeVersion(1);
    ws.Commit();
    edit(ws, "Brush", 2, eBusyFilter | eBusyMergeFlag);
    EXPECT_EQ(historyOf(ws), "base 100 [Open:1:100 Brush:0:2]@1");
}

TEST(WorkSpace, SecondBeginIsRefusedWithAMessage)
{
    WorkSpace ws;
    load(ws);
    ASSERT_TRUE(ws.BeginTransaction("First", QString(), eBusyFilter));
    {
        MessageCapture<QtCriticalMsg> critical;
        EXPECT_FALSE(ws.BeginTransaction("Second", QString(), eBusyGuides));
        ASSERT_EQ(critical.messages().size(), 1);
        EXPECT_TRUE(critical.messages()[0].contains("Second"));
    }
    // The refused begin must not push a busy level: the depth stays at the 1 of First, whose
    // commit brings it to 0.
    EXPECT_EQ(ws.BusyDepth(), 1u);
    ws.rwDocument() = makeVersion(1);
    ws.Commit();
    EXPECT_EQ(historyOf(ws), "base 100 [Open:1:100 First:0:1]@1");
    EXPECT_EQ(ws.BusyDepth(), 0u);
}

TEST(WorkSpace, CommitAndRollbackOutsideATransactionChangeNothing)
{
    WorkSpace ws;
    load(ws);
    const DocumentData* document = ws.Document().get();
    MessageCapture<QtCriticalMsg> critical;
    ws.Commit();
    ws.Rollback();
    EXPECT_EQ(critical.messages().size(), 2);
    EXPECT_EQ(ws.Document().get(), document);
    EXPECT_EQ(historyOf(ws), "base 100 [Open:1:100]@0");
}

TEST(WorkSpace, WritingOutsideATransactionIsFatal)
{
    // The threadsafe style starts the test program anew for the child instead of relying on a
    // plain fork, which would carry over only the calling thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WorkSpace ws;
    load(ws);
    EXPECT_DEATH(ws.rwDocument(), "Attempt change document outside transaction");
}

TEST(WorkSpace, RollbackRestoresTheStartAndItsViewState)
{
    WorkSpace ws;
    load(ws);
    const shared_ptr<DocumentData> start = ws.Document();
    ASSERT_TRUE(ws.BeginTransaction("Edit", QString(), eBusyFilter));
    ws.rwDocument() = makeVersion(1);
    QSignalSpy changes(&ws, &WorkSpace::WorkSpaceChanges);
    ws.Rollback();
    EXPECT_EQ(ws.Document(), start);
    ASSERT_EQ(changes.size(), 1);
    // Every bit of the mask has to be set; further bits are allowed.
    EXPECT_EQ(changes[0][0].toUInt() & 0x14011u, 0x14011u);
    EXPECT_EQ(ws.BusyDepth(), 0u);
    EXPECT_EQ(historyOf(ws), "base 100 [Open:1:100]@0");
}

// The history and anything else holding the version keep it as it was.
TEST(WorkSpace, CommitWritesViewStateIntoAnExclusiveCopy)
{
    WorkSpace ws;
    load(ws);
    ASSERT_TRUE(ws.BeginTransaction("Select", QString(), eBusyFilter));
    ws.rwDocument() = makeVersion(1);
    ws.Commit();
    const shared_ptr<DocumentData> committed = ws.History().ActualDocument();
    // A commit without a write while the workspace's view state differs from the version.
    ASSERT_TRUE(ws.BeginTransaction("View", QString(), eBusyFilter));
    DocumentData::IntMap map { { 1, { 2, 3 } } };
    // Changes the workspace's view state without going through rwDocument, so Commit meets
    // differing view state but no document write.
    const_cast<DocumentData::IntMap&>(ws.IntMap()) = map;
    ws.Commit();
    // The history keeps the very version it had, still with an empty map, while the workspace
    // moves to a copy that carries the map. The serial stays 1 and no View step appears, because
    // view state alone makes no undo step.
    EXPECT_EQ(ws.History().ActualDocument(), committed);
    EXPECT_TRUE(committed->GetIntMap().empty());
    EXPECT_NE(ws.Document().get(), committed.get());
    EXPECT_EQ(ws.Document()->GetIntMap(), map);
    EXPECT_EQ(serialOf(ws.Document()), 1);
    EXPECT_EQ(historyOf(ws), "base 100 [Open:1:100 Select:0:1]@1");
}

TEST(WorkSpace, SizeLimitKeepsCheckpointsAndOpening)
{
    WorkSpace ws;
    load(ws, { "ck", "" });
    ws.SetUndoMaxSize(3);
    for (int serial = 1; serial <= 5; ++serial)
        edit(ws, "S" + QString::number(serial), serial);
    // S3 to S5 fill the limit of 3, and S1 and S2 are dropped. The checkpoint and Open don't count
    // towards it, so five states remain and the active index is 4.
    EXPECT_EQ(historyOf(ws), "base 101 [ck:2:100 Open:1:101 S3:0:3 S4:0:4 S5:0:5]@4");
}

TEST(WorkSpace, ReplacingGroupAcceptedAfterLoadLeavesOnlyOpen)
{
    WorkSpace ws;
    load(ws);
    const int id = ws.CreateIsolationGroup("Effect", QString(), "Effect", UndoRedo::eReplaceOpened);
    edit(ws, "Preview", 1);
    edit(ws, "Preview", 2);
    // Accepting folds both previews into the Open state, whose serial goes from 100 to 2, and the
    // base follows. No Preview or Effect step stays behind.
    ws.EndIsolationGroup(id, true);
    EXPECT_EQ(historyOf(ws), "base 2 [Open:1:2]@0");
    EXPECT_EQ(serialOf(ws.Document()), 2);
    EXPECT_EQ(ws.StoredDocument(), ws.Document().get());
}

TEST(WorkSpace, DiscardRestoresTheTreeExactly)
{
    WorkSpace ws;
    load(ws, { "ck", "" });
    edit(ws, "Edit", 1);
    const std::string before = historyOf(ws);
    const int id = ws.CreateIsolationGroup("Effect", QString(), "Effect", UndoRedo::eKeepAll);
    edit(ws, "Preview", 2);
    const int inner = ws.CreateIsolationGroup("Inner", QString(), "", UndoRedo::eKeepAll);
    edit(ws, "Inner step", 3);
    ws.EndIsolationGroup(inner, true);
    // Still open when the outer group ends, so discarding has to close this transaction as well as
    // undo the inner group that was already accepted.
    ASSERT_TRUE(ws.BeginTransaction("Open at the end", QString(), eBusyFilter));
    ws.rwDocument() = makeVersion(4);
    ws.EndIsolationGroup(id, false);
    EXPECT_EQ(historyOf(ws), before);
    EXPECT_EQ(serialOf(ws.Document()), 1);
    EXPECT_FALSE(ws.IsTransactionOpen());
    EXPECT_EQ(ws.BusyDepth(), 0u);
}

TEST(WorkSpace, EndingAReplacingGroupMakesTheResultStored)
{
    for (bool accept : { true, false }) {
        WorkSpace ws;
        load(ws, { "ck", "" });
        edit(ws, "Edit", 1);
        EXPECT_NE(ws.StoredDocument(), ws.Document().get()) << accept;
        const int id = ws.CreateIsolationGroup("Effect", QString(), "Effect", UndoRedo::eReplaceOpened);
        edit(ws, "Preview", 2);
        ws.EndIsolationGroup(id, accept);
        // Accepting keeps the preview with serial 2, rejecting goes back to serial 1; either
        // result becomes the stored document.
        EXPECT_EQ(serialOf(ws.Document()), accept ? 2 : 1) << accept;
        EXPECT_EQ(ws.StoredDocument(), ws.Document().get()) << accept;
    }
}

TEST(WorkSpace, SetDocuments)
{
    WorkSpace ws;
    QSignalSpy changes(&ws, &WorkSpace::WorkSpaceChanges);
    // Loading no snapshots leaves a null document and an empty history and emits nothing, so the
    // spy still stands at zero for the load that follows.
    ws.SetDocuments(snapshots_t(), "empty", true);
    EXPECT_FALSE(ws.Document());
    EXPECT_EQ(historyOf(ws), "base -1 []@-1");
    EXPECT_EQ(changes.size(), 0);

    load(ws);
    EXPECT_EQ(historyOf(ws), "base 100 [Open:1:100]@0");
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].toUInt(), 0x4015u | 0x7e0u | 0x100000u);
    EXPECT_EQ(ws.StoredDocument(), ws.Document().get());
    EXPECT_EQ(ws.DocumentName(), "doc");

    snapshots_t saved;
    ws.GetSnapshots(saved);
    ASSERT_EQ(saved.snapshots.size(), 1u);
    EXPECT_EQ(saved.snapshots[0].document, ws.Document());
    EXPECT_TRUE(saved.snapshots[0].name.isEmpty());
    EXPECT_EQ(saved.active, -1);
}

TEST(WorkSpace, SecondLoadStartsANewHistoryWithTheSameLimit)
{
    WorkSpace ws;
    load(ws);
    ws.SetUndoMaxSize(2);
    edit(ws, "Edit", 1);
    // Serials start at 200 to tell the new version from the old one. The undo limit of 2 outlives
    // the replaced history.
    ws.SetDocuments(makeSnapshots({ QString() }, -1, 200), "other", false);
    EXPECT_EQ(historyOf(ws), "base 200 [Open:1:200]@0");
    EXPECT_EQ(ws.History().MaxSize(), 2);
    EXPECT_EQ(ws.StoredDocument(), nullptr);
}

// The last snapshot in each case is the open version and keeps its empty name; only the earlier
// unnamed ones get numbers.
TEST(WorkSpace, UnnamedSnapshotsAreNumberedOn)
{
    struct Case
    {
        const char* name;
        std::vector<QString> names;
        std::vector<QString> expected;
    };
    // The highest number in the names counts, not the nearest: with Take 7 and Shot 3 the next is
    // 8. Without numbers the count starts at 1. The third case holds 2^63 - 1, so its successor
    // doesn't fit a signed 64-bit integer and has to be formed without overflow.
    const Case cases[] = {
        { "after the highest number", { "Take 7", "", "Shot 3", "" }, { "Take 7", "8", "Shot 3", "" } },
        { "from one without numbers", { "", "Draft", "" }, { "1", "Draft", "" } },
        { "largest number a name may hold", { "v 9223372036854775807", "", "" },
            { "v 9223372036854775807", "9223372036854775808", "" } },
    };
    for (const Case& c : cases) {
        WorkSpace ws;
        load(ws, c.names);
        snapshots_t saved;
        ws.GetSnapshots(saved);
        std::vector<QString> names;
        for (const SnapshotInfo& s : saved.snapshots)
            names.push_back(s.name);
        EXPECT_EQ(names, c.expected) << c.name;
    }
}

TEST(WorkSpace, LoadedVersionsAreCompletedOnCopies)
{
    snapshots_t loaded;
    shared_ptr<DocumentData> bare(new DocumentData);
    loaded.snapshots.push_back(SnapshotInfo { bare, QString() });
    WorkSpace ws;
    ws.SetDocuments(loaded, "bare", true);
    ASSERT_TRUE(ws.Document());
    EXPECT_TRUE(ws.Document()->GetProfile());
    EXPECT_TRUE(ws.Document()->GetMetaData());
    EXPECT_FALSE(bare->GetProfile());
    EXPECT_FALSE(bare->GetMetaData());
}

TEST(WorkSpace, DispatchRebuildsInTheModeAsked)
{
    struct Case
    {
        const char* name;
        unsigned flags;
        std::vector<int> modes;
        bool announced;
    };
    // Mode 1 is the default, and mode 2 wins over mode 4 when both are asked for. With
    // eWSC_ApplyPending the recorded mode is 8 higher, 1 becoming 9 and 4 becoming 12, and the
    // build happens without a signal. A rebuild flag alone builds nothing yet.
    const Case cases[] = {
        { "rebuild", eWSC_Rebuild | eWSC_DeliverNow, { 1 }, true },
        { "mode 2 first", eWSC_Rebuild | eWSC_RebuildMode2 | eWSC_RebuildMode4 | eWSC_DeliverNow, { 2 }, true },
        { "mode 4", eWSC_Rebuild | eWSC_RebuildMode4 | eWSC_DeliverNow, { 4 }, true },
        { "pending only", eWSC_Rebuild, {}, false },
        { "applied now without announcing", eWSC_Rebuild | eWSC_ApplyPending, { 9 }, false },
        { "applied mode 4", eWSC_Rebuild | eWSC_RebuildMode4 | eWSC_ApplyPending, { 12 }, false },
        { "resolution and guides alone do nothing", eWSC_Resolution | eWSC_Guides, {}, false },
    };
    for (const Case& c : cases) {
        auto graph = std::make_unique<FakeSceneGraph>();
        FakeSceneGraph* fake = graph.get();
        WorkSpace ws(std::move(graph));
        load(ws);
        fake->buildModes.clear();
        QSignalSpy changes(&ws, &WorkSpace::WorkSpaceChanges);
        ws.SendWorkSpaceChanges(WorkSpaceChangeFlags::fromInt(c.flags));
        EXPECT_EQ(fake->buildModes, c.modes) << c.name;
        EXPECT_EQ(changes.size(), c.announced ? 1 : 0) << c.name;
    }
}

TEST(WorkSpace, PendingFlagsAreDeliveredWithTheNextAnnouncement)
{
    auto graph = std::make_unique<FakeSceneGraph>();
    FakeSceneGraph* fake = graph.get();
    WorkSpace ws(std::move(graph));
    load(ws);
    QSignalSpy changes(&ws, &WorkSpace::WorkSpaceChanges);
    // Without eWSC_DeliverNow the flag is only remembered; it goes out merged into the next
    // announcement, so one signal carries both.
    ws.SendWorkSpaceChanges(WorkSpaceChangeFlags::fromInt(0x400));
    ws.SendWorkSpaceChanges(WorkSpaceChangeFlags::fromInt(eWSC_ToolsAndFilters | eWSC_DeliverNow));
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].toUInt(), 0x400u | eWSC_ToolsAndFilters | eWSC_DeliverNow);
    EXPECT_EQ(fake->buildModes, std::vector<int> { 1 });
}

TEST(WorkSpace, ActiveGroupChangeIsAnnounced)
{
    WorkSpace ws;
    load(ws);
    QSignalSpy changes(&ws, &WorkSpace::WorkSpaceChanges);
    const int id = ws.CreateIsolationGroup("Effect", QString(), "Effect", UndoRedo::eKeepAll);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_TRUE(changes[0][0].toUInt() & eWSC_ActiveGroup);
    edit(ws, "Preview", 1);
    // Index 1 is the edit's signal, since creating the group emitted exactly one. An edit inside
    // the group leaves the active group as it is.
    EXPECT_FALSE(changes[1][0].toUInt() & eWSC_ActiveGroup);
    ws.EndIsolationGroup(id, true);
    EXPECT_TRUE(changes.last()[0].toUInt() & eWSC_ActiveGroup);
    EXPECT_EQ(serialOf(ws.Document()), 1);
}

TEST(WorkSpace, BusyStack)
{
    WorkSpace ws;
    QSignalSpy busy(&ws, &WorkSpace::WorkSpaceBusyChanged);
    ws.EmitWorkSpaceBusy(true, eBusyNone);
    ws.EmitWorkSpaceBusy(false, eBusyNone);
    EXPECT_EQ(busy.size(), 0);
    ws.EmitWorkSpaceBusy(true, eBusyFilter);
    ws.EmitWorkSpaceBusy(true, eBusyFilter);
    EXPECT_EQ(busy.size(), 1);
    ws.EmitWorkSpaceBusy(true, eBusyGuides);
    EXPECT_EQ(ws.BusyMode(), eBusyGuides);
    ws.EmitWorkSpaceBusy(false, eBusyNone);
    ws.EmitWorkSpaceBusy(false, eBusyNone);
    // One signal each for Filter, Guides and the return to Filter; the second pop uncovers another
    // Filter and is silent. The mode passed with a pop isn't matched against the level removed.
    EXPECT_EQ(busy.size(), 3);
    EXPECT_EQ(ws.BusyMode(), eBusyFilter);
}

} // namespace test_workspace
