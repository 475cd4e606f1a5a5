// Random sequences of transactions, isolation groups (opened, accepted, discarded) and size limits
// run against the undo tree and against a small reference model of the history lists; both must
// agree after every step, the backup state and the saved trees included.
//
// The model is a plain value tree that relies on what the tree's operations guarantee: every
// change appends at, or trims from, the end of a group, so positions are always the last entry.

#include "document/undo/undoredotree.h"

#include "document/undo/undotestutil.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace test_undomodel {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;

const char* const ParametersPath = "/TMP/FILTER_Model";

// A version: its serial, and whether it carries filter parameters.
struct MDoc
{
    // Without a document the tree's side is described with serial -1 too, so an empty model and an
    // empty tree read alike.
    int serial = -1;
    bool parameters = false;

    bool operator==(const MDoc&) const = default;
};

struct MGroup;

struct MEntry
{
    MDoc doc;
    std::string name;
    // 0 is a step, 1 the opening entry, 2 a loaded checkpoint, 3 an auto save. The numbers are
    // compared as text with the tree's own kinds.
    int kind = 0;
    // A vector can hold the type while it is still incomplete, and copying it copies the nested
    // history, which lets a plain assignment of a state serve as a backup.
    std::vector<MGroup> group; // none or one
};

struct MGroup
{
    int id = 0;
    int mode = 0;
    MDoc base;
    std::vector<MEntry> entries;
    std::vector<MGroup> saved; // the root as it was when the group was opened
    // -1 is also what a group opened inside an empty group saves, so `saved`, not this value,
    // tells whether a tree was kept.
    int savedPosition = -1;

    int position() const { return int(entries.size()) - 1; }
    // A group without entries shows the version it was opened on.
    MDoc current() const { return entries.empty() ? base : entries.back().doc; }
};

struct MState
{
    MGroup root;
    int activeId = 0;
    // -2 means that nothing is recorded; -1 could not say so, being the position of an empty
    // group.
    int recordedPosition = -2;
    std::string name;
};

// ---- the two sides described alike --------------------------------------------------------------

std::string describeDoc(const MDoc& doc)
{
    return std::to_string(doc.serial) + (doc.parameters ? "p" : "");
}

std::string describeDoc(const shared_ptr<DocumentData>& doc)
{
    const bool parameters = doc && doc->MetaData_GetSection(ParametersPath);
    return std::to_string(serialOf(doc)) + (parameters ? "p" : "");
}

// Writes a whole tree as one line, nested groups and saved trees included, so one string
// comparison covers them all. The overload for MGroup must build the same text piece by piece: a
// field added to one side has to be added to the other.
std::string describeFull(const UndoRedo& g)
{
    std::string out = "(id " + std::to_string(g.id) + " mode " + std::to_string(g.syncMode) + " base "
        + describeDoc(g.baseDocument) + " [";
    for (const UndoRedo::DataHolder& e : g.entries) {
        out += " " + e.name.toStdString() + ":" + std::to_string(e.kind) + ":" + describeDoc(e.document);
        if (e.group)
            out += describeFull(*e.group);
    }
    out += " ]@" + std::to_string(g.position);
    // The model has no wording for a saved position without a saved tree, so this text makes the
    // comparison fail if the tree ever leaves one behind.
    if (g.savedTree)
        out += " saved " + describeFull(*g.savedTree) + "@" + std::to_string(g.savedPosition);
    else if (g.savedPosition != -1)
        out += " stray saved position";
    return out + ")";
}

std::string describeFull(const MGroup& g)
{
    std::string out
        = "(id " + std::to_string(g.id) + " mode " + std::to_string(g.mode) + " base " + describeDoc(g.base) + " [";
    for (const MEntry& e : g.entries) {
        out += " " + e.name + ":" + std::to_string(e.kind) + ":" + describeDoc(e.doc);
        if (!e.group.empty())
            out += describeFull(e.group.front());
    }
    out += " ]@" + std::to_string(g.position());
    if (!g.saved.empty())
        out += " saved " + describeFull(g.saved.front()) + "@" + std::to_string(g.savedPosition);
    return out + ")";
}

template <class State> std::string describeState(const State& s, const std::string& tree)
{
    return "active " + std::to_string(s.activeGroupId) + " recorded " + std::to_string(s.recordedPosition) + " name "
        + s.name.toStdString() + " " + tree;
}

std::string describeState(const MState& s)
{
    return "active " + std::to_string(s.activeId) + " recorded " + std::to_string(s.recordedPosition) + " name "
        + s.name + " " + describeFull(s.root);
}

// ---- the reference model ----------------------------------------------------------------------

class Model
{
public:
    MState active, backup;
    int maxSize = -1;
    int lastKeyed = 0, lastUnkeyed = 0; // learnt from the first id the tree hands out

