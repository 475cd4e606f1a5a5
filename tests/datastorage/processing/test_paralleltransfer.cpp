/*
 * Checks that getDataParallel() and setDataParallel() give byte for byte what getData() and
 * setData() give for one channel at a time. Each row of the case table builds two equal sets of
 * noise channels from the same seeds: one goes through the parallel calls, the other takes the
 * serial writes as the reference. The read is compared first, while the channels still hold their
 * first content, and copies taken before the write then show whether it reached pixels they share.
 */
#include "datastorage/processing/paralleltransfer.h"
#include "datastorage/tiles/datachannel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace test_paralleltransfer {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using IRect = RectT<int>;

namespace {

// Fills the read buffers and the expected ones alike, so a byte that only one of the two calls
// writes shows up as a difference, unless it happens to have this value.
constexpr unsigned char Untouched = 0xab;

struct TransferCase
{
    const char* name;
    ChannelType type;
    std::vector<SizeT<int>> sizes; // one channel each
    // Left, top, right and bottom, the last two exclusive; it may reach past a channel. { 250,
    // 200, 400, 330 } asks for 150 x 130 elements, of which a 300 x 260 channel holds 50 x 60.
    IRect rect;
    int threads;
};

const TransferCase Cases[] = {
    { "inside, off the tile edges", TypeU8, { { 300, 260 }, { 300, 260 }, { 300, 260 } }, { 5, 37, 290, 251 }, 8 },
    { "past the right and bottom edges", TypeU8, { { 300, 260 }, { 300, 260 } }, { 250, 200, 400, 330 }, 8 },
    { "from a negative origin", TypeU8, { { 300, 260 } }, { -70, -10, 100, 90 }, 4 },
    { "one tile row", TypeU8, { { 300, 260 }, { 300, 260 } }, { 10, 64, 200, 128 }, 8 },
    { "sixteen-bit", TypeU16, { { 200, 300 }, { 200, 300 }, { 200, 300 } }, { 3, 1, 199, 299 }, 8 },
    { "float", TypeFloat, { { 200, 300 }, { 200, 300 } }, { 0, 0, 200, 300 }, 8 },
    { "channels of different sizes", TypeU8, { { 300, 260 }, { 130, 70 } }, { 20, 20, 280, 240 }, 8 },
    { "one thread", TypeU8, { { 300, 260 }, { 300, 260 } }, { 5, 37, 290, 251 }, 1 },
    { "an empty rectangle", TypeU8, { { 300, 260 } }, { 10, 10, 10, 50 }, 8 },
};

// The same seed gives the same bytes, so a channel's first content can be built again instead of
// being kept.
std::vector<unsigned char> noise(std::size_t bytes, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<unsigned char> out(bytes);
    for (unsigned char& b : out)
        b = static_cast<unsigned char>(random());
    return out;
}

// A channel of noise with a uniform tile in it, as a photo's flat sky leaves.
DataChannel noisyChannel(SizeT<int> size, ChannelType type, unsigned seed)
{
    DataChannel channel(size, type);
    const unsigned rowBytes = unsigned(size.width * elementSize(type));
    const std::vector<unsigned char> bytes = noise(std::size_t(rowBytes) * std::size_t(size.height), seed);
    setData(channel, channel.rect(), bytes.data(), rowBytes);
    // Eight zero bytes read as zero in each channel type used here and are at least as long as one
    // element.
    const std::uint64_t value = 0;
    channel.tileFill(0, &value);
    return channel;
}

// Compared as bytes, float noise that happens to be NaN still equals itself.
std::vector<unsigned char> everything(const DataChannel& channel)
{
    const unsigned rowBytes = unsigned(channel.width() * channel.elementSize());
    std::vector<unsigned char> out(std::size_t(rowBytes) * std::size_t(channel.height()));
    getData(channel, channel.rect(), out.data(), rowBytes);
    return out;
}

// Two channels can hold equal pixels and still differ here, when one write marked a tile as
// uniform and the other did not.
std::vector<bool> uniformTiles(const DataChannel& channel)
{
    std::vector<bool> out;
    for (int i = 0; i < channel.tileCount(); ++i)
        out.push_back(channel.isTileMonotone(i));
    return out;
}

} // namespace

