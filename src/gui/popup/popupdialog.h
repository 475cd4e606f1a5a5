#pragma once

// A frameless tool dialog that closes itself, as accepted, when the user turns elsewhere:
// another window becomes active, or a mouse button or the wheel is used outside it. The owner
// can keep it open with the properties "IgnoreAll" (any valid value) and "IgnoreWidget" (a
// QWidget* that may be used without closing it); windows opened from the dialog keep it open.

#include <QtWidgets/QDialog>

namespace Nuvra::GUI {

class PopupDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PopupDialog(QWidget* parent = nullptr);

    void ShowInPosition(const QPoint& globalTopLeft);
    bool isKeyboardIgnored() const { return m_ignoreKeyboard; }

public slots:
    void Activate();
    void SetIgnoreKeyboard() { m_ignoreKeyboard = true; }
    void SetEnabledKeyboard() { m_ignoreKeyboard = false; }
    void Deactivate();
    void done(int result) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool keepsOpen() const;

    bool m_closing = false;
    bool m_ignoreKeyboard = false;
    bool m_activating = false;
};

// The rectangle of the widget's preferred size (within its minimum and maximum) at the point,
// moved to stay inside the available area of the point's screen with PopupScreenMargin pixels to
// spare; where both cannot hold, the right and bottom edges win. An empty rectangle for no widget.
inline constexpr int PopupScreenMargin = 2;
QRect GetPopupRectHint(const QPoint& at, QWidget* widget);

} // namespace Nuvra::GUI
