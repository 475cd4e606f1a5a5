#pragma once

// An 8-bit lookup table over a Huffman tree (codecs/huffmantree.h) that decodes exactly as a
// walk of the tree one bit at a time: the codes of up to LookupBits bits in one step, longer ones
// by going on from the node the table reached.
//
// The raw formats differ in what ends a walk: a node without a first branch, or a node without
// either branch; a missing branch ends it too, as the leaf value 0 (the bit that found it
// consumed). The table keeps the tree's nodes by pointer: the tree must outlive it.

#include "formats/codecs/huffmantree.h"

#include <array>
#include <cstdint>

namespace Nuvra::Document::FileFormat::Codecs {

class HuffmanLookup
{
public:
    static constexpr int LookupBits = 8;

    enum class Leaves { WithoutFirstBranch, WithoutBranches };

    struct Entry
    {
        // Code length, 1..LookupBits; 0 when the code goes on from `next` after LookupBits bits.
        uint8_t length = 0;
        uint16_t value = 0;
        const HuffmanNode* next = nullptr;
    };

    HuffmanLookup() = default;
    HuffmanLookup(const HuffmanNode* root, Leaves leaves);

    bool Empty() const noexcept { return root == nullptr; }
    // A tree that is a single leaf decodes its value from no bits at all.
    bool RootIsLeaf() const noexcept { return rootIsLeaf; }
    uint16_t RootValue() const noexcept { return rootValue; }
    const Entry& operator[](uint32_t index) const noexcept { return entries[index & 0xFF]; }
    bool IsLeaf(const HuffmanNode* node) const noexcept;

    // The value of the next code of `bits` (Peek, Skip: codecs/raw/rawbitpump.h or alike).
    template <class Bits> uint16_t Decode(Bits& bits) const;

private:
    const HuffmanNode* root = nullptr;
    Leaves leaves = Leaves::WithoutFirstBranch;
    bool rootIsLeaf = false;
    uint16_t rootValue = 0;
    std::array<Entry, 1 << LookupBits> entries {};
};

template <class Bits> uint16_t HuffmanLookup::Decode(Bits& bits) const
{
    if (rootIsLeaf)
        return rootValue;
    const Entry& entry = entries[bits.Peek(LookupBits)];
    if (entry.length != 0) {
        bits.Skip(entry.length);
        return entry.value;
    }
    bits.Skip(LookupBits);
    const HuffmanNode* node = entry.next;
    // At most MaxCodeLength - LookupBits more steps: trees are no deeper.
    while (!IsLeaf(node)) {
        node = node->child[bits.Get(1)].get();
        if (!node)
            return 0;
    }
    return node->value;
}

} // namespace Nuvra::Document::FileFormat::Codecs
