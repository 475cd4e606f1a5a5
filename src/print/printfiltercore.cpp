/*
 * Builds the print panel and shows the print record in it. The constructor prepares the preview,
 * its decorations and the printer; MakePropertyUI later creates the widget once and wires each
 * control to a slot. Those slots change params, and ParamsToUI, with SetUnits, SetUiMode and
 * SetScale, writes the record back into the controls. Lengths stay in inches in the record and are
 * converted by UnitFactor on the way in and out, so a change of unit alters what is shown and at
 * most rounds what is kept. The functions that write to the controls return at once while there is
 * no panel.
 */
#include "print/printfiltercore.h"

#include "ui_printfiltercore.h"

#include "dataview/imagewindow.h"
#include "dataview/navigator.h"
#include "gpu/fastviewport.h"
#include "gui/base/stylelink.h"
#include "gui/common/combowidth.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSignalBlocker>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QBoxLayout>

#include <algorithm>
#include <cmath>

namespace Nuvra {

namespace {

// A value rounded half away from zero.
long roundAway(double v)
{
    return std::lround(v);
}

// Each item carries its unit as data, so the choice can be read whatever the language. Refilling
// loses the current item, and the callers select it again.
void refillUnits(QComboBox* box)
{
    box->clear();
    box->setIconSize(QSize(0, 0));
    box->addItem(QCoreApplication::translate("PrintDlgClass", "cm"), int(PrintFilterCore::Centimeters));
    box->addItem(QCoreApplication::translate("PrintDlgClass", "mm"), int(PrintFilterCore::Millimeters));
    box->addItem(QCoreApplication::translate("PrintDlgClass", "inches"), int(PrintFilterCore::Inches));
}

// Shows a value without calling the box's slot, which would take the rounded number back: a scale
// of 0.33333 appears as 33.3 and would return as 0.333.
template <class Box, class Value> void showBlocked(Box* box, Value value)
{
    const QSignalBlocker block(box);
    box->setValue(value);
}

} // namespace

// Without a backend from the caller the system's printers are used.
PrintFilterCore::PrintFilterCore(QObject* parent, std::shared_ptr<PrinterBackend> printers)
    : QObject(parent)
    , backend(printers ? std::move(printers) : systemPrinterBackend())
    , form(std::make_unique<Ui_PrintFilterCore>())
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        previewDpi = DPoint(screen->physicalDotsPerInchX(), screen->physicalDotsPerInchY());
    // The negated test catches zero, negative and not-a-number resolutions alike, as well as a
    // missing screen that left the value unusable.
    if (!(previewDpi.x > 0) || !(previewDpi.y > 0))
        previewDpi = DPoint(72.0, 72.0);

    BuildAnimation();
    animationTimer.setInterval(AnimationIntervalMs);
    connect(&animationTimer, &QTimer::timeout, this, &PrintFilterCore::OnNextAnimationFrame);
    BuildPageDecoration(pageFrameDecoration);
    BuildPageDecoration(navigatorPageFrameDecoration);
    BuildLinesDecoration(posterLinesDecoration);
    BuildLinesDecoration(navigatorPosterLinesDecoration);
    // Connected by the slot's name as text, so the compiler does not notice if Retranslate is
    // renamed or is no longer a slot.
    GUI::StyleLink::connectLanguageChanged(this, SLOT(Retranslate()));
    ChoosePrinter();
}

PrintFilterCore::~PrintFilterCore()
{
    // Destroyed while open: the windows get their state back and the job ends first.
    EndJobContext();
    // Navigator first, then image window, in the order PrintFilterCommon::OnDisconnect uses. The
    // class is named in the calls because overrides of derived classes no longer exist here.
    if (navigator)
        PrintFilterCore::OnDisconnectNavigator();
    if (imageWindow)
        PrintFilterCore::OnDisconnectImageWindow();
    printer.reset();
    // Deleting the panel deletes its child widgets, to which the form holds plain pointers, so the
    // form must not be used after this. A panel that was never built is null, and deleting null
    // does nothing.
    delete panel.data();
    form.reset();
}

DataView::ImageWindow* PrintFilterCore::ImageWindow() const
{
    return imageWindow;
}

DataView::Navigator* PrintFilterCore::Navigator() const
{
    return navigator;
}

// Looked up at each call and not stored, so the result follows the viewport the window shows at
// the moment; null without a window.
GPU::FastViewport* PrintFilterCore::ImageWindowViewport() const
{
    return imageWindow ? imageWindow->VisibleMasterViewport() : nullptr;
}

