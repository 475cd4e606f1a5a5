// The wrappers' panels: the presets panel around the blur modes' own panels (built-in presets,
// what applying one sets, when a change leaves the selected preset), the sharpening panel with the
// main window's defocus group, and a picture of each mode's panel for review.

#include "filters/modes/modesfixture.h"

#include "filters/framework/filterfooter.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>

namespace test_modepanels {

using namespace Nuvra;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Filters;
using namespace Nuvra::Document::Test;

// Builds the mode wrappers with their property panels, without a workspace or an image, and checks
// how parameters, presets and widgets follow each other. SetUp empties the stored settings groups,
// then make() constructs a wrapper, restores it from its group and builds its panel, in that
// order. With an empty group the first built-in preset is applied, and the tests start from those
// values. Changes go in through the wrapper, and the effect is read from its parameters or from
// the state of the presets panel.
class ModePanels : public ::testing::Test
{
public:
    void SetUp() override
    {
        // Presets or parameters left by an earlier test would change the lists and the starting
        // values checked below.
        for (const char* group : { "Lentiko", "TiltShift", "BlurIris", "ParvexBlurMotion", "ParvexBlurRadial" })
            appStore().remove(QLatin1String(group));
    }

    template <class Wrapper> std::unique_ptr<Wrapper> make()
    {
        auto wrapper = std::make_unique<Wrapper>(utils);
        // The restore fills the presets and parameters before the panel is built from them.
        restoreFrom(*wrapper, wrapper->FilterName());
        wrapper->MakePropertyUI();
        return wrapper;
    }

    static QStringList names(const QList<BasePreset>& presets)
    {
        QStringList list;
        for (const BasePreset& p : presets)
            list << p.name;
        return list;
    }

