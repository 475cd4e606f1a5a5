#pragma once

// The simpler colour picker of the crop and shape panels: a tool button that shows one colour
// (a checkerboard while it is transparent), opens the colour dialog and reports the colour as a
// packed 0xAARRGGBB value.

#include "datastorage/color/colorexchange.h"
#include "gui/color/colorwidget.h"

#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QPen>
#include <QtGui/QPixmap>
#include <QtWidgets/QToolButton>

class colorButton : public QToolButton
{
    Q_OBJECT

public:
    using ColorDialogFunc = Nuvra::GUI::ColorWidget::ColorDialogFunc;

    static constexpr int ClickOpensDialog = 0;
    static constexpr int DoubleClickOpensDialog = 1;
    static constexpr int AnimationIntervalMs = 100;
    static constexpr int AnimationPhases = 6;

    // The one way every button opens its dialog; a host may replace it for all buttons.
    static ColorDialogFunc myColorDialogFunc;
    // The same dialog as the colour well's.
    static void QColorDialogFunc(
        const Nuvra::DataStorage::ColorExchange& colour, QWidget* parent, const QString& title);

    explicit colorButton(QWidget* parent = nullptr);

    // Sets the colour, reporting valueChanged when it differs (QColor equality).
    void SetButtonColor(const QColor& colour);
    QColor GetButtonColor() const { return m_color; }
    // The colour as painted while it is not transparent.
    QColor shownColor() const { return m_shownColor; }

    // Whether the colour may be cleared to transparent and setColor keeps the alpha it is given.
    void setAllowTransparent(bool allow) { m_allowTransparent = allow; }
    bool allowTransparent() const { return m_allowTransparent; }
    // ClickOpensDialog or DoubleClickOpensDialog.
    void setDialogTrigger(int trigger);
    int dialogTrigger() const { return m_dialogTrigger; }
    // Runs or stops the moving dashed frame.
    void setAnimated(bool animated);
    bool isAnimated() const { return m_animationTimer.isActive(); }

public slots:
    // 0xAARRGGBB; the alpha is forced to opaque unless transparency is allowed.
    void setColor(int rgba);
    void showDialog();
    void updateAnimate();

signals:
    void valueChanged(int rgba);
    void mouseDblClickEvent();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private slots:
    void onColorSelected(const Nuvra::DataStorage::ColorExchange& colour);

private:
    // The face: the window colour while disabled, else the shown colour or, for a transparent
    // colour, the given brush.
    QBrush faceBrush(const QBrush& transparent) const;
    void paintProgramLook(QPainter& painter, const QRect& contents);
    void paintPlainLook(QPainter& painter, const QRect& contents);

    QColor m_color;
    QColor m_shownColor;
    bool m_allowTransparent = false;
    int m_dialogTrigger = ClickOpensDialog;
    QPixmap m_checker;
    int m_phase = 0;
    QTimer m_animationTimer;
    QPen m_dashPen;
    QMetaObject::Connection m_clickConnection;
};
