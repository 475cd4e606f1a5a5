#pragma once

// A box with a header strip (bold title, menu button, expander) above a content frame. Collapsed,
// only the header shows; expanding and collapsing animate the box's fixed height, except for a box
// holding the navigator ("mainNavigator"), which is shown and hidden at once. A widget created
// as a child of the box after construction becomes its content.

#include <QtCore/QPointer>
#include <QtCore/QVariantAnimation>
#include <QtWidgets/QWidget>

class QLabel;
class QToolButton;

namespace Nuvra::GUI {

// The header strip: HeaderHeight pixels of the skin's rollup header colour.
class RollupHeaderWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int HeaderHeight = 18;

    explicit RollupHeaderWidget(QWidget* parent = nullptr);
    void UpdatePalette();

protected:
    bool event(QEvent* event) override;
};

// Animates the fixed height of the RollupBox that is its parent.
class cAnimationHelper : public QVariantAnimation
{
    Q_OBJECT

public:
    using QVariantAnimation::QVariantAnimation;

protected:
    void updateCurrentValue(const QVariant& value) override;
};

class RollupBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    static constexpr int AnimationMs = 250;

    explicit RollupBox(QWidget* parent = nullptr);
    ~RollupBox() override;

    QString text() const;
    void setText(const QString& text);
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded, bool animate);
    void setContent(QWidget* content, bool deleteOld);
    QWidget* content() const { return m_content; }

    RollupHeaderWidget* header() const { return m_header; }
    QToolButton* expander() const { return m_expander; }
    QToolButton* menuButton() const { return m_menuButton; }
    QWidget* contentFrame() const { return m_frame; }
    cAnimationHelper* animation() const { return m_animation; }

    int fullHeight() const;
    int collapsedHeight() const;

public slots:
    void doExpand(bool expand, bool animate) { setExpanded(expand, animate); }
    void doExpand(bool expand) { setExpanded(expand, true); }
    void doRollup(bool rollup, bool animate) { setExpanded(!rollup, animate); }
    void doRollup(bool rollup) { setExpanded(!rollup, true); }

signals:
    void expandChanged(bool expanded, bool animated);
    void expandClicked(bool expanded);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private slots:
    void OnExpandToggled(bool checked);

private:
    void setCurrentFixedHeight();

    cAnimationHelper* m_animation = nullptr;
    QLabel* m_title = nullptr;
    QToolButton* m_menuButton = nullptr;
    QToolButton* m_expander = nullptr;
    RollupHeaderWidget* m_header = nullptr;
    QWidget* m_frame = nullptr;
    QPointer<QWidget> m_content;
    bool m_expanded = false;
    const bool m_animateByDefault = true;
    bool m_inSetup = true;
};

} // namespace Nuvra::GUI
