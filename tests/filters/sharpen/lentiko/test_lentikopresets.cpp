// The sharpening panel's preset block and the filter's settings, in a temporary home.

#include "filters/sharpen/lentiko/lentikofixture.h"

#include "base/settings.h"
#include "platform/applicationsettings.h"
#include "support/isolatedhome.h"

#include "ui_lentiko.h"

#include <QtCore/QSettings>
#include <QtWidgets/QLineEdit>

#include <set>

namespace test_lentikopresets {

using namespace Nuvra;
using namespace Nuvra::DataStorage;
using namespace Nuvra::Document;
using namespace Nuvra::Document::Filters;
using namespace Nuvra::Document::Test;

// The tests work a sharpening filter's panel as a user would and compare three places that must
// agree: the widgets, the filter's current options and its preset list. The settings store is
// shared by the tests, so the fixture empties this group before and after each one. A test usually
// gets its filter from restored(), which reads the store and then builds the panel, changes values
// through the fixture's helpers, and calls the panel's slots directly. What it checks is either
// the filter's state at once or what a later filter reads back from the store.
constexpr const char* Group = "Lentiko";

// Holds the panel's five values as one aggregate, so that a single comparison covers them all.
// Brace lists in the tests depend on this order: radius, sigma, fine detail, coarse detail,
// denoise.
struct Values
{
    int radius, sigma, detFine, detCoarse;
    bool deNoise;
    bool operator==(const Values&) const = default;
};

// GoogleTest finds this operator through the type's namespace and prints readable numbers when a
// comparison fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Values& v)
{
    return out << v.radius << ", " << v.sigma << ", " << v.detFine << ", " << v.detCoarse << ", " << v.deNoise;
}

class LentikoPresets : public ::testing::Test
{
public:
    // The application is set up before the store is first used. Emptying the group then makes the
    // filter start from its defaults, whatever ran before.
    void SetUp() override
    {
        Nuvra::Test::ensureIsolatedGuiApplication();
        store().remove(QLatin1String(Group));
    }
    void TearDown() override { store().remove(QLatin1String(Group)); }

    static Nuvra::Platform::SettingsStore& store() { return Platform::ApplicationSettings::store(); }

    // What the main window does at start-up and shutdown.
    static SmartPtr<TestLentiko> restored()
    {
        SmartPtr<TestLentiko> filter(new TestLentiko);
        // RestoreParameters reads keys relative to the open group, so "Radius" is found as
        // "Lentiko/Radius". Each beginGroup needs its endGroup, or later keys would land one level
        // too deep.
        store().beginGroup(QLatin1String(Group));
        ISettings& settings = store();
        filter->RestoreParameters(settings, false);
        store().endGroup();
        // The panel is built after the values are read, and form() is needed by nearly all the
        // helpers below.
        filter->MakePropertyUI();
        return filter;
    }
    // Writes under the same group that restored() reads, so that a second filter can pick up the
    // state of the first.
    static void save(const Lentiko& filter)
    {
        store().beginGroup(QLatin1String(Group));
        ISettings& settings = store();
        filter.SaveParameters(settings, false);
        store().endGroup();
    }

