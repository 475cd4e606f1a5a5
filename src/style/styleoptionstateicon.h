#pragma once

// The option of the program style's state-icon control: an icon painted in the mode and state
// that the widget's state and the option's flags select. No widget of the program asks for it;
// it stays available to widgets that paint a state icon through the style.

#include <QtGui/QIcon>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionComplex>

namespace Nuvra::Style {

// The complex control that draws a StyleOptionStateIcon.
inline constexpr QStyle::ComplexControl CC_StateIcon = QStyle::ComplexControl(QStyle::CC_CustomBase + 2);

class StyleOptionStateIcon : public QStyleOptionComplex
{
public:
    enum { Type = SO_ComplexCustomBase + 1 };
    enum { Version = 1 };

    StyleOptionStateIcon()
        : QStyleOptionComplex(Version, Type)
    {
    }

    QIcon icon;
    bool on = false; // paint the icon's On state
    bool selected = false; // paint in the Selected mode
};

} // namespace Nuvra::Style
