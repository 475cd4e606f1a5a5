// The colour-profile chunks of PngFileStruct: iCCP, sRGB, cHRM and gAMA on reading, iCCP on
// writing.

#include "formats/png/pngfilestruct.h"

#include "cmm/math/cie.h"
#include "cmm/math/gammatable.h"
#include "formats/fileformaterror.h"

#include <QtCore/QBuffer>
#include <QtCore/QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cmath>

namespace Nuvra::Document::FileFormat {

using CMM::cGammaTable;
using CMM::cProfile;
using CMM::sCIExyY;
using CMM::sCIExyYTriple;

namespace {

constexpr uint32_t TypeiCCP = PngChunkType("iCCP");
constexpr uint32_t TypesRGB = PngChunkType("sRGB");
constexpr uint32_t TypecHRM = PngChunkType("cHRM");
constexpr uint32_t TypegAMA = PngChunkType("gAMA");

// A profile name holds 1 to 79 Latin-1 characters.
constexpr int MaxProfileName = 79;
// Smallest profile: the ICC header.
constexpr unsigned MinProfileBytes = 128;
constexpr int BlockBytes = 4096;
// A negative window size tells zlib to expect bare deflate data, without its header and closing
// checksum; 15 stands for the full 32 KiB window.
constexpr int RawWindowBits = -15;
// zlib compares the first character of this string with its own version and refuses to start when
// they differ.
constexpr const char* ZlibInterfaceVersion = "1.2.5";
// Chromaticities and gamma are stored times this.
constexpr double ChunkScale = 100000.0;
// Entries of the tone curve built from gAMA or the sRGB function.
constexpr size_t CurveEntries = 1024;
// ICC parametric codes of cGammaTable::Build: function type 0 (y = x^g) and 3 (the sRGB form).
constexpr int PowerFunction = 1;
constexpr int SrgbFunction = 4;
constexpr int LastRenderingIntent = 3;

[[noreturn]] void fail(const char* text)
{
    throw FileFormatError::translated(text);
}

// Whether value lies within 0.003 of the reference, measured as the chunk's decoders do.
bool near(double value, double reference)
{
    // trunc drops the fraction of a thousandth: a difference of 0.0029 becomes 2 and passes, while
    // 0.0031 becomes 3 and does not.
    return std::abs(std::trunc((value - reference) * 1000.0)) < 3.0;
}

// Inflates an embedded profile in pieces, stopping at the size its ICC header states.
class ProfileInflater
{
public:
    explicit ProfileInflater(bool raw)
    {
        const int result = raw ? inflateInit2_(&m_stream, RawWindowBits, ZlibInterfaceVersion, int(sizeof(z_stream)))
                               : inflateInit_(&m_stream, ZlibInterfaceVersion, int(sizeof(z_stream)));
        m_usable = result == Z_OK;
        // Kept apart from m_usable, which can later turn false on bad data while the zlib state
        // must still be freed.
        m_open = m_usable;
    }
    ~ProfileInflater()
    {
        if (m_open)
            inflateEnd(&m_stream);
    }
    ProfileInflater(const ProfileInflater&) = delete;
    ProfileInflater& operator=(const ProfileInflater&) = delete;

    // May be called after the profile is complete or has failed; the input is then ignored, so the
    // caller can go on passing blocks while it computes the CRC.
    void feed(const unsigned char* data, unsigned size)
    {
        // zlib declares its input pointer without const but does not write through it.
        m_stream.next_in = const_cast<unsigned char*>(data);
        m_stream.avail_in = size;
        unsigned char block[BlockBytes];
        while (m_usable && !m_done && m_stream.avail_in > 0) {
            m_stream.next_out = block;
            m_stream.avail_out = BlockBytes;
            const int result = inflate(&m_stream, Z_SYNC_FLUSH);
            // Z_BUF_ERROR only says that no progress was possible, so it ends the loop without
            // condemning the stream. Other codes, a request for a preset dictionary included, make
            // the profile unusable.
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
                m_usable = false;
                break;
            }
            // Comes before the end test because the call that reports Z_STREAM_END can also
            // deliver the last bytes.
            take(block, unsigned(BlockBytes - m_stream.avail_out));
            if (result == Z_STREAM_END)
                m_done = true;
            else if (result == Z_BUF_ERROR)
                break;
        }
    }

