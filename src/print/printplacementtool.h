#pragma once

// The on-image tool of printing: over the page preview in the image window it draws the image
// exactly where and how large it will print - every copy of a page layout or every sheet of a
// poster, with frames, background, crop marks and sheet labels, and eight handles around the block
// of copies - and turns drags into new placements, scales and page margins, reported by signals
// to the print panel, which answers with SetParams. All layout arithmetic comes from the print
// layout functions, so preview and printout agree.
//
// Units: printer dots (`page`, `paper`), inches on the sheet, preview pixels (the page preview's
// pixels, `previewDpi` per inch, each axis its own), image pixels (`imageDpi` per inch at scale 1)
// and view pixels. GUI thread only.

#include "print/printparams.h"

#include "base/refcounted.h"
#include "base/smartptr.h"
#include "datastorage/pyramid/datapyramid.h"
#include "dataview/abstracttool.h"
#include "gpu/clipperitem.h"
#include "gpu/decoration.h"

#include <QtCore/QObject>

#include <array>
#include <vector>

namespace Nuvra::DataView {

using Detail::DPoint;
using Detail::DRect;
using Detail::IPoint;
using Detail::IRect;
using Detail::ISize;

// Draws the frame band and the background of one picture overlay (image-pixel coordinates, shape
// ids as the tool's items use them). `pixelsPerInch` is per axis: image pixels per inch on paper.
void UpdateFrameForDecoration(
    GPU::Decoration& picture, const tPrintParams& p, const DPoint& pixelsPerInch, const Detail::SizeT<int>& imageSize);

class PrintPlacementTool : public QObject, public AbstractTool
{
    Q_OBJECT

public:
    // The hit test's result: the kind of drag in the low four bits, the grabbed edges above.
    enum eDragMode : int {
        DragNone = 0,
        DragMove = 1,
        DragScaleImage = 2,
        DragScalePage = 3,
        DragGuide = 4,
        DragKindMask = 0xF,
        EdgeLeft = 0x10,
        EdgeRight = 0x20,
        EdgeTop = 0x40,
        EdgeBottom = 0x80,
    };
    // Shape ids of an item's picture and annotations.
    enum eShape : int {
        ShapeBackground = 1,
        ShapeImage = 2,
        ShapeFrameFirst = 3,
        ShapeFrameLast = 6,
        ShapeLabel = 1,
        ShapeCutLines = 2,
    };
    static constexpr int HandleCount = 8;
    static constexpr int HandlePriority = 4;
    static constexpr int ItemPriority = 1;
    // How near, in view pixels, an edge or a guide grabs the pointer.
    static constexpr int EdgeReach = 3;
    static constexpr double GuideReach = 3.0;
    // The smallest image height of a scale drag, preview pixels.
    static constexpr double MinImageHeight = 10.0;
    // Crop marks start this far from the image and labels are this high, inches at the current zoom.
    static constexpr double CutGapInches = 0.03;
    static constexpr double LabelInches = 0.2;
    // Pictures whose pixels show at least this many view pixels wide are drawn unfiltered.
    static constexpr double UnfilteredZoom = 2.0;

    class DecorationSetItem : public RefCounted<SingleThreadedLocks>
    {
    public:
        ~DecorationSetItem() override;
        void Init(const DataStorage::DataPyramid& pyramid);

        GPU::Decoration picture; // image pixels, placed by its transform
        GPU::ClipperItem sheetClip; // one poster sheet, view pixels
        GPU::Decoration annotations; // view pixels: the sheet label and the crop marks
    };
    struct DecorationSet
    {
        std::vector<SmartPtr<DecorationSetItem>> items;
        GPU::ClipperItem pageClip; // the printable area in that view
    };

    explicit PrintPlacementTool(QObject* parent = nullptr);
    ~PrintPlacementTool() override;

    void SetImageDpi(const DPoint& dpi) { imageDpi = dpi; }
    void SetPreviewDpi(const DPoint& dpi) { previewDpi = dpi; }
    void SetParams(const tPrintParams& p, bool redraw, bool resizeSets);
    void SetData(const DataStorage::DataPyramid& data);
    void SetMode(tPrintParams::moveMode placement);
    void SetPrintMode(tPrintParams::printMode layout);

