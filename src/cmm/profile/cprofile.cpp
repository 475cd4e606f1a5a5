/*
 * Stores a profile's tags as untyped heap objects keyed by signature and keeps the media white and
 * black points in step with them. TagFamily ties a signature to one C++ type, and Tag2ClassAction
 * uses it to copy, free, load or save the object, so a stored pointer must have exactly that type.
 * The value overloads of SetTag copy through SetTagChecked, while the pointer overload takes
 * ownership. Changing a white, black or adaptation tag leads to InitMemberTags, which needs the
 * version to be set beforehand. The queries at the end derive their answers from the tags present
 * and a few header fields.
 */
#include "cmm/profile/cprofile.h"

#include "cmm/lut/lut.h"
#include "cmm/math/adaptation.h"
#include "cmm/math/gammatable.h"
#include "cmm/profile/profileio.h"

#include <QtGlobal>

namespace Nuvra::CMM {

// The single place that decides a tag's C++ type. Moving a signature to another family changes the
// type its stored object is cast to and deleted as. Signatures not listed are kept as raw
// sUnknownTag blocks.
eTagFamily TagFamily(icTagSignature sig) noexcept
{
    switch (sig) {
    case icSigProfileDescriptionTag:
    case icSigCopyrightTag:
    case icSigDeviceModelDescTag:
    case icSigDeviceMfgDescTag:
    case icSigViewingCondDescTag:
    case icSigCharTargetTag:
        return eTagFamily::Text;
    case icSigMediaWhitePointTag:
    case icSigMediaBlackPointTag:
    case icSigRedColorantTag:
    case icSigGreenColorantTag:
    case icSigBlueColorantTag:
        return eTagFamily::XYZ;
    case icSigChromaticAdaptationTag:
        return eTagFamily::Chad;
    case icSigRedTRCTag:
    case icSigGreenTRCTag:
    case icSigBlueTRCTag:
    case icSigGrayTRCTag:
        return eTagFamily::Curve;
    case icSigAToB0Tag:
    case icSigAToB1Tag:
    case icSigAToB2Tag:
    case icSigBToA0Tag:
    case icSigBToA1Tag:
    case icSigBToA2Tag:
    case icSigGamutTag:
    case icSigPreview0Tag:
    case icSigPreview1Tag:
    case icSigPreview2Tag:
        return eTagFamily::LUT;
    case icSigChromaticityTag:
        return eTagFamily::Primaries;
    case icSigCalibrationDateTimeTag:
        return eTagFamily::DateTime;
    default:
        return eTagFamily::Unknown;
    }
}

namespace {

// A null source yields a default-constructed value, so a copy action can also create an empty tag.
template <class T> void* copyOrDefault(const void* source)
{
    return source ? new T(*static_cast<const T*>(source)) : new T();
}

template <class T> void* destroy(void* object)
{
    // The cast back to the real type is essential, since deleting through void* would run no
    // destructor. Null is accepted.
    delete static_cast<T*>(object);
    return nullptr;
}

void* copyUnknown(const void* source, unsigned long size)
{
    if (source) {
        const auto* block = static_cast<const sUnknownTag*>(source);
        // The marker tells a real unknown-tag block from some other object stored under an
        // unlisted signature; qFatal ends the program before the wrong type is copied.
        if (block->marker != sUnknownTag::Marker)
            qFatal("destroy_sUnknownTag: invalid memory block");
        return new sUnknownTag(*block);
    }
    // The size matters only when there is no source: it sets the length of a new zero-filled
    // block, so zero is refused.
    if (size == 0)
        qFatal("create_sUnknownTag: Block size not defined");
    auto* block = new sUnknownTag;
    block->data = QByteArray(qsizetype(size), '\0');
    return block;
}

void* destroyUnknown(void* object)
{
    auto* block = static_cast<sUnknownTag*>(object);
    if (block && block->marker != sUnknownTag::Marker)
        qFatal("destroy_sUnknownTag: invalid memory block");
    delete block;
    return nullptr;
}

template <class T> void* familyAction(eTagAction action, void* object)
{
    switch (action) {
    case eTagCopy:
        return copyOrDefault<T>(object);
    case eTagFree:
        return destroy<T>(object);
    default:
        return nullptr;
    }
}

} // namespace

// The meaning of object depends on the action: an sTagIO for load and save, the tag value itself
// for copy and free. The result is a new object owned by the caller for load and copy, the saved
// object or null for save, and null for free.
void* Tag2ClassAction(icTagSignature sig, eTagAction action, void* object, unsigned long size)
{
    const eTagFamily family = TagFamily(sig);
    if (action == eTagLoad)
        return object ? ProfileIO::LoadTag(family, *static_cast<sTagIO*>(object), size) : nullptr;
    if (action == eTagSave)
        return object && ProfileIO::SaveTag(family, *static_cast<sTagIO*>(object))
            ? const_cast<void*>(static_cast<sTagIO*>(object)->object)
            : nullptr;
    // From here on only copy and free remain, which the two-way choice for unknown tags below
    // relies on.
    if (action != eTagCopy && action != eTagFree)
        return nullptr;

    switch (family) {
    case eTagFamily::Text:
        return familyAction<QString>(action, object);
    case eTagFamily::XYZ:
        return familyAction<sCIEXYZ>(action, object);
    case eTagFamily::Chad:
        return familyAction<mat33real_t>(action, object);
    case eTagFamily::Curve:
        return familyAction<cGammaTable>(action, object);
    case eTagFamily::LUT:
        return familyAction<cLUT>(action, object);
    case eTagFamily::Primaries:
        return familyAction<sCIExyYTriple>(action, object);
    case eTagFamily::DateTime:
        return familyAction<QDateTime>(action, object);
    case eTagFamily::Unknown:
        return action == eTagCopy ? copyUnknown(object, size) : destroyUnknown(object);
    }
    return nullptr;
}

cProfile::cProfile()
    : creationDate(QDateTime::currentDateTime())
{
}

// Deep copy: each tag object is duplicated, so the two profiles share none. The reference-count
// base is freshly constructed, not copied, because the holders of the other object do not hold
// this one. The media points are copied as they are and need no InitMemberTags.
cProfile::cProfile(const cProfile& other)
    : RefCounted<MultiThreadedLocks>()
    , deviceClass(other.deviceClass)
    , colorSpace(other.colorSpace)
    , pcs(other.pcs)
    , renderingIntent(other.renderingIntent)
    , illuminant(other.illuminant)
    , mediaWhitePoint(other.mediaWhitePoint)
    , mediaBlackPoint(other.mediaBlackPoint)
    , version(other.version)
    , flags(other.flags)
    , attributes(other.attributes)
    , cmmType(other.cmmType)
    , platform(other.platform)
    , manufacturer(other.manufacturer)
    , model(other.model)
    , creator(other.creator)
    , creationDate(other.creationDate)
{
    std::copy(std::begin(other.profileID), std::end(other.profileID), std::begin(profileID));
    for (const auto& [sig, object] : other.m_tags) {
        // Only unknown tags may be read as sUnknownTag; the typed families ignore the size and get
        // 0.
        const unsigned long size
            = TagFamily(sig) == eTagFamily::Unknown ? static_cast<const sUnknownTag*>(object)->data.size() : 0;
        m_tags.emplace(sig, Tag2ClassAction(sig, eTagCopy, object, size));
    }
}

cProfile::~cProfile()
{
    for (auto& [sig, object] : m_tags)
        Tag2ClassAction(sig, eTagFree, object, 0);
}

// Takes ownership of object, which must be allocated with new and be of the type TagFamily gives
// for sig; nothing here checks that. With noInit the media points are left as they were until
// InitMemberTags runs.
void cProfile::SetTag(icTagSignature sig, void* object, bool noInit)
{
    auto it = m_tags.find(sig);
    if (it != m_tags.end()) {
        // Setting the pointer that is already stored must not free it, or the map would keep a
        // dangling pointer.
        if (it->second != object)
            Tag2ClassAction(sig, eTagFree, it->second, 0);
        it->second = object;
    } else {
        m_tags.emplace(sig, object);
    }
    if (!noInit
        && (sig == icSigMediaWhitePointTag || sig == icSigMediaBlackPointTag || sig == icSigChromaticAdaptationTag))
        InitMemberTags(sig);
}

namespace {

template <class T> void assignValue(void* target, const void* value)
{
    *static_cast<T*>(target) = *static_cast<const T*>(value);
}

} // namespace

// The typed overloads pass the family of their argument, so a mismatch is caught before any cast:
// a QString for the red curve tag is Text against Curve, gets logged and changes nothing. The
// value is copied and stays the caller's.
bool cProfile::SetTagChecked(icTagSignature sig, eTagFamily family, const void* value)
{
    if (TagFamily(sig) != family) {
        // Prints the signature as its four characters, highest byte first: 0x72545243 shows as
        // 'rTRC'.
        qCritical("SetTag: the value does not suit tag '%c%c%c%c'\n", char(sig >> 24), char(sig >> 16), char(sig >> 8),
            char(sig));
        return false;
    }
    auto it = m_tags.find(sig);
    if (it == m_tags.end()) {
        m_tags.emplace(sig, Tag2ClassAction(sig, eTagCopy, const_cast<void*>(value), 0));
    } else {
        // An existing object is assigned in place, so a pointer obtained earlier from GetTag stays
        // valid and sees the new value.
        switch (family) {
        case eTagFamily::Text:
            assignValue<QString>(it->second, value);
            break;
        case eTagFamily::XYZ:
            assignValue<sCIEXYZ>(it->second, value);
            break;
        case eTagFamily::Chad:
            assignValue<mat33real_t>(it->second, value);
            break;
        case eTagFamily::Curve:
            assignValue<cGammaTable>(it->second, value);
            break;
        case eTagFamily::LUT: {
            // The copy is made before the stored table is touched: if it throws, the old table is
            // intact. After the swap the old contents are released with the local.
            cLUT copy(*static_cast<const cLUT*>(value));
            static_cast<cLUT*>(it->second)->swap(copy);
            break;
        }
        case eTagFamily::Primaries:
            assignValue<sCIExyYTriple>(it->second, value);
            break;
        case eTagFamily::DateTime:
            assignValue<QDateTime>(it->second, value);
            break;
        case eTagFamily::Unknown:
            return false;
        }
    }
    // Has to follow the store, because InitMemberTags reads the values back from the map.
    if (sig == icSigMediaWhitePointTag || sig == icSigMediaBlackPointTag || sig == icSigChromaticAdaptationTag)
        InitMemberTags(sig);
    return true;
}

void cProfile::SetTag(icTagSignature sig, const QString& text)
{
    SetTagChecked(sig, eTagFamily::Text, &text);
}

void cProfile::SetTag(icTagSignature sig, const sCIEXYZ& xyz)
{
    SetTagChecked(sig, eTagFamily::XYZ, &xyz);
}

void cProfile::SetTag(icTagSignature sig, const mat33real_t& chad)
{
    SetTagChecked(sig, eTagFamily::Chad, &chad);
}

void cProfile::SetTag(icTagSignature sig, const cGammaTable& curve)
{
    SetTagChecked(sig, eTagFamily::Curve, &curve);
}

void cProfile::SetTag(icTagSignature sig, const cLUT& lut)
{
    SetTagChecked(sig, eTagFamily::LUT, &lut);
}

// A null pointer is ignored and does not remove an existing tag.
void cProfile::SetTag(icTagSignature sig, const sCIExyYTriple* primaries)
{
    if (primaries)
        SetTagChecked(sig, eTagFamily::Primaries, primaries);
}

void cProfile::SetTag(icTagSignature sig, const QDateTime& date)
{
    SetTagChecked(sig, eTagFamily::DateTime, &date);
}

bool cProfile::RemoveTag(icTagSignature sig)
{
    auto it = m_tags.find(sig);
    if (it == m_tags.end())
        return false;
    Tag2ClassAction(sig, eTagFree, it->second, 0);
    m_tags.erase(it);
    // Runs after the erase, so that the lookup no longer finds the freed object and a removed
    // white or black point falls back to its default.
    if (sig == icSigMediaWhitePointTag || sig == icSigMediaBlackPointTag || sig == icSigChromaticAdaptationTag)
        InitMemberTags(sig);
    return true;
}

// The pointer still belongs to the profile. It ends with RemoveTag, with a different pointer set
// for the same signature, or with the profile.
const void* cProfile::GetTag(icTagSignature sig) const
{
    auto it = m_tags.find(sig);
    return it == m_tags.end() ? nullptr : it->second;
}

void cProfile::InitMemberTags(icTagSignature sig)
{
    // Before version 4 the media points are used as the tags give them, so a new adaptation matrix
    // changes nothing.
    if (sig == icSigChromaticAdaptationTag && !IsVersion4())
        return;

    // A white or black tag refreshes only its own point; the adaptation tag affects both.
    const bool white = sig != icSigMediaBlackPointTag;
    const bool black = sig != icSigMediaWhitePointTag;
    if (white) {
        const sCIEXYZ* wtpt = Tag<sCIEXYZ>(icSigMediaWhitePointTag);
        // Each point is reread from its tag, so repeated calls do not apply the inverse below to
        // an already converted value.
        mediaWhitePoint = wtpt ? *wtpt : D50_XYZ;
    }
    if (black) {
        const sCIEXYZ* bkpt = Tag<sCIEXYZ>(icSigMediaBlackPointTag);
        mediaBlackPoint = bkpt ? *bkpt : sCIEXYZ();
    }

    if (IsVersion4()) {
        // Version 4 stores D50-adapted points; take them back to the actual media values. A
        // singular matrix leaves the points as the tags give them.
        mat33real_t chad, inverse;
        // Comes after the assignments because, without an adaptation tag, the matrix may be
        // computed from mediaWhitePoint.
        ChromaticAdaptationMatrix(chad);
        if (chad.InverseTo(inverse)) {
            if (white)
                mediaWhitePoint = inverse * mediaWhitePoint;
            if (black)
                mediaBlackPoint = inverse * mediaBlackPoint;
        }
    }
}

// All or nothing: if one colorant is missing, the output is left untouched.
bool cProfile::TakeColorants(sCIEXYZTriple& colorants) const
{
    const sCIEXYZ* r = Tag<sCIEXYZ>(icSigRedColorantTag);
    const sCIEXYZ* g = Tag<sCIEXYZ>(icSigGreenColorantTag);
    const sCIEXYZ* b = Tag<sCIEXYZ>(icSigBlueColorantTag);
    if (!r || !g || !b)
        return false;
    colorants.red = *r;
    colorants.green = *g;
    colorants.blue = *b;
    return true;
}

// Tests only that the tags are present, not their contents. RGB needs all three colorants and all
// three curves, so a CreateRGB profile without primaries does not qualify.
bool cProfile::IsMatrixShaper() const
{
    switch (colorSpace) {
    case icSigRgbData:
        return HasTag(icSigRedColorantTag) && HasTag(icSigGreenColorantTag) && HasTag(icSigBlueColorantTag)
            && HasTag(icSigRedTRCTag) && HasTag(icSigGreenTRCTag) && HasTag(icSigBlueTRCTag);
    case icSigGrayData:
        return HasTag(icSigGrayTRCTag);
    default:
        return false;
    }
}

bool cProfile::IsIntentSupported(icRenderingIntent intent, eUsedDirection direction) const
{
    // A device link holds one fixed transform, so it serves just the intent it was built for,
    // whatever the direction.
    if (deviceClass == icSigLinkClass)
        return intent == renderingIntent;
    // The direction is used as a column index below, so it must be 0 to 2.
    if (direction < 0 || direction > 2) {
        qCritical("Unexpected direction (%d)\n", int(direction));
        return false;
    }
    // Rows are intents, columns directions. The last row, absolute colorimetric, repeats the tags
    // of the relative one, as ICC profiles have no separate tables for it.
    static constexpr icTagSignature table[4][3] = {
        { icSigAToB0Tag, icSigBToA0Tag, icSigPreview0Tag },
        { icSigAToB1Tag, icSigBToA1Tag, icSigPreview1Tag },
        { icSigAToB2Tag, icSigBToA2Tag, icSigPreview2Tag },
        { icSigAToB1Tag, icSigBToA1Tag, icSigPreview1Tag },
    };
    // An intent outside 0..3 selects no tag.
    if (intent >= icPerceptual && intent <= icAbsoluteColorimetric && HasTag(table[intent][direction]))
        return true;
    // Matrix and curves serve any intent, so the built-in sRGB profile, which has no table tags,
    // is still accepted for saturation.
    return IsMatrixShaper();
}

// Tries the stored tag, then a matrix computed from media white to illuminant for display profiles
// or when bit 0 of flags is set, then identity. It returns true on each path, so m is always
// filled.
bool cProfile::ChromaticAdaptationMatrix(mat33real_t& m) const
{
    if (const mat33real_t* chad = Tag<mat33real_t>(icSigChromaticAdaptationTag)) {
        m = *chad;
        return true;
    }
    if (deviceClass == icSigDisplayClass || (flags & 1u)) {
        if (AdaptationMatrix(m, mediaWhitePoint, illuminant))
            return true;
    }
    // Also reached when the computation fails, and overwrites whatever that attempt left in m.
    m = mat33real_t::Identity();
    return true;
}

} // namespace Nuvra::CMM
