#pragma once

// The widgets' own icons, drawn in code, for the style resource names that no style image covers.
// Each icon draws at the size asked for (IconSides, times the interface scale, are the sizes it
// names as its own, in the pixels of a screen of ratio 1; a screen of another ratio gets that many
// times the pixels) in the button text colour of the palette in use when it is drawn, so that it
// stays visible in every style: the Disabled mode takes the disabled colour, and toggles draw their
// On state apart.

#include <QtCore/QString>
#include <QtGui/QIcon>

namespace Nuvra::GUI {

inline constexpr int IconSides[] = { 16, 24, 32 };

// The icon of a known name; an icon without pixmaps for any other name.
QIcon builtinIcon(const QString& name);

} // namespace Nuvra::GUI
