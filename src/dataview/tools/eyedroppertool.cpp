/*
 * Samples the colour under the pointer from a plane or a pyramid level and reports it by signals
 * during a left-button drag. A press sets m_pressed, and moves and the release do nothing without
 * it. Press and move turn the point into an image pixel and pass it to MarkColor, which clips the
 * sample square, has getDataColor average it and rejects a result that is too transparent.
 */
#include "dataview/tools/eyedroppertool.h"

#include "datastorage/color/cmmbuffers.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/plane/planeops.h"
#include "datastorage/pyramid/pyramidlevel.h"
#include "datastorage/pyramid/pyramidtransfer.h"
#include "datastorage/qimage/qimagebridge.h"
#include "dataview/imagewindow.h"
#include "gpu/fastviewport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Nuvra::DataView {

using namespace Nuvra::DataStorage;

namespace {

constexpr int CursorHotX = 2;
constexpr int CursorHotY = 15;

} // namespace

EyeDropperTool::EyeDropperTool()
    : m_cursor(DataStorage::LoadResourceCursor("EyeDrop_32x32.png", CursorHotX, CursorHotY))
{
}

// Setting one kind of source clears the other, so at most one of the two pointers is set; passing
// null leaves the tool without a source.
void EyeDropperTool::SetDataSource(const PixelPlane* plane)
{
    m_plane = plane;
    m_level = nullptr;
}

void EyeDropperTool::SetDataSource(const PyramidLevel* level)
{
    m_level = level;
    m_plane = nullptr;
}

void EyeDropperTool::OnConnectImageWindow(ImageWindow* window)
{
    AbstractTool::OnConnectImageWindow(window);
    UpdateCursor(eCursorUpdateMode(0));
}

void EyeDropperTool::OnDisconnectImageWindow()
{
    // A pick in progress ends with the connection: no colour reports after it.
    m_pressed = false;
    // Emitted ahead of the base class call, so directly connected receivers run before the base
    // class handles the disconnection.
    emit disconnected();
    AbstractTool::OnDisconnectImageWindow();
}

void EyeDropperTool::UpdateCursor(eCursorUpdateMode mode)
{
    // Only mode 0 respects the cursor's visibility, and only with a window connected; the other
    // modes go straight to the master view.
    if (mode == 0 && ConnectedWindow() && !IsToolCursorVisible())
        return;
    GPU::FastViewport* master = ImageWindowMasterViewport();
    if (!master)
        return;
    master->SetCursor(mode == 2 ? QCursor(Qt::ArrowCursor) : m_cursor);
}

void EyeDropperTool::OnEnterEvent(const IPoint&)
{
    UpdateCursor(eCursorUpdateMode(0));
}

bool EyeDropperTool::ImageEmpty() const
{
    GPU::FastViewport* master = ImageWindowMasterViewport();
    return !master || master->BaseImageSize().width <= 0 || master->BaseImageSize().height <= 0;
}

IPoint EyeDropperTool::ToImage(const IPoint& view) const
{
    // The master view is not checked here, so callers must test ImageEmpty first. Rounding down
    // matters left of and above the image: -0.3 becomes -1, which MarkColor rejects, where a plain
    // cast would give pixel 0.
    const DPoint p = ImageWindowMasterViewport()->Viewport2Image(view, nullptr);
    return IPoint(int(std::floor(p.x)), int(std::floor(p.y)));
}

void EyeDropperTool::OnMousePress(const IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton button,
    bool& handled, unsigned long, const TabletInfo*)
{
    if (ImageEmpty())
        return;
    const IPoint image = ToImage(pos);
    if (button != Qt::LeftButton)
        return;
    // The press counts even when no colour is found, so a drag begun outside the image reports as
    // soon as it reaches a usable pixel.
    m_pressed = true;
    handled = true;
    ColorExchange colour;
    if (MarkColor(image, colour))
        emit mousePress(colour, image);
}

void EyeDropperTool::OnMouseMove(
    const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers, bool& handled, unsigned long, const TabletInfo*)
{
    if (!(buttons & Qt::LeftButton) || !m_pressed || ImageEmpty())
        return;
    handled = true;
    const IPoint image = ToImage(pos);
    ColorExchange colour;
    if (MarkColor(image, colour))
        emit colorSelected(colour, image);
}

void EyeDropperTool::OnMouseRelease(const IPoint&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton button,
    bool& handled, unsigned long, const TabletInfo*)
{
    if (button != Qt::LeftButton || !m_pressed)
        return;
    // Cleared before the image is checked, so an image that goes away during the drag cannot leave
    // the tool pressed.
    m_pressed = false;
    if (ImageEmpty())
        return;
    handled = true;
    emit mouseRelease();
}

