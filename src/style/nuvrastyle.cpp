/*
 * Prepares widgets for the style, supplies its palettes, icons and images, and routes drawing to
 * the style's own painters, with QCommonStyle taking what they turn down. Palettes and handle
 * images are read on first use and then kept, so the resource path has to be in place before the
 * first request. The three draw overrides hold a FakeEnabledOption for their whole run, so the
 * fallback also sees a fake-disabled widget as enabled. Polishing a progress bar makes the style
 * its event filter; show and hide then start and stop the shared timer, whose ticks advance the
 * step and repaint indeterminate bars.
 */
#include "style/nuvrastyle.h"

#include "style/painterisolation.h"
#include "style/skinresources.h"
#include "style/styleicons.h"
#include "style/stylemanager.h"
#include "style/xmlpalettereader.h"

#include <QtCore/QBuffer>
#include <QtCore/QEvent>
#include <QtCore/QTimerEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmapCache>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSizeGrip>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSplitterHandle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolBox>
#include <QtWidgets/QToolButton>

#include <cstdlib>

// The resources of a static library are registered by name, outside any namespace.
static void InitStyleResources()
{
    Q_INIT_RESOURCE(style_resources);
}

namespace Nuvra::Style {

namespace {

// Shared by the whole process: one style made with the variable set switches it on for the others
// too.
bool s_pixmapCacheDisabled = false;

// Qt-internal widget classes that also get hover events.
constexpr const char* HoverClassNames[] = {
    "QWorkspaceTitleBar",
    "QDockSeparator",
    "QDockWidgetSeparator",
    "Q3DockWindowResizeHandle",
};

bool takesHover(QWidget* w)
{
    if (qobject_cast<QPushButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w)
        || qobject_cast<QGroupBox*>(w) || qobject_cast<QSplitterHandle*>(w) || qobject_cast<QTabBar*>(w)
        || qobject_cast<QScrollBar*>(w) || qobject_cast<QSlider*>(w) || qobject_cast<QSizeGrip*>(w)
        || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
        return true;
    // These classes are matched by name through the meta-object, which also accepts classes
    // derived from them and needs no private Qt header.
    for (const char* name : HoverClassNames)
        if (w->qt_metacast(name))
            return true;
    return false;
}

// True for a tool bar and its direct children only; a widget nested deeper does not count. A
// missing parent is fine, as qobject_cast of null gives null.
bool onToolBar(QWidget* w)
{
    return qobject_cast<QToolBar*>(w) || qobject_cast<QToolBar*>(w->parentWidget());
}

// A fake-disabled widget is drawn as enabled with Active colours; the caller's option is given
// back as it was on every way out.
class FakeEnabledOption
{
public:
    FakeEnabledOption(const QStyleOption* option, const QWidget* widget)
    {
        // Without an option, a widget or a disabled state there is nothing to fake, and m_option
        // stays null, which tells the destructor to restore nothing.
        if (!option || !widget || (option->state & QStyle::State_Enabled)
            || !StyleManager::GetFakeDisabledState(widget, false))
            return;
        // The caller's option is changed in place rather than copied, because a copy as plain
        // QStyleOption would lose the fields of its derived type.
        m_option = const_cast<QStyleOption*>(option);
        m_state = option->state;
        m_group = option->palette.currentColorGroup();
        m_option->state |= QStyle::State_Enabled;
        m_option->palette.setCurrentColorGroup(QPalette::Active);
    }
    ~FakeEnabledOption()
    {
        if (!m_option)
            return;
        m_option->state = m_state;
        m_option->palette.setCurrentColorGroup(m_group);
    }
    // A copy would write the saved state back a second time, possibly after the caller had changed
    // the option.
    FakeEnabledOption(const FakeEnabledOption&) = delete;
    FakeEnabledOption& operator=(const FakeEnabledOption&) = delete;

private:
    QStyleOption* m_option = nullptr;
    QStyle::State m_state;
    QPalette::ColorGroup m_group = QPalette::Active;
};

struct StandardIconName
{
    QStyle::StandardPixmap pixmap;
    const char* name;
};

// Names are relative to the icon lookup of iconByPrefix. A pixmap missing from this table takes
// QCommonStyle's icon.
constexpr StandardIconName StandardIconNames[] = {
    { QStyle::SP_MessageBoxInformation, "std/MessageBoxInformation" },
    { QStyle::SP_MessageBoxWarning, "std/MessageBoxWarning" },
    { QStyle::SP_MessageBoxCritical, "std/MessageBoxCritical" },
    { QStyle::SP_MessageBoxQuestion, "std/MessageBoxQuestion" },
    { QStyle::SP_FileDialogToParent, "std/to_parent" },
    { QStyle::SP_FileDialogNewFolder, "std/new_folder" },
    { QStyle::SP_FileDialogDetailedView, "std/view_detail" },
    { QStyle::SP_FileDialogContentsView, "std/view_thumb" },
    { QStyle::SP_FileDialogListView, "std/view_list" },
    { QStyle::SP_ArrowBack, "std/arrow_back" },
    { QStyle::SP_ArrowForward, "std/arrow_forward" },
};

// Reads a palette file of the style into the palette; a file that is absent leaves it alone, one
// that is refused leaves it alone and is reported.
template <class Palette, class Read> void readPaletteFile(const QString& path, Palette& palette, Read read)
{
    QByteArray bytes;
    if (!readStyleResource(path, &bytes))
        return;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    XmlPaletteReader reader(&buffer);
    // Read into a separate object, so that an error found halfway through the file cannot leave
    // the palette partly changed.
    Palette result = read(reader);
    if (!reader.errorString().isEmpty()) {
        qCritical("The palette %s is refused: %s", qUtf8Printable(path), qUtf8Printable(reader.errorString()));
        return;
    }
    palette = result;
}

} // namespace

NuvraStyle::NuvraStyle()
{
    setObjectName(QStringLiteral("NuvraStyle"));
    setProperty("ResourcePath", QString::fromLatin1(ResourceRoot));
    // Has to run before the first read below ResourceRoot: resources in a static library are not
    // registered reliably by themselves.
    InitStyleResources();
    if (qEnvironmentVariableIsSet("QT_STYLE_NO_PIXMAPCACHE"))
        s_pixmapCacheDisabled = true;
}

NuvraStyle::~NuvraStyle() = default;

// The base constructor has already set the light name and root, and this body replaces both. That
// works because the base constructor reads no palette or image; ResourceRoot here is DarkStyle's
// own constant.
DarkStyle::DarkStyle()
{
    setObjectName(QStringLiteral("DarkStyle"));
    setProperty("ResourcePath", QString::fromLatin1(ResourceRoot));
}

bool NuvraStyle::pixmapCacheDisabled()
{
    return s_pixmapCacheDisabled;
}

QString NuvraStyle::prefix() const
{
    return property("ResourcePath").toString();
}

// The full path is the cache key, so styles with different roots never share an image. A failed
// load is not remembered and is tried again on the next call.
bool NuvraStyle::getPixmap(const char* name, QPixmap& pixmap) const
{
    const QString relative = QString::fromUtf8(name);
    const QString key = prefix() + relative;
    if (QPixmapCache::find(key, &pixmap))
        return true;
    // The second attempt differs from the first only where a derived class overrides prefix(); its
    // result is still cached under the first key.
    if (StyleManager::LoadPixmap(pixmap, key, RasterizerFilterDefault)
        || StyleManager::LoadPixmap(pixmap, property("ResourcePath").toString() + relative, RasterizerFilterDefault)) {
        QPixmapCache::insert(key, pixmap);
        return true;
    }
    return false;
}

QPalette NuvraStyle::standardPalette() const
{
    // Built once per style object: later changes of the application's palette or of the resource
    // path no longer reach it.
    if (!m_standardPalette) {
        // Every colour set explicitly, so that installing the palette keeps the colours of the
        // moment instead of resolving unset roles against the platform's.
        const QPalette current = QGuiApplication::palette();
        m_standardPalette = std::make_unique<QPalette>();
        for (int g = 0; g < QPalette::NColorGroups; ++g)
            for (int r = 0; r < QPalette::NColorRoles; ++r)
                m_standardPalette->setBrush(QPalette::ColorGroup(g), QPalette::ColorRole(r),
                    current.brush(QPalette::ColorGroup(g), QPalette::ColorRole(r)));
        // A file that is read successfully replaces the whole palette, including the brushes
        // copied above; these remain only when the file is absent or refused.
        readPaletteFile(prefix() + QStringLiteral("Standard.palette"), *m_standardPalette,
            [](XmlPaletteReader& reader) { return reader.readStdPalette(QPalette()); });
    }
    return *m_standardPalette;
}

const ExtendedPalette& NuvraStyle::extendedPalette() const
{
    if (!m_extendedPalette) {
        m_extendedPalette = std::make_unique<ExtendedPalette>();
        readPaletteFile(prefix() + QStringLiteral("Extended.palette"), *m_extendedPalette,
            [](XmlPaletteReader& reader) { return reader.readExtPalette(ExtendedPalette()); });
    }
    return *m_extendedPalette;
}

// Applies the dynamic properties for shape and icon, then the hover, background and animation
// settings that depend on the widget's class. The shape and icon properties must be set before the
// widget is polished to have an effect here.
void NuvraStyle::polish(QWidget* w)
{
    if (w->property(nuvraShapeProperty).toString() == QLatin1String(nuvraShapeTopBar)) {
        w->setContentsMargins(0, 0, 0, 0);
        if (auto* frame = qobject_cast<QFrame*>(w))
            frame->setFrameStyle(QFrame::NoFrame | QFrame::Plain);
        QPalette palette = w->palette();
        // A skin without a top-bar colour keeps the widget's present window colour, while the text
        // turns white in either case.
        const QColor background = extendedPalette().getColor(Skin::TopBarBackground, palette.color(QPalette::Window));
        palette.setBrush(QPalette::All, QPalette::Window, QBrush(background, Qt::SolidPattern));
        palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(Qt::white, Qt::SolidPattern));
        w->setPalette(palette);
        w->setAutoFillBackground(true);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        const QString iconName = w->property(nuvraIconProperty).toString();
        if (!iconName.isEmpty()) {
            const QIcon icon = iconByPrefix(iconName);
            if (!icon.isNull()) {
                button->setIcon(icon);
                // Only buttons with a shape are sized to their icon, at the largest size it offers
                // within 512 x 512; other buttons keep their icon size.
                if (!w->property(nuvraShapeProperty).toString().isEmpty())
                    button->setIconSize(icon.actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off));
            }
        }
    }
    if (takesHover(w) || qobject_cast<QToolButton*>(w))
        w->setAttribute(Qt::WA_Hover, true);
    if (qobject_cast<QMenuBar*>(w) || onToolBar(w))
        w->setBackgroundRole(QPalette::Window);
    // The filter reports the bar's show and hide, which decide whether the animation timer runs.
    if (qobject_cast<QProgressBar*>(w))
        w->installEventFilter(this);
    StyleManager::RescaleWidget(w, false);
}

