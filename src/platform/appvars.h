#pragma once

// The product's identity: it names the settings store, the log, the menus, the window title,
// the translation files and the data folders.

#include <QtCore/QString>

namespace Nuvra::AppVars {

// The maker's web site and support address, and the web domain handed to the application.
inline constexpr const char* CompanySiteUrl = "https://www.nuvra.example";
inline constexpr const char* CompanyDomain = "nuvra.example";
inline constexpr const char* SupportEmailAddress = "support@nuvra.example";

QString applicationName(); // "Lentiko"
QString applicationVersion(); // "8.0"
QString applicationBuildRev(); // "8.0.720.15258 (64bit)"
int applicationId(); // 21
QString companyName(); // "NUVRA"
QString supportEmail();
// The product page in the interface language ("en" until the application object says otherwise).
QString productUrl();
// The same for a given site address and language (the steps of productUrl()).
QString productUrlFor(const QString& siteUrl, const QString& language);

// The application object tells the current interface language through this hook.
using LanguageSource = QString (*)();
void setLanguageSource(LanguageSource source);

} // namespace Nuvra::AppVars
