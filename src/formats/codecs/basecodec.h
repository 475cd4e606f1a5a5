#pragma once

// The row codec: how a format's pixel rows, strips and tiles reach the file.
//
// Each BaseReadWrite holds exactly one codec and hands ReadDecoded and WriteEncoded to it. This
// base class is also the plain codec: its rows pass straight through the owner's byte-order-aware
// buffer primitives, so uncompressed data needs no codec of its own. Compression schemes derive
// from it and override the operations.
//
// Protocol: a reader seeks to a block, calls Reset, then decodes the block's rows in order; a
// writer encodes the rows of a block and calls FlushData exactly once at its end. `count` is
// always a number of elements of the row's type. DecodeRow answers the elements delivered (fewer
// means the data ended or failed); EncodeRow answers the bytes written during the call (a
// buffering codec may write nothing yet). Failures of structure throw FileFormatError; a codec is
// used by its owner's thread only and the owner outlives it.

#include "formats/samplecontainers.h"

namespace Nuvra::Document::FileFormat {

class BaseReadWrite;

namespace Codecs {

class BaseCodec
{
public:
    explicit BaseCodec(BaseReadWrite* owner) noexcept
        : owner(owner)
    {
    }
    BaseCodec(const BaseCodec&) = delete;
    BaseCodec& operator=(const BaseCodec&) = delete;
    virtual ~BaseCodec();

    // Discards everything left from the previous block.
    virtual void Reset();
    // Writes what is still buffered and the block's trailer; the bytes written.
    virtual int FlushData();

    virtual int DecodeRow(unsigned char* row, int count);
    virtual int DecodeRow(unsigned short* row, int count);
    virtual int DecodeRow(uint24* row, int count);
    virtual int DecodeRow(unsigned int* row, int count);
    virtual int DecodeRow(unsigned long long* row, int count);
    virtual int DecodeRow(float16* row, int count);
    virtual int DecodeRow(float24* row, int count);
    virtual int DecodeRow(float* row, int count);
    virtual int DecodeRow(double* row, int count);

    // A row whose byte size does not fit the result throws "Write error!" before writing.
    virtual int EncodeRow(const unsigned char* row, int count);
    virtual int EncodeRow(const unsigned short* row, int count);
    virtual int EncodeRow(const unsigned int* row, int count);
    virtual int EncodeRow(const unsigned long long* row, int count);
    virtual int EncodeRow(const float* row, int count);
    virtual int EncodeRow(const double* row, int count);

protected:
    BaseReadWrite* owner;
};

} // namespace Codecs

} // namespace Nuvra::Document::FileFormat
