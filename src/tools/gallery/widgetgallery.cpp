/*
 * Builds one window filled with sample widgets in fixed states and can render it to an image, with
 * helpers that parse the command line and install the style. The group functions each return a
 * panel without a parent; the window's constructor puts them in its central grid, and ownership
 * passes to the window from there. Icons are rendered at the style scale while the panels are
 * being built, so applyGalleryStyle() belongs before the constructor. shot() then shows the
 * finished window and grabs it. Argument parsing touches no widget and only fills GalleryOptions,
 * whose style name is checked later, when it is applied.
 */
#include "tools/gallery/widgetgallery.h"

#include "gui/base/stylelink.h"
#include "gui/docking/docking.h"
#include "gui/params/generalslider.h"
#include "gui/toolpalette/toolpalette.h"
#include "style/styleicons.h"
#include "style/stylemanager.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace Nuvra::Tools {

namespace {

// applyGalleryStyle() tries to load this file; on a machine without it the application font stays
// as it was.
constexpr const char* GalleryFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr const char* InfoIcon = ":/Styles/NuvraStyle/std/MessageBoxInformation-normal.svg";
constexpr const char* WarningIcon = ":/Styles/NuvraStyle/std/MessageBoxWarning-normal.svg";
// Side before scaling: at scale 1.5 smallIcon() renders 30 pixels, at 0.25 it renders 5.
constexpr int SmallIconSide = 20;
constexpr int IconsPerRow = 9;
// The product link's square, as the main window's form gives it.
constexpr int LinkSide = 50;

// An icon of one picture at the interface scale, so that shaped buttons, which take their icon's
// natural size, stay small.
QIcon smallIcon(const char* path)
{
    // The scale is read once and fixed in the pixmap, so an icon made here does not follow a later
    // change of scale.
    const int side = qRound(SmallIconSide * Style::StyleManager::StyleScale());
    // The inner icon loads the picture, the outer one holds just the rendered pixmap. That pixmap
    // is then the icon's natural size, whatever size the source picture has.
    return QIcon(QIcon(QLatin1String(path)).pixmap(QSize(side, side)));
}

// Widgets are created without a parent and get one when they join a layout that belongs to the
// box. The tool buttons' row has no widget at first, so its buttons are adopted only when the row
// is added to the grid.
QGroupBox* buttonsGroup()
{
    auto* box = new QGroupBox(QStringLiteral("Buttons"));
    auto* grid = new QGridLayout(box);
    auto* apply = new QPushButton(QStringLiteral("Apply"));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    // Outside a dialog this gives Enter no target; it only makes the style draw the button as the
    // default one.
    ok->setDefault(true);
    auto* disabled = new QPushButton(QStringLiteral("Cancel"));
    disabled->setEnabled(false);
    auto* toggled = new QPushButton(QStringLiteral("Preview"));
    toggled->setCheckable(true);
    toggled->setChecked(true);
    grid->addWidget(apply, 0, 0);
    grid->addWidget(ok, 0, 1);
    grid->addWidget(disabled, 1, 0);
    grid->addWidget(toggled, 1, 1);

    auto* tool = new QToolButton;
    tool->setIcon(smallIcon(InfoIcon));
    Style::setNuvraShape(tool, Style::nuvraShapeTool);
    auto* checkedTool = new QToolButton;
    checkedTool->setIcon(smallIcon(WarningIcon));
    checkedTool->setCheckable(true);
    checkedTool->setChecked(true);
    Style::setNuvraShape(checkedTool, Style::nuvraShapeToolBtn);
    auto* text = new QToolButton;
    text->setText(QStringLiteral("Effects"));
    text->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Style::setNuvraShape(text, Style::nuvraShapeNone);
    auto* withMenu = new QToolButton;
    withMenu->setText(QStringLiteral("Share"));
    // This mode splits the button into a main part and an arrow part, which the style draws
    // separately. The menu may stay empty, as it is never opened here; setMenu() does not take
    // ownership, so the button is made its parent.
    withMenu->setPopupMode(QToolButton::MenuButtonPopup);
    withMenu->setMenu(new QMenu(withMenu));
    auto* row = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*> { tool, checkedTool, text, withMenu })
        row->addWidget(w);
    row->addStretch();
    grid->addLayout(row, 2, 0, 1, 2);

