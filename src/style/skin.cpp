/*
 * Translates between colour ids and their palette-file keys, and looks up a colour in the running
 * application style. One table serves both directions: colorKey indexes it and colorIdFromName
 * searches it. getColor does not use the keys; it passes the id to the style's extended palette.
 */
#include "style/skin.h"

#include "style/extendedpalette.h"
#include "style/nuvrastyle.h"

#include <QtWidgets/QApplication>

namespace Nuvra::Style {

namespace {

// Indexed by ColorId, so the order must match the enum exactly. A new colour needs its enumerator,
// its key at the same position and a higher ColorIdCount; an entry left out at the end would be a
// null pointer.
constexpr const char* Keys[Skin::ColorIdCount] = {
    "None",
    "ToolButtonHighlight",
    "MenuItemHighlight",
    "Button1",
    "Button2",
    "Splitter1",
    "ChartPen",
    "ChartGrid",
    "Layers1",
    "Layers2",
    "Layers3",
    "ColorComponent1",
    "RangeGradientSlider1",
    "RangeGradientSlider2",
    "ColorWidget2Pen",
    "ColorPalette1",
    "ColorPalette2",
    "ColorPaletteDelimiter",
    "ColorPaletteInnerFrame",
    "ColorPaletteGradient0",
    "ColorPaletteGradient1",
    "ColorPaletteGradient2",
    "ColorBasketDark",
    "ColorBasketLight",
    "ColorBasketSelected",
    "ColorBasketNormal",
    "ColorButton1",
    "ColorButton2",
    "ColorButton3",
    "ColorButton4",
    "ColorButton5",
    "ComponentDark",
    "ComponentLight",
    "ViewportTilteScheme",
    "ZipViewUiBase",
    "ZipViewUiHighlight",
    "ZipViewUiText",
    "OverlayEdge",
    "OverlayTransparent",
    "SwatchesLine",
    "HintText",
    "HintBackground",
    "SepartingLines",
    "TabLineHighlight",
    "TabLineShadow",
    "TabShadow",
    "TabBorder",
    "WindowTitle",
    "WindowBorder",
    "RulersBackground",
    "RulersMarks",
    "RulersMouseMark",
    "NavigatorTicks",
    "RollupHeaderColor",
    "IndicatorArrowBase",
    "IndicatorArrowShadow",
    "IndicatorArrowHidhlight",
    "IndicatorArrowDisabled",
    "SliderFrame",
    "SliderArrow",
    "TopBarBackground",
    "ProgressBarBackground",
    "ProgressBarItem",
    "ShowCaseCheckedItem",
};

} // namespace

Skin::ColorId colorIdFromName(const QString& key)
{
    // A linear search: "ChartPen" matches at index 6 and gives id 6. The key "None" gives the same
    // result as an unknown key.
    for (int id = 0; id < Skin::ColorIdCount; ++id)
        if (key == QLatin1String(Keys[id]))
            return Skin::ColorId(id);
    return Skin::None;
}

namespace Skin {

const char* colorKey(ColorId id)
{
    return int(id) >= 0 && int(id) < ColorIdCount ? Keys[int(id)] : "";
}

QColor getColor(ColorId id, QColor fallback)
{
    // The cast gives null when there is no style or it is of another class, and the caller's
    // fallback is then returned unchanged.
    if (const auto* style = qobject_cast<const NuvraStyle*>(QApplication::style()))
        return style->extendedPalette().getColor(id, fallback);
    return fallback;
}

} // namespace Skin

} // namespace Nuvra::Style
