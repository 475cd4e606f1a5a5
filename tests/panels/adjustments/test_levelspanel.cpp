// The Levels panel over a workspace: channel lists, the handles' rules, eye-dropper points, the
// automatic correction's options dialog, the shared presets and their naming, and pictures.

#include "panels/adjustments/accoptionsdlg.h"
#include "panels/adjustments/adj_levelsui.h"

#include "app/settings/settingsxml.h"
#include "document/layers/rasterlayer.h"
#include "document/scenegraph/scenegraphtestutil.h"
#include "document/snapshots.h"
#include "gui/base/stylelink.h"
#include "gui/rangeslider/rangegradientslider.h"
#include "platform/applicationsettings.h"
#include "style/stylemanager.h"
#include "support/buildscale.h"
#include "support/filesizelimit.h"
#include "support/guiapplication.h"
#include "support/isolatedhome.h"
#include "support/testpaths.h"
#include "workspace/fakescenegraph.h"
#include "workspace/workspace.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace test_levelspanel {

using namespace Nuvra::Document;
using namespace Nuvra::Document::Test;
using Nuvra::SmartPtr;

// Default picture size of a Panel. It is small because most cases only need some pixels to count;
// the case about large pictures passes its own size.
const SizeT<int> DocSize(64, 48);

SmartPtr<PixelPlane> gradientPlane(const ChannelSet& channels, const SizeT<int>& size)
{
    // Each colour value is 128 plus or minus at most 80, so it lies between 48 and 208. The
    // automatic correction therefore has room to move the black and white points, and cases that
    // expect a non-identity result depend on that margin.
    SmartPtr<PixelPlane> plane(new PixelPlane(channels, TypeU8, size));
    // Smooth and photo-like, short of both ends of the range.
    for (Channel c : channels)
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const double t = double(x) / size.width, u = double(y) / size.height;
                // The channel number shifts the phase of both waves, so the channels get different
                // histograms. Without that, comparing the black points of red and green could not
                // tell separate points from shared ones. Alpha is 255 throughout.
                const std::uint8_t v = c == ChAlpha
                    ? 255
                    : std::uint8_t(128.0 + 80.0 * std::sin(5.0 * t + c) * std::cos(3.0 * u * t + 0.5 * c) + 0.5);
                plane->channelReadWrite(c)->fillRect(RectT<int>(x, y, x + 1, y + 1), &v);
            }
    return plane;
}

// Builds a document with one raster layer, id 1, and one Levels adjustment layer, id 3, that
// starts with default values. Panel looks the adjustment up by the id 3, so the two places must
// change together.
shared_ptr<DocumentData> levelsDocument(ColorSpace space, const SizeT<int>& size)
{
    const ChannelSet channels = ChannelSet::standardChannels(space, true);
    auto* raster = new RasterLayer;
    raster->SetId(1);
    raster->SetPlane(RasterLayer::PlaneHolder(gradientPlane(channels, size)));
    raster->SetCombiner(combiner());
    raster->SetBlendChannels(channels);
    auto* adjust = new AdjustLayer;
    adjust->SetId(3);
    adjust->SetAdjustment(shared_ptr<Adjustment>(new Adjustment_Levels));
    adjust->SetCombiner(combiner());
    adjust->SetBlendChannels(channels);
    shared_ptr<DocumentData> version(new DocumentData);
    DocumentData* data = version.ExclusiveData();
    data->SetChannelSet(channels);
    data->SetChannelType(TypeU8);
    data->SetSize(size);
    LayerGroup* root = data->rwRoot().ExclusiveData();
    root->AddChild(shared_ptr<Layer>(raster), 0, eInsertBefore);
    root->AddChild(shared_ptr<Layer>(adjust), 0, eInsertBefore);
    return version;
}

