#pragma once

// Turns a tool button into the share menu: a drop-down panel with one icon button per web
// service. A click on a service closes the panel and emits ServiceClicked with the service's name,
// the name by which the publishing code makes its publisher.

#include <QtCore/QObject>

#include <array>

class QLayout;
class QMenu;
class QToolButton;
class QWidget;

namespace Nuvra::GUI {

class PublishMenu : public QObject
{
    Q_OBJECT

public:
    static constexpr int ServiceCount = 6;
    static constexpr int PanelMargin = 2;

    explicit PublishMenu(QObject* parent = nullptr);

    // Builds the panel on the button; called once.
    void MakeMenu(QToolButton* button);
    QToolButton* addButton(QWidget* panel, QLayout* layout, const char* icon, const QString& service);

    QMenu* menu() const { return m_menu; }
    QToolButton* serviceButton(int index) const { return m_buttons[size_t(index)]; }

signals:
    void ServiceClicked(QString service);

protected slots:
    void publishMenuExec();
    void OnPublishClicked();
    void OnServiceClicked() { }
    void Retranslate();

private:
    std::array<QToolButton*, ServiceCount> m_buttons {};
    QMenu* m_menu = nullptr;
};

} // namespace Nuvra::GUI
