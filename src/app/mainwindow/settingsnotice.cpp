/*
 * Gathers the notices about settings and shows them joined in a single warning box, which lives on
 * after the function returns.
 */
#include "app/mainwindow/settingsnotice.h"

#include "gui/common/screenfit.h"
#include "platform/appvars.h"
#include "platform/settingsstore.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QMessageBox>

namespace Nuvra {

void ShowSettingsNotices(QWidget* parent)
{
    // The returned store is not used: the call comes before takeNotices() so that a notice raised
    // by opening it is taken too.
    Platform::UserSettings(AppVars::companyName());
    const QStringList notices = Platform::SettingsStore::takeNotices();
    if (notices.isEmpty())
        return;
    auto* box
        = new QMessageBox(QMessageBox::Warning, QCoreApplication::translate("SettingsNotice", "Settings Not Read"),
            notices.join(QLatin1String("\n\n")), QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("settingsNotice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    GUI::keepOnScreen(box);
    box->open();
}

} // namespace Nuvra