// Fixture holding a workspace with one Levels document and the live panel of its adjustment layer.
// Construction goes in a fixed order: the GUI application before any widget, the document before
// the layer lookup, and the panel last, as it is started on the workspace.
struct Panel
{
    explicit Panel(ColorSpace space = CsRGB, const SizeT<int>& size = DocSize)
    {
        Nuvra::Test::ensureIsolatedGuiApplication();
        Nuvra::InstallXmlFileSettings();
        auto graph = std::make_unique<FakeSceneGraph>();
        graph->working = ChannelSet::standardChannels(space, true);
        ws = std::make_unique<WorkSpace>(std::move(graph));
        snapshots_t snapshots;
        snapshots.snapshots.push_back(SnapshotInfo { levelsDocument(space, size), QString() });
        snapshots.active = 0;
        ws->SetDocuments(snapshots, "doc", true);
        // MakePropertyUI gets no parent widget, so the unique_ptr is the panel's sole owner. The
        // cast gives null for another kind of panel. ADD_FAILURE reports that, because the fatal
        // ASSERT macros return from the function and cannot be used in a constructor.
        panel.reset(qobject_cast<Adj_LevelsUI*>(ws->Get<AdjustLayer>(3)->MakePropertyUI(nullptr)));
        if (!panel)
            ADD_FAILURE() << "no Levels panel";
        else
            panel->start(ws.get());
    }
    ~Panel()
    {
        // The panel is closed through accept here, while the workspace it was started on still
        // exists. The check covers a panel that could not be made.
        if (panel)
            panel->accept(false);
    }
    // Finds a widget by its object name, so renaming one in the panel breaks the cases here. A
    // missing widget, or one of another class, is reported by name as a failure and comes back as
    // null.
    template <class W> W* child(const char* name) const
    {
        W* w = panel->findChild<W*>(QString::fromLatin1(name));
        if (!w)
            ADD_FAILURE() << "no " << name;
        return w;
    }
    Nuvra::GUI::RangeGradientSlider* in() const { return child<Nuvra::GUI::RangeGradientSlider>("sliderIn"); }
    Nuvra::GUI::RangeGradientSlider* out() const { return child<Nuvra::GUI::RangeGradientSlider>("sliderOut"); }
    QComboBox* presets() const { return child<QComboBox>("cbPresets"); }
    // The values held for a channel, where ChNone stands for the composite. A channel without an
    // entry yields a default LevelsParam, so callers can test isIdentity without first asking
    // whether the panel has stored anything.
    LevelsParam record(Channel c = ChNone) const
    {
        const auto it = panel->Params().find(c);
        return it != panel->Params().end() ? it->second : LevelsParam();
    }
    bool waitHistogram() const
    {
        // The spy is connected before the pending state is read. When nothing is pending the
        // method returns at once, since waiting for a signal that has already been sent would use
        // up the whole 20 seconds and fail.
        QSignalSpy ready(panel.get(), SIGNAL(HistogramReady()));
        return !panel->HistogramPending() || ready.wait(20000);
    }
    // Lists the items in display order. A QComboBox counts a separator as an item with empty text,
    // which is where the empty strings in the expected lists come from.
    std::vector<std::string> presetTexts() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < presets()->count(); ++i)
            out.push_back(presets()->itemText(i).toStdString());
        return out;
    }
    // Names the values as a preset the way the user does: the button, a name, Return.
    void saveAs(const QString& name) const
    {
        // This button acts according to the panel's mode: it starts naming when there are unsaved
        // values, deletes when a preset is selected and cancels while naming. Callers must
        // therefore change a value before calling saveAs, or the click would not open the name
        // field.
        QTest::mouseClick(child<QToolButton>("bnCustomAction"), Qt::LeftButton);
        ASSERT_EQ(panel->CustomPresetMode(), Adj_LevelsUI::NamingPreset);
        QLineEdit* edit = presets()->lineEdit();
        ASSERT_TRUE(edit);
        edit->setText(name);
        // The signal is emitted directly instead of sending a Return key, so the panel needs
        // neither to be shown nor to have the keyboard focus.
        emit edit->returnPressed();
    }

    // Members are destroyed in reverse order, so the panel goes before the workspace it points to.
    // Swapping these two declarations would leave the panel with a dangling pointer during its
    // destruction.
    std::unique_ptr<WorkSpace> ws;
    std::unique_ptr<Adj_LevelsUI> panel;
};

// Presets written by earlier cases must not leak into the next.
void clearPresetFile()
{
    // A file that does not exist is fine: remove then returns false, and the result is ignored.
    // The cases call this before they build a Panel.
    QFile::remove(LevelsPresets::DefaultFileName());
}

TEST(LevelsPanel, ChannelListsBySpace)
{
    struct Case
    {
        ColorSpace space;
        std::vector<std::string> texts;
        std::vector<int> data;
        bool grey;
    };
    // RGB has a composite entry in front of its three channels and offers the grey dropper. Lab
    // lists its three channels alone and has the grey dropper disabled. The numbers are the
    // channel values kept as item data, and the first one must be the current channel.
    const std::vector<Case> cases = {
        { CsRGB, { "RGB", "Red", "Green", "Blue" }, { 0, 2, 3, 4 }, true },
        { CsLab, { "L", "A", "B" }, { 9, 10, 11 }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts.front());
        Panel p(c.space);
        QComboBox* channels = p.child<QComboBox>("cbChannel");
        std::vector<std::string> texts;
        std::vector<int> data;
        for (int i = 0; i < channels->count(); ++i) {
            texts.push_back(channels->itemText(i).toStdString());
            data.push_back(channels->itemData(i).toInt());
        }
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(data, c.data);
        EXPECT_EQ(p.child<QToolButton>("btnGrayPoint")->isEnabled(), c.grey);
        EXPECT_EQ(p.panel->CurrentChannel(), c.data.front());
        EXPECT_TRUE(p.waitHistogram());
        EXPECT_FALSE(p.panel->Statistics().empty());
    }
}

