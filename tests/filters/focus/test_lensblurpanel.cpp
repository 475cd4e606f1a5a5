// The lens blur's panel: controls and parameters, the preset controls' two states, the kernel
// picker, and the kernel preview widget.

#include "base/settings.h"
#include "filtercores/lensblur/bokehkernel.h"
#include "filters/focus/bluriris.h"
#include "filters/focus/tiltshift.h"
#include "filters/lensblur/kernelpreview.h"
#include "filters/lensblur/lensblur.h"
#include "gui/params/param.h"
#include "support/isolatedhome.h"
#include "support/testpaths.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QEnterEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <gtest/gtest.h>

namespace test_lensblurpanel {

using namespace Nuvra;
using namespace Nuvra::Document::Filters;

// Shared setup for the panel tests. Each test gets its own fixture object, so the temporary ini
// file starts empty and nothing saved in one test reaches another. make() points the widget
// members at the panel of the filter it built last; a second make() in the same test therefore
// leaves them pointing away from the first filter. Until the first make() they are null.
class LensPanelTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // Comes first because Qt needs an application object before a widget can be created.
        Nuvra::Test::ensureIsolatedGuiApplication();
        // The settings wrapper is given a raw pointer to this store, so the store has to be
        // created before it.
        store = std::make_unique<QSettings>(dir.filePath("lens.ini"), QSettings::IniFormat);
        settings = std::make_unique<TSettings<QSettings>>(store.get());
    }
    // A mode restored from empty settings with its panel built, as the main window does.
    template <class F> SmartPtr<F> make()
    {
        SmartPtr<F> filter(new F(false, true));
        // On an empty store this selects the built-in preset at index 0, which is the starting
        // state that the tests assume.
        filter->RestoreParameters(*settings, false);
        panel = filter->MakePropertyUI();
        // The widgets are found by object name and type. Renaming one in the panel compiles
        // without complaint but leaves a null pointer here.
        combo = panel->findChild<QComboBox*>("comboPresets");
        save = panel->findChild<QPushButton*>("savePreset");
        remove = panel->findChild<QPushButton*>("deletePreset");
        reset = panel->findChild<QPushButton*>("resetParam");
        return filter;
    }
    // Searches the whole panel for the current filter, so make() has to run first. A wrong name or
    // type gives null, which the callers use unchecked.
    template <class T> T* child(const char* name) const { return panel->findChild<T*>(QString::fromLatin1(name)); }
    // Answers the next modal box with the given button.
    static void answerNextBox(QDialogButtonBox::StandardButton answer)
    {
        // A modal box blocks inside the click that opens it, so the answer has to be queued before
        // that click. The zero timer fires once the box's own event loop runs.
        QTimer::singleShot(0, [answer] {
            // Waits at most 200 rounds of 5 ms, about one second, for the box to appear.
            for (int i = 0; i < 200 && !QApplication::activeModalWidget(); ++i)
                QTest::qWait(5);
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            // A message box keeps its buttons in a QDialogButtonBox. If the wanted button is
            // absent the dialog is rejected instead, so that its loop ends and the test can go on
            // to fail rather than hang.
            auto* buttons = box->findChild<QDialogButtonBox*>();
            if (buttons && buttons->button(answer))
                buttons->button(answer)->click();
            else if (auto* dialog = qobject_cast<QDialog*>(box))
                dialog->reject();
        });
    }

    // Members are destroyed in reverse order: the wrapper, then the store it points to, then the
    // directory that holds the store's file.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
    std::unique_ptr<TSettings<QSettings>> settings;
    QWidget* panel = nullptr;
    QComboBox* combo = nullptr;
    QPushButton* save = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* reset = nullptr;
};

