#pragma once

// A flat, checkable, auto-exclusive push button of TabHeight pixels that paints itself as a tab
// of a tab bar while the program's own style is in use, and as an ordinary flat push button
// otherwise. The image window's before and after tabs are two of them.

#include <QtWidgets/QCommonStyle>
#include <QtWidgets/QPushButton>

class NuvraStyledPushBTab : public QPushButton
{
    Q_OBJECT

public:
    static constexpr int TabHeight = 20;

    explicit NuvraStyledPushBTab(QWidget* parent = nullptr);

    // While set, an unchecked tab also gets a grey outline.
    bool outline = false;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void initCommon();
};

// A widget style for single tool buttons: the bare icon (no panel) with a drop-down indicator
// for the menu part, and the text centred over it. Every other control goes to the
// application's style.
class NuvraToolButtonStyle : public QCommonStyle
{
    Q_OBJECT

public:
    NuvraToolButtonStyle() = default;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
};