bool EyeDropperTool::MarkColor(const IPoint& p, ColorExchange& colour)
{
    GPU::FastViewport* master = ImageWindowMasterViewport();
    if (!master)
        return false;
    const ISize size = master->BaseImageSize();
    if (p.x < 0 || p.y < 0 || p.x >= size.width || p.y >= size.height)
        return false;
    // Comes before the source is read: a directly connected receiver can still call SetDataSource
    // for this very pick.
    emit colorRequested();
    const int n = m_sampleSize;
    const int d = (n - 1) / 2;
    // Right and bottom are exclusive. Size 3 at x = 10 covers 9 to 11; size 4 covers 9 to 12, the
    // extra pixel lying to the right. At x = 0, size 3 gives -1 to 2, clipped to 0 to 2.
    IRect r(p.x - d, p.y - d, p.x - d + n, p.y - d + n);
    if (n >= 1) {
        r.left = std::max(r.left, 0);
        r.top = std::max(r.top, 0);
        r.right = std::min(r.right, size.width);
        r.bottom = std::min(r.bottom, size.height);
    }
    ColorExchange result = getDataColor(r);
    if (result.colorSpace() == CsNone) {
        colour = result;
        return true;
    }
    const PixelFormat format = result.PF();
    const int alpha = format.count() - 1;
    // The negated comparison also turns away a NaN, which a plain less-than would let through.
    if (!(result.component(alpha) >= MinimumAlpha))
        return false;
    float components[ColorExchange::ComponentCount];
    std::copy(result.components(), result.components() + ColorExchange::ComponentCount, components);
    components[alpha] = 1.0f;
    colour = ColorExchange(format, result.profile(), components);
    return true;
}

ColorExchange EyeDropperTool::getDataColor(const IRect& r) const
{
    ColorExchange result;
    if (m_plane)
        result
            = ColorExchange(m_plane->pixelFormat(FilterColor | FilterExtra | FilterUser), m_plane->profile(), nullptr);
    else if (m_level)
        result = ColorExchange(m_level->pixelFormat(FilterColor | FilterExtra), m_level->profile(), nullptr);
    const PixelFormat format = result.PF();
    const int count = format.count();
    // An empty rectangle returns the source's format and profile without reading pixels. The limit
    // on count protects the fixed arrays below.
    if (r.isEmpty() || count <= 0 || count > ColorExchange::ComponentCount)
        return result;
    const std::uint64_t k = std::uint64_t(r.width()) * std::uint64_t(r.height());
    // Rows are packed without padding, so the averaging loop can walk the buffer as k consecutive
    // pixels of count floats.
    const unsigned stride = unsigned(format.pixelSize()) * unsigned(r.width());
    const auto read = [&](void* buffer) {
        if (m_plane)
            getData(*m_plane, r, buffer, stride, format);
        else if (m_level)
            getData(*m_level, r, buffer, stride, format);
    };

    // A single pixel is returned as read; the opacity limit is left to MarkColor.
    if (k == 1) {
        if (!m_plane && !m_level)
            return result;
        float pixel[ColorExchange::ComponentCount] = {};
        read(pixel);
        return ColorExchange(format, result.profile(), pixel);
    }

    const std::uint64_t bytes = k * std::uint64_t(format.pixelSize());
    auto* buffer = static_cast<const float*>(GetCMMOutBuf(static_cast<unsigned long>(bytes), true));
    read(const_cast<float*>(buffer));
    const bool colour = result.colorSpace() != CsNone;
    // The weight is alpha, the last component, of a colour; a lone channel weighs itself.
    const bool hasAlpha = colour && format.channels().hasChannel(ChAlpha);
    const int weightIndex = count - 1;
    double sums[ColorExchange::ComponentCount] = {};
    double weight = 0.0;
    for (std::uint64_t i = 0; i < k; ++i) {
        const float* px = buffer + i * std::uint64_t(count);
        if (!colour) {
            weight += px[0];
            continue;
        }
        const double a = hasAlpha ? px[weightIndex] : 1.0;
        // A skipped pixel adds nothing to the sums but still counts in k, so it lowers the
        // resulting alpha: one opaque pixel among nine gives its own colour with alpha 1/9.
        if (hasAlpha && !(px[weightIndex] >= MinimumAlpha))
            continue;
        for (int c = 0; c < (hasAlpha ? weightIndex : count); ++c)
            sums[c] += double(px[c]) * a;
        weight += a;
    }
    float components[ColorExchange::ComponentCount];
    std::copy(result.components(), result.components() + ColorExchange::ComponentCount, components);
    // Colour is divided by the summed alpha, alpha by the pixel count. A component of 1.0 at alpha
    // 1 and 0.0 at alpha 0.25 gives 1 / 1.25 = 0.8, with alpha 1.25 / 2 = 0.625. Without alpha
    // each weight is 1, which makes it a plain mean.
    if (weight != 0.0) {
        if (colour) {
            for (int c = 0; c < (hasAlpha ? weightIndex : count); ++c)
                components[c] = float(sums[c] / weight);
        }
        if (!colour || hasAlpha)
            components[weightIndex] = float(weight / double(k));
    } else if (!colour || hasAlpha) {
        components[weightIndex] = 0.0f;
    }
    return ColorExchange(format, result.profile(), components);
}

} // namespace Nuvra::DataView