TEST_F(LensPanelTest, ControlsFollowTheParameters)
{
    auto filter = make<BlurIris>();
    EXPECT_EQ(filter->MakePropertyUI(), panel) << "built once";
    // The panel has not been shown, so isVisible() would be false for any child. isVisibleTo()
    // asks whether the child would appear together with the panel.
    EXPECT_FALSE(child<QDialogButtonBox>("buttonBox")->isVisibleTo(panel)) << "the modes have no dialog buttons";
    // The list has one row per entry of Presets(), so a combo index can be used as a preset index.
    EXPECT_EQ(combo->count(), filter->Presets().size());
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("NUVRA Default"));
    EXPECT_FALSE(save->isEnabled() || remove->isEnabled() || reset->isEnabled())
        << "a built-in preset selected at start: nothing to save, delete or reset";

    auto* curvature = child<GUI::Param>("vCurvature");
    auto* angle = child<GUI::Param>("vAngle");
    EXPECT_FALSE(curvature->isEnabled()) << "a circle has no corners to bend";
    // Calls the slot directly with the preset's index in the Iris Blur list, without going through
    // the combo box.
    filter->my_comboPresets_changed(4); // "NUVRA Strong Star Bokeh", a polygon
    EXPECT_TRUE(curvature->isEnabled());
    EXPECT_TRUE(angle->isEnabled());
    EXPECT_EQ(child<GUI::Param>("vRadius")->value(), 46);
    EXPECT_EQ(curvature->value(), -55);
    // A fixed list is the sign of an unmodified preset; the name becomes editable only after a
    // parameter changes.
    EXPECT_FALSE(combo->isEditable());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(remove->isEnabled()) << "a built-in preset";
    EXPECT_FALSE(reset->isEnabled());

    EXPECT_TRUE(child<QRadioButton>("radioFastPreview")->isChecked());
    filter->OnPreviewClicked(LensBlur::FullSizePreviewId);
    EXPECT_TRUE(child<QRadioButton>("radioFullCalc")->isChecked());
    panel->resize(250, 380);
    // The picture is written for viewing only. Nothing is compared with it.
    panel->grab().save(Nuvra::Test::testPath("screenshots", u"/lensblur-panel.png"));
}

TEST_F(LensPanelTest, EditingABuiltInPresetOffersANewNameAndResetBringsItBack)
{
    auto filter = make<LensBlur>();
    // The change slots stand in for a user moving the control. One real change is enough to detach
    // the parameters from the preset.
    filter->OnCreamyChanged(40);
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->currentText(), QStringLiteral("NUVRA Default (1)"));
    // -1 means that the parameters no longer match a selected preset. The last built-in index is
    // kept separately, and that is where Reset finds its way back.
    EXPECT_EQ(filter->CurrentPresetIndex(), -1);
    EXPECT_EQ(filter->LastBuiltInPresetIndex(), 0);
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(reset->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    reset->click();
    EXPECT_EQ(filter->UiParams().Creamy, 0);
    EXPECT_EQ(filter->CurrentPresetIndex(), 0);
    EXPECT_FALSE(combo->isEditable());
}

TEST_F(LensPanelTest, SavingUnderABuiltInNameAddsANewPreset)
{
    auto filter = make<LensBlur>();
    // The edit has to come first: setEditText() works only on an editable combo box, and Save is
    // disabled until something has changed.
    filter->OnRadiusChanged(44);
    combo->setEditText(QStringLiteral("NUVRA Default"));
    save->click();
    // Three entries are the default at 0, the separator at 1 and the new preset at 2.
    ASSERT_EQ(filter->Presets().size(), 3);
    EXPECT_EQ(filter->Presets()[2].name, QStringLiteral("NUVRA Default (new)"));
    // The fallback 0 differs from the expected 44, so a preset that lacks the option fails here
    // too.
    EXPECT_EQ(filter->Presets()[2].get(LensBlur::PresetRadius, 0), 44);
    EXPECT_EQ(filter->Presets()[0].get(LensBlur::PresetRadius, 0), 15) << "the built-in one is untouched";
    EXPECT_EQ(filter->CurrentPresetIndex(), 2);
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_FALSE(combo->isEditable());

    // The same name again: asked, and No keeps the preset and selects the typed name.
    filter->OnRadiusChanged(70);
    // Must hold before going on, because lineEdit() returns null for a combo box that is not
    // editable.
    ASSERT_TRUE(combo->isEditable());
    combo->setEditText(QStringLiteral("NUVRA Default (new)"));
    answerNextBox(QDialogButtonBox::No);
    save->click();
    EXPECT_EQ(filter->Presets()[2].get(LensBlur::PresetRadius, 0), 44);
    EXPECT_EQ(combo->lineEdit()->selectedText(), QStringLiteral("NUVRA Default (new)"));
    // The refused save left both the name and the radius of 70 in place, so the same click can be
    // repeated. Yes overwrites entry 2 and its radius goes from 44 to 70.
    answerNextBox(QDialogButtonBox::Yes);
    save->click();
    EXPECT_EQ(filter->Presets()[2].get(LensBlur::PresetRadius, 0), 70);

    // Saved with the settings, back in a new filter.
    filter->SaveParameters(*settings, false);
    // Reads the same store through a second filter. From here on the widget members belong to the
    // new panel.
    auto again = make<LensBlur>();
    ASSERT_EQ(again->Presets().size(), 3);
    EXPECT_EQ(again->UiParams().Radius, 70) << "the current user preset";
}

