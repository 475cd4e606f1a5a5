#include "style/styleicons.h"

#include "style/nuvrastyle.h"
#include "style/skinresources.h"
#include "style/stylehost.h"
#include "style/stylemanager.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

namespace Nuvra::Style {

namespace {

struct StateImage
{
    const char* suffix;
    QIcon::Mode mode;
    QIcon::State state;
};

// The plain family: B.png, B-hover.png, B-clicked.png, B-disabled.png.
constexpr StateImage PlainFamily[] = {
    { ".png", QIcon::Normal, QIcon::Off },
    { "-hover.png", QIcon::Active, QIcon::Off },
    { "-clicked.png", QIcon::Active, QIcon::On },
    { "-disabled.png", QIcon::Disabled, QIcon::Off },
};

// The state families, without the extension.
constexpr StateImage StateFamily[] = {
    { "-normal", QIcon::Normal, QIcon::Off },
    { "-normal-hovered", QIcon::Active, QIcon::Off },
    { "-normal-clicked", QIcon::Selected, QIcon::Off },
    { "-normal-disabled", QIcon::Disabled, QIcon::Off },
    { "-checked", QIcon::Normal, QIcon::On },
    { "-checked-hovered", QIcon::Active, QIcon::On },
    { "-checked-clicked", QIcon::Selected, QIcon::On },
    { "-checked-disabled", QIcon::Disabled, QIcon::On },
};

QString currentResourceRoot()
{
    return QApplication::style() ? QApplication::style()->property("ResourcePath").toString() : QString();
}

QIcon plainFamily(const QString& base, const QPixmap& normal, double scale)
{
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal, QIcon::Off);
    QPixmap hover = loadScaledPixmap(base + QLatin1String(PlainFamily[1].suffix), scale);
    if (hover.isNull())
        hover = normal;
    icon.addPixmap(hover, QIcon::Active, QIcon::Off);
    QPixmap clicked = loadScaledPixmap(base + QLatin1String(PlainFamily[2].suffix), scale);
    icon.addPixmap(clicked.isNull() ? hover : clicked, QIcon::Active, QIcon::On);
    const QPixmap disabled = loadScaledPixmap(base + QLatin1String(PlainFamily[3].suffix), scale);
    if (!disabled.isNull())
        icon.addPixmap(disabled, QIcon::Disabled, QIcon::Off);
    return icon;
}

// The SVG and PNG state families; load gives a null pixmap for a missing image.
template <class Load> QIcon stateFamily(const QString& base, const char* extension, Load load)
{
    QPixmap images[8];
    for (int i = 0; i < 8; ++i)
        images[i] = load(base + QLatin1String(StateFamily[i].suffix) + QLatin1String(extension));
    if (images[0].isNull())
        return QIcon();
    if (images[1].isNull())
        images[1] = images[0];
    if (images[2].isNull())
        images[2] = images[1];
    QIcon icon;
    for (int i = 0; i < 4; ++i)
        if (!images[i].isNull())
            icon.addPixmap(images[i], StateFamily[i].mode, StateFamily[i].state);
    if (images[4].isNull()) {
        icon.addPixmap(images[2], QIcon::Active, QIcon::On);
        return icon;
    }
    if (images[5].isNull())
        images[5] = images[4];
    if (images[6].isNull())
        images[6] = images[5];
    for (int i = 4; i < 8; ++i)
        if (!images[i].isNull())
            icon.addPixmap(images[i], StateFamily[i].mode, StateFamily[i].state);
    return icon;
}

int truncatedProduct(int value, double scale)
{
    const double v = double(value) * scale;
    if (!(v > 0))
        return 0;
    return v >= double(StyleManager::MaxWidgetSize) ? StyleManager::MaxWidgetSize : int(v);
}

} // namespace

QPixmap loadScaledPixmap(const QString& path, double scale)
{
    QByteArray bytes;
    if (!readStyleResource(path, &bytes))
        return QPixmap();
    QImage image = QImage::fromData(bytes);
    if (image.isNull() || scale == 1.0)
        return QPixmap::fromImage(image);
    const int height = truncatedProduct(image.height(), scale);
    if (height <= 0)
        return QPixmap();
    return QPixmap::fromImage(image.scaledToHeight(height, Qt::SmoothTransformation));
}

QPixmap renderSvgPixmap(const QString& path, double scale)
{
    QByteArray bytes;
    if (!readStyleResource(path, &bytes))
        return QPixmap();
    QSvgRenderer renderer(bytes);
    if (!renderer.isValid())
        return QPixmap();
    const QSize size(truncatedProduct(renderer.defaultSize().width(), scale),
        truncatedProduct(renderer.defaultSize().height(), scale));
    if (size.isEmpty() || qint64(size.width()) * size.height() > MaxStyleResourceSize / 4)
        return QPixmap();
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return QPixmap::fromImage(image);
}

