/*
 * Decides whether two ICC profiles have the same content, and uses the answer to replace a file's
 * embedded profile with the registry's standard one. SameProfileContent runs from cheap tests to
 * costly ones: identity, colour spaces, profile ID, then either the matrix and curves or the saved
 * tags. VerificationProfile changes the caller's pointer in place or leaves it as it is.
 */
#include "formats/profilematch.h"

#include "cmm/math/gammatable.h"
#include "cmm/xform/managercmm.h"
#include "formats/fileformatbase.h"

#include <QtCore/QBuffer>
#include <QtCore/QtEndian>

#include <cmath>
#include <cstring>
#include <map>

namespace Nuvra::Document::FileFormat {

using namespace Nuvra::CMM;

namespace {

bool closeXYZ(const sCIEXYZ& a, const sCIEXYZ& b)
{
    return std::fabs(a.X - b.X) <= ProfileXYZTolerance && std::fabs(a.Y - b.Y) <= ProfileXYZTolerance
        && std::fabs(a.Z - b.Z) <= ProfileXYZTolerance;
}

bool closeTag(const cProfile& a, const cProfile& b, icTagSignature sig)
{
    const sCIEXYZ* x = a.Tag<sCIEXYZ>(sig);
    const sCIEXYZ* y = b.Tag<sCIEXYZ>(sig);
    return x && y && closeXYZ(*x, *y);
}

bool closeCurve(const cProfile& a, const cProfile& b, icTagSignature sig)
{
    const cGammaTable* x = a.Tag<cGammaTable>(sig);
    const cGammaTable* y = b.Tag<cGammaTable>(sig);
    if (!x || !y || x->IsEmpty() || y->IsEmpty())
        return false;
    // The samples include both ends: i = 0 gives 0, i = 128 gives 32767 and i = 256 gives 65535.
    for (int i = 0; i < ProfileCurveSamples; ++i) {
        const auto in = static_cast<unsigned short>((65535LL * i) / (ProfileCurveSamples - 1));
        if (std::abs(int(x->Eval(in)) - int(y->Eval(in))) > ProfileCurveTolerance)
            return false;
    }
    return true;
}

bool sameMatrixShaper(const cProfile& a, const cProfile& b)
{
    if (!closeXYZ(a.mediaWhitePoint, b.mediaWhitePoint))
        return false;
    // A gray profile is compared by its single curve; the colorant tags are not consulted.
    if (a.colorSpace == icSigGrayData)
        return closeCurve(a, b, icSigGrayTRCTag);
    return closeTag(a, b, icSigRedColorantTag) && closeTag(a, b, icSigGreenColorantTag)
        && closeTag(a, b, icSigBlueColorantTag) && closeCurve(a, b, icSigRedTRCTag)
        && closeCurve(a, b, icSigGreenTRCTag) && closeCurve(a, b, icSigBlueTRCTag);
}

bool isText(uint32_t sig)
{
    return sig == icSigProfileDescriptionTag || sig == icSigCopyrightTag || sig == icSigDeviceMfgDescTag
        || sig == icSigDeviceModelDescTag;
}

constexpr int HeaderSize = 128;
constexpr int TagEntrySize = 12;

// The stored bytes of every tag but the texts, by signature; false when the profile cannot be
// written or its tag table does not fit what was written.
bool tagBlocks(const cProfile& profile, std::map<uint32_t, QByteArray>& blocks)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    if (!profile.Save(buffer) || bytes.size() < HeaderSize + 4)
        return false;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const qint64 size = bytes.size();
    const qint64 count = qFromBigEndian<quint32>(data + HeaderSize);
    // Bounds the count by the bytes present, so each entry read below lies inside the buffer: 156
    // bytes leave 24 after the header and count, enough for 2 entries.
    if (count > (size - HeaderSize - 4) / TagEntrySize)
        return false;
    for (qint64 i = 0; i < count; ++i) {
        const uchar* entry = data + HeaderSize + 4 + i * TagEntrySize;
        const uint32_t sig = qFromBigEndian<quint32>(entry);
        const qint64 offset = qFromBigEndian<quint32>(entry + 4);
        const qint64 length = qFromBigEndian<quint32>(entry + 8);
        // The offset is tested first, so size - offset cannot be negative when the length is
        // compared with it.
        if (offset > size || length > size - offset)
            return false;
        if (!isText(sig))
            blocks[sig] = bytes.mid(offset, length);
    }
    return true;
}

bool sameTags(const cProfile& a, const cProfile& b)
{
    // Maps keyed by signature make the comparison independent of the order of the tags in either
    // profile.
    std::map<uint32_t, QByteArray> x;
    std::map<uint32_t, QByteArray> y;
    return tagBlocks(a, x) && tagBlocks(b, y) && x == y;
}

// An ID of zeros counts as none, so two profiles without an ID are not taken as equal on that
// ground.
bool hasProfileID(const cProfile& profile)
{
    for (uint8_t byte : profile.profileID)
        if (byte)
            return true;
    return false;
}

// The data colour space each colour space's profile must have.
icColorSpaceSignature requiredSignature(ColorSpace space)
{
    switch (space) {
    case DataStorage::CsGray:
        return icSigGrayData;
    case DataStorage::CsRGB:
        return icSigRgbData;
    case DataStorage::CsCMYK:
        return icSigCmykData;
    default:
        return icSigLabData;
    }
}

} // namespace

bool SameProfileContent(const cProfile& a, const cProfile& b)
{
    if (&a == &b)
        return true;
    if (a.colorSpace != b.colorSpace || a.pcs != b.pcs)
        return false;
    // Equal IDs settle the matter, but different ones do not: the content is still compared.
    if (hasProfileID(a) && std::memcmp(a.profileID, b.profileID, sizeof a.profileID) == 0)
        return true;
    if (a.IsMatrixShaper() && b.IsMatrixShaper())
        return sameMatrixShaper(a, b);
    return sameTags(a, b);
}

void FileFormatBase::VerificationProfile(ProfilePtr& profile, ColorSpace space)
{
    // Other colour spaces must stop here, because requiredSignature would treat them as Lab.
    if (!profile || space < DataStorage::CsGray || space > DataStorage::CsLab)
        return;
    DataStorage::cManagerCMM_Profile* registry = DataStorage::ManagerCMM_Profile();
    const ProfilePtr standard = registry->Get(registry->ProfileName(space));
    // Without a standard profile to offer, the file's own profile stays, even if its colour space
    // does not fit.
    if (!standard || profile == standard)
        return;
    // A profile of another colour space cannot describe the data at all.
    if (profile->colorSpace != requiredSignature(space) || SameProfileContent(*profile, *standard))
        profile = standard;
}

} // namespace Nuvra::Document::FileFormat