TEST(LevelsPanel, HistogramOfALargePictureIsCountedOnTheLevelFor2048)
{
    // 4200 pixels wide: the level of half the size is the coarsest at least 2048 wide.
    const SizeT<int> large(4200, 24);
    Panel p(CsRGB, large);
    ASSERT_TRUE(p.waitHistogram());
    // Records that a red statistic was found. Without it the loop would pass silently if red were
    // missing from the list.
    bool red = false;
    for (const auto& s : p.panel->Statistics())
        if (s.id() == ChRed) {
            red = true;
            // Half size gives 2100 by 12, or 25200 counted pixels. A quarter would be 1050 wide,
            // below 2048, and the full size would give 4200 by 24, or 100800. The total thus shows
            // which level was used.
            EXPECT_EQ(s.Total(), HistogramData::Count(large.width / 2) * (large.height / 2));
        }
    EXPECT_TRUE(red);
}

// Handles 0, 1 and 2 are black, grey and white. Black and white keep a distance of at least 0.013,
// and it is the handle being moved that gives way, not the one at rest.
TEST(LevelsPanel, InputHandlesStayApart)
{
    {
        Panel p;
        p.in()->updSlider(0, 0.5f, false);
        p.in()->updSlider(1, 0.5f, false); // grey on black
        // White is asked to go to 0.503, only 0.003 from black, and is held at 0.5 + 0.013 =
        // 0.513. Both the stored value and the handle on screen must show the corrected position.
        p.in()->updSlider(2, 0.503f, false);
        EXPECT_NEAR(p.record().SrcLight, 0.513f, 1e-5f);
        EXPECT_NEAR(p.in()->getPos(2), 0.513f, 1e-5f);
        EXPECT_FLOAT_EQ(p.record().SrcDark, 0.5f);
    }
    {
        Panel p;
        p.in()->updSlider(2, 0.5f, false);
        p.in()->updSlider(1, 0.5f, false); // grey on white
        // The mirrored case: black asked to go to 0.497 is held at 0.5 - 0.013 = 0.487, while
        // white stays at 0.5.
        p.in()->updSlider(0, 0.497f, false);
        EXPECT_NEAR(p.record().SrcDark, 0.487f, 1e-5f);
        EXPECT_FLOAT_EQ(p.record().SrcLight, 0.5f);
    }
}

TEST(LevelsPanel, GreyHandleSetsGamma)
{
    struct Case
    {
        float grey, gamma;
    };
    // Gamma follows from where grey sits between black and white, as log(t) / log(0.5). With black
    // 0.2, grey 0.6 gives t = 0.5 and gamma 1, and grey 0.4 gives t = 0.25 and gamma 2. Grey on
    // white gives t = 1 and would mean 0, so the lower limit of 0.1 applies.
    for (const Case& c : std::vector<Case> { { 0.6f, 1.0f }, { 0.4f, 2.0f }, { 1.0f, 0.1f } }) {
        SCOPED_TRACE(c.grey);
        Panel p;
        p.in()->updSlider(0, 0.2f, false); // black 0.2, white 1: the midpoint is 0.6, a quarter 0.4
        p.in()->updSlider(1, c.grey, false);
        EXPECT_NEAR(p.record().Gamma, c.gamma, 1e-5f);
        EXPECT_NEAR(p.child<QDoubleSpinBox>("srcGamma")->value(), c.gamma, 1e-5);
    }
    Panel p;
    auto* gamma = p.child<QDoubleSpinBox>("srcGamma");
    gamma->setValue(2.0);
    // setValue does not emit editingFinished, so the end of the user's typing is imitated here.
    // With black 0 and white 1, gamma 2 places the grey handle at 0.5 squared, which is 0.25.
    emit gamma->editingFinished();
    EXPECT_NEAR(p.in()->getPos(1), 0.25f, 1e-5f);
    EXPECT_NEAR(p.record().Gamma, 2.0f, 1e-5f);
}

