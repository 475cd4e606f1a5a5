#pragma once

#include "base/refcounted.h"
#include "base/smartptr.h"
#include "cmm/math/cie.h"
#include "cmm/profile/icctypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <map>

class QBuffer;
class QDataStream;

namespace Nuvra::CMM {

class cGammaTable;
class cLUT;
class cProfile;

// Colorants of a matrix-shaper profile (rXYZ, gXYZ, bXYZ).
struct sCIEXYZTriple
{
    sCIEXYZ red, green, blue;
    constexpr bool operator==(const sCIEXYZTriple&) const noexcept = default;
};

// Primaries of an RGB space (the chrm tag): x, y and Y of red, green and blue.
struct sCIExyYTriple
{
    sCIExyY red, green, blue;
    constexpr bool operator==(const sCIExyYTriple&) const noexcept = default;
};

// What a tag handler is asked to do (Tag2ClassAction).
enum eTagAction : int {
    eTagCopy = 0, // new object copied from the given one, or a default object when none is given
    eTagFree = 1, // destroys the object; returns null
    eTagLoad = 2, // reads a new object from sTagIO's stream; returns it or null
    eTagSave = 3, // writes sTagIO's object; returns it or null
};

// How a profile is used in a transform.
enum eUsedDirection : int {
    eUsedAsInput = 0, // device to PCS
    eUsedAsOutput = 1, // PCS to device
    eUsedAsProof = 2, // preview
};

// The tag families: the kind of in-memory object is decided by the tag signature alone.
enum class eTagFamily : int {
    Unknown = 0, // sUnknownTag: the stored bytes, type signature included
    Text, // QString
    XYZ, // sCIEXYZ
    Chad, // mat33real_t
    Curve, // cGammaTable
    LUT, // cLUT
    Primaries, // sCIExyYTriple
    DateTime, // QDateTime
};
eTagFamily TagFamily(icTagSignature sig) noexcept;

// A tag of a signature the engine does not interpret, kept byte for byte.
struct sUnknownTag
{
    static constexpr uint32_t Marker = 0x5A5AECECu;
    uint32_t marker = Marker;
    QByteArray data; // the tag's bytes exactly as stored, type signature included
};

// Record handed to the tag handlers when reading or writing one tag.
struct sTagIO
{
    const cProfile* profile = nullptr; // its version and PCS steer some tag types
    QDataStream* stream = nullptr; // big-endian
    icTagSignature signature = icMaxEnumTag;
    uint32_t start = 0; // stream position of the tag data; nested offsets are relative to it
    const void* object = nullptr; // the object to write; null when reading
    uint32_t size = 0; // reading: the tag's byte count from the tag table (the reader's bound)
    uint32_t base = 0; // stream position of the profile's first byte (alignment)
    int depth = 0; // nesting of element readers (bounded)
};

// Dispatches an action to the family of the signature. For eTagLoad and eTagSave, object is the
// sTagIO*; size is the tag's byte count for eTagLoad, the tag signature for eTagSave, the block's
// byte count for eTagCopy of an unknown tag without source.
void* Tag2ClassAction(icTagSignature sig, eTagAction action, void* object, unsigned long size);

// In-memory ICC profile: the header fields the engine works with and the tag objects keyed by
// signature. Filled by Load, by the built-in creators or by SetTag, then shared read-only.
class cProfile : public RefCounted<MultiThreadedLocks>
{
public:
    using ptr_t = SmartPtr<cProfile>;
    using TagMap = std::map<icTagSignature, void*>; // ascending signature; objects owned

    cProfile();
    // Deep copy of the header fields and every tag object (the copy starts unreferenced).
    cProfile(const cProfile& other);
    cProfile& operator=(const cProfile&) = delete;
    ~cProfile() override;

    // Header fields, read directly by the engine.
    icProfileClassSignature deviceClass = icMaxEnumClass; // 0xFFFFFFFF: no class set yet
    icColorSpaceSignature colorSpace = icSigRgbData;
    icColorSpaceSignature pcs = icSigXYZData;
    icRenderingIntent renderingIntent = icPerceptual;
    sCIEXYZ illuminant = D50_XYZ;
    sCIEXYZ mediaWhitePoint = D50_XYZ; // kept in step with the tags (InitMemberTags)
    sCIEXYZ mediaBlackPoint; // 0, 0, 0; kept in step with the tags
    uint32_t version = 0x02300000u; // ICC header encoding; version 4 from 0x04000000
    uint32_t flags = 0;
    uint32_t attributes = 0; // first half of the header's attributes
    icSignature cmmType = icMakeSignature('N', 'U', 'V', 'R');
    icPlatformSignature platform = icSigMacintosh;
    icSignature manufacturer = icMakeSignature('N', 'U', 'V', 'R');
    uint32_t model = 0;
    icSignature creator = icMakeSignature('N', 'U', 'V', 'R');
    QDateTime creationDate; // local date and time at construction
    mutable uint8_t profileID[16] = {}; // set by saving a version 4 profile

