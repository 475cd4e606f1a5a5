/*
 * Checks the two static-looking ends of UndoRedo: splitting a tagged string into a text and its
 * translation context, and cloning and searching a tree of nested groups. The string cases run
 * from one table. The tree tests share a small hand-built history whose groups are nested two
 * deep, and each builds its own, so a test may alter it freely.
 */
#include "document/undo/undoredo.h"

#include "document/undo/undotestutil.h"

#include <gtest/gtest.h>

namespace test_undoredo {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;
using Nuvra::SmartPtr;

TEST(UndoRedo, ParseTranslate)
{
    struct Case
    {
        const char* name;
        QString source;
        int part;
        bool result;
        QString text, context;
    };
    // Part 0 ends where {TT1} begins, so its context is "Filters"; part 1 is what lies between
    // {TT1} and {/TT1}, split again at {TC1} into "Radius" and "Params".
    const QString withPart = QStringLiteral("Blur{TC}Filters{TT1}Radius{TC1}Params{/TT1}");
    const Case cases[] = {
        { "text and context", "Blur{TC}Filters", 0, true, "Blur", "Filters" },
        { "text alone takes the default context", "Blur", 0, true, "Blur", "UndoRedo" },
        { "negative part is the main part", "Blur{TC}Filters", -3, true, "Blur", "Filters" },
        { "numbered part is not part of the main context", withPart, 0, true, "Blur", "Filters" },
        { "numbered part", withPart, 1, true, "Radius", "Params" },
        { "numbered part without context", "Blur{TT2}Amount{/TT2}", 2, true, "Amount", "UndoRedo" },
        { "missing part leaves the outputs", withPart, 2, false, "unchanged", "unchanged" },
        { "missing closing tag", "Blur{TT1}Radius", 1, false, "unchanged", "unchanged" },
        { "tags are case-sensitive", "Blur{tc}Filters", 0, true, "Blur{tc}Filters", "UndoRedo" },
        { "empty source", "", 0, false, "", "UndoRedo" },
        { "empty source of a part", "", 1, false, "", "UndoRedo" },
    };
    for (const Case& c : cases) {
        // Preset so that outputs left alone, as for a missing part, differ from outputs set to
        // empty, as for an empty source.
        QString text = "unchanged", context = "unchanged";
        EXPECT_EQ(UndoRedo::ParseTranslate(c.source, context, text, c.part), c.result) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(context, c.context) << c.name;
    }
}

// root [a, b{group 5 [c{group 6 [d]}]}, e{group 7 []}]
SmartPtr<UndoRedo> sampleTree()
{
    auto group = [](int id) {
        SmartPtr<UndoRedo> g(new UndoRedo);
        g->id = id;
        return g;
    };
    auto entry = [](int serial, const SmartPtr<UndoRedo>& nested) {
        UndoRedo::DataHolder holder(makeVersion(serial), QString::number(serial), QString(), UndoRedo::eStep);
        holder.group = nested;
        return holder;
    };
    SmartPtr<UndoRedo> root = group(0), g5 = group(5), g6 = group(6), g7 = group(7);
    g6->entries = { entry(4, nullptr) };
    g5->entries = { entry(3, g6) };
    root->entries = { entry(1, nullptr), entry(2, g5), entry(5, g7) };
    return root;
}

TEST(UndoRedo, CloneTreeSharesDocumentsButNoGroup)
{
    const SmartPtr<UndoRedo> root = sampleTree();
    const SmartPtr<UndoRedo> copy = root->CloneTree();
    EXPECT_EQ(describe(*copy), describe(*root));
    for (int id : { 5, 6, 7 }) {
        // Two missing groups would both be null, so their presence is settled before they are
        // compared or used.
        ASSERT_TRUE(copy->FindGroup(id)) << id;
        EXPECT_NE(copy->FindGroup(id), root->FindGroup(id)) << id;
    }
    EXPECT_EQ(copy->FindGroup(6)->entries[0].document, root->FindGroup(6)->entries[0].document);
    // Emptying a group of the copy shows that the original keeps its own list of entries.
    copy->FindGroup(6)->entries.clear();
    EXPECT_EQ(root->FindGroup(6)->entries.size(), 1u);
}

TEST(UndoRedo, FindGroupAndGetParent)
{
    const SmartPtr<UndoRedo> root = sampleTree();
    EXPECT_EQ(root->FindGroup(0), root.get());
    EXPECT_EQ(root->FindGroup(8), nullptr);
    struct Case
    {
        int child, parent, index;
    };
    // The index is that of the entry in the parent that carries the group: group 7 is the second
    // nested group of the root but hangs on its third entry, hence 2.
    for (const Case& c : { Case { 5, 0, 1 }, Case { 6, 5, 0 }, Case { 7, 0, 2 } }) {
        int index = -1;
        EXPECT_EQ(root->GetParent(root->FindGroup(c.child), index), root->FindGroup(c.parent)) << c.child;
        EXPECT_EQ(index, c.index) << c.child;
    }
    // The root has no parent; what happens to the index is left open here.
    int index = -1;
    EXPECT_EQ(root->GetParent(root.get(), index), nullptr);
}

} // namespace test_undoredo
