/*
 * Composes the menu texts anew on each call, so a call after a language switch gives the new
 * language. Context and source text together are the lookup key: if either changes, the
 * translation is lost and the English text comes back.
 */
#include "app/actions/macmenustrings.h"

#include "platform/appvars.h"

#include <QtCore/QCoreApplication>

namespace Nuvra {

QString MacMenuStrings::File()
{
    return QCoreApplication::translate("MacMenuBar", "File");
}

QString MacMenuStrings::Run()
{
    return QCoreApplication::translate("MacMenu", "&Run");
}

QString MacMenuStrings::Help_item()
{
    // Only the last part is translated: for an application named X the English result is "NUVRA X
    // &help...".
    return QStringLiteral("NUVRA ") + AppVars::applicationName() + QLatin1Char(' ')
        + QCoreApplication::translate("MacMenu", "&help...");
}

QString MacMenuStrings::About()
{
    return QCoreApplication::translate("MacMenu", "About NUVRA") + QLatin1Char(' ') + AppVars::applicationName()
        + QStringLiteral("...");
}

QString MacMenuStrings::Quit()
{
    return QCoreApplication::translate("MacMenu", "Quit") + QStringLiteral(" NUVRA ") + AppVars::applicationName();
}

QString MacMenuStrings::OpenRecent()
{
    return QCoreApplication::translate("OptionsUIClass", "Recent Files");
}

QString MacMenuStrings::BatchProcessing()
{
    return QCoreApplication::translate("MacMenu", "Batch processing...");
}

} // namespace Nuvra
