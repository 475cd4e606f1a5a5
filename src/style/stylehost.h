#pragma once

// What the styles need of the application object, as an interface that the application object
// implements beside QApplication. The styles find it by casting qApp; a program whose application
// object does not implement it (a command-line tool, a test with a plain QApplication) still gets
// every style, only without the scale and style-change notices.

#include <QtGui/QIcon>

namespace Nuvra::AppVars {

// Relative style resource names resolve against the current style's "ResourcePath" (otherwise
// under ":/style/"). Always true in this application.
inline constexpr bool usingNuvraStyle = true;

} // namespace Nuvra::AppVars

namespace Nuvra::Style {

// Keys of the style settings in the application settings store.
inline constexpr const char* StyleSettingKey = "Style"; // string: the chosen style name
inline constexpr const char* UIScaleSettingKey = "UIScale"; // double: the interface scale, 0 = automatic
inline constexpr const char* ResourcePathSettingKey = "ResourcePath"; // string: folder above "Styles"

class StyleHost
{
public:
    // Sizes of the application icon's pictures, smallest first.
    static constexpr int ApplicationIconSizes[] = { 16, 24, 32, 48, 64, 96, 128, 256 };

    virtual ~StyleHost() = default;

    // The application icon built at start-up.
    virtual QIcon applicationIcon() const = 0;
    // The interface scale last applied; 1.0 when the application object is made.
    virtual double styleScale() const = 0;
    // Stores the scale and notifies (styleScaleChanged) when it differs from the stored one.
    virtual void setStyleScale(double scale) = 0;
    // Notifies that a new style was installed (styleChanged).
    virtual void emitStyleChanged() = 0;

    // The application object when it implements this interface, else null. GUI thread only.
    static StyleHost* instance();

    // An icon of the files prefix + "<n>x<n>.png" for each size above whose file exists, smallest
    // first; empty when none exists.
    static QIcon loadApplicationIcon(const QString& prefix);
};

} // namespace Nuvra::Style
