// The view's title: text rendered into an image overlay with a soft dark halo, placed by the
// title scheme's alignment flags.

#include "datastorage/blur/fastblur.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/plane/planeops.h"
#include "gpu/decoration.h"
#include "gpu/fastviewport.h"
#include "gui/base/stylelink.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <vector>

namespace Nuvra::GPU {

using namespace Nuvra::DataView;

namespace {

constexpr int TitlePixelSize = 30;
// In Qt's alignment flags this is AlignTop together with AlignHCenter.
constexpr int TitleAlignment = 0x24;
constexpr int TitleXMargin = 10;
constexpr int TitleYMargin = 2;
constexpr int TitleFallbackAlpha = 160;
// InitTitle creates the image shape under this id, and UpdateTitleDecoration finds it again by the
// same id.
constexpr int TitleShapeId = 1;
constexpr Decoration::ePriority TitlePriority = 1;

// Product of two fractions in which 65535 stands for 1, rounded to nearest: 32896 times 32896,
// about half of a half, gives 16513.
unsigned mul16(unsigned x, unsigned y)
{
    return unsigned((std::uint64_t(x) * y + 32767) / 65535);
}

// Text of alpha A over a black halo of strength B, in 16-bit arithmetic.
void composeHalo(QImage& image, const std::vector<unsigned char>& halo)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Multiplying by 257 widens a byte exactly, as 255 * 257 is 65535.
            const unsigned B = halo[std::size_t(y) * std::size_t(image.width()) + std::size_t(x)] * 257u;
            if (B == 0)
                continue;
            const QRgb p = line[x];
            const unsigned A = unsigned(qAlpha(p)) * 257u;
            // Joint coverage of text and halo. With both at 128 this is 32896 + 32896 - 16513 =
            // 49279, which rounds to 192 in eight bits.
            const unsigned alpha = A + B - mul16(A, B);
            auto channel = [&](int v) {
                if (alpha == 0)
                    return 0u;
                // Black's channels are 0, so only the text term remains.
                const std::uint64_t num = std::uint64_t(mul16(A, unsigned(v) * 257u)) * 65535u;
                // Dividing by the joint alpha returns the colour to unpremultiplied form. White
                // text in the example above gives 43747, so the pixel becomes grey 170 at alpha
                // 192.
                return unsigned(std::min<std::uint64_t>(65535u, num / alpha));
            };
            const unsigned r = channel(qRed(p));
            const unsigned g = channel(qGreen(p));
            const unsigned b = channel(qBlue(p));
            line[x] = qRgba(int((r + 127) / 257), int((g + 127) / 257), int((b + 127) / 257), int((alpha + 127) / 257));
        }
    }
}

} // namespace

// Must run before a title is set, because UpdateTitleDecoration uses the overlay without testing
// it. The overlay starts with an empty image and is connected to the view only when there is text
// to show.
void FastViewport::InitTitle()
{
    m_titleScheme.flags = TitleAlignment;
    m_titleScheme.xMargin = TitleXMargin;
    m_titleScheme.yMargin = TitleYMargin;
    QFont font(QStringLiteral("Verdana"));
    font.setBold(true);
    font.setPixelSize(TitlePixelSize);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferQuality | QFont::PreferAntialias));
    m_titleScheme.font = font;
    m_titleScheme.color
        = GUI::StyleLink::skinColor(GUI::SkinColor(TitleSchemeColorId), QColor(255, 255, 255, TitleFallbackAlpha));
    m_titleOverlay = std::make_unique<Decoration>();
    m_titleOverlay->BeginConstruct(EffectOverlay, 1.0f, false, TitlePriority);
    m_titleOverlay->DrawImage(DataStorage::PixelPlane(), RectT<int>(), PointT<double>(0, 0), true, TitleShapeId);
    m_titleOverlay->EndConstruct();
}

void FastViewport::SetTitle(const QString& title)
{
    // Qt treats a null and an empty string as equal, so the null state is compared separately.
    if (title == m_title && title.isNull() == m_title.isNull())
        return;
    m_title = title;
    UpdateTitleDecoration();
    AlignTitleDecoration();
}

void FastViewport::SetTitleScheme(const TitleScheme& scheme)
{
    if (scheme == m_titleScheme)
        return;
    // Borrowing the present flags makes the comparison ignore them. If nothing else differs, the
    // rendered image is kept and only moved; a changed margin still renders again.
    TitleScheme sameLook = scheme;
    sameLook.flags = m_titleScheme.flags;
    const bool onlyAlignment = sameLook == m_titleScheme;
    m_titleScheme = scheme;
    if (!m_title.isNull() && !onlyAlignment)
        UpdateTitleDecoration();
    AlignTitleDecoration();
}