    // The wrappers are built on this object. They are locals of the test bodies, so the fixture
    // member outlives them.
    StrokeTools utils;
};

TEST_F(ModePanels, TheBlurModesWrapTheirPanelInAPresetsPanelWithTheBuiltInPresets)
{
    auto motion = make<ParvexBlurMotion>();
    auto radial = make<ParvexBlurRadial>();
    // Both lists end with an entry whose name is empty, so the motion blur has four entries and
    // the radial blur eight.
    const QStringList motionNames { "NUVRA Default", "NUVRA Medium Blur", "NUVRA Strong Blur", "" };
    const QStringList radialNames { "NUVRA Default", "NUVRA Dark Halo", "NUVRA Echo", "NUVRA Rapid Motion",
        "NUVRA Space Flight", "NUVRA Twist", "NUVRA Whirl", "" };
    EXPECT_EQ(names(motion->px_presets()), motionNames);
    EXPECT_EQ(names(radial->px_presets()), radialNames);

    for (WorkSpaceFilter* filter : std::initializer_list<WorkSpaceFilter*> { motion.get(), radial.get() }) {
        QWidget* panel = filter->MakePropertyUI();
        ASSERT_NE(qobject_cast<PresetsUI*>(panel), nullptr) << "the presets panel is the property panel";
        auto* layout = qobject_cast<QBoxLayout*>(panel->layout());
        ASSERT_NE(layout, nullptr);
        // itemAt(0) is the topmost entry; its widget() is null when that entry is a nested layout
        // or a spacer.
        QWidget* top = layout->itemAt(0)->widget();
        ASSERT_NE(top, nullptr);
        EXPECT_NE(top->findChild<FilterFooter*>(), nullptr) << "the blur's own panel on top";
        // The panel is never shown, so isVisible() would be false for any child. isHidden() is
        // true for a child only when it was hidden explicitly.
        EXPECT_TRUE(top->findChild<FilterFooter*>()->isHidden()) << "with its footer hidden";
    }
    // At first start the first built-in preset is applied.
    EXPECT_EQ(motion->Params(), (BlurMotion::sParams { 45, 100 }));
    EXPECT_EQ(radial->Params(), (BlurRadial::sParams { 30, 30, false, { 0.0, 0.0 } }));
}

TEST_F(ModePanels, ApplyingAPresetSetsWhatItHoldsAndDefaultsForWhatItLacks)
{
    auto motion = make<ParvexBlurMotion>();
    BasePreset angleOnly(QStringLiteral("Angle only"), 0);
    // The preset holds the angle and nothing else, so the distance has to come from the default
    // and not from the 100 that was set before.
    angleOnly.set(BlurMotion::PresetAngle, 10);
    motion->px_presets().append(angleOnly);
    // The list was changed directly, so the combo box is filled again before an index is chosen.
    // The new preset follows the four existing entries and gets index 4.
    motion->px_makeComboPresets();
    motion->px_comboPresetsChanged(int(motion->px_presets().size()) - 1);
    EXPECT_EQ(motion->Params(), (BlurMotion::sParams { 10, 5 })) << "no distance in the preset: 5";

    auto radial = make<ParvexBlurRadial>();
    // Each value differs from what the preset gives, so a field that the preset failed to set
    // would show.
    radial->SetParams({ 7, 7, true, { 50.0, -40.0 } });
    // Index 2 is the third name in the list: Default, Dark Halo, Echo.
    radial->px_comboPresetsChanged(2);
    EXPECT_EQ(radial->Params(), (BlurRadial::sParams { 1, 90, false, { 0.0, 0.0 } }))
        << "NUVRA Echo, and a built-in preset centres the blur";
}

TEST_F(ModePanels, AMotionChangeAwayFromTheSelectedPresetModifiesIt)
{
    auto motion = make<ParvexBlurMotion>();
    PresetsUI& panel = *motion->presetsPanel();
    ASSERT_EQ(panel.currentPreset, 0);
    // Setting the same values again must not count as a change; the comparison is by value.
    motion->SetParams({ 45, 100 });
    EXPECT_FALSE(panel.changed) << "the preset's own values";
    motion->OnAngleChanged(46);
    EXPECT_TRUE(panel.changed);
    EXPECT_TRUE(panel.findChild<QComboBox*>(QStringLiteral("comboPresets"))->isEditable());
    EXPECT_EQ(panel.lastDefaultPreset, 0);
    // A second change must leave the mark in place and not switch it back.
    motion->OnAngleChanged(47);
    EXPECT_TRUE(panel.changed);
}

TEST_F(ModePanels, ARadialCentreWithinToleranceKeepsThePresetSelected)
{
    struct Case
    {
        double x;
        bool modifies;
    };
    // The limit itself counts as a change: 0.0009 on either side of zero keeps the preset, while
    // 0.001 modifies it.
    for (const Case c : { Case { 0.0009, false }, Case { 0.001, true }, Case { -0.0009, false } }) {
        // Each round starts from an empty group, so the modified state of one case cannot reach
        // the next.
        appStore().remove(QStringLiteral("ParvexBlurRadial"));
        auto radial = make<ParvexBlurRadial>();
        ASSERT_EQ(radial->presetsPanel()->currentPreset, 0);
        radial->SetParams({ 30, 30, false, { c.x, 0.0 } });
        EXPECT_EQ(radial->presetsPanel()->changed, c.modifies) << "centre x " << c.x;
    }
}

TEST_F(ModePanels, TheRadialCentreIsStoredWithSixSignificantDigits)
{
    auto radial = make<ParvexBlurRadial>();
    radial->SetParams({ 30, 30, false, { 0.123456789, -12.3456789 } });
    // Copies the current parameters into the panel's screenPreset, which is read below.
    radial->screenToPreset(-1);
    const BasePreset& screen = radial->presetsPanel()->screenPreset;
    // Significant digits, not decimals: 0.123456789 keeps six decimals, as the leading zero does
    // not count, and -12.3456789 keeps four.
    EXPECT_EQ(screen.get(BlurRadial::PresetCenterX, ""), QStringLiteral("0.123457"));
    EXPECT_EQ(screen.get(BlurRadial::PresetCenterY, ""), QStringLiteral("-12.3457"));
}

// The main window's defocus group as it hands it to the stroke map.
QGroupBox* defocusGroup()
{
    // Created without a parent, so it belongs to the caller until a panel takes it in.
    auto* box = new QGroupBox(QStringLiteral("Defocus"));
    box->setObjectName(QStringLiteral("grpDefocus"));
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(new QSlider(Qt::Horizontal));
    layout->addWidget(new QLabel(QStringLiteral("0")));
    return box;
}

TEST_F(ModePanels, TheSharpeningPanelTakesTheDefocusGroupAboveItsPresets)
{
    {
        // Built while the tools hold no defocus group, to show that the panel also works without
        // one. The inner scope destroys this wrapper before the group is created.
        auto plain = make<ParvexLentiko>();
        QWidget* block = plain->MakePropertyUI()->findChild<QWidget*>(QStringLiteral("presetBlock"));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->parentWidget()->findChild<QGroupBox*>(QStringLiteral("grpDefocus")), nullptr);
        auto* inner = plain->MakePropertyUI()->findChild<QWidget*>(QStringLiteral("widgetInnerCtrl"));
        ASSERT_NE(inner, nullptr);
        EXPECT_TRUE(inner->isHidden()) << "the main window runs the mode: no Run button or OK/Cancel";
    }
    QGroupBox* defocus = defocusGroup();
    // Must be set before make(), because the group is taken while the panel is being built.
    utils.m_DefocusBox = defocus;
    auto lentiko = make<ParvexLentiko>();
    QWidget* block = lentiko->MakePropertyUI()->findChild<QWidget*>(QStringLiteral("presetBlock"));
    ASSERT_NE(block, nullptr);
    auto* layout = qobject_cast<QBoxLayout*>(block->parentWidget()->layout());
    ASSERT_NE(layout, nullptr);
    const int at = layout->indexOf(block);
    // indexOf gives -1 for a missing widget and 0 for the first one; from 1 on there is an entry
    // above the block to look at.
    ASSERT_GE(at, 1);
    EXPECT_EQ(layout->itemAt(at - 1)->widget(), defocus);
    EXPECT_TRUE(defocus->isFlat());
    EXPECT_EQ(lentiko->MakePropertyUI(), lentiko->MakePropertyUI()) << "built once";
    utils.m_DefocusBox = nullptr; // the panel owns it now
}

