// Placement of the image window's parts and the split-mode changes. Rectangles follow the views'
// convention: right and bottom exclusive.

#include "dataview/imagewindowlayout.h"

#include "dataview/assistant.h"
#include "dataview/imagewindow.h"
#include "dataview/multiviewport.h"
#include "dataview/nativewindowwidget.h"
#include "gpu/fastviewport.h"
#include "gui/base/stylelink.h"
#include "gui/buttons/nuvrastyledpushbtab.h"
#include "style/stylehost.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QWindow>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>

#include <cmath>

namespace Nuvra::DataView {

using GPU::FastViewport;

namespace {

// Index 0 goes with the master view and its tab, index 1 with the slave's, as in Tab().
// QT_TRANSLATE_NOOP only marks the words for translation; RetranslateTabs and SetSplitTitled look
// them up at run time.
const char* const TitleTexts[2]
    = { QT_TRANSLATE_NOOP("ImageWindow", "After"), QT_TRANSLATE_NOOP("ImageWindow", "Before") };

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3. The negative side matters
// when the area is narrower than the splitter.
int roundHalfAway(double v)
{
    return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// Passes width and height because QRect::right() is inclusive: left 10 and right 20 here become a
// QRect of width 10 whose right() is 19.
QRect toQRect(const IRect& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Accepts null, so callers can pass a view that has not been created yet.
void setGeometryIfChanged(QWidget* w, const QRect& r)
{
    if (w && w->geometry() != r)
        w->setGeometry(r);
}

int specialPivotFor(eSplitDirection direction)
{
    return direction == SplitLeftRight ? 1 : -1;
}

} // namespace

void ScrollBarsJoint::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::Midlight));
    p.setBrush(palette().brush(QPalette::Window));
    // A one-pixel pen makes drawRect cover one pixel more than the size it is given. At width 17
    // the outline runs over columns 0 to 15 and leaves the last column, and likewise the last row,
    // unpainted.
    p.drawRect(0, 0, width() - 2, height() - 2);
    p.drawLine(0, 0, width() - 2, height() - 2);
}

// The tabs, bars, joint and splitter are created as children of the window, which deletes them.
// The layout itself owns just the box m_bottomBar.
ImageWindowLayout::ImageWindowLayout(ImageWindow* window, MultiViewport* multiViewport)
    : QLayout(window)
    , m_multiViewport(multiViewport)
{
    for (int i = 0; i < 2; ++i) {
        m_tabs[i] = new NuvraStyledPushBTab(window);
        m_tabs[i]->hide();
        m_titles[i] = QString::fromLatin1(TitleTexts[i]);
    }
    // Matches the initial m_tabIndex, SplitMaster. The checked state, the bold font and m_tabIndex
    // must describe the same tab.
    m_tabs[0]->setChecked(true);
    SetTabBold(0, true);
    SetTabBold(1, false);

    m_vertScroll = new QScrollBar(Qt::Vertical, window);
    m_vertScroll->setObjectName(QStringLiteral("VertScroll"));
    m_vertScroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    GUI::StyleLink::setNuvraShape(m_vertScroll, "ScrollOver");
    m_horzScroll = new QScrollBar(Qt::Horizontal, window);
    m_horzScroll->setObjectName(QStringLiteral("HorzScroll"));
    // Ignored across lets the box squeeze the bar to whatever width is left beside the joint; its
    // height still comes from the size hint.
    m_horzScroll->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    GUI::StyleLink::setNuvraShape(m_horzScroll, "ScrollOver");

    // A free-standing box: this layout sets its geometry by hand.
    m_bottomBar = new QHBoxLayout;
    m_bottomBar->setObjectName(QStringLiteral("InfoBarLayout"));
    m_bottomBar->setSpacing(0);
    m_bottomBar->setContentsMargins(0, 0, 0, 0);
    m_bottomBar->addWidget(m_horzScroll);

    m_joint = new ScrollBarsJoint(window);
    m_joint->setObjectName(QStringLiteral("ScrollBarsJoint"));

    m_splitter = new QFrame(window);
    m_splitter->setObjectName(QStringLiteral("SplitterLine"));
    m_splitter->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_splitter->hide();
}

ImageWindowLayout::~ImageWindowLayout()
{
    // The box has no parent, so nothing else deletes it. Deleting a box layout frees its items but
    // not their widgets, so the horizontal bar stays with the window.
    delete m_bottomBar;
}

