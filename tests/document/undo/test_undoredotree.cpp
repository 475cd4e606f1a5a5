/*
 * Drives the undo tree through loading, transactions, size limits and isolation groups, and
 * compares the resulting history as text. A typical test loads numbered versions, commits steps
 * with higher-level helpers and then looks at the active state, the backup state or a single
 * group. Serial numbers identify the versions: loaded ones start at 100, committed ones are small.
 * Where sharing matters, addresses are compared as well, since a copied version has the same
 * serial as its source.
 */
#include "document/undo/undoredotree.h"

#include "document/activelayers.h"
#include "document/metadata.h"
#include "document/metadatasection.h"
#include "document/undo/undotestutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_undoredotree {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;

using Holder = UndoRedo::DataHolder;

// A tree loaded from one unnamed snapshot (serial 100).
UndoRedoTree openedTree()
{
    UndoRedoTree tree;
    tree.Init(makeSnapshots({ QString() }, -1));
    return tree;
}

void commitStep(UndoRedoTree& tree, const QString& name, int serial, bool merge = false)
{
    // The record holds the version from before the change; the new version is handed over at the
    // commit.
    tree.BeginTransaction(Holder(tree.ActualDocument(), name, QString(), UndoRedo::eStep), merge);
    tree.Commit(makeVersion(serial));
}

// The text reads as base serial, entries as name:kind:serial, then the position. "base 100
// [Open:1:100 S1:0:1]@1" is a history opened on version 100 with one step, standing on that step.
// Kinds are 0 for a step, 1 for the opening entry, 2 for a checkpoint and 3 for an auto save.
std::string rootOf(const UndoRedoTree& tree)
{
    return describe(*tree.ActiveState().tree);
}

TEST(UndoRedoTree, NewTreeHasAnEmptyRootSharedByBothStates)
{
    UndoRedoTree tree;
    EXPECT_EQ(tree.ActiveState().tree, tree.BackupState().tree);
    // Serial -1 stands for the missing document and position -1 for the empty list.
    EXPECT_EQ(rootOf(tree), "base -1 []@-1");
    EXPECT_EQ(tree.ActiveState().activeGroupId, 0);
    EXPECT_EQ(tree.ActiveState().recordedPosition, UndoRedoTree::NoRecordedPosition);
    EXPECT_FALSE(tree.ActualDocument());
    EXPECT_EQ(tree.MaxSize(), UndoRedoTree::Unlimited);
    EXPECT_FALSE(tree.IsTransactionOpen());
}

