/*
 * Keeps the user's named Levels settings and moves them to and from their file. The shared preset
 * templates do the file handling, locking and process-wide sharing, while this code supplies the
 * layout of one preset and the test for equal settings. Add and Remove mark the store modified, a
 * successful Save clears the mark, and the destructor writes if it is still set.
 */
#include "document/adjustments/levelspresets.h"

#include "datastorage/plane/channelset.h"
#include "document/adjustments/presetsfile.h"
#include "platform/locations.h"

#include <algorithm>
#include <cmath>

namespace Nuvra::Document {

using namespace DataStorage;

namespace {

// These strings are the file format: with a different group key, existing files would read as
// holding no presets.
const QString GroupKey = QStringLiteral("LevelsPreset");
const QString ColorSpaceKey = QStringLiteral("ColorSpace");
const QString ChannelsKey = QStringLiteral("Channels");

// A value outside its range is brought into it, so that one bad number does not cost the rest of
// the preset; a missing or unreadable one takes the identity's value.
float readClamped(const ISettings& settings, const QString& key, float identity, float lo, float hi)
{
    bool ok = false;
    const double v = settings.value(key).toDouble(&ok);
    // The text "nan" converts successfully and would pass through the clamp, hence the separate
    // test. A gamma of 25 is read as 10.
    if (!ok || std::isnan(v))
        return identity;
    return float(std::clamp(v, double(lo), double(hi)));
}

} // namespace

void LevelsPresets::Preset::Load(const ISettings& settings)
{
    colorSpace = settings.value(ColorSpaceKey, 0).toInt();
    // Without a color space the preset stays empty, and ReadPresets drops it.
    if (colorSpace == 0)
        return;
    settings.beginGroup(ChannelsKey);
    const QStringList groups = settings.childGroups();
    for (const QString& name : groups) {
        const Channel c = channelId(name.toLatin1().constData());
        // A channel of another color space is skipped; the composite is accepted for any. The skip
        // comes before beginGroup(name), so that the groups stay balanced.
        if (c != ChNone) {
            ChannelSet one;
            one.addChannel(c);
            if (one.incompleteColorSpace() != colorSpace)
                continue;
        }
        settings.beginGroup(name);
        LevelsParam r;
        r.SrcDark = readClamped(settings, QStringLiteral("SrcDark"), 0.0f, 0.0f, 1.0f);
        r.SrcLight = readClamped(settings, QStringLiteral("SrcLight"), 1.0f, 0.0f, 1.0f);
        r.DstDark = readClamped(settings, QStringLiteral("DstDark"), 0.0f, 0.0f, 1.0f);
        r.DstLight = readClamped(settings, QStringLiteral("DstLight"), 1.0f, 0.0f, 1.0f);
        r.Gamma = readClamped(settings, QStringLiteral("Gamma"), 1.0f, MinGamma, MaxGamma);
        settings.endGroup();
        // Should two group names give the same channel, the later one decides even when it is the
        // identity, hence the erase.
        if (r.isIdentity())
            params.erase(c);
        else
            params[c] = r;
    }
    settings.endGroup();
}

// The caller has selected the array item, and both levels of groups opened here are closed again,
// so it can go on to the next item.
void LevelsPresets::Preset::Save(ISettings& settings) const
{
    settings.setValue(ColorSpaceKey, colorSpace);
    settings.beginGroup(ChannelsKey);
    for (const auto& [c, r] : params) {
        settings.beginGroup(QString::fromLatin1(channelName(c)));
        if (!r.isIdentity()) {
            settings.setValue(QStringLiteral("SrcDark"), double(r.SrcDark));
            settings.setValue(QStringLiteral("SrcLight"), double(r.SrcLight));
            settings.setValue(QStringLiteral("DstDark"), double(r.DstDark));
            settings.setValue(QStringLiteral("DstLight"), double(r.DstLight));
            settings.setValue(QStringLiteral("Gamma"), double(r.Gamma));
        }
        settings.endGroup();
    }
    settings.endGroup();
}

LevelsPresets::LevelsPresets(const QString& fileName)
    : m_fileName(fileName)
{
}

LevelsPresets::~LevelsPresets()
{
    // A failure here is only logged, since nobody can ask for LastError() any more.
    if (modified)
        Save();
}

QString LevelsPresets::DefaultFileName()
{
    return Locations::userAppDataFolder() + QStringLiteral("/levels.presets");
}

QString LevelsPresets::AsideFileName(const QString& fileName)
{
    return PresetsAsideFileName(fileName);
}

void LevelsPresets::Load()
{
    // On null the store stays empty and unmodified, so merely closing the panels does not write an
    // empty store over a file that could not be read.
    if (std::unique_ptr<ISettings> settings = OpenPresetsFile(m_fileName, "Levels"))
        ReadPresets<Preset>(*settings, GroupKey, "Levels", m_fileName, presets);
}

bool LevelsPresets::Save()
{
    const bool saved = WritePresetsFile(
        m_fileName, "Levels", [this](ISettings& settings) { WritePresets(settings, GroupKey, presets); }, m_lastError);
    // After a failure the mark stays, so the destructor tries again.
    if (saved)
        modified = false;
    return saved;
}

QString LevelsPresets::GenPresetName()
{
    // The counter is not saved and starts at 1 in a new store. With Custom1 and Custom2 loaded,
    // the first call returns Custom3 and leaves the counter at 4.
    return FreePresetName(presets, nameCounter);
}

QString LevelsPresets::FindPresetName(const LevelsParamMap& params) const
{
    return MatchingPresetName(presets, params, [](const Preset& preset, const LevelsParamMap& values) {
        const LevelsParamMap& m = preset.params;
        // With equal sizes both iterators end together, and the maps' channel order pairs the
        // records. The color space is not compared, so a preset holding only the composite can
        // match in any document.
        if (m.size() != values.size())
            return false;
        for (auto a = m.begin(), b = values.begin(); a != m.end(); ++a, ++b)
            if (a->first != b->first || !a->second.isEqual(b->second))
                return false;
        return true;
    });
}

void LevelsPresets::Add(const QString& name, SmartPtr<Preset>& preset)
{
    // The map refers to the caller's object, so later edits through that pointer change the store
    // without marking it modified. The pointer must not be null, because saving and matching
    // dereference it.
    AddPreset(*this, name, preset);
}

void LevelsPresets::Remove(const QString& name)
{
    RemovePreset(*this, name);
}

QMutex& LevelsPresets::Mutex()
{
    // The mutex is not recursive: calling Add, Remove, Acquire or Release while holding it
    // deadlocks.
    return SharedPresets<LevelsPresets>::Mutex();
}

SmartPtr<LevelsPresets> LevelsPresets::Acquire()
{
    return SharedPresets<LevelsPresets>::Acquire();
}

void LevelsPresets::Release(SmartPtr<LevelsPresets>& reference)
{
    // A reference that is dropped without this call leaves the process-wide one in place, so the
    // store is not destroyed and saved at that point.
    SharedPresets<LevelsPresets>::Release(reference);
}

} // namespace Nuvra::Document
