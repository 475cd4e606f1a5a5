#pragma once

// The widgets' own icons, drawn in code, for the style resource names they use while the
// program's style (which brings its skin's pictures) is not in use. Each icon holds pixmaps of
// IconSides in the Normal and Disabled modes, in the Off state and, for toggles, the On state.

#include <QtCore/QString>
#include <QtGui/QIcon>

namespace Nuvra::GUI {

inline constexpr int IconSides[] = { 16, 24, 32 };

// The icon of a known name; an icon without pixmaps for any other name.
QIcon builtinIcon(const QString& name);

} // namespace Nuvra::GUI