TEST(UndoRedoTree, InitAndGetSnapshots)
{
    struct Case
    {
        const char* name;
        std::vector<QString> names;
        int active;
        // This one counts in the loaded list, `savedActive` in the list that GetSnapshots returns.
        // They differ when the opened version is no checkpoint: { "ck", "" } opens index 1, yet
        // saves with -1.
        int expectedActive; // index of the snapshot Init returns
        std::string root;
        std::vector<std::pair<QString, int>> saved; // name and serial
        int savedActive;
    };
    const QString autoSave = QStringLiteral("$AUTO_SAVE$");
    // With "a" and "b" both named and no index, version 101 appears twice, as checkpoint b and as
    // the opening entry. It is saved just once, because the current version already has a
    // checkpoint, and that one is reported as active.
    const Case cases[] = {
        { "single unnamed", { "" }, -1, 0, "base 100 [Open:1:100]@0", { { "", 100 } }, -1 },
        { "named then unnamed", { "ck", "" }, -1, 1, "base 101 [ck:2:100 Open:1:101]@1", { { "ck", 100 }, { "", 101 } },
            -1 },
        { "auto save", { autoSave, "" }, -1, 1, "base 101 [Auto Save:3:100 Open:1:101]@1",
            { { "Auto Save", 100 }, { "", 101 } }, -1 },
        { "active names a checkpoint", { "a", "b" }, 0, 0, "base 100 [a:2:100 b:2:101 Open:1:100]@2",
            { { "a", 100 }, { "b", 101 } }, 0 },
        { "named last is a checkpoint", { "a", "b" }, -1, 1, "base 101 [a:2:100 b:2:101 Open:1:101]@2",
            { { "a", 100 }, { "b", 101 } }, 1 },
        { "active index past the end means the last", { "a", "" }, 7, 1, "base 101 [a:2:100 Open:1:101]@1",
            { { "a", 100 }, { "", 101 } }, -1 },
    };
    for (const Case& c : cases) {
        UndoRedoTree tree;
        // Init returns a pointer into this list, so the list must live as long as `active` is
        // used.
        const snapshots_t loaded = makeSnapshots(c.names, c.active);
        const SnapshotInfo* active = tree.Init(loaded);
        ASSERT_EQ(active, &loaded.snapshots[size_t(c.expectedActive)]) << c.name;
        EXPECT_EQ(rootOf(tree), c.root) << c.name;
        EXPECT_EQ(tree.ActiveState().name, "Open") << c.name;
        EXPECT_EQ(tree.BackupState().tree, tree.ActiveState().tree) << c.name;
        EXPECT_EQ(tree.ActualDocument(), active->document) << c.name;
        EXPECT_EQ(tree.ActiveInitDocument(), active->document) << c.name;

        snapshots_t saved;
        tree.GetSnapshots(saved);
        ASSERT_EQ(saved.snapshots.size(), c.saved.size()) << c.name;
        for (size_t i = 0; i < saved.snapshots.size(); ++i) {
            EXPECT_EQ(saved.snapshots[i].name, c.saved[i].first) << c.name << " " << i;
            EXPECT_EQ(serialOf(saved.snapshots[i].document), c.saved[i].second) << c.name << " " << i;
        }
        EXPECT_EQ(saved.active, c.savedActive) << c.name;
    }
}

TEST(UndoRedoTree, InitOfNoSnapshotsLeavesTheTree)
{
    UndoRedoTree tree = openedTree();
    const std::string before = rootOf(tree);
    // Null is the answer to an empty list, and the loaded history stays.
    EXPECT_EQ(tree.Init(snapshots_t()), nullptr);
    EXPECT_EQ(rootOf(tree), before);
}

TEST(UndoRedoTree, GetSnapshotsAppendsAnEditedVersionUnnamed)
{
    UndoRedoTree tree;
    tree.Init(makeSnapshots({ "a", "" }, -1));
    commitStep(tree, "Edit", 1);
    snapshots_t saved;
    tree.GetSnapshots(saved);
    // The checkpoint and the edited version are saved; version 101, on which the history was
    // opened, is not, as it is neither a checkpoint nor current any more.
    ASSERT_EQ(saved.snapshots.size(), 2u);
    EXPECT_EQ(serialOf(saved.snapshots[1].document), 1);
    EXPECT_TRUE(saved.snapshots[1].name.isEmpty());
    EXPECT_EQ(saved.active, -1);
}

TEST(UndoRedoTree, SizeLimitKeepsCheckpointsAndOpening)
{
    UndoRedoTree tree;
    tree.Init(makeSnapshots({ "ck", "" }, -1));
    // The limit applies to plain steps, so with the checkpoint and the opening entry the list may
    // reach five. The fourth step pushes out S1, and the position stays 4 because one entry left
    // and one came.
    tree.SetMaxSize(3);
    for (int serial = 1; serial <= 3; ++serial)
        commitStep(tree, "S" + QString::number(serial), serial);
    EXPECT_EQ(rootOf(tree), "base 101 [ck:2:100 Open:1:101 S1:0:1 S2:0:2 S3:0:3]@4");
    commitStep(tree, "S4", 4);
    EXPECT_EQ(rootOf(tree), "base 101 [ck:2:100 Open:1:101 S2:0:2 S3:0:3 S4:0:4]@4");
}