// Output handles, unlike the input ones, may pass each other. Dark at 1 and light at 0 turn the
// curve into 1 - x, so 0.25 becomes 0.75.
TEST(LevelsPanel, CrossedOutputHandlesInvert)
{
    Panel p;
    p.out()->updSlider(0, 1.0f, false);
    p.out()->updSlider(1, 0.0f, false);
    const LevelsParam r = p.record();
    EXPECT_FLOAT_EQ(r.DstDark, 1.0f);
    EXPECT_FLOAT_EQ(r.DstLight, 0.0f);
    for (float x : { 0.0f, 0.25f, 0.7f, 1.0f })
        EXPECT_NEAR(r(x), 1.0f - x, 1e-6f);
    EXPECT_EQ(p.panel->CustomPresetMode(), Adj_LevelsUI::UnsavedValues);
}

TEST(LevelsPanel, EyeDropperPoints)
{
    const ChannelSet rgb = ChannelSet::standardChannels(CsRGB, false);
    const ChannelSet lab = ChannelSet::standardChannels(CsLab, false);
    {
        LevelsParamMap map;
        // A composite curve set beforehand. Picking a point with the composite current writes to
        // the single channels and must reset this entry, or its gamma would still act on top of
        // the new points.
        map[ChNone].Gamma = 3.0f;
        const QColor picked = QColor::fromRgbF(0.95f, 0.2f, 0.1f);
        Adj_LevelsUI::PickPoint(Adj_LevelsUI::BlackPoint, ColorExchange(picked), rgb, ChNone, map);
        // The black point is capped at 239/255, about 0.937, so a red of 0.95 does not pass
        // unchanged. Green at 0.2 is under the cap and is taken as picked.
        EXPECT_FLOAT_EQ(map[ChRed].SrcDark, 239.0f / 255.0f);
        EXPECT_FLOAT_EQ(map[ChRed].SrcLight, 1.0f);
        EXPECT_NEAR(map[ChGreen].SrcDark, picked.greenF(), 1e-6f);
        EXPECT_TRUE(map[ChNone].isIdentity());
    }
    {
        LevelsParamMap map;
        const QColor picked = QColor::fromRgbF(0.02f, 0.5f, 0.9f);
        Adj_LevelsUI::PickPoint(Adj_LevelsUI::WhitePoint, ColorExchange(picked), rgb, ChNone, map);
        // The white point has the opposite bound, 16/255 or about 0.063, which replaces the picked
        // red of 0.02. The black point stays at 0.
        EXPECT_FLOAT_EQ(map[ChRed].SrcLight, 16.0f / 255.0f);
        EXPECT_FLOAT_EQ(map[ChRed].SrcDark, 0.0f);
        EXPECT_NEAR(map[ChBlue].SrcLight, picked.blueF(), 1e-6f); // QColor keeps 16 bits
    }
    {
        // Output black equal to output white: no curve to bend.
        LevelsParamMap map;
        // Both output ends are 0.5, so the result is 0.5 whatever the gamma is. No gamma can reach
        // the wanted grey, and the existing value of 1 must survive.
        for (Channel c : rgb)
            map[c] = LevelsParam { 0.0f, 1.0f, 1.0f, 0.5f, 0.5f };
        Adj_LevelsUI::PickPoint(
            Adj_LevelsUI::GreyPoint, ColorExchange(QColor::fromRgbF(0.2f, 0.5f, 0.7f)), rgb, ChNone, map);
        for (Channel c : rgb)
            EXPECT_FLOAT_EQ(map[c].Gamma, 1.0f) << channelName(c);
    }
    {
        // A grey pixel maps to itself: the gammas stay 1. A coloured one bends each channel to the grey.
        LevelsParamMap map;
        Adj_LevelsUI::PickPoint(
            Adj_LevelsUI::GreyPoint, ColorExchange(QColor::fromRgbF(0.4f, 0.4f, 0.4f)), rgb, ChNone, map);
        for (Channel c : rgb)
            EXPECT_FLOAT_EQ(map[c].Gamma, 1.0f);
        Adj_LevelsUI::PickPoint(
            Adj_LevelsUI::GreyPoint, ColorExchange(QColor::fromRgbF(0.3f, 0.5f, 0.6f)), rgb, ChNone, map);
        // The target grey is the root mean square of the three channels, sqrt(0.7 / 3) or about
        // 0.483, not their plain average of 0.467. Red is lifted from 0.3 to it and blue is
        // lowered from 0.6.
        const float g = std::sqrt((0.09f + 0.25f + 0.36f) / 3.0f);
        EXPECT_NEAR(map[ChRed](0.3f), g, 1e-4f);
        EXPECT_NEAR(map[ChBlue](0.6f), g, 1e-4f);
    }
    {
        LevelsParamMap map;
        // With a single channel current, only that one gets a record, hence the map size of 1. L
        // runs from 0 to 100, so 30 becomes 0.3.
        Adj_LevelsUI::PickPoint(
            Adj_LevelsUI::BlackPoint, ColorExchange(Nuvra::CMM::sCIELab { 30.0, 10.0, -20.0 }), lab, ChL, map);
        EXPECT_NEAR(map[ChL].SrcDark, 0.3f, 1e-3f);
        EXPECT_EQ(map.size(), 1u);
    }
}

