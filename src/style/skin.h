#pragma once

// The named colours of a skin: the colours that Qt's palette roles do not cover (tool-button and
// menu highlights, rulers, hints, tab lines, sliders, progress bars, colour pickers...). Every
// caller asks with a fallback colour, so a skin may define any subset of them, and under a style
// that is no program style (the old style) every caller gets its fallback.

#include <QtGui/QColor>

namespace Nuvra::Style::Skin {

// The enumerators are spelled as their keys in "Extended.palette" (misspellings included: skins
// in the field use them).
enum ColorId {
    None = 0,
    ToolButtonHighlight = 1,
    MenuItemHighlight = 2,
    Button1 = 3,
    Button2 = 4,
    Splitter1 = 5,
    ChartPen = 6,
    ChartGrid = 7,
    Layers1 = 8,
    Layers2 = 9,
    Layers3 = 10,
    ColorComponent1 = 11,
    RangeGradientSlider1 = 12,
    RangeGradientSlider2 = 13,
    ColorWidget2Pen = 14,
    ColorPalette1 = 15,
    ColorPalette2 = 16,
    ColorPaletteDelimiter = 17,
    ColorPaletteInnerFrame = 18,
    ColorPaletteGradient0 = 19,
    ColorPaletteGradient1 = 20,
    ColorPaletteGradient2 = 21,
    ColorBasketDark = 22,
    ColorBasketLight = 23,
    ColorBasketSelected = 24,
    ColorBasketNormal = 25,
    ColorButton1 = 26,
    ColorButton2 = 27,
    ColorButton3 = 28,
    ColorButton4 = 29,
    ColorButton5 = 30,
    ComponentDark = 31,
    ComponentLight = 32,
    ViewportTilteScheme = 33,
    ZipViewUiBase = 34,
    ZipViewUiHighlight = 35,
    ZipViewUiText = 36,
    OverlayEdge = 37,
    OverlayTransparent = 38,
    SwatchesLine = 39,
    HintText = 40,
    HintBackground = 41,
    SepartingLines = 42,
    TabLineHighlight = 43,
    TabLineShadow = 44,
    TabShadow = 45,
    TabBorder = 46,
    WindowTitle = 47,
    WindowBorder = 48,
    RulersBackground = 49,
    RulersMarks = 50,
    RulersMouseMark = 51,
    NavigatorTicks = 52,
    RollupHeaderColor = 53,
    IndicatorArrowBase = 54,
    IndicatorArrowShadow = 55,
    IndicatorArrowHidhlight = 56,
    IndicatorArrowDisabled = 57,
    SliderFrame = 58,
    SliderArrow = 59,
    TopBarBackground = 60,
    ProgressBarBackground = 61,
    ProgressBarItem = 62,
    ShowCaseCheckedItem = 63
};

inline constexpr int ColorIdCount = 64;

// The colour id of the current application style's extended palette, else fallback. GUI thread
// only (it asks QApplication::style()).
QColor getColor(ColorId id, QColor fallback);

// The key of an id in palette files; empty for an id outside the table.
const char* colorKey(ColorId id);

} // namespace Nuvra::Style::Skin

namespace Nuvra::Style {

// The id of a palette-file key, compared exactly; None for an unknown key.
Skin::ColorId colorIdFromName(const QString& key);

} // namespace Nuvra::Style