GPU::FastViewport* PrintFilterCore::NavigatorViewport() const
{
    return navigator ? navigator->Viewport() : nullptr;
}

// Units per inch: a length of 2 inches times 2.54 is shown as 5.08 cm, and dividing by the factor
// leads back. Inches share the final return with a value outside the enum.
double PrintFilterCore::UnitFactor(unitType u)
{
    switch (u) {
    case Centimeters:
        return 2.54;
    case Millimeters:
        return 25.4;
    case Inches:
        break;
    }
    return 1.0;
}

// Builds the panel at the first call and returns the same one afterwards, so both flags count only
// that first time. It is const, yet the connections need a changeable receiver, hence the cast.
// The new widget has no parent until a caller gives it one.
QWidget* PrintFilterCore::MakePropertyUI(bool withCancel, bool withHeader) const
{
    auto* self = const_cast<PrintFilterCore*>(this);
    if (!panel) {
        panel = new QWidget;
        form->setupUi(panel);
        GUI::StyleLink::setStyleIcon(form->labelOrient, "components/Print/print_portrait", "None");
        form->labelOrient->setEnabled(false);
        form->headerWidget->setVisible(withHeader);
        form->lbJobMessage->setVisible(false);
        QFont bold = form->lbPrintLabel->font();
        bold.setWeight(QFont::Bold);
        form->lbPrintLabel->setFont(bold);

        QComboBox* printers = form->cbPrinters;
        printers->setInsertPolicy(QComboBox::InsertAtBottom);
        printers->clear();
        printers->setIconSize(QSize(0, 0));
        printers->addItems(backend->availablePrinters());
        // The printer in use is selected by its exact name; without a printer, or when the list
        // lacks it, the index is -1 and nothing is selected.
        printers->setCurrentIndex(printer ? printers->findText(backend->nameOf(*printer), Qt::MatchExactly) : -1);
        UpdateResolutions();
        refillUnits(form->comboSizeUnits);
        form->comboSizeUnits->setCurrentIndex(form->comboSizeUnits->findData(int(Centimeters)));
        GUI::keepComboItemsWhole(form->comboSizeUnits);
        form->lbResolution->setEnabled(true);
        form->cbResolutions->setEnabled(true);

        // The ranges are set before the slots are connected, so a value clamped by them does not
        // reach the record. The 400 copies match the largest grid, 20 by 20.
        form->spinCopies->setRange(1, 400);
        form->spinHor->setRange(1, 20);
        form->spinVert->setRange(1, 20);
        form->spinPageCopies->setRange(1, 50);
        form->spinBoxPosterPages->setRange(1, 100);

        if (withCancel) {
            connect(form->btnCancel, &QPushButton::clicked, self, &PrintFilterCore::CloseClicked);
            // Removing a spacer from a layout does not delete it, so it is deleted here, and the
            // form's pointer is cleared so that it does not dangle.
            form->buttonLayout->removeItem(form->buttonSpacerRight);
            delete form->buttonSpacerRight;
            form->buttonSpacerRight = nullptr;
        } else {
            form->btnCancel->hide();
        }

        // The combo boxes use activated and the radio buttons clicked, which Qt sends only for the
        // user's choice. Code can therefore select an item or an orientation without calling these
        // slots.
        connect(form->cbPrinters, &QComboBox::activated, self, &PrintFilterCore::OnComboPrinterActivated);
        connect(form->cbResolutions, &QComboBox::activated, self, &PrintFilterCore::OnComboResolutionActivated);
        connect(form->radioAlbum, &QRadioButton::clicked, self, &PrintFilterCore::OnAlbumRadioToggled);
        connect(form->radioPortrait, &QRadioButton::clicked, self, &PrintFilterCore::OnPortraitRadioToggled);
        connect(form->btnSetup, &QPushButton::clicked, self, &PrintFilterCore::OnPageSetupClicked);
        connect(form->btnMargins, &QPushButton::clicked, self, &PrintFilterCore::OnMarginsResetClicked);
        connect(form->spinBoxScale, &QDoubleSpinBox::valueChanged, self, &PrintFilterCore::OnSpinBoxScaleChanged);
        connect(form->spinBoxWidth, &QDoubleSpinBox::valueChanged, self, &PrintFilterCore::OnSpinBoxWidthChanged);
        connect(form->spinBoxHeight, &QDoubleSpinBox::valueChanged, self, &PrintFilterCore::OnSpinBoxHeightChanged);
        connect(form->spinCopies, &QSpinBox::valueChanged, self, &PrintFilterCore::OnSpinBoxCopiesChanged);
        connect(form->spinHor, &QSpinBox::valueChanged, self, &PrintFilterCore::OnSpinBoxHorChanged);
        connect(form->spinVert, &QSpinBox::valueChanged, self, &PrintFilterCore::OnSpinBoxVertChanged);
        connect(form->spinSpace, &QDoubleSpinBox::valueChanged, self, &PrintFilterCore::OnSpinBoxSpaceChanged);
        connect(form->comboSizeUnits, &QComboBox::activated, self, &PrintFilterCore::OnComboSizeUnitsActivated);
        connect(form->checkFit, &QCheckBox::stateChanged, self, &PrintFilterCore::OnFitChecked);
        connect(form->tabPrintMode, &QTabWidget::currentChanged, self, &PrintFilterCore::OnTabChanged);
        connect(form->spinBoxPosterPages, &QSpinBox::valueChanged, self, &PrintFilterCore::OnPosterPagesChanged);
        connect(form->checkAllocate, &QCheckBox::stateChanged, self, &PrintFilterCore::OnFitChecked);
        connect(form->spinBoxGlue, &QDoubleSpinBox::valueChanged, self, &PrintFilterCore::OnPosterGlueChanged);
        connect(form->checkGlue, &QCheckBox::stateChanged, self, &PrintFilterCore::OnGlueChecked);
        connect(form->checkFrame, &QCheckBox::stateChanged, self, &PrintFilterCore::OnFrameChecked);
        connect(form->checkPageNumbers, &QCheckBox::stateChanged, self, &PrintFilterCore::OnPageNumbersChecked);
        connect(form->checkCutLines, &QCheckBox::stateChanged, self, &PrintFilterCore::OnCutLinesChecked);
        connect(form->checkFrame, &QCheckBox::toggled, form->printFrameParams, &QWidget::setEnabled);
        connect(form->colFrame, &GUI::ColorWidget::colorChanged, self, &PrintFilterCore::OnFrameColorChanged);
        connect(form->spinFrame, &QDoubleSpinBox::valueChanged, self, &PrintFilterCore::OnFrameSizeChanged);
        connect(form->spinPageCopies, &QSpinBox::valueChanged, self, &PrintFilterCore::OnSpinPageCopiesChanged);
        QToolButton* const moves[] = { form->btnMove_1, form->btnMove_2, form->btnMove_3, form->btnMove_4,
            form->btnMove_5, form->btnMove_6, form->btnMove_7, form->btnMove_8, form->btnMove_9 };
        for (int i = 0; i < 9; ++i) {
            // Buttons 1 to 9 carry the modes 2 to 10, which on_btnMove_clicked casts to a
            // placement. SetUiMode finds the button again by its distance from TopLeft, so enum,
            // numbers and button order must agree.
            moves[i]->setProperty("mode", i + 2);
            connect(moves[i], &QToolButton::clicked, self, &PrintFilterCore::on_btnMove_clicked);
        }
        connect(&self->placementTool, &DataView::PrintPlacementTool::UserMove, self, &PrintFilterCore::OnUserMove);
        connect(
            &self->placementTool, &DataView::PrintPlacementTool::ScaleChanged, self, &PrintFilterCore::OnScaleChanged);
        connect(
            &self->placementTool, &DataView::PrintPlacementTool::PageChanged, self, &PrintFilterCore::OnPageChanged);
        connect(form->colBg, &GUI::ColorWidget::colorChanged, self, &PrintFilterCore::OnBgColorChanged);
        connect(form->btnPrint, &QPushButton::clicked, self, &PrintFilterCore::OnPrintClicked);
        connect(form->btnPrintDlg, &QPushButton::clicked, self, &PrintFilterCore::OnPrintDialogClicked);

        if (GUI::StyleLink::usingProgramStyle()) {
            for (int i = 0; i < 9; ++i) {
                const QByteArray icon = "png/arrow_" + QByteArray::number(i + 1);
                GUI::StyleLink::setStyleIcon(moves[i], icon.constData(), "None");
            }
        }
    }
    // Without a printer the settings and the print button are switched off, while the printer list
    // stays outside this step.
    if (!printer) {
        form->paramsWidget->setEnabled(false);
        form->btnPrint->setEnabled(false);
    }
    ParamsToUI();
    return panel;
}

