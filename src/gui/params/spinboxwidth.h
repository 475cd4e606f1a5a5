#pragma once

// Keeps a spin box at least as wide as the application's style needs for its widest value. Under a
// style sheet (the panels set their group titles in bold with one) the sheet's style measures the
// buttons with the common style's fixed width, narrower than the program style draws them at a
// larger interface scale, and the last digit was cut off. The width is measured again when the box
// is shown and when its font, style or locale changes; call refresh() after a range change.

#include <QtCore/QObject>

class QSpinBox;

namespace Nuvra::GUI {

class SpinBoxWidth : public QObject
{
public:
    explicit SpinBoxWidth(QSpinBox* box);

    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSpinBox* m_box;
    int m_applied = 0; // the minimum width set last
};

} // namespace Nuvra::GUI
