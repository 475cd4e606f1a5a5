#pragma once

// The OpenGL image view. Owners connect pyramids (drawn through VirtualImage items) and overlays
// to it; the view keeps them in a fixed draw order (by draw-effect class, overlays by priority),
// listens to their change signals and repaints only what changed. One transform (scale and a whole
// offset in view pixels) maps the base image - the first visible main plane - to the view; the view
// clamps it so that the image stays in view. Repaints go through one timer that also drives
// animations; the timer runs only while a repaint is pending or something animates, and never
// while the application is inactive (the GUI thread never sleeps). GUI thread only.

#include "cmm/profile/cprofile.h"
#include "datastorage/transform/affinetransform.h"
#include "gpu/drawitem.h"
#include "gpu/gpuwidget.h"
#include "gpu/keptticks.h"
#include "gpu/texture2d.h"
#include "gpu/viewschemes.h"

#include <QtGui/QCursor>

#include <QtCore/QElapsedTimer>
#include <QtGui/QColor>
#include <QtGui/QFont>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Nuvra::DataStorage {
class DataPyramid;
}

namespace Nuvra::GPU {

class Decoration;
class VirtualImage;

// One tile pass in progress: what its begin step chose (see the passes in fastviewportpasses.cpp).
struct sTilePass
{
    int kind = -1;
    bool active = false;
    float opacity = 1.0f;
    eTexFormat format = TexNone;
    bool whereSet = true;
};

class FastViewport : public GPUWidget
{
    Q_OBJECT

public:
    enum eInsertMode { InsertBefore = 0, InsertAfter = 1 };

    static constexpr int RepaintInterval = 32; // ms; one animation tick
    static constexpr int AnimationInterval = 96;
    static constexpr int FastAnimationLimit = 65;
    static constexpr int ImmediateDelay = 31;
    static constexpr int NavigatorRepaintDelay = 500;
    static constexpr int PatternSize = 256;
    // The ants move one pattern width in this time, in whole texels.
    static constexpr int AntsPeriodMs = 10000;
    static constexpr int NoTargetSize = -666;
    static constexpr int SmallImageFactor = 9; // an image covering at most 1/9 of the view is redrawn whole
    // A frame region of at most this many rectangles is drawn a rectangle at a time.
    static constexpr int MaxScissoredRects = 8;
    static constexpr double ScaleEpsilon = 1e-6;
    static constexpr float TexCoordBias = 0.033f;
    static constexpr float LineBias = 0.375f;

    struct sPatternScheme
    {
        sPatternScheme(const QColor& a, const QColor& b, int cell)
            : first(a)
            , second(b)
            , size(cell)
        {
        }
        QColor first;
        QColor second;
        int size = 0;
        bool ready = false;
        cTexture2D texture;
    };

    struct sDrawItem
    {
        DrawItemGPU* item = nullptr;
        GPU::ClipperItem* clipper = nullptr;
        RectT<int> clipRect;
    };

