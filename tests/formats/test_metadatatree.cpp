/*
 * Checks the metadata tree made of PContainerNode and PDataNode handles, and its conversion to
 * MetaData sections and back. Handles share their node, so a change made through one shows through
 * the others, and several tests build on that. A lookup that finds nothing answers with a detached
 * empty node rather than null, which lets calls be chained and written to without changing the
 * tree. The conversion tests compare what survives the trip in each direction and where a very
 * deep tree is cut.
 */
#include "document/metadata.h"
#include "document/metadatasection.h"
#include "formats/metadatatree.h"
#include "formats/metadatatreeconvert.h"
#include "support/criticalcapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_metadatatree {

using namespace Nuvra::Document;
using namespace Nuvra::Document::FileFormat;

// Keeps the order of the children, because the tests check position as well as presence.
std::vector<std::string> childNames(const PContainerNode& container)
{
    std::vector<std::string> names;
    for (const PContainerNode& child : container->subContainers)
        names.push_back(child->name.toStdString());
    return names;
}

// TMP { IFD0 { Make }, EXIF }
PContainerNode sampleTree()
{
    PContainerNode root("TMP");
    PContainerNode ifd0("IFD0");
    ifd0.AddNode(PDataNode("Make", QStringLiteral("Maker")));
    root.AddNode(ifd0);
    root.AddNode(PContainerNode("EXIF"));
    return root;
}

TEST(MetadataTree, LookupsNeverChangeTheTree)
{
    const PContainerNode root = sampleTree();
    struct Case
    {
        const char* name;
        PContainerNode found;
        bool inTree;
    };
    // All lookups run while this table is built, before the loop writes into any result. The tree
    // has two children, so index 2 is the first one past the end.
    const Case cases[] = {
        { "by name", root.GetSubContainer("IFD0"), true },
        { "by path", root.FindContainer("/IFD0"), true },
        { "by path with doubled slashes", root.FindContainer("//IFD0"), true },
        { "missing name", root.GetSubContainer("GPS"), false },
        { "index -1", root.GetSubContainer(-1), false },
        { "index past the end", root.GetSubContainer(2), false },
        { "path through a missing container", root.FindContainer("/GPS/IFD0"), false },
        { "trailing slash asks for an empty name", root.FindContainer("IFD0/"), false },
        { "case differs", root.GetSubContainer("ifd0"), false },
    };
    for (const Case& c : cases) {
        bool attached = false;
        // Compares nodes by identity, not by name: a made-up container must not pass for a child
        // of the tree.
        for (const PContainerNode& child : root->subContainers)
            attached = attached || child.sharesNodeWith(c.found);
        EXPECT_EQ(attached, c.inTree) << c.name;
        if (!c.inTree) {
            EXPECT_TRUE(c.found.isNew()) << c.name;
            // Writing into a made-up container leaves the tree as it was.
            c.found.SetAttribute("Id", 1);
            c.found.AddNode(PDataNode("x", 1));
        }
    }
    EXPECT_EQ(childNames(root), (std::vector<std::string> { "IFD0", "EXIF" }));
    // EXIF is in the tree and yet answers isNew(), because it holds nothing. So isNew() alone
    // cannot tell a missing container from an empty one.
    EXPECT_TRUE(root.GetSubContainer("EXIF").isNew());
    EXPECT_EQ(root->dataNodes.size(), 0u);
}

TEST(MetadataTree, FindContainerWalksNestedPaths)
{
    // A path starts below the container it is asked of, so the extra unnamed root is what makes
    // TMP the first name in these paths.
    PContainerNode root("");
    root.AddNode(sampleTree());
    const PContainerNode direct = root.GetSubContainer("TMP").GetSubContainer("IFD0");
    EXPECT_TRUE(root.FindContainer("/TMP/IFD0").sharesNodeWith(direct));
    // The leading slash is optional and repeated slashes count as one. Only a slash at the end
    // asks for one more, empty name.
    EXPECT_TRUE(root.FindContainer("TMP//IFD0").sharesNodeWith(direct));
    EXPECT_TRUE(root.FindContainer("///TMP///IFD0").sharesNodeWith(direct));
    EXPECT_TRUE(root.FindContainer("/TMP/IFD0/Nothing").isNew());
}

TEST(MetadataTree, AddNodeReplacesTheSameNameAtTheEnd)
{
    // The const covers the handle only: AddNode still changes the node behind it.
    const PContainerNode root = sampleTree();
    PContainerNode newer("IFD0");
    root.AddNode(newer);
    // The replacement does not take the old place. IFD0 stood first and now follows EXIF.
    EXPECT_EQ(childNames(root), (std::vector<std::string> { "EXIF", "IFD0" }));
    // The tree holds the very node that was added, not a copy.
    EXPECT_TRUE(root.GetSubContainer("IFD0").sharesNodeWith(newer));

    root.AddNode(PDataNode("A", 1));
    root.AddNode(PDataNode("B", 2));
    root.AddNode(PDataNode("A", 3));
    // A, B, A leaves two nodes: the second A removes the first and goes behind B, so index 0 is B
    // and A holds 3.
    ASSERT_EQ(root->dataNodes.size(), 2u);
    EXPECT_EQ(root.GetDataNode(0)->name, "B");
    EXPECT_EQ(root.GetDataNode("A").GetValue(0).toInt(), 3);
}

