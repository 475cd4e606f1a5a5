/*
 * Holds the lens blur's parameters and presets, moves them between settings, document metadata and
 * presets, and runs the blur core. A change in the panel clamps the value into m_uiParams and
 * calls OnParamsChanged, which requests a new result and refreshes the shape picture and the
 * preset controls. ParamsToMT copies m_uiParams to m_jobParams, and Evaluate passes only that copy
 * to the core. Loaded parameters are clamped before they replace m_uiParams, and the panel is then
 * filled from them.
 */
#include "filters/lensblur/lensblur.h"

#include "base/settings.h"
#include "filtercores/lensblur/lensblurcore.h"
#include "filtercores/lensblur/levelrect.h"
#include "filtercores/lensblur/metaparameters.h"
#include "ui_lensblur.h"

#include <QtCore/QDebug>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Nuvra::Document::Filters {

namespace {

// Ties a settings name to a parameter field. Saving and restoring both walk the same table, so a
// field added there is handled in both directions.
struct SettingsKey
{
    const char* key;
    int LensBlurParams::*field;
};

// In the order they are written; the defaults are the record's own.
constexpr SettingsKey LensKeys[] = {
    { "Radius", &LensBlurParams::Radius },
    { "ToolMode", &LensBlurParams::ToolMode },
    { "Flags", &LensBlurParams::Flags },
    { "Creamy", &LensBlurParams::Creamy },
    { "Vertices", &LensBlurParams::Vertices },
    { "Curvature", &LensBlurParams::Curvature },
    { "Angle", &LensBlurParams::Angle },
};

// A settings value as an int; text that is no number, or a number beyond int, gives the default.
int readInt(const ISettings& settings, const char* key, int fallback)
{
    bool ok = false;
    // Parsed as 64 bits so that a number beyond int can be seen and refused: 3000000000 gives the
    // fallback and does not wrap to a negative value.
    const qlonglong value = settings.value(QString::fromLatin1(key), fallback).toLongLong(&ok);
    if (!ok || value < INT_MIN || value > INT_MAX)
        return fallback;
    return int(value);
}

} // namespace

LensBlur::LensBlur(bool dialogButtons, bool needSplit)
    : m_dialogButtons(dialogButtons)
    , m_needSplit(needSplit)
{
    SetReduction(true);
    SetPreviewFixedBox(false);
}

LensBlur::~LensBlur()
{
    m_presets.clear();
    m_previews.clear();
}

void LensBlur::SaveParameters(ISettings& settings, bool keepPresets) const
{
    for (const SettingsKey& k : LensKeys)
        settings.setValue(QString::fromLatin1(k.key), m_uiParams.*k.field);
    if (!keepPresets)
        savePresets(settings);
}

void LensBlur::RestoreParameters(ISettings& settings, bool keepPresets)
{
    const sParams defaults;
    sParams read;
    for (const SettingsKey& k : LensKeys)
        read.*k.field = readInt(settings, k.key, defaults.*k.field);
    // This must come before loadPresets: a selected preset then overwrites its six options, while
    // ToolMode keeps the value read here. With an edited state (index -1) all the values read here
    // stay.
    m_uiParams = lensParamsClamped(read);
    if (!keepPresets)
        loadPresets(settings);
    ParamsToUI();
}

void LensBlur::savePresets(ISettings& settings) const
{
    settings.beginGroup(QStringLiteral("Presets"));
    settings.remove(QString());
    // The list holds the built-in presets, one separator and the user presets, so 5 entries with 1
    // built-in leave 3 to store. An empty list would give -1, hence the lower limit of 0.
    const int count = std::max(0, int(m_presets.size()) - m_builtInCount - 1);
    settings.setValue(QStringLiteral("UserPresetCount"), count);
    for (int i = 1; i <= count; ++i) {
        QString text;
        // The separator sits at index m_builtInCount, so user preset 1 is the entry right after
        // it.
        m_presets[m_builtInCount + i].saveTo(text);
        settings.setValue(QStringLiteral("UserPreset%1").arg(i), text);
    }
    settings.setValue(QStringLiteral("UserCurrentPreset"), m_currentPreset);
    settings.setValue(QStringLiteral("UserLastdefPreset"), m_lastBuiltIn);
    settings.endGroup();
}

