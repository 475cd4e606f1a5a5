// The interface languages of the application object: switching, the enabled list, the combo.

#include "app/nuvraapplication.h"

#include "platform/appvars.h"

#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtWidgets/QComboBox>

namespace Nuvra {

const LanguageInfo Languages[8] = {
    { "en", "English" },
    { "de", "Deutsch" },
    { "fr", "Fran\u00e7ais" },
    { "es", "Espa\u00f1ol" },
    { "it", "Italiano" },
    { "pt", "Portugu\u00eas" },
    { "jp", "\u65e5\u672c\u8a9e" },
    { "ru", "\u0420\u0443\u0441\u0441\u043a\u0438\u0439" },
};

QString qm_name;

namespace {

// Settings of older versions stored the language as one digit.
QString codeOfDigit(QChar digit)
{
    static const char* const codes[10] = { "en", "de", "fr", "es", "ru", "it", "pt", "jp", "en", "en" };
    return QString::fromLatin1(codes[digit.digitValue()]);
}

// Whole codes of the blank-separated list; a fragment ("e", "n d") is no language.
bool isEnabled(const QString& list, const QString& code)
{
    return list.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(code);
}

} // namespace

void NuvraApplication::initEnabledLanguages()
{
    QFile file(QString::fromLatin1(TranslationFolder) + QStringLiteral("lang.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString list = QString::fromLatin1(file.readAll());
    if (!list.isEmpty())
        m_languageList = list;
}

void NuvraApplication::loadTranslators(const QString& code)
{
    const QString folder = QString::fromLatin1(TranslationFolder);
    QString base = qm_name;
    if (base.isEmpty())
        base = AppVars::applicationName().toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
    // A failed load leaves the translator empty: its texts show in the source language.
    // (QTranslator::load empties the translator before it reads.)
    (void)m_qtTranslator.load(folder + QStringLiteral("qt_") + code + QStringLiteral(".qm"));
    (void)m_libTranslator.load(folder + QStringLiteral("nuvralib_") + code + QStringLiteral(".qm"));
    (void)m_appTranslator.load(folder + base + QLatin1Char('_') + code + QStringLiteral(".qm"));
}

void NuvraApplication::switchLanguage(const QString& requested)
{
    if (requested == m_currentLanguage)
        return;
    QString code = requested.toLower();
    if (code.size() == 1 && code[0].isDigit() && code[0].unicode() < 128)
        code = codeOfDigit(code[0]);
    if (code == QLatin1String("sp"))
        code = QStringLiteral("es");
    if (!isEnabled(m_languageList, code))
        code = QStringLiteral("en");
    loadTranslators(code);
    settings().setValue(QLatin1String(LanguageSettingKey), code);
    m_currentLanguage = code;
    emit languageChanged(code);
}

void NuvraApplication::fillLangList(QComboBox* box) const
{
    box->clear();
    box->setIconSize(QSize(0, 0));
    for (const LanguageInfo& language : Languages) {
        const QString code = QString::fromLatin1(language.code);
        if (isEnabled(m_languageList, code))
            box->addItem(QString::fromUtf8(language.nativeName), code);
    }
    const int current = box->findData(m_currentLanguage);
    box->setCurrentIndex(current >= 0 ? current : 0);
}

} // namespace Nuvra