    // A tool palette with its drag handle, as the docks hold them.
    GUI::Docking::setGlobalMovable(true);
    auto* palette = new GUI::ToolPalette("gallery");
    palette->setMovable(true);
    palette->addAction(new QAction(smallIcon(InfoIcon), QStringLiteral("Info"), palette));
    palette->addAction(new QAction(smallIcon(WarningIcon), QStringLiteral("Warning"), palette));
    // Spans rows 0 to 2 in a third column, beside both rows of push buttons and the row of tool
    // buttons.
    grid->addWidget(palette, 0, 2, 3, 1);
    return box;
}

QGroupBox* choicesGroup()
{
    auto* box = new QGroupBox(QStringLiteral("Choices"));
    // A box made checkable starts checked, which keeps its contents enabled; unchecked, it would
    // grey out all the samples inside.
    box->setCheckable(true);
    auto* layout = new QVBoxLayout(box);
    auto* checked = new QCheckBox(QStringLiteral("Keep colours"));
    checked->setChecked(true);
    auto* partial = new QCheckBox(QStringLiteral("Some layers"));
    partial->setTristate(true);
    partial->setCheckState(Qt::PartiallyChecked);
    auto* disabled = new QCheckBox(QStringLiteral("Locked"));
    disabled->setEnabled(false);
    // The two radio buttons exclude each other once they share the box as parent, so exactly one
    // is shown chosen.
    auto* first = new QRadioButton(QStringLiteral("Fast"));
    first->setChecked(true);
    auto* second = new QRadioButton(QStringLiteral("Best"));
    // The element type is spelled out because the list mixes check boxes and radio buttons, from
    // which no common type could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*> { checked, partial, disabled, first, second })
        layout->addWidget(w);
    return box;
}

QGroupBox* valuesGroup()
{
    auto* box = new QGroupBox(QStringLiteral("Values"));
    auto* grid = new QGridLayout(box);
    auto* spin = new QSpinBox;
    spin->setRange(0, 100);
    spin->setValue(42);
    // At the top of its range and without wrapping, so the up arrow is drawn disabled while the
    // down arrow stays enabled; the spin box at 42 shows both enabled.
    auto* atMaximum = new QSpinBox;
    atMaximum->setRange(0, 10);
    atMaximum->setValue(10);
    // Keeps the default of two decimals, so 1.5 is shown with a trailing zero.
    auto* decimal = new QDoubleSpinBox;
    decimal->setValue(1.5);
    auto* disabledSpin = new QSpinBox;
    disabledSpin->setEnabled(false);
    auto* combo = new QComboBox;
    combo->addItems({ QStringLiteral("Normal"), QStringLiteral("Multiply"), QStringLiteral("Screen") });
    auto* editable = new QComboBox;
    editable->setEditable(true);
    editable->addItem(QStringLiteral("Preset 1"));
    auto* line = new QLineEdit(QStringLiteral("Untitled"));
    // The text must stay empty, since the placeholder is drawn only then.
    auto* placeholder = new QLineEdit;
    placeholder->setPlaceholderText(QStringLiteral("Name"));
    grid->addWidget(spin, 0, 0);
    grid->addWidget(atMaximum, 0, 1);
    grid->addWidget(decimal, 1, 0);
    grid->addWidget(disabledSpin, 1, 1);
    grid->addWidget(combo, 2, 0);
    grid->addWidget(editable, 2, 1);
    grid->addWidget(line, 3, 0);
    grid->addWidget(placeholder, 3, 1);
    return box;
}

