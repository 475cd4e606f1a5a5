/*
 * Copies and searches the nested groups of the undo history and splits translatable names into
 * text and context. The searches run down the tree from the group they are called on, compare an
 * id or an address, and hand back writable pointers from const methods, so a caller needs a
 * private copy of the tree before it writes through them.
 */
#include "document/undo/undoredo.h"

namespace Nuvra::Document {

UndoRedo::DataHolder::DataHolder(
    const shared_ptr<DocumentData>& document, const QString& name, const QString& icon, eHolderType kind)
    : document(document)
    , name(name)
    , icon(icon)
    , kind(kind)
{
}

SmartPtr<UndoRedo> UndoRedo::CloneTree() const
{
    // The copy constructor still shares the nested groups, so each is replaced by its own clone,
    // level by level. A savedTree stays shared, which is why it has to be cloned before it becomes
    // an active tree.
    SmartPtr<UndoRedo> copy(new UndoRedo(*this));
    for (DataHolder& entry : copy->entries) {
        if (entry.group)
            entry.group = entry.group->CloneTree();
    }
    return copy;
}

UndoRedo* UndoRedo::FindGroup(int wanted) const
{
    if (id == wanted)
        return const_cast<UndoRedo*>(this);
    for (const DataHolder& entry : entries) {
        if (entry.group) {
            if (UndoRedo* found = entry.group->FindGroup(wanted))
                return found;
        }
    }
    return nullptr;
}

UndoRedo* UndoRedo::GetParent(const UndoRedo* child, int& index) const
{
    for (size_t i = 0; i < entries.size(); ++i) {
        const SmartPtr<UndoRedo>& group = entries[i].group;
        if (!group)
            continue;
        // Matched by address: a pointer taken before CloneTree is not found in the clone.
        if (group.get() == child) {
            index = int(i);
            return const_cast<UndoRedo*>(this);
        }
        if (UndoRedo* found = group->GetParent(child, index))
            return found;
    }
    return nullptr;
}

const shared_ptr<DocumentData>& UndoRedo::CurrentDocument() const
{
    // A position past the last entry falls back to the base document too.
    if (position < 0 || position >= int(entries.size()))
        return baseDocument;
    return entries[size_t(position)].document;
}

namespace {

const QString MainContextTag = QStringLiteral("{TC}");

// Text and context of one part: split at the tag, the default context without it.
void splitPart(const QString& part, const QString& contextTag, QString& context, QString& text)
{
    // With the tag "{TC}", "Blur{TC}Filter" gives the text "Blur" and the context "Filter".
    const qsizetype at = part.indexOf(contextTag);
    if (at < 0) {
        text = part;
        context = UndoRedo::DefaultContext;
    } else {
        text = part.left(at);
        context = part.mid(at + contextTag.size());
    }
}

} // namespace

bool UndoRedo::ParseTranslate(const QString& source, QString& context, QString& text, int part)
{
    if (source.isEmpty()) {
        text.clear();
        context = DefaultContext;
        return false;
    }
    if (part < 1) {
        const qsizetype end = source.indexOf(QStringLiteral("{TT1}"));
        splitPart(end < 0 ? source : source.left(end), MainContextTag, context, text);
        return true;
    }
    const QString open = QStringLiteral("{TT%1}").arg(part);
    const QString close = QStringLiteral("{/TT%1}").arg(part);
    const qsizetype begin = source.indexOf(open);
    const qsizetype end = source.indexOf(close);
    if (begin < 0 || end < 0)
        return false;
    const qsizetype from = begin + open.size();
    // A closing tag before the opening one leaves an empty part.
    splitPart(source.mid(from, std::max<qsizetype>(0, end - from)), QStringLiteral("{TC%1}").arg(part), context, text);
    return true;
}

} // namespace Nuvra::Document
