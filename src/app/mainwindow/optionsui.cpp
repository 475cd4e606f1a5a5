/*
 * Edits the program's options: the constructor fills the controls from two settings stores, and OK
 * writes them back to the same stores. Reset changes controls alone, so nothing is stored or
 * applied until OK, and Cancel leaves the stores as they were. The read helpers return the
 * fallback silently for a missing key and log a value of the wrong type. The style and scale
 * selected at opening are remembered, so that OK restyles the program only when one of them
 * differs.
 */
#include "app/mainwindow/optionsui.h"

#include "app/nuvraapplication.h"
#include "gui/common/commontext.h"
#include "gui/common/screenfit.h"
#include "platform/applicationsettings.h"
#include "platform/appvars.h"
#include "platform/settingsstore.h"
#include "style/stylecombos.h"
#include "style/stylemanager.h"

#include "ui_optionsui.h"

#include <QtCore/QEvent>
#include <QtCore/QSettings>
#include <QtWidgets/QApplication>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <cmath>

namespace Nuvra {

namespace {

constexpr const char* DefaultLanguage = "en";
constexpr const char* DefaultStyle = "NuvraStyle";
constexpr int LineGrey = 160;

ISettings& appStore()
{
    return Platform::ApplicationSettings::store();
}

// The maker-wide store.
ISettings& makerStore()
{
    return Platform::UserSettings(AppVars::companyName());
}

void reportBadValue(const char* key, const QVariant& value)
{
    qCritical("The setting %s holds no value of its type: \"%s\"; its default is used", key,
        qUtf8Printable(value.toString()));
}

// Hidden is what remains when neither side is checked. The constructor mirrors this: a stored text
// other than "right" or "left" checks the hide button.
QString hintsText(const Ui_OptionsUIClass& form)
{
    if (form.btnHintRight->isChecked())
        return QStringLiteral("right");
    if (form.btnHintLeft->isChecked())
        return QStringLiteral("left");
    return QStringLiteral("hide");
}

} // namespace

// A store may hand back text instead of a bool, so the usual spellings are taken whatever their
// case and outer spaces: " TRUE " and "1" are true, while "yes" is reported and gives the
// fallback.
bool OptionsUI::readBool(const ISettings& store, const char* key, bool fallback)
{
    const QVariant value = store.value(QLatin1String(key));
    if (!value.isValid())
        return fallback;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    reportBadValue(key, value);
    return fallback;
}

// Reads through 64 bits and clamps, so a number too large for an int keeps its direction:
// 3000000000 becomes 2147483647, where the text "abc" gives the fallback. Callers narrow the
// result to their own range.
int OptionsUI::readInt(const ISettings& store, const char* key, int fallback)
{
    const QVariant value = store.value(QLatin1String(key));
    if (!value.isValid())
        return fallback;
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok) {
        reportBadValue(key, value);
        return fallback;
    }
    return int(std::clamp<qlonglong>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

double OptionsUI::readDouble(const ISettings& store, const char* key, double fallback)
{
    const QVariant value = store.value(QLatin1String(key));
    if (!value.isValid())
        return fallback;
    bool ok = false;
    const double number = value.toDouble(&ok);
    // The texts "nan" and "inf" convert without an error, but a NaN would pass through a later
    // clamp and has no int value.
    if (!ok || !std::isfinite(number)) {
        reportBadValue(key, value);
        return fallback;
    }
    return number;
}

QString OptionsUI::readString(const ISettings& store, const char* key, const QString& fallback)
{
    const QVariant value = store.value(QLatin1String(key));
    if (!value.isValid())
        return fallback;
    // Qt counts a string list as convertible, yet toString() gives empty text for a list of
    // several entries, so lists are refused by their type.
    if (!value.canConvert<QString>() || value.typeId() == QMetaType::QStringList) {
        reportBadValue(key, value);
        return fallback;
    }
    return value.toString();
}

OptionsUI::OptionsUI(QWidget* parent)
    : QDialog(parent, GUI::DialogWindowFlags)
    , m_form(std::make_unique<Ui_OptionsUIClass>())
{
    Ui_OptionsUIClass& f = *m_form;
    f.setupUi(this);
    GUI::keepOnScreen(this);
    // In the exclusive group, checking one button clears the other; the constructor and Reset both
    // check just the one they want.
    auto* zoomGroup = new QButtonGroup(this);
    zoomGroup->setExclusive(true);
    zoomGroup->addButton(f.btnZoomFit);
    zoomGroup->addButton(f.btnZoom100);
    QPalette grey = f.line->palette();
    grey.setColor(QPalette::All, QPalette::WindowText, QColor(LineGrey, LineGrey, LineGrey));
    f.line->setPalette(grey);
    f.grpHints->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; }QGroupBox * { font-weight: normal; }"));
    retranslate();

    if (auto* app = NuvraApplication::instance())
        app->fillLangList(f.langCombo);
    Style::FillThemeCombo(f.themeCombo);
    selectTheme(readString(appStore(), StyleKey, QString()));
    // Taken from the combo and not from the store, so it is the style really selected, even when
    // the stored name was unknown.
    m_openedStyle = f.themeCombo->currentData().toString();
    Style::FillUIScaleCombo(f.scaleCombo);
    m_openedScale = f.scaleCombo->currentData().toDouble();
    // The call inside retranslate() came before the scales were filled in, so the items are marked
    // here.
    markLimitedScales();
    // The closed combo shows its own tooltip, not its item's, so the current item's note is copied
    // to it on each change.
    connect(f.scaleCombo, &QComboBox::currentIndexChanged, this,
        [combo = f.scaleCombo] { combo->setToolTip(combo->currentData(Qt::ToolTipRole).toString()); });

    const ISettings& store = appStore();
    (readBool(store, InitZoomKey, false) ? f.btnZoom100 : f.btnZoomFit)->setChecked(true);
    // The range is set before the value, and a stored size outside it is pulled to the nearer end.
    f.previewSize->setIntRange(MinPreviewSize, MaxPreviewSize);
    f.previewSize->setSteps(PreviewSizeStep);
    f.previewSize->setIntValue(
        std::clamp(readInt(store, PreviewSizeKey, DefaultPreviewSize), MinPreviewSize, MaxPreviewSize));

    f.widgetOpacity->hide();
    f.sliderOpacity->setRange(MinOpacity, MaxOpacity);
    f.spinBoxOpacity->setRange(MinOpacity, MaxOpacity);
    // Halves go up; the range is applied before the value so that it clamps.
    const double percent = std::floor(readDouble(store, PenAlphaKey, DefaultPenAlpha) * 100.0 + 0.5);
    // Clamped while still a double, since converting one too large for an int is undefined. A
    // stored 0.256 becomes 25.6 + 0.5 = 26.1, floored to 26, and then meets the range.
    const int opacity = int(std::clamp(percent, double(MinOpacity), double(MaxOpacity)));
    f.sliderOpacity->setValue(opacity);
    f.spinBoxOpacity->setValue(opacity);
    // The two controls drive each other; the loop ends because setValue() with the value already
    // held emits no signal.
    connect(f.sliderOpacity, &QSlider::valueChanged, f.spinBoxOpacity, &QSpinBox::setValue);
    connect(f.spinBoxOpacity, &QSpinBox::valueChanged, f.sliderOpacity, &QSlider::setValue);

    f.sboxRecent->setRange(MinRecentCount, MaxRecentCount);
    f.sboxRecent->setSingleStep(RecentCountStep);
    f.sboxRecent->setValue(
        std::clamp(readInt(store, RecentCountKey, DefaultRecentCount), MinRecentCount, MaxRecentCount));
    // This setting alone lives in the maker-wide store; OK writes it there too.
    f.chkSystemDlg->setChecked(readBool(makerStore(), SystemFileDialogKey, false));
    f.chkLockTopPanel->setChecked(readBool(store, LockPanelKey, true));
    const QString hints = readString(store, ShowHintsKey, QStringLiteral("right"));
    (hints == QLatin1String("right")         ? f.btnHintRight
            : hints == QLatin1String("left") ? f.btnHintLeft
                                             : f.btnHintHide)
        ->setChecked(true);
}

// Defined here, where ui_optionsui.h makes the form's type complete, as unique_ptr needs it to
// delete the form.
OptionsUI::~OptionsUI() = default;

void OptionsUI::selectTheme(const QString& style)
{
    QComboBox* combo = m_form->themeCombo;
    int index = combo->findData(style);
    // An unknown name keeps the style the program runs with.
    if (index < 0 && QApplication::style())
        index = combo->findData(QApplication::style()->objectName());
    // findData() answers -1 when the running style is not listed either; the first entry is then
    // taken.
    combo->setCurrentIndex(std::max(index, 0));
}

// Also redoes the texts set by code, which would otherwise stay in the old language.
void OptionsUI::retranslate()
{
    m_form->retranslateUi(this);
    m_form->previewSize->setText(QCoreApplication::translate("OptionsUIClass", "Preview window size (pixels)"));
    markLimitedScales();
}

// Notes on each scale that the screen cannot hold what it is shown at instead. If 2.0 is asked and
// 1.5 fits, the item names 1.5; if 2.0 fits, an empty value clears any note from an earlier pass.
void OptionsUI::markLimitedScales()
{
    QComboBox* combo = m_form->scaleCombo;
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant data = combo->itemData(i);
        if (!data.isValid())
            continue;
        // Item data 0 stands for the native scale, so the real factor is put in before the
        // comparison.
        const double asked = data.toDouble() == 0 ? Style::StyleManager::NativeScale() : data.toDouble();
        const double shown = Style::StyleManager::fittingScale(asked);
        combo->setItemData(i,
            shown < asked ? QCoreApplication::translate(
                "OptionsUIClass", "Too large for this screen: the interface is shown at %1.")
                                .arg(Style::scaleText(shown))
                          : QVariant(),
            Qt::ToolTipRole);
    }
    combo->setToolTip(combo->currentData(Qt::ToolTipRole).toString());
}

