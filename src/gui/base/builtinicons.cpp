/*
 * Maps a resource name to a small drawing function and wraps it in an icon engine that runs it on
 * each request. builtinIcon finds the function through drawerFor, iconOf gives it to a
 * DrawnIconEngine, and the engine's pixmap and paint calls meet in scaledPixmap, which picks
 * drawing, ink and size and calls render. render supplies a square transparent pixmap and a ready
 * pen, so a drawer works in a box from 0 to s and takes the ink from that pen. The engine keeps no
 * pixmap, so each request reads the palette and the interface scale anew.
 */
#include "gui/base/builtinicons.h"

#include "gui/base/stylelink.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QIconEngine>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>

#include <algorithm>
#include <cmath>
#include <functional>

namespace Nuvra::GUI {

namespace {

using Drawer = std::function<void(QPainter&, qreal side)>;

// Quarter turns go clockwise, as y grows downwards: 0 points up, 1 right, 2 down, 3 left. The
// painter is left moved and turned; render uses its painter for one drawer call only.
void arrow(QPainter& p, qreal s, int quarterTurns)
{
    // With the origin moved to the middle, the rotation turns the shape about the centre of the
    // square instead of its corner.
    p.translate(s / 2, s / 2);
    p.rotate(90.0 * quarterTurns);
    QPainterPath path;
    // Pointing up before rotation: a chevron over a bar.
    path.moveTo(-s * 0.3, s * 0.1);
    path.lineTo(0, -s * 0.2);
    path.lineTo(s * 0.3, s * 0.1);
    p.drawPath(path);
    p.drawLine(QPointF(-s * 0.3, -s * 0.32), QPointF(s * 0.3, -s * 0.32));
}

// `vertical` means a vertical dividing line, so the halves lie side by side. `tabs` overrides the
// other two flags.
void splitFrame(QPainter& p, qreal s, bool vertical, bool twoParts, bool tabs)
{
    const QRectF r(s * 0.12, s * 0.2, s * 0.76, s * 0.6);
    p.drawRect(r);
    if (tabs) {
        p.drawLine(QPointF(r.left(), r.top() + s * 0.12), QPointF(r.right(), r.top() + s * 0.12));
        // Filling half of the strip marks the left tab as the current one.
        p.fillRect(QRectF(r.left(), r.top(), r.width() / 2, s * 0.12), p.pen().color());
        return;
    }
    if (vertical)
        p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
    else
        p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
    // The second kind of split shows each view as its own image: a dot in each half.
    if (twoParts) {
        const qreal d = s * 0.08;
        const QPointF a = vertical ? QPointF(r.left() + r.width() / 4, r.center().y())
                                   : QPointF(r.center().x(), r.top() + r.height() / 4);
        const QPointF b = vertical ? QPointF(r.right() - r.width() / 4, r.center().y())
                                   : QPointF(r.center().x(), r.bottom() - r.height() / 4);
        // Set only after the frame is drawn, since a brush set earlier would fill the frame too.
        // The pen also strokes the dots: at s = 24 the radius is 1.92 plus half of the 2 wide pen,
        // 2.92.
        p.setBrush(p.pen().color());
        p.drawEllipse(a, d, d);
        p.drawEllipse(b, d, d);
    } else {
        // The ink at alpha 90 of 255 tints the left or top half and lets the lines already drawn
        // beneath show through.
        p.fillRect(vertical ? QRectF(r.left(), r.top(), r.width() / 2, r.height())
                            : QRectF(r.left(), r.top(), r.width(), r.height() / 2),
            QColor(p.pen().color().red(), p.pen().color().green(), p.pen().color().blue(), 90));
    }
}

// Each line gets one barb only: the upper points right, the lower left.
void swapArrows(QPainter& p, qreal s)
{
    p.drawLine(QPointF(s * 0.2, s * 0.35), QPointF(s * 0.8, s * 0.35));
    p.drawLine(QPointF(s * 0.8, s * 0.35), QPointF(s * 0.65, s * 0.22));
    p.drawLine(QPointF(s * 0.2, s * 0.65), QPointF(s * 0.8, s * 0.65));
    p.drawLine(QPointF(s * 0.2, s * 0.65), QPointF(s * 0.35, s * 0.78));
}

// The outline stays in the ink, so a swatch of the same colour as the background can still be
// seen.
void swatch(QPainter& p, qreal s, const QColor& fill)
{
    p.setBrush(fill);
    p.drawRect(QRectF(s * 0.18, s * 0.18, s * 0.64, s * 0.64));
}

// Replaces the pen that render prepared, so a badge looks the same in every palette and mode.
void badge(QPainter& p, qreal s, const QColor& fill, const QString& letter)
{
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(s * 0.06, s * 0.06, s * 0.88, s * 0.88), s * 0.18, s * 0.18);
    QFont font = p.font();
    font.setBold(true);
    // A pixel size follows s directly: 16 gives int(9.92) = 9. The lower bound of 6 also keeps
    // tiny sides from asking for a font of size 0.
    font.setPixelSize(qMax(6, int(s * 0.62)));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, letter);
}

