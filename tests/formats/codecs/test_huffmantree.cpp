// Huffman trees: canonical codes from counts, trees from (length, code) pairs, the 8-bit lookup
// table, and code sets from files that must give no tree.

#include "formats/codecs/huffmantree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_huffmantree {

using namespace Nuvra::Document::FileFormat;

// T.81 Table K.3: DC luminance.
constexpr unsigned char DcCounts[16] = { 0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0 };
// One symbol per code, shortest codes first; the counts above add up to these 12.
constexpr unsigned char DcValues[12] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };

// The leaf at the end of a bit path ("0101"), or null.
const HuffmanNode* walk(const HuffmanNode* node, const std::string& bits)
{
    for (char c : bits) {
        if (!node)
            return nullptr;
        // The returned pointer is borrowed from the tree. A path may also stop at an inner node,
        // so a caller that needs a symbol has to check IsLeaf().
        node = node->child[c == '1'].get();
    }
    return node;
}

TEST(HuffmanTree, DcLuminanceCodesAreCanonical)
{
    const std::unique_ptr<HuffmanNode> root = HuffmanNode::BuildTree(DcCounts, DcValues);
    ASSERT_TRUE(root);
    const char* codes[12]
        = { "00", "010", "011", "100", "101", "110", "1110", "11110", "111110", "1111110", "11111110", "111111110" };
    // Each code is the previous one plus 1, shifted left when the length grows: 00 is followed by
    // (0 + 1) << 1 = 010, and 110 by 1110.
    for (int s = 0; s < 12; ++s) {
        const HuffmanNode* leaf = walk(root.get(), codes[s]);
        ASSERT_TRUE(leaf && leaf->IsLeaf()) << codes[s];
        EXPECT_EQ(leaf->value, s) << codes[s];
    }
    EXPECT_EQ(walk(root.get(), "111111111"), nullptr);
}

TEST(HuffmanTree, LookupTableOfDcLuminance)
{
    const HuffmanTree tree = HuffmanTree::BuildTree(DcCounts, DcValues);
    ASSERT_FALSE(tree.IsEmpty());
    // The table is indexed by the next 8 bits, so the 2-bit code 00 owns all 64 entries that begin
    // with it, and 010 begins at 0x40.
    for (int i = 0; i <= 0x3F; ++i) {
        EXPECT_EQ(tree.Node(i)->length, 2);
        EXPECT_EQ(tree.Node(i)->value, 0);
    }
    EXPECT_EQ(tree.Node(0x40)->length, 3);
    EXPECT_EQ(tree.Node(0x40)->value, 1);
    // Length 0 means the entry holds no direct result and decoding continues from its node. That
    // covers the 8-bit code 11111110, whose node is already a leaf, and 0xFF, where the ninth bit
    // decides between symbol 11 and no code.
    const HuffmanTableEntry* ten = tree.Node(0xFE);
    EXPECT_EQ(ten->length, 0);
    ASSERT_TRUE(ten->node && ten->node->IsLeaf());
    EXPECT_EQ(ten->node->value, 10);
    const HuffmanTableEntry* inner = tree.Node(0xFF);
    EXPECT_EQ(inner->length, 0);
    ASSERT_TRUE(inner->node && inner->node->child[0]);
    EXPECT_EQ(inner->node->child[0]->value, 11);
    EXPECT_EQ(inner->node->child[1], nullptr);
}

TEST(HuffmanTree, CodeSetsThatGiveNoTree)
{
    struct Case
    {
        const char* name;
        std::vector<unsigned char> counts;
    };
    // counts[i] is the number of codes of length i + 1. In the third case lengths 1 and 2 leave a
    // quarter of the code space, room for two codes of length 3, not three. The last case fits the
    // code space, but its 510 codes exceed the 256 values a byte can name.
    const Case cases[] = {
        { "three codes of length 1", { 3 } },
        { "no code at all", {} },
        { "a length over-subscribed after shorter codes", { 1, 1, 3 } },
        { "more codes than symbols", { 0, 0, 0, 0, 0, 0, 0, 0, 255, 255 } },
    };
    // Sixteen counts of at most 255 can ask for no more than this many symbols, so no case reads
    // past the end.
    const std::vector<unsigned char> values(16 * 255, 7);
    for (const Case& c : cases) {
        std::vector<unsigned char> counts = c.counts;
        counts.resize(16, 0);
        EXPECT_EQ(HuffmanNode::BuildTree(counts.data(), values.data()), nullptr) << c.name;
        const HuffmanTree tree = HuffmanTree::BuildTree(counts.data(), values.data());
        EXPECT_TRUE(tree.IsEmpty()) << c.name;
        EXPECT_EQ(tree.Node(0)->node, nullptr) << c.name;
        EXPECT_EQ(tree.Node(0)->length, 0) << c.name;
    }
}

