// Pictures of the standard widgets under each look and scale, written to style-screenshots/ in
// the test's working folder so a person can look at them.

#include "style/styleicons.h"
#include "style/stylemanager.h"

#include "styleapplication.h"

#include <QtCore/QDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

#include <gtest/gtest.h>

namespace test_screenshots {

using Nuvra::Style::StyleManager;

// Builds a new window with one sample of each kind of widget in a two-column grid. The widgets are
// created without a parent; the layouts hand them to the window, so the returned pointer owns
// everything. Call it after the style and scale have been applied, since icons and sizes are asked
// for while it builds.
std::unique_ptr<QWidget> gallery()
{
    auto window = std::make_unique<QWidget>();
    auto* grid = new QGridLayout(window.get());
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setSpacing(6);
    auto* top = new QFrame;
    // Set before the window is shown, so that the style already finds the shape when it polishes
    // the frame.
    Nuvra::Style::setNuvraShape(top, Nuvra::Style::nuvraShapeTopBar);
    top->setMinimumHeight(24);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->addWidget(new QLabel(QStringLiteral("Top bar")));
    // The last two numbers are the row and column spans: the bar takes one row and both columns,
    // as do the slider, progress bar, tabs and group box below.
    grid->addWidget(top, 0, 0, 1, 2);
    grid->addWidget(new QPushButton(QStringLiteral("Apply")), 1, 0);
    auto* tool = new QToolButton;
    Nuvra::Style::setStyleIcon(tool, "std/MessageBoxInformation", Nuvra::Style::nuvraShapeTool);
    grid->addWidget(tool, 1, 1);
    auto* check = new QCheckBox(QStringLiteral("Sharpen edges"));
    check->setChecked(true);
    grid->addWidget(check, 2, 0);
    grid->addWidget(new QRadioButton(QStringLiteral("Radial")), 2, 1);
    auto* combo = new QComboBox;
    combo->addItems({ QStringLiteral("Normal"), QStringLiteral("Dissolve") });
    grid->addWidget(combo, 3, 0);
    auto* spin = new QSpinBox;
    spin->setValue(42);
    grid->addWidget(spin, 3, 1);
    grid->addWidget(new QLineEdit(QStringLiteral("Photo 1")), 4, 0);
    auto* disabled = new QPushButton(QStringLiteral("Disabled"));
    // Gives each picture a greyed button next to the enabled one for comparison.
    disabled->setEnabled(false);
    grid->addWidget(disabled, 4, 1);
    auto* slider = new QSlider(Qt::Horizontal);
    // Values inside the range let the picture show both the filled and the empty part, here and
    // for the progress bar.
    slider->setValue(60);
    grid->addWidget(slider, 5, 0, 1, 2);
    auto* progress = new QProgressBar;
    progress->setValue(40);
    grid->addWidget(progress, 6, 0, 1, 2);
    auto* tabs = new QTabWidget;
    tabs->addTab(new QLabel(QStringLiteral("Layers")), QStringLiteral("Layers"));
    tabs->addTab(new QLabel(QStringLiteral("Channels")), QStringLiteral("Channels"));
    grid->addWidget(tabs, 7, 0, 1, 2);
    auto* group = new QGroupBox(QStringLiteral("Options"));
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(new QCheckBox(QStringLiteral("Dither")));
    grid->addWidget(group, 8, 0, 1, 2);
    return window;
}

// Walks through three looks at two scales, saves six pictures and compares those taken at scale 1.
// It checks only that a picture exists, is wide enough and differs from the light look; the
// details are left to whoever looks at the files.
TEST(Screenshots, WidgetsUnderEveryLookAndScale)
{
    Nuvra::Test::styleApplication();
    // The path is relative, and mkpath() also succeeds when the folder is already there from an
    // earlier run.
    QDir().mkpath(QStringLiteral("style-screenshots"));
    // The light look's picture at scale 1. The loops depend on their order here: this combination
    // comes first, so the picture is filled before another look is compared with it.
    QImage light1;
    for (const char* name : { "NuvraStyle", "DarkStyle", "NuvraOldStyle" }) {
        for (double scale : { 1.0, 2.0 }) {
            StyleManager::applyStyle(StyleManager::createStyle(QString::fromLatin1(name)), scale);
            auto window = gallery();
            window->show();
            // The offscreen screen is small: the window takes its full size, as on a real desktop.
            window->resize(window->sizeHint());
            // Lets the pending layout and paint events of the new size run before the window is
            // grabbed.
            QCoreApplication::processEvents();
            const QImage shot = window->grab().toImage();
            ASSERT_FALSE(shot.isNull());
            // The least width grows with the scale, 150 at 1.0 and 300 at 2.0, so a look that
            // ignored the scale could fall short.
            EXPECT_GE(shot.width(), int(150 * scale)) << name << scale;
            // The scale is written as a percentage, as in DarkStyle-200.png.
            shot.save(QStringLiteral("style-screenshots/%1-%2.png").arg(QLatin1String(name)).arg(int(scale * 100)));
            if (scale == 1.0 && QLatin1String(name) == QLatin1String("NuvraStyle")) {
                light1 = shot;
            } else if (scale == 1.0) {
                EXPECT_NE(shot, light1) << name;
            }
        }
    }
    // The style belongs to the one application that the tests share, so the last look must not
    // stay in force.
    StyleManager::applyStyle(StyleManager::createStyle("NuvraStyle"), 1.0);
}

} // namespace test_screenshots
