#pragma once

// One lossless JPEG stream (ITU T.81 lossless Huffman mode, an SOF3 frame) read through a byte
// structure: its header, its bit reader and its row decoding, shared by the DNG and Leaf row
// codecs.
//
// Each DHT segment is one table, taken in the order the segments come (class and id ignored); a
// stream with fewer than MaxColours tables repeats the last one. Extra luma samples (sampling
// factors above 1x1 on the first component) become extra colours predicted from the luma sample
// stored before them. Differences of category 16 are -32768 with no bits, except in old DNG
// streams, which store 16 more bits.
//
// The header is checked before any row is decoded: a stream whose header fails, whose frame is
// empty or has more than MaxColours colours, whose precision is not 1..16 after the point
// transform, or whose tables are no prefix code, name categories above MaxCategory, or list more
// values than their segment holds is refused with FileFormatError, so every row decoded reads
// its own buffers and every bit request is at most MaxCategory bits. Samples are 16 bits with no
// range check, as the format defines. The byte order of the owner is 'MM' during the header
// parse and restored afterwards on every path.

#include "formats/codecs/raw/huffmanlookup.h"
#include "formats/codecs/raw/rawbitpump.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

namespace Nuvra::Document::FileFormat {

class BaseReadWrite;

namespace Codecs {

class LosslessJpegStream
{
public:
    // Colours of one stream (components plus extra luma samples), and tables in use.
    static constexpr int MaxColours = 6;
    // Longest difference category, and the bits it may ask for.
    static constexpr unsigned MaxCategory = 16;
    // Most DHT segments one stream may carry.
    static constexpr int MaxTables = 32;
    // DHT segment lengths the decoder admits (one table of at most 64 values).
    static constexpr unsigned MinTableSegment = 20;
    static constexpr unsigned MaxTableSegment = 83;

    // leaf: restart intervals (DRI) are honoured and category 16 never reads bits.
    LosslessJpegStream(BaseReadWrite* owner, bool oldDng, bool leaf);
    ~LosslessJpegStream();

    // Clears the bit reader and the tables and parses the header at the owner's position; true
    // when an SOS segment was reached. Read errors propagate; the byte order is restored.
    bool ReadJpegHeader();
    // Parses the header and checks it; afterwards Usable() tells whether rows may be decoded,
    // and Error() why not. Never throws.
    void Start();
    bool Usable() const noexcept { return usable; }
    const QString& Error() const noexcept { return error; }

    // Decodes JPEG row `row` into the buffer half of its parity and returns it (SamplesPerRow()
    // samples). Read errors of the owner propagate; an unusable stream throws its error.
    const unsigned short* ReadJpegRow(unsigned row);
    unsigned GetBits(unsigned n);

    unsigned Colours() const noexcept { return colours; }
    unsigned Lines() const noexcept { return lines; }
    unsigned Width() const noexcept { return width; }
    unsigned SamplesPerRow() const noexcept { return colours * width; }
    unsigned char Precision() const noexcept { return precision; }
    unsigned char ExtraLuma() const noexcept { return extraLuma; }
    unsigned char Predictor() const noexcept { return predictor; }
    unsigned short RestartInterval() const noexcept { return restartInterval; }

private:
    bool parseSegments();
    void readFrame(unsigned length);
    bool readTable(unsigned length);
    bool readScan(unsigned length);
    void arrangeTables();
    QString check() const;
    int decodeDifference(const HuffmanLookup& table);
    int decodeLongCode(const HuffmanLookup& table);
    void syncRestart();
    void restartRow(unsigned row);
    void decodeRow(unsigned row, unsigned short* current, const unsigned short* previous);
    void decodeWithExtraLuma(unsigned row, unsigned short* current, const unsigned short* previous);
    template <int Predictor> void decodeRest(unsigned short* current, const unsigned short* previous);

    BaseReadWrite* owner;
    const bool oldDng;
    const bool leaf;

    // Entropy-coded bits, read ahead in chunks; rewound before the header and each restart sync.
    RawBitPump bits;
    unsigned char precision = 0;
    unsigned char extraLuma = 0;
    unsigned char predictor = 0;
    unsigned char components = 0;
    unsigned char colours = 0;
    unsigned short lines = 0;
    unsigned short width = 0;
    unsigned short restartInterval = 1;
    bool frameSeen = false;
    bool tableRefused = false;
    // Column-start predictors, kept modulo 2^16 (only their low 16 bits reach a sample).
    unsigned columnStart[MaxColours] {};
    std::vector<std::shared_ptr<const HuffmanNode>> trees;
    // The lookup tables of the trees of each colour, once the header has passed its checks.
    std::vector<HuffmanLookup> lookups;
    std::vector<unsigned short> rows;
    bool usable = false;
    QString error;
};

} // namespace Codecs

} // namespace Nuvra::Document::FileFormat