QGroupBox* slidersGroup()
{
    auto* box = new QGroupBox(QStringLiteral("Sliders and bars"));
    auto* grid = new QGridLayout(box);
    auto* ticks = new QSlider(Qt::Horizontal);
    ticks->setRange(0, 10);
    ticks->setValue(6);
    ticks->setTickPosition(QSlider::TicksBothSides);
    auto* plain = new QSlider(Qt::Horizontal);
    plain->setRange(0, 100);
    plain->setValue(30);
    auto* gradient = new GUI::GeneralSlider;
    gradient->setOrientation(Qt::Horizontal);
    gradient->set2Colors(QColor(20, 20, 20), QColor(250, 170, 40));
    // The default range ends at 99, so 70 is kept without a setRange().
    auto* disabled = new QSlider(Qt::Horizontal);
    disabled->setValue(70);
    disabled->setEnabled(false);
    auto* vertical = new QSlider(Qt::Vertical);
    vertical->setRange(0, 100);
    vertical->setValue(25);
    auto* progress = new QProgressBar;
    progress->setValue(40);
    // The default range is 0 to 100, so this bar is complete while the one above stands at 40
    // percent; styles may draw the two differently.
    auto* full = new QProgressBar;
    full->setValue(100);
    auto* verticalProgress = new QProgressBar;
    verticalProgress->setOrientation(Qt::Vertical);
    verticalProgress->setValue(60);
    verticalProgress->setTextVisible(false);
    auto* scroll = new QScrollBar(Qt::Horizontal);
    scroll->setRange(0, 100);
    // The page step sets the handle's length: by Qt's usual rule it takes page / (range + page) of
    // the groove, here 30 / 130 or about 23 percent. The mini bar below gets 50 / 150, a third,
    // and the vertical one 20 / 120, a sixth.
    scroll->setPageStep(30);
    scroll->setValue(20);
    auto* mini = new QScrollBar(Qt::Horizontal);
    mini->setRange(0, 100);
    mini->setPageStep(50);
    mini->setValue(50);
    Style::setNuvraShape(mini, Style::nuvraShapeScrollMini);
    auto* verticalScroll = new QScrollBar(Qt::Vertical);
    verticalScroll->setRange(0, 100);
    verticalScroll->setPageStep(20);
    grid->addWidget(ticks, 0, 0);
    grid->addWidget(plain, 1, 0);
    grid->addWidget(gradient, 2, 0);
    grid->addWidget(disabled, 3, 0);
    grid->addWidget(progress, 4, 0);
    grid->addWidget(full, 5, 0);
    grid->addWidget(scroll, 6, 0);
    grid->addWidget(mini, 7, 0);
    // The upright widgets span all eight rows of the horizontal ones; a row added to column 0
    // needs these spans raised too.
    grid->addWidget(vertical, 0, 1, 8, 1);
    grid->addWidget(verticalProgress, 0, 2, 8, 1);
    grid->addWidget(verticalScroll, 0, 3, 8, 1);
    return box;
}

// The first entry must stay first: iconsGroup() recognises it by its place in the array and gives
// it the larger square. The 18 names fill two rows of nine.
constexpr const char* TopBarIcons[]
    = { ":/png/Resources/click_me", "topbar/open", "topbar/save", "topbar/print", "topbar/share", "topbar/load_preset",
          "topbar/save_preset", "topbar/load_outlines", "topbar/save_outlines", "topbar/strokes", "topbar/undo",
          "topbar/redo", "topbar/batch", "topbar/run", "topbar/ok", "topbar/info", "topbar/help", "topbar/settings" };
// The first entry is the one iconsGroup() shows as chosen.
constexpr const char* ToolIcons[] = { "tools/ns_preview", "tools/pencil_blue", "tools/pencil_red", "tools/erase",
    "tools/crop", "tools/hand", "tools/zoom", "tools/tilt_blur", "tools/run" };
constexpr const char* ButtonIcons[] = { "std/arrow_back", "std/arrow_forward", "std/to_parent", "std/new_folder",
    "std/view_list", "std/view_detail", "std/view_thumb", "DocumentFilters/set_center",
    "DocumentFilters/XForm/aspect_ratio", "splitmodes/split_tabs", "splitmodes/split_vert1", "splitmodes/split_swap",
    "splitmodes/split_back_gray", "minus", "plus", "Docking/expander" };