// The cast holds because the constructor takes an ImageWindow and installs the layout on it; the
// layout must not be moved to another kind of widget.
ImageWindow* ImageWindowLayout::window() const
{
    return static_cast<ImageWindow*>(parentWidget());
}

// Changes the weight on a copy of the tab's current font, so family and size stay as they are. The
// tab argument indexes m_tabs directly and must be 0 or 1.
void ImageWindowLayout::SetTabBold(int tab, bool bold)
{
    QFont f = m_tabs[tab]->font();
    const int weight = bold ? BoldWeight : NormalWeight;
    if ((f.weight() > QFont::Normal) != bold || f.weight() != QFont::Weight(weight)) {
        f.setWeight(bold ? QFont::Bold : QFont::Normal);
        m_tabs[tab]->setFont(f);
    }
}

// Adds up the same parts that setGeometry cuts away, so a new part has to be entered in both. With
// bars 17 thick, tabs of 60 by 24 and rulers of 20, tabbed mode gives 131 + 17 + 120 + 20 = 288
// across and 131 + 17 + 25 + 20 = 193 down. The first tab stands for both.
QSize ImageWindowLayout::SizeFor(bool hint) const
{
    const auto sz = [hint](const QWidget* w) { return hint ? w->sizeHint() : w->minimumSizeHint(); };
    int w = MinimumViewSide + sz(m_vertScroll).width();
    int h = MinimumViewSide + (hint ? m_bottomBar->sizeHint() : m_bottomBar->minimumSize()).height();
    if (m_multiViewport->SplitMode() == SplitModeTabbed) {
        w += 2 * sz(m_tabs[0]).width();
        h += sz(m_tabs[0]).height() + 1;
    }
    if (m_assistant && m_assistant->RulersEnabled()) {
        w += m_assistant->RulerSize();
        h += m_assistant->RulerSize();
    }
    return QSize(w, h);
}

QSize ImageWindowLayout::minimumSize() const
{
    return SizeFor(false);
}

QSize ImageWindowLayout::sizeHint() const
{
    return SizeFor(true);
}

// Works inwards: the tab strip comes off the top, then the style's border, then the bars. What
// remains after the rulers is stored as m_viewArea and given to the views. Each step reads the
// rectangle left by the one before, so their order decides the result.
void ImageWindowLayout::setGeometry(const QRect& r)
{
    // An empty QRect has right() one less than left(), so zero sizes end here too, and m_viewArea
    // and the stored geometry keep their last usable values.
    if (r.right() < r.left() || r.bottom() < r.top())
        return;
    // Stores the rectangle that geometry() returns, which Relayout uses to repeat the pass.
    QLayout::setGeometry(r);
    // Turns the inclusive right and bottom of QRect into exclusive ones: a width of 100 from 0 has
    // right() 99 and becomes 100.
    IRect a(r.left(), r.top(), r.right() + 1, r.bottom() + 1);

    const eSplitMode mode = m_multiViewport->SplitMode();
    if (mode == SplitModeTabbed) {
        const bool swapped = m_multiViewport->SplitSwapped();
        // The slave's tab stands on the left unless swapped, the same side its view takes in a
        // left-right split.
        NuvraStyledPushBTab* left = swapped ? m_tabs[0] : m_tabs[1];
        NuvraStyledPushBTab* right = swapped ? m_tabs[1] : m_tabs[0];
        const int h = left->sizeHint().height();
        // The right tab gets the odd pixel: a width of 101 from 0 is divided into 50 and 51.
        const int mid = a.left + r.width() / 2;
        setGeometryIfChanged(left, QRect(a.left, a.top, mid - a.left, h));
        setGeometryIfChanged(right, QRect(mid, a.top, a.right - mid, h));
        a.top += h;
    }
    if (AppVars::usingNuvraStyle)
        a = a.adjusted(1, 1, -1, -1);

    const int hh = m_horzScroll->sizeHint().height();
    const int vw = m_vertScroll->sizeHint().width();
    setGeometryIfChanged(m_vertScroll, QRect(a.right - vw, a.top, vw, a.bottom - hh - a.top));
    setGeometryIfChanged(m_joint, QRect(a.right - vw, a.bottom - hh, vw, hh));
    // Taken off before the bottom bar is placed, so that bar ends where the joint begins instead
    // of running under it.
    a.right -= vw;
    m_bottomBar->setGeometry(QRect(a.left, a.bottom - hh, a.right - a.left, hh));
    a.bottom -= hh;

    // The assistant gets the rectangle with tabs, border and bars already cut off.
    if (m_assistant)
        m_assistant->SetRulersGeometry(a);
    if (AppVars::usingNuvraStyle) {
        a.right -= 1;
        a.bottom -= 1;
    }
    // Stored before any view is placed. Tab clicks, splitter dragging and the progress strip use
    // it between layout passes, so it has to agree with what is on screen.
    m_viewArea = a;

    if (mode == SplitModeSingle || mode == SplitModeTabbed) {
        FastViewport* active = m_multiViewport->ActiveViewport();
        if (!active)
            active = m_multiViewport->Viewport(SplitMaster);
        m_placementView = active;
        // The hidden view is resized as well, and first, so a later tab click normally finds it at
        // the right size.
        if (mode == SplitModeTabbed)
            for (int i = 0; i < 2; ++i)
                if (FastViewport* v = m_multiViewport->Viewport(i); v && v != active)
                    setGeometryIfChanged(v, toQRect(a));
        setGeometryIfChanged(active, toQRect(a));
    } else {
        PlaceSplitViews(a);
    }
    // The strip hangs from the top of m_viewArea, so it has to follow once that has changed.
    if (m_progress && m_progress->isVisible())
        RefreshProgressPosition();
}

