/*
 * Fills the table by walking the tree once for each of the 256 possible next eight bits.
 */
#include "formats/codecs/raw/huffmanlookup.h"

#include "formats/codecs/huffmantree.h"

namespace Nuvra::Document::FileFormat::Codecs {

bool HuffmanLookup::IsLeaf(const HuffmanNode* node) const noexcept
{
    return leaves == Leaves::WithoutFirstBranch ? !node->child[0] : node->IsLeaf();
}

HuffmanLookup::HuffmanLookup(const HuffmanNode* root, Leaves leaves)
    : root(root)
    , leaves(leaves)
{
    if (!root)
        return;
    rootIsLeaf = IsLeaf(root);
    rootValue = root->value;
    for (uint32_t index = 0; index < entries.size(); ++index) {
        Entry& entry = entries[index];
        const HuffmanNode* node = root;
        for (int depth = 0; depth < LookupBits; ++depth) {
            // The index is read from its highest bit down, so a two-bit code fills the 64 entries
            // that begin with it.
            node = node->child[(index >> (LookupBits - 1 - depth)) & 1].get();
            if (!node || IsLeaf(node)) {
                entry.length = static_cast<uint8_t>(depth + 1);
                entry.value = node ? node->value : 0;
                break;
            }
        }
        // Eight steps without a leaf leave an inner node, never null, from which Decode continues.
        if (entry.length == 0)
            entry.next = node;
    }
}

} // namespace Nuvra::Document::FileFormat::Codecs