// Shows the whole record in the controls. SetUnits comes first, because a box clamps and rounds
// what it is given by the range and decimals it has at that moment.
void PrintFilterCore::ParamsToUI() const
{
    if (!panel)
        return;
    SetUnits();
    const double factor = UnitFactor(unit);
    ShowOrientation();
    showBlocked(form->spinCopies, params.copies);
    showBlocked(form->spinHor, params.copiesHor);
    showBlocked(form->spinVert, params.copiesVert);
    showBlocked(form->spinSpace, params.spacing * factor);

    form->colBg->setColor(DataStorage::ColorExchange(params.background));
    form->colFrame->setColor(DataStorage::ColorExchange(params.frameColor));
    // The checkboxes are not blocked. If one changes, its slot compares the state with params,
    // finds it equal and returns, so showing the record does not start another update.
    form->checkFrame->setChecked(params.frame);
    form->printFrameParams->setEnabled(params.frame);
    // Not blocked either: when the box changes, its slot stores the width as it is shown, rounded
    // to the decimals of the unit.
    form->spinFrame->setValue(params.frameWidth * factor);

    form->checkPageNumbers->setChecked(params.pageNumbers);
    form->checkCutLines->setChecked(params.cutLines);
    form->spinBoxPosterPages->setValue(params.posterPages);
    form->checkGlue->setChecked(params.glue);
    form->spinBoxGlue->setValue(params.glueWidth * factor);
    form->tabPrintMode->setCurrentIndex(int(params.layout));

    SetUiMode(params.placement);
    // In the fit the boxes show the scale that results from the page, while params.scale keeps its
    // own value.
    SetScale(params.placement == tPrintParams::FitToPage ? GetActualScale(params) : params.scale, true, true, true);
}