TEST(LevelsPanel, CancelledOptionsRestoreTheLiveValues)
{
    Panel p;
    // The correction is worked out from the channel statistics, so the histogram must be there
    // before the dialog opens.
    ASSERT_TRUE(p.waitHistogram());
    LevelsParam live;
    bool seen = false;
    // The click below does not return until the modal dialog closes. The timer is therefore set
    // first and fires inside the dialog's own event loop, where the dialog is the active modal
    // widget. The captured locals stay alive because the click is still running.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<ACCOptionsDlg*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no options dialog";
            return;
        }
        // The dialog applies its values once it is up; wait for that, then cancel.
        Nuvra::Test::processUntil([&] { return !p.record(ChRed).isIdentity(); }, 10000);
        live = p.record(ChRed);
        seen = true;
        dialog->reject();
    });
    QTest::mouseClick(p.child<QPushButton>("btnAutoOptions"), Qt::LeftButton);
    // Shows that the callback reached its end. Otherwise the checks below would look at a default
    // record and say nothing about the dialog.
    ASSERT_TRUE(seen);
    EXPECT_FALSE(live.isIdentity()); // applied live: the gradient does not fill the range
    // Either outcome counts as restored: no records at all, or a red record that changes nothing.
    EXPECT_TRUE(p.panel->Params().empty() || p.record(ChRed).isIdentity());
}

TEST(LevelsPanel, AutoAndTheOptionsSavedAsDefaults)
{
    Panel p;
    ASSERT_TRUE(p.waitHistogram());
    Nuvra::Platform::SettingsStore& store = Nuvra::Platform::ApplicationSettings::store();
    // Removes the whole group of saved options, so that the first click on Auto works from the
    // built-in values. The same removal at the end keeps this case's choices from reaching later
    // ones.
    store.remove(QStringLiteral("Filters/Parameters/Levels"));
    // Nothing saved yet: per channel, clips of 0.1, each channel its own points; the composite stays.
    QTest::mouseClick(p.child<QPushButton>("btnAuto"), Qt::LeftButton);
    EXPECT_EQ(p.panel->CustomPresetMode(), Adj_LevelsUI::UnsavedValues);
    EXPECT_TRUE(p.record(ChNone).isIdentity());
    EXPECT_GT(p.record(ChRed).SrcDark, 0.0f);
    // Separate points for each channel are the mark of the per-channel algorithm. The
    // monochromatic run further down must make these same two values equal.
    EXPECT_NE(p.record(ChRed).SrcDark, p.record(ChGreen).SrcDark);

    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<ACCOptionsDlg*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no options dialog";
            return;
        }
        dialog->findChild<QRadioButton*>(QStringLiteral("rbMonochromatic"))->setChecked(true);
        dialog->findChild<QDoubleSpinBox*>(QStringLiteral("dsbShadows"))->setValue(2.5);
        dialog->findChild<QCheckBox*>(QStringLiteral("cbSaveAsDefaults"))->setChecked(true);
        dialog->accept();
    });
    QTest::mouseClick(p.child<QPushButton>("btnAutoOptions"), Qt::LeftButton);
    EXPECT_EQ(store.value(QStringLiteral("Filters/Parameters/Levels/Auto/Algorithm")).toInt(), 1);
    EXPECT_DOUBLE_EQ(store.value(QStringLiteral("Filters/Parameters/Levels/Auto/ShadowsClip")).toDouble(), 2.5);
    // The highlights clip was left alone in the dialog and is held as a float. Widened to double
    // it is not exactly 0.1, so the expected value must take the same route through 0.1f for the
    // strict comparison to hold.
    EXPECT_DOUBLE_EQ(
        store.value(QStringLiteral("Filters/Parameters/Levels/Auto/HighlightsClip")).toDouble(), double(0.1f));
    // Monochromatic: one pair of points for the three channels, kept after OK.
    EXPECT_FLOAT_EQ(p.record(ChRed).SrcDark, p.record(ChGreen).SrcDark);
    EXPECT_FLOAT_EQ(p.record(ChRed).SrcLight, p.record(ChBlue).SrcLight);
    store.remove(QStringLiteral("Filters/Parameters/Levels"));
}

