#pragma once

// The CCITT fax decoders of bilevel TIFF images: Modified Huffman rows on byte boundaries
// (compression 2) or 16-bit word boundaries (32771), ITU-T T.4 with EOL codes, one- or
// two-dimensional by "T4Options" (3), and ITU-T T.6 (4). None encodes.
//
// A decoded row is 1 bit per pixel, white 0 and black 1, most significant bit first. Codes are
// looked up 7, 12 or 13 bits at a time (faxtables.h). Every row's runs are completed to exactly
// the row's width before they are painted and become the next row's reference (an invalid code
// ends the row early, and its rest takes the colour that follows), and the reference reader never
// leaves its runs, so corrupt data cannot walk outside the run arrays, overflow a position, or
// loop: a row holds a bounded number of runs, accumulated make-up lengths are bounded, and every
// code consumes bits. Data that run out end the request with the rows completed before, which
// the reader reports; so does the end-of-facsimile-block code of T.6 before the last row. The
// two bytes a 13-bit lookup may peek beyond the data's end read as zero bits.

#include "formats/codecs/faxtables.h"
#include "formats/codecs/tiffcodec.h"

#include <vector>

namespace Nuvra::Document::FileFormat::Codecs {

class TiffCCITTCodec : public TiffCodec
{
public:
    // Zero bytes a lookup may peek past the end of the data.
    static constexpr int MaxPaddingBytes = 2;
    // Longest run in one code, and how far accumulated make-up codes may run past the row.
    static constexpr unsigned LongestCode = 2560;
    // Widest row: beyond the widest page any scanner or fax machine writes.
    static constexpr unsigned MaxRowWidth = 1u << 15;

    explicit TiffCCITTCodec(TiffFileStruct* file);

    void Reset() override;
    using TiffCodec::DecodeRow;
    int DecodeRow(unsigned char* row, int count) override;

protected:
    // One row into `row`; false when the data ended (by EOFB for T.6).
    virtual bool decodeOneRow(unsigned char* row) = 0;

    unsigned GetBits(unsigned n);
    void ClrBits(unsigned n);
    void fill(unsigned char* row);
    void EXPAND1D();
    void EXPAND2D();
    void SYNC_EOL();
    void CLEANUP_RUNS();
    // Starts a row: runs into currentRuns, the reference reader at referenceRuns.
    void startRow();
    // Makes the row just decoded the reference of the next.
    void swapRuns();

    unsigned bitAccumulator = 0;
    unsigned bitsAvailable = 0;
    int paddingBytes = 0;
    long long a0 = 0;
    long long pendingRun = 0;
    long long b1 = 0;
    int eolSeen = 0;
    bool rowEnded = false;

private:
    bool putRun(long long x);
    bool readRun(bool white);
    long long nextReference();
    void advanceB1();

    std::size_t maxRuns = 0;
    std::vector<unsigned> runStorage;
    unsigned* currentRuns = nullptr;
    unsigned* referenceRuns = nullptr;
    std::size_t currentCount = 0;
    std::size_t referenceCount = 0;
    std::size_t refIndex = 0;
};

class TiffCCITTRLECodec : public TiffCCITTCodec
{
public:
    using TiffCCITTCodec::TiffCCITTCodec;

protected:
    bool decodeOneRow(unsigned char* row) override;
};

class TiffCCITTRLEWCodec : public TiffCCITTCodec
{
public:
    using TiffCCITTCodec::TiffCCITTCodec;
    // Also notes where the block starts: rows are aligned to 16-bit words counted from there.
    void Reset() override;

protected:
    bool decodeOneRow(unsigned char* row) override;

private:
    long long blockStart = 0;
};

class TiffCCITT_T4Codec : public TiffCCITTCodec
{
public:
    explicit TiffCCITT_T4Codec(TiffFileStruct* file);

protected:
    bool decodeOneRow(unsigned char* row) override;

private:
    int t4Options;
};

class TiffCCITT_T6Codec : public TiffCCITTCodec
{
public:
    using TiffCCITTCodec::TiffCCITTCodec;

protected:
    bool decodeOneRow(unsigned char* row) override;
};

} // namespace Nuvra::Document::FileFormat::Codecs
