/*
 * Keeps the undo history as an active and a backup state, each with a tree of groups. Changes to
 * the entries go through ExclusiveState_Tree, which hands the current tree to the backup and goes
 * on with a clone. A transaction records a start version, then ends in a new entry or in a return
 * to that start. An isolation group nests a history inside an entry and is later folded into it or
 * dropped for the tree saved at its opening. Init and GetSnapshots convert between a file's
 * snapshots and the entries of the root.
 */
#include "document/undo/undoredotree.h"

#include "document/metadata.h"
#include "document/metadatasection.h"

#include <QtCore/QtGlobal>

#include <algorithm>
#include <atomic>
#include <utility>

namespace Nuvra::Document {

namespace {

// Ids of opened groups, process-wide: keyed groups count up from 1, unkeyed ones down from -1.
std::atomic<int> s_keyedGroups { 0 };
std::atomic<int> s_unkeyedGroups { 0 };

const QByteArray TemporarySection = QByteArrayLiteral("/TMP");

bool isModeParameters(const QByteArray& name)
{
    return name.toUpper().startsWith("TOOL_") || name.toUpper().startsWith("FILTER_");
}

// The parameters that tools and filters keep under "/TMP" do not outlive their group. The
// version is shared with older entries, so it is un-shared before anything is deleted.
void dropModeParameters(shared_ptr<DocumentData>& document)
{
    if (!document || !document->GetMetaData())
        return;
    const shared_ptr<MetaDataSection>& temporary = document->MetaData_GetSection(TemporarySection);
    if (!temporary)
        return;
    // The paths are gathered first, since deleting inside the loop would change the list it walks.
    std::vector<QByteArray> doomed;
    for (const shared_ptr<MetaDataSection>& section : temporary->Sections()) {
        if (section && isModeParameters(section->Name()))
            doomed.push_back(TemporarySection + '/' + section->Name());
    }
    if (doomed.empty())
        return;
    DocumentData* exclusive = document.ExclusiveData();
    for (const QByteArray& path : doomed)
        exclusive->MetaData_DeleteSection(path);
}

SmartPtr<UndoRedo> newRoot()
{
    return SmartPtr<UndoRedo>(new UndoRedo);
}

} // namespace

UndoRedoTree::UndoRedoTree()
{
    m_states[0].tree = newRoot();
    // Both states can start on one root, because ExclusiveState_Tree clones the active tree before
    // a change is written.
    m_states[1] = m_states[0];
}

void UndoRedoTree::SetMaxSize(int size)
{
    m_maxSize = size <= 0 ? Unlimited : size;
}

UndoRedo* UndoRedoTree::ActiveGroup(sState& state)
{
    return std::as_const(*this).ActiveGroup(std::as_const(state));
}

UndoRedo* UndoRedoTree::ActiveGroup(const sState& state) const
{
    // Follows the current entries down from the root until the id matches. When the positions lead
    // elsewhere, the walk ends at the deepest group they reach, so the result is not always the
    // group that activeGroupId names.
    UndoRedo* group = state.tree.get();
    while (group && group->id != state.activeGroupId && group->position >= 0
        && group->position < int(group->entries.size()) && group->entries[size_t(group->position)].group)
        group = group->entries[size_t(group->position)].group.get();
    return group;
}

UndoRedo* UndoRedoTree::FindGroup(int id) const
{
    return ActiveState().tree->FindGroup(id);
}

void UndoRedoTree::GetActivePath(std::vector<UndoRedo*>& out) const
{
    const sState& state = ActiveState();
    UndoRedo* group = state.tree.get();
    out.push_back(group);
    UndoRedo* const active = ActiveGroup(state);
    // No range check is needed: ActiveGroup has just walked the same positions and entered only
    // entries that carry a group.
    while (group != active) {
        group = group->entries[size_t(group->position)].group.get();
        out.push_back(group);
    }
}

const shared_ptr<DocumentData>& UndoRedoTree::ActualDocument() const
{
    return ActiveGroup(ActiveState())->CurrentDocument();
}

const shared_ptr<DocumentData>& UndoRedoTree::ActiveInitDocument() const
{
    return ActiveGroup(ActiveState())->baseDocument;
}

void UndoRedoTree::swap(UndoRedoTree& other) noexcept
{
    std::swap(m_maxSize, other.m_maxSize);
    std::swap(m_states[0], other.m_states[0]);
    std::swap(m_states[1], other.m_states[1]);
    std::swap(m_activeState, other.m_activeState);
    std::swap(m_transactionOpen, other.m_transactionOpen);
    std::swap(m_merge, other.m_merge);
    std::swap(m_transaction, other.m_transaction);
}

// ---- copy-on-write and trimming ---------------------------------------------------------------

void UndoRedoTree::ExclusiveState_Tree(const QString& name)
{
    sState& active = activeState();
    sState& backup = backupState();
    // The backup takes the old tree itself and the active state gets the clone. A group pointer
    // from before the call now leads into the backup, so callers look the group up again before
    // writing.
    backup.tree = active.tree;
    backup.activeGroupId = active.activeGroupId;
    backup.recordedPosition = ActiveGroup(active)->position;
    backup.name = active.name;
    active.tree = active.tree->CloneTree();
    active.name = name;
}

void UndoRedoTree::InternalDelete(UndoRedo* group, int first, int last)
{
    const int count = int(group->entries.size());
    if (first < 0 || first >= count)
        return;
    last = std::min(last, count - 1);
    if (group->IsRoot()) {
        InternalDeleteFromRoot(group, first, last);
        return;
    }
    if (last < first)
        return;
    group->entries.erase(group->entries.begin() + first, group->entries.begin() + last + 1);
    // The position lands on the entry that slid into the gap, or on the last one left: erasing 3
    // to 4 of five entries gives min(3, 2) = 2, and erasing all of them gives -1.
    group->position = std::min(first, int(group->entries.size()) - 1);
}

// The loaded snapshots and the opening entry are never erased: they are moved in front of the
// opening entry (in practice none lies among the steps).
void UndoRedoTree::InternalDeleteFromRoot(UndoRedo* root, int first, int last)
{
    auto& entries = root->entries;
    // Leading entries that are not steps are skipped. With a checkpoint, the opening entry and
    // three steps, erasing 1 to 3 starts at c = 2, removes the first two steps and leaves the
    // position at 2, on the third.
    int c = first;
    while (c < int(entries.size()) && entries[size_t(c)].kind != UndoRedo::eStep)
        ++c;
    if (last < c)
        return;
    std::vector<UndoRedo::DataHolder> kept;
    for (int i = c; i <= last; ++i) {
        if (entries[size_t(i)].kind != UndoRedo::eStep)
            kept.push_back(std::move(entries[size_t(i)]));
    }
    entries.erase(entries.begin() + c, entries.begin() + last + 1);
    if (!kept.empty()) {
        int at = c;
        for (int i = 0; i < c; ++i) {
            if (entries[size_t(i)].kind == UndoRedo::eOpen) {
                at = i;
                break;
            }
        }
        entries.insert(
            entries.begin() + at, std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
    }
    root->position = std::min(c, int(entries.size()) - 1);
}

UndoRedo* UndoRedoTree::EnclosingGroup(const UndoRedo* group, int& next) const
{
    UndoRedo* walk = ActiveState().tree.get();
    while (walk->position >= 0 && walk->position < int(walk->entries.size())) {
        const SmartPtr<UndoRedo>& nested = walk->entries[size_t(walk->position)].group;
        if (!nested)
            break;
        if (nested.get() == group) {
            next = walk->position + 1;
            return walk;
        }
        walk = nested.get();
    }
    // The group lies off the current path, so the whole tree is searched. If it is not found, next
    // becomes 0 and the result is null, which ends DeleteToEnd.
    int index = -1;
    UndoRedo* parent = ActiveState().tree->GetParent(group, index);
    next = index + 1;
    return parent;
}

void UndoRedoTree::DeleteToEnd(UndoRedo* group, int from)
{
    // After the group itself, whatever lies behind its entry in each enclosing group goes too, up
    // to the root, so that a change deep inside leaves no redo entries further out. A start index
    // equal to the entry count erases nothing and leaves the position alone.
    while (group) {
        InternalDelete(group, from, int(group->entries.size()) - 1);
        if (group->IsRoot())
            return;
        group = EnclosingGroup(group, from);
    }
}

void UndoRedoTree::CheckLimitSize(UndoRedo* group)
{
    if (m_maxSize == Unlimited)
        return;
    const int count = int(group->entries.size());
    if (count < m_maxSize)
        return;
    // Makes room for the entry the caller adds next: with a limit of 20 and 20 steps, n is 1.
    // Protected entries of the root do not count: 2 of them before 20 steps give 22 - 20 + 1 - 2 =
    // 1 and b = 2, the oldest step.
    int n = count - m_maxSize + 1;
    int b = 0;
    if (group->IsRoot()) {
        while (b < count && group->entries[size_t(b)].kind != UndoRedo::eStep) {
            --n;
            ++b;
        }
        for (int i = b; i < count && n > 0; ++i) {
            if (group->entries[size_t(i)].kind != UndoRedo::eStep)
                --n;
        }
    }
    if (n > 0)
        InternalDelete(group, b, b + n - 1);
}

// ---- transactions -----------------------------------------------------------------------------

void UndoRedoTree::BeginTransaction(const UndoRedo::DataHolder& holder, bool merge)
{
    m_transactionOpen = true;
    m_merge = merge;
    m_transaction.holder = holder;
    if (const DocumentData* document = holder.document.get()) {
        // Kept as values beside the version, so that Rollback can tell whether the version's own
        // have changed since and restore them.
        m_transaction.activeLayers = document->GetActiveLayers();
        m_transaction.activeSelectionId = document->GetActiveSelectionId();
        m_transaction.intMap = document->GetIntMap();
    } else {
        m_transaction.activeLayers.Clear();
        m_transaction.activeSelectionId = 0;
        m_transaction.intMap.clear();
    }
}

void UndoRedoTree::ClearTransaction()
{
    m_transaction.holder = UndoRedo::DataHolder();
    m_transaction.activeLayers.Clear();
    m_transaction.activeSelectionId = 0;
    m_transaction.intMap.clear();
    m_transactionOpen = false;
    m_merge = false;
}

void UndoRedoTree::Commit(const shared_ptr<DocumentData>& document)
{
    // Without a record there is no start to compare with: nothing would tell a change apart.
    if (!m_transactionOpen)
        return;
    UndoRedo::DataHolder& record = m_transaction.holder;
    // Compared by address: committing the very version the transaction began with adds no entry
    // and leaves the backup state alone.
    if (document != record.document) {
        record.document = document;
        ExclusiveState_Tree(record.name);
        UndoRedo* group = ActiveGroup(activeState());
        const int p = group->position;
        // Normally the cut lies behind the current entry and drops only the redo part. A merge
        // with the same kind and name cuts at the entry itself: at position 4, the entries from 4
        // on go and the new record takes the place of the old one.
        int cut = p + 1;
        if (p >= 0 && m_merge && p < int(group->entries.size())) {
            const UndoRedo::DataHolder& current = group->entries[size_t(p)];
            if (current.kind == record.kind && current.name == record.name)
                cut = p;
        }
        DeleteToEnd(group, cut);
        // Trimming follows the cut, so discarded redo entries do not count against the limit. It
        // may also move the position, which is therefore set after the push.
        CheckLimitSize(group);
        group->entries.push_back(record);
        group->position = int(group->entries.size()) - 1;
    }
    ClearTransaction();
}

void UndoRedoTree::Rollback(shared_ptr<DocumentData>& document)
{
    // Without a record the caller's version stays: there is no start to go back to.
    if (!m_transactionOpen)
        return;
    // Taken out before ClearTransaction empties it. Moving the version on into the caller's
    // pointer leaves no reference here that would make ExclusiveData copy it.
    Transaction record = std::move(m_transaction);
    ClearTransaction();
    document = std::move(record.holder.document);
    if (!document)
        return;
    const bool layersDiffer = document->GetActiveLayers() != record.activeLayers;
    const bool selectionDiffers = document->GetActiveSelectionId() != record.activeSelectionId;
    const bool mapDiffers = document->GetIntMap() != record.intMap;
    if (!layersDiffer && !selectionDiffers && !mapDiffers)
        return;
    // The record no longer holds the version: it is copied only when someone else holds it.
    DocumentData* exclusive = document.ExclusiveData();
    if (layersDiffer)
        exclusive->SetActiveLayers(record.activeLayers);
    if (selectionDiffers)
        exclusive->SetActiveSelection(record.activeSelectionId);
    if (mapDiffers)
        exclusive->SetIntMap(record.intMap);
}

// ---- isolation groups -------------------------------------------------------------------------

int UndoRedoTree::CreateIsolationGroup(
    const QString& name, const QString& icon, const char* key, UndoRedo::eIsolationSyncMode mode)
{
    SmartPtr<UndoRedo> group(new UndoRedo);
    group->key = QString::fromUtf8(key ? key : "");
    if (group->key.isEmpty()) {
        // fetch_sub returns the old value, so the first unkeyed group gets 0 - 1 = -1, and 0 stays
        // reserved for the root. Without a key the group is flattened, whatever mode was passed.
        group->id = s_unkeyedGroups.fetch_sub(1) - 1;
        group->syncMode = UndoRedo::eFlatten;
    } else {
        group->id = s_keyedGroups.fetch_add(1) + 1;
        group->syncMode = mode;
    }
    // The state to return to is taken before the redo entries are cut, so discarding the group
    // brings them back as well.
    const UndoRedo* enclosing = ActiveGroup(ActiveState());
    group->baseDocument = enclosing->CurrentDocument();
    group->savedPosition = enclosing->position;
    group->savedTree = ActiveState().tree->CloneTree();

    ExclusiveState_Tree(name);
    UndoRedo* active = ActiveGroup(activeState());
    DeleteToEnd(active, active->position + 1);
    CheckLimitSize(active);
    active->entries.push_back(UndoRedo::DataHolder(group->baseDocument, name, icon, UndoRedo::eStep));
    active->entries.back().group = group;
    active->position = int(active->entries.size()) - 1;

    activeState().activeGroupId = group->id;
    activeState().recordedPosition = NoRecordedPosition;
    if (group->syncMode == UndoRedo::eReplaceOpened)
        backupState() = activeState();
    return group->id;
}

void UndoRedoTree::EndIsolationGroup(int id, bool accept)
{
    ExclusiveState_Tree(EndGroupName);
    std::vector<UndoRedo*> path;
    GetActivePath(path);
    size_t target = path.size();
    // Searched from the innermost group outward. An outer group may be ended too, and the groups
    // nested in it on the path end with it; index 0 is the root, which cannot be ended.
    for (size_t i = path.size(); i-- > 0;) {
        if (path[i]->id == id) {
            target = i;
            break;
        }
    }
    // An accepted group that a moved position leads back into has no saved tree to return to.
    if (target == path.size() || target == 0 || (!accept && !path[target]->savedTree))
        qFatal("Attempt ending not active isolation group: %d\n", id);
    activeState().recordedPosition = NoRecordedPosition;
    if (accept)
        AcceptGroups(path, target);
    else
        DiscardGroup(path, target);
}

// Folds each group from the innermost up to the target into its entry in the enclosing group.
void UndoRedoTree::AcceptGroups(const std::vector<UndoRedo*>& path, size_t target)
{
    // Groups that end up empty or flattened are released inside the loop.
    const UndoRedo::eIsolationSyncMode targetMode = path[target]->syncMode;
    // Working outward lets each entry take its group's result before the group around it is folded
    // in turn. The target is at least 1, so path[i - 1] exists and the unsigned index cannot wrap.
    for (size_t i = path.size() - 1; i >= target; --i) {
        UndoRedo* group = path[i];
        UndoRedo* parent = path[i - 1];
        activeState().activeGroupId = parent->id;
        // No entry of this group is in effect, so its own entry leaves the parent. That can take
        // the parent's position to -1, and the next turn then removes the parent's entry as well.
        if (group->position < 0) {
            DeleteToEnd(parent, parent->position);
            continue;
        }
        group->savedPosition = -1;
        group->savedTree.reset();
        UndoRedo::DataHolder& entry = parent->entries[size_t(parent->position)];
        // Read before the deletion below, which may erase the entry holding the result. At
        // position 2 of four entries, eKeepAll keeps 0 to 2 and the other modes keep 0 to 1.
        entry.document = group->CurrentDocument();
        DeleteToEnd(group, group->syncMode == UndoRedo::eKeepAll ? group->position + 1 : group->position);
        if (group->entries.empty() || group->syncMode == UndoRedo::eFlatten)
            entry.group.reset();
        dropModeParameters(entry.document);
    }
    if (targetMode == UndoRedo::eReplaceOpened)
        FoldIntoOpening();
}

// A replacing group accepted right after loading leaves the result as the opened version, with no
// step to undo it; the backup state follows.
void UndoRedoTree::FoldIntoOpening()
{
    UndoRedo* root = activeState().tree.get();
    // Exactly the opening entry and the group's entry must be in the root. Loaded checkpoints or
    // earlier steps make the count larger, and a group that left nothing makes it smaller; the
    // entries then stay as they are.
    if (ActiveGroup(activeState()) == root && root->entries.size() == 2 && root->entries[0].kind == UndoRedo::eOpen) {
        root->entries[0].document = root->entries[1].document;
        root->entries.pop_back();
        root->baseDocument = root->entries[0].document;
        root->position = 0;
    }
    backupState() = activeState();
}

void UndoRedoTree::DiscardGroup(const std::vector<UndoRedo*>& path, size_t target)
{
    // The target lives in the tree being replaced: keep that tree until the target is read.
    const SmartPtr<UndoRedo> released = activeState().tree;
    UndoRedo* group = path[target];
    // A private copy: the saved tree is also held by every other copy of the target.
    activeState().tree = group->savedTree->CloneTree();
    // Ids survive cloning, so the enclosing group's id from the old path also names its copy in
    // the restored tree.
    activeState().activeGroupId = path[target - 1]->id;
    UndoRedo* restored = ActiveGroup(activeState());
    const int d = std::exchange(group->savedPosition, -1);
    if (d != restored->position) {
        if (d < -1 || d >= int(restored->entries.size()))
            qFatal("UndoRedoTree::EndIsolationGroup: Invalid position( %d[%d] )\n", activeState().activeGroupId, d);
        restored->position = d;
    }
    if (group->syncMode == UndoRedo::eReplaceOpened)
        backupState() = activeState();
}

// ---- snapshots --------------------------------------------------------------------------------

const SnapshotInfo* UndoRedoTree::Init(const snapshots_t& snapshots)
{
    const auto& list = snapshots.snapshots;
    if (list.empty())
        return nullptr;
    // An active index that names no snapshot (a damaged file) means the last one, as a negative one.
    const size_t a
        = snapshots.active < 0 || size_t(snapshots.active) >= list.size() ? list.size() - 1 : size_t(snapshots.active);
    SmartPtr<UndoRedo> root = newRoot();
    for (size_t i = 0; i < list.size(); ++i) {
        const SnapshotInfo& snapshot = list[i];
        // An unnamed last snapshot becomes no checkpoint. For "A", "B" and an unnamed third with a
        // negative active index, the entries are A, B and the opening entry with the third
        // document, at position 2.
        if (i + 1 == list.size() && snapshot.name.isEmpty())
            break;
        if (snapshot.name == AutoSaveSnapshotName)
            root->entries.emplace_back(snapshot.document, AutoSaveName, CheckpointIcon, UndoRedo::eAutoSaveCheckpoint);
        else
            root->entries.emplace_back(snapshot.document, snapshot.name, CheckpointIcon, UndoRedo::eCheckpoint);
    }
    root->baseDocument = list[a].document;
    root->entries.emplace_back(list[a].document, OpenName, QString(), UndoRedo::eOpen);
    root->position = int(root->entries.size()) - 1;

    m_activeState = 0;
    activeState() = sState { root, 0, NoRecordedPosition, OpenName };
    backupState() = activeState();
    // Points into the caller's list and is valid only as long as that list is.
    return &list[a];
}

void UndoRedoTree::GetSnapshots(snapshots_t& out) const
{
    out.clear();
    for (const UndoRedo::DataHolder& entry : ActiveState().tree->entries) {
        if (entry.kind == UndoRedo::eCheckpoint || entry.kind == UndoRedo::eAutoSaveCheckpoint)
            out.snapshots.push_back(SnapshotInfo { entry.document, entry.name });
    }
    const shared_ptr<DocumentData>& current = ActualDocument();
    for (size_t i = 0; i < out.snapshots.size(); ++i) {
        if (out.snapshots[i].document == current) {
            out.active = int(i);
            return;
        }
    }
    // The current version matches no checkpoint, for instance after a new step, so it goes last
    // without a name, the form Init does not turn into a checkpoint.
    out.snapshots.push_back(SnapshotInfo { current, QString() });
}

} // namespace Nuvra::Document