void OptionsUI::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(e);
}

void OptionsUI::on_btnOk_clicked()
{
    const Ui_OptionsUIClass& f = *m_form;
    if (auto* app = NuvraApplication::instance())
        app->switchLanguage(f.langCombo->currentData().toString());
    ISettings& store = appStore();
    const QString style = f.themeCombo->currentData().toString();
    const double scale = f.scaleCombo->currentData().toDouble();
    store.setValue(QLatin1String(StyleKey), style);
    store.setValue(QLatin1String(UIScaleKey), scale);
    // Style and scale are applied together, so a change in either passes both. Comparing the
    // doubles exactly works because both come from the combo's item data.
    if (style != m_openedStyle || scale != m_openedScale)
        Style::StyleManager::applyStyle(Style::StyleManager::createStyle(style), scale);
    store.setValue(QLatin1String(InitZoomKey), f.btnZoom100->isChecked());
    store.setValue(QLatin1String(PreviewSizeKey), f.previewSize->intValue());
    // Stored as a fraction, which the constructor turns back into percent: 50 is written as 0.5.
    store.setValue(QLatin1String(PenAlphaKey), f.sliderOpacity->value() * 0.01);
    store.setValue(QLatin1String(RecentCountKey), f.sboxRecent->value());
    makerStore().setValue(QLatin1String(SystemFileDialogKey), f.chkSystemDlg->isChecked());
    store.setValue(QLatin1String(LockPanelKey), f.chkLockTopPanel->isChecked());
    store.setValue(QLatin1String(ShowHintsKey), hintsText(f));
    accept();
}

void OptionsUI::on_btnCancel_clicked()
{
    reject();
}

// A default language or theme that its combo does not list leaves the present choice in place.
void OptionsUI::on_btnReset_clicked()
{
    Ui_OptionsUIClass& f = *m_form;
    const int language = f.langCombo->findData(QString::fromLatin1(DefaultLanguage));
    if (language >= 0)
        f.langCombo->setCurrentIndex(language);
    const int theme = f.themeCombo->findData(QString::fromLatin1(DefaultStyle));
    if (theme >= 0)
        f.themeCombo->setCurrentIndex(theme);
    f.scaleCombo->setCurrentIndex(0);
    f.btnZoomFit->setChecked(true);
    f.previewSize->setIntValue(DefaultPreviewSize);
    // Rounded because a product may fall just below the whole number: 0.29 * 100 is slightly under
    // 29 and a plain cast would give 28. The spin box follows through its connection to the
    // slider.
    f.sliderOpacity->setValue(int(std::lround(DefaultPenAlpha * 100)));
    f.sboxRecent->setValue(DefaultRecentCount);
    f.chkSystemDlg->setChecked(false);
    f.chkLockTopPanel->setChecked(true);
    f.btnHintRight->setChecked(true);
}

} // namespace Nuvra
