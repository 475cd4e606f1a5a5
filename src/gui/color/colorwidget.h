#pragma once

// The colour well of every colour-valued control: shows one colour value as the monitor renders
// it, opens the colour dialog, can be emptied (the value is kept) and takes colours dropped from
// other colour widgets of the program. Hosts set clickMode, rightClickClears and index directly
// after construction.

#include "datastorage/color/colorexchange.h"
#include "gui/color/colorframe.h"

#include <QtCore/QObject>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

class QHelpEvent;

namespace Nuvra::GUI {

// What a colour source answers for a position; reached by name through qobject_cast.
class IColorExchanger
{
public:
    virtual bool GetColor(int x, int y, Nuvra::DataStorage::ColorExchange& out) const = 0;

protected:
    IColorExchanger() = default;
    IColorExchanger(const IColorExchanger&) = default;
    IColorExchanger& operator=(const IColorExchanger&) = default;
    ~IColorExchanger() = default; // never deleted through the interface
};

} // namespace Nuvra::GUI

Q_DECLARE_INTERFACE(Nuvra::GUI::IColorExchanger, "IColorExchanger")

namespace Nuvra::GUI {

class ColorWidget : public QWidget, public IColorExchanger
{
    Q_OBJECT
    Q_INTERFACES(Nuvra::GUI::IColorExchanger)

public:
    using sBorderDef = Nuvra::GUI::sBorderDef;
    // Opens a colour dialog for the colour; an accepted colour reaches the parent's slot
    // onColorSelected(Nuvra::DataStorage::ColorExchange) before the call returns.
    using ColorDialogFunc
        = void (*)(const Nuvra::DataStorage::ColorExchange& colour, QWidget* parent, const QString& title);

    // The one way every well opens its dialog; a host may replace it for all wells.
    static ColorDialogFunc myColorDialogFunc;
    // The program's colour dialog, run modally.
    static void QColorDialogFunc(
        const Nuvra::DataStorage::ColorExchange& colour, QWidget* parent, const QString& title);

    static constexpr int ClickOpensDialog = 0;
    static constexpr int DoubleClickOpensDialog = 1;

    explicit ColorWidget(QWidget* parent = nullptr);

    // A right click empties the well, and no context menu opens.
    bool rightClickClears = true;
    // The number changed(int) reports; below 0 changed is never emitted.
    int index = -1;
    // 0: a left click opens the dialog; 1: a press selects, a double click opens it; other
    // values: a press selects, nothing opens it.
    int clickMode = DoubleClickOpensDialog;

    // Empties the well, keeping its value; changed(index) when it held a colour.
    void setEmptyColor();
    // Takes the frame; a frame colour with alpha 0 means no frame, a negative width none either.
    void setStyleOption(const sBorderDef& border);
    const sBorderDef& styleOption() const noexcept { return m_border; }

    // The value, whether or not the well is empty.
    bool GetColor(int x, int y, Nuvra::DataStorage::ColorExchange& out) const override;
    const Nuvra::DataStorage::ColorExchange& color() const noexcept { return m_value; }
    bool isEmpty() const noexcept { return m_shownColor.alpha() == 0; }
    // The colour as painted: the value on this monitor, alpha 0 while empty.
    QColor shownColor() const noexcept { return m_shownColor; }

public slots:
    // Takes the colour unless the well shows one equal to it (alpha not compared).
    void setColor(Nuvra::DataStorage::ColorExchange colour);

signals:
    void colorSelected(Nuvra::DataStorage::ColorExchange colour);
    void colorChanged(Nuvra::DataStorage::ColorExchange colour);
    void colorHoverEnter(Nuvra::DataStorage::ColorExchange colour);
    void colorHoverLeave();
    void changed(int index);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void callColorDlg();
    void onColorSelected(const Nuvra::DataStorage::ColorExchange& colour);

private:
    void takeValue(const Nuvra::DataStorage::ColorExchange& colour);
    void emptyAndReport();

    QColor m_shownColor { 0, 0, 0, 0 };
    Nuvra::DataStorage::ColorExchange m_value;
    sBorderDef m_border;
};

// The tooltip line of colour controls that a right click clears (Alt with a click is often the
// window manager's), and the widget's own tooltip shown with that line below it.
QString rightClickClearsHint();
void showRightClickClearsTip(const QHelpEvent& event, QWidget* widget);

} // namespace Nuvra::GUI