    // Needs at least one snapshot, since the active index falls back to the last one. For { "ck",
    // "" } with serials 100 and 101 and index -1 the entries become ck (kind 2, 100) and Open
    // (kind 1, 101), with base 101.
    void init(const std::vector<std::pair<std::string, int>>& snapshots, int activeIndex)
    {
        const int last = int(snapshots.size()) - 1;
        const int a = activeIndex < 0 || activeIndex > last ? last : activeIndex;
        MGroup root;
        for (int i = 0; i <= last; ++i) {
            const auto& [name, serial] = snapshots[size_t(i)];
            // An unnamed last snapshot is the working version, not a checkpoint; it appears as the
            // "Open" entry if it is the active one. Unnamed snapshots before it do become entries.
            if (i == last && name.empty())
                break;
            const bool autoSave = name == "$AUTO_SAVE$";
            root.entries.push_back(MEntry { { serial, false }, autoSave ? "Auto Save" : name, autoSave ? 3 : 2, {} });
        }
        root.base = { snapshots[size_t(a)].second, false };
        root.entries.push_back(MEntry { root.base, "Open", 1, {} });
        active = MState { root, 0, -2, "Open" };
        backup = active;
    }

    // Goes down from the root through the group of each last entry until it meets the active id.
    // The id test comes first, because an accepted group may stay attached to the last entry and
    // must not be entered again. The pointers lead into `active` and die when its root is
    // replaced.
    std::vector<MGroup*> path()
    {
        std::vector<MGroup*> out { &active.root };
        while (out.back()->id != active.activeId && !out.back()->entries.empty()
            && !out.back()->entries.back().group.empty())
            out.push_back(&out.back()->entries.back().group.front());
        return out;
    }
    MGroup& group() { return *path().back(); }

    // Must run before the change: the backup takes the tree, position and name as they were, and
    // just the active state gets the new name. Callers fetch their group afterwards.
    void keepBackup(const std::string& name)
    {
        backup = active;
        backup.recordedPosition = group().position();
        active.name = name;
    }

    // Oldest steps go until the new one fits; loaded snapshots and "Open" neither count nor go.
    void makeRoom(MGroup& g)
    {
        // Negative means unlimited. Zero must not get here, as the loop below would then look for
        // a step to erase even when none is left; Runner::setMaxSize turns 0 into -1.
        if (maxSize < 0)
            return;
        auto steps = [&] {
            return std::count_if(g.entries.begin(), g.entries.end(), [](const MEntry& e) { return e.kind == 0; });
        };
        // Stops one below the limit, because the caller appends right after. With a limit of 3 and
        // steps S1 S2 S3, S1 goes and the new step makes three again.
        while (steps() >= maxSize) {
            auto oldest = std::find_if(g.entries.begin(), g.entries.end(), [](const MEntry& e) { return e.kind == 0; });
            g.entries.erase(oldest);
        }
    }

    void commit(const std::string& name, bool merge, MDoc doc)
    {
        keepBackup(name);
        MGroup& g = group();
        // The merged step is taken out before room is made, so replacing it does not cost an older
        // step. The kind test keeps a step named "Open" from swallowing the opening entry.
        if (merge && !g.entries.empty() && g.entries.back().kind == 0 && g.entries.back().name == name)
            g.entries.pop_back();
        makeRoom(g);
        g.entries.push_back(MEntry { doc, name, 0, {} });
    }

    void open(const std::string& name, int id, int mode)
    {
        MGroup opened;
        opened.id = id;
        opened.mode = mode;
        opened.base = group().current();
        // Base, root and position are taken before makeRoom, so a discard also brings back a step
        // that was trimmed to fit the group's entry.
        opened.saved = { active.root };
        opened.savedPosition = group().position();
        keepBackup(name);
        MGroup& g = group();
        makeRoom(g);
        g.entries.push_back(MEntry { opened.base, name, 0, { opened } });
        active.activeId = id;
        active.recordedPosition = -2;
        // For mode 3 the opened state is its own backup, in place of the one keepBackup took.
        if (mode == 3)
            backup = active;
    }

