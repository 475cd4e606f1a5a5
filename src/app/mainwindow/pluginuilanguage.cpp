// Language and style switching of the main window, and the link to the product page.

#include "app/mainwindow/pluginui.h"

#include "crop/croptoolui.h"

#include "app/hotkeys.h"
#include "dataview/assistant.h"
#include "dataview/assistant/guideline.h"
#include "dataview/imagewindow.h"
#include "dataview/navigator.h"
#include "gui/common/commontext.h"
#include "gui/params/nuvraparam.h"
#include "gui/params/powerparam.h"
#include "gui/progress/evalprogressbar.h"
#include "gui/rollup/rollupbar.h"
#include "gui/rollup/rollupbox.h"
#include "platform/appvars.h"
#include "style/skin.h"

#include "ui_pluginui.h"

#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QToolButton>

namespace Nuvra {

namespace {

const QColor HintBackgroundFallback(136, 136, 136);
const QColor RulersMouseMarkFallback(136, 136, 136);

// The texts are only marked for translation here and stay untranslated keys; setLang looks them up
// on each call, so the table serves every language. The mode number is matched with the combo box
// item's data, not with its position.
struct ModeText
{
    int mode;
    const char* text;
    const char* hint;
};
constexpr ModeText ModeTexts[] = {
    { 1, QT_TRANSLATE_NOOP("PluginUIClass", "Lentiko"), QT_TRANSLATE_NOOP("PluginUIClass", "HINT_ModeLentiko") },
    { 2, QT_TRANSLATE_NOOP("PluginUIClass", "Tilt Shift"), QT_TRANSLATE_NOOP("PluginUIClass", "HINT_ModeTiltShift") },
    { 3, QT_TRANSLATE_NOOP("PluginUIClass", "Iris Blur"), QT_TRANSLATE_NOOP("PluginUIClass", "HINT_ModeIrisBlur") },
    { 4, QT_TRANSLATE_NOOP("PluginUIClass", "Motion Blur"), QT_TRANSLATE_NOOP("PluginUIClass", "HINT_ModeMotionBlur") },
    { 5, QT_TRANSLATE_NOOP("PluginUIClass", "Radial Blur"), QT_TRANSLATE_NOOP("PluginUIClass", "HINT_ModeRadialBlur") },
};

// The order must match the items of comboEraseMode, because setLang assigns these texts by index.
constexpr const char* EraseModes[] = {
    QT_TRANSLATE_NOOP("Lentiko", "erase all strokes"),
    QT_TRANSLATE_NOOP("Lentiko", "erase only red strokes"),
    QT_TRANSLATE_NOOP("Lentiko", "erase only blue strokes"),
};

// Takes the context explicitly, since the texts used here belong to several contexts and tr()
// would look only in the window's own. The context must equal the one the text was marked with, or
// the key comes back untranslated.
QString translate(const char* context, const char* text, const char* comment = nullptr)
{
    return QCoreApplication::translate(context, text, comment);
}

} // namespace

// Sets the window's texts again from the translations installed at the time of the call. The
// language name is only tested for being empty, so the translator has to be in place beforehand.
// The form's own retranslation comes first, because it would overwrite the texts set after it.
void PluginUI::setLang(const QString& language)
{
    if (language.isEmpty())
        return;
    ui->retranslateUi(this);
    // The labels of the parameter controls are not properties the form can set.
    ui->redDefocus->setText(translate("PluginUIClass", "Blur", "page Focus"));
    ui->toolsPenSize->setText(translate("PluginUIClass", "Pen Size"));
    ui->toolsPenAlpha->setText(translate("PluginUIClass", "Pen Opacity"));
    // The erase mode has no hint: its key translates to nothing, which Qt reads as untranslated.
    for (QWidget* widget : { static_cast<QWidget*>(ui->toolsEraseMode), static_cast<QWidget*>(ui->comboEraseMode) })
        if (widget->statusTip() == QLatin1String("HINT_toolProtectMode"))
            widget->setStatusTip(QString());

    const std::pair<QAbstractButton*, GUI::CommonButton> common[] = {
        { ui->btnLink, GUI::CommonHomePage },
        { ui->btnFileLoad, GUI::CommonOpenImage },
        { ui->btnFileSave, GUI::CommonSaveImage },
        { ui->btnPrint, GUI::CommonPrint },
        { ui->btnShare, GUI::CommonShare },
        { ui->btnBatch, GUI::CommonBatch },
        { ui->btnRun, GUI::CommonRun },
        { ui->btnOK, GUI::CommonApply },
        { ui->btnInfo, GUI::CommonAbout },
        { ui->btnHelp, GUI::CommonHelp },
        { ui->btnOption, GUI::CommonPreferences },
    };
    for (const auto& [button, code] : common) {
        GUI::setCommonText(button, code);
        // A button follows its action: the action carries the tips, or the next change of the
        // action would bring the old ones back.
        auto* tool = qobject_cast<QToolButton*>(button);
        // Only a QToolButton can have a default action; for other buttons, and tool buttons
        // without one, the tips set on the button itself are enough.
        if (QAction* action = tool ? tool->defaultAction() : nullptr) {
            action->setToolTip(button->toolTip());
            action->setStatusTip(button->statusTip());
        }
    }

    ui->boxNavigator->setText(translate("Nuvra::DataView::Navigator", "Navigator"));
    ui->boxNavigator->setStatusTip(translate("Nuvra::DataView::Navigator", "NAVIGATOR_HINT"));

    // The start text gets the same colour change as the status tips, as it is shown on the same
    // dark panels.
    QString start = translate("PluginUI", "startTEXT");
    start.replace(QLatin1String("<FONT COLOR=\"#18115A\">"), QLatin1String("<FONT COLOR=\"white\">"));
    ui->PLtextInfo->setHtml(start);
    ui->PLtextInfo_2->setHtml(start);
    // As a status tip the text comes back through the event filter, so pointing at the image shows
    // it in the hint panels again.
    ui->mainView->setStatusTip(start);

    makeWindowTitle();

    for (const ModeText& mode : ModeTexts) {
        // A mode that the combo box does not offer gives -1 and is skipped, so the table may list
        // more modes than are present.
        const int index = ui->modeCombo->findData(mode.mode);
        if (index < 0)
            continue;
        ui->modeCombo->setItemText(index, translate("PluginUIClass", mode.text));
        ui->modeCombo->setItemData(index, translate("PluginUIClass", mode.hint), Qt::StatusTipRole);
    }
    // The progress bar is optional here, so a language change works without one.
    if (m_progressBar)
        m_progressBar->retranslateUi();

    // By position: the items keep their data (the eraser's protection) and the current choice.
    for (int i = 0; i < int(std::size(EraseModes)) && i < ui->comboEraseMode->count(); ++i)
        ui->comboEraseMode->setItemText(i, translate("Lentiko", EraseModes[i]));
    // The context panel labels the erase modes with the label's text.
    ui->comboEraseMode->setWindowTitle(ui->labelEraseMode->text());
    // The tool definitions and the tool tips with hotkeys are built in code, so the form's
    // retranslation does not reach them.
    retranslateToolDefs();
    initTooltipHotkeys();
    // After the panels have taken the language too: their texts set the column's width.
    QTimer::singleShot(0, this, &PluginUI::resizeParamPanel);
}

// Recolours the parts that don't simply follow the application's palette. It can be called again
// after each style change.
void PluginUI::OnStyleChanged()
{
    if (m_cropPanel)
        m_cropPanel->OnStyleChanged();
    using namespace Style::Skin;
    // Each palette below starts from the style's standard one, not from the widget's current one,
    // so colours from the previous style don't linger.
    const QPalette base = style() ? style()->standardPalette() : palette();

    QPalette hints = base;
    // Set for all colour groups, so the hint panels look the same when the window is inactive or
    // the panel is disabled.
    hints.setColor(QPalette::All, QPalette::Base, getColor(HintBackground, HintBackgroundFallback));
    hints.setColor(QPalette::All, QPalette::Text, getColor(HintText, Qt::white));
    for (QTextEdit* panel : { ui->PLtextInfo, ui->PLtextInfo_2 }) {
        panel->setPalette(hints);
        panel->setFrameStyle(QFrame::NoFrame | QFrame::Plain);
    }

    QPalette lines = base;
    // The active shade is copied to all groups, which keeps the separator lines from changing when
    // the window loses focus.
    lines.setColor(QPalette::All, QPalette::Midlight, base.color(QPalette::Active, QPalette::Midlight));
    for (QFrame* line :
        { ui->line_2, ui->line_3, ui->line_4, ui->line_5, ui->lineMiddle, ui->lineMiddle_2, ui->lineSplit })
        line->setPalette(lines);

    const QBrush topBar(getColor(TopBarBackground, base.color(QPalette::Window)));
    ui->topRollup->setBackgroundBrushes(topBar, topBar);

    QPalette topLine = base;
    // Qt draws sunken and raised frames with the Dark and Light roles. Giving Light the window's
    // own colour hides that half, so one thin line remains.
    topLine.setColor(QPalette::Dark, base.color(QPalette::Active, QPalette::Midlight));
    topLine.setColor(QPalette::Light, base.color(QPalette::Window));
    ui->topLine->setPalette(topLine);

    if (DataView::Assistant* assistant = ui->mainView->GetAssistantRW()) {
        DataView::RulersScheme scheme;
        // The current scheme is read first and only three colours are replaced, so its other
        // settings survive the change of style.
        assistant->GetSchemeRulers(scheme);
        scheme.background = getColor(RulersBackground, Qt::white);
        scheme.marks = getColor(RulersMarks, Qt::black);
        scheme.mouseMark = getColor(RulersMouseMark, RulersMouseMarkFallback);
        assistant->SetSchemeRulers(scheme);
    }
}

void PluginUI::launchLink()
{
    QDesktopServices::openUrl(QUrl(AppVars::productUrl()));
}

} // namespace Nuvra
