#pragma once

// Picks a colour from a source image under the pointer: a small square around the pointed pixel,
// averaged weighted by alpha, reported by signals while the left button is held. The owner gives
// the source (a pixel plane or one pyramid level, which must outlive its use) and makes the tool
// the window's tool; the window's master view supplies only the mapping to image pixels and the
// image's size. No colour conversion takes place: the colour is in the source's space and profile.

#include "datastorage/color/colorexchange.h"
#include "dataview/abstracttool.h"

#include <QtCore/QObject>
#include <QtGui/QCursor>

namespace Nuvra::DataStorage {
class PixelPlane;
class PyramidLevel;
} // namespace Nuvra::DataStorage

namespace Nuvra::DataView {

class EyeDropperTool : public QObject, public AbstractTool
{
    Q_OBJECT

public:
    // Pixels less opaque than this do not count, and a mean below it is no colour.
    static constexpr float MinimumAlpha = 10.0f / 255.0f;
    static constexpr int DefaultSampleSize = 3;

    EyeDropperTool();

    void SetDataSource(const DataStorage::PixelPlane* plane);
    void SetDataSource(const DataStorage::PyramidLevel* level);
    void SetSampleSize(int size) noexcept { m_sampleSize = size; }

    void OnConnectImageWindow(ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    int NotifyViewportMask() const override { return 3; }
    void UpdateCursor(eCursorUpdateMode mode) override;
    void OnEnterEvent(const IPoint& pos) override;
    void OnMousePress(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* pen) override;
    void OnMouseRelease(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* pen) override;
    void OnMouseMove(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool& handled,
        unsigned long time, const TabletInfo* pen) override;

    // The colour at an image point; true when `colour` was set.
    bool MarkColor(const IPoint& imagePoint, DataStorage::ColorExchange& colour);
    // The alpha-weighted mean colour of a rectangle of the source.
    DataStorage::ColorExchange getDataColor(const IRect& rect) const;
    bool IsPressed() const noexcept { return m_pressed; }

Q_SIGNALS:
    void colorSelected(Nuvra::DataStorage::ColorExchange colour, Nuvra::Detail::IPoint point);
    void colorRequested();
    void mousePress(Nuvra::DataStorage::ColorExchange colour, Nuvra::Detail::IPoint point);
    void mouseRelease();
    void disconnected();

private:
    bool ImageEmpty() const;
    IPoint ToImage(const IPoint& view) const;

    QCursor m_cursor;
    const DataStorage::PixelPlane* m_plane = nullptr;
    const DataStorage::PyramidLevel* m_level = nullptr;
    bool m_pressed = false;
    int m_sampleSize = DefaultSampleSize;
};

} // namespace Nuvra::DataView