void menuLines(QPainter& p, qreal s)
{
    for (qreal y : { 0.3, 0.5, 0.7 })
        p.drawLine(QPointF(s * 0.22, s * y), QPointF(s * 0.78, s * y));
}

int scaledSide(int side)
{
    // A small scale could round a side to 0: 16 at 0.02 is 0.32, which rounds to 0 and is raised
    // to 1 here.
    return std::max(1, StyleLink::scaled(side));
}

QPixmap render(const Drawer& draw, const QSize& size, const QColor& ink)
{
    // The shorter side decides, so a request of 40 x 24 gives a pixmap of 24 x 24.
    const int side = std::min(size.width(), size.height());
    if (side <= 0)
        return QPixmap();
    QPixmap pixmap(side, side);
    // A new pixmap has undefined contents; without this the pixels that the drawer leaves alone
    // would show them.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(ink);
    // The line grows with the icon but never falls below one pixel: side 24 gives 2, side 8 gives
    // 1.
    pen.setWidthF(qMax(1.0, side / 12.0));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    draw(p, side);
    return pixmap;
}

// Draws at the size asked for, in the ink of the palette in use at that moment: the icon follows a
// change of style, where pixmaps drawn once would keep the ink of the style they were made in. Its
// sizes are those of a screen of ratio 1; on a screen of another ratio it draws that many times the
// pixels, so that it keeps its size there and stays sharp.
class DrawnIconEngine : public QIconEngine
{
public:
    // `off` must be callable, since it is called without a test. `on` may be empty; both states
    // then use `off`.
    DrawnIconEngine(Drawer off, Drawer on)
        : m_off(std::move(off))
        , m_on(std::move(on))
    {
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // `size` in the screen's pixels, `ratio` the screen's pixels to one of the icon's.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal ratio) override
    {
        // Written as a negation so that a NaN ratio is refused along with zero and negative ones.
        if (size.isEmpty() || !(ratio > 0))
            return QPixmap();
        // The last element counts as the largest, so IconSides must stay in ascending order. The
        // limit is in screen pixels, like `size`: at interface scale 1 and ratio 2 it is 64, so a
        // request of 100 x 40 is bounded to 64 x 40 and drawn as 40 x 40.
        const int largest = int(std::lround(scaledSide(std::end(IconSides)[-1]) * ratio));
        const Drawer& draw = state == QIcon::On && m_on ? m_on : m_off;
        const QPalette palette = QGuiApplication::palette();
        // Only the Disabled mode changes the ink; Normal, Active and Selected icons look alike.
        const QColor ink
            = palette.color(mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, QPalette::ButtonText);
        QPixmap drawn = render(draw, size.boundedTo(QSize(largest, largest)), ink);
        // Set after the drawing, because a painter opened on a pixmap with a ratio would scale the
        // drawer's coordinates by it.
        drawn.setDevicePixelRatio(ratio);
        return drawn;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        // A 40 x 40 rect at interface scale 1 and ratio 2 gives a side of 32, a pixmap of 64
        // pixels and a shown size of 32 again, centred in the rect.
        const qreal ratio = painter->device()->devicePixelRatioF();
        const QSize side = actualSize(rect.size(), mode, state);
        const QPixmap drawn = scaledPixmap(side * ratio, mode, state, ratio);
        const QSize shown = drawn.deviceIndependentSize().toSize();
        painter->drawPixmap(QRect(rect.center() - QPoint(shown.width() / 2, shown.height() / 2), shown), drawn);
    }
    // As an icon of pixmaps in IconSides at the interface scale (as the style's images are): never
    // larger than the largest, smaller when asked.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min({ size.width(), size.height(), scaledSide(std::end(IconSides)[-1]) });
        return QSize(side, side);
    }
    // StyleLink::setNuvraShape takes a button's icon size from this list. At interface scale 1.5
    // it holds 24, 36 and 48.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int side : IconSides)
            sizes << QSize(scaledSide(side), scaledSide(side));
        return sizes;
    }
    // The two drawers are the engine's whole state, so copying them is enough.
    QIconEngine* clone() const override { return new DrawnIconEngine(m_off, m_on); }

private:
    Drawer m_off;
    Drawer m_on;
};

// The QIcon takes ownership of the new engine.
QIcon iconOf(const Drawer& off, const Drawer& on = {})
{
    return QIcon(new DrawnIconEngine(off, on));
}

