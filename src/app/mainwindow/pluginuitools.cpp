// The main window's on-image tools: their definitions by id, the local tool panel of the modes
// without a palette of their own, the additions to the modes' palettes, activating a tool and
// carrying the pen options into the stroke map.

#include "app/mainwindow/pluginui.h"

#include "dataview/imagewindow.h"
#include "dataview/tools/pentool.h"
#include "gui/base/stylelink.h"
#include "gui/params/powerparam.h"
#include "gui/toolpalette/toolpalette.h"
#include "style/styleicons.h"
#include "workspace/workspacefilter.h"

#include "ui_pluginui.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace Nuvra {

namespace {

// The texts of a tool: the sharpening mode's names and the blur modes' alternatives.
struct ToolText
{
    // The id is the key of the tool's definition in m_toolDefs. A null altName or altHint means
    // that the tool has no separate text for the blur modes.
    int id;
    const char* name;
    const char* altName;
    const char* hint;
    const char* altHint;
};

// QT_TRANSLATE_NOOP only marks a text for the translators and yields the bare text. The context is
// lost at run time, so the one written here must equal the context constant that
// retranslateToolDefs uses for the same text.
constexpr ToolText ToolTexts[] = {
    { DataUtils::RedPen, QT_TRANSLATE_NOOP("LentikoTools", "No Effect Area"), QT_TRANSLATE_NOOP("BlurTools", "Red Pen"),
        QT_TRANSLATE_NOOP("LentikoTools", "HINT_btnNoEffectArea"), QT_TRANSLATE_NOOP("BlurTools", "HINT_btnRedPen") },
    { DataUtils::BluePen, QT_TRANSLATE_NOOP("LentikoTools", "Effect Area"), QT_TRANSLATE_NOOP("BlurTools", "Blue Pen"),
        QT_TRANSLATE_NOOP("LentikoTools", "HINT_btnEffectArea"), QT_TRANSLATE_NOOP("BlurTools", "HINT_btnBluePen") },
    { DataUtils::ErasePen, QT_TRANSLATE_NOOP("LentikoTools", "Eraser"), QT_TRANSLATE_NOOP("BlurTools", "Eraser"),
        QT_TRANSLATE_NOOP("LentikoTools", "HINT_btnEraser"), QT_TRANSLATE_NOOP("BlurTools", "HINT_btnEraser") },
    { PluginUI::CropToolId, QT_TRANSLATE_NOOP("UndoRedo", "Crop Tool"), nullptr,
        QT_TRANSLATE_NOOP("DocumentTools", "HINT_CropTool"), nullptr },
    { PluginUI::HandToolId, QT_TRANSLATE_NOOP("UndoRedo", "Hand Tool"), nullptr,
        QT_TRANSLATE_NOOP("DocumentTools", "HINT_HandTool"), nullptr },
    { PluginUI::ZoomToolId, QT_TRANSLATE_NOOP("UndoRedo", "Zoom Tool"), nullptr,
        QT_TRANSLATE_NOOP("DocumentTools", "HINT_ZoomTool"), nullptr },
};

// The stroke tools' texts in the sharpening mode and in the blur modes; the others' everywhere.
constexpr const char* SharpeningToolContext = "LentikoTools";
constexpr const char* BlurToolContext = "BlurTools";
constexpr const char* SharedNameContext = "UndoRedo";
constexpr const char* SharedHintContext = "DocumentTools";

// Pen icons in the order of the pens' ids.
constexpr const char* PenIcons[] = { "tools/pencil_red", "tools/pencil_blue", "tools/erase" };

const ToolText& toolText(int id)
{
    for (const ToolText& text : ToolTexts)
        if (text.id == id)
            return text;
    // qFatal ends the program, so a tool id without a row in the table shows up at start, while
    // the definitions are being made.
    qFatal("PluginUI: no texts for tool %d", id);
}

bool usesLocalToolPanel(int mode)
{
    // The upper bound is included: a mode equal to ModeCount uses the local panel as well.
    return mode > PluginUI::LastPaletteMode && mode <= PluginUI::ModeCount;
}

} // namespace

