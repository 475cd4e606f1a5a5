// The raw decoders' bit pump: bits in order across chunks, JPEG stuffing bytes dropped, zero bits
// past the data that may be looked at but not consumed, and the device put back where a reader
// fetching one byte at a time would stand.

#include "formats/basereadwrite.h"
#include "formats/codecs/raw/rawbitpump.h"
#include "formats/fileformaterror.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_rawbitpump {

using namespace Nuvra::Document::FileFormat;
using namespace Nuvra::Document::FileFormat::Codecs;
using Bytes = std::vector<unsigned char>;

struct Source
{
    explicit Source(const Bytes& bytes)
        : data(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))
    {
        buffer.setBuffer(&data);
        buffer.open(QIODevice::ReadOnly);
    }
    QByteArray data;
    QBuffer buffer;
    BaseReadWrite owner { &buffer, BaseReadWrite::BigEndian };
};

TEST(RawBitPump, BitsStuffingEndAndRewind)
{
    struct Case
    {
        std::string name;
        Bytes stream;
        bool stuffed;
        // Field widths read in turn, the values they give, then where Rewind leaves the device.
        std::vector<int> widths;
        std::vector<uint32_t> values;
        long long rewound;
    };
    const std::vector<Case> cases = {
        { "plain", { 0xA5, 0xFF, 0x00, 0x3C }, false, { 4, 8, 12 }, { 0xA, 0x5F, 0xF00 }, 3 },
        { "stuffed", { 0xA5, 0xFF, 0x00, 0x3C }, true, { 4, 8, 12 }, { 0xA, 0x5F, 0xF3C }, 4 },
        { "stuffing byte of a marker", { 0xFF, 0xD3, 0x12 }, true, { 8, 4 }, { 0xFF, 0x1 }, 3 },
        { "a byte partly used counts", { 0x12, 0x34, 0x56 }, false, { 9 }, { 0x24 }, 2 },
        { "32 bits at once", { 1, 2, 3, 4, 5 }, false, { 32, 8 }, { 0x01020304, 5 }, 5 },
    };
    for (const Case& c : cases) {
        Bytes file = c.stream;
        file.resize(file.size() + 10000, 0x77);
        Source source(file);
        RawBitPump pump(&source.owner, c.stuffed);
        for (size_t i = 0; i < c.widths.size(); ++i)
            EXPECT_EQ(pump.Get(c.widths[i]), c.values[i]) << c.name << " field " << i;
        pump.Rewind();
        EXPECT_EQ(source.owner.Position(), c.rewound) << c.name;
    }

    // Past the end: zero bits to look at, a read error to consume.
    Source shortSource(Bytes { 0xF0, 0xFF });
    RawBitPump pump(&shortSource.owner, true);
    EXPECT_EQ(pump.Peek(16), 0xF000u) << "a marker prefix without its second byte is no data";
    EXPECT_EQ(pump.Get(8), 0xF0u);
    EXPECT_THROW(pump.Skip(1), FileFormatError);

    // Bits across many chunks come in order.
    Bytes ramp(3 * RawBitPump::ChunkSize + 7);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<unsigned char>(i * 7);
    Source rampSource(ramp);
    RawBitPump rampPump(&rampSource.owner);
    for (size_t i = 0; i < ramp.size(); ++i)
        ASSERT_EQ(rampPump.Get(8), ramp[i]) << "byte " << i;
    EXPECT_THROW(rampPump.Get(1), FileFormatError);
}

} // namespace test_rawbitpump