// Every byte lands where the serial calls put it, and only there: the bytes of the buffer outside a
// channel stay as they were, the channel outside the rectangle too, and a copy sharing the tiles
// keeps its pixels.
TEST(ParallelTransfer, EveryByteLandsWhereTheSerialCallsPutIt)
{
    for (const TransferCase& c : Cases) {
        SCOPED_TRACE(c.name);
        // max() keeps the negative width of an inverted rectangle from becoming a huge unsigned
        // size. { 3, 1, 199, 299 } in sixteen bits gives 196 x 2 = 392 bytes a row.
        const unsigned rowBytes = unsigned(std::max(c.rect.width(), 0) * elementSize(c.type));
        const std::size_t bufferBytes = std::size_t(rowBytes) * std::size_t(std::max(c.rect.height(), 0));
        std::vector<DataChannel> channels, serial;
        std::vector<const DataChannel*> sources;
        for (std::size_t k = 0; k < c.sizes.size(); ++k) {
            channels.push_back(noisyChannel(c.sizes[k], c.type, unsigned(k + 1)));
            serial.push_back(noisyChannel(c.sizes[k], c.type, unsigned(k + 1)));
        }
        // Pointers are taken once the vector is full: a push_back() that reallocates would leave
        // earlier ones dangling.
        for (const DataChannel& channel : channels)
            sources.push_back(&channel);

        std::vector<std::vector<unsigned char>> read(
            c.sizes.size(), std::vector<unsigned char>(bufferBytes, Untouched));
        std::vector<void*> readInto;
        for (auto& buffer : read)
            readInto.push_back(buffer.data());
        getDataParallel(sources, c.rect, readInto, rowBytes, c.threads);
        for (std::size_t k = 0; k < c.sizes.size(); ++k) {
            std::vector<unsigned char> expected(bufferBytes, Untouched);
            getData(channels[k], c.rect, expected.data(), rowBytes);
            EXPECT_EQ(read[k], expected) << "read, channel " << k;
        }

        std::vector<std::vector<unsigned char>> written;
        std::vector<DataChannel> copies;
        std::vector<DataChannel*> targets;
        std::vector<const void*> writtenFrom;
        for (std::size_t k = 0; k < c.sizes.size(); ++k) {
            // The one-tile-row case has only 64 rows, fewer than the 70 overwritten below, hence
            // the min().
            written.push_back(noise(bufferBytes, unsigned(100 + k)));
            // Uniform rows too: whole tiles of them are marked so by the write.
            std::fill_n(written.back().begin(), std::min<std::size_t>(bufferBytes, std::size_t(rowBytes) * 70), 7);
            copies.push_back(channels[k]);
        }
        for (std::size_t k = 0; k < c.sizes.size(); ++k) {
            targets.push_back(&channels[k]);
            writtenFrom.push_back(written[k].data());
        }
        setDataParallel(targets, c.rect, writtenFrom, rowBytes, c.threads);
        for (std::size_t k = 0; k < c.sizes.size(); ++k) {
            setData(serial[k], c.rect, written[k].data(), rowBytes);
            EXPECT_EQ(everything(channels[k]), everything(serial[k])) << "written, channel " << k;
            EXPECT_EQ(uniformTiles(channels[k]), uniformTiles(serial[k])) << "uniform tiles, channel " << k;
            // The expected content is built afresh, since channels and serial have both been
            // written by now.
            EXPECT_EQ(everything(copies[k]), everything(noisyChannel(c.sizes[k], c.type, unsigned(k + 1))))
                << "the copy made before the write, channel " << k;
        }
    }
}

} // namespace test_paralleltransfer