TEST(UndoRedoTree, SizeLimitCountsEachGroupByItself)
{
    UndoRedoTree tree = openedTree();
    tree.SetMaxSize(2);
    const int id = tree.CreateIsolationGroup("Filter", "icon", "Filter", UndoRedo::eKeepAll);
    for (int serial = 1; serial <= 3; ++serial)
        commitStep(tree, "S" + QString::number(serial), serial);
    // The group's third step drops its own first one. The root, holding its opening entry and the
    // group's step, is not counted in.
    EXPECT_EQ(describe(*tree.FindGroup(id)), "base 100 [S2:0:2 S3:0:3]@1");
}

TEST(UndoRedoTree, MaxSizeOfZeroOrLessIsUnlimited)
{
    for (int size : { 0, -5 }) {
        UndoRedoTree tree = openedTree();
        // A real limit is set first, so the test also shows that it is lifted again.
        tree.SetMaxSize(3);
        tree.SetMaxSize(size);
        EXPECT_EQ(tree.MaxSize(), UndoRedoTree::Unlimited) << size;
        for (int serial = 1; serial <= 5; ++serial)
            commitStep(tree, "S", serial);
        // The opening entry and five steps; the equal names do not merge, since merging was not
        // asked for.
        EXPECT_EQ(tree.ActiveState().tree->entries.size(), 6u) << size;
    }
}

TEST(UndoRedoTree, MergingCommits)
{
    struct Case
    {
        const char* name;
        QString first, second;
        bool merge;
        std::string root;
    };
    // An empty second name means a single commit, under the first name. The last case uses it to
    // commit a step called "Open" with merging on, right after the opening entry of that name.
    const Case cases[] = {
        { "same name merges", "Brush", "Brush", true, "base 100 [Open:1:100 Brush:0:2]@1" },
        { "other name appends", "Brush", "Erase", true, "base 100 [Open:1:100 Brush:0:1 Erase:0:2]@2" },
        { "without merge appends", "Brush", "Brush", false, "base 100 [Open:1:100 Brush:0:1 Brush:0:2]@2" },
        { "the opening entry is never merged", "Open", "", true, "base 100 [Open:1:100 Open:0:2]@1" },
    };
    for (const Case& c : cases) {
        UndoRedoTree tree = openedTree();
        if (!c.second.isEmpty())
            commitStep(tree, c.first, 1, c.merge);
        // When merged, version 2 takes the place of version 1 in the same entry, so the position
        // remains 1.
        commitStep(tree, c.second.isEmpty() ? c.first : c.second, 2, c.merge);
        EXPECT_EQ(rootOf(tree), c.root) << c.name;
    }
}

TEST(UndoRedoTree, CommitWithoutChangeMakesNoStepAndClosesTheTransaction)
{
    UndoRedoTree tree = openedTree();
    const UndoRedo* root = tree.ActiveState().tree.get();
    tree.BeginTransaction(Holder(tree.ActualDocument(), "Nothing", QString(), UndoRedo::eStep), false);
    EXPECT_TRUE(tree.IsTransactionOpen());
    tree.Commit(tree.ActualDocument());
    EXPECT_FALSE(tree.IsTransactionOpen());
    // The same root object, not an equal copy: an unchanged commit does not even replace the tree.
    EXPECT_EQ(tree.ActiveState().tree.get(), root);
    EXPECT_EQ(rootOf(tree), "base 100 [Open:1:100]@0");
}

TEST(UndoRedoTree, CommitKeepsTheHistoryBeforeItAsBackup)
{
    UndoRedoTree tree = openedTree();
    commitStep(tree, "S1", 1);
    const std::string before = rootOf(tree);
    const UndoRedo* previous = tree.ActiveState().tree.get();
    commitStep(tree, "S2", 2);
    // The tree that was active becomes the backup itself, and the commit puts its step into
    // another one.
    EXPECT_EQ(tree.BackupState().tree.get(), previous);
    EXPECT_EQ(describe(*tree.BackupState().tree), before);
    // S1 stood at index 1, after the opening entry, when the second commit began.
    EXPECT_EQ(tree.BackupState().recordedPosition, 1);
    EXPECT_EQ(tree.BackupState().name, "S1");
    EXPECT_EQ(tree.ActiveState().name, "S2");
}

