#pragma once

// The image window's layout. It manages no layout items: it places the window's fixed parts by hand
// - the two views, the before/after tabs of tabbed mode, the scroll bars and the square where they
// meet, the splitter line of divided and twin mode, the rulers (through the assistant) and the
// progress panel - and carries out every split-mode change: creating the slave view, showing and
// hiding views and tabs, view titles, the splitter's cursor and colour, dragging the splitter and
// the divide factor. It paints the window's background. GUI thread only.

#include "dataview/splittypes.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QLayout>

class NuvraStyledPushBTab;
class QFrame;
class QHBoxLayout;
class QPaintEvent;
class QScrollBar;

namespace Nuvra::GPU {
class FastViewport;
}

namespace Nuvra::DataView {

class Assistant;
class ImageWindow;
class MultiViewport;
class NativeWindowWidget;

// The small square where the two scroll bars meet.
class ScrollBarsJoint : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class ImageWindowLayout : public QLayout
{
    Q_OBJECT

public:
    static constexpr int MinimumViewSide = 131;
    static constexpr int SplitterWidth = 3;
    static constexpr double MinDivideFactor = 0.1;
    static constexpr double MaxDivideFactor = 0.9;
    static constexpr double DivideEpsilon = 1e-6;
    static constexpr double TwinFactor = 0.5;
    static constexpr int BoldWeight = 75;
    static constexpr int NormalWeight = 50;
    static constexpr int ProgressMinHeight = 24;

    ImageWindowLayout(ImageWindow* window, MultiViewport* multiViewport);
    ~ImageWindowLayout() override;

    // QLayout: no items; the parts are placed by setGeometry.
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal | Qt::Vertical; }
    bool isEmpty() const override { return false; }
    int count() const override { return 0; }
    void addItem(QLayoutItem*) override { }
    QLayoutItem* itemAt(int) const override { return nullptr; }
    QLayoutItem* takeAt(int) override { return nullptr; }
    bool hasHeightForWidth() const override { return false; }
    int heightForWidth(int) const override { return -1; }
    int minimumHeightForWidth(int) const override { return -1; }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

    void SetAssistant(Assistant* assistant) noexcept { m_assistant = assistant; }
    NuvraStyledPushBTab* Tab(eSplitIndex index) const { return m_tabs[index == SplitSlave ? 1 : 0]; }
    QScrollBar* VerticalScrollBar() const noexcept { return m_vertScroll; }
    QScrollBar* HorizontalScrollBar() const noexcept { return m_horzScroll; }
    QFrame* SplitterLine() const noexcept { return m_splitter; }
    ScrollBarsJoint* Joint() const noexcept { return m_joint; }
    const IRect& ViewArea() const noexcept { return m_viewArea; }
    QWidget* PlacementView() const noexcept { return m_placementView; }

    void RetranslateTabs();
    void SetSplitTitled(bool titled);
    void UpdateTitlesAligment();
    void SetSplitMode(eSplitMode mode, eSplitDirection direction);
    void SetSlaveScreen(eSplitMode mode, eSplitIndex active, eSplitIndex previous);
    bool SplitterCanDrag() const;
    void SetSplitDirection(eSplitDirection direction);
    void SetSplitSwapped(bool swapped);
    bool UpdateViewportsAligment();
    eSplitIndex SplitTabbedIndex() const noexcept { return m_tabIndex; }
    void SetSplitTabbedIndex(eSplitIndex index, bool notify);
    void OnTabClicked(eSplitIndex index);
    void StartDragSplitter(const IPoint& grab);
    void DragSplitter(const IPoint& p);
    void StopDragSplitter(const IPoint& p);
    bool IsDraggingSplitter() const noexcept { return m_dragging; }
    void SetDivideFactor(double f);
    void OnPaint(QPaintEvent* event);

    // The progress panel (hosted by a placeholder at the top of the view area).
    QWidget* ProgressWidget() const noexcept { return m_progress; }
    NativeWindowWidget* ProgressHost() const noexcept { return m_progressHost; }
    void SetProgressWidget(QWidget* widget);
    void ShowProgressWidget();
    bool RefreshProgressPosition();

private:
    ImageWindow* window() const;
    void SetTabBold(int tab, bool bold);
    void PlaceSplitViews(IRect area);
    void Relayout();
    void SetBothSpecialPivots();
    void AfterAlignmentChange(bool divided);
    QSize SizeFor(bool hint) const;

    MultiViewport* m_multiViewport;
    NuvraStyledPushBTab* m_tabs[2] = { nullptr, nullptr };
    QScrollBar* m_vertScroll = nullptr;
    QScrollBar* m_horzScroll = nullptr;
    QHBoxLayout* m_bottomBar = nullptr;
    ScrollBarsJoint* m_joint = nullptr;
    Assistant* m_assistant = nullptr;
    int m_alignment = 0;
    QWidget* m_progress = nullptr;
    NativeWindowWidget* m_progressHost = nullptr;
    bool m_titled = false;
    QString m_titles[2];
    eSplitIndex m_tabIndex = SplitMaster;
    bool m_dragging = false;
    IPoint m_grabPoint;
    IPoint m_dragPoint;
    QWidget* m_placementView = nullptr;
    IRect m_viewArea;
    QFrame* m_splitter = nullptr;
};

} // namespace Nuvra::DataView
