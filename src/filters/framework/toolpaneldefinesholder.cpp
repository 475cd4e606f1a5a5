/*
 * Builds a mode's list of tool entries, keeps their actions' texts and check marks in step, and
 * makes palettes that show them. The mode fills m_toolDefs first, then CreateToolDefs() appends
 * the shared tools and prepares the actions for the other methods. SetCheckedTool() finds an
 * action by the id in its data, while GetToolByAction() goes from an action to its tool.
 */
#include "filters/framework/toolpaneldefinesholder.h"

#include "dataview/tools/movetool.h"
#include "dataview/tools/zoomtool.h"
#include "gui/base/stylelink.h"
#include "gui/toolpalette/toolpalette.h"
#include "style/styleicons.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>

namespace Nuvra::Document::Filters {

namespace {

QAction* newToolAction(const char* iconName, QObject* parent)
{
    return new QAction(GUI::StyleLink::iconByPrefix(QString::fromLatin1(iconName)), QString(), parent);
}

// Checks or unchecks an action without emitting toggled(), keeping the caller's blocking.
void setCheckedQuietly(QAction* action, bool checked)
{
    const bool wasBlocked = action->blockSignals(true);
    action->setChecked(checked);
    action->blockSignals(wasBlocked);
}

} // namespace

ToolPanelDefinesHolder::ToolPanelDefinesHolder()
    : m_handTool(new DataView::MoveTool)
    , m_zoomTool(new DataView::ZoomTool)
{
}

// Defaulted here because the header only forward-declares the two tool classes, and unique_ptr
// needs the full type to delete them.
ToolPanelDefinesHolder::~ToolPanelDefinesHolder() = default;

void ToolPanelDefinesHolder::CreateToolDefs(int handToolId, int zoomToolId, const char* context, QObject* parent)
{
    m_context = QByteArray(context);
    if (!m_toolDefs.empty()) {
        sToolPanelEntry separator;
        separator.action = new QAction(parent);
        separator.action->setSeparator(true);
        m_toolDefs.push_back(separator);
    }

    sToolPanelEntry hand;
    hand.tool = m_handTool.get();
    hand.action = newToolAction("tools/hand", parent);
    hand.text = "Hand Tool";
    hand.hint = "HINT_HandTool";
    hand.ownContext = false;
    hand.data = handToolId;
    // Taken before push_back, the size is the new entry's index. After two mode entries the
    // separator sits at 2, Hand at 3 and Zoom at 4; with no mode entries Hand is 0 and Zoom 1.
    m_handIndex = int(m_toolDefs.size());
    m_toolDefs.push_back(hand);

    sToolPanelEntry zoom;
    zoom.tool = m_zoomTool.get();
    zoom.action = newToolAction("tools/zoom", parent);
    zoom.text = "Zoom Tool";
    zoom.hint = "HINT_ZoomTool";
    zoom.ownContext = false;
    zoom.data = zoomToolId;
    m_zoomIndex = int(m_toolDefs.size());
    m_toolDefs.push_back(zoom);

    for (const sToolPanelEntry& entry : m_toolDefs)
        if (entry.action)
            entry.action->setCheckable(true);
    // Also writes the tool ids into the actions, so SetCheckedTool() can match them only after
    // this.
    RetranslateToolPanel();
}

void ToolPanelDefinesHolder::RetranslateToolPanel()
{
    for (const sToolPanelEntry& entry : m_toolDefs) {
        if (!entry.action)
            continue;
        const char* textContext = entry.ownContext ? m_context.constData() : SharedTextContext;
        const char* hintContext = entry.ownContext ? m_context.constData() : SharedHintContext;
        if (entry.text)
            entry.action->setText(QCoreApplication::translate(textContext, entry.text));
        if (entry.hint)
            entry.action->setStatusTip(QCoreApplication::translate(hintContext, entry.hint));
        entry.action->setData(entry.data);
    }
}

void ToolPanelDefinesHolder::SetCheckedTool(int id)
{
    for (const sToolPanelEntry& entry : m_toolDefs)
        if (entry.action)
            setCheckedQuietly(entry.action, entry.action->data().toInt() == id);
}

DataView::AbstractTool* ToolPanelDefinesHolder::GetToolByAction(QAction* action)
{
    const sToolPanelEntry* found = nullptr;
    for (const sToolPanelEntry& entry : m_toolDefs) {
        // The loop goes on after a match so that the remaining entries are unchecked too; the
        // matched action keeps its own check state. A null action matches nothing, not even an
        // entry without an action, so every checked action is unchecked and null is returned.
        if (entry.action == action && action)
            found = &entry;
        else if (entry.action && entry.action->isChecked())
            setCheckedQuietly(entry.action, false);
    }
    return found ? found->tool : nullptr;
}

GUI::ToolPalette* ToolPanelDefinesHolder::MakeToolPaletteFromDefs(const char* name) const
{
    auto* palette = new GUI::ToolPalette(name);
    for (const sToolPanelEntry& entry : m_toolDefs)
        if (entry.action)
            palette->addAction(entry.action);
    // The search runs after the actions are added, so that it covers the buttons made for them.
    for (QToolButton* button : palette->findChildren<QToolButton*>()) {
        button->setMinimumSize(ToolButtonSide, ToolButtonSide);
        GUI::StyleLink::setNuvraShape(button, Style::nuvraShapeTool);
        // Polishing anew lets the style take in the shape just set on the button.
        QApplication::style()->unpolish(button);
        QApplication::style()->polish(button);
    }
    return palette;
}

} // namespace Nuvra::Document::Filters