TEST(UndoRedoTree, CommitAndRollbackWithoutATransactionChangeNothing)
{
    UndoRedoTree tree = openedTree();
    tree.Commit(makeVersion(1));
    shared_ptr<DocumentData> current = makeVersion(2);
    tree.Rollback(current);
    // Without a transaction the rollback has no version to hand back and leaves the caller's
    // alone.
    EXPECT_EQ(serialOf(current), 2);
    EXPECT_EQ(rootOf(tree), "base 100 [Open:1:100]@0");
}

TEST(UndoRedoTree, SecondBeginReplacesTheRecord)
{
    UndoRedoTree tree = openedTree();
    tree.BeginTransaction(Holder(tree.ActualDocument(), "First", QString(), UndoRedo::eStep), false);
    tree.BeginTransaction(Holder(tree.ActualDocument(), "Second", QString(), UndoRedo::eStep), false);
    tree.Commit(makeVersion(1));
    // One step, under the second name: the first record is gone and does not come back.
    EXPECT_EQ(rootOf(tree), "base 100 [Open:1:100 Second:0:1]@1");
}

// A version whose view state was written in place while the transaction ran (as a loader may do
// to a version nobody else holds yet).
void tamperViewState(const shared_ptr<DocumentData>& version)
{
    ActiveLayers other;
    // Layer 7 is the mark to look for; the versions in these tests start with no active layers.
    other.SetSingleActiveLayer(7);
    SnapshotInfo { version, QString() }.SetActiveLayers(other);
}

TEST(UndoRedoTree, RollbackRestoresViewStateIntoACopyOfASharedVersion)
{
    UndoRedoTree tree = openedTree();
    const shared_ptr<DocumentData> start = tree.ActualDocument();
    tree.BeginTransaction(Holder(start, "Edit", QString(), UndoRedo::eStep), false);
    tamperViewState(start);
    shared_ptr<DocumentData> current = makeVersion(1);
    tree.Rollback(current);
    EXPECT_FALSE(tree.IsTransactionOpen());
    ASSERT_TRUE(current);
    // The history and `start` still hold the version, so the recorded view state has to go into a
    // copy. Writing in place would change the version under its other holders.
    EXPECT_NE(current.get(), start.get());
    EXPECT_EQ(serialOf(current), 100);
    EXPECT_TRUE(current->GetActiveLayers().ids.empty());
    // The version the history shares is left alone.
    EXPECT_EQ(tree.ActualDocument().get(), start.get());
    EXPECT_EQ(start->GetActiveLayers().ids, std::vector<unsigned> { 7 });
}

TEST(UndoRedoTree, RollbackWritesViewStateInPlaceIntoAnUnsharedVersion)
{
    // No Init here: a history holding the version would make it shared and lead to the copy of the
    // test before.
    UndoRedoTree tree;
    shared_ptr<DocumentData> start = makeVersion(5);
    const DocumentData* address = start.get();
    tree.BeginTransaction(Holder(start, "Edit", QString(), UndoRedo::eStep), false);
    tamperViewState(start);
    // Drops the test's own reference, leaving the version to the transaction's record. Its address
    // was noted before, as `start` can no longer give it.
    start.reset();
    shared_ptr<DocumentData> current = makeVersion(1);
    tree.Rollback(current);
    EXPECT_EQ(current.get(), address);
    EXPECT_TRUE(current->GetActiveLayers().ids.empty());
}

TEST(UndoRedoTree, RollbackOfUnchangedViewStateHandsBackTheSameVersion)
{
    UndoRedoTree tree = openedTree();
    const std::string before = rootOf(tree);
    tree.BeginTransaction(Holder(tree.ActualDocument(), "Edit", QString(), UndoRedo::eStep), false);
    shared_ptr<DocumentData> current = makeVersion(1);
    tree.Rollback(current);
    // With nothing to restore no copy is made, and the caller gets the version that the history
    // holds.
    EXPECT_EQ(current, tree.ActualDocument());
    EXPECT_EQ(rootOf(tree), before);
}

