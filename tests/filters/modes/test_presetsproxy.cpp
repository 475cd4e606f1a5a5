// The presets of each of the five modes reached through PresetsProxy: an import through the list,
// then the combo box, the selection and the stored user presets in step, and the settings group
// each mode keeps them in.

#include "filters/modes/modesfixture.h"

#include <QtWidgets/QComboBox>

#include <climits>

namespace test_presetsproxy {

using namespace Nuvra;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Filters;
using namespace Nuvra::Document::Test;

struct ProxyCase
{
    const char* name;
    // Where the mode keeps its parameters and presets, and its own FilterName().
    const char* group;
    const char* filterName;
    // The preset keys of the mode's store.
    const char* countKey;
    const char* presetKey;
    const char* currentKey;
    std::function<WorkSpaceFilter*(StrokeTools&)> make;
    // The parameters shown, as preset options.
    std::function<BasePreset(const WorkSpaceFilter&)> shown;
};

BasePreset lensShown(const WorkSpaceFilter& f)
{
    BasePreset p;
    LensBlur::toPresetFromParams(p, static_cast<const LensBlur&>(f).UiParams());
    return p;
}

const ProxyCase Cases[] = {
    { "Lentiko", "Lentiko", "ParvexLentiko", "UserNewPresetCount", "UserNewPreset%1", "UserNewCurrentPreset",
        [](StrokeTools& u) -> WorkSpaceFilter* { return new ParvexLentiko(u); },
        [](const WorkSpaceFilter& f) {
            BasePreset p;
            static_cast<const Lentiko&>(f).FilterParamsFromUi(p);
            return p;
        } },
    { "TiltShift", "TiltShift", "TiltShift", "UserPresetCount", "UserPreset%1", "UserCurrentPreset",
        [](StrokeTools&) -> WorkSpaceFilter* { return new ParvexTiltShift; }, lensShown },
    { "BlurIris", "BlurIris", "BlurIris", "UserPresetCount", "UserPreset%1", "UserCurrentPreset",
        [](StrokeTools&) -> WorkSpaceFilter* { return new ParvexBlurIris; }, lensShown },
    { "MotionBlur", "ParvexBlurMotion", "ParvexBlurMotion", "UserPresetCount", "UserPreset%1", "UserCurrentPreset",
        [](StrokeTools& u) -> WorkSpaceFilter* { return new ParvexBlurMotion(u); },
        [](const WorkSpaceFilter& f) {
            BasePreset p;
            BlurMotion::FilterParamsToPreset(static_cast<const BlurMotion&>(f).Params(), p);
            return p;
        } },
    { "RadialBlur", "ParvexBlurRadial", "ParvexBlurRadial", "UserPresetCount", "UserPreset%1", "UserCurrentPreset",
        [](StrokeTools& u) -> WorkSpaceFilter* { return new ParvexBlurRadial(u); },
        [](const WorkSpaceFilter& f) {
            BasePreset p;
            BlurRadial::FilterParamsToPreset(static_cast<const BlurRadial&>(f).Params(), p);
            return p;
        } },
};

class PresetsProxyModes : public ::testing::TestWithParam<ProxyCase>
{
public:
    void SetUp() override { appStore().remove(QLatin1String(GetParam().group)); }
    void TearDown() override { appStore().remove(QLatin1String(GetParam().group)); }

    // A wrapper as the main window makes it: parameters restored, panel built.
    SmartPtr<WorkSpaceFilter> make()
    {
        SmartPtr<WorkSpaceFilter> filter(GetParam().make(utils));
        restoreFrom(*filter, QLatin1String(GetParam().group));
        filter->MakePropertyUI();
        return filter;
    }

    static PresetsProxy& proxyOf(WorkSpaceFilter& filter)
    {
        auto* proxy = dynamic_cast<PresetsProxy*>(&filter);
        EXPECT_NE(proxy, nullptr);
        return *proxy;
    }

