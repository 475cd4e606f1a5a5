// Writes pictures of the main widgets under the build folder, so that they can be looked at.

#include "gui/base/stylelink.h"
#include "gui/buttons/nuvrastyledpushbtab.h"
#include "gui/curves/drawhistogram.h"
#include "gui/dialogs/warningdlg.h"
#include "gui/pad/nuvrashift.h"
#include "gui/params/nuvraparam.h"
#include "gui/params/param.h"
#include "gui/params/powerparam.h"
#include "gui/rangeslider/rangegradientslider.h"
#include "gui/rollup/rollupbar.h"
#include "gui/rollup/rollupbox.h"
#include "gui/share/publishmenu.h"
#include "gui/splitview/splitpanel.h"
#include "gui/splitview/splitviewhost.h"
#include "gui/toolpalette/toolpalette.h"

#include "support/isolatedhome.h"
#include "support/testpaths.h"

#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace test_screenshots {

using namespace Nuvra::GUI;

// Gives the split panel a host to talk to. It reports a fixed state, a single vertical view on
// grey, and drops what the panel sets, so the pictures come out the same on every run.
class Window : public SplitViewHost
{
public:
    int SplitMode() const override { return SplitSingle; }
    int SplitDirection() const override { return SplitVertical; }
    void SetSplitMode(int, int) override { }
    bool SplitSwapped() const override { return false; }
    void SetSplitSwapped(bool) override { }
    void SetBgrColor(const QColor&) override { }
    QColor BgrColor() const override { return Qt::gray; }
};

// Renders the widget into a PNG. grab() also works for a widget that isn't on screen. The result
// is false when the picture can't be written, which makes the expectations in the test fail.
bool save(QWidget* widget, const char* name)
{
    QDir().mkpath(Nuvra::Test::testPath("screenshots"));
    return widget->grab().save(Nuvra::Test::testPath("screenshots", u"/%1.png").arg(QLatin1String(name)));
}

// Builds a column with one of each parameter control. The values lie off the ends of their ranges,
// so that handles and number fields are easy to tell apart in the picture. Qt's parent links own
// everything that is created here.
QWidget* parameters(QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    auto* radius = new NuvraParam(box);
    radius->setText(QStringLiteral("Radius"));
    radius->setIntRange(0, 100);
    radius->setIntValue(35);
    layout->addWidget(radius);
    auto* blur = new PowerParam(box);
    blur->setText(QStringLiteral("Blur"));
    blur->setRange(0, 1000, 100);
    blur->setValue(150);
    layout->addWidget(blur);
    auto* hue = new Param(box);
    hue->setText(QStringLiteral("Hue"));
    // Hue is a circle, so the list ends on the red it begins with; neighbouring colours stand 60
    // degrees apart.
    const QColor hues[] = { Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta, Qt::red };
    hue->setColors(hues, 7);
    hue->setRange(-180, 180);
    hue->setValue(60);
    layout->addWidget(hue);
    auto* amount = new ParamDbl(box);
    amount->setText(QStringLiteral("Amount"));
    // Set before the value, because 0.25 needs both decimals to be shown in full.
    amount->setPrecision(2);
    amount->setRange(0, 1);
    amount->setValue(0.25);
    layout->addWidget(amount);
    auto* range = new RangeGradientSlider(box);
    range->setFixedHeight(22);
    range->setGlueMode(true);
    // Shows both states of glue mode at once: the first pair is apart at 0.1 and 0.3, the second
    // lies together at 0.7.
    range->setPointList({ 0.1f, 0.3f, 0.7f, 0.7f });
    range->setColors(2, Qt::black, Qt::white);
    range->setColors(3, Qt::black, Qt::white);
    layout->addWidget(range);
    return box;
}

QWidget* palette(QWidget* parent)
{
    auto* tools = new ToolPalette("GalleryToolPalette", parent);
    tools->setMovable(false);
    // The null entry stands for a separator between the icons.
    const char* icons[] = { "splitmodes/split_tabs", "splitmodes/split_vert1", nullptr, "splitmodes/split_swap" };
    for (const char* icon : icons) {
        // addAction doesn't take ownership, so the palette is given as parent to delete the
        // actions.
        auto* action = new QAction(tools);
        if (icon)
            action->setIcon(StyleLink::iconByPrefix(QString::fromLatin1(icon)));
        else
            action->setSeparator(true);
        tools->addAction(action);
    }
    return tools;
}

// Draws three made-up channels, so the picture needs no photo and doesn't vary.
QLabel* histogram(QWidget* parent)
{
    std::vector<Nuvra::DataStorage::HistogramData::Count> r(256), g(256), b(256);
    for (int i = 0; i < 256; ++i) {
        // A bell curve that peaks with 1000 at bin 90. At bin 130 the exponent is -1, which leaves
        // 367 after the cast. The other channels peak at 140 and 180, so the curves overlap
        // without hiding each other.
        r[size_t(i)] = int(1000 * std::exp(-std::pow((i - 90) / 40.0, 2)));
        g[size_t(i)] = int(800 * std::exp(-std::pow((i - 140) / 50.0, 2)));
        b[size_t(i)] = int(900 * std::exp(-std::pow((i - 180) / 30.0, 2)));
    }
    QImage image(256, 80, QImage::Format_ARGB32);
    using Nuvra::DataStorage::HistogramData;
    PostFilter::DrawHistogram(image,
        { HistogramData::Statistic(2, r), HistogramData::Statistic(3, g), HistogramData::Statistic(4, b) }, 17, true,
        Qt::white, Qt::black);
    auto* label = new QLabel(parent);
    label->setPixmap(QPixmap::fromImage(image));
    return label;
}

