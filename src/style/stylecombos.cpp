#include "style/stylecombos.h"

#include "platform/applicationsettings.h"
#include "style/stylehost.h"
#include "style/stylemanager.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QStyle>

#include <functional>

namespace Nuvra::Style {

namespace {

QString englishStyleName(const QString& name)
{
    if (name == QLatin1String("NuvraStyle"))
        return QCoreApplication::translate("StyleName", "Light");
    if (name == QLatin1String("DarkStyle"))
        return QCoreApplication::translate("StyleName", "Dark");
    return name;
}

// Makes the first item whose data is `chosen` current, else the first item.
void selectItem(QComboBox* combo, const std::function<bool(const QVariant& data)>& chosen)
{
    int index = 0;
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant data = combo->itemData(i);
        if (data.isValid() && chosen(data)) {
            index = i;
            break;
        }
    }
    combo->setCurrentIndex(index);
}

} // namespace

void FillThemeCombo(QComboBox* combo)
{
    if (!combo)
        return;
    combo->clear();
    combo->setIconSize(QSize(0, 0));
    const QStyle* style = QApplication::style();
    const QString current = Platform::ApplicationSettings::store()
                                .value(QLatin1String(StyleSettingKey), style ? style->objectName() : QString())
                                .toString();
    for (const QString& name : StyleManager::styleNames()) {
        const QByteArray source = name.toLocal8Bit();
        QString text = QCoreApplication::translate("StyleName", source.constData());
        // Without a translation loaded the built-in looks still read as their English names.
        if (text == name)
            text = englishStyleName(name);
        combo->addItem(text, name);
    }
    selectItem(combo, [&current](const QVariant& data) { return data.toString() == current; });
}

QString scaleText(double scale)
{
    return QString::number(int(scale * 100)) + QLatin1Char('%');
}

void FillUIScaleCombo(QComboBox* combo)
{
    if (!combo)
        return;
    combo->clear();
    combo->setIconSize(QSize(0, 0));
    combo->addItem(QCoreApplication::translate("QApplication", "Auto"), 0.0);
    combo->insertSeparator(1);
    for (double scale : StyleManager::OfferedScales)
        combo->addItem(scaleText(scale), scale);
    const double stored = StyleManager::storedScale();
    selectItem(combo, [stored](const QVariant& data) { return data.toDouble() == stored; });
}

} // namespace Nuvra::Style