TEST(LevelsPanel, OptionsDialogRestoresItsDefaults)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    AutoLevelsParam edited;
    // All three values differ from what the button restores, so each check after the click proves
    // a change.
    edited.Algorithm = AutoLevelsParam::PerChannel;
    edited.ShadowsClip = 3.0f;
    edited.HighlightsClip = 4.0f;
    ACCOptionsDlg dialog(edited, nullptr, true);
    auto* mono = dialog.findChild<QRadioButton*>(QStringLiteral("rbMonochromatic"));
    auto* shadows = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("dsbShadows"));
    EXPECT_FALSE(mono->isChecked());
    EXPECT_DOUBLE_EQ(shadows->value(), 3.0);
    QSignalSpy changed(&dialog, &ACCOptionsDlg::parametersChanged);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnRestoreDefaults")), Qt::LeftButton);
    EXPECT_TRUE(mono->isChecked());
    EXPECT_DOUBLE_EQ(shadows->value(), 0.1);
    EXPECT_DOUBLE_EQ(dialog.findChild<QDoubleSpinBox*>(QStringLiteral("dsbHighlights"))->value(), 0.1);
    // The button restores the monochromatic algorithm, whereas settings with no stored algorithm
    // are read as per channel. The two starting points are distinct and should not be merged.
    EXPECT_EQ(dialog.Parameters().Algorithm, AutoLevelsParam::Monochromatic);
    // One click may alter several widgets, so the number of signals is left open; at least one has
    // to arrive.
    EXPECT_GE(changed.count(), 1);
    // Without the algorithm choice the group is hidden and the records are per channel.
    ACCOptionsDlg plain(AutoLevelsParam(), nullptr, false);
    // The dialog has not been shown, so isVisible would be false for every child. isHidden tells
    // whether the group itself was hidden on purpose.
    EXPECT_TRUE(plain.findChild<QGroupBox*>(QStringLiteral("gbAlgorithms"))->isHidden());
    plain.findChild<QDoubleSpinBox*>(QStringLiteral("dsbShadows"))->setValue(1.0);
    EXPECT_EQ(plain.Parameters().Algorithm, AutoLevelsParam::PerChannel);
}

TEST(LevelsPanel, SettingsClipsAreHeldToTheDialogRange)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    QSettings store(QDir::temp().filePath(QStringLiteral("levels-clips.ini")), QSettings::IniFormat);
    Nuvra::TSettings<QSettings> settings(&store);
    struct Case
    {
        QVariant shadows, highlights;
        float expectShadows, expectHighlights;
    };
    // Out-of-range numbers move to the nearest bound, 150 to 9.99 and -3 to 0. Text that is not a
    // number falls back to the default of 0.1, and 2.5 is inside the range and passes unchanged.
    for (const Case& c : std::vector<Case> { { 150.0, -3.0, 9.99f, 0.0f }, { QStringLiteral("x"), 2.5, 0.1f, 2.5f } }) {
        settings.setValue(QStringLiteral("Auto/ShadowsClip"), c.shadows);
        settings.setValue(QStringLiteral("Auto/HighlightsClip"), c.highlights);
        AutoLevelsParam read;
        ACCOptionsDlg::RestoreParameters(settings, read);
        EXPECT_FLOAT_EQ(read.ShadowsClip, c.expectShadows);
        EXPECT_FLOAT_EQ(read.HighlightsClip, c.expectHighlights);
        EXPECT_EQ(read.Algorithm, AutoLevelsParam::PerChannel);
        // So no light point turns negative.
        LevelsParamMap params;
        read.ToParams(ChannelSet::standardChannels(CsGray, false),
            { HistogramData::Statistic(ChGray, std::vector<HistogramData::Count>(256, 10)) }, params);
        EXPECT_GE(params[ChGray].SrcLight, 0.0f);
    }
    store.clear();
}