TEST(UndoRedoTree, GroupIdsAndSyncModes)
{
    UndoRedoTree tree = openedTree();
    const int keyed = tree.CreateIsolationGroup("A", "", "Filter", UndoRedo::eKeepBeforeCurrent);
    const int unkeyed = tree.CreateIsolationGroup("B", "", "", UndoRedo::eKeepAll);
    // A null key counts as an empty one: the id is negative and the mode requested gives way to
    // eFlatten.
    const int nullKey = tree.CreateIsolationGroup("C", "", nullptr, UndoRedo::eReplaceOpened);
    const int keyed2 = tree.CreateIsolationGroup("D", "", "Other", UndoRedo::eKeepAll);
    EXPECT_GT(keyed, 0);
    EXPECT_EQ(keyed2, keyed + 1);
    EXPECT_LT(unkeyed, 0);
    EXPECT_EQ(nullKey, unkeyed - 1);
    EXPECT_EQ(tree.FindGroup(keyed)->syncMode, UndoRedo::eKeepBeforeCurrent);
    EXPECT_EQ(tree.FindGroup(keyed)->key, "Filter");
    EXPECT_EQ(tree.FindGroup(unkeyed)->syncMode, UndoRedo::eFlatten);
    EXPECT_EQ(tree.FindGroup(nullKey)->syncMode, UndoRedo::eFlatten);

    std::vector<UndoRedo*> path;
    tree.GetActivePath(path);
    // Each group is opened inside the one before, so the path holds the root and the four groups,
    // outermost first.
    ASSERT_EQ(path.size(), 5u);
    const int ids[] = { 0, keyed, unkeyed, nullKey, keyed2 };
    for (size_t i = 0; i < path.size(); ++i)
        EXPECT_EQ(path[i]->id, ids[i]) << i;
    EXPECT_EQ(tree.ActiveState().activeGroupId, keyed2);
    // The first group was opened from the root, standing on its opening entry at 0; the last from
    // a group without entries, whose position is -1.
    EXPECT_EQ(tree.FindGroup(keyed)->savedPosition, 0);
    EXPECT_EQ(tree.FindGroup(keyed2)->savedPosition, -1);
}

TEST(UndoRedoTree, AcceptKeepsWhatTheSyncModeSays)
{
    struct Case
    {
        const char* name;
        UndoRedo::eIsolationSyncMode mode;
        int commits;
        std::string root;
    };
    // In the second case the outer entry takes version 2 from S2, S2 itself is dropped and the
    // group keeps S1. With a single step nothing is left to keep, so the group goes too.
    const Case cases[] = {
        { "keep all", UndoRedo::eKeepAll, 2, "base 100 [Open:1:100 G:0:2{id # mode 0 base 100 [S1:0:1 S2:0:2]@1}]@1" },
        { "keep before current", UndoRedo::eKeepBeforeCurrent, 2,
            "base 100 [Open:1:100 G:0:2{id # mode 1 base 100 [S1:0:1]@0}]@1" },
        { "before current of one step leaves a plain step", UndoRedo::eKeepBeforeCurrent, 1,
            "base 100 [Open:1:100 G:0:1]@1" },
        { "flatten", UndoRedo::eFlatten, 2, "base 100 [Open:1:100 G:0:2]@1" },
        { "nothing committed removes the entry", UndoRedo::eKeepAll, 0, "base 100 [Open:1:100]@0" },
        { "replacing after load folds into the opening entry", UndoRedo::eReplaceOpened, 2, "base 2 [Open:1:2]@0" },
    };
    for (const Case& c : cases) {
        UndoRedoTree tree = openedTree();
        const int id = tree.CreateIsolationGroup("G", "", "Filter", c.mode);
        for (int serial = 1; serial <= c.commits; ++serial)
            commitStep(tree, "S" + QString::number(serial), serial);
        tree.EndIsolationGroup(id, true);
        std::string root = rootOf(tree);
        const std::string idText = "id " + std::to_string(id);
        // Ids are not fixed numbers for these cases, so a neutral mark replaces the id before
        // comparing. Where no group is kept there is nothing to replace.
        if (const size_t at = root.find(idText); at != std::string::npos)
            root.replace(at, idText.size(), "id #");
        EXPECT_EQ(root, c.root) << c.name;
        EXPECT_EQ(tree.ActiveState().activeGroupId, 0) << c.name;
        // Flattened and emptied groups are no longer found. One that is still there must have let
        // go of the tree kept for a discard.
        if (const UndoRedo* group = tree.FindGroup(id)) {
            EXPECT_FALSE(group->savedTree) << c.name;
            EXPECT_EQ(group->savedPosition, -1) << c.name;
        }
        if (c.mode == UndoRedo::eReplaceOpened) {
            // Both states share one tree, so the backup does not lead to the history before the
            // replacement.
            EXPECT_EQ(tree.BackupState().tree, tree.ActiveState().tree) << c.name;
        }
    }
}

