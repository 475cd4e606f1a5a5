#pragma once

// The style option with which the style places and paints a tool palette's drag handle.

#include <QtWidgets/QStyleOption>

namespace Nuvra::GUI {

class StyleOptionToolPalette : public QStyleOption
{
public:
    enum { Version = 1 };
    StyleOptionToolPalette()
        : QStyleOption(Version, SO_Default)
    {
    }

    int area = 0; // the dock area holding the palette; 0 when not known
    bool movable = false;
    bool floating = false;
    int spacing = 0;
};

} // namespace Nuvra::GUI