    void end(int id, bool accept)
    {
        keepBackup("End Group");
        active.recordedPosition = -2;
        std::vector<MGroup*> p = path();
        size_t target = 1;
        // Starts at 1, as the root cannot be ended; the id has to be on the active path or the
        // search runs off its end.
        while (p[target]->id != id)
            ++target;
        // Read now, because accepting may destroy the group that p[target] points to.
        const int mode = p[target]->mode;
        if (accept) {
            // From the innermost group outwards, so that each result has reached its outer group
            // before that one is accepted in turn.
            for (size_t i = p.size() - 1; i >= target; --i)
                acceptInto(*p[i - 1], *p[i]);
            // Right after a load the result replaces what was opened instead of following it:
            // Open:100 and G:2 become a single Open:2 with base 2. Any further entry in the root,
            // such as a checkpoint or an earlier edit, prevents this.
            if (mode == 3 && active.activeId == 0 && active.root.entries.size() == 2
                && active.root.entries[0].kind == 1) {
                active.root.entries[0].doc = active.root.base = active.root.entries[1].doc;
                active.root.entries.pop_back();
            }
        } else {
            // A copy is needed, since the saved tree lies inside the root that is about to be
            // overwritten. For the same reason the outer id is read before the assignment.
            const MGroup saved = p[target]->saved.front();
            active.activeId = p[target - 1]->id;
            active.root = saved;
        }
        if (mode == 3)
            backup = active;
    }

private:
    // `inner` is the last entry's group of `outer`.
    void acceptInto(MGroup& outer, MGroup& inner)
    {
        active.activeId = outer.id;
        // With nothing committed inside, the outer entry disappears and the group leaves no step.
        if (inner.entries.empty()) {
            outer.entries.pop_back();
            return;
        }
        MEntry& entry = outer.entries.back();
        // The result is read before the last inner entry is dropped below. Just this copy loses
        // its parameters; a step kept inside the group retains them.
        entry.doc = inner.current();
        entry.doc.parameters = false;
        // Except in mode 0 the last inner step would duplicate the outer entry. Mode 1 with S1 and
        // S2 gives an outer entry with S2's version and a group holding S1; with S1 alone the
        // group ends up empty and is removed, leaving a plain step.
        if (inner.mode != 0)
            inner.entries.pop_back();
        inner.saved.clear();
        inner.savedPosition = -1;
        if (inner.entries.empty() || inner.mode == 2)
            entry.group.clear();
    }
};

// ---- the random runs --------------------------------------------------------------------------

class Runner
{
public:
    explicit Runner(unsigned seed)
        : m_rng(seed)
    {
    }