TEST(UndoRedoTree, ReplacingGroupAfterAnEditLeavesAStep)
{
    UndoRedoTree tree = openedTree();
    commitStep(tree, "Edit", 1);
    const int id = tree.CreateIsolationGroup("G", "", "Filter", UndoRedo::eReplaceOpened);
    commitStep(tree, "S", 2);
    tree.EndIsolationGroup(id, true);
    // The earlier edit keeps the result from folding into the opening entry: base and "Open" stay
    // at 100 and the group becomes an ordinary step.
    EXPECT_EQ(rootOf(tree), "base 100 [Open:1:100 Edit:0:1 G:0:2]@2");
}

TEST(UndoRedoTree, AcceptDropsModeParametersOfTheResultOnly)
{
    UndoRedoTree tree = openedTree();
    const int id = tree.CreateIsolationGroup("G", "", "Filter", UndoRedo::eKeepAll);
    shared_ptr<DocumentData> result = makeVersion(1);
    // The first two paths carry the prefixes that are dropped. The other two merely resemble them,
    // and so catch a match that is too wide.
    for (const char* path : { "/TMP/FILTER_Blur", "/TMP/tool_Brush", "/TMP/FileHints", "/TMP/Filtered" })
        result.ExclusiveData()->MetaData_rwGetSection(path);
    tree.BeginTransaction(Holder(tree.ActualDocument(), "S", QString(), UndoRedo::eStep), false);
    tree.Commit(result);
    tree.EndIsolationGroup(id, true);

    const DocumentData* accepted = tree.ActualDocument().get();
    // The sections are removed from a copy, because the step in the group shares the committed
    // version.
    EXPECT_NE(accepted, result.get());
    EXPECT_EQ(serialOf(accepted), 1);
    EXPECT_FALSE(accepted->MetaData_GetSection("/TMP/FILTER_Blur"));
    EXPECT_FALSE(accepted->MetaData_GetSection("/TMP/tool_Brush"));
    EXPECT_TRUE(accepted->MetaData_GetSection("/TMP/FileHints"));
    EXPECT_TRUE(accepted->MetaData_GetSection("/TMP/Filtered"));
    // The step inside the group still holds the version as it was committed.
    EXPECT_EQ(tree.FindGroup(id)->entries[0].document.get(), result.get());
    EXPECT_TRUE(result->MetaData_GetSection("/TMP/FILTER_Blur"));
}