    // The combo box rows, the selection, the parameters shown and the stored user presets agree
    // with the list.
    void expectInStep(WorkSpaceFilter& filter, const QStringList& userNames, int selected)
    {
        const ProxyCase& c = GetParam();
        PresetsProxy& proxy = proxyOf(filter);
        const QList<BasePreset>& list = proxy.px_presets();
        const int builtIn = proxy.px_defaultPresetsCount();
        ASSERT_EQ(list.size(), builtIn + 1 + userNames.size());
        auto* combo = filter.MakePropertyUI()->findChild<QComboBox*>(QStringLiteral("comboPresets"));
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), list.size());
        for (int i = 0; i < list.size(); ++i)
            EXPECT_EQ(combo->itemText(i), i == builtIn ? QString() : list.at(i).name) << "row " << i;
        EXPECT_EQ(combo->currentIndex(), selected);
        EXPECT_EQ(proxy.px_currentPreset(), selected);

        const BasePreset shown = c.shown(filter);
        for (const BasePreset::KeyAndValue& option : list.at(selected).options)
            EXPECT_EQ(shown.get(option.key, INT_MIN), list.at(selected).get(option.key, INT_MIN))
                << "option " << option.key << " of the selected preset";

        Nuvra::Platform::SettingsStore& store = appStore();
        store.beginGroup(QStringLiteral("%1/Presets").arg(QLatin1String(c.group)));
        EXPECT_EQ(store.value(QLatin1String(c.countKey)).toInt(), userNames.size());
        for (int i = 0; i < userNames.size(); ++i) {
            BasePreset stored;
            EXPECT_TRUE(
                stored.loadFrom(store.value(QLatin1String(c.presetKey).arg(QString::number(i + 1))).toString()));
            EXPECT_EQ(stored.name, userNames.at(i));
            EXPECT_EQ(stored.options, list.at(builtIn + 1 + i).options);
        }
        EXPECT_EQ(store.value(QLatin1String(c.currentKey)).toInt(), selected);
        store.endGroup();
    }

    StrokeTools utils;
};

TEST_P(PresetsProxyModes, AnImportThroughTheListKeepsComboSelectionAndStoreInStep)
{
    const ProxyCase& c = GetParam();
    SmartPtr<WorkSpaceFilter> filter = make();
    EXPECT_EQ(filter->FilterName(), QLatin1String(c.filterName));
    PresetsProxy& proxy = proxyOf(*filter);
    QList<BasePreset>& list = proxy.px_presets();
    const int builtIn = proxy.px_defaultPresetsCount();
    ASSERT_GE(builtIn, 3);
    ASSERT_EQ(list.size(), builtIn + 1);
    EXPECT_TRUE(list.at(builtIn).name.isEmpty()) << "the separator";

    // Two presets imported with the options of built-in presets 1 and 2, the second selected.
    BasePreset first = list.at(1), second = list.at(2);
    first.name = QStringLiteral("Imported A");
    second.name = QStringLiteral("Imported B");
    list.append(first);
    list.append(second);
    proxy.px_makeComboPresets();
    proxy.px_comboPresetsChanged(builtIn + 2);
    proxy.px_savePresets();
    expectInStep(*filter, { first.name, second.name }, builtIn + 2);

    // An import that replaces: the first one removed, the other selected at its new row.
    list.removeAt(builtIn + 1);
    proxy.px_makeComboPresets();
    proxy.px_comboPresetsChanged(builtIn + 1);
    proxy.px_savePresets();
    expectInStep(*filter, { second.name }, builtIn + 1);
    filter = SmartPtr<WorkSpaceFilter>();

    // A restart finds what was stored.
    SmartPtr<WorkSpaceFilter> again = make();
    expectInStep(*again, { second.name }, builtIn + 1);
}

INSTANTIATE_TEST_SUITE_P(
    EveryMode, PresetsProxyModes, ::testing::ValuesIn(Cases), [](const auto& info) { return info.param.name; });

} // namespace test_presetsproxy