TEST_F(ModePanels, EachModesPanelForReview)
{
    // The two lens modes take no stroke tools, so make() cannot build them. This restores their
    // settings and takes ownership; their panels are built in the loop below.
    const auto lens = [](WorkSpaceFilter* filter) {
        restoreFrom(*filter, filter->FilterName());
        return std::unique_ptr<WorkSpaceFilter>(filter);
    };
    utils.m_DefocusBox = defocusGroup();
    std::vector<std::pair<std::unique_ptr<WorkSpaceFilter>, const char*>> modes;
    modes.emplace_back(make<ParvexLentiko>(), "mode-lentiko-panel");
    modes.emplace_back(lens(new ParvexTiltShift), "mode-tiltshift-panel");
    modes.emplace_back(lens(new ParvexBlurIris), "mode-bluriris-panel");
    modes.emplace_back(make<ParvexBlurMotion>(), "mode-motionblur-panel");
    modes.emplace_back(make<ParvexBlurRadial>(), "mode-radialblur-panel");
    // The sharpening panel has the group by now. Clearing the pointer keeps the tools from
    // referring to a widget that goes away with that panel.
    utils.m_DefocusBox = nullptr;
    for (auto& [filter, name] : modes) {
        QWidget* panel = filter->MakePropertyUI();
        ASSERT_NE(panel, nullptr) << name;
        // The width is fixed and the height follows the panel's own hint, since no layout sizes a
        // panel that stands alone. The picture is taken without showing it.
        panel->resize(280, panel->sizeHint().height());
        writeScreenshot(*panel, name);
    }
}

} // namespace test_modepanels