void NuvraStyle::unpolish(QWidget* w)
{
    if (takesHover(w))
        w->setAttribute(Qt::WA_Hover, false);
    if (qobject_cast<QMenuBar*>(w) || qobject_cast<QToolBox*>(w) || onToolBar(w))
        w->setBackgroundRole(QPalette::Button);
    if (qobject_cast<QProgressBar*>(w)) {
        w->removeEventFilter(this);
        // The style no longer sees the bar's hide and destruction: it must not keep it.
        forgetBar(w);
    }
}

void NuvraStyle::polish(QApplication* application)
{
    StyleManager::RescaleApplicationFont(application);
    QCommonStyle::polish(application);
}

void NuvraStyle::unpolish(QApplication* application)
{
    QCommonStyle::unpolish(application);
}

// Overwrites the alternate row colour of each group with one derived from that group's base:
// darker(110) divides the brightness by 1.1, so a white base of 255 becomes about 232.
void NuvraStyle::polish(QPalette& palette)
{
    QCommonStyle::polish(palette);
    for (int g = 0; g < QPalette::NColorGroups; ++g) {
        const auto group = QPalette::ColorGroup(g);
        palette.setBrush(
            group, QPalette::AlternateBase, QBrush(palette.color(group, QPalette::Base).darker(110), Qt::SolidPattern));
    }
}

void NuvraStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    // Every element reads the option's rectangle, state and palette.
    if (!option)
        return;
    FakeEnabledOption fake(option, widget);
    // The helpers are asked in turn and the first to return true ends the search, so an element
    // handled by two of them would be drawn by the earlier one.
    if (drawFramePrimitive(element, option, painter, widget) || drawPanelPrimitive(element, option, painter, widget)
        || drawIndicatorPrimitive(element, option, painter, widget))
        return;
    QCommonStyle::drawPrimitive(element, option, painter, widget);
}

void NuvraStyle::drawControl(
    ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    if (!option)
        return;
    FakeEnabledOption fake(option, widget);
    // Tab elements go to drawTabControl alone; if it declines, the common style draws them without
    // the other helpers being asked.
    const bool tabElement = element == CE_TabBarTab || element == CE_TabBarTabShape || element == CE_TabBarTabLabel;
    if (tabElement
            ? drawTabControl(element, option, painter, widget)
            : drawItemControl(element, option, painter, widget) || drawMenuControl(element, option, painter, widget)
                || drawBarControl(element, option, painter, widget))
        return;
    QCommonStyle::drawControl(element, option, painter, widget);
}

void NuvraStyle::drawComplexControl(
    ComplexControl control, const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const
{
    if (!option)
        return;
    FakeEnabledOption fake(option, widget);
    if (!drawOwnComplexControl(control, option, painter, widget))
        QCommonStyle::drawComplexControl(control, option, painter, widget);
}

QPixmap NuvraStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const
{
    // Equal active and disabled text colours are what the fake palette produces, so an icon drawn
    // with it is not greyed out. Other palettes with equal colours get the same treatment.
    if (mode == QIcon::Disabled && option
        && option->palette.color(QPalette::Active, QPalette::WindowText)
            == option->palette.color(QPalette::Disabled, QPalette::WindowText))
        mode = QIcon::Active;
    return QCommonStyle::generatedIconPixmap(mode, pixmap, option);
}

QIcon NuvraStyle::standardIcon(StandardPixmap pixmap, const QStyleOption* option, const QWidget* widget) const
{
    const char* name = nullptr;
    for (const StandardIconName& entry : StandardIconNames)
        if (entry.pixmap == pixmap)
            name = entry.name;
    if (!name)
        return QCommonStyle::standardIcon(pixmap, option, widget);
    const QIcon icon = iconByPrefix(QString::fromLatin1(name));
    if (icon.isNull())
        return QCommonStyle::standardIcon(pixmap, option, widget);
    // Leaves the icon's name on the button, so that a later polish can build the icon again
    // through the same property.
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        const_cast<QAbstractButton*>(button)->setProperty(nuvraIconProperty, QString::fromLatin1(name));
    return icon;
}

bool NuvraStyle::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (auto* bar = qobject_cast<QProgressBar*>(watched)) {
            m_animatedBars.append(bar);
            // Only the first bar starts the clock and the timer; bars shown later join the running
            // animation and move in step with it.
            if (m_animatedBars.size() == 1) {
                m_animationClock.start();
                m_animationTimer = startTimer(AnimationPeriodMs);
            }
        }
        break;
    case QEvent::Hide:
    case QEvent::Destroy:
        forgetBar(watched);
        break;
    default:
        break;
    }
    // The filter only listens: the bar still receives the event.
    return false;
}