    bool IsVersion4() const noexcept { return version >= 0x04000000u; }

    // Tags.
    // Stores an object made by the signature's family (reading uses this); an object already
    // stored under the signature is freed first. Unless noInit, wtpt/bkpt/chad run InitMemberTags.
    void SetTag(icTagSignature sig, void* object, bool noInit);
    // Copy a value into the tag (replacing an existing value in place). The value's type must
    // be the signature's family; a mismatch is logged and ignored.
    void SetTag(icTagSignature sig, const QString& text);
    void SetTag(icTagSignature sig, const char* text) { SetTag(sig, QString::fromUtf8(text)); }
    void SetTag(icTagSignature sig, const sCIEXYZ& xyz);
    void SetTag(icTagSignature sig, const mat33real_t& chad);
    void SetTag(icTagSignature sig, const cGammaTable& curve);
    void SetTag(icTagSignature sig, const cLUT& lut);
    void SetTag(icTagSignature sig, const sCIExyYTriple* primaries); // stored as a copy
    void SetTag(icTagSignature sig, const QDateTime& date);
    // Removes (and frees) a tag; true when there was one.
    bool RemoveTag(icTagSignature sig);

    bool HasTag(icTagSignature sig) const { return m_tags.count(sig) != 0; }
    // The untyped tag object, null when absent.
    const void* GetTag(icTagSignature sig) const;
    // The tag object as T, null when absent or when T is not the signature's family
    // (QString, sCIEXYZ, mat33real_t, cGammaTable, cLUT, sCIExyYTriple, QDateTime, sUnknownTag).
    template <class T> const T* Tag(icTagSignature sig) const;
    const TagMap& Tags() const noexcept { return m_tags; }

    // Keeps media white and black point in step with the tags; icMaxEnumTag after reading.
    void InitMemberTags(icTagSignature sig);
    void SetRenderingIntent(icRenderingIntent intent) { renderingIntent = intent; }
    // rXYZ, gXYZ, bXYZ into the triple when all three exist.
    bool TakeColorants(sCIEXYZTriple& colorants) const;
    bool IsMatrixShaper() const;
    bool IsIntentSupported(icRenderingIntent intent, eUsedDirection direction) const;
    // chad, else Bradford(media white -> illuminant) for displays or flag bit 0, else identity.
    bool ChromaticAdaptationMatrix(mat33real_t& m) const;

    // ICC file format (profileio.cpp). Load fails cleanly on any bad or truncated profile; the
    // object may then hold some tags and is to be discarded.
    bool Load(const QString& path);
    bool Load(const unsigned char* data, unsigned long size);
    bool Load(QDataStream& stream, QString name);
    // Writes the profile into the buffer (opened read-write, truncated); closed on failure.
    bool Save(QBuffer& buffer) const;
    // The stream's device must be readable, seekable and report its position.
    bool Save(QDataStream& stream) const;

    // Built-in profiles (builtinprofiles.cpp); null on failure.
    static ptr_t CreateRGB(const sCIExyY* white, const sCIExyYTriple* primaries, const cGammaTable* curves);
    static ptr_t CreateGray(const sCIExyY* white, const cGammaTable* curve);
    static ptr_t CreateLab(const sCIExyY* white);
    static ptr_t CreateXYZ();
    static ptr_t Create_sRGB();
    static ptr_t Create_CMYK();

private:
    bool SetTagChecked(icTagSignature sig, eTagFamily family, const void* value);

    TagMap m_tags;
};

namespace Detail {
template <class T> struct TagFamilyOf;
template <> struct TagFamilyOf<QString>
{
    static constexpr eTagFamily value = eTagFamily::Text;
};
template <> struct TagFamilyOf<sCIEXYZ>
{
    static constexpr eTagFamily value = eTagFamily::XYZ;
};
template <> struct TagFamilyOf<mat33real_t>
{
    static constexpr eTagFamily value = eTagFamily::Chad;
};
template <> struct TagFamilyOf<cGammaTable>
{
    static constexpr eTagFamily value = eTagFamily::Curve;
};
template <> struct TagFamilyOf<cLUT>
{
    static constexpr eTagFamily value = eTagFamily::LUT;
};
template <> struct TagFamilyOf<sCIExyYTriple>
{
    static constexpr eTagFamily value = eTagFamily::Primaries;
};
template <> struct TagFamilyOf<QDateTime>
{
    static constexpr eTagFamily value = eTagFamily::DateTime;
};
template <> struct TagFamilyOf<sUnknownTag>
{
    static constexpr eTagFamily value = eTagFamily::Unknown;
};
} // namespace Detail

template <class T> const T* cProfile::Tag(icTagSignature sig) const
{
    if (TagFamily(sig) != Detail::TagFamilyOf<T>::value)
        return nullptr;
    return static_cast<const T*>(GetTag(sig));
}

} // namespace Nuvra::CMM