bool StyleManager::LoadPixmap(QPixmap& pixmap, const QString& path, eRasterizerFilter)
{
    const double scale = StyleScale();
    if (path.endsWith(QLatin1String("svg"))) {
        const QPixmap rendered = renderSvgPixmap(path, scale);
        if (rendered.isNull())
            return false;
        pixmap = rendered;
    } else {
        pixmap = loadScaledPixmap(path, scale);
    }
    return !pixmap.isNull();
}

QIcon iconFromStateImages(const QString& base)
{
    if (base.isEmpty())
        return QIcon();
    const double scale = StyleManager::StyleScale();
    const QPixmap plain = loadScaledPixmap(base + QLatin1String(PlainFamily[0].suffix), scale);
    if (!plain.isNull())
        return plainFamily(base, plain, scale);
    if (styleResourceExists(base + QLatin1String("-normal.svg")))
        return stateFamily(base, ".svg", [scale](const QString& path) { return renderSvgPixmap(path, scale); });
    return stateFamily(base, ".png", [scale](const QString& path) { return loadScaledPixmap(path, scale); });
}

StyleIconEngine::StyleIconEngine(const QString& name)
    : m_name(name)
{
    m_root = currentResourceRoot();
    m_scale = StyleManager::StyleScale();
    build();
}

void StyleIconEngine::build()
{
    m_icon = iconFromStateImages(m_root + m_name);
    const QStyle* style = QApplication::style();
    if (m_icon.isNull() && style && style->objectName() != QLatin1String("NuvraStyle"))
        m_icon = iconFromStateImages(QLatin1String(NuvraStyle::ResourceRoot) + m_name);
}

void StyleIconEngine::refresh()
{
    const QString root = currentResourceRoot();
    const double scale = StyleManager::StyleScale();
    if (root == m_root && scale == m_scale)
        return;
    m_root = root;
    m_scale = scale;
    build();
}

void StyleIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    refresh();
    m_icon.paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize StyleIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    refresh();
    return m_icon.actualSize(size, mode, state);
}

QPixmap StyleIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    refresh();
    return m_icon.pixmap(size, mode, state);
}

QList<QSize> StyleIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    refresh();
    return m_icon.availableSizes(mode, state);
}

bool StyleIconEngine::isNull()
{
    refresh();
    return m_icon.isNull();
}

QIconEngine* StyleIconEngine::clone() const
{
    return new StyleIconEngine(*this);
}

QIcon iconByPrefix(const QString& name)
{
    if (StyleManager::isAbsoluteStyleName(name))
        return iconFromStateImages(name);
    if (AppVars::usingNuvraStyle)
        return QIcon(new StyleIconEngine(name));
    return iconFromStateImages(QStringLiteral(":/style/") + name);
}

void setStyleIcon(QAbstractButton* button, const char* icon, const char* shape)
{
    button->setProperty(nuvraShapeProperty, QString::fromUtf8(shape));
    button->setProperty(nuvraIconProperty, QString::fromUtf8(icon));
    button->setIcon(iconByPrefix(QString::fromUtf8(icon)));
}

void setNuvraShape(QWidget* widget, const char* shape)
{
    widget->setProperty(nuvraShapeProperty, QString::fromUtf8(shape));
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (button && !button->icon().isNull())
        button->setIconSize(
            button->icon().actualSize(QSize(MaxShapedIconSize, MaxShapedIconSize), QIcon::Normal, QIcon::Off));
}

QPixmap getAppIconPixmap(int width, bool scaled)
{
    if (scaled)
        width
            = qRound(std::clamp(double(width) * StyleManager::StyleScale(), 0.0, double(StyleManager::MaxWidgetSize)));
    const StyleHost* host = StyleHost::instance();
    if (!host || width <= 0)
        return QPixmap();
    const QIcon icon = host->applicationIcon();
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    for (const QSize& size : sizes)
        if (size.width() == width)
            return icon.pixmap(size, QIcon::Normal, QIcon::Off);
    QSize chosen;
    for (const QSize& size : sizes)
        if (size.width() > width) {
            chosen = size;
            break;
        }
    // Wider than every picture: the largest one, scaled up.
    if (!chosen.isValid() && !sizes.isEmpty())
        chosen = *std::max_element(
            sizes.begin(), sizes.end(), [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
    if (!chosen.isValid())
        return QPixmap();
    return icon.pixmap(chosen, QIcon::Normal, QIcon::Off).scaledToWidth(width, Qt::SmoothTransformation);
}

} // namespace Nuvra::Style