    // For the panel and tests.
    const tPrintParams& Params() const noexcept { return params; }
    const DRect& PlacedRect() const noexcept { return placedRect; }
    int DragMode() const noexcept { return dragMode; }
    int GuideIndex() const noexcept { return guideIndex; }
    const GPU::Decoration& Handle(int i) const { return handles.at(std::size_t(i)); }
    const DecorationSet& ViewDecorations() const noexcept { return viewDecorations; }
    const DecorationSet& NavigatorDecorations() const noexcept { return navigatorDecorations; }
    // A double truncated toward zero into int range; NaN gives 0.
    static int TruncToInt(double v);
    // The number of items in use for the current layout.
    int ItemsInUse() const;

    // AbstractTool
    void OnConnectImageWindow(ImageWindow* window) override;
    void OnDisconnectImageWindow() override;
    void OnConnectNavigator(Navigator* navigator) override;
    void OnDisconnectNavigator() override;
    int NotifyViewportMask() const override { return MaskMaster; }
    void UpdateCursor(eCursorUpdateMode) override { }
    void OnImageZoom(double) override { Redraw(true, false, false); }
    void OnViewportMove(const DPoint&) override { Redraw(true, false, false); }
    void OnViewportSize(const ISize&) override { Redraw(true, false, false); }
    void OnNavigatorSize(const ISize&) override { Redraw(false, true, false); }
    void OnMousePress(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseRelease(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
        Qt::MouseButton button, bool& handled, unsigned long time, const TabletInfo* tablet) override;
    void OnMouseMove(const IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool& handled,
        unsigned long time, const TabletInfo* tablet) override;
    void OnKeyPress(
        unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled, unsigned long time) override;
    void OnKeyRelease(
        unsigned int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool& handled, unsigned long time) override;
    SnapModes GetSnapMode() const override;

    // The hit test (also sets the hover cursor) and one drag step; public for tests.
    int CheckMode(const IPoint& pos);
    void ApplyMode(const IPoint& pos, Qt::KeyboardModifiers modifiers);
    DRect MouseScaleRect(const DPoint& p, bool keepAspect, bool snap);
    DPoint ScaleWithAspect(const DRect& r, DPoint d, double signX, double signY, bool keepAspect, bool byHeight) const;
    void Redraw(bool updateView, bool updateNavigator, bool reloadPicture);

Q_SIGNALS:
    void UserMove(Nuvra::Detail::DPoint offset);
    void ScaleChanged(double scale);
    void PageChanged(Nuvra::Detail::IRect page);

private:
    bool Drawable() const;
    DPoint PreviewScale() const;
    DRect PrintableArea() const; // P, preview pixels
    DRect PlacedArea() const; // R, preview pixels
    tAffineTransform<double> PreviewToView(const GPU::FastViewport* viewport) const;
    DRect ToView(const GPU::FastViewport* viewport, const DRect& r) const;
    void UpdateImagePreview(GPU::FastViewport* viewport, DecorationSet& set, const DPoint& offset,
        const Detail::SizeT<double>& size, double scale, bool reloadPicture);
    void UpdatePosterSheet(GPU::FastViewport* viewport, DecorationSetItem& item, int index, const DPoint& offset,
        const Detail::SizeT<double>& size, double scale, bool reloadPicture);
    void PlacePicture(GPU::FastViewport* viewport, DecorationSetItem& item, const DPoint& topLeft, double scale);
    void SetHandlesConnected(bool show);
    bool HandlesWanted(const tPrintParams& p) const;
    void ConnectDecorationSet(GPU::FastViewport* viewport, DecorationSet& set);
    void DisconnectDecorationSet(GPU::FastViewport* viewport, DecorationSet& set);
    void ResizeDecorationsVector(GPU::FastViewport* viewport, DecorationSet& set);
    void UpdateDecorationsVector(GPU::FastViewport* viewport, DecorationSet& set);
    void ApplyClips(DecorationSet& set);
    void KeyChanged(unsigned int key, Qt::KeyboardModifiers modifiers, bool pressed);

    tPrintParams params;
    DRect placedRect;
    bool buttonDown = false;
    DPoint pressPoint;
    IPoint lastPoint;
    DRect startRect;
    int dragMode = DragNone;
    int guideIndex = -1;
    int guideOrientation = 0;
    DataStorage::DataPyramid pyramid;
    DPoint imageDpi { 72.0, 72.0 };
    DPoint previewDpi { 72.0, 72.0 };
    std::array<GPU::Decoration, HandleCount> handles;
    DecorationSet viewDecorations;
    DecorationSet navigatorDecorations;
};

} // namespace Nuvra::DataView