TEST(LevelsPanel, PresetsAreSharedNamedAndOrdered)
{
    clearPresetFile();
    Panel a;
    Panel b;
    // Both panels must hold the very same presets object, not equal copies. The later checks on b,
    // which is not touched while a saves and deletes, rest on this.
    ASSERT_EQ(a.panel->Presets().get(), b.panel->Presets().get());
    // With no presets there is one separator. Once a preset exists, the named ones stand between
    // two separators, sorted by name and not by the order of saving.
    EXPECT_EQ(a.presetTexts(), (std::vector<std::string> { "Default", "", "Custom" }));

    a.in()->updSlider(0, 0.2f, false);
    a.saveAs(QStringLiteral("Middle"));
    EXPECT_EQ(a.panel->CustomPresetMode(), Adj_LevelsUI::PresetSelected);
    EXPECT_EQ(a.presetTexts(), (std::vector<std::string> { "Default", "", "Middle", "", "Custom" }));
    EXPECT_EQ(b.presetTexts(), a.presetTexts());

    // Saving left the new preset selected, and in that state the button deletes. Moving a handle
    // first brings back unsaved values, so that the next saveAs starts naming.
    a.in()->updSlider(0, 0.3f, false);
    a.saveAs(QStringLiteral("Alpha"));
    a.in()->updSlider(0, 0.4f, false);
    a.saveAs(QStringLiteral("Zulu"));
    EXPECT_EQ(a.presetTexts(), (std::vector<std::string> { "Default", "", "Alpha", "Middle", "Zulu", "", "Custom" }));
    EXPECT_EQ(b.presetTexts(), a.presetTexts());

    // An existing name is overwritten and keeps one item.
    a.in()->updSlider(0, 0.1f, false);
    a.saveAs(QStringLiteral("Middle"));
    EXPECT_EQ(a.presetTexts(), (std::vector<std::string> { "Default", "", "Alpha", "Middle", "Zulu", "", "Custom" }));
    EXPECT_FLOAT_EQ(a.panel->Presets()->presets.at(QStringLiteral("Middle"))->params.at(ChNone).SrcDark, 0.1f);

    // Picked in b, deleted in a: b selects "Custom".
    const int zulu = b.presets()->findData(QStringLiteral("Zulu"));
    b.presets()->setCurrentIndex(zulu);
    // Setting the index from code does not emit activated, which QComboBox sends only for a choice
    // by the user, so the case emits it itself.
    emit b.presets()->activated(zulu);
    EXPECT_EQ(b.panel->CustomPresetMode(), Adj_LevelsUI::PresetSelected);
    EXPECT_FLOAT_EQ(b.record().SrcDark, 0.4f);
    const int inA = a.presets()->findData(QStringLiteral("Zulu"));
    a.presets()->setCurrentIndex(inA);
    emit a.presets()->activated(inA);
    QTest::mouseClick(a.child<QToolButton>("bnCustomAction"), Qt::LeftButton);
    EXPECT_EQ(a.presets()->findData(QStringLiteral("Zulu")), -1);
    EXPECT_EQ(b.presets()->findData(QStringLiteral("Zulu")), -1);
    // "Custom" is the last item of the list, so the last index means that b fell back to it.
    EXPECT_EQ(b.presets()->currentIndex(), b.presets()->count() - 1);
    EXPECT_EQ(b.panel->CustomPresetMode(), Adj_LevelsUI::NothingToSave);
}

TEST(LevelsPanel, ReservedAndEmptyNamesAreRefused)
{
    clearPresetFile();
    Panel p;
    p.in()->updSlider(0, 0.2f, false);
    for (const char* name : { "Default", "Custom", "" }) {
        SCOPED_TRACE(name);
        QString shown;
        // A refusal opens a modal box that blocks the returnPressed below, so the timer that reads
        // and closes it has to be queued beforehand.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        QTest::mouseClick(p.child<QToolButton>("bnCustomAction"), Qt::LeftButton);
        ASSERT_EQ(p.panel->CustomPresetMode(), Adj_LevelsUI::NamingPreset);
        p.presets()->lineEdit()->setText(QString::fromLatin1(name));
        emit p.presets()->lineEdit()->returnPressed();
        // An empty name opens no box, so the timer is still waiting at this point. It must run
        // now, because its callback refers to the local shown, which ends with this pass of the
        // loop.
        QCoreApplication::processEvents();
        if (*name)
            EXPECT_EQ(shown, QStringLiteral("Preset name \"%1\" reservied").arg(QLatin1String(name)));
        else
            EXPECT_TRUE(shown.isEmpty());
        EXPECT_EQ(p.panel->CustomPresetMode(), Adj_LevelsUI::NamingPreset); // still naming
        EXPECT_TRUE(p.panel->Presets()->presets.empty());
        // The button cancels the naming.
        QTest::mouseClick(p.child<QToolButton>("bnCustomAction"), Qt::LeftButton);
        // Cancelling drops only the name. The moved black handle still counts as an unsaved
        // change, so the next name can be tried without moving it again.
        EXPECT_EQ(p.panel->CustomPresetMode(), Adj_LevelsUI::UnsavedValues);
        EXPECT_FALSE(p.presets()->isEditable());
    }
}

