// Canonical Huffman trees (T.81 Annex C) and their 8-bit lookup table.

#include "formats/codecs/huffmantree.h"

#include <map>

namespace Nuvra::Document::FileFormat {

namespace {

// The path of the top `length` bits of a left-aligned 16-bit code, created where missing.
HuffmanNode* followPath(std::unique_ptr<HuffmanNode>& root, unsigned code, unsigned length)
{
    if (!root)
        root = std::make_unique<HuffmanNode>();
    HuffmanNode* node = root.get();
    for (unsigned i = 0; i < length; ++i) {
        const unsigned bit = (code >> (15 - i)) & 1;
        if (!node->child[bit])
            node->child[bit] = std::make_unique<HuffmanNode>();
        node = node->child[bit].get();
    }
    return node;
}

} // namespace

HuffmanNode* HuffmanNode::AddNode(std::unique_ptr<HuffmanNode>& slot, unsigned length, unsigned short value)
{
    if (length > MaxCodeLength)
        return nullptr;
    if (slot) {
        // An existing node without a left branch is a leaf; one with it is taken below.
        if (!slot->child[0] || length == 0)
            return nullptr;
        if (HuffmanNode* leaf = AddNode(slot->child[0], length - 1, value))
            return leaf;
        return AddNode(slot->child[1], length - 1, value);
    }
    auto node = std::make_unique<HuffmanNode>();
    HuffmanNode* leaf = node.get();
    if (length == 0)
        node->value = value;
    else
        leaf = AddNode(node->child[0], length - 1, value);
    // Only a path that succeeds is kept.
    if (leaf)
        slot = std::move(node);
    return leaf;
}

std::unique_ptr<HuffmanNode> HuffmanNode::BuildTree(const unsigned char* counts, const unsigned char* values)
{
    // The canonical codes: consecutive within a length, the next length starting at the doubled
    // successor. A code that reaches 2^length over-subscribes that length. Equivalent to placing
    // each symbol at the leftmost free position, without searching the tree for it.
    std::unique_ptr<HuffmanNode> root;
    unsigned total = 0;
    unsigned code = 0;
    for (unsigned length = 1; length <= MaxCodeLength; ++length) {
        code <<= 1;
        for (unsigned i = 0; i < counts[length - 1]; ++i) {
            if (code >= (1u << length) || total >= MaxSymbols)
                return nullptr;
            followPath(root, code << (16 - length), length)->value = values[total++];
            ++code;
        }
    }
    return root;
}

std::unique_ptr<HuffmanNode> HuffmanNode::BuildTree(const std::vector<unsigned short>& pairs)
{
    std::map<unsigned short, unsigned> lengths;
    std::map<unsigned short, unsigned char> symbols;
    for (std::size_t k = 0; k + 1 < pairs.size(); k += 2) {
        if (pairs[k] == 0 || pairs[k] > MaxCodeLength)
            continue;
        lengths[pairs[k + 1]] = pairs[k];
        symbols[pairs[k + 1]] = static_cast<unsigned char>(k / 2);
    }
    std::unique_ptr<HuffmanNode> root = std::make_unique<HuffmanNode>();
    for (const auto& [code, length] : lengths)
        followPath(root, code, length)->value = symbols[code];
    return root;
}

HuffmanTree::HuffmanTree()
    : data(std::make_shared<HuffmanTreeData>())
{
}

HuffmanTree HuffmanTree::BuildTree(const unsigned char* counts, const unsigned char* values)
{
    HuffmanTree tree;
    if (std::unique_ptr<HuffmanNode> root = HuffmanNode::BuildTree(counts, values))
        tree.BuildTable(std::move(root));
    return tree;
}

void HuffmanTree::BuildTable(std::unique_ptr<HuffmanNode> root)
{
    auto table = std::make_shared<HuffmanTreeData>();
    for (int i = 0; i < HuffmanTreeData::Entries; ++i) {
        HuffmanTableEntry& entry = table->entries[i];
        const HuffmanNode* node = root.get();
        int depth = 0;
        for (; depth < 8 && node; ++depth) {
            const HuffmanNode* next = node->child[(i >> (7 - depth)) & 1].get();
            if (!next)
                break;
            node = next;
        }
        entry.node = node;
        if (depth < 8 && node) {
            entry.length = static_cast<unsigned char>(depth);
            entry.value = static_cast<unsigned char>(node->value & 0xFF);
        }
    }
    table->root = std::move(root);
    data = std::move(table);
}

} // namespace Nuvra::Document::FileFormat
