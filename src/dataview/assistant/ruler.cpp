/*
 * Measures the image along a window edge and turns a press there into a guide drag. Painting has
 * two stages: a dirty flag makes the next paint redraw ticks and labels into a pixmap, one band
 * per view shown, and the pointer mark is then drawn over that pixmap at each paint. Unit,
 * colours, resolution and origin are read from the assistant when needed, so the ruler keeps no
 * copy of them. Mouse and key input goes on to the master viewport as posted copies. Until an
 * image window is set, nothing is painted or forwarded.
 */
#include "dataview/assistant/ruler.h"

#include "dataview/assistant.h"
#include "dataview/assistant/rulerunits.h"
#include "dataview/imagewindow.h"
#include "gpu/fastviewport.h"
#include "style/stylemanager.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QMenu>

#include <cmath>
#include <cstdlib>

namespace Nuvra::DataView {

namespace {

// The texts of the unit actions, in the order of the units.
const char* const UnitTexts[RulerUnitsCount] = {
    QT_TRANSLATE_NOOP("Rulers", "Pixels"),
    QT_TRANSLATE_NOOP("Rulers", "Inches"),
    QT_TRANSLATE_NOOP("Rulers", "Centimeters"),
    QT_TRANSLATE_NOOP("Rulers", "Millimeters"),
    QT_TRANSLATE_NOOP("Rulers", "Points"),
    QT_TRANSLATE_NOOP("Rulers", "Picas"),
    QT_TRANSLATE_NOOP("Rulers", "Percent"),
};

// Labelled ticks closer than this are not drawn: a unit of almost no width (a resolution read
// from a file as next to nothing) would otherwise never get to the end of the ruler.
constexpr double MinimumLabelSpacing = 1.0;

double styleScale()
{
    return Style::StyleManager::StyleScale();
}

// Divided and twin splits show two views side by side.
constexpr int SplitSingle = 0;
// Only one view can be seen in this mode, so it gets a single band; RebuildCache treats every mode
// other than this and SplitSingle as a split.
constexpr int SplitTabbed = 1;

} // namespace

// postEvent takes ownership of the heap event and delivers it later from the event loop, so the
// copy must not be deleted here. The mapped position may lie outside the view, with negative
// coordinates for a pointer above or left of it.
void PostMouseCopy(QWidget* view, const QMouseEvent* event)
{
    if (!view)
        return;
    const QPointF global = event->globalPosition();
    QCoreApplication::postEvent(view,
        new QMouseEvent(event->type(), view->mapFromGlobal(global), global, event->button(), event->buttons(),
            event->modifiers(), event->pointingDevice()));
}

void PostKeyCopy(QWidget* view, const QKeyEvent* event)
{
    if (!view)
        return;
    QCoreApplication::postEvent(view, new QKeyEvent(event->type(), event->key(), event->modifiers()));
}

Ruler::Ruler(Qt::Orientation orientation, Assistant* assistant, QWidget* parent)
    : QWidget(parent)
    , m_orientation(orientation)
    , m_assistant(assistant)
{
    using Slot = void (Ruler::*)();
    // Indexed by unit code, like UnitTexts and m_actions. The three must keep the same order, or a
    // menu item would set a different unit from the one it names.
    const Slot handlers[RulerUnitsCount] = { &Ruler::OnActionSetPixels_triggered, &Ruler::OnActionSetInches_triggered,
        &Ruler::OnActionSetCentimeters_triggered, &Ruler::OnActionSetMillimeters_triggered,
        &Ruler::OnActionSetPoints_triggered, &Ruler::OnActionSetPicas_triggered, &Ruler::OnActionSetPercent_triggered };
    for (int i = 0; i < RulerUnitsCount; ++i) {
        // The ruler is the parent, so the actions outlive each menu that showContextMenu builds
        // and UnitAction can hand them out at any time.
        m_actions[i] = new QAction(this);
        m_actions[i]->setCheckable(true);
        connect(m_actions[i], &QAction::triggered, this, handlers[i]);
    }
    RetranslateActions();
    // Qt emits customContextMenuRequested only under this policy.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &Ruler::showContextMenu);
}

void Ruler::RetranslateActions()
{
    for (int i = 0; i < RulerUnitsCount; ++i)
        m_actions[i]->setText(QCoreApplication::translate("Rulers", UnitTexts[i]));
}

QAction* Ruler::UnitAction(int units) const
{
    return units >= 0 && units < RulerUnitsCount ? m_actions[units] : nullptr;
}

void Ruler::MarkDirty()
{
    // The rebuild itself waits for paintEvent, so several calls before one paint cost a single
    // rebuild.
    m_cacheDirty = true;
    update();
}

// Leaves the cache valid: following the pointer costs one pixmap copy and one line, not a new set
// of ticks.
void Ruler::SetMouse(const Nuvra::Detail::IPoint& global)
{
    m_mouseX = global.x;
    m_mouseY = global.y;
    update();
}

void Ruler::SetUnits(int units)
{
    m_assistant->SetRulerUnits(units);
}

void Ruler::OnActionSetPixels_triggered()
{
    SetUnits(UnitsPixels);
}
void Ruler::OnActionSetInches_triggered()
{
    SetUnits(UnitsInches);
}
void Ruler::OnActionSetCentimeters_triggered()
{
    SetUnits(UnitsCentimeters);
}
void Ruler::OnActionSetMillimeters_triggered()
{
    SetUnits(UnitsMillimeters);
}
void Ruler::OnActionSetPoints_triggered()
{
    SetUnits(UnitsPoints);
}
void Ruler::OnActionSetPicas_triggered()
{
    SetUnits(UnitsPicas);
}
void Ruler::OnActionSetPercent_triggered()
{
    SetUnits(UnitsPercent);
}

void Ruler::showContextMenu(const QPoint& position)
{
    RulersScheme scheme;
    m_assistant->GetSchemeRulers(scheme);
    QMenu menu(this);
    for (int i = 0; i < RulerUnitsCount; ++i) {
        // The marks are set anew each time because a checkable action toggles itself when clicked,
        // which would leave earlier choices checked as well.
        m_actions[i]->setChecked(i == scheme.units);
        menu.addAction(m_actions[i]);
    }
    // Blocks until the menu closes; the handler of the chosen action has run by then.
    menu.exec(mapToGlobal(position));
}

// ---- painting ---------------------------------------------------------------------------------

void Ruler::paintEvent(QPaintEvent*)
{
    if (!m_window)
        return;
    if (m_cacheDirty)
        RebuildCache();
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_cache);
    RulersScheme scheme;
    m_assistant->GetSchemeRulers(scheme);
    painter.setPen(QPen(scheme.mouseMark, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // The pointer is kept in global coordinates and mapped here, so the mark stays right after the
    // ruler itself has moved.
    const QPoint local = mapFromGlobal(QPoint(m_mouseX, m_mouseY));
    // Each ruler looks only at the coordinate along its own axis, and 0 there means no mark.
    if (m_orientation == Qt::Horizontal && m_mouseX != 0)
        painter.drawLine(local.x(), 0, local.x(), height() - 1);
    else if (m_orientation == Qt::Vertical && m_mouseY != 0)
        painter.drawLine(0, local.y(), width() - 1, local.y());
}

void Ruler::RebuildCache()
{
    m_cache = QPixmap(size());
    // Cleared before the null test, so that a ruler of no size, whose pixmap cannot be painted on,
    // does not try again at each paint.
    m_cacheDirty = false;
    if (m_cache.isNull())
        return;
    QPainter painter(&m_cache);
    const int mode = m_window->SplitMode();
    const bool swapped = m_window->SplitSwapped();
    GPU::FastViewport* first = nullptr;
    GPU::FastViewport* second = nullptr;
    if (mode == SplitSingle) {
        first = m_window->MasterViewport();
    } else if (mode == SplitTabbed) {
        first = m_window->VisibleMasterViewport();
    } else {
        // Unswapped, the slave view comes first (left or top) and the master second; swapping
        // reverses them.
        first = swapped ? m_window->MasterViewport() : m_window->SlaveViewport();
        // The second view gets a band only where the views follow each other along this ruler:
        // direction 0 for the horizontal ruler, any other for the vertical one. Across the split
        // one band serves both.
        const bool along = (m_window->SplitDirection() == 0) == (m_orientation == Qt::Horizontal);
        if (along)
            second = swapped ? m_window->SlaveViewport() : m_window->MasterViewport();
    }
    if (!first)
        return;
    PaintView(painter, first, 0);
    if (second) {
        const int length = m_orientation == Qt::Horizontal ? first->width() : first->height();
        PaintView(painter, second, length + ViewGap);
    }
}

// Draws the band of one view, starting offset pixels along the ruler. The first view must be
// painted with offset 0, since that call also draws the edges of the whole ruler.
void Ruler::PaintView(QPainter& painter, GPU::FastViewport* view, int offset)
{
    const bool horizontal = m_orientation == Qt::Horizontal;
    const double scale = styleScale();
    const int length = horizontal ? view->width() : view->height();
    const Nuvra::Detail::ISize imageSize = view->BaseImageSize();
    const bool hasImage = !imageSize.isEmpty();
    const double zoom = hasImage ? view->ImageZoom() : 1.0;
    // Without an image the ruler still shows a scale, at zoom 1 and measured from the view's own
    // corner.
    const DRect onScreen = hasImage ? view->Image2Viewport(DRect(0, 0, imageSize.width, imageSize.height), nullptr)
                                    : DRect(0, 0, view->width(), view->height());

    RulersScheme scheme;
    m_assistant->GetSchemeRulers(scheme);
    const DPoint dpi = m_assistant->GetRulersDPI();
    const double ppu = ScreenPixelsPerUnit(
        scheme.units, horizontal ? dpi.x : dpi.y, zoom, horizontal ? onScreen.width() : onScreen.height());
    int step = 1, divisions = 1, subdivisions = 1;
    // The steps are chosen for interface scale 1 and the distance is then taken in real pixels.
    // One screen pixel per unit in pixels gives step 50 at scale 1; at scale 2 the 0.5 passed in
    // gives step 100, so the larger labels have room.
    GetSteps(scheme.units, ppu / scale, step, divisions, subdivisions);
    const double major = ppu * step;

    const int thickness = horizontal ? height() : width();
    painter.save();
    QFont font = painter.font();
    const int fontSize = int(LabelPixelSize * scale);
    font.setPixelSize(std::max(fontSize, 1));
    // A pixel size below 1 is invalid in Qt, hence the lower limit above.
    painter.setFont(font);
    painter.setPen(QPen(Qt::black, 1));
    const QRect band = horizontal ? QRect(offset, 0, length, thickness) : QRect(0, offset, thickness, length);
    // Keeps the ticks and labels of one view out of the other's band, as the loop below starts
    // before the band and runs past its end.
    painter.setClipRect(band);
    // One pixel short of the thickness, so that filling the second band spares the edge line
    // PaintEdges has already drawn.
    painter.fillRect(horizontal ? QRect(offset, 0, length, thickness - 1) : QRect(0, offset, thickness - 1, length),
        scheme.background);

    if (major >= MinimumLabelSpacing && std::isfinite(major)) {
        const double origin = horizontal ? m_assistant->Origin().x : m_assistant->Origin().y;
        // The rulers' origin in view pixels. Labels count from here, not from the image's corner.
        const double s = zoom * origin + (horizontal ? onScreen.left : onScreen.top);
        // Whole label intervals between the view's start and the origin. The loop starts one
        // interval further back, so a label that is partly cut off is still drawn. With s = 130,
        // major = 50 and step = 50, t is 2 and the first line is value -150 at -19, followed by
        // -100 at 31, -50 at 81 and 0 at 131.
        const double t = std::trunc(s / major);
        double value = -(t + 1) * step;
        double pos = s + 1 - (t + 1) * major;
        const int divisionTick = int(DivisionTickLength * scale);
        const int subdivisionTick = int(SubdivisionTickLength * scale);
        const double spacing = major / divisions / subdivisions;
        const auto tick = [&](int at, int len) {
            if (horizontal)
                painter.drawLine(at, thickness - len, at, thickness - 1);
            else
                painter.drawLine(thickness - len, at, thickness - 1, at);
        };
        for (; pos < length + 1; pos += major, value += step) {
            const int p = int(std::trunc(offset + pos));
            if (horizontal)
                painter.drawLine(p, 0, p, thickness - 1);
            else
                painter.drawLine(0, p, thickness - 1, p);
            // Labels carry no sign: 50 before the origin and 50 after it read the same.
            const QString label = QString::number(qint64(std::fabs(value)), 10);
            if (horizontal) {
                painter.drawText(int(std::trunc(p + 2.5)), int(fontSize - 2 * scale), label);
            } else {
                painter.save();
                // Rotated by 270 degrees the text runs upwards, so it starts its own width below
                // the line and ends 2.5 pixels under it.
                painter.translate(fontSize - 2 * scale, painter.fontMetrics().horizontalAdvance(label) + p + 2.5);
                painter.rotate(270);
                painter.drawText(0, 0, label);
                painter.restore();
            }
            for (int i = 0; i < divisions; ++i) {
                // Measured from the truncated p, so the ticks keep their distance from the line
                // actually drawn. Division 0 has no tick of its own, as it would fall on that
                // line, but its subdivisions are still needed.
                const double d = p + i * (major / divisions);
                if (i > 0)
                    tick(int(std::trunc(d + 0.5)), divisionTick);
                // An interval of 50 pixels with 5 divisions of 2 has ticks 5 pixels apart and
                // passes; at 30 pixels they would be 3 apart and only the divisions remain.
                if (spacing > MinimumSubdivisionSpacing && subdivisions >= 2) {
                    for (int j = 1; j < subdivisions; ++j)
                        tick(int(std::trunc(d + j * spacing + 0.5)), subdivisionTick);
                }
            }
        }
    }
    // The edges and the gap lie outside the band and would be clipped away.
    painter.setClipping(false);
    if (offset == 0) {
        PaintEdges(painter);
    } else {
        // With a first view 100 pixels long the offset is 103, and this fills pixels 101 to 103.
        const QRect gap = horizontal ? QRect(offset - 2, 0, 3, thickness - 1) : QRect(0, offset - 2, thickness - 1, 3);
        painter.fillRect(gap, scheme.background);
    }
    painter.restore();
}

// Works on the size of the whole pixmap, not of one band: a solid line on the side where the ticks
// stand and a faint one across the ruler's start.
void Ruler::PaintEdges(QPainter& painter)
{
    RulersScheme scheme;
    m_assistant->GetSchemeRulers(scheme);
    QColor faint = scheme.marks;
    faint.setAlpha(EdgeAlpha);
    const int w = m_cache.width();
    const int h = m_cache.height();
    if (m_orientation == Qt::Horizontal) {
        painter.setPen(scheme.marks);
        painter.drawLine(0, h - 1, w - 1, h - 1);
        painter.setPen(faint);
        painter.drawLine(0, 0, 0, h - 2);
    } else {
        painter.setPen(scheme.marks);
        painter.drawLine(w - 1, 0, w - 1, h - 1);
        painter.setPen(faint);
        painter.drawLine(0, 0, w - 2, 0);
    }
}

// ---- guides out of the ruler ------------------------------------------------------------------

void Ruler::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_window || !m_assistant->GuideTool() || m_window->IsInputHeld())
        return;
    // Orientation and tool must be in place before the press is posted, since the tool starts the
    // guide from that event.
    m_assistant->SetGuideOrient(m_orientation == Qt::Horizontal ? Qt::Horizontal : Qt::Vertical);
    if (m_window->IsLocalTool())
        m_window->SetGuideTool(nullptr);
    m_window->SetGuideTool(m_assistant->GuideTool());
    PostMouseCopy(m_window->MasterViewport(), event);
}

// Qt keeps sending moves to the widget that got the press, even once the pointer is over the
// image, so the ruler has to pass the whole drag on.
void Ruler::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !m_window || !m_assistant->GuideTool())
        return;
    PostMouseCopy(m_window->MasterViewport(), event);
    if (!m_cursorSet) {
        // Set on the ruler because it holds the mouse during the drag; the flag avoids setting it
        // again at each move.
        setCursor(m_orientation == Qt::Horizontal ? Qt::SplitVCursor : Qt::SplitHCursor);
        m_cursorSet = true;
    }
}

void Ruler::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_window)
        return;
    if (m_cursorSet) {
        setCursor(Qt::ArrowCursor);
        m_cursorSet = false;
    }
    PostMouseCopy(m_window->MasterViewport(), event);
}

// The ruler does not handle keys itself: while it has the focus, they go to the master viewport.
void Ruler::keyPressEvent(QKeyEvent* event)
{
    if (m_window)
        PostKeyCopy(m_window->MasterViewport(), event);
}

void Ruler::keyReleaseEvent(QKeyEvent* event)
{
    if (m_window)
        PostKeyCopy(m_window->MasterViewport(), event);
}

} // namespace Nuvra::DataView