// The program's own icons as its windows show them: the top bar's on the bar, the tools' in a
// palette with the first one chosen, the dialogs' and panels' buttons, and the icons the widgets
// draw themselves (split views, zoom, the rollups' expander).
QGroupBox* iconsGroup()
{
    // Fills the host with one button per name. The array is taken by reference, which keeps its
    // length for the loop and the address of each string for the comparison below.
    const auto iconRow = [](QWidget* host, const auto& names) {
        auto* grid = new QGridLayout(host);
        grid->setSpacing(0);
        int i = 0;
        for (const char* name : names) {
            auto* button = new QToolButton;
            button->setAutoRaise(true);
            button->setObjectName(QString::fromLatin1(name));
            GUI::StyleLink::setStyleIcon(button, name, Style::nuvraShapeNone);
            // Compares addresses, not text. It holds because the loop hands out the array's own
            // pointers; names copied into other strings would never match.
            if (name == TopBarIcons[0]) {
                button->setFixedSize(LinkSide, LinkSide);
                // The icon size is set as well, since a fixed button size alone would leave the
                // picture at the style's default icon size.
                button->setIconSize(QSize(LinkSide, LinkSide));
            }
            // Fills row by row: index 10 lands in row 1, column 1.
            grid->addWidget(button, i / IconsPerRow, i % IconsPerRow);
            ++i;
        }
    };
    auto* box = new QGroupBox(QStringLiteral("Icons"));
    auto* layout = new QVBoxLayout(box);
    auto* topBar = new QFrame;
    GUI::StyleLink::setNuvraShape(topBar, Style::nuvraShapeTopBar);
    iconRow(topBar, TopBarIcons);
    layout->addWidget(topBar);
    auto* palette = new GUI::ToolPalette("galleryTools");
    for (const char* name : ToolIcons) {
        auto* action
            = new QAction(GUI::StyleLink::iconByPrefix(QString::fromLatin1(name)), QString::fromLatin1(name), palette);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        // An address comparison again, true for the first array element alone.
        action->setChecked(name == ToolIcons[0]);
        palette->addAction(action);
    }
    layout->addWidget(palette);
    auto* buttons = new QWidget;
    iconRow(buttons, ButtonIcons);
    layout->addWidget(buttons);
    return box;
}

QWidget* menuPanel()
{
    // A menu shown in place, as a child, so that the picture holds it.
    auto* menu = new QMenu;
    // A menu is normally a popup, a top-level window of its own that a grab of the gallery would
    // not contain.
    menu->setWindowFlags(Qt::Widget);
    // The text after the tab is only drawn in the shortcut column; no key is bound to the action.
    menu->addAction(smallIcon(InfoIcon), QStringLiteral("&Open...\tCtrl+O"));
    QAction* checked = menu->addAction(QStringLiteral("Show &grid"));
    checked->setCheckable(true);
    checked->setChecked(true);
    QAction* disabled = menu->addAction(QStringLiteral("Undo"));
    disabled->setEnabled(false);
    menu->addSection(QStringLiteral("Recent"));
    menu->addMenu(QStringLiteral("Export"));
    QAction* defaultAction = menu->addAction(QStringLiteral("Run"));
    menu->setDefaultAction(defaultAction);
    // Highlights the entry without mouse or keyboard, so the picture includes a selected item,
    // here one that is also checked.
    menu->setActiveAction(checked);
    return menu;
}

QWidget* tabsPanel()
{
    auto* tabs = new QTabWidget;
    tabs->setTabShape(QTabWidget::Triangular);
    auto* tree = new QTreeWidget;
    tree->setHeaderLabels({ QStringLiteral("Layer"), QStringLiteral("Mode") });
    tree->setRootIsDecorated(true);
    // Items insert themselves into the parent passed to the constructor, which then owns them;
    // that is why the results of the next two are not kept.
    auto* group = new QTreeWidgetItem(tree, { QStringLiteral("Group"), QStringLiteral("Pass Through") });
    new QTreeWidgetItem(group, { QStringLiteral("Texture"), QStringLiteral("Overlay") });
    new QTreeWidgetItem(tree, { QStringLiteral("Background"), QStringLiteral("Normal") });
    group->setExpanded(true);
    tree->setCurrentItem(group);
    // Fits the columns once to the rows present now, so it has to follow the items and the
    // expansion.
    tree->header()->resizeSections(QHeaderView::ResizeToContents);
    tabs->addTab(tree, QStringLiteral("Layers"));
    tabs->addTab(new QWidget, QStringLiteral("History"));
    return tabs;
}

} // namespace

