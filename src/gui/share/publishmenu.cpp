/*
 * Builds a tool button's drop-down panel from a fixed table of services and turns a click on one
 * of its icons into a signal. MakeMenu creates a button per table row and tags it with the service
 * name as a dynamic property; the tooltips and the click handler both read that property back, so
 * no other link from button to service is kept.
 */
#include "gui/share/publishmenu.h"

#include "gui/base/stylelink.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidgetAction>

namespace Nuvra::GUI {

namespace {
struct Service
{
    const char* name;
    const char* icon;
    bool visible;
};
// Row order is the index that serviceButton takes. Hidden services are built too, so the indexes
// stay the same whichever rows are visible.
constexpr Service Services[PublishMenu::ServiceCount] = {
    { "Facebook", "topbar/facebook", false },
    { "Twitter", "topbar/twitter", true },
    { "Flickr", "topbar/flickr", true },
    { "Tumblr", "topbar/tumblr", false },
    { "Google+", "topbar/google", true },
    { "Dropbox", "topbar/dropbox", true },
};
} // namespace

PublishMenu::PublishMenu(QObject* parent)
    : QObject(parent)
{
}

QToolButton* PublishMenu::addButton(QWidget* panel, QLayout* layout, const char* icon, const QString& service)
{
    auto* button = new QToolButton(panel);
    button->setProperty("Service", service);
    layout->addWidget(button);
    StyleLink::setStyleIcon(button, icon, "None");
    connect(button, &QToolButton::clicked, this, &PublishMenu::OnPublishClicked);
    return button;
}

void PublishMenu::MakeMenu(QToolButton* button)
{
    m_menu = new QMenu(button);
    StyleLink::setNuvraShape(m_menu, "ToolType");
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(PanelMargin, PanelMargin, PanelMargin, PanelMargin);
    layout->setSpacing(PanelMargin);
    for (int i = 0; i < ServiceCount; ++i) {
        m_buttons[size_t(i)] = addButton(panel, layout, Services[i].icon, QString::fromLatin1(Services[i].name));
        if (!Services[i].visible)
            m_buttons[size_t(i)]->hide();
    }
    auto* action = new QWidgetAction(button);
    // The action takes ownership of the panel.
    action->setDefaultWidget(panel);
    m_menu->addAction(action);
    button->setMenu(m_menu);
    connect(button, &QToolButton::clicked, this, &PublishMenu::publishMenuExec);
    Retranslate();
    StyleLink::connectLanguageChanged(this, SLOT(Retranslate()));
}

void PublishMenu::Retranslate()
{
    for (QToolButton* button : m_buttons)
        if (button)
            button->setToolTip(QCoreApplication::translate("Nuvra::Publish", "Share on %1")
                                   .arg(button->property("Service").toString()));
}

void PublishMenu::publishMenuExec()
{
    auto* button = qobject_cast<QToolButton*>(sender());
    if (!button || !m_menu)
        return;
    // Opens beside the button, level with its top: a button 24 pixels wide at global x 100 gives
    // corner 123 and a menu at 125.
    const QPoint corner = button->mapToGlobal(QPoint(button->width() - 1, 0));
    m_menu->setVisible(true);
    m_menu->exec(corner + QPoint(2, 0));
}

void PublishMenu::OnPublishClicked()
{
    const QString service = sender() ? sender()->property("Service").toString() : QString();
    // Hidden before the signal goes out, so directly connected slots run with the panel already
    // closed.
    if (m_menu)
        m_menu->hide();
    emit ServiceClicked(service);
}

} // namespace Nuvra::GUI