void PrintFilterCore::ShowOrientation() const
{
    if (!panel)
        return;
    // Any orientation other than zero counts as landscape. The label is a disabled button whose
    // checked state picks its picture.
    const bool landscape = params.orientation != 0;
    (landscape ? form->radioAlbum : form->radioPortrait)->setChecked(true);
    form->labelOrient->setChecked(landscape);
}

void PrintFilterCore::SetUiMode(tPrintParams::moveMode mode) const
{
    if (!panel)
        return;
    const bool fit = mode == tPrintParams::FitToPage;
    {
        // Both boxes are blocked, since their common slot OnFitChecked would call SetMode again
        // from within the change.
        const QSignalBlocker blockFit(form->checkFit);
        const QSignalBlocker blockAllocate(form->checkAllocate);
        form->checkFit->setChecked(fit);
        form->checkAllocate->setChecked(fit);
    }
    // In the fit the scale is a result, so scale, width and height cannot be typed; the number of
    // poster pages can be set only then.
    form->spinBoxScale->setEnabled(!fit);
    form->spinBoxWidth->setEnabled(!fit);
    form->spinBoxHeight->setEnabled(!fit);
    form->spinBoxPosterPages->setEnabled(fit);
    QToolButton* const moves[] = { form->btnMove_1, form->btnMove_2, form->btnMove_3, form->btnMove_4, form->btnMove_5,
        form->btnMove_6, form->btnMove_7, form->btnMove_8, form->btnMove_9 };
    // The check keeps the index within the nine buttons; for another mode no button is touched.
    if (mode >= tPrintParams::TopLeft && mode <= tPrintParams::BottomRight)
        moves[mode - tPrintParams::TopLeft]->setChecked(true);
}