// "First" is the left or top part, which shows the slave unless swapped. The parts are computed
// along one axis, with the splitter's 3 pixels taken out before the division, and placed in an
// order that depends on which one grows.
void ImageWindowLayout::PlaceSplitViews(IRect a)
{
    const bool swapped = m_multiViewport->SplitSwapped();
    const bool divided = m_multiViewport->SplitMode() == SplitModeDivided;
    const bool across = m_multiViewport->SplitDirection() == SplitTopBottom;
    const eSplitIndex firstIndex = swapped ? SplitMaster : SplitSlave;
    const eSplitIndex secondIndex = swapped ? SplitSlave : SplitMaster;
    FastViewport* first = m_multiViewport->Viewport(firstIndex);
    FastViewport* second = m_multiViewport->Viewport(secondIndex);
    const double f = divided ? m_multiViewport->DivideFactor() : TwinFactor;
    // The divide factor is the master's share. Unswapped, the first part is the slave's and gets
    // the rest: factor 0.3 in an area 803 wide gives share 0.7 of 800, so e = 560, the splitter
    // covers 560 to 563 and the master gets the last 240.
    const double share = swapped ? f : 1 - f;

    QRect firstRect, splitRect, secondRect;
    ISize combined;
    int e;
    int firstExtent;
    if (!across) {
        const int w = a.width() - SplitterWidth;
        e = roundHalfAway(share * w);
        firstRect = QRect(a.left, a.top, e, a.height());
        splitRect = QRect(a.left + e, a.top, SplitterWidth, a.height());
        // Measured from the right edge instead of from the share, so rounding leaves no gap. Twin
        // mode with 801 pixels to share gives 401 and 400.
        secondRect = QRect(a.left + e + SplitterWidth, a.top, a.right - (a.left + e + SplitterWidth), a.height());
        // The size of both views put together, without the splitter; vmrect gets it along with the
        // size of one part.
        combined = ISize(w, a.height());
        // The extent from before this pass, read while the view still has its old geometry; it
        // tells below whether the first part grows.
        firstExtent = first ? first->width() : 0;
    } else {
        const int h = a.height() - SplitterWidth;
        e = roundHalfAway(share * h);
        firstRect = QRect(a.left, a.top, a.width(), e);
        splitRect = QRect(a.left, a.top + e, a.width(), SplitterWidth);
        secondRect = QRect(a.left, a.top + e + SplitterWidth, a.width(), a.bottom - (a.top + e + SplitterWidth));
        combined = ISize(a.width(), h);
        firstExtent = first ? first->height() : 0;
    }
    // Set to the left or top view even when that is null, in which case RefreshProgressPosition
    // does nothing.
    m_placementView = first;

    const auto place = [&](eSplitIndex index, FastViewport* v, const QRect& rect) {
        if (!v)
            return;
        if (divided) {
            // The pivot is refreshed with the size the view is about to get, not the one it has,
            // so this must come before setGeometry.
            const ISize part(rect.width(), rect.height());
            m_multiViewport->RefreshFutureUnitPivot(index, part, m_multiViewport->vmrect(index, part, combined));
        }
        setGeometryIfChanged(v, rect);
    };
    // The view whose part shrinks goes first, so the two never overlap on the way.
    if (firstExtent < e) {
        // The first part grows here, say from 300 to 400, so the second gives up its 100 pixels,
        // the splitter moves into place, and then the first expands.
        place(secondIndex, second, secondRect);
        setGeometryIfChanged(m_splitter, splitRect);
        place(firstIndex, first, firstRect);
    } else {
        place(firstIndex, first, firstRect);
        setGeometryIfChanged(m_splitter, splitRect);
        place(secondIndex, second, secondRect);
    }
}

