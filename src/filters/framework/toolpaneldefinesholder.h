#pragma once

// The tools that an effect mode offers in its own tool palette: the mode's markup tools (added
// by the mode first), then Hand and Zoom, each with a checkable action that carries the tool id
// as its data. Exactly the action of the current tool is checked; checking it from code emits
// nothing, so the mode's own reaction to a user's choice never runs for it. The holder owns the
// Hand and Zoom tools and keeps the translation context of the mode's entries, so that texts and
// status tips follow a change of language. GUI thread only.

#include <QtCore/QByteArray>

#include <memory>
#include <vector>

class QAction;
class QObject;

namespace Nuvra::DataView {
class AbstractTool;
class MoveTool;
class ZoomTool;
} // namespace Nuvra::DataView

namespace Nuvra::GUI {
class ToolPalette;
}

namespace Nuvra::Document::Filters {

// One tool of a palette; a separator has no tool and a separator action.
struct sToolPanelEntry
{
    DataView::AbstractTool* tool = nullptr;
    QAction* action = nullptr;
    const char* text = nullptr; // untranslated name
    const char* hint = nullptr; // untranslated status-tip key ("HINT_..."), translated into HTML
    // Text and hint translated in the holder's context; the shared tools use "UndoRedo" for the
    // text and "DocumentTools" for the hint.
    bool ownContext = true;
    int data = 0; // the tool id, also the action's data
};

class ToolPanelDefinesHolder
{
public:
    // Smallest side of a palette's tool buttons.
    static constexpr int ToolButtonSide = 29;
    static constexpr const char* SharedTextContext = "UndoRedo";
    static constexpr const char* SharedHintContext = "DocumentTools";

    ToolPanelDefinesHolder();
    ~ToolPanelDefinesHolder();
    ToolPanelDefinesHolder(const ToolPanelDefinesHolder&) = delete;
    ToolPanelDefinesHolder& operator=(const ToolPanelDefinesHolder&) = delete;

    // Appends a separator (when the mode added entries), Hand and Zoom, then makes every action
    // checkable with its translated text, status tip and tool id. The actions belong to parent.
    void CreateToolDefs(int handToolId, int zoomToolId, const char* context, QObject* parent);
    void SetCheckedTool(int id);
    // A new palette (owned by the caller) with the entries' actions in order.
    GUI::ToolPalette* MakeToolPaletteFromDefs(const char* name) const;
    // The tool of the action, null when it is not one of ours; every other action is unchecked.
    DataView::AbstractTool* GetToolByAction(QAction* action);
    void RetranslateToolPanel();

    const std::vector<sToolPanelEntry>& ToolDefs() const noexcept { return m_toolDefs; }
    int HandToolIndex() const noexcept { return m_handIndex; }
    int ZoomToolIndex() const noexcept { return m_zoomIndex; }
    DataView::MoveTool* HandTool() const noexcept { return m_handTool.get(); }
    DataView::ZoomTool* ZoomTool() const noexcept { return m_zoomTool.get(); }

protected:
    std::unique_ptr<DataView::MoveTool> m_handTool;
    std::unique_ptr<DataView::ZoomTool> m_zoomTool;
    // The mode appends its own entries before CreateToolDefs.
    std::vector<sToolPanelEntry> m_toolDefs;
    QByteArray m_context;
    int m_handIndex = -1;
    int m_zoomIndex = -1;
};

} // namespace Nuvra::Document::Filters
