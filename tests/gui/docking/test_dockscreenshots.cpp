// Pictures of a dock line and of a floating dock over a highlighted zone, in the program's style
// at scales 1 and 2, written under the build folder to be looked at.

#include "gui/docking/dockpanelgroup.h"
#include "gui/docking/floatingdock.h"
#include "gui/docking/linedock.h"
#include "gui/docking/linedocklayout.h"
#include "gui/toolpalette/toolpalette.h"
#include "style/stylemanager.h"

#include "dockingtests.h"

#include <QtCore/QDir>
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

namespace test_dockscreenshots {

using namespace Nuvra::GUI;
using Nuvra::Style::StyleManager;
using Nuvra::Test::DockingTest;

class DockScreenshots : public DockingTest
{
protected:
    void TearDown() override
    {
        StyleLink::setUsingProgramStyle(false);
        DockingTest::TearDown();
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
    static ToolPalette* palette(const char* name)
    {
        auto* p = new ToolPalette(name);
        for (const char* icon : { "edit-cut", "edit-copy", "edit-paste" })
            p->addAction(new QAction(QIcon::fromTheme(QLatin1String(icon)), QLatin1String(icon), p));
        return p;
    }
    static QWidget* content(const QString& text, int scaled)
    {
        auto* label = new QLabel(text);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::StyledPanel);
        label->resize(scaled * 180, scaled * 140);
        label->setMinimumHeight(scaled * 120);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        return label;
    }
    static QString file(const char* name, double scale)
    {
        return QStringLiteral(NUVRA_SCREENSHOT_DIR "/%1-%2.png").arg(QLatin1String(name)).arg(int(scale * 100));
    }
};

TEST_F(DockScreenshots, LineOfGroupsAndFloatingDockOverAZone)
{
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(NUVRA_SCREENSHOT_DIR)));
    for (const double scale : { 1.0, 2.0 }) {
        SCOPED_TRACE(scale);
        StyleManager::applyStyle(StyleManager::createStyle(QStringLiteral("NuvraStyle")), scale);
        ASSERT_EQ(StyleLink::styleScale(), scale);
        const int s = int(scale);

        // A line with a palette at each end and two groups that do not fit: it scrolls.
        QWidget host(nullptr, Qt::FramelessWindowHint);
        host.setGeometry(40, 40, 240 * s, 420 * s);
        auto* line = new LineDock(DockRight, &host);
        line->setGeometry(0, 0, 240 * s, 420 * s);
        line->addWidget(palette("Head"));
        auto* tabbed = new DockPanelGroup;
        line->addWidget(tabbed);
        tabbed->addPanel(new DockPanel(QStringLiteral("Layers"), content(QStringLiteral("Layers"), s)))->setVisible(true);
        tabbed->addPanel(new DockPanel(QStringLiteral("Channels"), content(QStringLiteral("Channels"), s)))->setVisible(true);
        auto* single = new DockPanelGroup;
        line->addWidget(single);
        single->addPanel(new DockPanel(QStringLiteral("Navigator"), content(QStringLiteral("Navigator"), s)))
            ->setVisible(true);
        line->addWidget(palette("Tail"));
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        const bool scrolls = Nuvra::Test::processUntil([&] { return line->lineLayout()->scrollBar()->isVisible(); }, 3000);
        ASSERT_TRUE(scrolls) << "overflow " << line->lineLayout()->overflow();
        QCoreApplication::processEvents();
        EXPECT_TRUE(host.grab().save(file("dockline", scale)));

        // A floating palette dragged over the line's first zone.
        FloatingDock floating(nullptr);
        floating.addWidget(palette("Floating"));
        floating.move(host.mapToGlobal(QPoint(40 * s, 8 * s)));
        floating.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&floating));
        floating.adjustSize();
        QCoreApplication::processEvents();
        emit floating.showDockZone(line->mapToGlobal(QPoint(20 * s, 3)), DockTypeToolPalettes, DockAll);
        ASSERT_EQ(BaseDock::sDockList.active().dock(), line);
        QCoreApplication::processEvents();
        QPixmap shot = host.grab();
        {
            QPainter painter(&shot);
            painter.drawPixmap(floating.pos() - host.pos(), floating.grab());
        }
        EXPECT_TRUE(shot.save(file("floatingdock-zone", scale)));
        BaseDock::sDockList.updateDockZone(QPoint(-10000, -10000), DockTypeToolPalettes, DockAll);
    }
}

} // namespace test_dockscreenshots