void FastViewport::UpdateTitleDecoration()
{
    if (m_title.isNull()) {
        m_titleOverlay->SetVisible(false);
        return;
    }
    const QFontMetrics metrics(m_titleScheme.font);
    const QSize size = metrics.size(0, m_title);
    if (size.isEmpty()) {
        m_titleOverlay->SetVisible(false);
        return;
    }
    // The border on every side gives the halo room to spread beyond the glyphs.
    QImage image(size.width() + 2 * TitleBorder, size.height() + 2 * TitleBorder, QImage::Format_ARGB32);
    image.fill(0);
    {
        // The inner scope ends the painter before the image's pixels are read.
        QPainter painter(&image);
        painter.setRenderHints(QPainter::TextAntialiasing | QPainter::Antialiasing);
        painter.setFont(m_titleScheme.font);
        // The text is drawn opaque and the colour's alpha becomes the overlay's opacity further
        // down, so text and halo fade together.
        QColor opaque = m_titleScheme.color;
        opaque.setAlpha(255);
        painter.setPen(opaque);
        // The point given to drawText is on the baseline, hence the ascent.
        painter.drawText(QPointF(TitleBorder, metrics.ascent() + TitleBorder), m_title);
    }
    // The halo begins as the text's own alpha and is then blurred in place, the same buffer being
    // source and target.
    std::vector<unsigned char> halo(std::size_t(image.width()) * std::size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            halo[std::size_t(y) * std::size_t(image.width()) + std::size_t(x)]
                = static_cast<unsigned char>(qAlpha(line[x]));
    }
    std::vector<float> scratch(halo.size());
    const bool channels[1] = { true };
    DataStorage::Bluring_fast(image.width(), image.height(), halo.data(), image.width(), halo.data(), image.width(),
        channels, scratch.data(), TitleBlurRadius, nullptr, true, -1);
    composeHalo(image, halo);

    // The image's words are B, G, R, A in memory (little-endian 0xAARRGGBB).
    using namespace DataStorage;
    static const Channel order[] = { ChBlue, ChGreen, ChRed, ChAlpha, Channel(-1) };
    const PixelFormat bgra(order, TypeU8);
    PixelPlane plane(ChannelSet { ChRed, ChGreen, ChBlue, ChAlpha }, TypeU8, SizeT<int>(image.width(), image.height()),
        m_displayProfile);
    setData(plane, plane.rect(), image.constBits(), unsigned(image.bytesPerLine()), bgra);
    m_titleOverlay->BeginUpdate();
    m_titleOverlay->UpdateOpacity(TitleShapeId, float(m_titleScheme.color.alphaF()));
    m_titleOverlay->UpdateImage(TitleShapeId, plane, plane.rect(), PointT<double>(0, 0));
    m_titleOverlay->EndUpdate();
    // Later titles reuse the connection made for the first one.
    if (!IsConnected(m_titleOverlay.get()))
        Connect(m_titleOverlay.get());
    // Has to come before AlignTitleDecoration, which ignores an invisible overlay.
    m_titleOverlay->SetVisible(true);
}

void FastViewport::AlignTitleDecoration()
{
    // A resize can arrive when there is no overlay or no title showing; there is then nothing to
    // place.
    if (!m_titleOverlay || !m_titleOverlay->IsVisible())
        return;
    const int W = width();
    const int H = height();
    const RectT<double>& b = m_titleOverlay->LocalBounds();
    const double w = b.width();
    const double h = b.height();
    const int flags = m_titleScheme.flags;
    // Left wins over right, and with neither flag the title is centred. In a view 800 wide, a
    // title of 200 with margin 10 starts at 590 on the right or at 300 in the centre.
    const double x = (flags & Qt::AlignLeft) ? m_titleScheme.xMargin
        : (flags & Qt::AlignRight)           ? W - m_titleScheme.xMargin - w
                                             : W / 2 - w / 2;
    const double y = (flags & Qt::AlignTop) ? m_titleScheme.yMargin
        : (flags & Qt::AlignBottom)         ? H - m_titleScheme.yMargin - h
                                            : H / 2 - h / 2;
    m_titleOverlay->SetTransform(tAffineTransform<double>::translation(x, y));
}

} // namespace Nuvra::GPU
