// Pictures of a dock line and of a floating dock over a highlighted zone, in the program's style
// at scales 1 and 2, written under the build folder to be looked at.

#include "gui/docking/dockpanelgroup.h"
#include "gui/docking/floatingdock.h"
#include "gui/docking/linedock.h"
#include "gui/docking/linedocklayout.h"
#include "gui/toolpalette/toolpalette.h"
#include "style/stylemanager.h"

#include "dockingtests.h"
#include "support/testpaths.h"

#include <QtCore/QDir>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

namespace test_dockscreenshots {

using namespace Nuvra::GUI;
using Nuvra::Style::StyleManager;
using Nuvra::Test::DockingTest;

// Runs the docks under the program's own style in place of the test style, so it has more to undo
// afterwards than the other docking tests.
class DockScreenshots : public DockingTest
{
protected:
    // The order matters: the base class puts Fusion back, and only then does style() return the
    // style whose standard palette is restored.
    void TearDown() override
    {
        StyleLink::setUsingProgramStyle(false);
        DockingTest::TearDown();
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
    // Returned without a parent; the line or floating dock it is added to takes it over. The
    // actions are children of the palette and go with it.
    static ToolPalette* palette(const char* name, int scaled)
    {
        auto* p = new ToolPalette(name);
        p->setIconSize(QSize(16 * scaled, 16 * scaled));
        for (const QColor colour : { QColor(200, 60, 60), QColor(60, 150, 70), QColor(60, 90, 200) }) {
            // A small drawn tool icon at the scale.
            QPixmap pixmap(16 * scaled, 16 * scaled);
            // A new pixmap has undefined contents, so it is cleared before drawing. The circle is
            // inset by 2 pixels a side, 12 of 16 at scale 1 and 24 of 32 at scale 2.
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(colour);
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(pixmap.rect().adjusted(2 * scaled, 2 * scaled, -2 * scaled, -2 * scaled));
            // Drawing has to end before the pixmap is copied into the icon.
            painter.end();
            p->addAction(new QAction(QIcon(pixmap), QStringLiteral("Tool"), p));
        }
        return p;
    }
    static QWidget* content(const QString& text, int scaled)
    {
        auto* label = new QLabel(text);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::StyledPanel);
        label->resize(scaled * 180, scaled * 140);
        // Lower than the preferred 140, so the line has some room to shrink the content before it
        // must scroll.
        label->setMinimumHeight(scaled * 120);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        return label;
    }
    // The scale goes into the name as a percentage, such as dockline-200.png for 2.0, so the two
    // rounds don't overwrite each other's pictures.
    static QString file(const char* name, double scale)
    {
        return Nuvra::Test::testPath("screenshots", u"/%1-%2.png").arg(QLatin1String(name)).arg(int(scale * 100));
    }
};

TEST_F(DockScreenshots, LineOfGroupsAndFloatingDockOverAZone)
{
    ASSERT_TRUE(QDir().mkpath(Nuvra::Test::testPath("screenshots")));
    for (const double scale : { 1.0, 2.0 }) {
        SCOPED_TRACE(scale);
        StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("NuvraStyle")), scale);
        // Confirms that applying the style replaced the scale of 1.0 installed by SetUp. Otherwise
        // the second picture would mix two scales.
        ASSERT_EQ(StyleLink::styleScale(), scale);
        // Works for whole scales only: 1.5 would become 1 and leave the widgets too small for the
        // style.
        const int s = int(scale);

        // A line with a palette at each end and two groups that do not fit: it scrolls.
        QWidget host(nullptr, Qt::FramelessWindowHint);
        host.setGeometry(40, 40, 240 * s, 340 * s);
        auto* line = new LineDock(DockRight, &host);
        // At scale 1 the two contents need at least 240 of the 340 pixels. The 100 left over are
        // too few for the palettes, tabs and captions.
        line->setGeometry(0, 0, 240 * s, 340 * s);
        line->addWidget(palette("Head", s));
        auto* tabbed = new DockPanelGroup;
        line->addWidget(tabbed);
        tabbed->addPanel(new DockPanel(QStringLiteral("Layers"), content(QStringLiteral("Layers"), s)))
            ->setVisible(true);
        tabbed->addPanel(new DockPanel(QStringLiteral("Channels"), content(QStringLiteral("Channels"), s)))
            ->setVisible(true);
        auto* single = new DockPanelGroup;
        line->addWidget(single);
        single->addPanel(new DockPanel(QStringLiteral("Navigator"), content(QStringLiteral("Navigator"), s)))
            ->setVisible(true);
        line->addWidget(palette("Tail", s));
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        const bool scrolls
            = Nuvra::Test::processUntil([&] { return line->lineLayout()->scrollBar()->isVisible(); }, 3000);
        ASSERT_TRUE(scrolls) << "overflow " << line->lineLayout()->overflow();
        // Lets any scrolling still pending finish first, since it could otherwise undo the return
        // to the top.
        QCoreApplication::processEvents();
        // Showing the groups scrolled the last one into view; the picture starts at the top.
        line->lineLayout()->scrollBar()->setValue(0);
        line->lineLayout()->activate();
        QCoreApplication::processEvents();
        EXPECT_EQ(line->lineLayout()->scrollOffset(), 0);
        EXPECT_TRUE(host.grab().save(file("dockline", scale)));

        // A floating palette dragged over the line's first zone.
        FloatingDock floating(nullptr);
        floating.addWidget(palette("Floating", s));
        floating.move(line->mapToGlobal(QPoint(10 * s, 4 * s)));
        floating.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&floating));
        floating.adjustSize();
        QCoreApplication::processEvents();
        // Emitted by hand in place of a mouse drag, with a point just inside the top of the line.
        emit floating.showDockZone(line->mapToGlobal(QPoint(4 * s, 3)), DockTypeToolPalettes, DockAll);
        ASSERT_EQ(BaseDock::sDockList.active().dock(), line);
        QCoreApplication::processEvents();
        // Contains the highlight, which lies inside the host, but not the floating dock, which is
        // a window of its own and is painted in below.
        QPixmap shot = host.grab();
        {
            // Drawn at the dragging opacity, as a compositor shows it.
            QPainter painter(&shot);
            painter.setOpacity(FloatingDock::DragOpacity);
            painter.drawPixmap(floating.pos() - host.pos(), floating.grab());
        }
        // The painter ended with the block above, so the picture is complete when it is written.
        EXPECT_TRUE(shot.save(file("floatingdock-zone", scale)));
        // A point far from every dock clears the zone before this round's line is destroyed and
        // the next scale begins.
        BaseDock::sDockList.updateDockZone(QPoint(-10000, -10000), DockTypeToolPalettes, DockAll);
    }
}

} // namespace test_dockscreenshots
