/*
 * Implements the container side of the native writer: codec selection, the signature check, the
 * tag table that closes a level, and text storage. One factory turns a codec code into an object,
 * and the writer keeps the installed codec until another replaces it. Text blocks borrow that slot
 * for their own codec and then hand it back. The writing methods return byte counts, which callers
 * add up into the lengths that tag tables store.
 */
#include "formats/nuvra/nuvrafilestruct.h"

#include "formats/codecs/basecodec.h"
#include "formats/codecs/nuvralossycodec.h"
#include "formats/codecs/nuvrazipcodec.h"
#include "formats/fileformaterror.h"

#include <QtCore/QIODevice>

#include <zlib.h>

#include <cstring>

namespace Nuvra::Document::FileFormat {

namespace {

std::shared_ptr<Codecs::BaseCodec> makeCodec(eCodecType code, BaseReadWrite* owner)
{
    switch (code) {
    case CodecNone:
        return std::make_shared<Codecs::BaseCodec>(owner);
    case CodecZip:
        return std::make_shared<Codecs::NuvraZipCodec>(owner);
    case CodecZipPredictor:
        return std::make_shared<Codecs::NuvraZipPredCodec>(owner);
    case CodecLossy:
        return std::make_shared<Codecs::NuvraLossyCodec>(owner);
    }
    // Reached for a value outside the four codes. The empty pointer differs from CodecNone, which
    // yields a real BaseCodec.
    return {};
}

} // namespace

std::shared_ptr<Codecs::BaseCodec> MakeNuvraCodec(eCodecType code, BaseReadWrite* owner)
{
    return makeCodec(code, owner);
}

NuvraFileStruct::NuvraFileStruct(QIODevice* device)
    : BaseReadWrite(device, LittleEndian)
{
    Seek(0);
    SetCodec(makeCodec(CodecZipPredictor, this));
}

NuvraFileStruct::~NuvraFileStruct()
{
    m_pending.clear();
    m_numbers.clear();
}

bool NuvraFileStruct::ReadSignature()
{
    Seek(0);
    const QByteArray head = Read(8);
    // The size is tested first, so a file shorter than eight bytes is refused without comparing
    // past its end.
    return head.size() == 8 && std::memcmp(head.constData(), NuvraFormat::Signature, 8) == 0;
}

long long NuvraFileStruct::WriteTagsTable(const TagEntries& entries)
{
    QByteArray bytes;
    auto put32 = [&bytes](unsigned v) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((v >> (8 * i)) & 0xFF));
    };
    for (const auto& [tag, length] : entries) {
        const unsigned long long len = static_cast<unsigned long long>(length);
        // A short entry takes 8 bytes, a long one 12. Length 0x100000005 is stored as the tag with
        // the top bit set, then 5, then 1.
        if (len >> 32) {
            put32((tag & NuvraFormat::TagBits) | NuvraFormat::LongEntryBit);
            put32(unsigned(len & 0xFFFFFFFFu));
            put32(unsigned(len >> 32));
        } else {
            put32(tag & NuvraFormat::TagBits);
            put32(unsigned(len));
        }
    }
    const unsigned crc = entries.empty()
        ? 0u
        : unsigned(crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
    const long long entryBytes = bytes.size();
    put32(crc);
    // The stored size counts the entries and the CRC but not itself: two short entries give 16
    // bytes, a stored 20 and a returned 24.
    put32(unsigned(entryBytes + 4));
    WriteBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size());
    return entryBytes + 8;
}

long long NuvraFileStruct::WriteText(const QString& text)
{
    // A text ends at its first zero unit: one inside would end it early for the reader and leave
    // the rest to be read as what follows, so zero units are left out.
    QString kept = text;
    // Removal comes before the size is taken, so "a", zero, "b" is written as two units plus the
    // terminator.
    kept.remove(QChar(0));
    long long bytes = WriteBuffer(reinterpret_cast<const unsigned short*>(kept.utf16()), kept.size());
    bytes += WriteWord(0);
    return bytes;
}

long NuvraFileStruct::WriteTextBlock(const QString& text)
{
    const std::shared_ptr<Codecs::BaseCodec> saved = GetCodec();
    SetCodec(makeCodec(CodecZipPredictor, this));
    // The prefix counts bytes while WriteEncoded takes units: five units store 10 and pass 5.
    long bytes = WriteLong(unsigned(text.size()) * 2u);
    try {
        bytes += WriteEncoded(reinterpret_cast<const unsigned short*>(text.utf16()), unsigned(text.size()));
    } catch (...) {
        // Restored on failure too, or later tiles would be met with the text's codec.
        SetCodec(saved);
        throw;
    }
    SetCodec(saved);
    return bytes;
}

int NuvraFileStruct::SetWriteCodec(eCodecType code)
{
    std::shared_ptr<Codecs::BaseCodec> codec = makeCodec(code, this);
    if (!codec)
        return int(code);
    SetCodec(std::move(codec));
    return 0;
}

eCodecType NuvraFileStruct::WriteCodecCode() const
{
    Codecs::BaseCodec* codec = GetCodec().get();
    if (dynamic_cast<Codecs::NuvraLossyCodec*>(codec))
        return CodecLossy;
    if (dynamic_cast<Codecs::NuvraZipPredCodec*>(codec))
        return CodecZipPredictor;
    if (dynamic_cast<Codecs::NuvraZipCodec*>(codec))
        return CodecZip;
    // Also the answer when no codec is installed, since every cast of a null pointer fails.
    return CodecNone;
}

} // namespace Nuvra::Document::FileFormat