    // The profile bytes, or false when the stream failed or its header stated an unusable size.
    bool result(std::vector<unsigned char>& bytes)
    {
        if (!m_usable)
            return false;
        bytes.swap(m_bytes);
        return true;
    }

private:
    void take(const unsigned char* data, unsigned size)
    {
        m_bytes.insert(m_bytes.end(), data, data + size);
        // The size is the first field of the ICC header, big-endian. It may arrive split over
        // several calls, so it is read once four bytes have gathered.
        if (m_declared == 0 && m_bytes.size() >= 4) {
            m_declared = PngLong(m_bytes.data());
            if (m_declared < MinProfileBytes || m_declared > PngFileStruct::MaxProfileBytes)
                m_usable = false;
        }
        // With 3144 bytes stated, a first block of 4096 is trimmed to 3144 and inflation stops.
        // Under a valid size m_bytes therefore stays below that size plus one block, however far
        // the stream would expand.
        if (m_declared && m_bytes.size() >= m_declared) {
            m_bytes.resize(m_declared);
            m_done = true;
        }
    }

    z_stream m_stream {};
    std::vector<unsigned char> m_bytes;
    unsigned m_declared = 0;
    bool m_usable = false;
    bool m_open = false;
    bool m_done = false;
};

} // namespace

// Reads, checksums and inflates the chunk in one pass, so the packed data is never held whole.
// Data that does not inflate leaves profile as it was, while a profile that Load refuses sets it
// to null; both return true. Damage to the chunk itself throws.
bool PngFileStruct::readIccProfile(ProfilePtr& profile)
{
    const long long length = seekChunk(TypeiCCP);
    // The CRC covers the type and the data but not the length. seekChunk has already moved past
    // the type, so its bytes are supplied here.
    unsigned long crc = crc32(0L, reinterpret_cast<const unsigned char*>("iCCP"), 4);
    long long nameBytes = 0;
    for (;;) {
        const unsigned char c = GetChar();
        crc = crc32(crc, &c, 1);
        ++nameBytes;
        if (c == 0)
            break;
        // nameBytes counts the closing zero too: a name of 79 characters ends at 80 and passes,
        // while an 80th character that is not zero fails. The name must also end inside the chunk.
        if (nameBytes > MaxProfileName || nameBytes >= length)
            fail("Damaged file!");
    }
    const unsigned char method = GetChar();
    crc = crc32(crc, &method, 1);
    if (method != 0)
        fail("Unknown profile compression method!");
    // The extra 1 is the method byte. The result is negative when the chunk ends right after the
    // name's zero.
    long long remaining = length - (nameBytes + 1);
    if (remaining < 0 || remaining > Size() - Position())
        fail(ReadErrorText);
    ProfileInflater inflater(cgbi);
    unsigned char block[BlockBytes];
    while (remaining > 0) {
        const int piece = int(std::min<long long>(remaining, BlockBytes));
        readExactly(block, piece);
        crc = crc32(crc, block, unsigned(piece));
        inflater.feed(block, unsigned(piece));
        remaining -= piece;
    }
    // The loop above reads the chunk to its end even when the inflater stopped early, which leaves
    // the device exactly at the stored CRC. Load sees the bytes only after this check.
    if (ReadLong() != crc)
        fail("CRC error!");
    std::vector<unsigned char> bytes;
    if (!inflater.result(bytes))
        return true;
    ProfilePtr loaded(new cProfile);
    profile = loaded->Load(bytes.data(), static_cast<unsigned long>(bytes.size())) ? loaded : ProfilePtr();
    return true;
}