TEST(Screenshots, MainWidgets)
{
    // There is no fixture here, so the application has to be created before the first widget
    // below.
    Nuvra::Test::ensureIsolatedGuiApplication();
    QWidget gallery;
    gallery.resize(620, 460);
    auto* grid = new QGridLayout(&gallery);

    auto* topContents = new QLabel(QStringLiteral("Top panel contents"));
    topContents->setMinimumHeight(30);
    auto* bar = new RollupBar(&gallery, Qt::TopToolBarArea, topContents);
    grid->addWidget(bar, 0, 0, 1, 3);

    grid->addWidget(parameters(&gallery), 1, 0);

    auto* box = new RollupBox(&gallery);
    box->setText(QStringLiteral("Navigator"));
    // Passing the box as parent is what makes the label its content; no layout call is needed.
    auto* inside = new QLabel(QStringLiteral("Box contents"), box);
    inside->setMinimumHeight(60);
    // Expanded without animation, so the picture can't catch the box halfway open.
    box->setExpanded(true, false);
    auto* side = new QVBoxLayout;
    side->addWidget(box);
    auto* pad = new NuvraShift(&gallery);
    pad->setFixedSize(pad->sizeHint());
    pad->setValue(QPointF(0.4, 0.3));
    side->addWidget(pad);
    side->addWidget(histogram(&gallery));
    side->addStretch();
    grid->addLayout(side, 1, 1);

    auto* column = new QWidget(&gallery);
    // The layout installs itself on the column. It must exist before the palette is added through
    // column->layout(), and being a QVBoxLayout it makes the later cast valid.
    new QVBoxLayout(column);
    // Declared before the split panel that is given its address, so it is destroyed after the
    // panel.
    Window window;
    SplitPanel split;
    split.MakePanel(column, &window, QString());
    column->layout()->addWidget(palette(column));
    static_cast<QVBoxLayout*>(column->layout())->addStretch();
    grid->addWidget(column, 1, 2);

    auto* tabs = new QWidget(&gallery);
    auto* tabRow = new QHBoxLayout(tabs);
    auto* after = new NuvraStyledPushBTab(tabs);
    after->setText(QStringLiteral("After"));
    auto* before = new NuvraStyledPushBTab(tabs);
    before->setText(QStringLiteral("Before"));
    // One tab is checked and the other isn't, so both looks appear in the picture.
    after->setChecked(true);
    tabRow->addWidget(after);
    tabRow->addWidget(before);
    grid->addWidget(tabs, 2, 0, 1, 3);

    gallery.show();
    // Lets the pending layout and show events run, so the widgets have their final sizes when they
    // are grabbed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(save(&gallery, "gallery"));

    // The questions as they open, grabbed from their own event loops.
    bool warningSaved = false;
    // Has to be started before MsgBox, which blocks in its own event loop; the timer fires inside
    // that loop, when the dialog is already open. Closing the dialog there is what lets MsgBox
    // return. The flag can be captured by reference because it is still in scope then.
    QTimer::singleShot(100, [&warningSaved] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            warningSaved = save(dialog, "warningdlg");
            dialog->close();
        }
    });
    WarningDlg::MsgBox(
        nullptr, QStringLiteral("The crop tool applies the pending changes first. Continue?"), QStringLiteral("Crop"));
    // Stays false if no modal dialog was found or the picture couldn't be written.
    EXPECT_TRUE(warningSaved);
    bool questionSaved = false;
    // Works as above, with a flag of its own so that a failure points to the right dialog.
    QTimer::singleShot(100, [&questionSaved] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            questionSaved = save(dialog, "savechanges");
            dialog->close();
        }
    });
    // The answer is ignored, as the dialog is closed without choosing one; the picture is what
    // counts.
    askSaveChanges(nullptr, QStringLiteral("portrait.jpg"));
    EXPECT_TRUE(questionSaved);

    // The menu is never popped up, so nothing has given it a size yet; adjustSize() fits it to its
    // entries before the grab.
    split.modeMenu()->adjustSize();
    EXPECT_TRUE(save(split.modeMenu(), "splitmodes"));
    split.colourMenu()->adjustSize();
    EXPECT_TRUE(save(split.colourMenu(), "splitcolours"));

    // Serves as the anchor for the menu and is never shown. It is declared first, so it outlives
    // the share object that is given its address.
    QToolButton shareButton;
    PublishMenu share;
    share.MakeMenu(&shareButton);
    share.menu()->adjustSize();
    EXPECT_TRUE(save(share.menu(), "sharemenu"));
}

} // namespace test_screenshots