// Repeats the last pass at once with the same rectangle, for changes that move parts without
// resizing the window. Before the first pass geometry() is invalid, and activate() leaves the size
// to Qt.
void ImageWindowLayout::Relayout()
{
    if (geometry().isValid())
        setGeometry(geometry());
    else
        activate();
}

// m_titles holds the untranslated source words, which serve as lookup keys, so this can run again
// after each language change. Storing translated text there would break the next lookup.
void ImageWindowLayout::RetranslateTabs()
{
    const eSplitMode mode = m_multiViewport->SplitMode();
    for (int i = 0; i < 2; ++i) {
        if (m_titles[i].isEmpty())
            continue;
        const QString text = QCoreApplication::translate("ImageWindow", m_titles[i].toLatin1().constData());
        m_tabs[i]->setText(text);
        // View titles belong to divided and twin mode. The comparison relies on eSplitMode placing
        // these two after single and tabbed, as do the other mode comparisons here.
        if (m_titled && mode > SplitModeTabbed)
            if (FastViewport* v = m_multiViewport->Viewport(i))
                v->SetTitle(text);
    }
}

void ImageWindowLayout::SetSplitTitled(bool titled)
{
    // With titles already on, the texts stay valid but the sides may have changed, as when going
    // from divided to twin with another direction, so the alignment is still refreshed.
    if (titled == m_titled) {
        if (titled)
            UpdateTitlesAligment();
        return;
    }
    m_titled = titled;
    const bool show = m_titled && m_multiViewport->SplitMode() > SplitModeTabbed;
    for (int i = 0; i < 2; ++i) {
        FastViewport* v = m_multiViewport->Viewport(i);
        if (!v || m_titles[i].isEmpty())
            continue;
        // An empty string takes the title off the view.
        v->SetTitle(show ? QCoreApplication::translate("ImageWindow", m_titles[i].toLatin1().constData()) : QString());
    }
    UpdateTitlesAligment();
}

