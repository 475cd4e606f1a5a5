#pragma once

// Three buttons in a tool column beside an image window: the view layout (a menu of tabbed
// views and four kinds of split), the swap of the split's views, and the view background (a menu
// of white, gray, black and a custom colour). The panel keeps its buttons and the window in step
// both ways, and keeps the layout, the swap and the background in the application's settings.
// Settings read back are clamped: an unknown layout is the tabbed one, an unknown background white.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QColor>

#include <array>

class QButtonGroup;
class QLayout;
class QMenu;
class QToolButton;
class QWidget;

namespace Nuvra::GUI {

class SplitViewHost;

class SplitPanel : public QObject
{
    Q_OBJECT

public:
    enum ModeButton { Tabs, Vertical1, Vertical2, Horizontal1, Horizontal2, ModeCount };
    enum ColourButton { White, Gray, Black, Custom, ColourCount };

    static constexpr QRgb DefaultGray = 0xff888888;
    static constexpr QRgb DefaultCustom = 0xff1c0c58;
    static constexpr int MenuRowMargin = 2;

    explicit SplitPanel(QObject* parent = nullptr);

    void MakePanel(QWidget* host, SplitViewHost* window, const QString& group);
    void MakeMenuItems(QWidget* parent, QButtonGroup*& modeGroup, QButtonGroup*& colourGroup);
    void loadSettings();
    void saveSettings();

    void setModesIconFrom(QToolButton* button);
    void setColorIconFrom(QToolButton* button);
    void setCustomButtonColor();

    QToolButton* modeButton() const { return m_modeButton; }
    QToolButton* swapButton() const { return m_swapButton; }
    QToolButton* colourButton() const { return m_colourButton; }
    QToolButton* modeMenuButton(ModeButton which) const { return m_modes[which]; }
    QToolButton* colourMenuButton(ColourButton which) const { return m_colours[which]; }
    QMenu* modeMenu() const { return m_modeMenu; }
    QMenu* colourMenu() const { return m_colourMenu; }
    QColor grayColor() const { return m_gray; }
    QColor customColor() const { return m_custom; }

public slots:
    void customColorMenuExec(const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void setSplitMode();
    void splitModeChanged(int mode);
    void splitDirectionChanged(int direction);
    void menuExec();
    void Retranslate();

private:
    QToolButton* MakeToolButton(QWidget* parent, QLayout* layout, const char* icon, bool checkable);
    QToolButton* MakeIconButton(QWidget* parent, QLayout* layout);
    QMenu* makeMenu(QWidget* host, QButtonGroup*& group, QWidget*& row);
    void checkModeFor(int mode, int direction);
    void applyColourButton(ColourButton which, bool setBackground);
    void runCustomColourDialog();
    int checkedIndex(const QToolButton* const* buttons, int count) const;

    QPointer<SplitViewHost> m_window;
    QString m_group;
    QToolButton* m_modeButton = nullptr;
    QToolButton* m_swapButton = nullptr;
    QToolButton* m_colourButton = nullptr;
    QMenu* m_modeMenu = nullptr;
    QMenu* m_colourMenu = nullptr;
    std::array<QToolButton*, ModeCount> m_modes {};
    std::array<QToolButton*, ColourCount> m_colours {};
    QColor m_gray { QColor::fromRgba(DefaultGray) };
    QColor m_custom;
};

} // namespace Nuvra::GUI