TEST(HuffmanTree, CompleteSixteenBitCodeSetIsAccepted)
{
    // Two codes of each length 1..15 would over-subscribe; one per length plus two of 16 fills
    // the code space exactly.
    std::vector<unsigned char> counts(16, 1);
    // 1/2 + 1/4 + ... + 1/32768 leaves exactly 1/32768, which two codes of length 16 fill. The
    // code of sixteen ones is therefore in use and must be found.
    counts[15] = 2;
    std::vector<unsigned char> values(17);
    for (int i = 0; i < 17; ++i)
        values[i] = static_cast<unsigned char>(i);
    const std::unique_ptr<HuffmanNode> root = HuffmanNode::BuildTree(counts.data(), values.data());
    ASSERT_TRUE(root);
    EXPECT_EQ(walk(root.get(), std::string(16, '1'))->value, 16);
    EXPECT_EQ(walk(root.get(), std::string(15, '1') + "0")->value, 15);
}

TEST(HuffmanTree, TreeFromPairs)
{
    // Each pair is a length and a code held in the top bits of 16: 0xD000 with length 6 is 110100.
    // The symbol is the pair's index. Lengths 0 and 17 would both land under 01.
    const std::vector<unsigned short> pairs
        = { 6, 0xD000, 5, 0xD800, 4, 0xF000, 4, 0xC000, 3, 0x0000, 2, 0x8000, 0, 0x4000, 17, 0x4000 };
    const std::unique_ptr<HuffmanNode> root = HuffmanNode::BuildTree(pairs);
    ASSERT_TRUE(root);
    const char* paths[6] = { "110100", "11011", "1111", "1100", "000", "10" };
    for (int s = 0; s < 6; ++s) {
        const HuffmanNode* leaf = walk(root.get(), paths[s]);
        ASSERT_TRUE(leaf) << paths[s];
        EXPECT_EQ(leaf->value, s) << paths[s];
    }
    // Pairs with an impossible length are not entered.
    EXPECT_EQ(root->child[0]->child[1], nullptr);
}

TEST(HuffmanTree, AddNodePlacesLeftmostAndLeavesFailuresUnchanged)
{
    std::unique_ptr<HuffmanNode> root;
    ASSERT_NE(HuffmanNode::AddNode(root, 1, 5), nullptr);
    ASSERT_NE(HuffmanNode::AddNode(root, 1, 6), nullptr);
    EXPECT_EQ(root->child[0]->value, 5);
    EXPECT_EQ(root->child[1]->value, 6);
    // Both 1-bit codes are taken, so a longer code would have to hang below a leaf. The refusal
    // must not turn that leaf into an inner node.
    EXPECT_EQ(HuffmanNode::AddNode(root, 2, 7), nullptr);
    EXPECT_TRUE(root->child[0]->IsLeaf());
    EXPECT_TRUE(root->child[1]->IsLeaf());
    EXPECT_EQ(HuffmanNode::AddNode(root, HuffmanNode::MaxCodeLength + 1, 1), nullptr);
}

TEST(HuffmanTree, CopiesShareTheTable)
{
    const HuffmanTree tree = HuffmanTree::BuildTree(DcCounts, DcValues);
    const HuffmanTree copy = tree;
    // Equal addresses, not just equal contents, show that the copy refers to the same table and
    // nodes.
    EXPECT_EQ(copy.Node(0x40), tree.Node(0x40));
    EXPECT_EQ(copy.Root(), tree.Root());
}

} // namespace test_huffmantree