TEST_F(LensPanelTest, DeleteLeavesBuiltInPresetsAlone)
{
    auto filter = make<TiltShift>();
    const int count = int(filter->Presets().size());
    // A disabled button ignores click(), so it is enabled by force to reach the handler's own
    // check. No answer is queued, because no question is expected for a built-in preset.
    remove->setEnabled(true);
    remove->click();
    EXPECT_EQ(int(filter->Presets().size()), count);

    filter->OnAngleChanged(10);
    combo->setEditText(QStringLiteral("mine"));
    // Saving makes the new preset current, so the Remove click below acts on it and the count
    // returns to its old value.
    save->click();
    ASSERT_EQ(int(filter->Presets().size()), count + 1);
    answerNextBox(QDialogButtonBox::Yes);
    remove->click();
    EXPECT_EQ(int(filter->Presets().size()), count);
}

TEST_F(LensPanelTest, KernelPickerChoosesTheShape)
{
    auto filter = make<LensBlur>();
    panel->show();
    filter->OnKernelClicked(0);
    const auto& previews = filter->PickerPreviews();
    ASSERT_EQ(previews.size(), 10u);
    // Id 0 is the circle and the other ids are corner counts. There are no shapes with 1 or 2
    // corners, so a polygon's position is its id minus 2: five corners sit at index 3.
    const int ids[10] = { 0, 3, 4, 5, 6, 7, 8, 9, 10, 11 };
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(previews[size_t(i)]->id, ids[i]);
        EXPECT_EQ(previews[size_t(i)]->selected, i == 0) << "the circle is current";
    }
    ASSERT_TRUE(filter->Picker());
    filter->Picker()->grab().save(Nuvra::Test::testPath("screenshots", u"/lensblur-kernel-picker.png"));

    // Emits the signal by hand, which tests the filter's reaction without any mouse handling.
    Q_EMIT previews[0]->clicked(0);
    EXPECT_TRUE(filter->Picker() && filter->Picker()->isVisible()) << "the current shape leaves it open";
    Q_EMIT previews[3]->clicked(5);
    EXPECT_EQ(filter->UiParams().Vertices, 5);
    EXPECT_TRUE(filter->UiParams().Flags & LensFlagPolygon);
    EXPECT_TRUE(child<GUI::Param>("vCurvature")->isEnabled());
    EXPECT_TRUE(combo->isEditable()) << "a changed parameter";

    // The picker is opened again and its previews are fetched anew, since the selection marks have
    // to follow the shape chosen in between.
    filter->OnKernelClicked(0);
    EXPECT_TRUE(filter->PickerPreviews()[3]->selected);
    Q_EMIT filter->PickerPreviews()[0]->clicked(0);
    // The polygon flag alone decides the shape. The corner count stays at 5 while the circle is
    // active, so it must not be used to tell the two apart.
    EXPECT_FALSE(filter->UiParams().Flags & LensFlagPolygon);
    EXPECT_EQ(filter->UiParams().Vertices, 5) << "the corners are kept for later";
    EXPECT_FALSE(child<GUI::Param>("vCurvature")->isEnabled());
    EXPECT_FALSE(child<GUI::Param>("vAngle")->isEnabled());
}

TEST(KernelPreview, GreyPictureFromAnyNormalisation)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    // Two rows by three columns become a picture 3 wide and 2 high: element (row, column) is pixel
    // (column, row).
    MatrixDynamic<float> kernel(2, 3);
    kernel(0, 0) = 0.004f;
    kernel(0, 1) = 2.0f;
    kernel(0, 2) = 0.001f;
    kernel(1, 0) = 1.0f;
    kernel(1, 1) = 0.0f;
    kernel(1, 2) = -3.0f;
    KernelPreview preview;
    preview.SetKernel(kernel);
    const QImage& image = preview.KernelImage();
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_GE(qGray(image.pixel(1, 0)), 254) << "the brightest element";
    EXPECT_EQ(qGray(image.pixel(2, 0)), 0) << "below 1/255 of it";
    // Values are scaled by the largest element, here 2.0: 1.0 / 2.0 * 255 = 127.5, which is cut to
    // 127. The element 0.001 gives about 0.13 and so becomes 0.
    EXPECT_EQ(qGray(image.pixel(0, 1)), 127);
    EXPECT_EQ(qGray(image.pixel(2, 1)), 0) << "negative elements";
    EXPECT_EQ(qAlpha(image.pixel(1, 0)), 255);

    // With no positive element there is no maximum to divide by, and the picture has to come out
    // black.
    MatrixDynamic<float> empty(2, 2);
    preview.SetKernel(empty);
    EXPECT_EQ(qGray(preview.KernelImage().pixel(1, 1)), 0);
}