    // Reads the widgets and not the options, so a test can notice when the panel and the filter
    // disagree.
    static Values shown(const Lentiko& filter)
    {
        Ui_Lentiko* f = filter.form();
        return { f->zundRadius->intValue(), f->zundSigma->intValue(), f->zundDetFine->intValue(),
            f->zundDetCoarse->intValue(), f->zundDenoise->isChecked() };
    }
    // Sets the widget and then calls the slot itself, so the change has reached the filter when
    // this returns and no event loop is needed.
    static void changeRadius(Lentiko& filter, int radius)
    {
        filter.form()->zundRadius->setIntValue(radius);
        filter.OnFilterValueChanged();
    }
    // A combo box has a line edit only while it is editable; for a fixed list the result is a null
    // string.
    static QString typed(const Lentiko& filter)
    {
        QLineEdit* edit = filter.form()->comboPresets->lineEdit();
        return edit ? edit->text() : QString();
    }
    // Call this only after a changed value has made the box editable, because lineEdit() is null
    // before that. Saving closes the box again, so a second saveAs() needs another change first.
    static void saveAs(Lentiko& filter, const QString& name)
    {
        filter.form()->comboPresets->lineEdit()->setText(name);
        filter.my_savePreset_clicked();
    }
};

TEST_F(LentikoPresets, WithoutSettingsTheDefaultPresetIsShown)
{
    SmartPtr<TestLentiko> filter = restored();
    // A fresh list has seven entries, indices 0 to 6. The first preset a user saves therefore gets
    // index 7 and brings the size to 8, numbers the later tests rely on.
    const QStringList expected { "NUVRA Default", "NUVRA Natural", "NUVRA Sharpen", "NUVRA Dramatic", "NUVRA In Focus",
        "NUVRA Strong", "" };
    QStringList names;
    for (const BasePreset& p : filter->presets())
        names << p.name;
    EXPECT_EQ(names, expected);
    EXPECT_EQ(filter->currentPresetIndex(), 0);
    EXPECT_EQ(filter->form()->comboPresets->currentText(), QStringLiteral("NUVRA Default"));
    EXPECT_EQ(shown(*filter), (Values { 5, 1, 20, 20, true }));
    EXPECT_TRUE(filter->form()->grpBlending->isHidden());
    EXPECT_FALSE(filter->form()->comboPresets->isEditable());
    EXPECT_FALSE(filter->form()->deletePreset->isEnabled());
    EXPECT_FALSE(filter->form()->savePreset->isEnabled());

    // The row number is the preset index. The table needs at least BuiltInPresetCount rows, since
    // the loop below uses that constant as its limit.
    const Values builtIns[] = { { 5, 1, 20, 20, true }, { 10, 6, 20, 50, true }, { 4, 2, 42, 39, true },
        { 8, 10, 50, 50, true }, { 4, 2, 19, 42, true }, { 6, 6, 27, 45, true } };
    for (int i = 0; i < Lentiko::BuiltInPresetCount; ++i) {
        filter->my_comboPresets_changed(i);
        EXPECT_EQ(shown(*filter), builtIns[i]) << i;
        // Choosing a preset has to change the options as well as the widgets; checking the widgets
        // alone would miss a filter still computing with the old values.
        const s_lentikoOpt& o = filter->currentOptions();
        EXPECT_EQ(
            (Values { o.alg.Radius, o.alg.SigmaBlur, o.alg.DetFine, o.alg.DetCoarse, o.alg.DeNoise }), builtIns[i]);
    }
}

TEST_F(LentikoPresets, AChangedBuiltInProposesANewNameAndResetBringsItBack)
{
    SmartPtr<TestLentiko> filter = restored();
    filter->my_comboPresets_changed(2);
    // Preset 2 has radius 4, so 7 is a real change and the panel leaves the preset.
    changeRadius(*filter, 7);
    EXPECT_TRUE(filter->form()->comboPresets->isEditable());
    EXPECT_EQ(typed(*filter), QStringLiteral("NUVRA Sharpen (1)"));
    // While values are changed no list entry is current, hence -1. The built-in index is
    // remembered separately, and that 2 is what the reset below goes back to.
    EXPECT_EQ(filter->currentPresetIndex(), -1);
    EXPECT_EQ(filter->lastBuiltInPresetIndex(), 2);
    EXPECT_TRUE(filter->isPresetChanged());
    EXPECT_TRUE(filter->form()->savePreset->isEnabled());
    EXPECT_TRUE(filter->form()->resetParam->isEnabled());
    EXPECT_FALSE(filter->form()->deletePreset->isEnabled());
    EXPECT_EQ(filter->currentOptions().alg.Radius, 7);

    filter->my_resetParam_clicked();
    EXPECT_EQ(filter->form()->comboPresets->currentIndex(), 2);
    EXPECT_EQ(shown(*filter), (Values { 4, 2, 42, 39, true }));
    EXPECT_FALSE(filter->form()->comboPresets->isEditable());
    EXPECT_FALSE(filter->isPresetChanged());
}

TEST_F(LentikoPresets, SavingUnderABuiltInNameMakesANewPreset)
{
    SmartPtr<TestLentiko> filter = restored();
    filter->my_comboPresets_changed(1);
    changeRadius(*filter, 3);
    // A built-in name is never overwritten, so no question is asked. The name gets a number
    // instead and the preset is appended at index 7.
    saveAs(*filter, QStringLiteral("NUVRA Natural"));
    EXPECT_TRUE(filter->questions.empty());
    ASSERT_EQ(filter->presets().size(), 8);
    EXPECT_EQ(filter->presets()[7].name, QStringLiteral("NUVRA Natural (1)"));
    EXPECT_EQ(filter->presets()[7].get(Lentiko::KeyRadius, 0), 3);
    EXPECT_EQ(filter->presets()[1].get(Lentiko::KeyRadius, 0), 10) << "the built-in preset is unchanged";
    EXPECT_EQ(filter->currentPresetIndex(), 7);
    EXPECT_FALSE(filter->form()->comboPresets->isEditable());
    EXPECT_TRUE(filter->form()->deletePreset->isEnabled());
}

TEST_F(LentikoPresets, OverwritingAUserPresetAsksFirst)
{
    SmartPtr<TestLentiko> filter = restored();
    changeRadius(*filter, 3);
    saveAs(*filter, QStringLiteral("Mine"));
    ASSERT_EQ(filter->presets().size(), 8);
    // The save has closed the box for typing; this change opens it again and also gives the
    // overwrite a different radius, 9 against the stored 3.
    changeRadius(*filter, 9);
    saveAs(*filter, QStringLiteral("Mine"));
    ASSERT_EQ(filter->questions.size(), 1u);
    EXPECT_EQ(filter->questions.front(), QStringLiteral("Overwrite this preset? / Warning"));
    EXPECT_EQ(filter->presets()[7].get(Lentiko::KeyRadius, 0), 3) << "No changes nothing";
    // After a No the name stays selected in the box, ready to be typed over.
    EXPECT_EQ(filter->form()->comboPresets->lineEdit()->selectedText(), QStringLiteral("Mine"));

    filter->answerYes = true;
    // The box is still editable and still holds the name, so the button alone is enough. The
    // preset is replaced in place: the size stays 8 and index 7 now has radius 9.
    filter->my_savePreset_clicked();
    EXPECT_EQ(filter->presets().size(), 8);
    EXPECT_EQ(filter->presets()[7].get(Lentiko::KeyRadius, 0), 9);
    EXPECT_FALSE(filter->isPresetChanged());
}

TEST_F(LentikoPresets, DeletingTheOnlyUserPresetShowsTheLastBuiltIn)
{
    SmartPtr<TestLentiko> filter = restored();
    filter->my_comboPresets_changed(0);
    filter->my_deletePreset_clicked();
    EXPECT_TRUE(filter->questions.empty()) << "built-in presets cannot be deleted";
    EXPECT_EQ(filter->presets().size(), 7);

    changeRadius(*filter, 2);
    saveAs(*filter, QStringLiteral("Gone soon"));
    // The answer has to be set before the click, because the question is answered during the call.
    filter->answerYes = true;
    filter->my_deletePreset_clicked();
    EXPECT_EQ(filter->questions.size(), 1u);
    EXPECT_EQ(filter->presets().size(), 7);
    // The change began from preset 0, yet deletion selects index 5, the last built-in, and loads
    // its values into the panel.
    EXPECT_EQ(filter->currentPresetIndex(), 5);
    EXPECT_EQ(filter->form()->comboPresets->currentText(), QStringLiteral("NUVRA Strong"));
    EXPECT_EQ(shown(*filter), (Values { 6, 6, 27, 45, true }));
}

TEST_F(LentikoPresets, TheStoreHoldsTheUserPresetsAndTheStateOnly)
{
    SmartPtr<TestLentiko> filter = restored();
    changeRadius(*filter, 2);
    saveAs(*filter, QStringLiteral("One"));
    changeRadius(*filter, 3);
    saveAs(*filter, QStringLiteral("Two"));
    // A leftover key is planted to show that savePresets() clears old entries before it writes; it
    // must be absent from the expected set.
    store().setValue(QStringLiteral("Lentiko/Presets/Stale"), 1);
    // savePresets() writes to "Presets" below whichever group is open, so the filter's group is
    // opened first. The second beginGroup then nests inside it, and childKeys() lists the keys of
    // that level.
    store().beginGroup(QLatin1String(Group));
    filter->savePresets();
    store().beginGroup(QStringLiteral("Presets"));
    const QStringList keys = store().childKeys();
    store().endGroup();
    store().endGroup();
    // A set makes the order of the keys irrelevant. User presets are numbered from 1, and no
    // built-in preset is written.
    const std::set<QString> expected { "UserNewPresetCount", "UserNewPreset1", "UserNewPreset2", "UserNewCurrentPreset",
        "UserNewLastdefPreset", "UserNewChangedPreset", "UserNewScreenPreset" };
    EXPECT_EQ(std::set<QString>(keys.begin(), keys.end()), expected);
    EXPECT_EQ(store().value(QStringLiteral("Lentiko/Presets/UserNewPresetCount")).toInt(), 2);
}

TEST_F(LentikoPresets, ThePanelSurvivesARestart)
{
    {
        // The first filter lives only in this block, so what the second one knows has come through
        // the store.
        SmartPtr<TestLentiko> first = restored();
        changeRadius(*first, 8);
        saveAs(*first, QStringLiteral("Keep"));
        first->form()->zundDetCoarse->setIntValue(33);
        first->OnFilterValueChanged();
        // Typing has to follow the change, since saving "Keep" closed the box and the new coarse
        // value opened it again.
        first->form()->comboPresets->lineEdit()->setText(QStringLiteral("Typed"));
        EXPECT_TRUE(first->setParamValue(Lentiko::ParamPreviewSize, 450));
        save(*first);
    }
    SmartPtr<TestLentiko> second = restored();
    ASSERT_EQ(second->presets().size(), 8);
    EXPECT_EQ(second->presets()[7].name, QStringLiteral("Keep"));
    EXPECT_EQ(second->presets()[7].get(Lentiko::KeyRadius, 0), 8);
    EXPECT_TRUE(second->isPresetChanged());
    EXPECT_EQ(typed(*second), QStringLiteral("Typed"));
    // Radius 8 comes from the saved preset and 33 from the change that was never saved; the other
    // values are the defaults. The preset and the unsaved edit are thus restored side by side.
    EXPECT_EQ(shown(*second), (Values { 8, 1, 20, 33, true }));
    EXPECT_EQ(second->currentOptions().alg.DetCoarse, 33);
    EXPECT_EQ(second->previewSize(), 450);
    EXPECT_EQ(second->form()->previewSize->intValue(), 450);
}

TEST_F(LentikoPresets, ValuesFromSettingsAndPresetsAreClampedToThePanelsRanges)
{
    store().beginGroup(QLatin1String(Group));
    store().setValue(QStringLiteral("Radius"), 1000000);
    store().setValue(QStringLiteral("SigmaBlur"), -5);
    store().setValue(QStringLiteral("DetFine"), 999);
    // Text that is no number reads as 0, which is the value expected for the coarse detail below.
    store().setValue(QStringLiteral("DetCoarse"), QStringLiteral("rubbish"));
    store().setValue(QStringLiteral("Option/PreviewSize"), 99999);
    store().setValue(QStringLiteral("Presets/UserNewPresetCount"), 3);
    store().setValue(QStringLiteral("Presets/UserNewPreset1"),
        QStringLiteral("name{=}Huge{;}version{=}1.1{;}1934316129{=}500{;}1934316354{=}-7"));
    // Reading stops here, so the well-formed third entry is not loaded either. Despite the stored
    // count of 3 the list ends with 7 + 1 = 8 presets.
    store().setValue(QStringLiteral("Presets/UserNewPreset2"), QStringLiteral("not a preset"));
    store().setValue(QStringLiteral("Presets/UserNewPreset3"), QStringLiteral("name{=}Lost{;}version{=}1.1"));
    store().setValue(QStringLiteral("Presets/UserNewCurrentPreset"), -1);
    store().setValue(QStringLiteral("Presets/UserNewChangedPreset"), true);
    store().setValue(QStringLiteral("Presets/UserNewLastdefPreset"), 77);
    store().endGroup();

    // The panel is left out on purpose of the first checks: without widgets, the limits must come
    // from RestoreParameters itself and not from the ranges of the spin boxes.
    SmartPtr<TestLentiko> filter(new TestLentiko);
    store().beginGroup(QLatin1String(Group));
    ISettings& settings = store();
    filter->RestoreParameters(settings, false);
    store().endGroup();
    const s_lentikoOpt& o = filter->currentOptions();
    EXPECT_EQ(o.alg.Radius, LentikoRadiusMax);
    EXPECT_EQ(o.alg.SigmaBlur, LentikoSigmaMin);
    EXPECT_EQ(o.alg.DetFine, LentikoDetailMax);
    EXPECT_EQ(o.alg.DetCoarse, 0);
    EXPECT_EQ(filter->previewSize(), Lentiko::PreviewSizeMax);
    ASSERT_EQ(filter->presets().size(), 8) << "reading stops at the first text that is no preset";
    EXPECT_EQ(filter->lastBuiltInPresetIndex(), 5) << "kept to the built-in presets";

    s_lentikoOpt fromPreset;
    Lentiko::FilterParamsFromPreset(filter->presets()[7], fromPreset);
    EXPECT_EQ(fromPreset.alg.Radius, LentikoRadiusMax);
    EXPECT_EQ(fromPreset.alg.SigmaBlur, LentikoSigmaMin);

    // The same structure is filled again to show that nothing of the previous conversion remains:
    // the radius goes from its maximum back to 5.
    Lentiko::FilterParamsFromPreset(BasePreset(0), fromPreset);
    EXPECT_EQ(fromPreset.alg.Radius, 5);
    EXPECT_EQ(fromPreset.alg.RadiusStep, 2);
    EXPECT_EQ(fromPreset.alg.DeNoise, true);
    EXPECT_EQ(fromPreset.mix.Darken, 80);
    EXPECT_EQ(fromPreset.mix.Lighten, 21);

    filter->MakePropertyUI();
    // The stored index 77 was limited to 5 on reading, so the reset selects an existing preset.
    filter->my_resetParam_clicked();
    EXPECT_EQ(filter->form()->comboPresets->currentIndex(), 5) << "a damaged last built-in index is not used as is";
}

} // namespace test_lentikopresets
