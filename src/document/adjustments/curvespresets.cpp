/*
 * Keeps named sets of curves in a presets file. Load and Save of the collection leave opening,
 * enumerating and writing to the shared presets helpers, which are given the Preset type that
 * reads and writes one entry. An entry is a colour space number plus a group per channel, each
 * with a spline flag, a point array and a value array. Reading distrusts the file: numbers are
 * range-checked, array sizes limited and channels of a foreign colour space skipped. The modified
 * flag links changes, Save and the destructor.
 */
#include "document/adjustments/curvespresets.h"

#include "datastorage/plane/channelset.h"
#include "document/adjustments/presetsfile.h"
#include "platform/locations.h"

#include <cmath>

namespace Nuvra::Document {

using namespace DataStorage;

namespace {

// These names are the file format: Load and Save share them, and a renamed key makes existing
// preset files lose that part on reading.
const QString GroupKey = QStringLiteral("CurvesPreset");
const QString ColorSpaceKey = QStringLiteral("ColorSpace");
const QString ChannelsKey = QStringLiteral("Channels");
const QString SplineModeKey = QStringLiteral("SplineMode");
const QString PointsKey = QStringLiteral("Points");
const QString CurvesKey = QStringLiteral("Curves");

// A number in 0..1, or false for a missing, unreadable or out-of-range one.
bool readUnit(const ISettings& settings, const QString& key, float& out)
{
    bool ok = false;
    // The range test is phrased so that NaN fails it as well. On failure the caller's variable is
    // left unchanged.
    const double v = settings.value(key, 0.0).toDouble(&ok);
    if (!ok || !(v >= 0.0 && v <= 1.0))
        return false;
    out = float(v);
    return true;
}

// Reads one curve inside its channel group; false when an array claims more elements than a
// curve can hold.
bool readCurve(const ISettings& settings, CurvesParam& p)
{
    p.splineMode = settings.value(SplineModeKey, true).toBool();
    // The claimed size is checked before any element is read, so a damaged count can't cause a
    // huge loop or allocation.
    const int m = settings.beginReadArray(PointsKey);
    bool sane = m <= CurvesPresets::MaxPoints;
    for (int j = 0; sane && j < m; ++j) {
        settings.setArrayIndex(j);
        PointT<float> q;
        if (!readUnit(settings, QStringLiteral("X"), q.x) || !readUnit(settings, QStringLiteral("Y"), q.y))
            break;
        // X must rise strictly. With X values 0, 0.5, 0.5, 1 reading stops at the third point and
        // the first two are kept: a bad point shortens the curve but doesn't reject it, unlike an
        // excessive array size.
        if (!p.points.empty() && !(q.x > p.points.back().x))
            break;
        p.points.push_back(q);
    }
    // Reached on every path, also after a break or an excessive size, because each beginReadArray
    // must be paired before the next array or group is opened.
    settings.endArray();
    const int k = settings.beginReadArray(CurvesKey);
    sane = sane && k <= CurvesPresets::MaxValues;
    for (int j = 0; sane && j < k; ++j) {
        settings.setArrayIndex(j);
        float v = 0.0f;
        if (!readUnit(settings, QStringLiteral("M"), v))
            break;
        p.curve.push_back(v);
    }
    settings.endArray();
    return sane;
}

} // namespace

// A colour space of 0, which is also what a missing key yields, ends the reading with the curves
// untouched.
void CurvesPresets::Preset::Load(const ISettings& settings)
{
    colorSpace = settings.value(ColorSpaceKey, 0).toInt();
    if (colorSpace == 0)
        return;
    settings.beginGroup(ChannelsKey);
    const QStringList groups = settings.childGroups();
    for (const QString& name : groups) {
        const Channel c = channelId(name.toLatin1().constData());
        // A curve under ChNone is accepted for any colour space. For a real channel, a set of just
        // that channel tells which space it belongs to. The skip comes before beginGroup, so the
        // group nesting stays balanced.
        if (c != ChNone) {
            ChannelSet one;
            one.addChannel(c);
            if (one.incompleteColorSpace() != colorSpace)
                continue;
        }
        settings.beginGroup(name);
        CurvesParam p;
        // Curves that change nothing are not stored, so a channel absent from the map means
        // identity.
        if (readCurve(settings, p) && !p.IsIdentity())
            curves[c] = p;
        settings.endGroup();
    }
    settings.endGroup();
}

void CurvesPresets::Preset::Save(ISettings& settings) const
{
    settings.setValue(ColorSpaceKey, colorSpace);
    settings.beginGroup(ChannelsKey);
    for (const auto& [c, p] : curves) {
        settings.beginGroup(QString::fromLatin1(channelName(c)));
        // An identity curve writes no keys, in line with Load, which drops such curves.
        if (!p.IsIdentity()) {
            settings.setValue(SplineModeKey, p.splineMode);
            // Empty arrays are left out. Load then reads a size of 0 for them and gets an empty
            // vector back.
            if (!p.points.empty()) {
                settings.beginWriteArray(PointsKey, int(p.points.size()));
                for (size_t j = 0; j < p.points.size(); ++j) {
                    settings.setArrayIndex(int(j));
                    settings.setValue(QStringLiteral("X"), double(p.points[j].x));
                    settings.setValue(QStringLiteral("Y"), double(p.points[j].y));
                }
                settings.endArray();
            }
            if (!p.curve.empty()) {
                settings.beginWriteArray(CurvesKey, int(p.curve.size()));
                for (size_t j = 0; j < p.curve.size(); ++j) {
                    settings.setArrayIndex(int(j));
                    settings.setValue(QStringLiteral("M"), double(p.curve[j]));
                }
                settings.endArray();
            }
        }
        settings.endGroup();
    }
    settings.endGroup();
}

CurvesPresets::CurvesPresets(const QString& fileName)
    : m_fileName(fileName)
{
}

// Writes changes that no successful Save has stored yet.
CurvesPresets::~CurvesPresets()
{
    if (modified)
        Save();
}

QString CurvesPresets::DefaultFileName()
{
    return Locations::userAppDataFolder() + QStringLiteral("/curves.presets");
}

void CurvesPresets::Load()
{
    // When no settings object comes back, the presets in memory stay as they are.
    if (std::unique_ptr<ISettings> settings = OpenPresetsFile(m_fileName, "Curves"))
        ReadPresets<Preset>(*settings, GroupKey, "Curves", m_fileName, presets);
}

bool CurvesPresets::Save()
{
    const bool saved = WritePresetsFile(
        m_fileName, "Curves", [this](ISettings& settings) { WritePresets(settings, GroupKey, presets); }, m_lastError);
    // The flag is cleared only on success, so after a failed write the destructor tries once more;
    // the reason for the failure is passed out through m_lastError.
    if (saved)
        modified = false;
    return saved;
}

QString CurvesPresets::GenPresetName()
{
    return FreePresetName(presets, nameCounter);
}

QString CurvesPresets::FindPresetName(const CurvesParamMap& curves) const
{
    // Only the curves are compared, exactly and without a tolerance; the preset's colour space
    // plays no part.
    return MatchingPresetName(
        presets, curves, [](const Preset& preset, const CurvesParamMap& values) { return preset.curves == values; });
}

void CurvesPresets::Add(const QString& name, SmartPtr<Preset>& preset)
{
    AddPreset(*this, name, preset);
}

void CurvesPresets::Remove(const QString& name)
{
    RemovePreset(*this, name);
}

// Mutex, Acquire and Release must all name the same SharedPresets instantiation, as that is what
// ties the lock to the shared object it belongs to.
QMutex& CurvesPresets::Mutex()
{
    return SharedPresets<CurvesPresets>::Mutex();
}

SmartPtr<CurvesPresets> CurvesPresets::Acquire()
{
    return SharedPresets<CurvesPresets>::Acquire();
}

void CurvesPresets::Release(SmartPtr<CurvesPresets>& reference)
{
    SharedPresets<CurvesPresets>::Release(reference);
}

} // namespace Nuvra::Document
