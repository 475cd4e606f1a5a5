/*
 * Gives out fixed identity values and builds the product page address, asking for the language
 * anew through one shared atomic hook at each productUrl() call.
 */
#include "platform/appvars.h"

#include <atomic>

namespace Nuvra::AppVars {

namespace {

std::atomic<LanguageSource> s_languageSource { nullptr };

} // namespace

QString applicationName()
{
    return QStringLiteral("Lentiko");
}

QString applicationVersion()
{
    return QStringLiteral("8.0");
}

QString applicationBuildRev()
{
    return QStringLiteral("8.0.720.15258") + QStringLiteral(" (64bit)");
}

int applicationId()
{
    return 21;
}

QString companyName()
{
    return QStringLiteral("NUVRA");
}

QString supportEmail()
{
    return QString::fromLatin1(SupportEmailAddress);
}

QString productUrlFor(const QString& siteUrl, const QString& language)
{
    const QString word = applicationName().toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
    QString url = siteUrl + QStringLiteral("/en/%1/index.php").arg(word);
    // Replaces every /en/ in the address, one inside siteUrl included; language de gives
    // /de/lentiko/index.php?ref=btn after the site address.
    url.replace(QStringLiteral("/en/"), QLatin1Char('/') + language + QLatin1Char('/'));
    if (!url.contains(QLatin1Char('?')))
        url += QStringLiteral("?ref=btn");
    return url;
}

QString productUrl()
{
    // One load serves both the null test and the call, so a concurrent setLanguageSource(nullptr)
    // cannot slip a null in between.
    const LanguageSource source = s_languageSource.load();
    QString language = source ? source() : QString();
    if (language.isEmpty())
        language = QStringLiteral("en");
    return productUrlFor(QString::fromLatin1(CompanySiteUrl), language);
}

void setLanguageSource(LanguageSource source)
{
    s_languageSource.store(source);
}

} // namespace Nuvra::AppVars