// The order matters: the crop action goes into both the local panel and the palettes, and the
// palettes take the pen actions from the definitions that makeLocalToolPanel fills in.
void PluginUI::setupTools()
{
    m_cropAction = new QAction(GUI::StyleLink::iconByPrefix(QStringLiteral("tools/crop")), QString(), this);
    m_cropAction->setObjectName(QStringLiteral("cropAction"));
    // Cropping is triggered and not held as a checked tool, which is why activateTool passes over
    // its definition.
    m_cropAction->setCheckable(false);
    m_cropAction->setData(-1);
    makeLocalToolPanel(ui->toolsPanel);
    makeModeToolPalettes();
}

void PluginUI::makeLocalToolPanel(QFrame* toolsPanel)
{
    ui->redDefocus->setRange(0, DefocusMaximum, DefocusThreshold);
    // Set before the signal is connected, so that showing the stored defocus does not count as a
    // change by the user.
    ui->redDefocus->setValue(m_dataUtils.m_Defocus.load());
    // The mode switching owns the defocus reaction; it is wired when that slot is present.
    if (metaObject()->indexOfSlot("OnFilterValueChanged()") >= 0)
        connect(ui->redDefocus, SIGNAL(valueChanged(int)), this, SLOT(OnFilterValueChanged()));

    ui->widgetInnerCtrl->hide();
    connect(ui->toolsPenSize, &PowerParam::valueChanged, this, &PluginUI::OnToolValueChanged);
    // The two check boxes are never seen but still carry the pens' protect flags: loadPenOptions
    // sets them and OnToolValueChanged reads them back.
    ui->toolsProtectRed->hide();
    ui->toolsProtectBlue->hide();

    ui->comboEraseMode->clear();
    // Each entry carries its mode as item data, and the mode is named after the colour that stays:
    // erasing only red strokes is EraseKeepBlue. Both reading and loading go by this data, so the
    // entries' order is free except that the first one is the fallback.
    ui->comboEraseMode->addItem(QStringLiteral("erase all strokes"), EraseAll);
    ui->comboEraseMode->addItem(QStringLiteral("erase only red strokes"), EraseKeepBlue);
    ui->comboEraseMode->addItem(QStringLiteral("erase only blue strokes"), EraseKeepRed);
    ui->comboEraseMode->setWindowTitle(ui->labelEraseMode->text());
    // Connected after the entries are in, because adding the first entry to an empty combo box
    // already changes its current index and would run the slot.
    connect(ui->comboEraseMode, &QComboBox::currentIndexChanged, this, &PluginUI::OnToolValueChanged);

    // The pen options reach the user only through the context panel.
    ui->grpToolsOption->hide();

    // Both calls come before the buttons are made, since the lookups with at() below throw for an
    // id that has no definition yet.
    addPenDefinitions();
    addViewToolDefinitions();

    auto* panel = new QFrame(toolsPanel);
    panel->setObjectName(QStringLiteral("localToolPanel"));
    panel->hide();
    auto* layout = new QVBoxLayout(panel);
    layout->setSpacing(1);
    layout->setContentsMargins(1, 0, 1, 0);
    const std::pair<const char*, QAction*> actionButtons[] = {
        { "btnPenBlur", m_toolDefs.at(DataUtils::BluePen).action },
        { "btnPenRed", m_toolDefs.at(DataUtils::RedPen).action },
        { "btnPenErase", m_toolDefs.at(DataUtils::ErasePen).action },
        { "btnCropTool", m_cropAction },
    };
    for (const auto& [name, action] : actionButtons) {
        QToolButton* button = makeLocalToolButton(panel, name);
        // The button takes text, icon and checked state from the action, so the same pen in a
        // mode's palette and in this panel stays in step. These definitions therefore need no
        // button of their own.
        button->setDefaultAction(action);
        layout->addWidget(button);
    }
    auto* line = new QFrame(panel);
    line->setObjectName(QStringLiteral("line_44"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    // Hand and zoom have no action. Their button is entered in the definition instead and is what
    // activateTool and checkedToolDef go by.
    for (const int id : { HandToolId, ZoomToolId }) {
        StrokeTools::s_toolDef& def = m_toolDefs.at(id);
        QToolButton* button = makeLocalToolButton(panel, id == HandToolId ? "btnHandTool" : "btnZoomTool");
        GUI::StyleLink::setStyleIcon(button, id == HandToolId ? "tools/hand" : "tools/zoom", Style::nuvraShapeTool);
        layout->addWidget(button);
        def.button = button;
        // The button is passed along explicitly, so toolBtnClick does not have to ask for the
        // sender.
        connect(button, &QToolButton::clicked, this, [this, button](bool checked) { toolBtnClick(checked, button); });
        // Double clicks on these buttons fit the view or show it at 100 %.
        button->installEventFilter(this);
    }
    m_localToolPanel = panel;
    // Comes last because the actions were made with empty texts and the hand and zoom buttons have
    // only now been entered in their definitions.
    retranslateToolDefs();
}

QToolButton* PluginUI::makeLocalToolButton(QWidget* parent, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(ToolButtonSide, ToolButtonSide);
    button->setIconSize(QSize(ToolIconSide, ToolIconSide));
    button->setFocusPolicy(Qt::NoFocus);
    button->setCheckable(true);
    button->setAutoRaise(true);
    GUI::StyleLink::setNuvraShape(button, Style::nuvraShapeTool);
    return button;
}

void PluginUI::addPenDefinitions()
{
    // The icon is picked by the distance from RedPen, so RedPen takes entry 0. The pens' ids have
    // to stay consecutive and in the order of PenIcons.
    for (const DataUtils::eToolType pen : { DataUtils::RedPen, DataUtils::BluePen, DataUtils::ErasePen }) {
        auto* action = new QAction(
            GUI::StyleLink::iconByPrefix(QString::fromLatin1(PenIcons[pen - DataUtils::RedPen])), QString(), this);
        action->setCheckable(true);
        action->setChecked(false);
        action->setData(-1);
        // Connected to triggered and not to toggled: activateTool calls setChecked on these
        // actions, which emits toggled only, so it does not call itself again.
        connect(action, &QAction::triggered, this, [this, action](bool checked) { activateTool(action, checked); });

        const ToolText& text = toolText(pen);
        const sPenSettings& settings = *m_dataUtils.toolParams(pen);
        StrokeTools::s_toolDef def;
        // All three pens share one tool object. It tells activateTool that a pen was chosen, and
        // the definition's id tells which one.
        def.tool = m_dataUtils.m_PenTool;
        def.action = action;
        def.name = text.name;
        def.altName = text.altName;
        def.hint = text.hint;
        def.altHint = text.altHint;
        def.strokeTool = true;
        def.id = unsigned(pen);
        def.params.push_back({ ui->toolsPenSize, ui->toolsPenSize, settings.defaultSize, settings.defaultSize,
            settings.minSize, settings.maxSize, PenSizeThreshold });
        // Only the eraser has a choice of what it removes, so only its definition lists the erase
        // mode.
        if (pen == DataUtils::ErasePen)
            def.params.push_back({ ui->comboEraseMode, ui->comboEraseMode, EraseAll, EraseAll, 0, 0, 0 });
        m_toolDefs.emplace(pen, std::move(def));
    }
}

void PluginUI::addViewToolDefinitions()
{
    // Crop has no tool object; it is defined here so that retranslateToolDefs gives its action a
    // text and a hint.
    const std::pair<int, DataView::AbstractTool*> tools[]
        = { { CropToolId, nullptr }, { HandToolId, &m_moveTool }, { ZoomToolId, &m_zoomTool } };
    for (const auto& [id, tool] : tools) {
        const ToolText& text = toolText(id);
        StrokeTools::s_toolDef def;
        def.tool = tool;
        def.action = id == CropToolId ? m_cropAction : nullptr;
        def.name = text.name;
        def.hint = text.hint;
        def.id = unsigned(id);
        m_toolDefs.emplace(id, std::move(def));
    }
}

// Inserts from the given position onwards. With index 1 and the pens, blue, red and eraser go to
// 1, 2 and 3 and crop to 4; without the pens crop goes to 1. A null palette is ignored.
void PluginUI::makeToolPalette(GUI::ToolPalette* palette, int index, bool withPens)
{
    if (!palette)
        return;
    palette->setMovable(false);
    if (withPens) {
        for (const int pen : { DataUtils::BluePen, DataUtils::RedPen, DataUtils::ErasePen })
            palette->insertAction(index++, m_toolDefs.at(pen).action);
    }
    palette->insertAction(index, m_cropAction);
    for (QToolButton* button : palette->findChildren<QToolButton*>())
        button->setMinimumSize(ToolButtonSide, ToolButtonSide);
}

void PluginUI::makeModeToolPalettes()
{
    for (int mode = FirstMode; mode <= LastPaletteMode; ++mode) {
        const SmartPtr<Document::WorkSpaceFilter>& filter = modeFilter(mode);
        auto* palette = filter ? qobject_cast<GUI::ToolPalette*>(filter->MakeToolPalette()) : nullptr;
        // A palette that already holds the crop action has been extended before. Passing over it
        // allows repeated calls without inserting the tools twice.
        if (!palette || palette->actions().contains(m_cropAction))
            continue;
        // Only the first mode's palette gets the pens; the others get the crop action alone.
        makeToolPalette(palette, 1, mode == FirstMode);
    }
}

// The stroke tools' texts depend on the current mode, so this has to run again after a change of
// mode as well as of language. Otherwise the red pen, for one, would keep the name "No Effect
// Area" in a blur mode.
void PluginUI::retranslateToolDefs()
{
    for (const auto& [id, def] : m_toolDefs) {
        QString name;
        QString hint;
        if (!def.strokeTool) {
            name = QCoreApplication::translate(SharedNameContext, def.name);
            hint = QCoreApplication::translate(SharedHintContext, def.hint);
        } else if (m_currentMode == FirstMode) {
            name = QCoreApplication::translate(SharpeningToolContext, def.name);
            hint = QCoreApplication::translate(SharpeningToolContext, def.hint);
        } else {
            name = QCoreApplication::translate(BlurToolContext, def.altName ? def.altName : def.name);
            hint = QCoreApplication::translate(BlurToolContext, def.altHint ? def.altHint : def.hint);
        }
        if (def.action) {
            // Buttons that have this action as their default action take over the text by
            // themselves.
            def.action->setText(name);
            def.action->setStatusTip(hint);
        }
        if (def.button) {
            def.button->setToolTip(name);
            def.button->setStatusTip(hint);
        }
    }
}

// Returns null when nothing is checked. The pointer refers into m_toolDefs and is valid as long as
// that entry is.
const StrokeTools::s_toolDef* PluginUI::checkedToolDef() const
{
    for (const auto& [id, def] : m_toolDefs) {
        if ((def.button && def.button->isChecked()) || (def.action && def.action->isChecked()))
            return &def;
    }
    return nullptr;
}

void PluginUI::toolBtnClick(bool checked, QToolButton* button)
{
    QObject* source = button;
    // Without a button the slot falls back on the signal's sender, which exists only during a call
    // made through a connection. A sender that is neither button nor action is ignored.
    if (!source) {
        QObject* from = sender();
        if (qobject_cast<QToolButton*>(from) || qobject_cast<QAction*>(from))
            source = from;
    }
    if (source)
        activateTool(source, checked);
}

void PluginUI::activateTool(QObject* source, bool checked)
{
    // Unchecking the active tool leaves the view without one; no other tool takes its place.
    if (!checked) {
        ui->mainView->SetTool(nullptr);
        return;
    }
    const bool localPanel = usesLocalToolPanel(m_currentMode);
    const StrokeTools::s_toolDef* match = nullptr;
    for (const auto& [id, def] : m_toolDefs) {
        if (id == CropToolId)
            continue;
        const bool matches = (def.action && source == def.action) || (def.button && source == def.button);
        // One tool of the local tool panel stays checked; a mode's palette keeps its own.
        if (localPanel) {
            // Setting every definition makes the choice exclusive: choosing the hand while the red
            // pen is active checks the hand button and unchecks the pen's action.
            if (def.action)
                def.action->setChecked(matches);
            if (def.button)
                def.button->setChecked(matches);
        }
        // The loop goes on after the match, because the definitions behind it still have to be
        // unchecked.
        if (matches && !match)
            match = &def;
    }
    if (!match)
        return;
    // Without a document the view gets no tool, but the button stays checked, so
    // reactivateCheckedTool can put the tool to work later.
    ui->mainView->SetTool(hasDocument() ? match->tool : nullptr);
    // From here on only pens are handled; hand and zoom have no options to load and no strokes to
    // show.
    if (!match->tool || match->tool != m_dataUtils.m_PenTool)
        return;
    loadPenOptions(DataUtils::eToolType(match->id));
    // The slot is looked up by name at run time and called from the event loop, after the present
    // click has been dealt with. The timer is bound to this window and does nothing if the window
    // is destroyed first.
    if (hasDocument() && metaObject()->indexOfSlot("showStroke()") >= 0)
        QTimer::singleShot(0, this, [this] { QMetaObject::invokeMethod(this, "showStroke"); });
}

void PluginUI::loadPenOptions(DataUtils::eToolType pen)
{
    // From this call on OnToolValueChanged writes into the new pen's settings, while the controls
    // still show the former pen's values. This is why the signals are blocked before any control
    // is touched.
    m_dataUtils.setToolType(pen);
    const sPenSettings& settings = *m_dataUtils.toolParams(pen);
    // Loading a pen's options is no edit of them: nothing is written back while they load.
    const QSignalBlocker sizeBlocker(ui->toolsPenSize);
    const QSignalBlocker comboBlocker(ui->comboEraseMode);
    const QSignalBlocker redBlocker(ui->toolsProtectRed);
    const QSignalBlocker blueBlocker(ui->toolsProtectBlue);
    ui->toolsPenSize->setRange(settings.minSize, settings.maxSize, PenSizeThreshold);
    ui->toolsPenSize->setValue(settings.size);
    ui->toolsEraseMode->setVisible(pen == DataUtils::ErasePen);
    // If both flags are set, blue protection wins. An eraser with blueProtect gives EraseKeepBlue
    // and so shows "erase only red strokes".
    const int mode = settings.blueProtect ? EraseKeepBlue : settings.redProtect ? EraseKeepRed : EraseAll;
    // findData gives -1 for a mode that is not in the list, which would leave the box without a
    // selection; the first entry is taken instead.
    ui->comboEraseMode->setCurrentIndex(std::max(0, ui->comboEraseMode->findData(mode)));
    // The hidden check boxes follow the pen, so that a later size change keeps its stored flag.
    ui->toolsProtectBlue->setChecked(pen == DataUtils::RedPen && settings.blueProtect);
    ui->toolsProtectRed->setChecked(pen == DataUtils::BluePen && settings.redProtect);
}

// Runs for a change of size as well as of erase mode, so it reads all controls of the current pen
// anew. The settings it writes are those of the pen last given to setToolType.
void PluginUI::OnToolValueChanged()
{
    const DataUtils::eToolType tool = m_dataUtils.toolType();
    sPenSettings& pen = *m_dataUtils.toolParams(tool);
    pen.size = ui->toolsPenSize->intValue();
    DataView::PenTool* penTool = m_dataUtils.m_PenTool;
    if (penTool && pen.size != penTool->PenSize())
        penTool->setPenSize(pen.size);
    switch (tool) {
    case DataUtils::RedPen:
        // A colour pen can protect only the other colour, so just that one flag is stored.
        pen.blueProtect = ui->toolsProtectBlue->isChecked();
        break;
    case DataUtils::BluePen:
        pen.redProtect = ui->toolsProtectRed->isChecked();
        break;
    case DataUtils::ErasePen: {
        const int mode = ui->comboEraseMode->currentData().toInt();
        // The two comparisons exclude each other: EraseKeepRed sets only redProtect, EraseKeepBlue
        // only blueProtect, and EraseAll clears both.
        pen.redProtect = mode == EraseKeepRed;
        pen.blueProtect = mode == EraseKeepBlue;
        break;
    }
    }
}

void PluginUI::reactivateCheckedTool()
{
    const StrokeTools::s_toolDef* def = checkedToolDef();
    if (!def || def->id == CropToolId)
        return;
    // activateTool finds a tool by the object that was clicked, so it has to be given the one the
    // definition holds: the action for pens, the button for hand and zoom.
    QObject* source = def->action ? static_cast<QObject*>(def->action) : def->button;
    activateTool(source, true);
}

} // namespace Nuvra
