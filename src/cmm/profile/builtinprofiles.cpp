/*
 * Builds ready-to-use profiles in memory, and loads the CMYK one from an embedded resource.
 * CreateRGB is the common base: the Lab, XYZ and sRGB creators call it and then overwrite the
 * class, colour spaces and texts they need different. For colorants, white point and primaries
 * pass through BuildRGB2XYZ_TransferMatrix, then AdaptMatrixToD50, and the matrix columns become
 * tags. White points are named from a lazily built table first and by Robertson's temperature
 * second. Failure comes back as an empty pointer, false or a null string.
 */
#include "cmm/profile/builtinprofiles.h"

#include "cmm/lut/lut.h"
#include "cmm/math/adaptation.h"
#include "cmm/math/gammatable.h"

#include <QFile>

#include <cmath>
#include <mutex>
#include <vector>

// The resources of a static library are registered by name, outside any namespace.
static void InitCmmProfilesResource()
{
    // The macro declares the resource's init function where it is used, so inside a namespace it
    // would refer to a different symbol and fail to link.
    Q_INIT_RESOURCE(cmm_profiles);
}

namespace Nuvra::CMM {

void InitBuiltinProfileResources()
{
    static std::once_flag once;
    // Concurrent first callers wait here until the registration has finished, so none of them can
    // go on to open a resource that is not there yet.
    std::call_once(once, [] { InitCmmProfilesResource(); });
}

namespace {

// A white point is usable when its chromaticity is finite and y is positive (XYZ from xyY
// divides by y).
bool IsUsableWhite(const sCIExyY& w)
{
    return std::isfinite(w.x) && std::isfinite(w.y) && std::isfinite(w.Y) && w.y > 0.0f;
}

// Catches the infinities and NaNs that a nearly singular matrix can produce even when the
// inversion itself reports success.
bool AllFinite(const mat33real_t& m)
{
    for (const auto& row : m.m)
        for (float v : row)
            if (!std::isfinite(v))
                return false;
    return true;
}

// "name " for a named white point, nothing otherwise.
QString WhitePointLabel(const sCIExyY* white)
{
    if (!white)
        return QString();
    const QString name = ShortIdentifyWhitePoint(*white);
    // The space belongs to the label so that it vanishes with it: "RGB %1virtual profile" becomes
    // "RGB D50 virtual profile" or "RGB virtual profile", without a double space.
    return name.isEmpty() ? QString() : name + QLatin1Char(' ');
}

struct NamedWhite
{
    QString name;
    float x, y;
};

const std::vector<NamedWhite>& NamedWhites()
{
    // Built on the first call and constant afterwards; initialisation of a local static is
    // thread-safe, so no lock is needed.
    static const std::vector<NamedWhite> table = [] {
        std::vector<NamedWhite> t;
        // Three fixed entries plus the 110 temperatures from 4000 K to 14900 K in steps of 100 K.
        t.reserve(113);
        t.push_back({ QStringLiteral("CIE illuminant A"), 0.4476f, 0.4074f });
        t.push_back({ QStringLiteral("CIE illuminant C"), 0.3101f, 0.3162f });
        t.push_back({ QStringLiteral("D65 (daylight)"), 0.3127f, 0.3291f });
        // The fixed entries must stay ahead of these: the lookup takes the first entry within
        // tolerance, which is how 6500 K gets the longer D65 name. A temperature that yields no
        // white point is skipped.
        for (int t100 = 40; t100 < 150; ++t100) {
            sCIExyY w;
            if (w.SetWhitePointFromTemp(t100 * 100))
                t.push_back({ QStringLiteral("D%1").arg(t100), w.x, w.y });
        }
        return t;
    }();
    return table;
}

// Robertson's isotemperature lines: reciprocal temperature (mireds), u, v and slope t.
struct RobertsonLine
{
    double mired, u, v, t;
};

constexpr RobertsonLine kRobertson[31] = {
    { 0, 0.18006, 0.26352, -0.24341 },
    { 10, 0.18066, 0.26589, -0.25479 },
    { 20, 0.18133, 0.26846, -0.26876 },
    { 30, 0.18208, 0.27119, -0.28539 },
    { 40, 0.18293, 0.27407, -0.30470 },
    { 50, 0.18388, 0.27709, -0.32675 },
    { 60, 0.18494, 0.28021, -0.35156 },
    { 70, 0.18611, 0.28342, -0.37915 },
    { 80, 0.18740, 0.28668, -0.40955 },
    { 90, 0.18880, 0.28997, -0.44278 },
    { 100, 0.19032, 0.29326, -0.47888 },
    { 125, 0.19462, 0.30141, -0.58204 },
    { 150, 0.19962, 0.30921, -0.70471 },
    { 175, 0.20525, 0.31647, -0.84901 },
    { 200, 0.21142, 0.32312, -1.0182 },
    { 225, 0.21807, 0.32909, -1.2168 },
    { 250, 0.22511, 0.33439, -1.4512 },
    { 275, 0.23247, 0.33904, -1.7298 },
    { 300, 0.24010, 0.34308, -2.0637 },
    { 325, 0.24792, 0.34655, -2.4681 },
    { 350, 0.25591, 0.34951, -2.9641 },
    { 375, 0.26400, 0.35200, -3.5814 },
    { 400, 0.27218, 0.35407, -4.3633 },
    { 425, 0.28039, 0.35577, -5.3762 },
    { 450, 0.28863, 0.35714, -6.7262 },
    { 475, 0.29685, 0.35823, -8.5955 },
    { 500, 0.30505, 0.35907, -11.324 },
    { 525, 0.31320, 0.35968, -15.628 },
    { 550, 0.32129, 0.36011, -23.325 },
    { 575, 0.32931, 0.36038, -40.770 },
    { 600, 0.33724, 0.36051, -116.45 },
};

// Correlated colour temperature by Robertson's method; 0 when the chromaticity lies outside the
// table's range.
double RobertsonTemperature(double x, double y)
{
    // Converts xy to the CIE 1960 uv coordinates in which the isotemperature lines are tabulated;
    // the zero test protects the two divisions below.
    const double denom = -x + 6.0 * y + 1.5;
    if (denom == 0.0 || !std::isfinite(denom))
        return 0.0;
    const double us = 2.0 * x / denom;
    const double vs = 3.0 * y / denom;
    double dPrev = 0.0;
    for (int i = 0; i < 31; ++i) {
        const RobertsonLine& l = kRobertson[i];
        // Signed distance of the point from line i. For x = 0.3127, y = 0.3290 (u = 0.1978, v =
        // 0.3122) it is about +0.0014 at 150 mireds and -0.0081 at 175, so the point lies between
        // those two lines.
        const double d = ((vs - l.v) - l.t * (us - l.u)) / std::sqrt(1.0 + l.t * l.t);
        // The sign change of d between two lines brackets the chromaticity (a zero d is the
        // line itself); tested without dividing so that d = 0 needs no special value.
        if (i > 0 && ((dPrev < 0.0 && d >= 0.0) || (dPrev > 0.0 && d <= 0.0))) {
            // Interpolates in mireds, not kelvins: the distances above give 150 + 25 x 0.15 =
            // 153.75 mireds, or about 6504 K. The divisor cannot be zero, because dPrev is
            // non-zero and d is zero or of opposite sign.
            const double mPrev = kRobertson[i - 1].mired;
            return 1000000.0 / (mPrev + (l.mired - mPrev) * dPrev / (dPrev - d));
        }
        dPrev = d;
    }
    return 0.0;
}

// The identity LUT of the Lab and XYZ profiles: no grid, no stages, values pass through.
cLUT IdentityLUT()
{
    return cLUT(0, 3, 3, false);
}

} // namespace

// ---- helpers -------------------------------------------------------------------------------

bool BuildRGB2XYZ_TransferMatrix(mat33real_t& m, const sCIExyY& white, const sCIExyYTriple& primaries)
{
    // Finds one scale per primary so that the three scaled columns add up to the white point,
    // which makes RGB (1, 1, 1) map to white with Y = 1. The Y values of white and primaries are
    // ignored.
    const float xw = white.x, yw = white.y;
    if (!std::isfinite(xw) || !std::isfinite(yw) || yw == 0.0f)
        return false;
    const sCIExyY* p[3] = { &primaries.red, &primaries.green, &primaries.blue };
    mat33real_t pm;
    for (int k = 0; k < 3; ++k) {
        pm.m[0][k] = p[k]->x;
        pm.m[1][k] = p[k]->y;
        // Each column holds x, y and z = 1 - x - y of one primary. Primaries on one line in the xy
        // plane make the matrix singular, so no scales exist.
        pm.m[2][k] = 1.0f - p[k]->x - p[k]->y;
    }
    mat33real_t inverse;
    if (!pm.InverseTo(inverse) || !AllFinite(inverse))
        return false;
    // White as XYZ at Y = 1: x = 0.3127, y = 0.3290 gives 0.9505, 1, 1.0891.
    vec3real_t w;
    w[0] = xw / yw;
    w[1] = 1.0f;
    w[2] = (1.0f - xw - yw) / yw;
    const vec3real_t s = inverse * w;
    mat33real_t result;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            result.m[r][k] = pm.m[r][k] * s[k];
    if (!AllFinite(result))
        return false;
    // Written only after all checks, so a false return leaves the caller's matrix as it was.
    m = result;
    return true;
}

bool AdaptMatrixToD50(mat33real_t& m, const sCIExyY& white)
{
    sCIEXYZ w;
    // Y is fixed at 1 to match the scale of the matrix built above, whatever luminance the
    // caller's white carries.
    w.Set(sCIExyY(white.x, white.y, 1.0f));
    mat33real_t a;
    if (!AdaptationMatrix(a, w, D50_XYZ, nullptr) || !AllFinite(a))
        return false;
    // The adaptation multiplies from the left because it acts on the XYZ result, adapting each
    // colorant column. On failure m is unchanged.
    m = a * m;
    return true;
}

QString ShortIdentifyWhitePoint(const sCIExyY& white)
{
    const double x = white.x, y = white.y;
    if (!std::isfinite(x) || !std::isfinite(y))
        return QString();
    // Takes the first entry in table order, not the nearest. The limit is on the squared distance:
    // 0.002 off in x alone gives 0.000004 and matches, 0.003 gives 0.000009 and does not.
    for (const NamedWhite& e : NamedWhites()) {
        const double dx = x - e.x, dy = y - e.y;
        if (dx * dx + dy * dy <= 0.000005)
            return e.name;
    }
    const double temp = RobertsonTemperature(x, y);
    if (!(temp > 0.0) || !std::isfinite(temp))
        return QString();
    // Rounds to the nearest kelvin, so 5002.6 becomes "5003K".
    return QStringLiteral("%1K").arg(static_cast<long long>(std::floor(temp + 0.5)));
}

// ---- creators ------------------------------------------------------------------------------

cProfile::ptr_t cProfile::CreateRGB(const sCIExyY* white, const sCIExyYTriple* primaries, const cGammaTable* curves)
{
    // A null white is allowed and leaves out the white point and colorants; a white that is given
    // but unusable fails the whole call.
    if (white && !IsUsableWhite(*white))
        return {};

    ptr_t profile(new cProfile);
    profile->deviceClass = icSigDisplayClass;
    profile->colorSpace = icSigRgbData;
    profile->pcs = icSigXYZData;

    profile->SetTag(icSigProfileDescriptionTag, QStringLiteral("RGB %1virtual profile").arg(WhitePointLabel(white)));
    profile->SetTag(icSigDeviceModelDescTag, QStringLiteral("RGB built-in"));
    profile->SetTag(icSigCopyrightTag, QString::fromLatin1(BuiltinCopyrightNotice));

    if (white) {
        sCIEXYZ wtpt;
        wtpt.Set(*white);
        profile->SetTag(icSigMediaWhitePointTag, wtpt);
        if (primaries) {
            // The media white tag keeps the caller's Y, while the colorants are computed for Y =
            // 1.
            const sCIExyY w(white->x, white->y, 1.0f);
            mat33real_t m;
            if (!BuildRGB2XYZ_TransferMatrix(m, w, *primaries) || !AdaptMatrixToD50(m, w))
                return {};
            static constexpr icTagSignature colorants[3]
                = { icSigRedColorantTag, icSigGreenColorantTag, icSigBlueColorantTag };
            // Column k is the XYZ of primary k, so the tags take the matrix by columns, not by
            // rows.
            for (int k = 0; k < 3; ++k)
                profile->SetTag(colorants[k], sCIEXYZ(m.m[0][k], m.m[1][k], m.m[2][k]));
        }
    }
    // Must point to three tables, in the order red, green, blue.
    if (curves) {
        profile->SetTag(icSigRedTRCTag, curves[0]);
        profile->SetTag(icSigGreenTRCTag, curves[1]);
        profile->SetTag(icSigBlueTRCTag, curves[2]);
    }
    if (primaries)
        profile->SetTag(icSigChromaticityTag, primaries);
    return profile;
}

// Follows CreateRGB without colorants. The curve is what makes the result count as a matrix/shaper
// profile, since IsMatrixShaper looks only for the gray curve tag here.
cProfile::ptr_t cProfile::CreateGray(const sCIExyY* white, const cGammaTable* curve)
{
    if (white && !IsUsableWhite(*white))
        return {};

    ptr_t profile(new cProfile);
    profile->deviceClass = icSigDisplayClass;
    profile->colorSpace = icSigGrayData;
    profile->pcs = icSigXYZData;
    profile->SetTag(icSigProfileDescriptionTag, QStringLiteral("Gray %1virtual profile").arg(WhitePointLabel(white)));
    profile->SetTag(icSigDeviceModelDescTag, QStringLiteral("Gray built-in"));
    if (white) {
        sCIEXYZ wtpt;
        wtpt.Set(*white);
        profile->SetTag(icSigMediaWhitePointTag, wtpt);
    }
    if (curve)
        profile->SetTag(icSigGrayTRCTag, *curve);
    return profile;
}

cProfile::ptr_t cProfile::CreateLab(const sCIExyY* white)
{
    // Without primaries and curves this can fail only on an unusable white point.
    ptr_t profile = CreateRGB(white, nullptr, nullptr);
    if (!profile)
        return {};
    profile->deviceClass = icSigAbstractClass;
    profile->colorSpace = icSigLabData;
    profile->pcs = icSigLabData;
    profile->SetTag(icSigProfileDescriptionTag, QStringLiteral("Lab %1identity").arg(WhitePointLabel(white)));
    profile->SetTag(icSigDeviceModelDescTag, QStringLiteral("Lab built-in"));
    const cLUT identity = IdentityLUT();
    profile->SetTag(icSigAToB0Tag, identity);
    profile->SetTag(icSigBToA0Tag, identity);
    return profile;
}

cProfile::ptr_t cProfile::CreateXYZ()
{
    sCIExyY d50;
    d50.Set(D50_XYZ);
    ptr_t profile = CreateRGB(&d50, nullptr, nullptr);
    if (!profile)
        return {};
    profile->deviceClass = icSigAbstractClass;
    profile->colorSpace = icSigXYZData;
    profile->pcs = icSigXYZData;
    profile->SetTag(icSigProfileDescriptionTag, QStringLiteral("XYZ identity"));
    profile->SetTag(icSigDeviceModelDescTag, QStringLiteral("XYZ built-in"));
    const cLUT identity = IdentityLUT();
    profile->SetTag(icSigAToB0Tag, identity);
    profile->SetTag(icSigBToA0Tag, identity);
    // The preview tag makes IsIntentSupported accept the perceptual intent in the third direction
    // too; the Lab profile has no such tag.
    profile->SetTag(icSigPreview0Tag, identity);
    return profile;
}

cProfile::ptr_t cProfile::Create_sRGB()
{
    // The sRGB decoding curve: a power of 2.4 on (v + 0.055) / 1.055, and v / 12.92 below 0.04045.
    // Both branches give about 0.00313 at the joint, so the curve has no visible step there.
    static constexpr float params[5] = { 2.4f, 1.0f / 1.055f, 0.055f / 1.055f, 1.0f / 12.92f, 0.04045f };
    cGammaTable curves[3];
    curves[0].Build(1024, 4, params);
    curves[1] = curves[0];
    curves[2] = curves[0];

    sCIExyY white;
    white.SetWhitePointFromTemp(6504);
    sCIExyYTriple primaries;
    primaries.red = sCIExyY(0.64f, 0.33f, 1.0f);
    primaries.green = sCIExyY(0.30f, 0.60f, 1.0f);
    primaries.blue = sCIExyY(0.15f, 0.06f, 1.0f);

    ptr_t profile = CreateRGB(&white, &primaries, curves);
    if (!profile)
        return {};
    // Replaces the generic texts that CreateRGB has already set.
    profile->SetTag(icSigProfileDescriptionTag, QStringLiteral("sRGB IEC61966-2.1"));
    profile->SetTag(icSigDeviceModelDescTag, QStringLiteral("sRGB built-in"));
    return profile;
}

cProfile::ptr_t cProfile::Create_CMYK()
{
    // Has to come before Load, which can find the resource path only once the resources are
    // registered.
    InitBuiltinProfileResources();
    ptr_t profile(new cProfile);
    if (!profile->Load(QString::fromLatin1(BuiltinCMYKResource)))
        return {};
    // Texts found in the loaded profile win; these defaults only fill gaps.
    if (!profile->GetTag(icSigProfileDescriptionTag))
        profile->SetTag(icSigProfileDescriptionTag, QStringLiteral("CMYK virtual profile"));
    if (!profile->GetTag(icSigDeviceModelDescTag))
        profile->SetTag(icSigDeviceModelDescTag, QStringLiteral("CMYK built-in"));
    return profile;
}

} // namespace Nuvra::CMM