// Sets range, decimals, step and suffix of the six number boxes for the current unit and page.
// Their signals are held back meanwhile, because a new range or precision can change a box's value
// and its slot would store that as the user's input.
void PrintFilterCore::SetUnits() const
{
    if (!panel)
        return;
    QDoubleSpinBox* const boxes[] = { form->spinBoxScale, form->spinBoxWidth, form->spinBoxHeight, form->spinFrame,
        form->spinSpace, form->spinBoxGlue };
    for (QDoubleSpinBox* box : boxes)
        box->blockSignals(true);

    const int res = params.resolution;
    double W = 0;
    double H = 0;
    // Page width and height in whole inches, from edges rounded one by one. At 600 dpi, edges at
    // 150 and 4950 are 0.25 and 8.25 inches, rounded to 0 and 8, so the width is 8. Without a
    // resolution both stay 0, and so do the limits of the size boxes.
    if (res > 0) {
        const Detail::IRect& d = params.defaultPage;
        W = double(roundAway(double(d.right) / res) - roundAway(double(d.left) / res));
        H = double(roundAway(double(d.bottom) / res) - roundAway(double(d.top) / res));
    }
    const Detail::ISize pixels = imagePyramid.size();
    // Pixels over dots per inch give the image's natural size in inches.
    const double iw = pixels.width / imageDpi.x;
    const double ih = pixels.height / imageDpi.y;

    // The scale at which the image reaches ten printable pages across or down, at most 999 %.
    const double reach = std::min(10.0 * W / iw, 10.0 * H / ih);
    // Example: a page of 8 by 11 inches and an image of 10 by 10 give the smaller of 8 and 11, so
    // 800 %. An empty image on a real page gives infinity, which the cap turns into 999; zero over
    // zero is not a number and gets 999 directly.
    const double maxScale = std::isnan(reach) ? 999.0 : std::ceil(std::min(999.0, 100.0 * reach));
    form->spinBoxScale->setRange(0, maxScale);
    form->spinBoxScale->setDecimals(1);
    form->spinBoxScale->setSingleStep(1);

    const double factor = UnitFactor(unit);
    QString suffix;
    int decimals = 2;
    double step = 0.1;
    switch (unit) {
    case Centimeters:
        suffix = QStringLiteral(" ") + QCoreApplication::translate("PrintFiler", "cm");
        break;
    case Millimeters:
        suffix = QStringLiteral(" ") + QCoreApplication::translate("PrintFiler", "mm");
        decimals = 1;
        step = 1;
        break;
    case Inches:
        suffix = QStringLiteral(" ") + QCoreApplication::translate("PrintFiler", "in");
        break;
    }
    QDoubleSpinBox* const sizes[] = { form->spinBoxWidth, form->spinBoxHeight };
    // Ten pages in the shown unit, rounded up: 8 inches give 203.2 cm, so the limit is 204.
    const double limits[] = { std::ceil(10.0 * W * factor), std::ceil(10.0 * H * factor) };
    for (int i = 0; i < 2; ++i) {
        sizes[i]->setDecimals(decimals);
        sizes[i]->setRange(0, limits[i]);
        sizes[i]->setSingleStep(step);
        sizes[i]->setSuffix(QString());
    }
    QDoubleSpinBox* const lengths[] = { form->spinFrame, form->spinSpace, form->spinBoxGlue };
    for (QDoubleSpinBox* box : lengths) {
        box->setDecimals(decimals);
        // Frame, spacing and glue reach up to 95 % of the page's shorter side: for 8 inches that
        // is 19.304 cm, rounded up to 20.
        box->setRange(0, std::ceil(0.95 * std::min(W, H) * factor));
        box->setSingleStep(step);
        box->setSuffix(suffix);
    }
    for (QDoubleSpinBox* box : boxes)
        box->blockSignals(false);
}

void PrintFilterCore::SetScale(double scale, bool setScale, bool setWidth, bool setHeight) const
{
    if (!panel)
        return;
    const double factor = UnitFactor(unit);
    if (setScale)
        showBlocked(form->spinBoxScale, 100.0 * scale);
    if (setWidth)
        showBlocked(form->spinBoxWidth, scale * params.imageSize.width * factor);
    if (setHeight)
        showBlocked(form->spinBoxHeight, scale * params.imageSize.height * factor);
}

// Needs nothing without a panel, since one built later gets its texts in the language of that
// moment.
void PrintFilterCore::Retranslate()
{
    if (!panel)
        return;
    // The index is kept over the refill, which lists the units in the same order, so the same unit
    // stays selected; the block keeps the box silent meanwhile.
    const int index = form->comboSizeUnits->currentIndex();
    form->retranslateUi(panel);
    {
        const QSignalBlocker block(form->comboSizeUnits);
        refillUnits(form->comboSizeUnits);
        form->comboSizeUnits->setCurrentIndex(index);
    }
    GUI::keepComboItemsWhole(form->comboSizeUnits);
    // The unit suffixes are set by code and not by the form, so they are translated again here.
    SetUnits();
    // Comes after retranslateUi, which puts the form's own texts back into its labels.
    ShowJobFailure();
}

} // namespace Nuvra
