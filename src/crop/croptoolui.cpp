/*
 * Keeps the panel's controls, the frame drawn on the image window and the crop option in step.
 * cropAspectInit stores the image size and size limit that execCropTool relies on when it loads
 * the current option and connects the buttons and the frame. From then on control edits arrive at
 * my_optCropUpdated and frame changes at cropZoomChanged, and both work on m_landscape, m_maxSize
 * and m_outputSize. downCropTool reads the frame back into an option and ends the session, but
 * applies nothing itself. After construction, controls are written with their signals blocked so
 * that the two directions don't feed each other; what a blocked signal would have updated is set
 * by hand.
 */
#include "crop/croptoolui.h"

#include "ui_croptoolui.h"

#include "dataview/imagewindow.h"
#include "gui/base/stylelink.h"
#include "gui/common/combowidth.h"
#include "platform/applicationsettings.h"
#include "style/widgetutilities.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSignalBlocker>
#include <QtGui/QColor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>

namespace Nuvra {

namespace {

// Halves go away from zero on both sides, so 2.5 gives 3 and -2.5 gives -3. The negative branch
// mirrors the positive one because floor alone would take -2.5 + 0.5 to -2.
int roundAway(double v)
{
    return int(v >= 0 ? std::floor(v + 0.5) : -std::floor(-v + 0.5));
}

// One ratio of the list, stored upright: `data` is short side over long side and so at most 1.
// Which way it lies is kept apart, in m_landscape.
struct sAspectPreset
{
    const char* text;
    double data;
    // The pair the boxes show: multiplier times the short and the long value.
    int multiplier, shortSide, longSide;
};

// The order matters: fillAspectList adds the rows in this order and cropAspectScan turns a row
// back into an index here. The side pairs are whole numbers because the ratio boxes have no
// decimals, hence 85 and 110 for 8.5:11. With the multiplier, 2:3 is shown as 6 and 9.
constexpr sAspectPreset Presets[] = {
    { "1:1", 1.0, 10, 1, 1 },
    { "6:7", 6.0 / 7.0, 1, 6, 7 },
    { "4:5", 0.8, 2, 4, 5 },
    { "8.5:11 (Letter)", 8.5 / 11.0, 1, 85, 110 },
    { "3:4", 0.75, 2, 3, 4 },
    { "1:\u221A2 (A/B/C)", 0.7071067811865475, 1, 70, 99 },
    { "2:3", 2.0 / 3.0, 3, 2, 3 },
    { "11:17 (Tabloid)", 11.0 / 17.0, 1, 11, 17 },
    { "8.5:14 (Legal)", 8.5 / 14.0, 1, 85, 140 },
    { "9:16", 0.5625, 1, 9, 16 },
    { "1:2", 0.5, 3, 1, 2 },
    { "1:3", 1.0 / 3.0, 3, 1, 3 },
    { "1:4", 0.25, 2, 1, 4 },
};

// The macro only marks the strings for translation; fillAspectList inserts them as they are and
// Retranslate replaces them with the translated text.
const char* const FixedEntries[] = {
    QT_TRANSLATE_NOOP("CropToolUIClass", "Without restriction"),
    QT_TRANSLATE_NOOP("CropToolUIClass", "Custom"),
    QT_TRANSLATE_NOOP("CropToolUIClass", "Original"),
};
// Row data that cropAspectVal tells apart by sign: 0 means no ratio, a negative value means the
// ratio of the two boxes. The -2 of the third row is a placeholder until cropAspectInit stores the
// image's real ratio there.
constexpr double FixedData[] = { 0.0, -1.0, -2.0 };

const char* const Units[] = {
    QT_TRANSLATE_NOOP("CropToolUIClass", "Pixel"),
    QT_TRANSLATE_NOOP("CropToolUIClass", "Inch"),
    QT_TRANSLATE_NOOP("CropToolUIClass", "Centimeter"),
};

const QColor FallbackLineColour(112, 112, 112);

} // namespace

CropToolUI::CropToolUI(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui_CropToolUIClass>())
{
    // Loaded before the controls are filled, since the shield's switch, colour and opacity below
    // are read from the frame tool.
    m_frameTool.loadSettings(Platform::ApplicationSettings::store());
    ui->setupUi(this);
    Style::setOnePixelStyle(ui->line_1);
    Style::setOnePixelStyle(ui->line_2);
    ui->cropOpacity->setRange(1, 100, 0.01, 1.0);
    ui->cropOpacity->setRepeatTime(OpacityRepeatMs);
    ui->cropEnable->setChecked(m_frameTool.outerEnable());
    ui->cropColor->SetButtonColor(m_frameTool.outerColor());
    // The tool keeps the opacity as a fraction and the control shows percent, so 0.35 becomes 35.
    // The clamp keeps a stored 0 or an excessive value inside the control's range.
    ui->cropOpacity->setIntValue(std::clamp(roundAway(m_frameTool.outerOpacity() * 100), 1, 100));
    // The opacity has a row of its own, so that its label keeps its text beside the shield's; it
    // follows the shield's switch as the colour does.
    ui->cropColorFrame->setEnabled(ui->cropEnable->isChecked());
    ui->cropOpacity->setEnabled(ui->cropEnable->isChecked());
    fillAspectList();
    ui->btnAspRotate->setFixedSize(RotateButtonSide, RotateButtonSide);
    GUI::StyleLink::setStyleIcon(ui->btnAspRotate, "tools/rotate_crop", "ToolType");
    const int maxSide = std::max(m_maxSize.width, m_maxSize.height);
    for (QDoubleSpinBox* box : { ui->boxAspWidth, ui->boxAspHeight }) {
        box->setRange(1, maxSide);
        box->setDecimals(0);
        box->setValue(10);
        box->setEnabled(false);
    }
    ui->comboAspList->setCurrentIndex(AspectFree);
    fillUnitList();
    ui->cropFixSize->setChecked(false);
    ui->comboUnitList->setCurrentIndex(UnitPixel);
    ui->cropDotsBox->setRange(28, 3600);
    ui->cropDotsBox->setDecimals(0);
    ui->cropDotsBox->setValue(96);
    // Visibility and enabling are set once by hand here, because the connections that keep them up
    // to date are made further down and have not seen the initial states.
    ui->valueMaxSize->setVisible(ui->cropFixSize->isChecked());
    ui->cropUnitFrame->setEnabled(ui->cropFixSize->isChecked());
    ui->cropDotsFrame->setEnabled(ui->comboUnitList->currentIndex() > 0);
    ui->cropDotsLabel->setText(QStringLiteral("dpi"));

    // Connected only after the controls have their start values, so that filling them does not run
    // my_optCropUpdated.
    connect(ui->cropEnable, &QCheckBox::toggled, this, &CropToolUI::my_optCropUpdated);
    connect(ui->cropColor, &colorButton::valueChanged, this, &CropToolUI::my_optCropUpdated);
    connect(ui->cropOpacity, qOverload<int>(&NuvraParam::valueChanged), this, &CropToolUI::my_optCropUpdated);
    connect(ui->cropEnable, &QCheckBox::toggled, ui->cropColorFrame, &QWidget::setEnabled);
    connect(ui->cropEnable, &QCheckBox::toggled, ui->cropOpacity, &QWidget::setEnabled);
    connect(ui->btnAspRotate, &QToolButton::clicked, this, &CropToolUI::my_btnAspRotate_clicked);
    // The lists use activated and the size switch uses clicked, which only the user causes.
    // Selecting a row or setting the switch from code therefore never reaches my_optCropUpdated by
    // this way.
    connect(ui->comboAspList, qOverload<int>(&QComboBox::activated), this, &CropToolUI::my_optCropUpdated);
    connect(ui->boxAspWidth, &QDoubleSpinBox::valueChanged, this, &CropToolUI::my_optCropUpdated);
    connect(ui->boxAspHeight, &QDoubleSpinBox::valueChanged, this, &CropToolUI::my_optCropUpdated);
    connect(ui->cropFixSize, &QCheckBox::toggled, ui->valueMaxSize, &QWidget::setVisible);
    connect(ui->cropFixSize, &QCheckBox::toggled, ui->cropUnitFrame, &QWidget::setEnabled);
    connect(ui->cropFixSize, &QCheckBox::clicked, this, &CropToolUI::my_optCropUpdated);
    connect(ui->comboUnitList, qOverload<int>(&QComboBox::activated), this, &CropToolUI::my_optCropUpdated);
    connect(ui->cropDotsBox, &QDoubleSpinBox::valueChanged, this, &CropToolUI::my_optCropUpdated);
    GUI::StyleLink::connectLanguageChanged(this, SLOT(Retranslate()));

    ui->cropSizeFrame->hide();
    OnStyleChanged();
    Retranslate();
}

CropToolUI::~CropToolUI()
{
    // The frame tool is a member and goes away with this panel, so a window that still has it as
    // its tool must let go of it first. A window that has since taken another tool is left alone.
    disconnectCropping();
    if (DataView::ImageWindow* window = m_frameTool.ConnectedWindow(); window && window->Tool() == &m_frameTool)
        window->SetTool(nullptr);
    m_frameTool.storeSettings(Platform::ApplicationSettings::store());
}

// The separator takes up a row of its own between the fixed entries and the presets.
// AspectFirstPreset must count it, or cropAspectScan would be off by one in Presets.
void CropToolUI::fillAspectList()
{
    QComboBox* list = ui->comboAspList;
    list->clear();
    for (std::size_t i = 0; i < std::size(FixedEntries); ++i)
        list->addItem(QString::fromLatin1(FixedEntries[i]), FixedData[i]);
    list->insertSeparator(list->count());
    for (const sAspectPreset& preset : Presets)
        list->addItem(QString::fromUtf8(preset.text), preset.data);
}

void CropToolUI::fillUnitList()
{
    ui->comboUnitList->clear();
    for (const char* unit : Units)
        ui->comboUnitList->addItem(QString::fromLatin1(unit));
}

// Writing controls

void CropToolUI::setBoxValue(QDoubleSpinBox* box, double value)
{
    // Without the blocker the write would come back through valueChanged as if the user had typed
    // it. The box still clamps the value to its range and rounds it to its decimals.
    const QSignalBlocker blocker(box);
    box->setValue(value);
}

void CropToolUI::setBoxesEnabled(bool enabled)
{
    ui->boxAspWidth->setEnabled(enabled);
    ui->boxAspHeight->setEnabled(enabled);
}

void CropToolUI::setAspectIndex(int index)
{
    const QSignalBlocker blocker(ui->comboAspList);
    ui->comboAspList->setCurrentIndex(index);
}

// Exchanges the maxima of the two boxes and, with `values`, what they show. Without `values` each
// box keeps its number as far as its new maximum allows.
void CropToolUI::swapBoxes(bool values)
{
    QDoubleSpinBox* w = ui->boxAspWidth;
    QDoubleSpinBox* h = ui->boxAspHeight;
    const QSignalBlocker bw(w), bh(h);
    // Everything is read before the first write, because setMaximum cuts the value down at once.
    // With a width of 300 and a height limit of 200, reading the width after the exchange would
    // yield 200.
    const double wMax = w->maximum(), hMax = h->maximum(), wValue = w->value(), hValue = h->value();
    w->setMaximum(hMax);
    h->setMaximum(wMax);
    if (values) {
        w->setValue(hValue);
        h->setValue(wValue);
    }
}

void CropToolUI::showMaxSize()
{
    ui->valueMaxSize->setText(
        QCoreApplication::translate("CropToolUIClass", "max %1 x %2").arg(m_maxSize.width).arg(m_maxSize.height));
}

// Output pixels per unit shown in the boxes. The dots box counts per inch or per centimetre,
// matching the chosen unit, so its value needs no conversion.
double CropToolUI::unitFactor() const
{
    return ui->comboUnitList->currentIndex() == UnitPixel ? 1.0 : ui->cropDotsBox->value();
}

// The boxes' size in whole pixels: 4.25 inches at 96 dots give 408. With pixels as the unit the
// factor is 1.
SizeT<int> CropToolUI::fixedOutputSize() const
{
    const double k = unitFactor();
    return SizeT<int>(roundAway(ui->boxAspWidth->value() * k), roundAway(ui->boxAspHeight->value() * k));
}

// Starting and ending

void CropToolUI::cropAspectInit(const SizeT<int>& size, double limit)
{
    m_imageSize = size;
    m_sizeLimit = limit;
    const double w = size.width, h = size.height;
    // Stored upright like the presets, so 3000 x 2000 and 2000 x 3000 both give 0.667. An empty
    // image gets the placeholder instead, which avoids a division by zero and makes cropAspectVal
    // use the boxes.
    const double original = w > 0 && h > 0 ? std::min(w, h) / std::max(w, h) : -2.0;
    ui->comboAspList->setItemData(AspectOriginal, original);
    {
        const QSignalBlocker blocker(ui->cropFixSize);
        ui->cropFixSize->setChecked(false);
    }
    ui->valueMaxSize->setVisible(false);
    ui->cropUnitFrame->setEnabled(false);
    setAspectIndex(AspectFree);
    m_frameTool.setAspectFixed(0);
    setBoxesEnabled(false);
    // Comes after the switch is cleared, since initBoxRanges reads it to choose between sizes and
    // ratios.
    initBoxRanges(h > 0 ? w / h : 1.0);
}

// Opens the session with the frame of the current option. Without a source image no tool is set on
// the window and OK and Reset are disabled, but the rest of the panel is still brought up to date.
void CropToolUI::execCropTool(DataView::ImageWindow* window, bool okEnabled)
{
    QPointF s(0, 0);
    const s_CropOption o = m_cropTool.currentOption;
    bool fixed = false;
    const SizeT<int> sourceSize = m_cropTool.sourcePlane.size();
    if (sourceSize.width <= 0 || sourceSize.height <= 0) {
        ui->btnCropOk->setEnabled(false);
        ui->btnCropReset->setEnabled(false);
    } else {
        if (window)
            window->SetTool(&m_frameTool);
        ui->btnCropOk->setEnabled(okEnabled);
        ui->btnCropReset->setEnabled(true);
        // Centre and size are fractions of the source image, so this is the whole image, unturned.
        const bool identityFrame = o.center == DPoint(0.5, 0.5) && o.angle == 0 && o.size == DPoint(1, 1);
        DPoint rel;
        // An unturned whole frame with no fixed size at all opens at StartFrame instead of the
        // full image, and the size switch stays off.
        if (identityFrame && o.fixedSize.width == 0) {
            rel = o.fixedSize.height == 0 ? DPoint(StartFrame, StartFrame) : DPoint(1, 1);
            m_frameTool.setTransform(sourceSize, DPoint(0.5, 0.5), 0, rel);
            fixed = false;
        } else if (identityFrame) {
            rel = DPoint(1, 1);
            m_frameTool.setTransform(sourceSize, DPoint(0.5, 0.5), 0, rel);
            fixed = o.isFixed();
        } else {
            rel = o.size;
            m_frameTool.setTransform(sourceSize, o.center, o.angle, o.size);
            fixed = o.isFixed();
        }
        s = QPointF(rel.x, rel.y);
    }
    // Must precede initBoxRanges, which loads this size into the boxes when the output size is
    // fixed.
    m_outputSize = fixed ? o.fixedSize : m_imageSize;
    {
        const QSignalBlocker blocker(ui->cropFixSize);
        ui->cropFixSize->setChecked(fixed);
    }
    ui->valueMaxSize->setVisible(fixed);
    ui->cropUnitFrame->setEnabled(fixed);
    if (!fixed)
        setAspectIndex(AspectFree);
    // The list shows no ratio: the frame tool keeps none either.
    if (ui->comboAspList->currentIndex() == AspectFree)
        m_frameTool.setAspectFixed(0);
    setBoxesEnabled(fixed);
    initBoxRanges(m_outputSize.height > 0 ? double(m_outputSize.width) / m_outputSize.height : 1.0);
    if (fixed) {
        setBoxValue(ui->boxAspWidth, o.fixedSize.width);
        setBoxValue(ui->boxAspHeight, o.fixedSize.height);
    }
    // Brings the shown size up to date from the frame just set. Without a source `s` is still
    // null, which makes cropZoomChanged measure the frame itself.
    cropZoomChanged(s, false);
    connectCropping();
}

void CropToolUI::connectCropping()
{
    // Dropping the old connections first keeps a second start without an end in between from
    // running each slot twice per signal.
    disconnectCropping();
    m_croppingConnections = {
        connect(ui->btnCropOk, &QPushButton::clicked, this, &CropToolUI::my_btnCropOk_clicked),
        connect(ui->btnCropCancel, &QPushButton::clicked, this, &CropToolUI::my_btnCropCancel_clicked),
        connect(ui->btnCropReset, &QPushButton::clicked, this, &CropToolUI::my_btnCropReset_clicked),
        connect(&m_frameTool, &CropTransform::zoomChanged, this, &CropToolUI::cropZoomChanged),
        connect(&m_frameTool, &CropTransform::modeChanged, ui->cropToolFrame, &QWidget::setDisabled),
    };
}

void CropToolUI::disconnectCropping()
{
    for (const QMetaObject::Connection& c : m_croppingConnections)
        disconnect(c);
    m_croppingConnections.clear();
}

// `accept` goes in as the user's choice and comes out false when the option equals the current
// one, so there is nothing to apply. `option` is filled in every case. A false return means that a
// check failed and the user was told: the connections and the window's tool stay, so the frame can
// still be corrected. A cancel skips the checks and always ends the session.
bool CropToolUI::downCropTool(bool& accept, s_CropOption& option)
{
    m_frameTool.getTransform(option.center, option.angle, option.size);
    // A size of 0 x 0 stands for no fixed output.
    option.fixedSize = ui->cropFixSize->isChecked() ? fixedOutputSize() : SizeT<int>(0, 0);
    const SizeT<int> source = m_cropTool.sourcePlane.size();
    const bool hasSource = source.width > 0 && source.height > 0;
    if (accept && hasSource)
        accept = option != m_cropTool.currentOption;
    if (accept && hasSource) {
        // The size the crop will have: a fixed output as it is, otherwise the frame's share of the
        // source. A frame of 0.5 x 0.25 on 4000 x 3000 gives 2000 x 750.
        const SizeT<int> pixels = option.isFixed()
            ? option.fixedSize
            : SizeT<int>(roundAway(source.width * option.size.x), roundAway(source.height * option.size.y));
        if (pixels.width < MinimumCropSide || pixels.height < MinimumCropSide) {
            QMessageBox::information(this, QCoreApplication::translate("CropToolUI", "Warning"),
                QCoreApplication::translate("CropToolUI", "Invalid size for crop operation."), QMessageBox::Ok);
            return false;
        }
        if (!m_cropTool.checkCrop(option)) {
            QMessageBox::information(this, QCoreApplication::translate("CropToolUI", "Warning"),
                QCoreApplication::translate("CropToolUI", "Crop area outside of source rectangle."), QMessageBox::Ok);
            return false;
        }
    }
    disconnectCropping();
    if (hasSource && m_frameTool.ConnectedWindow())
        m_frameTool.ConnectedWindow()->SetTool(nullptr);
    return true;
}

void CropToolUI::setOkEnabled(bool enabled)
{
    ui->btnCropOk->setEnabled(enabled);
}

// Only announces the choice; the session goes on until downCropTool ends it.
void CropToolUI::my_btnCropOk_clicked()
{
    Q_EMIT downTool(true);
}

void CropToolUI::my_btnCropCancel_clicked()
{
    Q_EMIT downTool(false);
}

// Puts the frame back on the whole image and drops ratio and fixed size. The current option is not
// touched, so the image changes only once this frame is accepted.
void CropToolUI::my_btnCropReset_clicked()
{
    m_frameTool.setTransform(m_cropTool.sourcePlane.size(), DPoint(0.5, 0.5), 0, DPoint(1, 1));
    {
        const QSignalBlocker blocker(ui->cropFixSize);
        ui->cropFixSize->setChecked(false);
    }
    ui->valueMaxSize->setVisible(false);
    ui->cropUnitFrame->setEnabled(false);
    setAspectIndex(AspectFree);
    m_frameTool.setAspectFixed(0);
    setBoxesEnabled(false);
    initBoxRanges(m_imageSize.height > 0 ? double(m_imageSize.width) / m_imageSize.height : 1.0);
}

// Ratios and sizes

void CropToolUI::initBoxRanges(double x)
{
    m_landscape = x > 1;
    const bool fixed = ui->cropFixSize->isChecked();
    const int unit = ui->comboUnitList->currentIndex();
    QDoubleSpinBox* w = ui->boxAspWidth;
    QDoubleSpinBox* h = ui->boxAspHeight;
    // The dots box is blocked as well, because its new range may change its value and send a
    // signal.
    const QSignalBlocker bw(w), bh(h), bd(ui->cropDotsBox);
    for (QDoubleSpinBox* box : { w, h }) {
        // Decimals come before ranges and values, since the box rounds both to them: with none,
        // the minimum of 0.1 set below would become 0.
        box->setDecimals(fixed && unit != UnitPixel ? 2 : 0);
        box->setSingleStep(fixed && unit != UnitPixel ? 0.1 : 1);
    }
    // Turns the limits per inch into limits per centimetre, so that the same resolutions are
    // allowed in either unit.
    const double f = unit == UnitCentimeter ? CentimetresPerInch : 1.0;
    ui->cropDotsBox->setRange(28 / f, 3600 / f);
    if (fixed) {
        if (m_sizeLimit > 0 && x > 0) {
            const double m = m_sizeLimit * BytesPerMegapixel;
            // The largest sides whose product is m and whose ratio is x. For m = 24,000,000 and x
            // = 1.5 that is 6000 x 4000.
            m_maxSize = SizeT<int>(roundAway(std::sqrt(m * x)), roundAway(std::sqrt(m / x)));
        } else {
            m_maxSize = SizeT<int>(FreeMaximumSide, FreeMaximumSide);
        }
        if (unit == UnitPixel) {
            w->setRange(1, m_maxSize.width);
            h->setRange(1, m_maxSize.height);
            w->setValue(m_outputSize.width);
            h->setValue(m_outputSize.height);
        } else {
            // m_outputSize and m_maxSize stay in pixels whatever the unit; only the boxes are
            // converted. 1200 pixels at 300 dots show as 4.00.
            const double d = ui->cropDotsBox->value();
            w->setRange(0.1, m_maxSize.width / d);
            h->setRange(0.1, m_maxSize.height / d);
            w->setValue(m_outputSize.width / d);
            h->setValue(m_outputSize.height / d);
        }
    } else {
        m_maxSize = m_imageSize.width >= 1 && m_imageSize.height >= 1
            ? m_imageSize
            : SizeT<int>(FallbackMaximumSide, FallbackMaximumSide);
        // Both boxes reach up to the longer side, so a ratio can be entered lying or upright.
        const int side = std::max(m_maxSize.width, m_maxSize.height);
        w->setRange(1, side);
        h->setRange(1, side);
        cropAspectScan(x);
    }
    showMaxSize();
}

// Fills the boxes with the side pair of the preset nearest to `x`, without selecting its row in
// the list.
void CropToolUI::cropAspectScan(double x)
{
    // Written as a negation so that NaN is caught together with zero and negative values; infinity
    // needs the second test.
    if (!(x > 0) || !std::isfinite(x))
        x = 1;
    // Compares long side over short side in steps of 1/5000, whichever way `x` lies. For x = 1.5
    // the target is 7500; the 2:3 row gives 5000 / 0.667 = 7500 too, a distance of 0, and the
    // boxes show 9 and 6.
    const int target = roundAway(x > 1 ? 5000 * x : 5000 / x);
    int best = target, k = -1;
    for (int i = AspectFirstPreset; i < ui->comboAspList->count(); ++i) {
        const double d = ui->comboAspList->itemData(i).toDouble();
        // Passes over a row without a positive ratio, as its value could not be divided by.
        if (!(d > 0))
            continue;
        const int e = std::abs(target - roundAway(5000 / d));
        if (e < best) {
            k = i - AspectFirstPreset;
            best = e;
        }
    }
    if (k < 0)
        k = 0;
    const sAspectPreset& preset = Presets[k];
    const double shortSide = preset.multiplier * preset.shortSide, longSide = preset.multiplier * preset.longSide;
    setBoxValue(ui->boxAspWidth, x > 1 ? longSide : shortSide);
    setBoxValue(ui->boxAspHeight, x > 1 ? shortSide : longSide);
}

// The wanted width over height, or 0 for no restriction. List ratios are upright and turned by
// m_landscape: 9:16 is 0.5625, or 1.778 when lying. The boxes already carry their own orientation,
// so their quotient is used as it is.
double CropToolUI::cropAspectVal() const
{
    const double d = ui->comboAspList->currentData().toDouble();
    if (d > 0)
        return m_landscape ? 1 / d : d;
    if (d < 0 && ui->boxAspHeight->value() > 0)
        return ui->boxAspWidth->value() / ui->boxAspHeight->value();
    return 0;
}

// Shared by nearly all controls and told apart by sender(), so it has to be run by a signal; a
// plain call would not name the control.
void CropToolUI::my_optCropUpdated()
{
    QObject* from = sender();
    if (from == ui->cropEnable) {
        m_frameTool.setOuterEnable(ui->cropEnable->isChecked());
        return;
    }
    if (from == ui->cropColor) {
        m_frameTool.setOuterColor(ui->cropColor->GetButtonColor());
        return;
    }
    if (from == ui->cropOpacity) {
        m_frameTool.setOuterOpacity(ui->cropOpacity->doubleValue());
        return;
    }
    const bool fixed = ui->cropFixSize->isChecked();
    const int index = ui->comboAspList->currentIndex();
    const int unit = ui->comboUnitList->currentIndex();
    if (from == ui->comboUnitList) {
        ui->cropDotsFrame->setEnabled(unit > 0);
        if (unit > 0)
            ui->cropDotsLabel->setText(unit == UnitInch ? QStringLiteral("dpi") : QStringLiteral("dpm"));
    }
    // cropAspectVal is evaluated first and still sees the old m_landscape, so a lying preset
    // passes a value above 1 and stays lying. The rows before Original pass 1 and start from a
    // square.
    if (from == ui->cropFixSize || from == ui->comboAspList || from == ui->comboUnitList)
        initBoxRanges(index >= AspectOriginal ? cropAspectVal() : 1.0);
    if (from == ui->comboAspList || from == ui->cropFixSize)
        setBoxesEnabled(fixed || index == AspectCustom);
    // With a fixed output the frame's ratio leads, so the box that was not edited follows: a width
    // of 900 at ratio 1.5 sets the height to 600. Under Custom the two boxes are free and define
    // the ratio themselves.
    if (fixed && index != AspectCustom && (from == ui->boxAspWidth || from == ui->boxAspHeight)) {
        double r = m_frameTool.getAspectActual();
        if (!(r > 0))
            r = 1;
        if (from == ui->boxAspWidth)
            setBoxValue(ui->boxAspHeight, ui->boxAspWidth->value() / r);
        else
            setBoxValue(ui->boxAspWidth, ui->boxAspHeight->value() * r);
    }
    // Comes last because the ratio may be read from the boxes changed above. On a false result the
    // size is worked out here, the null point asking for the frame's own measure.
    if (!m_frameTool.setAspectFixed(cropAspectVal()))
        cropZoomChanged(QPointF(0, 0), false);
}

void CropToolUI::my_btnAspRotate_clicked()
{
    // Flipped first: cropAspectVal below gives the turned ratio only with the new orientation, and
    // cropZoomChanged swaps the boxes whenever m_landscape differs from the frame.
    m_landscape = !m_landscape;
    const bool fixed = ui->cropFixSize->isChecked();
    const int index = ui->comboAspList->currentIndex();
    if (fixed || index == AspectCustom)
        swapBoxes(true);
    if (fixed) {
        std::swap(m_maxSize.width, m_maxSize.height);
        showMaxSize();
    }
    if (index == AspectFree) {
        // Without a ratio to turn, the frame's own is inverted, 1.5 becoming 0.667, and then
        // released again so that the frame stays free.
        const double r = m_frameTool.getAspectActual();
        if (r > 0)
            m_frameTool.setAspectFixed(1 / r);
        m_frameTool.setAspectFixed(0);
    } else {
        m_frameTool.setAspectFixed(cropAspectVal());
    }
}

// `s` is the frame's size as a fraction of the image; a null point means that the frame tool is to
// be measured instead. `rotated` decides whether a change of orientation also exchanges the
// numbers in the boxes.
void CropToolUI::cropZoomChanged(QPointF s, bool rotated)
{
    if (ui->cropFixSize->isChecked()) {
        const double r = m_frameTool.getAspectActual();
        // Frame and panel disagree on the orientation, so the box limits and m_maxSize are turned
        // with it. Updating m_landscape keeps the next call from turning them back.
        if ((r > 1) != m_landscape) {
            m_landscape = r > 1;
            swapBoxes(rotated);
            std::swap(m_maxSize.width, m_maxSize.height);
            showMaxSize();
        }
        // With a fixed output and no ratio chosen, the width is kept and the height follows the
        // frame: 1200 at 1.5 gives 800. Skipped for a null point, which is a mere refresh, and for
        // a rotation.
        if (r > 0 && ui->comboAspList->currentIndex() == AspectFree && !s.isNull() && !rotated)
            setBoxValue(ui->boxAspHeight, ui->boxAspWidth->value() / r);
        m_outputSize = fixedOutputSize();
    } else {
        SizeT<int> size;
        if (s.isNull()) {
            const SizeT<double> actual = m_frameTool.getSizeActual();
            size = SizeT<int>(roundAway(actual.width), roundAway(actual.height));
        } else {
            // The fractions may be negative, so only their magnitude counts: (0.5, -0.25) on 4000
            // x 3000 is 2000 x 750.
            size = SizeT<int>(
                roundAway(std::abs(s.x()) * m_imageSize.width), roundAway(std::abs(s.y()) * m_imageSize.height));
        }
        // The orientation follows the frame only when the size really changed, so a refresh at the
        // same size does not undo a choice made with the rotate button.
        if (size.width != m_outputSize.width || size.height != m_outputSize.height)
            m_landscape = size.width > size.height;
        m_outputSize = size;
    }
    ui->valueCropSize->setText(QStringLiteral("%1 x %2").arg(m_outputSize.width).arg(m_outputSize.height));
}

// Texts and colours

void CropToolUI::Retranslate()
{
    // Runs first, since it rewrites the texts of the form; those set from code must follow it.
    ui->retranslateUi(this);
    ui->cropLabel->setText(QCoreApplication::translate("UndoRedo", "Crop Tool"));
    const QString hint = QCoreApplication::translate("DocumentTools", "HINT_CropTool");
    ui->cropLabel->setStatusTip(hint);
    ui->cropToolFrame->setStatusTip(hint);
    ui->cropEnable->setText(QCoreApplication::translate("CropEditor", "Shield Color"));
    const QString colourHint = QCoreApplication::translate("CropEditor", "HINT_ComponentCurrentColor");
    ui->cropEnable->setStatusTip(colourHint);
    ui->cropColorFrame->setStatusTip(colourHint);
    ui->cropOpacity->setStatusTip(colourHint);
    ui->cropOpacity->setText(QCoreApplication::translate("CropEditor", "Opacity:"));
    // Relies on the fixed entries being the first rows of the list. The presets below them keep
    // their text in every language.
    for (int i = 0; i < int(std::size(FixedEntries)); ++i)
        ui->comboAspList->setItemText(i, QCoreApplication::translate("CropToolUIClass", FixedEntries[i]));
    for (int i = 0; i < int(std::size(Units)); ++i)
        ui->comboUnitList->setItemText(i, QCoreApplication::translate("CropToolUIClass", Units[i]));
    for (QComboBox* box : { ui->comboAspList, ui->comboUnitList })
        GUI::keepComboItemsWhole(box);
    showMaxSize();
}

void CropToolUI::OnStyleChanged()
{
    // Starts from the style's standard palette each time, so no colour of an earlier style is left
    // over.
    const QPalette standard = QApplication::style()->standardPalette();
    const QColor lines = GUI::StyleLink::skinColor(GUI::SkinColor::SepartingLines, FallbackLineColour);
    for (QFrame* line : { ui->line_1, ui->line_2 }) {
        QPalette palette = standard;
        palette.setBrush(QPalette::All, QPalette::WindowText, lines);
        line->setPalette(palette);
    }
    QPalette title = standard;
    title.setBrush(QPalette::All, QPalette::Window,
        GUI::StyleLink::skinColor(GUI::SkinColor::RollupHeaderColor, FallbackLineColour));
    ui->cropLabel->setPalette(title);
    // A label does not paint its Window colour by itself; without this the header colour would not
    // show.
    ui->cropLabel->setAutoFillBackground(true);
}

} // namespace Nuvra
