#pragma once

// The common look and wording of the framework's buttons and windows: the tool tip and hint text
// of a top-bar button by its code, button icons from state images in the embedded resources, and
// the adjustments of top-level windows.

#include <QtCore/QString>
#include <QtCore/Qt>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>

class QAbstractButton;
class QWidget;

namespace Nuvra::GUI {

enum CommonButton : int {
    CommonNone = 0,
    CommonOpenImage = 1,
    CommonSaveImage = 2,
    CommonPrint = 3,
    CommonHelp = 4,
    CommonAbout = 5,
    CommonApply = 6,
    CommonPreferences = 7,
    CommonRun = 8,
    CommonUndo = 9,
    CommonRedo = 10,
    CommonHomePage = 11,
    CommonBatch = 12,
    CommonShare = 13,
};

// The product name in the home-page caption.
inline constexpr const char* ProductName = "Lentiko";

// Empties the button's text and sets its tool tip and status tip by the code (translated in the
// context "CommonText", the home page in "MacMenu"); an unknown code clears both. Null: nothing.
void setCommonText(QAbstractButton* button, CommonButton code);

// The icon of the state images prefix + "-normal.png", "-pressed.png", "-hot.png",
// "-disabled.png" and "-pressed-disabled.png"; an icon without pixmaps when none exists.
QIcon iconByPrefix(const QString& prefix);
// ":/png/Resources/" + name, else ":/png/" + name; a null pixmap when neither loads.
QPixmap loadPixmapForButton(const QString& name);

// The window flags of the framework's main windows: title-bar buttons to minimise and maximise,
// none to close.
inline constexpr Qt::WindowFlags CommonWindowFlags
    = Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
void fixWindowFlags(QWidget* widget);
// The window flags of the program's dialogs: a frame with a title bar, by which the user moves
// them, and no buttons to close, minimise or zoom (Escape closes). A frameless dialog or a sheet
// gets no title bar from the window managers of Linux and cannot be moved.
inline constexpr Qt::WindowFlags DialogWindowFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
// Where a platform that needs it sets the icon of top-level windows; nothing here.
void fixWindowIcon(QWidget* widget);

} // namespace Nuvra::GUI
