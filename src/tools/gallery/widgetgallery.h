#pragma once

// A window that shows every kind of control the application uses, in the installed style: push
// and tool buttons of each shape, check boxes and radio buttons, text, spin and combo boxes,
// sliders (with tick marks and a gradient groove), progress and scroll bars, tabs, a tree with its
// header, a menu, a menu bar, tool bar and status bar with its size grip, a splitter, a group box,
// and every icon the program shows (on a top bar, in a tool palette, on buttons). Nothing in it
// animates or takes the focus, so a picture of it depends only on the style, the scale and the
// font: it is how the look is reviewed and compared with reviewed pictures.

#include <QtCore/QString>
#include <QtWidgets/QMainWindow>

class QApplication;

namespace Nuvra::Tools {

class WidgetGallery : public QMainWindow
{
    Q_OBJECT

public:
    explicit WidgetGallery(QWidget* parent = nullptr);

    // The window drawn into an image at its size hint, as the screen would show it.
    QImage shot();
};

// What the gallery program was asked to do.
struct GalleryOptions
{
    QString style = QStringLiteral("NuvraStyle");
    double scale = 1.0;
    QString shotPath; // empty: show the window
};

// Limits of the scale the gallery accepts (those of the style manager).
inline constexpr double MinGalleryScale = 0.25;
inline constexpr double MaxGalleryScale = 8.0;

// Reads "--style NAME", "--scale X" and "--shot FILE"; false with a message for anything else.
bool parseGalleryArguments(const QStringList& arguments, GalleryOptions* options, QString* error);

// Installs the named style (one of the style manager's, or the old look "NuvraOldStyle") at the
// scale with the gallery's fixed font (Liberation Sans when it is installed, so that pictures
// match between machines); false when no such style exists.
bool applyGalleryStyle(QApplication* application, const GalleryOptions& options, QString* error);

} // namespace Nuvra::Tools