    explicit FastViewport(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~FastViewport() override;

    // Pyramid sources.
    void Connect(const DataStorage::DataPyramid* pyramid, const PointT<double>& offset, DataView::DrawEffect effect,
        float opacity, eInsertMode mode = InsertAfter, const DataStorage::DataPyramid* anchor = nullptr);
    void Disconnect(const DataStorage::DataPyramid* pyramid);
    bool IsConnected(const DataStorage::DataPyramid* pyramid) const;
    void SetVisible(const DataStorage::DataPyramid* pyramid, bool visible, bool repaint);
    void SetOpacity(const DataStorage::DataPyramid* pyramid, float opacity, bool repaint);
    void SetDrawEffect(const DataStorage::DataPyramid* pyramid, DataView::DrawEffect effect, bool repaint);
    void SetChannelsFilter(const DataStorage::DataPyramid* pyramid, const DataStorage::ChannelSet& set, bool repaint);
    void SetBaseOffset(const DataStorage::DataPyramid* pyramid, const PointT<double>& offset, bool repaint);

    // Overlays.
    void Connect(const Decoration* decoration, eInsertMode mode = InsertAfter, const Decoration* anchor = nullptr);
    void Disconnect(const Decoration* decoration);
    bool IsConnected(const Decoration* decoration) const;
    const std::vector<Decoration*>& overlays() const noexcept { return m_overlays; }

    const std::vector<DrawItemWO*>& drawItems() const noexcept { return m_items; }
    DrawItemWO* FindItem(const QObject* object) const;

    // Transform, zoom and pivot.
    void SetImagePivot(const PointT<double>& pivot, bool skipUnchanged);
    void SetImagePivotScale(const PointT<double>& pivot, const PointT<double>& scale, bool limit);
    void Fit2Viewport(bool limit);
    void FitRect2Viewport(const RectT<int>& rect, bool limit);
    void RefreshImageTransform();
    void SetDefferedImageScale(const PointT<double>& scale);
    void SetDefferedImagePivot(const PointT<double>& pivot);
    void SetDefferedImagePivotScale(const PointT<double>& pivot, const PointT<double>& scale);
    bool HasDefferedTransform() const;
    void SetSpecialPivot(int mode) noexcept { m_specialPivot = mode; }
    PointT<double> ImageScale() const noexcept { return m_scale; }
    double ImageZoom() const noexcept { return m_scale.x; }
    const PointT<double>& ImageOffset() const noexcept { return m_offset; }
    const PointT<double>& ImagePivot() const noexcept { return m_pivot; }
    const PointT<double>& TargetPivot() const noexcept { return m_targetPivot; }
    const PointT<double>& TargetScale() const noexcept { return m_targetScale; }
    int BaseImageState() const noexcept { return m_baseImageState; }
    SizeT<int> BaseImageSize() const;
    PointT<double> VirtImageSize() const;
    PointT<double> Image2Viewport(const PointT<double>& p, const DataStorage::DataPyramid* pyramid = nullptr) const;
    PointT<double> Viewport2Image(const PointT<double>& p, const DataStorage::DataPyramid* pyramid) const;
    PointT<double> Viewport2Image(const PointT<int>& p, const DataStorage::DataPyramid* pyramid) const;
    RectT<double> Image2Viewport(const RectT<double>& r, const DataStorage::DataPyramid* pyramid) const;
    RectT<int> Image2Viewport(const RectT<int>& r, const DataStorage::DataPyramid* pyramid) const;
    RectT<double> Viewport2Image(const RectT<double>& r, const DataStorage::DataPyramid* pyramid) const;
    tAffineTransform<double> Image2Viewport(const DataStorage::DataPyramid* pyramid) const;
    RectT<double> ImageViewRect(const DataStorage::DataPyramid* pyramid, bool clip) const;
    RectT<double> AntsBounds() const;

    // Frame composition and scheduling.
    void SyncAnimationTicks() noexcept { m_animationRequests = 0; }
    void TestAndRunAnimations();
    bool IsTimerRunning() const noexcept { return m_timerId != 0; }
    int RepaintDelay() const noexcept { return m_interval; }
    std::uint64_t AnimationTicks() const noexcept { return m_ticks; }
    // The ants' offset in whole texels of their pattern at this tick, and its phase: the ants give
    // the same pixels at every offset of one phase, so a tick that keeps the phase changes nothing.
    int AntsShift() const noexcept;
    int AntsPhase() const noexcept;
    // Ticks shown from the ants' kept pixels, without drawing, and whether the window can show them.
    std::uint64_t KeptTickShows() const noexcept { return m_keptTicks.shows(); }
    bool ShowsKeptTicks() const;
    bool FullRepaintPending() const noexcept { return m_fullRepaint; }
    // What the last frame drew, in view pixels (a paint that finds nothing to draw is no frame and
    // leaves it); empty before the first.
    const tRegion<int>& LastFrameRegion() const noexcept { return m_lastFrameRegion; }
    const QColor& BackgroundColor() const noexcept { return m_background; }
    // Schemes the passes read (default values of the skin).
    sPatternScheme& antsScheme() noexcept { return m_ants; }
    sPatternScheme& protectedScheme() noexcept { return m_protected; }
    sPatternScheme& transparencyScheme() noexcept { return m_transparency; }
    const QColor& MaskColor() const noexcept { return m_maskColor; }
    enum eSchemeCode { SchemeBackground = 0, SchemeTransparent = 1, SchemeProtect = 2, SchemeMask = 3, SchemeAnts = 4 };
    void SetBgrColor(const QColor& color);
    void GetSchemeAnts(DataView::SpecialScheme& scheme) const;
    void SetSchemeAnts(const DataView::SpecialScheme& scheme);
    void GetSchemeProtect(DataView::SpecialScheme& scheme) const;
    void SetSchemeProtect(const DataView::SpecialScheme& scheme);
    void GetSchemeTransparent(DataView::SpecialScheme& scheme) const;
    void SetSchemeTransparent(const DataView::SpecialScheme& scheme);
    void SetSchemeMaskColor(const QColor& color);
    // Title.
    static constexpr int TitleSchemeColorId = 33;
    static constexpr int TitleBorder = 2;
    static constexpr float TitleBlurRadius = 1.5f;
    void GetTitleScheme(DataView::TitleScheme& scheme) const { scheme = m_titleScheme; }
    void SetTitleScheme(const DataView::TitleScheme& scheme);
    void SetTitle(const QString& title);
    const QString& Title() const noexcept { return m_title; }
    void UpdateTitleDecoration();
    void AlignTitleDecoration();
    Decoration& titleOverlay() noexcept { return *m_titleOverlay; }
    // Cursors for tools.
    void SetCursor(const QCursor& cursor);
    void SetBlankCursor();
    void RememberCursor();
    void RestoreCursor();
    float ClipDepth() const noexcept { return m_clipDepth; }
    const CMM::cProfile::ptr_t& displayProfile() const noexcept { return m_displayProfile; }
    void setDisplayProfile(const CMM::cProfile::ptr_t& profile) { m_displayProfile = profile; }

    // Rendering passes (the view's context current).
    bool DoTestDrawCaps() override;
    void OnInitializeGPU(bool reinit) override;
    void OnCleanupGPU(bool keep) override;
    void OnResizeGPU(int width, int height) override;
    void OnPaintGPU() override;
    QRegion DrawnRegionGPU() const override;

    sTilePass BeginTilePass(DataView::DrawEffect effect, float opacity, eTexFormat format);
    void DrawTile(const sTilePass& pass, const PointT<float>* corners, const PointT<float>& origin,
        const SizeT<int>& used, const cTexture2D& texture);
    void EndTilePass(const sTilePass& pass);

    bool Draw_MainPlane_Beg();
    bool Draw_Overlay_Beg(float opacity, eTexFormat format);
    bool Draw_Protected_Beg(float opacity);
    bool Draw_Direct_Beg();
    bool Draw_Direct3Map_Beg();
    bool Draw_Mask_Beg(bool whereSet);
    bool Draw_Contrast_Beg();
    void Draw_MainPlane_End();
    void Draw_Overlay_End();
    void Draw_Protected_End();
    void Draw_Direct_End();
    void Draw_Direct3Map_End();
    void Draw_Mask_End();
    void Draw_Contrast_End();

    void Draw_LineOverlay(
        const PointT<float>* points, unsigned long count, bool strip, QColor color, unsigned lineStyle, float width);
    void Draw_LineAnts(const PointT<float>* points, unsigned long count, bool strip, QColor color);
    void Draw_LineContrast(
        const PointT<float>* points, unsigned long count, bool strip, unsigned lineStyle, float width);
    void Draw_RectOverlay(const PointT<float>* corners, QColor color);
    void Draw_PieOverlay(const PointT<float>& centre, const PointT<float>* points, unsigned long count, QColor color);
    void Draw_Clipper_Beg(bool clear, float depth);
    void Draw_Clipper_End();
    void Clipper_Stop();
    void Draw_Clipper(const tRegion<int>& region);

    // A function that any thread may call to ask this view for a frame (on the window's thread);
    // it does nothing once the view is gone.
    std::function<void()> FrameRequest();

public Q_SLOTS:
    void Repaint(int delay);
    void Repaint() { Repaint(0); }

Q_SIGNALS:
    void SetBaseImage();
    void ImageZoomed(double scale);
    void ViewportMoved(const Nuvra::Detail::PointT<double>& pivot);
    void ViewportSized(const Nuvra::Detail::SizeT<int>& size);
    void EffectSchemeChanged(int code);

protected:
    bool event(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private Q_SLOTS:
    void SourceDestroyed(QObject* object);
    void SourceRecreated(int changeNumber);
    void SourceUpdated(int changeNumber);
    void SourceFullRepaint(int changeNumber);
    void MonitorProfileChanged(Nuvra::CMM::cProfile::ptr_t newProfile, Nuvra::CMM::cProfile::ptr_t oldProfile);
    void ApplicationStateChanged(Qt::ApplicationState state);
    void DecorationDestroyed(QObject* object);
    void DecorationUpdated(bool full);

private:
    using ItemList = std::vector<DrawItemWO*>;

    ItemList::iterator InsertPosition(int cls, eInsertMode mode, const DataStorage::DataPyramid* anchor);
    ItemList::iterator ClassEnd(int cls);
    DrawItemWO* FirstVisibleMainPlane() const;
    DrawItemWO* MakeItem(
        DataStorage::DataPyramid* pyramid, const PointT<double>& offset, DataView::DrawEffect effect, float opacity);
    void DisconnectSource(const QObject* pyramid);
    void CleanupItem(DrawItemWO* item);
    DataStorage::DataPyramid* SenderPyramid() const;
    void EmitBaseImage();
    void ShowBaseImage();
    void PrepareSchemes();
    // Adds an item's changed pixels to the region; returns whether they were more than its ants'
    // steps.
    bool fillDrawItems(std::vector<sDrawItem>& list, DrawItemGPU* item, tRegion<int>& region, const RectT<int>& area);
    void paintDrawItems(std::vector<sDrawItem>& list, const tRegion<int>& region, GPU::ClipperItem*& active);
    // What one drawing of the frame's items needs to know of the frame.
    struct ItemsPass
    {
        bool drawable;
        bool smaller;
        bool wholeView;
        RectT<int> image;
    };
    // What a frame clears: the whole view, or only the background outside the image, or nothing;
    // small: the image covers at most a ninth of the view, which is then drawn whole.
    struct FrameClears
    {
        bool drawable = false;
        bool smaller = false;
        bool small = false;
        bool all = true;
        bool background = true;
    };
    FrameClears frameClears(const RectT<int>& view, const RectT<int>& image) const;
    // Collects the frame's region from what it clears, what vacated overlays covered and what the
    // items and overlays changed; returns whether more changed than the ants' steps.
    bool collectFrame(tRegion<int>& region, FrameClears& clears, const RectT<int>& view, const RectT<int>& image,
        tRegion<int>& vacated);
    // Clears what the frame clears within its region (whose bounds are box), and leaves the
    // scissor on at box unless the frame is the whole view.
    void clearFrame(const FrameClears& clears, const RectT<int>& view, const RectT<int>& image,
        const tRegion<int>& region, const RectT<int>& box, bool wholeView);
    // Gives every entry without a clipper the mask of the frame's region.
    static void maskUnclipped(std::vector<sDrawItem>& list, GPU::ClipperItem& mask, const tRegion<int>& region);
    // Draws the items and overlays over a region whose bounds the scissor holds (box).
    void paintItems(const ItemsPass& pass, const tRegion<int>& region, const RectT<int>& box);
    // Clears the view outside the image, within clip; leaves the scissor on, at clip.
    void ClearOutside(const RectT<int>& view, const RectT<int>& image, const RectT<int>& clip);
    void ScissorTo(const RectT<int>& rect);
    void StartTimer(int period);
    void KillTimer();
    // Draws the frame a tick asks for into the surface's kept picture at once, and asks the window
    // to show it only when something was drawn: a frame with nothing to draw is never presented.
    // False when the frame must go through Qt's paint instead.
    bool PaintAhead();
    void SchemeChanged(int code);
    void InitTitle();
    void SetPatternScheme(sPatternScheme& target, const DataView::SpecialScheme& scheme, int code);

    // Base image and transform.
    int m_baseImageState = 0;
    // Repaint scheduling.
    int m_animationRequests = 0;
    int m_interval = RepaintInterval;
    int m_timerId = 0;
    QElapsedTimer m_clock;
    qint64 m_clockBase = 0;
    std::uint64_t m_ticks = 0;
    bool m_ticked = false;
    bool m_fullRepaint = true;
    // What disconnected overlays covered in the last frame: the next frame repaints it, so that
    // an overlay going away (a tool put down when a job starts) redraws only where it was.
    tRegion<int> m_vacated;
    tRegion<int> m_lastFrameRegion;
    // Whether the last paint drew anything (its region is then m_lastFrameRegion).
    bool m_paintDrew = false;
    // The ants' pixels of each phase, shown again in place of a tick's frame.
    KeptTicks m_keptTicks;
    // Set while a tick's frame is drawn ahead of Qt's paint: only then may a frame be shown from
    // kept pixels (a grab or an expose draws the picture itself).
    bool m_tickAhead = false;
    bool m_sleeping = false;
    // A frame asked for at once in an inactive application waits for the next turn of the loop.
    bool m_paintAheadQueued = false;
    QColor m_background { 136, 136, 136 };
    // Schemes.
    sPatternScheme m_ants { Qt::white, Qt::black, 4 };
    sPatternScheme m_protected { QColor(240, 240, 200), QColor(15, 15, 15), 4 };
    sPatternScheme m_transparency { QColor(214, 214, 214), Qt::white, 8 };
    QColor m_maskColor { 255, 0, 0, 128 };
    // Transform.
    int m_specialPivot = 0;
    PointT<double> m_pivot { 0, 0 };
    PointT<double> m_announcedPivot { -1, -1 };
    PointT<double> m_targetPivot { 0, 0 };
    PointT<double> m_targetScale { 1, 1 };
    SizeT<int> m_targetImageSize { NoTargetSize, NoTargetSize };
    PointT<double> m_scale { 1, 1 };
    PointT<double> m_offset { 0, 0 };
    // Items.
    ItemList m_items;
    std::vector<Decoration*> m_overlays;
    std::vector<sDrawItem> m_paintItems;
    std::vector<sDrawItem> m_paintOverlays;
    float m_clipDepth = 0.0f;
    PointT<int> m_lastFramePos { 0, 0 };
    int m_screenCount = 0;
    CMM::cProfile::ptr_t m_displayProfile;
    // Title.
    DataView::TitleScheme m_titleScheme;
    QString m_title;
    std::unique_ptr<Decoration> m_titleOverlay;
    // Cursors.
    int m_cursorNesting = 0;
    bool m_hadOwnCursor = false;
    QCursor m_savedCursor;
};

} // namespace Nuvra::GPU