void LensBlur::loadPresets(ISettings& settings)
{
    settings.beginGroup(QStringLiteral("Presets"));
    m_presets.clear();
    // FillDefaultPresets is virtual, so the number of built-in presets is taken from the list it
    // leaves. It must be read before the separator is appended.
    FillDefaultPresets();
    m_builtInCount = int(m_presets.size());
    m_presets.append(BasePreset(QString(), 0));
    const int count = std::clamp(readInt(settings, "UserPresetCount", 0), 0, MaxUserPresets);
    for (int i = 1; i <= count; ++i) {
        BasePreset preset;
        // An unreadable entry is skipped: stopping here would drop every later preset at the
        // next save.
        if (preset.loadFrom(settings.value(QStringLiteral("UserPreset%1").arg(i)).toString()))
            m_presets.append(preset);
        else
            qWarning().noquote()
                << QStringLiteral("%1: stored preset %2 is unreadable and is skipped.").arg(FilterName()).arg(i);
    }
    // Indexes the whole list, separator included, so it can be checked only after the user presets
    // are loaded. An index past the end falls back to the first preset; any negative one becomes
    // -1, which stands for edited parameters that belong to no preset.
    m_currentPreset = readInt(settings, "UserCurrentPreset", 0);
    m_lastBuiltIn = std::clamp(readInt(settings, "UserLastdefPreset", 0), 0, std::max(0, m_builtInCount - 1));
    if (m_currentPreset >= int(m_presets.size()))
        m_currentPreset = 0;
    if (m_currentPreset >= 0)
        FilterParamsFromPreset(m_presets[m_currentPreset]);
    else
        m_currentPreset = -1;
    settings.endGroup();
}

void LensBlur::FillDefaultPresets()
{
    // Flags 0 leaves the polygon bit clear, so this is a circle of radius 15; the 3 vertices take
    // effect only once the bit is set.
    m_presets.append(makePreset({ "NUVRA Default", 15, 0, 0, 3, 0, 0 }));
}

void LensBlur::FilterParamsFromPreset(const BasePreset& preset)
{
    fromPresetToParams(preset, m_uiParams);
}

void LensBlur::FilterParamsToPreset(BasePreset& preset)
{
    toPresetFromParams(preset, m_uiParams);
}

void LensBlur::fromPresetToParams(const BasePreset& preset, sParams& params)
{
    lensParamsFromPreset(preset, params);
}

// ToolMode is not written, so a preset carries no mode and applying one leaves the current mode
// alone.
void LensBlur::toPresetFromParams(BasePreset& preset, const sParams& params)
{
    preset.set(PresetRadius, params.Radius);
    preset.set(PresetFlags, params.Flags);
    preset.set(PresetCreamy, params.Creamy);
    preset.set(PresetVertices, params.Vertices);
    preset.set(PresetCurvature, params.Curvature);
    preset.set(PresetAngle, params.Angle);
}

BasePreset LensBlur::makePreset(const PresetValues& v)
{
    BasePreset preset(QString::fromLatin1(v.name), 0);
    sParams params;
    params.Radius = v.radius;
    params.Flags = v.flags;
    params.Creamy = v.creamy;
    params.Vertices = v.vertices;
    params.Curvature = v.curvature;
    params.Angle = v.angle;
    toPresetFromParams(preset, params);
    return preset;
}

void LensBlur::OnConnectImageWindow()
{
    SimpleFilter::OnConnectImageWindow();
    // Every attachment starts in the fast preview.
    if (!hasFlag(Reduction))
        OnPreviewClicked(FastPreviewId);
}

