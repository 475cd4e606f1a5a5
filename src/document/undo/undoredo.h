#pragma once

#include "base/refcounted.h"
#include "base/smartptr.h"
#include "document/documentdata.h"
#include "document/scriptableptr.h"

#include <QtCore/QString>

#include <vector>

namespace Nuvra::Document {

// One group of the undo history: a list of entries, each holding a whole document version (cheap,
// since versions share everything they did not change) and possibly a nested group, the private
// sub-history of an effect filter.
//
// Groups are copied when the history changes (UndoRedoTree keeps the state before the last change)
// and then written only through the private copy, so a copy shares documents and nested groups
// with its source but never writes into them. Only the GUI thread touches groups.
class UndoRedo : public RefCounted<MultiThreadedLocks>
{
public:
    enum eHolderType : int {
        eStep = 0, // a committed transaction, or the entry of an isolation group
        eOpen = 1, // the active snapshot as loaded, named "Open"
        eCheckpoint = 2, // a named snapshot of the loaded file
        eAutoSaveCheckpoint = 3, // the snapshot the file names "$AUTO_SAVE$"
    };

    // What an accepted group keeps of its own history (see UndoRedoTree::EndIsolationGroup).
    enum eIsolationSyncMode : int {
        eKeepAll = 0, // entries up to and including the current one; the nested group stays
        eKeepBeforeCurrent = 1, // entries before the current one; the nested group stays unless empty
        eFlatten = 2, // nothing: the entry becomes a plain step holding the result
        // As eKeepBeforeCurrent; the backup state follows the active one, and a group accepted
        // right after loading replaces the opened version instead of leaving a step.
        eReplaceOpened = 3,
    };

    // One entry. Copies share the document and the nested group.
    struct DataHolder
    {
        shared_ptr<DocumentData> document; // the version after this entry
        QString name;
        QString icon;
        SmartPtr<UndoRedo> group; // the nested group, null for a plain entry
        eHolderType kind = eStep;

        DataHolder() = default;
        DataHolder(
            const shared_ptr<DocumentData>& document, const QString& name, const QString& icon, eHolderType kind);
    };

    // The default context of translatable names.
    static inline const QString DefaultContext = QStringLiteral("UndoRedo");

    UndoRedo() = default;
    // Every field; entries share their documents and nested groups.
    UndoRedo(const UndoRedo& other) = default;
    UndoRedo& operator=(const UndoRedo&) = delete;

    // A copy whose nested groups are copies too: it shares documents but no group, so the copy
    // may be changed without touching this tree.
    SmartPtr<UndoRedo> CloneTree() const;

    // This group when the id matches, else depth first through the nested groups in entry order.
    UndoRedo* FindGroup(int id) const;
    // The group whose entry carries `child`, with that entry's index; depth first; null if none.
    UndoRedo* GetParent(const UndoRedo* child, int& index) const;

    // The base document before the first entry when the position is negative, else the document of
    // the current entry.
    const shared_ptr<DocumentData>& CurrentDocument() const;
    bool IsRoot() const noexcept { return id == 0; }

    // Splits a translatable name "text{TC}context", with numbered parts "{TT<n>}text{TC<n>}context
    // {/TT<n>}" behind it. Part 0 or below is the main part, always found in a non-empty source; a
    // numbered part is found only between its two tags, else the outputs stay unchanged.
    static bool ParseTranslate(const QString& source, QString& context, QString& text, int part);

    int id = 0; // 0 the root, positive opened with a key, negative without
    QString key; // the opening filter's class name; empty for the root
    eIsolationSyncMode syncMode = eKeepAll;
    shared_ptr<DocumentData> baseDocument; // the version before the first entry
    std::vector<DataHolder> entries; // oldest first
    int position = -1; // the current entry; -1 before the first
    // The whole history as it was when this group was opened, restored when it is discarded; null
    // for the root and once the group has ended.
    SmartPtr<UndoRedo> savedTree;
    int savedPosition = -1; // the enclosing group's position when this group was opened
};

} // namespace Nuvra::Document