TEST(LevelsPanel, EscapeAndControlPeriodCancelTheNaming)
{
    clearPresetFile();
    Panel p;
    // Unlike the other naming cases, this one sends real key events, which need a visible, active
    // window and the focus in the name field.
    p.panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p.panel.get()));
    QApplication::setActiveWindow(p.panel.get());
    p.in()->updSlider(0, 0.2f, false);
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool cancels;
    };
    // A period without Control is an ordinary character of a name and must not end the naming.
    for (const Case& c : std::vector<Case> { { Qt::Key_Escape, Qt::NoModifier, true },
             { Qt::Key_Period, Qt::ControlModifier, true }, { Qt::Key_Period, Qt::NoModifier, false } }) {
        SCOPED_TRACE(int(c.key));
        QTest::mouseClick(p.child<QToolButton>("bnCustomAction"), Qt::LeftButton);
        ASSERT_EQ(p.panel->CustomPresetMode(), Adj_LevelsUI::NamingPreset);
        QLineEdit* edit = p.presets()->lineEdit();
        ASSERT_TRUE(edit);
        // Either widget may report the focus, as the line edit belongs to the combo box. The time
        // limit is scaled for slower builds.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return edit->hasFocus() || p.presets()->hasFocus(); }, Nuvra::Test::scaledMs(2000)));
        QTest::keyClick(edit, c.key, c.modifiers);
        QTest::qWait(20);
        EXPECT_EQ(p.panel->CustomPresetMode(), c.cancels ? Adj_LevelsUI::UnsavedValues : Adj_LevelsUI::NamingPreset);
        // The plain period leaves the panel in naming mode, so the button ends it here.
        if (!c.cancels)
            QTest::mouseClick(p.child<QToolButton>("bnCustomAction"), Qt::LeftButton);
        EXPECT_TRUE(p.panel->Presets()->presets.empty());
    }
}

TEST(LevelsPanel, FailedPresetWriteIsShownAndKept)
{
    clearPresetFile();
    Panel p;
    p.in()->updSlider(0, 0.2f, false);
    {
        // Limits file size to 16 bytes, too little for the preset file, so the write fails. The
        // limit is confined to this block, and the check on active stops the case where it could
        // not be set.
        Nuvra::Test::FileSizeLimit full(16);
        ASSERT_TRUE(full.active());
        p.saveAs(QStringLiteral("Kept"));
    }
    auto* error = p.child<QLabel>("lblPresetError");
    EXPECT_FALSE(error->isHidden());
    EXPECT_FALSE(error->text().isEmpty());
    // The preset stays in memory and the collection stays marked as modified, so a failed write
    // does not lose the user's values.
    EXPECT_TRUE(p.panel->Presets()->modified);
    EXPECT_EQ(p.panel->Presets()->presets.count(QStringLiteral("Kept")), 1u);
}

// Writes pictures for a person to look at and compares them with nothing. It fails only when a
// widget is missing, a wait runs out or a file cannot be saved.
TEST(LevelsPanel, Pictures)
{
    const QString folder = Nuvra::Test::testPath("screenshots");
    QDir().mkpath(folder);
    auto shoot = [&](QWidget* w, const QString& name) {
        w->adjustSize();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        QCoreApplication::processEvents();
        for (int scale : { 1, 2 }) {
            // The image is sized in device pixels and then given the same ratio, so at scale 2 the
            // widget is drawn with twice the detail and still fills the image. It is cleared first
            // because a new QImage holds undefined pixels.
            QImage shot(w->size() * scale, QImage::Format_ARGB32_Premultiplied);
            shot.setDevicePixelRatio(scale);
            shot.fill(Qt::transparent);
            w->render(&shot);
            const QString file = QStringLiteral("%1/levels-%2-%3.png").arg(folder, name).arg(scale * 100);
            EXPECT_TRUE(shot.save(file)) << file.toStdString();
        }
    };
    // The program's own look, which gives the buttons their icons.
    Nuvra::Style::StyleManager::applyStyle(Nuvra::Style::StyleManager::createStyle(QStringLiteral("NuvraStyle")));
    for (ColorSpace space : { CsRGB, CsLab }) {
        Panel p(space);
        ASSERT_TRUE(p.waitHistogram());
        p.panel->resize(272, 333);
        shoot(p.panel.get(), space == CsRGB ? QStringLiteral("rgb") : QStringLiteral("lab"));
    }
    {
        ACCOptionsDlg dialog(AutoLevelsParam(), nullptr, true);
        shoot(&dialog, QStringLiteral("options"));
    }
    // Style, palette and hooks belong to the whole application, so they are set back to plain
    // Fusion for whatever runs next in the same process.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    Nuvra::GUI::StyleLink::installHooks({});
    Nuvra::GUI::StyleLink::setUsingProgramStyle(false);
}

} // namespace test_levelspanel