TEST(UndoRedoTree, AcceptOfAnOuterGroupEndsTheInnerOnesToo)
{
    UndoRedoTree tree = openedTree();
    const int outer = tree.CreateIsolationGroup("Outer", "", "Outer", UndoRedo::eKeepAll);
    commitStep(tree, "S1", 1);
    const int inner = tree.CreateIsolationGroup("Inner", "", "Inner", UndoRedo::eFlatten);
    commitStep(tree, "S2", 2);
    tree.EndIsolationGroup(outer, true);
    EXPECT_EQ(tree.ActiveState().activeGroupId, 0);
    EXPECT_EQ(serialOf(tree.ActualDocument()), 2);
    // The inner group is closed first and, being flattened, leaves the plain step "Inner" with
    // version 2. The outer group then passes that version on to the root.
    EXPECT_EQ(describe(*tree.FindGroup(outer)), "base 100 [S1:0:1 Inner:0:2]@1");
    EXPECT_FALSE(tree.FindGroup(inner));
}

TEST(UndoRedoTree, DiscardRestoresTheHistoryExactly)
{
    for (bool replacing : { false, true }) {
        UndoRedoTree tree;
        tree.Init(makeSnapshots({ "ck", "" }, -1));
        commitStep(tree, "Edit", 1);
        const std::string before = rootOf(tree);
        const int id
            = tree.CreateIsolationGroup("G", "", "Filter", replacing ? UndoRedo::eReplaceOpened : UndoRedo::eKeepAll);
        commitStep(tree, "S2", 2);
        // One inner group is accepted and one discarded before the outer one is dropped, so the
        // restored tree must be free of both and of the steps around them.
        const int kept = tree.CreateIsolationGroup("Kept", "", "Inner", UndoRedo::eKeepAll);
        commitStep(tree, "S3", 3);
        tree.EndIsolationGroup(kept, true);
        const int dropped = tree.CreateIsolationGroup("Dropped", "", "", UndoRedo::eKeepAll);
        commitStep(tree, "S4", 4);
        tree.EndIsolationGroup(dropped, false);
        commitStep(tree, "S5", 5);
        tree.EndIsolationGroup(id, false);
        EXPECT_EQ(rootOf(tree), before) << replacing;
        EXPECT_EQ(tree.ActiveState().activeGroupId, 0) << replacing;
        EXPECT_EQ(serialOf(tree.ActualDocument()), 1) << replacing;
        // Ending a replacing group makes the backup the same tree as the active one; after another
        // group they are separate trees.
        EXPECT_EQ(tree.BackupState().tree == tree.ActiveState().tree, replacing) << replacing;
    }
}

TEST(UndoRedoTree, EndingTheRootOrAGroupOffThePathIsFatal)
{
    // In this style the child process runs the test again from its start up to the death
    // statement, instead of going on from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    UndoRedoTree tree = openedTree();
    // The call ends just the child process, so the tree here is unchanged and can be used further.
    EXPECT_DEATH(tree.EndIsolationGroup(0, true), "Attempt ending not active isolation group: 0");
    const int id = tree.CreateIsolationGroup("G", "", "Filter", UndoRedo::eKeepAll);
    tree.EndIsolationGroup(id, true);
    // Nothing was committed, so accepting removed the group's entry and the id is off the path.
    // The pattern leaves the id out, as its value is not fixed.
    EXPECT_DEATH(tree.EndIsolationGroup(id, false), "Attempt ending not active isolation group");
}

TEST(UndoRedoTree, SwapExchangesEverything)
{
    UndoRedoTree a = openedTree();
    a.SetMaxSize(4);
    commitStep(a, "S1", 1);
    // Left open on purpose, so that the swap has a running transaction to carry over.
    a.BeginTransaction(Holder(a.ActualDocument(), "Open", QString(), UndoRedo::eStep), false);
    UndoRedoTree b;
    b.swap(a);
    EXPECT_EQ(b.MaxSize(), 4);
    EXPECT_TRUE(b.IsTransactionOpen());
    EXPECT_EQ(serialOf(b.ActualDocument()), 1);
    // `a` now has what `b` was built with: no limit, no transaction and an empty root.
    EXPECT_EQ(a.MaxSize(), UndoRedoTree::Unlimited);
    EXPECT_FALSE(a.IsTransactionOpen());
    EXPECT_EQ(rootOf(a), "base -1 []@-1");
}

} // namespace test_undoredotree
