#pragma once

#include "base/smartptr.h"
#include "document/activelayers.h"
#include "document/documentdata.h"
#include "document/scriptableptr.h"
#include "document/snapshots.h"
#include "document/undo/undoredo.h"

#include <QtCore/QString>

#include <vector>

namespace Nuvra::Document {

// The history of one workspace: a tree of UndoRedo groups, the one open transaction, and the
// conversion between the history and the snapshot lists that files are loaded into and saved from.
//
// Every change first copies the groups of the active state (never the documents) and keeps the
// state from before the change as the backup state, so a change never writes into a group that the
// backup state, a saved tree or another copy still holds. Positions move only through the
// operations here. The workspace is the only caller; everything runs on the GUI thread.
class UndoRedoTree
{
public:
    static constexpr int Unlimited = -1;
    static constexpr int NoRecordedPosition = -2;
    static inline const QString OpenName = QStringLiteral("Open");
    static inline const QString CheckpointIcon = QStringLiteral("components/checkpoint");
    static inline const QString AutoSaveSnapshotName = QStringLiteral("$AUTO_SAVE$");
    static inline const QString AutoSaveName = QStringLiteral("Auto Save");
    static inline const QString EndGroupName = QStringLiteral("End Group");

    // One history state: the root group and the group new steps go into.
    struct sState
    {
        SmartPtr<UndoRedo> tree;
        int activeGroupId = 0;
        int recordedPosition = NoRecordedPosition;
        QString name; // of the last operation that changed the history

        // Shares the tree.
        sState& operator=(const sState&) = default;
    };

    UndoRedoTree();

    // 0 or less: unlimited. Takes effect at the next change.
    void SetMaxSize(int size);
    int MaxSize() const noexcept { return m_maxSize; }

    // Opens the transaction; a second call replaces the record (transactions do not nest).
    void BeginTransaction(const UndoRedo::DataHolder& holder, bool merge);
    // Appends a step (or, merging, replaces the current step of the same kind and name) when the
    // document is not the version the transaction began with; closes the transaction either way.
    // Without an open transaction, Commit and Rollback change nothing.
    void Commit(const shared_ptr<DocumentData>& document);
    // Hands back the version the transaction began with, with the view state it had then; a
    // version that others share gets that view state in an exclusive copy, never in place.
    void Rollback(shared_ptr<DocumentData>& document);
    bool IsTransactionOpen() const noexcept { return m_transactionOpen; }

    // Opens an isolation group inside the active group and returns its id; new steps go into it.
    int CreateIsolationGroup(
        const QString& name, const QString& icon, const char* key, UndoRedo::eIsolationSyncMode mode);
    // Ends the group with the id, which must be on the active path and not the root (fatal
    // otherwise), keeping its work as its sync mode says or restoring the history from before it.
    void EndIsolationGroup(int id, bool accept);

    // Fills the history of loaded snapshots: the named ones as checkpoints, then "Open" holding
    // the active one, which is returned (null for an empty list, which leaves the tree as it was).
    const SnapshotInfo* Init(const snapshots_t& snapshots);
    // The checkpoints, and the current document as the active snapshot (appended unnamed when it
    // is none of them).
    void GetSnapshots(snapshots_t& out) const;

    const shared_ptr<DocumentData>& ActualDocument() const;
    const shared_ptr<DocumentData>& ActiveInitDocument() const;

    const sState& ActiveState() const noexcept { return m_states[m_activeState]; }
    const sState& BackupState() const noexcept { return m_states[1 - m_activeState]; }
    UndoRedo* ActiveGroup(sState& state);
    UndoRedo* ActiveGroup(const sState& state) const;
    UndoRedo* FindGroup(int id) const;
    // The root, then every group down to the active one.
    void GetActivePath(std::vector<UndoRedo*>& out) const;

    void swap(UndoRedoTree& other) noexcept;

private:
    struct Transaction
    {
        UndoRedo::DataHolder holder;
        ActiveLayers activeLayers;
        unsigned activeSelectionId = 0;
        DocumentData::IntMap intMap;
    };

    sState& activeState() noexcept { return m_states[m_activeState]; }
    sState& backupState() noexcept { return m_states[1 - m_activeState]; }

    void ExclusiveState_Tree(const QString& name);
    void DeleteToEnd(UndoRedo* group, int from);
    void CheckLimitSize(UndoRedo* group);
    void InternalDelete(UndoRedo* group, int first, int last);
    void InternalDeleteFromRoot(UndoRedo* root, int first, int last);
    // The group that encloses `group` and the index after the entry that carries it.
    UndoRedo* EnclosingGroup(const UndoRedo* group, int& next) const;
    void AcceptGroups(const std::vector<UndoRedo*>& path, size_t target);
    void FoldIntoOpening();
    void DiscardGroup(const std::vector<UndoRedo*>& path, size_t target);
    void ClearTransaction();

    int m_maxSize = Unlimited;
    sState m_states[2];
    int m_activeState = 0;
    bool m_transactionOpen = false;
    bool m_merge = false;
    Transaction m_transaction;
};

} // namespace Nuvra::Document