// Returns false, with profile untouched, when the chunk has no usable values. Values that match
// sRGB return true and also leave profile untouched, so the caller's profile stays in force.
bool PngFileStruct::readChromaticities(ProfilePtr& profile)
{
    QByteArray data;
    bool crcMatches = false;
    if (!readSmallChunk(TypecHRM, 32, data, crcMatches) || data.size() != 32)
        return false;
    if (!crcMatches)
        fail("CRC error!");
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
    // Order: white x and y, then red, green and blue. A stored 31270 becomes 0.3127; the numbers
    // are unsigned, so none is negative.
    double v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = PngLong(p + 4 * i) / ChunkScale;
    // Chromaticities outside the diagram, or with y = 0, describe no colour space.
    for (int i = 0; i < 8; i += 2) {
        if (v[i] > 1.0 || v[i + 1] <= 0.0 || v[i + 1] > 1.0)
            return false;
    }
    sCIExyY d65;
    d65.SetWhitePointFromTemp(6504);
    const bool isSrgb = near(v[0], d65.x) && near(v[1], d65.y) && near(v[2], 0.64) && near(v[3], 0.33)
        && near(v[4], 0.30) && near(v[5], 0.60) && near(v[6], 0.15) && near(v[7], 0.06);
    if (isSrgb)
        return true;
    cGammaTable curve;
    bool haveGamma = false;
    // data is reused here, so p must not be read from this point on; v already holds the
    // chromaticities.
    if (readSmallChunk(TypegAMA, 4, data, crcMatches) && data.size() == 4) {
        if (!crcMatches)
            fail("CRC error!");
        const uint32_t stored = PngLong(reinterpret_cast<const unsigned char*>(data.constData()));
        // A gamma of 0 has no curve; the chunk is then ignored.
        if (stored != 0) {
            // The file stores the encoding exponent and the curve decodes, hence the inverse:
            // 45455 gives about 2.2.
            const float exponent = float(ChunkScale / stored);
            curve.Build(CurveEntries, PowerFunction, &exponent);
            haveGamma = !curve.IsEmpty();
        }
    }
    if (!haveGamma) {
        // In order g, a, b, c, d: y = (a x + b)^g from d upwards and y = c x below it.
        const float params[5] = { 2.4f, float(1.0 / 1.055), float(0.055 / 1.055), float(1.0 / 12.92), 0.04045f };
        curve.Build(CurveEntries, SrgbFunction, params);
    }
    // The chunk holds only x and y, so the luminance is set to 1 here and for the primaries.
    const sCIExyY white { float(v[0]), float(v[1]), 1.0f };
    sCIExyYTriple primaries;
    primaries.red = sCIExyY(float(v[2]), float(v[3]), 1.0f);
    primaries.green = sCIExyY(float(v[4]), float(v[5]), 1.0f);
    primaries.blue = sCIExyY(float(v[6]), float(v[7]), 1.0f);
    const cGammaTable curves[3] = { curve, curve, curve };
    profile = cProfile::CreateRGB(&white, &primaries, curves);
    return true;
}

// The first chunk present decides, in the order iCCP, sRGB, cHRM; there is no fallback when an
// iCCP profile proves unusable. gAMA counts only together with cHRM. The chunk index and
// colorSpace must be filled before the call.
void PngFileStruct::ReadProfile(ProfilePtr& profile)
{
    if (hasChunk(TypeiCCP)) {
        readIccProfile(profile);
        return;
    }
    if (hasChunk(TypesRGB)) {
        if (colorSpace != DataStorage::CsRGB)
            return;
        seekChunk(TypesRGB);
        const unsigned char intent = GetChar();
        const unsigned long crc = crc32(crc32(0L, reinterpret_cast<const unsigned char*>("sRGB"), 4), &intent, 1);
        if (ReadLong() != crc)
            fail("CRC error!");
        profile = cProfile::Create_sRGB();
        // An intent above 3 is undefined and leaves the one the new profile came with.
        if (profile && intent <= LastRenderingIntent)
            profile->SetRenderingIntent(CMM::icRenderingIntent(intent));
        return;
    }
    // Chromaticities describe an RGB space; a grey image keeps its grey profile.
    if (hasChunk(TypecHRM) && colorSpace == DataStorage::CsRGB)
        readChromaticities(profile);
}

// Writes nothing until the profile has been serialised and packed, so a failure in either step
// leaves the file without the chunk but otherwise intact.
void PngFileStruct::WriteProfile(const ProfilePtr& profile)
{
    if (!profile)
        return;
    const QString* description = profile->Tag<QString>(CMM::icSigProfileDescriptionTag);
    QByteArray name = description ? description->toLatin1().left(MaxProfileName) : QByteArray();
    // The name ends at the first zero byte a description might hold.
    name.truncate(name.indexOf('\0') < 0 ? name.size() : name.indexOf('\0'));
    // A profile name needs at least one character.
    if (name.isEmpty())
        name = "P";
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    if (!profile->Save(buffer))
        return;
    const QByteArray serialised = buffer.data();
    uLongf packedSize = compressBound(uLong(serialised.size()));
    QByteArray data = name;
    // The first zero ends the name; the second is compression method 0, the one value
    // readIccProfile accepts.
    data.append('\0');
    data.append('\0');
    const qsizetype header = data.size();
    // Room for the worst case. compress2 then sets packedSize to the real size, and the second
    // resize cuts off the rest.
    data.resize(header + qsizetype(packedSize));
    if (compress2(reinterpret_cast<Bytef*>(data.data() + header), &packedSize,
            reinterpret_cast<const Bytef*>(serialised.constData()), uLong(serialised.size()), Z_DEFAULT_COMPRESSION)
        != Z_OK)
        return;
    data.resize(header + qsizetype(packedSize));
    unsigned char type[4];
    qToBigEndian(TypeiCCP, type);
    WriteLong(unsigned(data.size()));
    writeExactly(type, 4);
    writeExactly(data.constData(), data.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    WriteLong(unsigned(crc32(crc32(0L, type, 4), bytes, unsigned(data.size()))));
}

} // namespace Nuvra::Document::FileFormat