TEST(KernelPreview, ClickOnlyWhenReleasedInside)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    KernelPreview preview;
    preview.resize(71, 71);
    preview.id = 7;
    QSignalSpy clicks(&preview, &KernelPreview::clicked);
    // The enter event is sent by hand so that hovering does not depend on where the real pointer
    // is.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QApplication::sendEvent(&preview, &enter);
    QTest::mousePress(&preview, Qt::LeftButton, {}, QPoint(10, 10));
    // x = 100 lies outside the 71 pixel wide widget. Dragging out ends the hover, and the release
    // there must not count as a click.
    QTest::mouseMove(&preview, QPoint(100, 10));
    EXPECT_FALSE(preview.hovered);
    QTest::mouseRelease(&preview, Qt::LeftButton, {}, QPoint(100, 10));
    EXPECT_EQ(clicks.count(), 0);

    // Leaving during a press does not cancel it: coming back before the release still gives
    // exactly one click, which carries the preview's id.
    QTest::mousePress(&preview, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&preview, QPoint(100, 10));
    QTest::mouseMove(&preview, QPoint(20, 20));
    EXPECT_TRUE(preview.hovered);
    QTest::mouseRelease(&preview, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 7);
}

TEST(KernelPreview, FramedButtonAndVeil)
{
    Nuvra::Test::ensureIsolatedGuiApplication();
    MatrixDynamic<float> white(4, 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            white(r, c) = 1;
    // Left unfilled; the veil check below counts on its elements being zero.
    MatrixDynamic<float> black(4, 4);

    KernelPreview button;
    button.resize(98, 85);
    button.framed = true;
    button.selected = true;
    button.SetKernel(white);
    const QImage shot = button.grab().toImage();
    EXPECT_EQ(qGray(shot.pixel(6, 6)), 255) << "the picture starts at (6, 6)";
    // The last picture column is 6 + 71 - 1 = 76, so x = 78 below already lies outside the
    // picture.
    EXPECT_EQ(qGray(shot.pixel(76, 76)), 255) << "and is 71 pixels wide";
    EXPECT_NE(qGray(shot.pixel(78, 40)), 255) << "outside it, the frame";

    KernelPreview entry;
    entry.resize(20, 20);
    entry.SetKernel(black);
    // White at alpha 96 over black gives 255 * 96 / 255 = 96 in each channel.
    EXPECT_EQ(entry.grab().toImage().pixel(10, 10), qRgb(96, 96, 96)) << "white veil of alpha 96 over black";
    entry.selected = true;
    EXPECT_EQ(entry.grab().toImage().pixel(10, 10), qRgb(0, 0, 0)) << "the selected one is clear";
}

} // namespace test_lensblurpanel

namespace test_lensblurpanel {

// The modes' own palettes: the markup tool first and checked, then Hand and Zoom.
TEST_F(LensPanelTest, ToolPalettesOfTheModes)
{
    auto iris = make<BlurIris>();
    auto tilt = make<TiltShift>();
    QWidget* palette = iris->MakeToolPalette();
    ASSERT_TRUE(palette);
    EXPECT_EQ(iris->MakeToolPalette(), palette) << "made once";
    EXPECT_EQ(palette->objectName(), QStringLiteral("BlurIrisToolPalette"));
    EXPECT_EQ(tilt->MakeToolPalette()->objectName(), QStringLiteral("TiltShiftToolPalette"));
    const auto& defs = iris->ToolDefs();
    // The separator takes an entry of its own, so Hand and Zoom are at 2 and 3, not 1 and 2.
    ASSERT_EQ(defs.size(), 4u);
    EXPECT_EQ(defs[0].tool, &iris->MarkupTool());
    EXPECT_TRUE(defs[0].action->isChecked());
    EXPECT_EQ(defs[0].action->data().toInt(), BlurIris::MarkupToolId);
    EXPECT_TRUE(defs[1].action->isSeparator());
    EXPECT_EQ(defs[2].action->data().toInt(), BlurIris::HandToolId);
    EXPECT_EQ(defs[3].action->data().toInt(), BlurIris::ZoomToolId);
    // Without an image window a choice only moves the check.
    defs[2].action->trigger();
    // The actions exclude each other: choosing Hand also has to uncheck the markup tool.
    EXPECT_TRUE(defs[2].action->isChecked());
    EXPECT_FALSE(defs[0].action->isChecked());
}

} // namespace test_lensblurpanel