void LensBlur::OnDisconnectImageWindow()
{
    SimpleFilter::OnDisconnectImageWindow();
}

void LensBlur::SaveParamsToMeta(shared_ptr<DocumentData>& document) const
{
    if (ParamsDataHolder* holder = rwMetaParameters<ParamsDataHolder>(document, MetaSection, MetaValueName))
        holder->params = m_uiParams;
}

// Returns false and leaves the current parameters untouched if the document holds no lens entry.
bool LensBlur::RestoreParamsFromMeta(const shared_ptr<DocumentData>& document)
{
    const ParamsDataHolder* holder = metaParameters<ParamsDataHolder>(document, MetaSection, MetaValueName);
    if (!holder)
        return false;
    m_uiParams = lensParamsClamped(holder->params);
    ParamsToUI();
    return true;
}

bool LensBlur::IsEqualParams() const
{
    return m_uiParams == m_jobParams;
}

void LensBlur::ParamsToMT()
{
    m_jobParams = m_uiParams;
}

void LensBlur::PrepareOpacityBounds(RectT<int>& rect)
{
    // Grows the rectangle on all four sides by the blur's reach: with a reach of 10, (0, 0, 100,
    // 50) becomes (-10, -10, 110, 60).
    const int m = lensBlurReach(m_uiParams);
    rect = RectT<int>(rect.left - m, rect.top - m, rect.right + m, rect.bottom + m);
}

void LensBlur::RunCore(const std::function<bool()>& core)
{
    struct Isolation
    {
        DataStorage::ProgressData& progress;
        explicit Isolation(DataStorage::ProgressData& p)
            : progress(p)
        {
            progress.startIsolation();
        }
        // Being a destructor, this closes the sub-range on every way out, including an exception
        // thrown by the core.
        ~Isolation() { progress.endIsolation(); }
    } isolation(progress());
    if (!core() && !progress().isCanceled())
        ReportEvalFailure();
}

void LensBlur::Evaluate(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst,
    const DataStorage::tRegion<int>& region, int shift)
{
    RunCore([&] {
        MarkupValHelper uniform;
        return LensBlurCore(region, src, m_jobParams, dst, &uniform, shift, &progress());
    });
}

Nuvra::Detail::RectT<double> LensBlur::ImageRectAtLevel(
    const Nuvra::Detail::SizeT<int>& size, const PointT<int>& offset, int shift)
{
    return imageRectAtLevel(size, offset, shift);
}

void LensBlur::OnCreamyChanged(int creamy)
{
    // The comparison uses the value as received, so an unchanged value starts no new computation
    // and does not mark the preset as edited. Curvature and angle work the same way.
    if (creamy == m_uiParams.Creamy)
        return;
    m_uiParams.Creamy = std::clamp(creamy, LensCreamyMin, LensCreamyMax);
    OnParamsChanged();
}

void LensBlur::OnCurvatureChanged(int curvature)
{
    if (curvature == m_uiParams.Curvature)
        return;
    m_uiParams.Curvature = std::clamp(curvature, LensCurvatureMin, LensCurvatureMax);
    OnParamsChanged();
}

void LensBlur::OnAngleChanged(int angle)
{
    if (angle == m_uiParams.Angle)
        return;
    m_uiParams.Angle = std::clamp(angle, LensAngleMin, LensAngleMax);
    OnParamsChanged();
}

// For edits of single parameters only. Choosing a preset must not come through here, because
// my_optionValueChanged would at once put the preset controls into their edited state;
// my_comboPresets_changed therefore makes the other two calls itself.
void LensBlur::OnParamsChanged()
{
    DefferedUpdate();
    KernelPreviewReset();
    my_optionValueChanged();
}

void LensBlur::UpdateResult()
{
    DefferedUpdate();
}

} // namespace Nuvra::Document::Filters