// The central grid has three columns. Row 0 holds buttons, choices and the menu; below, values and
// icons are stacked in column 0, while the sliders and the splitter each span both rows beside
// them.
WidgetGallery::WidgetGallery(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Widget gallery"));
    for (const char* title : { "&File", "&Edit", "&Help" })
        menuBar()->addMenu(QString::fromLatin1(title));
    QToolBar* tools = addToolBar(QStringLiteral("Tools"));
    tools->setMovable(true);
    tools->addAction(smallIcon(InfoIcon), QStringLiteral("Info"));
    tools->addSeparator();
    tools->addAction(smallIcon(WarningIcon), QStringLiteral("Warning"));
    statusBar()->showMessage(QStringLiteral("Ready"));
    statusBar()->setSizeGripEnabled(true);

    auto* central = new QWidget;
    auto* grid = new QGridLayout(central);
    grid->addWidget(buttonsGroup(), 0, 0);
    grid->addWidget(choicesGroup(), 0, 1);
    grid->addWidget(menuPanel(), 0, 2);
    grid->addWidget(valuesGroup(), 1, 0);
    grid->addWidget(iconsGroup(), 2, 0);
    grid->addWidget(slidersGroup(), 1, 1, 2, 1);
    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(tabsPanel());
    auto* note = new QLabel(QStringLiteral("Splitter"));
    note->setFrameShape(QFrame::StyledPanel);
    note->setAlignment(Qt::AlignCenter);
    splitter->addWidget(note);
    grid->addWidget(splitter, 1, 2, 2, 1);
    // Has to precede the loop below: findChildren() searches only the window's own descendants,
    // and the panels become that here.
    setCentralWidget(central);
    // Nothing takes the focus: no caret blinks and no focus frame moves between pictures.
    for (QWidget* child : findChildren<QWidget*>())
        child->setFocusPolicy(Qt::NoFocus);
}

QImage WidgetGallery::shot()
{
    resize(sizeHint());
    // Shown, so that the status bar's size grip, which appears only in a shown window, is there.
    show();
    // Delivers the pending show, polish and layout events; the layout is then activated so that
    // the grab sees final positions.
    QCoreApplication::processEvents();
    if (QLayout* l = layout())
        l->activate();
    // A fixed pixel format lets pictures be compared directly, whatever format the platform's
    // pixmaps use. The window stays shown afterwards.
    return grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Reads option and value in pairs. Options are stored as they are read, so after a failure those
// before the faulty one are already changed; a repeated option keeps its last value, and an empty
// list succeeds with the defaults.
bool parseGalleryArguments(const QStringList& arguments, GalleryOptions* options, QString* error)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Also catches an option without a value: a lone "--style" is reported as an unexpected
        // argument.
        if (i + 1 >= arguments.size() || !a.startsWith(QLatin1String("--"))) {
            *error = QStringLiteral("Unexpected argument: %1").arg(a);
            return false;
        }
        // The next argument is taken whatever it looks like: "--style --shot" asks for a style
        // named "--shot". The extra increment steps over the value.
        const QString value = arguments[++i];
        if (a == QLatin1String("--style")) {
            options->style = value;
        } else if (a == QLatin1String("--scale")) {
            bool ok = false;
            const double scale = value.toDouble(&ok);
            if (!ok || !std::isfinite(scale) || scale < MinGalleryScale || scale > MaxGalleryScale) {
                *error = QStringLiteral("The scale must be a number from %1 to %2: %3")
                             .arg(MinGalleryScale)
                             .arg(MaxGalleryScale)
                             .arg(value);
                return false;
            }
            options->scale = scale;
        } else if (a == QLatin1String("--shot")) {
            options->shotPath = value;
        } else {
            *error = QStringLiteral("Unknown option: %1").arg(a);
            return false;
        }
    }
    return true;
}

bool applyGalleryStyle(QApplication* application, const GalleryOptions& options, QString* error)
{
    // The old look is built in too, though the style list the user chooses from leaves it out.
    const QStringList known = Style::StyleManager::styleNames() << QStringLiteral("NuvraOldStyle");
    // Checked before anything is installed, so an unknown name leaves the application's font and
    // style unchanged. The match is case-sensitive.
    if (!known.contains(options.style)) {
        *error = QStringLiteral("Unknown style: %1 (known: %2)").arg(options.style, known.join(QLatin1String(", ")));
        return false;
    }
    // Gives -1 when the file cannot be loaded, which is not treated as an error.
    const int id = QFontDatabase::addApplicationFont(QLatin1String(GalleryFontFile));
    if (id >= 0) {
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            QApplication::setFont(QFont(families.first()));
    }
    // The font is set first, so that the rescaling after the style change works from the gallery's
    // font and not from the one it replaces.
    Style::StyleManager::applyStyle(Style::StyleManager::createStyle(options.style), options.scale);
    Style::StyleManager::RescaleApplicationFont(application);
    return true;
}

} // namespace Nuvra::Tools
