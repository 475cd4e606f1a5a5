#pragma once

// Huffman decoding trees and their 8-bit lookup table, shared by the TIFF JPEG decoder and the
// camera raw decoders.
//
// Trees are built by the canonical assignment of ITU T.81 Annex C, so a tree built from a DHT
// segment decodes exactly the codes that segment defines; child[0] is the branch of bit 0. Input
// comes from files: a code set that over-subscribes a length, defines no code, or lists more
// than MaxSymbols codes gives no tree (null, or the empty table), never a partial one. Codes are
// at most MaxCodeLength bits, so every walk and every recursion is at most that deep. Incomplete
// code sets are valid: their free branches stay empty and decode as a missing branch.
//
// A tree is a plain owned structure; a HuffmanTree's table is immutable once built and shared by
// its copies, so copies may be read from several threads.

#include <array>
#include <memory>
#include <vector>

namespace Nuvra::Document::FileFormat {

class HuffmanNode
{
public:
    // Longest code the counts and pairs forms describe.
    static constexpr unsigned MaxCodeLength = 16;
    // Most codes one table may define: symbols are bytes.
    static constexpr unsigned MaxSymbols = 256;

    HuffmanNode() = default;
    HuffmanNode(const HuffmanNode&) = delete;
    HuffmanNode& operator=(const HuffmanNode&) = delete;

    bool IsLeaf() const noexcept { return !child[0] && !child[1]; }

    // Places a leaf with value at depth length below slot (created when empty), at the leftmost
    // free position; the new leaf, or null when no position is free (the tree is then unchanged).
    // Lengths above MaxCodeLength are refused.
    static HuffmanNode* AddNode(std::unique_ptr<HuffmanNode>& slot, unsigned length, unsigned short value);
    // counts[0..15]: codes of lengths 1 to 16; values: the symbols in code order, as many as the
    // counts add up to. Null for an over-subscribed or empty code set, or more than MaxSymbols codes.
    static std::unique_ptr<HuffmanNode> BuildTree(const unsigned char* counts, const unsigned char* values);
    // (length, code) per symbol k at 2k and 2k + 1, the code left-aligned in 16 bits; the symbol
    // index (as a byte) becomes the leaf's value. A code given twice keeps its last entry; pairs
    // with a length of 0 or above MaxCodeLength are ignored. No prefix-code check.
    static std::unique_ptr<HuffmanNode> BuildTree(const std::vector<unsigned short>& pairs);

    std::unique_ptr<HuffmanNode> child[2];
    unsigned short value = 0;
};

// One entry of the lookup table, indexed by the next 8 bits of the stream (first bit highest).
struct HuffmanTableEntry
{
    // The deepest node the entry's bits reach from the root.
    const HuffmanNode* node = nullptr;
    // Code length 1..7 when a leaf or a missing branch ends the walk within the 8 bits; 0 when
    // all 8 bits lead on (and when the very first branch is missing).
    unsigned char length = 0;
    // Low byte of node's value when the walk stopped early; 0 when all 8 bits lead on.
    unsigned char value = 0;
};

struct HuffmanTreeData
{
    static constexpr int Entries = 256;
    std::array<HuffmanTableEntry, Entries> entries {};
    std::unique_ptr<HuffmanNode> root;
};

class HuffmanTree
{
public:
    // The empty table: no node, no code.
    HuffmanTree();

    // The tree of HuffmanNode::BuildTree and its table; the empty table where that gives null.
    static HuffmanTree BuildTree(const unsigned char* counts, const unsigned char* values);
    // Takes ownership of root and fills the table over it.
    void BuildTable(std::unique_ptr<HuffmanNode> root);

    // Entry index (0..255); the index is masked to 8 bits.
    const HuffmanTableEntry* Node(int index) const noexcept { return &data->entries[index & 0xFF]; }
    const HuffmanNode* Root() const noexcept { return data->root.get(); }
    // Decoding with the empty table is no decoding step: its users must refuse it.
    bool IsEmpty() const noexcept { return !data->root; }

private:
    std::shared_ptr<const HuffmanTreeData> data;
};

} // namespace Nuvra::Document::FileFormat
