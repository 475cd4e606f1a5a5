/*
 * Keeps a pen tool wired to the stroke map and shows that map as an overlay on an image window's
 * viewport. Pen input goes from the tool to the inherited handlers, and size changes come back to
 * the tool by signal. OnConnect and OnDisconnect attach and detach the inherited m_Strokes, whose
 * address identifies the overlay in each viewport call. Settings are loaded as the last step of
 * construction, once the signals are connected, and stored before the tool is deleted.
 */
#include "filters/strokes/stroketools.h"

#include "dataview/imagewindow.h"
#include "dataview/tools/pentool.h"
#include "gpu/fastviewport.h"
#include "platform/applicationsettings.h"

#include <QtCore/QCoreApplication>

namespace Nuvra {

namespace {

// The program's application object holds the settings store; a bare QCoreApplication (tests,
// tools) does not, and then the defaults stand.
bool haveProgramSettings()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && app->inherits("Nuvra::NuvraApplication");
}

} // namespace

StrokeTools::StrokeTools(QObject* parent)
    : DataUtils(parent)
{
    m_PenTool = new DataView::PenTool(true, nullptr);
    m_PenTool->MakeCursor();
    connect(m_PenTool, &DataView::PenTool::key_pressed, this, &DataUtils::pen_key_pressed);
    connect(m_PenTool, &DataView::PenTool::mouse_moved, this, &DataUtils::pen_mouse_moved);
    connect(this, &DataUtils::penSizeChanged, m_PenTool, &DataView::PenTool::setPenSize);
    // The connection above carries later changes only, so the starting size is handed over
    // directly.
    m_PenTool->setPenSize(m_RedPen.size);

    readSettings();
}

StrokeTools::~StrokeTools()
{
    writeSettings();
    delete m_PenTool;
}

void StrokeTools::readSettings()
{
    if (haveProgramSettings())
        loadSettings(Platform::ApplicationSettings::store());
}

void StrokeTools::writeSettings() const
{
    if (haveProgramSettings())
        storeSettings(Platform::ApplicationSettings::store());
}

void StrokeTools::OnConnect(DataView::ImageWindow* window)
{
    // An empty map is not attached at all, which is why OnDisconnect asks IsConnected first.
    if (!window || m_Strokes.levelCount() == 0)
        return;
    GPU::FastViewport* view = window->SlaveViewport();
    if (!view)
        return;
    view->Connect(&m_Strokes, DataStorage::PointT<double>(), DataView::EffectOverlay, float(m_StrokeOpacity),
        GPU::FastViewport::InsertAfter, nullptr);
    view->SetVisible(&m_Strokes, m_StrokeVisible, true);
}

void StrokeTools::OnDisconnect(DataView::ImageWindow* window)
{
    if (!window)
        return;
    GPU::FastViewport* view = window->SlaveViewport();
    if (view && view->IsConnected(&m_Strokes))
        view->Disconnect(&m_Strokes);
}

} // namespace Nuvra