    void run(int steps)
    {
        load();
        for (int step = 0; step < steps && !::testing::Test::HasFailure(); ++step) {
            const int pick = chance(100);
            // endGroup needs a group besides the root to choose from; without one its random range
            // would be empty.
            const bool grouped = m_model.active.activeId != 0 || m_model.path().size() > 1;
            // Outside a group the picks 65 to 89 fall through to setMaxSize, which then gets 30 of
            // 100 instead of 5.
            if (pick < 45)
                transaction();
            else if (pick < 65)
                openGroup();
            else if (pick < 90 && grouped)
                endGroup();
            else if (pick < 95)
                setMaxSize();
            else
                checkSnapshots();
            check();
        }
    }

private:
    // Every draw advances the generator, so adding, removing or reordering one changes the rest of
    // the history for a given seed. The distribution's algorithm is left to the standard library,
    // so a seed repeats a run just with the same library.
    int chance(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    void log(const std::string& what) { m_log += what + "; "; }

    void load()
    {
        const int count = 1 + chance(3);
        std::vector<std::pair<std::string, int>> described;
        std::vector<QString> names;
        for (int i = 0; i < count; ++i) {
            const int kind = chance(3);
            const std::string name = kind == 0 ? "" : kind == 1 ? "$AUTO_SAVE$" : "ck" + std::to_string(i);
            names.push_back(QString::fromStdString(name));
            described.emplace_back(name, 100 + i);
        }
        // From -1, meaning no index given, to count - 1.
        const int active = chance(count + 1) - 1;
        m_loaded = makeSnapshots(names, active, 100);
        m_tree.Init(m_loaded);
        m_model.init(described, active);
        log("load " + std::to_string(count) + " active " + std::to_string(active));
        check();
    }

    void transaction()
    {
        const std::string name = chance(2) ? "A" : "B";
        const bool merge = chance(2);
        m_tree.BeginTransaction(
            UndoRedo::DataHolder(m_tree.ActualDocument(), QString::fromStdString(name), QString(), UndoRedo::eStep),
            merge);
        EXPECT_TRUE(m_tree.IsTransactionOpen()) << m_log;
        const int how = chance(4);
        if (how < 2) {
            const MDoc doc { m_nextSerial++, chance(3) == 0 };
            shared_ptr<DocumentData> version = makeVersion(doc.serial);
            if (doc.parameters)
                version.ExclusiveData()->MetaData_rwGetSection(ParametersPath);
            m_tree.Commit(version);
            m_model.commit(name, merge, doc);
            log("commit " + name + (merge ? " merged " : " ") + describeDoc(doc));
        } else if (how == 2) {
            // The model is not told: a commit of the unchanged version must leave both states as
            // they were, names included.
            m_tree.Commit(m_tree.ActualDocument());
            log("commit unchanged");
        } else {
            const shared_ptr<DocumentData> start = m_tree.ActualDocument();
            // A version with a serial of its own, so that it would show up in the next check if
            // the rollback let it into the history.
            shared_ptr<DocumentData> current = makeVersion(m_nextSerial++);
            m_tree.Rollback(current);
            EXPECT_EQ(current, start) << m_log;
            log("rollback");
        }
        EXPECT_FALSE(m_tree.IsTransactionOpen()) << m_log;
    }

    void openGroup()
    {
        const char* const keys[] = { "", "FilterF", "FilterG" };
        const char* key = keys[chance(3)];
        const int mode = chance(4);
        const int id = m_tree.CreateIsolationGroup("Group", "icon", key, UndoRedo::eIsolationSyncMode(mode));
        // Keyed groups count up from their first id and unkeyed ones count down. The first id of
        // each sort is accepted as it comes, and ids of ended groups are not expected again.
        int& last = *key ? m_model.lastKeyed : m_model.lastUnkeyed;
        if (last != 0) {
            EXPECT_EQ(id, *key ? last + 1 : last - 1) << m_log;
        }
        EXPECT_TRUE(*key ? id > 0 : id < 0) << m_log;
        last = id;
        // Without a key the group is flattened, whatever mode was asked for.
        m_model.open("Group", id, *key ? mode : 2);
        log("open " + std::to_string(id) + " mode " + std::to_string(mode));
    }

    void endGroup()
    {
        const std::vector<MGroup*> path = m_model.path();
        // Skips the root: a path of three gives index 1 or 2. Index 1 ends the innermost group
        // along with its outer one.
        const int id = path[1 + size_t(chance(int(path.size()) - 1))]->id;
        const bool accept = chance(5) < 3;
        m_tree.EndIsolationGroup(id, accept);
        m_model.end(id, accept);
        log((accept ? "accept " : "discard ") + std::to_string(id));
    }

    void setMaxSize()
    {
        const int sizes[] = { 0, 2, 3, 5 };
        // Neither side trims on this call; a smaller limit takes effect when the next step or
        // group is added.
        const int size = sizes[chance(4)];
        m_tree.SetMaxSize(size);
        m_model.maxSize = size == 0 ? -1 : size;
        log("max " + std::to_string(size));
    }

    void checkSnapshots()
    {
        snapshots_t out;
        m_tree.GetSnapshots(out);
        std::vector<std::string> expected;
        int expectedActive = -1;
        // The current version is that of the active group, while the checkpoints come from the
        // root.
        const MDoc current = m_model.group().current();
        for (const MEntry& e : m_model.active.root.entries) {
            if (e.kind == 2 || e.kind == 3) {
                if (e.doc == current && expectedActive < 0)
                    expectedActive = int(expected.size());
                expected.push_back(e.name + ":" + describeDoc(e.doc));
            }
        }
        // A current version that matches no checkpoint is listed last, without a name, and the
        // active index stays -1.
        if (expectedActive < 0)
            expected.push_back(":" + describeDoc(current));
        std::vector<std::string> got;
        for (const SnapshotInfo& s : out.snapshots)
            got.push_back(s.name.toStdString() + ":" + describeDoc(s.document));
        EXPECT_EQ(got, expected) << m_log;
        EXPECT_EQ(out.active, expectedActive) << m_log;
        log("snapshots");
    }

    void check()
    {
        const UndoRedoTree::sState& active = m_tree.ActiveState();
        const UndoRedoTree::sState& backup = m_tree.BackupState();
        // A fatal failure leaves just this function; the loop in run() then stops on HasFailure().
        ASSERT_EQ(describeState(active, describeFull(*active.tree)), describeState(m_model.active)) << m_log;
        ASSERT_EQ(describeState(backup, describeFull(*backup.tree)), describeState(m_model.backup)) << m_log;
        const MGroup& group = m_model.group();
        EXPECT_EQ(describeDoc(m_tree.ActualDocument()), describeDoc(group.current())) << m_log;
        EXPECT_EQ(describeDoc(m_tree.ActiveInitDocument()), describeDoc(group.base)) << m_log;
        std::vector<UndoRedo*> path;
        m_tree.GetActivePath(path);
        EXPECT_EQ(path.size(), m_model.path().size()) << m_log;
        EXPECT_EQ(path.back()->id, m_model.group().id) << m_log;
    }

    std::mt19937 m_rng;
    UndoRedoTree m_tree;
    Model m_model;
    snapshots_t m_loaded;
    // Each step uses one serial at most, so the 60 steps of a run stay below the 100 and up given
    // to loaded snapshots.
    int m_nextSerial = 1;
    std::string m_log;
};

// Enough histories to reach every operation in every state many times; each costs about 0.1 s
// under the sanitizers.
constexpr unsigned kHistories = 80;

TEST(UndoModel, RandomHistoriesAgreeWithTheModel)
{
    for (unsigned seed = 1; seed <= kHistories && !HasFailure(); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Runner(seed).run(60);
    }
}

} // namespace test_undomodel
