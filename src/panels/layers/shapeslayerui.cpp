/*
 * Edits the fill and pen of a shapes layer, with rendering left to a job. The controls write into
 * params and emit DefferedUpdate; OnLayerInvalidate then sends a copy of the layer's data with
 * those parameters to ShapesRenderJob, and OnRenderReport puts the finished shapes and raster into
 * the writable layer. Three parameter sets must be told apart: params is what the controls show,
 * requested is what was last sent to the job, and holder->params is what the raster shows. start
 * must come first, since it builds the form and opens the transaction that accept or the
 * destructor ends.
 */
#include "panels/layers/shapeslayerui.h"

#include "ui_shapeslayerui.h"

#include "panels/layers/shapesrenderjob.h"

#include "base/settings.h"
#include "gui/base/stylelink.h"
#include "gui/color/colorpalette.h"
#include "gui/color/colorwidget.h"
#include "gui/color/gradientedit.h"
#include "gui/color/recentcolors.h"
#include "gui/params/param.h"
#include "platform/applicationsettings.h"
#include "workspace/workspace.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidgetAction>

#include <cmath>
#include <iterator>

namespace Nuvra::Document {

namespace {

using DataStorage::ColorExchange;

const QString ShapesTransactionName = QStringLiteral("Shapes Layer Property");
constexpr int ShapesTransactionBusyMode = 0x12;
constexpr unsigned ShapesLayerChanges = 0x40;
// Scale moves in steps of 0.01 and the angle is shown with two decimals, so a difference this
// small is rounding and not an edit.
constexpr double GeometryTolerance = 1e-6;
// The spin box works in percent while params.scale is a factor: 10 to 150 stands for 0.1 to 1.5.
constexpr int MinScalePercent = 10;
constexpr int MaxScalePercent = 150;
// Holds an entry's row in its icon table, not the parameter value the row stands for.
const char* const TypeProperty = "type";

// The row number is the gradientType itself, so there is no value table and the order must not
// change.
const char* const GradientTypeIcons[] = {
    "DocumentFilters/Gradient/gradient_linear",
    "DocumentFilters/Gradient/gradient_radial",
    "DocumentFilters/Gradient/gradient_angle",
    "DocumentFilters/Gradient/gradient_reflected",
    "DocumentFilters/Gradient/gradient_diamond",
};
const char* const PenStyleIcons[] = {
    "DocumentFilters/stroke_line",
    "DocumentFilters/stroke_dash",
    "DocumentFilters/stroke_dot",
    "DocumentFilters/stroke_dash_dot",
    "DocumentFilters/stroke_dash_dot_dot",
};
// Row i belongs to row i of the icons above; the templates below take one N for both arrays, so
// tables of unequal length do not compile.
const int PenStyleValues[] = { 1, 2, 3, 4, 5 };
const char* const CapIcons[]
    = { "DocumentFilters/flat_cap", "DocumentFilters/square_cap", "DocumentFilters/round_cap" };
const int CapValues[] = { 0, 16, 32 };
const char* const JoinIcons[]
    = { "DocumentFilters/miter_join", "DocumentFilters/bevel_join", "DocumentFilters/round_join" };
const int JoinValues[] = { 0, 64, 128 };

// The icon of the table row holding the value; a value without a row keeps the button's icon.
template <size_t N>
void showTableIcon(QAbstractButton* button, const char* const (&icons)[N], const int (&values)[N], int value)
{
    // A cap style of 16, for example, is found in row 1 and shows the square_cap icon.
    for (size_t i = 0; i < N; ++i) {
        if (values[i] == value) {
            GUI::StyleLink::setStyleIcon(button, icons[i], "ToolButton");
            return;
        }
    }
}

// The table value of the sending entry's index; false for an index without a row.
template <size_t N> bool tableValue(const QObject* entry, const int (&values)[N], int& value)
{
    if (!entry)
        return false;
    bool ok = false;
    // ok is false when the entry has no such property, so row 0 is not picked by mistake. Row 2 of
    // the join table gives 128.
    const int index = entry->property(TypeProperty).toInt(&ok);
    if (!ok || index < 0 || index >= int(N))
        return false;
    value = values[index];
    return true;
}

template <class W, class F> void blocked(W* widget, F write)
{
    const QSignalBlocker blocker(widget);
    write(widget);
}

QWidget* makeShapesPanel(const Layer* layer)
{
    const auto* shapes = dynamic_cast<const ShapesLayer*>(layer);
    return shapes ? new ShapesLayerUI(shapes) : nullptr;
}

// Registered while statics are initialised; the comma expression just turns the call into an
// initialiser.
[[maybe_unused]] const bool shapesPanelInstalled = (ShapesLayer::SetPropertyUIFactory(&makeShapesPanel), true);

} // namespace

// Builds no widgets yet: SetupUI does so on the first start, so code that may run earlier checks
// built.
ShapesLayerUI::ShapesLayerUI(const ShapesLayer* shapesLayer, QWidget* parent)
    : QWidget(parent)
    , form(new Ui_ShapesLayerUIClass)
    , layer(const_cast<ShapesLayer*>(shapesLayer))
{
    if (!shapesLayer || !shapesLayer->DataHolder())
        qFatal("ShapesLayerUI: a panel needs a shapes layer with data\n");
    GUI::StyleLink::connectLanguageChanged(this, SLOT(Retranslate()));
}

ShapesLayerUI::~ShapesLayerUI()
{
    // The render under way ends first: its report writes into the edited layer.
    renderJob.reset();
    if (IsEditing())
        workspace->Rollback();
    if (QCoreApplication* app = QCoreApplication::instance())
        disconnect(app, nullptr, this, nullptr);
    delete form;
}

bool ShapesLayerUI::IsEditing() const
{
    return transactionOpen && workspace && workspace->IsTransactionOpen();
}

void ShapesLayerUI::start(WorkSpace* ws)
{
    // A second start would lose track of the transaction already open.
    if (IsEditing() || !ws)
        return;
    workspace = ws;
    // A refused transaction still lets the panel show the layer's values; IsEditing is then false
    // and OnLayerInvalidate asks for no rendering.
    transactionOpen = ws->BeginTransaction(ShapesTransactionName, QString(), ShapesTransactionBusyMode);
    SetupUI();
    params = static_cast<const ShapesLayer*>(layer.get())->DataHolder()->params;
    if (transactionOpen) {
        // The writable layer of the transaction; layer itself goes on holding the original, with
        // which accept compares.
        editedLayer = ws->rwGet<ShapesLayer>(ws->rwDocument(), layer->Id(), 0);
        holder = editedLayer ? editedLayer->rwDataHolder().exclusiveData() : nullptr;
        if (!holder)
            qCritical("ShapesLayerUI: layer %u is not a shapes layer of the current document\n", layer->Id());
    }
    if (holder) {
        // The raster already shows these values, so an update without a real change sends no job.
        requested = holder->params;
        // Kept in document coordinates: a left edge of 5 in a raster offset by 20 is remembered as
        // 25.
        shownArea = layer->OpacityBounds().translated(layer->Offset());
        if (!renderJob)
            renderJob = std::make_unique<ShapesRenderJob>();
        renderJob->InitJobContext(this, &ShapesLayerUI::OnRenderReport, true, QThread::NormalPriority);
    }
    // UniqueConnection keeps a later start from connecting twice, which would run
    // OnLayerInvalidate two times per edit.
    connect(this, &ShapesLayerUI::DefferedUpdate, this, &ShapesLayerUI::OnLayerInvalidate, Qt::UniqueConnection);
    ParamsToUI();
}

// Gives the button a drop-down of icon buttons, one per table row. The menu is a child of the
// button and is freed with it, since setMenu takes no ownership.
void ShapesLayerUI::MakePopup(
    QToolButton* button, const char* const* icons, int count, bool square, void (ShapesLayerUI::*slot)())
{
    auto* menu = new QMenu(button);
    menu->setProperty("nuvraShape", QStringLiteral("IconMenu"));
    auto* list = new QWidget(menu);
    auto* box = new QVBoxLayout(list);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(2);
    for (int i = 0; i < count; ++i) {
        auto* entry = new QToolButton(list);
        entry->setObjectName(button->objectName() + QStringLiteral("_%1").arg(i));
        entry->setProperty(TypeProperty, i);
        GUI::StyleLink::setStyleIcon(entry, icons[i], "ToolType");
        if (square)
            entry->setMinimumSize(26, 26);
        box->addWidget(entry);
        connect(entry, &QToolButton::clicked, this, slot);
        // A click on a widget inside a QWidgetAction does not close the menu, so it is hidden by
        // hand, after the slot has handled the choice.
        connect(entry, &QToolButton::clicked, menu, &QMenu::hide);
    }
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(list);
    menu->addAction(action);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
}

void ShapesLayerUI::SetupUI()
{
    if (built)
        return;
    // Set before the work is done because Retranslate and ParamsToUI, called below, do nothing
    // while it is false.
    built = true;
    form->setupUi(this);
    using GUI::StyleLink::setStyleIcon;
    setStyleIcon(form->rbBgrNone, "DocumentFilters/select_no_color_mode", "ToolButton");
    setStyleIcon(form->rbBgrSolidColor, "DocumentFilters/select_solid_mode", "ToolButton");
    setStyleIcon(form->rbBgrGradient, "DocumentFilters/select_gradient_mode", "ToolButton");
    setStyleIcon(form->rbPenNone, "DocumentFilters/select_no_color_mode", "ToolButton");
    setStyleIcon(form->rbPenSolidColor, "DocumentFilters/select_solid_mode", "ToolButton");
    setStyleIcon(form->btnBgrReverse, "DocumentFilters/Gradient/reverse_gradient", "ToolButton");
    MakePopup(form->btnBgrGradientType, GradientTypeIcons, int(std::size(GradientTypeIcons)), true,
        &ShapesLayerUI::OnGrTypeChanged);
    MakePopup(form->btnPenStyle, PenStyleIcons, int(std::size(PenStyleIcons)), false, &ShapesLayerUI::OnPenStyle);
    MakePopup(form->btnPenCapStyle, CapIcons, int(std::size(CapIcons)), true, &ShapesLayerUI::OnPenCapStyle);
    MakePopup(form->btnPenJoinStyle, JoinIcons, int(std::size(JoinIcons)), true, &ShapesLayerUI::OnPenJoinStyle);
    // A default icon until the parameters say otherwise: a pen style without an entry keeps it.
    setStyleIcon(form->btnPenStyle, PenStyleIcons[0], "ToolButton");

    form->bnBgrSolidColor->clickMode = GUI::ColorWidget::ClickOpensDialog;
    form->bnPenSolidColor->clickMode = GUI::ColorWidget::ClickOpensDialog;
    {
        ISettings& settings = Platform::ApplicationSettings::store();
        form->bgrRecentColors->Load(settings);
        form->penRecentColors->Load(settings);
    }
    recentColorsUsed = false;

    // Ranges come before the connections, so a value moved by its new range is not taken for an
    // edit.
    form->vBgrOpacity->setRange(0, 100);
    form->vBgrOpacity->setUsedDefferedValueChanged(true);
    form->vBgrSmooth->setRange(0, 100);
    form->vPenWidth->setRange(1, 1000);
    form->vPenWidth->setUsedDefferedValueChanged(true);
    form->vBgrGradientScale->setRange(MinScalePercent, MaxScalePercent);
    form->vBgrGradientRotate->setRange(-360.0, 360.0);
    form->vBgrGradientRotate->setDecimals(2);
    Retranslate();

    for (QToolButton* b :
        { form->rbBgrNone, form->rbBgrSolidColor, form->rbBgrGradient, form->rbPenNone, form->rbPenSolidColor })
        connect(b, &QToolButton::clicked, this, &ShapesLayerUI::OnFillModeClicked);
    connect(form->btnDefaultsBgr, &QPushButton::clicked, this, &ShapesLayerUI::OnBgrDefaults);
    connect(form->btnDefaultsPen, &QPushButton::clicked, this, &ShapesLayerUI::OnPenDefaults);
    for (GUI::ColorPalette* p : { form->bgrColorPalette, form->penColorPalette }) {
        connect(p, &GUI::ColorPalette::colorSelected, this, &ShapesLayerUI::OnSCColorSelected);
        connect(p, &GUI::ColorPalette::colorFinished, this, &ShapesLayerUI::OnSCColorFinished);
    }
    for (GUI::ColorWidget* w : { form->bnBgrSolidColor, form->bnPenSolidColor })
        connect(w, &GUI::ColorWidget::colorSelected, this, &ShapesLayerUI::OnSCColorFinished);
    for (GUI::RecentColors* r : { form->bgrRecentColors, form->penRecentColors })
        connect(r, &GUI::RecentColors::ColorSelected, this, &ShapesLayerUI::OnRColorFinished);
    connect(form->bgrGradientEdit, &GUI::GradientEdit::dataChanged, this, &ShapesLayerUI::OnGrEditChanged);
    connect(form->btnBgrReverse, &QToolButton::toggled, this, &ShapesLayerUI::OnGrReverseChanged);
    connect(form->chBgrDither, &QCheckBox::toggled, this, &ShapesLayerUI::OnBgrDitherChanged);
    connect(form->chBgrLayerAlign, &QCheckBox::toggled, this, &ShapesLayerUI::OnBgrLayerAlignChanged);
    connect(form->vBgrGradientScale, &QSpinBox::valueChanged, this, &ShapesLayerUI::OnBgrGradientScale);
    connect(form->vBgrGradientRotate, &QDoubleSpinBox::valueChanged, this, &ShapesLayerUI::OnBgrGradientRotate);
    connect(form->vBgrOpacity, &GUI::Param::finalizedValue, this, &ShapesLayerUI::OnOpacityChanged);
    connect(form->vBgrSmooth, &GUI::Param::finalizedValue, this, &ShapesLayerUI::OnGrSmoothChanged);
    connect(form->vPenWidth, &GUI::Param::finalizedValue, this, &ShapesLayerUI::OnPenWidthChanged);
    connect(form->tbFillMode, &QTabWidget::currentChanged, this, &ShapesLayerUI::OnTabChanged);
    {
        // Opens on the fill tab without running OnTabChanged; currentTab is therefore set by hand.
        const QSignalBlocker blocker(form->tbFillMode);
        form->tbFillMode->setCurrentIndex(0);
    }
    currentTab = 0;
    ParamsToUI();
}

void ShapesLayerUI::Retranslate()
{
    // A language change can arrive before the first start, when the form has no widgets yet.
    if (!built)
        return;
    form->retranslateUi(this);
    form->vBgrOpacity->setText(QCoreApplication::translate("ShapesLayerUIClass", "Opacity"));
    form->vBgrSmooth->setText(QCoreApplication::translate("ShapesLayerUIClass", "Smooth"));
    form->vPenWidth->setText(QCoreApplication::translate("ShapesLayerUIClass", "Width"));
}

// Copies params into the controls with their signals blocked, so showing a value does not come
// back as an edit through the slots.
void ShapesLayerUI::ParamsToUI() const
{
    if (!built)
        return;
    blocked(form->rbBgrNone, [this](QToolButton* b) { b->setChecked(params.fillMode == 0); });
    blocked(form->rbBgrSolidColor, [this](QToolButton* b) { b->setChecked(params.fillMode == 1); });
    blocked(form->rbBgrGradient, [this](QToolButton* b) { b->setChecked(params.fillMode == 2); });
    blocked(form->bnBgrSolidColor, [this](GUI::ColorWidget* w) { w->setColor(params.fillColor); });
    blocked(form->bgrGradientEdit, [this](GUI::GradientEdit* e) { e->SetData(params.gradient); });
    if (params.gradientType >= 0 && params.gradientType < int(std::size(GradientTypeIcons)))
        GUI::StyleLink::setStyleIcon(form->btnBgrGradientType, GradientTypeIcons[params.gradientType], "ToolButton");
    blocked(form->btnBgrReverse, [this](QToolButton* b) { b->setChecked(params.reverse); });
    blocked(form->chBgrDither, [this](QCheckBox* c) { c->setChecked(params.dither); });
    blocked(form->chBgrLayerAlign, [this](QCheckBox* c) { c->setChecked(params.alignWithLayer); });
    // Rounded, since 1.15 * 100 is 114.99999999999999 in double and would be cut to 114.
    blocked(form->vBgrGradientScale, [this](QSpinBox* s) { s->setValue(int(std::lround(params.scale * 100.0))); });
    blocked(form->vBgrGradientRotate, [this](QDoubleSpinBox* s) { s->setValue(params.angle); });
    blocked(form->vBgrOpacity, [this](GUI::Param* p) { p->setValue(params.fillOpacity); });
    blocked(form->vBgrSmooth, [this](GUI::Param* p) { p->setValue(params.gradient.smoothness); });
    blocked(form->rbPenNone, [this](QToolButton* b) { b->setChecked(params.penEnabled == 0); });
    blocked(form->rbPenSolidColor, [this](QToolButton* b) { b->setChecked(params.penEnabled == 1); });
    blocked(form->bnPenSolidColor, [this](GUI::ColorWidget* w) { w->setColor(params.penColor); });
    showTableIcon(form->btnPenCapStyle, CapIcons, CapValues, params.capStyle);
    showTableIcon(form->btnPenJoinStyle, JoinIcons, JoinValues, params.joinStyle);
    showTableIcon(form->btnPenStyle, PenStyleIcons, PenStyleValues, params.penStyle);
    blocked(form->vPenWidth, [this](GUI::Param* p) { p->setValue(params.penWidth); });
    EnabledByFillMode();
}

void ShapesLayerUI::EnabledByFillMode() const
{
    if (!built)
        return;
    // Index 1 is the pen tab. Just the visible tab is brought up to date; OnTabChanged calls this
    // again for the other.
    if (form->tbFillMode->currentIndex() == 1) {
        const bool pen = params.penEnabled != 0;
        for (QWidget* w :
            std::initializer_list<QWidget*> { form->penColorPalette, form->bnPenSolidColor, form->penRecentColors,
                form->vPenWidth, form->btnPenCapStyle, form->btnPenJoinStyle, form->btnPenStyle })
            w->setEnabled(pen);
        return;
    }
    const bool solid = params.fillMode == 1;
    const bool gradient = params.fillMode != 0 && params.fillMode != 1;
    for (QWidget* w :
        std::initializer_list<QWidget*> { form->bgrColorPalette, form->bnBgrSolidColor, form->bgrRecentColors })
        w->setEnabled(solid);
    for (QWidget* w : std::initializer_list<QWidget*> { form->bgrGradientEdit, form->btnBgrGradientType,
             form->btnBgrReverse, form->chBgrDither, form->chBgrLayerAlign, form->sBgrGradientScale,
             form->vBgrGradientScale, form->sBgrGradientRotate, form->vBgrGradientRotate, form->vBgrSmooth })
        w->setEnabled(gradient);
    // Opacity applies to both a plain and a gradient fill, so just fill mode 0 greys it out.
    form->vBgrOpacity->setEnabled(solid || gradient);
}

template <class T> void ShapesLayerUI::Edit(T& field, const T& value)
{
    // An unchanged value stops here, so a control that reports its old value again starts no
    // render.
    if (field == value)
        return;
    field = value;
    emit DefferedUpdate();
}

void ShapesLayerUI::OnOpacityChanged(int value)
{
    Edit(params.fillOpacity, value);
}

void ShapesLayerUI::OnGrSmoothChanged(int value)
{
    if (params.gradient.smoothness == value)
        return;
    params.gradient.smoothness = value;
    // The editor hands its smoothness back with every stop edit: it must not bring back the old one.
    {
        const QSignalBlocker blocker(form->bgrGradientEdit);
        form->bgrGradientEdit->SetData(params.gradient);
    }
    emit DefferedUpdate();
}

void ShapesLayerUI::OnGrReverseChanged(bool on)
{
    Edit(params.reverse, on);
}

void ShapesLayerUI::OnBgrDitherChanged(bool on)
{
    Edit(params.dither, on);
}

void ShapesLayerUI::OnBgrLayerAlignChanged(bool on)
{
    Edit(params.alignWithLayer, on);
}

void ShapesLayerUI::OnBgrGradientScale(int value)
{
    // 120 percent becomes 1.2; the clamp holds the factor to 0.1 to 1.5 whatever value comes in.
    const double scale = double(std::clamp(value, MinScalePercent, MaxScalePercent)) / 100.0;
    if (std::fabs(scale - params.scale) <= GeometryTolerance)
        return;
    params.scale = scale;
    emit DefferedUpdate();
}

void ShapesLayerUI::OnBgrGradientRotate(double value)
{
    if (std::fabs(value - params.angle) <= GeometryTolerance)
        return;
    params.angle = value;
    emit DefferedUpdate();
}

void ShapesLayerUI::OnPenWidthChanged(int value)
{
    Edit(params.penWidth, value);
}

void ShapesLayerUI::OnGrTypeChanged()
{
    bool ok = false;
    // Without a sender ok stays false, and the test below rejects the call before the -1 is used.
    const int type = sender() ? sender()->property(TypeProperty).toInt(&ok) : -1;
    if (!ok || type < 0 || type >= int(std::size(GradientTypeIcons)) || type == params.gradientType)
        return;
    params.gradientType = type;
    GUI::StyleLink::setStyleIcon(form->btnBgrGradientType, GradientTypeIcons[type], "ToolButton");
    emit DefferedUpdate();
}

// The entry's table value becomes the field, and the button shows the entry's icon.
template <size_t N>
void ShapesLayerUI::PickFromTable(
    int& field, QAbstractButton* button, const char* const (&icons)[N], const int (&values)[N])
{
    // tableValue rejects a sender without a valid row; picking the value already in force changes
    // neither icon nor raster.
    int value = 0;
    if (!tableValue(sender(), values, value) || value == field)
        return;
    field = value;
    showTableIcon(button, icons, values, value);
    emit DefferedUpdate();
}

void ShapesLayerUI::OnPenStyle()
{
    PickFromTable(params.penStyle, form->btnPenStyle, PenStyleIcons, PenStyleValues);
}

void ShapesLayerUI::OnPenCapStyle()
{
    PickFromTable(params.capStyle, form->btnPenCapStyle, CapIcons, CapValues);
}

void ShapesLayerUI::OnPenJoinStyle()
{
    PickFromTable(params.joinStyle, form->btnPenJoinStyle, JoinIcons, JoinValues);
}

void ShapesLayerUI::OnGrEditChanged()
{
    const DataStorage::GradientData& edited = form->bgrGradientEdit->GetData();
    if (Private::SameGradientStops(edited, params.gradient) && edited.smoothness == params.gradient.smoothness)
        return;
    // Just the stops and the smoothness are taken over; whatever else params.gradient holds stays
    // untouched.
    params.gradient.points = edited.points;
    params.gradient.smoothness = edited.smoothness;
    emit DefferedUpdate();
}

void ShapesLayerUI::OnFillModeClicked()
{
    // The buttons are told apart by their object names, so the strings below must follow the names
    // in the form; the compiler does not check them.
    const QString name = sender() ? sender()->objectName() : QString();
    if (form->tbFillMode->currentIndex() == 1) {
        if (name == QLatin1String("rbPenNone"))
            params.penEnabled = 0;
        else if (name == QLatin1String("rbPenSolidColor"))
            params.penEnabled = 1;
        // Both are set again from params, so a second click on the active button cannot leave it
        // unchecked.
        blocked(form->rbPenNone, [this](QToolButton* b) { b->setChecked(params.penEnabled == 0); });
        blocked(form->rbPenSolidColor, [this](QToolButton* b) { b->setChecked(params.penEnabled == 1); });
    } else {
        if (name == QLatin1String("rbBgrNone"))
            params.fillMode = 0;
        else if (name == QLatin1String("rbBgrSolidColor"))
            params.fillMode = 1;
        else if (name == QLatin1String("rbBgrGradient"))
            params.fillMode = 2;
        blocked(form->rbBgrNone, [this](QToolButton* b) { b->setChecked(params.fillMode == 0); });
        blocked(form->rbBgrSolidColor, [this](QToolButton* b) { b->setChecked(params.fillMode == 1); });
        blocked(form->rbBgrGradient, [this](QToolButton* b) { b->setChecked(params.fillMode == 2); });
    }
    EnabledByFillMode();
    // Emitted without comparing: a click that changed nothing is dropped by OnLayerInvalidate,
    // where params equals requested.
    emit DefferedUpdate();
}

void ShapesLayerUI::OnSCColorSelected(ColorExchange colour)
{
    // While a colour is still being picked this slot writes just the well; params are written in
    // OnSCColorFinished.
    GUI::ColorWidget* well = form->tbFillMode->currentIndex() == 1 ? form->bnPenSolidColor : form->bnBgrSolidColor;
    well->setColor(colour);
}

void ShapesLayerUI::OnSCColorFinished(ColorExchange colour)
{
    const int tab = form->tbFillMode->currentIndex();
    // params get the colour converted through QColor, while the well and the recent list are given
    // it as it was picked.
    const ColorExchange rgb(colour.GetQColor(nullptr));
    if (tab == 1)
        params.penColor = rgb;
    else
        params.fillColor = rgb;
    GUI::ColorWidget* well = tab == 1 ? form->bnPenSolidColor : form->bnBgrSolidColor;
    {
        // The well's own colorSelected leads to this slot, so setting it unblocked could call the
        // slot from within itself.
        const QSignalBlocker blocker(well);
        well->setColor(colour);
    }
    TabRecentColors(tab)->PushColor(colour);
    emit DefferedUpdate();
}

void ShapesLayerUI::OnRColorFinished(ColorExchange colour)
{
    // Makes the next tab change or accept save the recent colours.
    recentColorsUsed = true;
    OnSCColorFinished(colour);
}

GUI::RecentColors* ShapesLayerUI::TabRecentColors(int tab) const
{
    return tab == 1 ? form->penRecentColors : form->bgrRecentColors;
}

void ShapesLayerUI::OnTabChanged(int index)
{
    if (recentColorsUsed) {
        recentColorsUsed = false;
        ISettings& settings = Platform::ApplicationSettings::store();
        // The tab being left is saved before the new one loads. The signal carries just the new
        // index, which is why currentTab remembers the old.
        TabRecentColors(currentTab)->Save(settings);
        TabRecentColors(index)->Load(settings);
    }
    currentTab = index;
    EnabledByFillMode();
}

void ShapesLayerUI::OnBgrDefaults()
{
    if (form->tbFillMode->currentIndex() != 0)
        return;
    // The freshly made d carries the defaults. They are copied field by field because the fill
    // mode and the pen fields must survive a reset of the fill tab.
    const ShapesLayer::sDataHolder::sParamsFill d;
    params.gradient.points = d.gradient.points;
    params.gradient.smoothness = d.gradient.smoothness;
    params.gradientType = d.gradientType;
    params.fillOpacity = d.fillOpacity;
    params.gradientBlendMode = d.gradientBlendMode;
    params.reverse = d.reverse;
    params.dither = d.dither;
    params.offsetX = d.offsetX;
    params.offsetY = d.offsetY;
    params.angle = d.angle;
    params.scale = d.scale;
    params.alignWithLayer = d.alignWithLayer;
    params.fillColor = d.fillColor;
    // The controls do not report back, so the update is emitted by hand.
    ParamsToUI();
    emit DefferedUpdate();
}

void ShapesLayerUI::OnPenDefaults()
{
    if (form->tbFillMode->currentIndex() != 1)
        return;
    // The pen stays on or off as it was: penEnabled is not among the fields reset.
    const ShapesLayer::sDataHolder::sParamsFill d;
    params.penStyle = d.penStyle;
    params.capStyle = d.capStyle;
    params.joinStyle = d.joinStyle;
    params.penWidth = d.penWidth;
    params.penColor = d.penColor;
    params.penOpacity = d.penOpacity;
    ParamsToUI();
    emit DefferedUpdate();
}

bool ShapesLayerUI::IsRendering() const
{
    return renderJob && renderJob->JobInProcessing();
}

void ShapesLayerUI::OnLayerInvalidate()
{
    // Comparing with requested and not with holder->params also drops a repeat while the first
    // render is still running.
    if (!IsEditing() || !holder || !editedLayer || !renderJob || params == requested)
        return;
    requested = params;
    // A copy of the shown data with the new parameters; a stroke margin that changes moves the
    // paths inside the raster and the raster in the document.
    auto* copy = new ShapesLayer::sDataHolder(*holder);
    ShapesRenderJob::Request request;
    // The request holds the copy from here on; the raw pointer is used just to fill it in.
    request.data = ShapesLayer::DataHolderPtr(copy);
    // Set before the bounds are compared, because the stroke margin follows from the parameters.
    copy->params = params;
    request.offset = editedLayer->Offset();
    if (copy->ExtraBounds() != holder->ExtraBounds()) {
        const sDocXForm xform = editedLayer->GetXForm(buffers, true);
        // A temporary layer receives the new offset. The edited layer still shows the old raster
        // and must keep its old offset until the report.
        ShapesLayer placed;
        placed.SetOffset(request.offset);
        UpdateShapeLayerOffset(copy, &placed, xform, buffers);
        request.offset = placed.Offset();
    }
    const DocumentData* document = workspace->Document().get();
    request.documentSize = document ? document->GetSize() : SizeT<int>();
    renderJob->FillJobData(&request);
}

void ShapesLayerUI::OnRenderReport(int code, const void* data)
{
    if (code == ShapesRenderJob::FailedReport) {
        qCritical("ShapesLayerUI: Memory insufficient.\n");
        // The next edit asks again.
        if (holder)
            requested = holder->params;
        return;
    }
    // A report can arrive after the edit has ended; the writable layer it was meant for is then
    // out of reach.
    if (code != ShapesRenderJob::RenderedReport || !data || !IsEditing() || !holder || !editedLayer)
        return;
    const auto& result = *static_cast<const ShapesRenderJob::Result*>(data);
    ShapesLayer::sDataHolder* made = result.request->data.exclusiveData();
    const PointT<int> offset = result.request->offset;
    // Starts with the area shown before, so a shape that moved or shrank is erased where it used
    // to be.
    DataStorage::tRegion<int> area(shownArea);
    holder->shapes = made->shapes;
    holder->params = made->params;
    holder->raster.swap(made->raster);
    if (offset != editedLayer->Offset())
        editedLayer->SetOffset(offset);
    editedLayer->SetOpacityBounds(result.bounds, true);
    // Order matters: area above has already taken the old value, and the next report starts from
    // this one.
    shownArea = result.bounds.translated(offset);
    DataStorage::tRegion<int> changed = result.changed;
    // The job's region is in raster coordinates and needs the new offset: x 0 at offset 8 becomes
    // 8 in the document.
    changed.translate(offset);
    area |= changed;
    DataStorage::ChannelSet channels = workspace->WorkingChannels();
    // Alpha is added since a changed fill or stroke can alter what the layer covers, not just its
    // colours.
    channels.addChannel(DataStorage::ChAlpha);
    // The bounds are known already: the layer's cache is up to date.
    workspace->InvalidateLayer(layer->Id(), channels, area, false);
    workspace->SendWorkSpaceChanges(WorkSpaceChangeFlags::fromInt(ShapesLayerChanges));
}

void ShapesLayerUI::accept(bool ok)
{
    // Stands before the editing check, so the recent colours are kept even when the edit is
    // cancelled or none is under way.
    if (recentColorsUsed && built) {
        ISettings& settings = Platform::ApplicationSettings::store();
        TabRecentColors(form->tbFillMode->currentIndex())->Save(settings);
    }
    if (!IsEditing())
        return;
    // What is kept must be what is shown: the render under way is waited for.
    if (ok && renderJob)
        renderJob->WaitEndProcessing();
    // Cleared after the wait, as OnRenderReport drops a report once IsEditing is false.
    transactionOpen = false;
    // holder->params is what was last rendered, compared with the original layer: a pen width
    // taken from 5 to 8 and back to 5 counts as no edit, and so does a missing holder.
    const bool same = !holder || holder->params == static_cast<const ShapesLayer*>(layer.get())->DataHolder()->params;
    // Both point into the transaction's version and must not be used once it is closed.
    holder = nullptr;
    editedLayer = nullptr;
    if (!ok || same)
        workspace->Rollback();
    else
        workspace->Commit();
}

} // namespace Nuvra::Document