TEST(MetadataTree, DataNodeValuesAndAttributes)
{
    // One value of two bytes; the length is passed explicitly. GetUCharValue counts bytes inside
    // this first value, while GetValue counts whole values, so the 7 added below is value 1.
    PDataNode node("Tag", QByteArray("\x01\xFF", 2));
    node.SetAttribute("Id", 0x9003);
    node.SetAttribute("Id", 0x9004);
    node.AddValue(7);

    PContainerNode container("IFD0");
    // The container shares this node, which the last check relies on after node is changed.
    container.AddNode(node);
    container.AddNode(PDataNode("Other", 1));

    struct Case
    {
        const char* name;
        QVariant got;
        QVariant expected;
    };
    // A miss never fails: it gives an invalid QVariant, a zero byte or a node without a name.
    // Negative indexes are treated like those past the end.
    const Case cases[] = {
        { "attribute replaced", node.GetAttribute("Id"), 0x9004 },
        { "missing attribute", node.GetAttribute("Type"), QVariant() },
        { "second value", node.GetValue(1), 7 },
        { "value -1", node.GetValue(-1), QVariant() },
        { "value at the count", node.GetValue(2), QVariant() },
        { "byte of the first value", int(node.GetUCharValue(1)), 255 },
        { "byte past the first value", int(node.GetUCharValue(2)), 0 },
        { "byte -1", int(node.GetUCharValue(-1)), 0 },
        { "byte of a node without values", int(PDataNode().GetUCharValue(0)), 0 },
        { "node by attribute", container.GetDataNode("Id", 0x9004)->name, QByteArray("Tag") },
        { "node by a missing attribute value", container.GetDataNode("Id", 1)->name, QByteArray() },
        { "data node -1", container.GetDataNode(-1)->name, QByteArray() },
        { "missing data node", container.GetDataNode("None")->name, QByteArray() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;

    // SetValue drops both earlier values and leaves one, and the container sees it through its
    // shared node.
    node.SetValue(5);
    EXPECT_EQ(node->values.size(), 1u);
    EXPECT_EQ(container.GetDataNode("Tag").GetValue(0).toInt(), 5);
}

TEST(MetadataTreeConversion, ValuesListsAndEmptySectionsRoundTrip)
{
    PContainerNode root("");
    PContainerNode exif("EXIF");
    // Three values in one node become a single QVariantList in the section, and come back as three
    // values.
    PDataNode list("List", 1);
    list.AddValue(2);
    list.AddValue(3);
    exif.AddNode(list);
    // Built without a value and named afterwards, since the constructor that takes a name also
    // takes a value.
    PDataNode none;
    none->name = "None";
    exif.AddNode(none);
    exif.AddNode(PDataNode("One", QStringLiteral("text")));
    exif.SetAttribute("Offset", 12);
    root.AddNode(exif);
    root.AddNode(PContainerNode("Empty"));

    shared_ptr<MetaData> metadata(new MetaData);
    NodeContainerToMetaData(metadata, root);

    const shared_ptr<MetaDataSection>& section = metadata->GetSection("/EXIF");
    ASSERT_TRUE(section.get());
    EXPECT_EQ(section->GetValue("List"), QVariant(QVariantList { 1, 2, 3 }));
    // An invalid value is also what a missing key could look like, so the key's existence is
    // checked separately.
    EXPECT_TRUE(section->IsExistValue("None"));
    EXPECT_FALSE(section->GetValue("None").isValid());
    EXPECT_EQ(section->GetValue("One"), QVariant(QStringLiteral("text")));
    EXPECT_TRUE(metadata->IsExistSection("/Empty"));
    EXPECT_TRUE(metadata->GetSection("/Empty")->Values().empty());
    // Attributes of a container are not turned into values of its section.
    EXPECT_FALSE(section->IsExistValue("Offset"));

    PContainerNode back("");
    MetaDataSectionToNodeContainer(back, metadata->Root());
    const PContainerNode exifBack = back.GetSubContainer("EXIF");
    EXPECT_EQ(exifBack.GetDataNode("List")->values.size(), 3u);
    EXPECT_EQ(exifBack.GetDataNode("List").GetValue(2).toInt(), 3);
    // The trip is not exact here: a node that had no values returns with one invalid value.
    ASSERT_EQ(exifBack.GetDataNode("None")->values.size(), 1u);
    EXPECT_FALSE(exifBack.GetDataNode("None").GetValue(0).isValid());
    EXPECT_EQ(childNames(back), (std::vector<std::string> { "EXIF", "Empty" }));

    // A null section is accepted and adds nothing to the container.
    PContainerNode untouched("");
    MetaDataSectionToNodeContainer(untouched, shared_ptr<MetaDataSection>());
    EXPECT_TRUE(untouched.isNew());
}

// A hostile file could nest containers without end: the conversion stops at its depth limit.
TEST(MetadataTreeConversion, DeepNestingIsCut)
{
    PContainerNode root("");
    PContainerNode current = root;
    for (int i = 0; i < 10 * MaxMetadataTreeDepth; ++i) {
        PContainerNode child("N");
        child.AddNode(PDataNode("v", i));
        current.AddNode(child);
        // The handle moves down to the node just attached, so the next round extends the same
        // chain.
        current = child;
    }
    shared_ptr<MetaData> metadata(new MetaData);
    // Has to exist before the conversion, so that the message about the cut is counted.
    Nuvra::Test::CriticalCapture capture;
    NodeContainerToMetaData(metadata, root);
    EXPECT_GE(capture.count(), 1);
    int depth = 0;
    // Every level has one child, so the front section is the whole chain. Root itself is not
    // counted.
    for (const MetaDataSection* s = metadata->Root().get(); !s->Sections().empty(); s = s->Sections().front().get())
        ++depth;
    EXPECT_EQ(depth, MaxMetadataTreeDepth);
}

} // namespace test_metadatatree