// Names must match exactly, including case. An unknown name gives an empty function, which the
// caller has to test before use.
Drawer drawerFor(const QString& name)
{
    // The zoom-out and zoom-in buttons (plain and skinned names).
    if (name == QLatin1String("minus") || name == QLatin1String("skin/palette-button-minus"))
        return [](QPainter& p, qreal s) { p.drawLine(QPointF(s * 0.25, s / 2), QPointF(s * 0.75, s / 2)); };
    if (name == QLatin1String("plus") || name == QLatin1String("skin/palette-button-plus"))
        return [](QPainter& p, qreal s) {
            p.drawLine(QPointF(s * 0.25, s / 2), QPointF(s * 0.75, s / 2));
            p.drawLine(QPointF(s / 2, s * 0.25), QPointF(s / 2, s * 0.75));
        };
    if (name == QLatin1String("png/expand_to_top"))
        return [](QPainter& p, qreal s) { arrow(p, s, 0); };
    if (name == QLatin1String("png/expand_to_right"))
        return [](QPainter& p, qreal s) { arrow(p, s, 1); };
    if (name == QLatin1String("png/expand_to_bottom"))
        return [](QPainter& p, qreal s) { arrow(p, s, 2); };
    if (name == QLatin1String("png/expand_to_left"))
        return [](QPainter& p, qreal s) { arrow(p, s, 3); };
    // The name without a direction gets a small ring in place of an arrow.
    if (name == QLatin1String("png/expand_to_"))
        return [](QPainter& p, qreal s) { p.drawEllipse(QPointF(s / 2, s / 2), s * 0.2, s * 0.2); };
    if (name == QLatin1String("Docking/menu_c"))
        return menuLines;
    if (name == QLatin1String("splitmodes/split_tabs"))
        return [](QPainter& p, qreal s) { splitFrame(p, s, false, false, true); };
    if (name == QLatin1String("splitmodes/split_vert1"))
        return [](QPainter& p, qreal s) { splitFrame(p, s, true, false, false); };
    if (name == QLatin1String("splitmodes/split_vert2"))
        return [](QPainter& p, qreal s) { splitFrame(p, s, true, true, false); };
    if (name == QLatin1String("splitmodes/split_hor1"))
        return [](QPainter& p, qreal s) { splitFrame(p, s, false, false, false); };
    if (name == QLatin1String("splitmodes/split_hor2"))
        return [](QPainter& p, qreal s) { splitFrame(p, s, false, true, false); };
    if (name == QLatin1String("splitmodes/split_swap"))
        return swapArrows;
    if (name == QLatin1String("splitmodes/split_back_white"))
        return [](QPainter& p, qreal s) { swatch(p, s, Qt::white); };
    if (name == QLatin1String("splitmodes/split_back_gray"))
        return [](QPainter& p, qreal s) { swatch(p, s, QColor(136, 136, 136)); };
    if (name == QLatin1String("splitmodes/split_back_black"))
        return [](QPainter& p, qreal s) { swatch(p, s, Qt::black); };
    if (name == QLatin1String("splitmodes/split_back_custom"))
        return [](QPainter& p, qreal s) {
            // The gradient spans the whole square while the swatch is inset by 0.18, so only its
            // stretch from 0.18 to 0.82 is seen.
            QLinearGradient g(0, 0, s, s);
            g.setColorAt(0, QColor(230, 60, 60));
            g.setColorAt(0.5, QColor(60, 200, 60));
            g.setColorAt(1, QColor(60, 60, 230));
            p.setBrush(g);
            p.drawRect(QRectF(s * 0.18, s * 0.18, s * 0.64, s * 0.64));
        };
    struct Service
    {
        const char* name;
        QColor colour;
        const char* letter;
    };
    static const Service services[] = {
        { "topbar/facebook", QColor(59, 89, 152), "f" },
        { "topbar/twitter", QColor(29, 161, 242), "t" },
        { "topbar/flickr", QColor(255, 0, 132), "fl" },
        { "topbar/tumblr", QColor(54, 70, 93), "t" },
        { "topbar/google", QColor(219, 68, 55), "g+" },
        { "topbar/dropbox", QColor(0, 97, 254), "db" },
    };
    for (const Service& service : services) {
        if (name == QLatin1String(service.name)) {
            // The drawer captures its own copies, which live as long as the icon that holds it.
            const QColor colour = service.colour;
            const QString letter = QString::fromLatin1(service.letter);
            return [colour, letter](QPainter& p, qreal s) { badge(p, s, colour, letter); };
        }
    }
    return {};
}

} // namespace

QIcon builtinIcon(const QString& name)
{
    // The expander shows where the box goes: down while collapsed, up while expanded.
    if (name == QLatin1String("Docking/expander"))
        return iconOf([](QPainter& p, qreal s) { arrow(p, s, 2); }, [](QPainter& p, qreal s) { arrow(p, s, 0); });
    // An empty drawer must not reach the engine, which would call it. The null icon returned
    // instead can be told apart with isNull().
    const Drawer drawer = drawerFor(name);
    return drawer ? iconOf(drawer) : QIcon();
}

} // namespace Nuvra::GUI