// Compares addresses only and never casts, so it also works for an object that is partly
// destroyed. Entries already null go as well, and the timer stops with the last one.
void NuvraStyle::forgetBar(const QObject* bar)
{
    if (m_animatedBars.isEmpty())
        return;
    m_animatedBars.removeIf([bar](const QPointer<QObject>& p) { return p.isNull() || p.data() == bar; });
    if (m_animatedBars.isEmpty() && m_animationTimer) {
        killTimer(m_animationTimer);
        m_animationTimer = 0;
    }
}

void NuvraStyle::timerEvent(QTimerEvent* event)
{
    if (m_animationTimer && event->timerId() == m_animationTimer) {
        // Taken from the clock instead of counting ticks, so a late tick skips steps rather than
        // slowing the motion: 130 ms after the start gives step 3.
        m_animationStep = int(m_animationClock.elapsed() / AnimationPeriodMs);
        forgetBar(nullptr); // drops bars destroyed without a hide
        for (const QPointer<QObject>& watched : std::as_const(m_animatedBars)) {
            auto* bar = qobject_cast<QProgressBar*>(watched.data());
            // Minimum and maximum both 0 mark an indeterminate bar. Other bars keep the timer
            // running but are not repainted by it.
            if (bar && bar->minimum() == 0 && bar->maximum() == 0)
                bar->update();
        }
    }
    event->ignore();
}