// Puts each title at the outer edge of its view, away from the splitter. Unswapped left-right has
// the slave on the left, so its title goes bottom left and the master's bottom right; in
// top-bottom the upper view's title goes to the top and the lower one's to the bottom.
void ImageWindowLayout::UpdateTitlesAligment()
{
    if (!m_titled || m_multiViewport->SplitMode() <= SplitModeTabbed)
        return;
    const bool swapped = m_multiViewport->SplitSwapped();
    int wanted[2];
    if (m_multiViewport->SplitDirection() == SplitLeftRight) {
        wanted[0] = (swapped ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignBottom;
        wanted[1] = (swapped ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignBottom;
    } else {
        wanted[0] = Qt::AlignLeft | (swapped ? Qt::AlignTop : Qt::AlignBottom);
        wanted[1] = Qt::AlignLeft | (swapped ? Qt::AlignBottom : Qt::AlignTop);
    }
    for (int i = 0; i < 2; ++i) {
        FastViewport* v = m_multiViewport->Viewport(i);
        if (!v)
            continue;
        DataView::TitleScheme scheme;
        // The current scheme is read first so that changing the flags leaves its other settings
        // alone.
        v->GetTitleScheme(scheme);
        if (scheme.flags == wanted[i]) {
            v->AlignTitleDecoration();
        } else {
            scheme.flags = wanted[i];
            v->SetTitleScheme(scheme);
        }
    }
}

// Signals are held back from the first change until views, tabs, titles and splitter agree, then
// the two emits announce the result. The mode and direction are stored first because the helpers
// called below read them from m_multiViewport.
void ImageWindowLayout::SetSplitMode(eSplitMode mode, eSplitDirection direction)
{
    m_multiViewport->LockSignalPropagation();
    // Read before the mode is overwritten; it decides about the pivot reset and which view counts
    // as the previous one.
    const eSplitMode old = m_multiViewport->SplitMode();
    m_multiViewport->SetSplitMode(mode);
    m_multiViewport->SetSplitDirection(direction);
    if (old == SplitModeDivided && mode != SplitModeDivided)
        m_multiViewport->ResetUnitPivot();
    // In tabbed mode the current tab's view was the one in use; from the other modes the master is
    // taken.
    const eSplitIndex previous = old == SplitModeTabbed ? m_tabIndex : SplitMaster;

    if (mode == SplitModeSingle || mode == SplitModeTabbed) {
        // Single mode ends on the master whatever tab was open, while tabbed mode returns to the
        // tab remembered in m_tabIndex.
        SetSlaveScreen(mode, mode == SplitModeSingle ? SplitMaster : m_tabIndex, previous);
        for (auto* tab : m_tabs)
            tab->setVisible(mode == SplitModeTabbed);
        SetSplitTitled(false);
        m_splitter->hide();
    } else {
        SetSlaveScreen(mode, m_multiViewport->ActiveIndex(), previous);
        QPalette pal = m_splitter->palette();
        // A plain QFrame line is drawn in the WindowText colour: light grey for the movable
        // splitter, dark grey for the fixed one of twin mode.
        pal.setBrush(QPalette::All, QPalette::WindowText,
            QBrush(mode == SplitModeDivided ? Qt::lightGray : Qt::darkGray, Qt::SolidPattern));
        m_splitter->setPalette(pal);
        m_splitter->show();
        // Comes after SetSlaveScreen, which creates the slave; a title set sooner would reach just
        // the master on the first split.
        SetSplitTitled(true);
        for (auto* tab : m_tabs)
            tab->hide();
    }
    // SetSlaveScreen returns before its own Relayout in tabbed mode, and the tab strip has to be
    // taken out of the view area.
    if (mode == SplitModeTabbed)
        Relayout();
    m_multiViewport->RefreshDefferedImageTransform();
    if (m_assistant)
        m_assistant->SetSplitMode(mode);
    m_multiViewport->UnlockSignalPropagation();
    m_multiViewport->emitSetBaseImage();
    m_multiViewport->emitViewportMoved();
}

// Both views get the same value, 1 for left-right and -1 otherwise; a slave not yet created is
// passed over.
void ImageWindowLayout::SetBothSpecialPivots()
{
    const int special = specialPivotFor(m_multiViewport->SplitDirection());
    for (int i = 0; i < 2; ++i)
        if (FastViewport* v = m_multiViewport->Viewport(i))
            v->SetSpecialPivot(special);
}

// Creates the slave the first time a mode other than single is asked for, then sets which views
// are visible and what hiding does to their contexts. Going back to single hides the slave without
// deleting it, so later splits reuse it.
void ImageWindowLayout::SetSlaveScreen(eSplitMode mode, eSplitIndex active, eSplitIndex previous)
{
    ImageWindow* w = window();
    if (mode == SplitModeSingle) {
        m_multiViewport->SetActiveIndex(active);
        if (active != previous)
            m_multiViewport->DefferedSyncViewports(previous, active);
        for (int i = 0; i < 2; ++i) {
            FastViewport* v = m_multiViewport->Viewport(i);
            if (!v)
                continue;
            // Set before setVisible, because the flag has to be in force when the hide happens.
            v->SetDestroyContextOnHide(true);
            v->setVisible(i == active);
        }
        // Uses the area of the last layout pass; before the first one the area is empty and
        // setGeometry places the view later.
        if (FastViewport* v = m_multiViewport->Viewport(active); v && !m_viewArea.isEmpty())
            setGeometryIfChanged(v, toQRect(m_viewArea));
        return;
    }
    if (!m_multiViewport->Viewport(SplitSlave)) {
        FastViewport* master = m_multiViewport->Viewport(SplitMaster);
        auto* slave = new FastViewport(w);
        slave->setObjectName(QStringLiteral("ImageWindowSlaveViewport"));
        slave->setVisible(active == SplitSlave);
        // The settings are copied once, at creation, so the slave starts out looking and reacting
        // like the master.
        if (master) {
            slave->setMouseTracking(master->hasMouseTracking());
            slave->SetBgrColor(master->BackgroundColor());
            slave->setDisplayProfile(master->displayProfile());
        }
        m_multiViewport->SetViewport(SplitSlave, slave);
        // A new child widget is stacked on top of its siblings, so the visible progress strip has
        // to be raised above the slave again.
        if (m_progressHost && m_progressHost->isVisible())
            m_progressHost->raise();
    }
    m_multiViewport->SetActiveIndex(active);

    if (mode == SplitModeTabbed) {
        if (active != previous)
            m_multiViewport->DefferedSyncViewports(previous, active);
        for (int i = 0; i < 2; ++i) {
            FastViewport* v = m_multiViewport->Viewport(i);
            if (!v)
                continue;
            if (i == active) {
                v->SetDestroyContextOnHide(false);
                v->show();
            } else {
                // The flag is on for this one hide and off afterwards, so that later tab clicks,
                // which hide a view too, keep its context and switch back quickly.
                v->SetDestroyContextOnHide(true);
                v->RefreshContextCliping(true);
                v->hide();
                v->SetDestroyContextOnHide(false);
            }
        }
        return;
    }

    // The result can be ignored, since the Relayout at the end runs in any case.
    UpdateViewportsAligment();
    if (mode == SplitModeTwin) {
        m_multiViewport->DefferedSyncViewports(previous, SplitNoView);
    } else {
        SetBothSpecialPivots();
        m_multiViewport->SetUnitPivot(previous);
    }
    for (int i = 0; i < 2; ++i) {
        FastViewport* v = m_multiViewport->Viewport(i);
        if (!v)
            continue;
        // True for the view not on the current tab, for example the slave when m_tabIndex is the
        // master. A widget gets a hide event only if it was visible, hence the show before the
        // hide.
        if (!v->destroyContextOnHide() && i != m_tabIndex) {
            // Release a context kept from tabbed mode.
            v->show();
            v->SetDestroyContextOnHide(true);
            v->hide();
        }
        v->RefreshContextCliping(true);
        v->SetDestroyContextOnHide(true);
        v->show();
    }
    Relayout();
}

// Twin mode keeps its fixed half-and-half division, so its line does not move.
bool ImageWindowLayout::SplitterCanDrag() const
{
    return m_multiViewport->SplitMode() == SplitModeDivided;
}

// Returns true when the arrangement changed and the window is visible, which tells the caller to
// lay out again. While hidden the new code is still stored, and the next setGeometry places the
// views by it.
bool ImageWindowLayout::UpdateViewportsAligment()
{
    const bool across = m_multiViewport->SplitDirection() == SplitTopBottom;
    // Cursor and line shape are set before the comparison below, since going from divided to twin
    // changes the cursor while the arrangement stays the same.
    if (m_multiViewport->SplitMode() == SplitModeDivided)
        m_splitter->setCursor(across ? Qt::SplitVCursor : Qt::SplitHCursor);
    else
        m_splitter->setCursor(Qt::ArrowCursor);
    m_splitter->setFrameStyle((across ? QFrame::HLine : QFrame::VLine) | QFrame::Plain);
    // Bit 1 is top-bottom and bit 0 is swapped, so a swapped top-bottom split gives 3. The initial
    // 0 stands for left-right, not swapped.
    const int code = (across ? 2 : 0) | (m_multiViewport->SplitSwapped() ? 1 : 0);
    if (code == m_alignment)
        return false;
    m_alignment = code;
    return window()->isVisible();
}

// Called after the signal lock is released, so that listeners hear of the finished arrangement.
void ImageWindowLayout::AfterAlignmentChange(bool divided)
{
    if (m_assistant)
        m_assistant->Update(true, divided, divided);
    m_multiViewport->emitViewportMoved();
    m_multiViewport->EmitDefferedUpdate(false);
}

void ImageWindowLayout::SetSplitDirection(eSplitDirection direction)
{
    if (direction == m_multiViewport->SplitDirection())
        return;
    // Stored in single and tabbed mode too, where nothing on screen depends on it.
    m_multiViewport->SetSplitDirection(direction);
    const eSplitMode mode = m_multiViewport->SplitMode();
    if (mode < SplitModeDivided)
        return;
    const bool divided = mode == SplitModeDivided;
    if (divided)
        SetBothSpecialPivots();
    m_multiViewport->LockSignalPropagation();
    const bool relayout = UpdateViewportsAligment();
    UpdateTitlesAligment();
    if (relayout)
        Relayout();
    m_multiViewport->UnlockSignalPropagation();
    AfterAlignmentChange(divided);
}

void ImageWindowLayout::SetSplitSwapped(bool swapped)
{
    if (swapped == m_multiViewport->SplitSwapped())
        return;
    m_multiViewport->SetSplitSwapped(swapped);
    const eSplitMode mode = m_multiViewport->SplitMode();
    if (mode == SplitModeSingle)
        return;
    // The visible view stays the same; the pass just exchanges the places of the two tabs. For a
    // hidden window the next setGeometry reads the new order.
    if (mode == SplitModeTabbed) {
        if (window()->isVisible()) {
            m_multiViewport->LockSignalPropagation();
            Relayout();
            m_multiViewport->UnlockSignalPropagation();
        }
        return;
    }
    const bool divided = mode == SplitModeDivided;
    m_multiViewport->LockSignalPropagation();
    if (divided)
        m_multiViewport->SetDivideFactor(1 - m_multiViewport->DivideFactor());
    const bool relayout = UpdateViewportsAligment();
    UpdateTitlesAligment();
    if (relayout)
        Relayout();
    if (divided)
        m_multiViewport->RefreshDefferedImageTransform();
    m_multiViewport->UnlockSignalPropagation();
    AfterAlignmentChange(divided);
}

// Outside tabbed mode this records the tab that SetSplitMode will open next. In tabbed mode it
// sets the button's checked state; m_tabIndex and the views are changed by OnTabClicked.
void ImageWindowLayout::SetSplitTabbedIndex(eSplitIndex index, bool)
{
    if (index != SplitMaster && index != SplitSlave)
        return;
    if (m_multiViewport->SplitMode() != SplitModeTabbed) {
        SetTabBold(m_tabIndex == SplitSlave ? 1 : 0, false);
        SetTabBold(index, true);
        m_tabIndex = index;
    }
    m_tabs[index]->setChecked(true);
}

// Makes the chosen view active and syncs it before it becomes visible. The new view is sized and
// shown before the old one is hidden, so the window's background does not show through between
// them.
void ImageWindowLayout::OnTabClicked(eSplitIndex index)
{
    if (index != SplitMaster && index != SplitSlave)
        return;
    m_multiViewport->LockSignalPropagation();
    const eSplitIndex old = m_tabIndex;
    SetTabBold(old == SplitSlave ? 1 : 0, false);
    SetTabBold(index, true);
    m_tabIndex = index;
    m_multiViewport->SetActiveIndex(index);
    m_multiViewport->DefferedSyncViewports(old, index);
    FastViewport* shown = m_multiViewport->Viewport(index);
    FastViewport* other = m_multiViewport->Viewport(index == SplitMaster ? SplitSlave : SplitMaster);
    if (shown) {
        if (!m_viewArea.isEmpty())
            setGeometryIfChanged(shown, toQRect(m_viewArea));
        shown->show();
    }
    if (other)
        other->hide();
    // Keeps the progress strip tied to a view that is visible.
    m_placementView = shown;
    m_multiViewport->RefreshDefferedImageTransform();
    m_multiViewport->UnlockSignalPropagation();
    m_multiViewport->emitSetBaseImage();
}

// The grab point is measured from the splitter's own left or top edge; DragSplitter subtracts it
// so the line does not jump under the pointer.
void ImageWindowLayout::StartDragSplitter(const IPoint& grab)
{
    m_dragging = true;
    m_grabPoint = grab;
}

// Turns a point in the window's coordinates into the first part's share, the reverse of
// PlaceSplitViews. With the area from 20 to 823, a grab of 1 and x at 581, (581 - 20 - 1) / 800 =
// 0.7, which unswapped becomes a master's factor of 0.3.
void ImageWindowLayout::DragSplitter(const IPoint& p)
{
    m_dragPoint = p;
    const IRect& v = m_viewArea;
    double f;
    if (m_multiViewport->SplitDirection() == SplitTopBottom)
        f = double(p.y - v.top - m_grabPoint.y) / (v.bottom - v.top - SplitterWidth);
    else
        f = double(p.x - v.left - m_grabPoint.x) / (v.right - v.left - SplitterWidth);
    // An area exactly as wide as the splitter divides by zero and gives infinity or NaN, so the
    // factor is left alone.
    if (!std::isfinite(f))
        return;
    f = std::clamp(f, MinDivideFactor, MaxDivideFactor);
    SetDivideFactor(m_multiViewport->SplitSwapped() ? f : 1 - f);
}

void ImageWindowLayout::StopDragSplitter(const IPoint& p)
{
    // Applies the release point while IsDraggingSplitter() is still true.
    DragSplitter(p);
    m_dragging = false;
}

void ImageWindowLayout::SetDivideFactor(double f)
{
    f = std::clamp(f, MinDivideFactor, MaxDivideFactor);
    // Mouse moves that do not change the factor, such as those past the 0.1 or 0.9 limit, cost no
    // layout pass.
    if (std::fabs(f - m_multiViewport->DivideFactor()) <= DivideEpsilon)
        return;
    // Kept in other modes and while hidden as well; PlaceSplitViews reads it the next time divided
    // mode is laid out.
    m_multiViewport->SetDivideFactor(f);
    if (m_multiViewport->SplitMode() == SplitModeDivided && window()->isVisible()) {
        // The views need their new sizes before they are synced.
        Relayout();
        m_multiViewport->OnSyncSyncViewportsManual();
    }
}

void ImageWindowLayout::OnPaint(QPaintEvent* event)
{
    // Qt allows painting on a widget only during its paint event, so this has to be called from
    // the window's paintEvent.
    QPainter p(window());
    p.setClipRegion(event->region());
    p.fillRect(window()->rect(), QBrush(window()->palette().color(QPalette::Light), Qt::SolidPattern));
}

// Replaces the panel and leaves the new one hidden until ShowProgressWidget. The host is created
// on the first call and reused; it is hidden and emptied before the new panel goes in. Null just
// removes the current panel.
void ImageWindowLayout::SetProgressWidget(QWidget* widget)
{
    ImageWindow* w = window();
    if (!m_progressHost) {
        m_progressHost = new NativeWindowWidget(w);
        m_progressHost->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    m_progressHost->hide();
    m_progressHost->dropStuff();
    if (!widget) {
        if (m_progress)
            m_progress->hide();
        m_progress = nullptr;
        return;
    }
    // A panel managed by another widget's layout would be torn between two owners.
    if (QWidget* p = widget->parentWidget(); p && p->layout() && p->layout()->indexOf(widget) >= 0) {
        qCritical("ProgressWidget has parent layout\n");
        // A refused panel still ends the old one's use, since the host was emptied above.
        if (m_progress)
            m_progress->hide();
        m_progress = nullptr;
        return;
    }
    widget->hide();
    widget->setAutoFillBackground(true);
    widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (m_progress && m_progress != widget)
        m_progress->hide();
    m_progress = widget;
    m_progressHost->setStuff(widget);
}

void ImageWindowLayout::ShowProgressWidget()
{
    if (!m_progress || !m_progressHost || (m_progressHost->isVisible() && m_progress->isVisible()))
        return;
    // Positioned before showing, so the strip does not appear first at an old place.
    RefreshProgressPosition();
    m_progress->setPalette(QApplication::style()->standardPalette());
    m_progressHost->show();
    m_progressHost->raise();
    m_progress->show();
}

// Returns true only if the strip was moved or resized; false also covers having no host or no view
// to place it by.
bool ImageWindowLayout::RefreshProgressPosition()
{
    QWidget* host = m_progressHost;
    if (!host || !m_placementView || !host->parentWidget())
        return false;
    QPoint o(0, 0);
    if (host->parentWidget() != window())
        o = m_placementView->mapTo(host->parentWidget(), QPoint(0, 0));
    // Keeps the strip usable when the panel's hint is small or invalid: 18 or -1 both give 24.
    const int h = std::max(host->sizeHint().height(), ProgressMinHeight);
    const QRect g(o.x() + m_viewArea.left, o.y() + m_viewArea.top, m_viewArea.right - m_viewArea.left, h);
    // A view's window made since the strip was shown (a second view, a new layout) lies above it,
    // while the widgets' order, which QWidget::raise goes by, has the strip on top already.
    if (QWindow* strip = host->windowHandle(); strip && host->isVisible())
        strip->raise();
    // Tested after the raise, because a new view can cover the strip without its geometry
    // changing.
    if (host->geometry() == g)
        return false;
    host->setGeometry(g);
    return true;
}

} // namespace Nuvra::DataView
