#pragma once

// The stroke map as the main window uses it: the pen tool that paints it on the image window, its
// overlay on the image window's view, the main window's on-image tools, the defocus control that
// the sharpening mode's panel shows, and the pens' settings in the program's settings store (read
// at construction, written at destruction). GUI thread only, as the map's own GUI-thread side.

#include "filtercores/strokes/datautils.h"

#include <QtCore/QObject>
#include <QtCore/QVariant>

#include <vector>

class QAbstractButton;
class QAction;
class QGroupBox;
class QWidget;

namespace Nuvra::DataView {
class AbstractTool;
class ImageWindow;
class PenTool;
} // namespace Nuvra::DataView

namespace Nuvra {

// One option control of an on-image tool, as the tool's context panel shows it. The control is
// held as the widget shown and as the object whose value is read; the range is recorded only,
// the panel takes it from the control itself.
struct sToolParamValue
{
    QWidget* widget = nullptr;
    QObject* object = nullptr;
    QVariant defaultValue;
    QVariant value; // what the panel's "Default" button restores
    int minimum = 0;
    int maximum = 0;
    int threshold = 0;
};

class StrokeTools : public DataUtils
{
    Q_OBJECT

public:
    // One on-image tool of the main window. Nothing here is owned; the texts are untranslated
    // sources, and a null alternative falls back to the main text outside the sharpening mode.
    struct s_toolDef
    {
        DataView::AbstractTool* tool = nullptr; // null for a command (the crop)
        QAction* action = nullptr;
        QAbstractButton* button = nullptr; // for a tool without an action
        const char* name = nullptr;
        const char* altName = nullptr;
        const char* hint = nullptr;
        const char* altHint = nullptr;
        bool strokeTool = false; // the pens and the eraser
        unsigned id = 0;
        std::vector<sToolParamValue> params;
    };

    explicit StrokeTools(QObject* parent = nullptr);
    ~StrokeTools() override;

    void OnConnect(DataView::ImageWindow* window);
    void OnDisconnect(DataView::ImageWindow* window);

    QGroupBox* m_DefocusBox = nullptr;
    DataView::PenTool* m_PenTool = nullptr;

private:
    void readSettings();
    void writeSettings() const;
};

} // namespace Nuvra