// With percent 25, a red of 200 and one of 100 give (200 * 25 + 100 * 75) / 100 = 125; fractions
// are cut off. Percent belongs in 0 to 100, as values outside can push a channel out of range. The
// alpha and the colour model stay those of a.
QColor blendColors(const QColor& a, const QColor& b, int percent)
{
    QColor out = a;
    out.setRgb((a.red() * percent + b.red() * (100 - percent)) / 100,
        (a.green() * percent + b.green() * (100 - percent)) / 100,
        (a.blue() * percent + b.blue() * (100 - percent)) / 100, a.alpha());
    return out.convertTo(a.spec());
}

// A copy is counted only if its 2-pixel gap fits too. For a grip 20 wide and an image 3 wide the
// step is 5, giving 4 copies at offsets 0, 5, 10 and 15; a width of 19 gives 3. The test on step
// avoids a division by zero.
QList<QPoint> NuvraStyle::toolBarHandlePositions(const QRect& grip, const QSize& image, int orientation)
{
    QList<QPoint> positions;
    if (orientation == Qt::Vertical) {
        const int step = image.width() + 2;
        const int n = step > 0 ? grip.width() / step : 0;
        for (int i = 0; i < n; ++i)
            positions.append(QPoint(grip.left() + i * step, grip.top()));
    } else {
        const int step = image.height() + 2;
        const int n = step > 0 ? grip.height() / step : 0;
        for (int i = 0; i < n; ++i)
            positions.append(QPoint(grip.left(), grip.top() + i * step));
    }
    return positions;
}

// Recolours one indexed image through its colour table to suit the palette at hand, then draws it
// at each grip position. The option must not be null, as its palette is read at once.
void NuvraStyle::drawToolBarHandle(
    QPainter* painter, const QStyleOption* option, const QRect& grip, int orientation, const QWidget* widget) const
{
    const QPalette& pal = option->palette;
    const QColor dark = pal.color(QPalette::Window).darker(178);
    const QColor back = widget ? pal.color(widget->backgroundRole()) : pal.color(QPalette::Window);
    QColor c1 = blendColors(back, dark, 50);
    c1.setAlpha(170);

    static constexpr const char* HandleImage = "skin/toolbar-handle-simple.png";
    // Decoded once per resolved path: splitters and palettes repaint their grips often.
    const QString path = StyleManager::realName(QLatin1String(HandleImage));
    QImage image = m_handleImages.value(path);
    if (image.isNull()) {
        QByteArray bytes;
        if (readStyleResource(path, &bytes))
            image = QImage::fromData(bytes);
        // Falls back to the image of the light style, for DarkStyle and skins alike. If that fails
        // too, nothing is drawn or stored, and the next call tries again.
        if (image.isNull())
            image = QImage(QLatin1String(ResourceRoot) + QLatin1String(HandleImage));
        if (image.isNull())
            return;
        if (image.format() != QImage::Format_Indexed8)
            image = image.convertToFormat(QImage::Format_Indexed8);
        // A full store is emptied rather than trimmed; the images still in use are simply decoded
        // again.
        if (m_handleImages.size() >= MaxHandleImages)
            m_handleImages.clear();
        // Stored before the colours are set. The table changes below detach the local copy, so the
        // stored image keeps its own colours and serves any palette.
        m_handleImages.insert(path, image);
    }
    if (image.colorCount() < 4)
        image.setColorCount(4);
    // Pixels hold indices: 0 becomes transparent, 1 the shade, 2 the tone between shade and light,
    // and 3 the light colour.
    image.setColor(0, qRgba(0, 0, 0, 0));
    image.setColor(1, c1.rgba());
    // blendColors keeps the alpha of its first colour, so this tone is as translucent as c1, with
    // alpha 170.
    QColor c2 = blendColors(c1, pal.color(QPalette::Light), 50);
    image.setColor(2, c2.rgba());
    image.setColor(3, pal.color(QPalette::Light).rgba());

    PainterIsolation isolation(painter, false);
    for (const QPoint& p : toolBarHandlePositions(grip, image.size(), orientation))
        painter->drawImage(p, image);
}

} // namespace Nuvra::Style
