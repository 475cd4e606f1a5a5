#include "datastorage/blur/scratchblock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace test_scratchblock {

using namespace Nuvra::DataStorage;

namespace {

constexpr size_t MB = size_t(1) << 20;

bool zeroed(const ScratchBlock& block)
{
    const auto* p = static_cast<const std::uint8_t*>(block.data());
    for (size_t i = 0; i < block.bytes(); i += 4096)
        if (p[i] != 0)
            return false;
    return block.bytes() == 0 || p[block.bytes() - 1] == 0;
}

} // namespace

TEST(ScratchBlock, ReusableBlocksAreKeptOnlyWhileAKeepExists)
{
    ASSERT_EQ(ScratchKeep::keptBytes(), 0u);
    {
        ScratchBlock alone(4 * MB, ScratchBlock::Reusable);
        std::memset(alone.data(), 0x5a, alone.bytes());
    }
    EXPECT_EQ(ScratchKeep::keptBytes(), 0u) << "without a keep the block went back to the system";

    auto outer = std::make_unique<ScratchKeep>();
    void* first = nullptr;
    {
        ScratchBlock block(4 * MB, ScratchBlock::Reusable);
        first = block.data();
        std::memset(block.data(), 0x5a, block.bytes());
    }
    EXPECT_GE(ScratchKeep::keptBytes(), 4 * MB);
    {
        // Asked for anew, and not Reusable: fresh and zeroed, the kept block stays kept.
        const ScratchBlock plain(4 * MB);
        EXPECT_NE(plain.data(), first);
        EXPECT_TRUE(zeroed(plain));
        EXPECT_GE(ScratchKeep::keptBytes(), 4 * MB);
        // Small blocks are never kept and come zeroed.
        const ScratchBlock small(MB, ScratchBlock::Reusable);
        EXPECT_TRUE(zeroed(small));
    }
    {
        // Larger than the kept one: a fresh block.
        const ScratchBlock larger(5 * MB, ScratchBlock::Reusable);
        EXPECT_NE(larger.data(), first);
        EXPECT_TRUE(zeroed(larger));
    }
    {
        const ScratchBlock fits(3 * MB, ScratchBlock::Reusable);
        EXPECT_EQ(fits.data(), first) << "the kept block serves the next one that fits";
        EXPECT_EQ(static_cast<const std::uint8_t*>(fits.data())[0], 0x5a);
        EXPECT_EQ(fits.bytes(), 3 * MB);
    }
    {
        // A second keep ends: the first still holds the blocks.
        const ScratchKeep inner;
    }
    EXPECT_GT(ScratchKeep::keptBytes(), 0u);
    outer.reset();
    EXPECT_EQ(ScratchKeep::keptBytes(), 0u) << "the last keep freed the kept blocks";
}

TEST(ScratchBlock, KeptBlocksStayWithinTheirBound)
{
    const ScratchKeep keep;
    {
        // Mapped and never touched: they cost no memory.
        const size_t each = ScratchKeep::KeptBytes / 2 - 8 * MB;
        ScratchBlock a(each, ScratchBlock::Reusable), b(each, ScratchBlock::Reusable), c(each, ScratchBlock::Reusable);
    }
    EXPECT_GT(ScratchKeep::keptBytes(), 0u);
    EXPECT_LE(ScratchKeep::keptBytes(), ScratchKeep::KeptBytes);
}

} // namespace test_scratchblock
