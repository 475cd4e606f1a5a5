/*
 * Shows two kinds of modal question whose result is a QDialogButtonBox value. WarningDlg takes its
 * widgets from a form and finishes with the value of the clicked button, while askSaveChanges
 * builds its dialog in code and reduces each outcome to one of three answers.
 */
#include "gui/dialogs/warningdlg.h"

#include "gui/common/screenfit.h"
#include "ui_warningdlg.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

const QDialogButtonBox::StandardButtons WarningDlg::buttonSet1 = QDialogButtonBox::Yes | QDialogButtonBox::No;

WarningDlg::WarningDlg(QWidget* parent)
    : QDialog(parent, Nuvra::GUI::QuestionWindowFlags)
    , m_form(std::make_unique<Ui_WarningDlgClass>())
{
    // Creates the form's widgets, so it must run before buttonBox is used below.
    m_form->setupUi(this);
    Nuvra::GUI::keepOnScreen(this);
    m_form->buttonBox->setContentsMargins(6, 0, 6, 0);
    connect(m_form->buttonBox, &QDialogButtonBox::clicked, this, &WarningDlg::clickedButton);
    adjustSize();
    QSize size = sizeHint();
    if (size.width() < MinimumWidth)
        size.setWidth(MinimumWidth);
    resize(size);
}

// Defined here, where the form class is complete, because unique_ptr needs the full type to delete
// it.
WarningDlg::~WarningDlg() = default;

void WarningDlg::clickedButton(QAbstractButton* button)
{
    // The button's value becomes the result of exec(). A button that is not a standard one maps to
    // NoButton, which is 0, the same result as a rejected dialog.
    done(int(m_form->buttonBox->standardButton(button)));
}

int WarningDlg::MsgBox(QWidget* parent, const QString& text, const QString& title)
{
    WarningDlg dialog(parent);
    dialog.m_form->buttonBox->setStandardButtons(buttonSet1);
    dialog.m_form->buttonBox->setCenterButtons(true);
    dialog.setWindowTitle(title);
    dialog.m_form->msgLabel->setText(text);
    return dialog.exec();
}

namespace Nuvra::GUI {

namespace {
constexpr int DontSaveSpacing = 20;
constexpr int QuestionSpacing = 9;
} // namespace

int askSaveChanges(QWidget* parent, const QString& name)
{
    QDialog dialog(parent, QuestionWindowFlags);
    keepOnScreen(&dialog);
    dialog.setWindowTitle(QCoreApplication::translate("QuitDialog", "Attention"));
    auto* dontSave = new QPushButton(QCoreApplication::translate("QuitDialog", "&Don't save"));
    auto* save = new QPushButton(QCoreApplication::translate("QuitDialog", "&Save"));
    auto* cancel = new QPushButton(QCoreApplication::translate("QuitDialog", "Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(dontSave);
    // The gap and the stretch keep the button that discards work apart from the other two, however
    // wide the dialog is.
    buttons->addSpacing(DontSaveSpacing);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    const QString question = name.isEmpty()
        ? QCoreApplication::translate("QuitDialog", "Do you want to save the changes?")
        : QCoreApplication::translate("QuitDialog", "Do you want to save the changes to %1?").arg(name);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setSpacing(QuestionSpacing);
    layout->addWidget(new QLabel(question));
    // The dialog's layout takes over the row, which makes the three buttons children of the
    // dialog; they are destroyed with it when the function returns.
    layout->addLayout(buttons);
    save->setFocus(Qt::OtherFocusReason);
    save->setDefault(true);
    QObject::connect(dontSave, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(QDialogButtonBox::Discard); });
    QObject::connect(save, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(QDialogButtonBox::Save); });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(QDialogButtonBox::Cancel); });
    const int result = dialog.exec();
    // Escape rejects the dialog with 0, which is no button value, so the default branch turns it
    // into Cancel.
    switch (result) {
    case QDialogButtonBox::Save:
    case QDialogButtonBox::Discard:
        return result;
    default:
        return QDialogButtonBox::Cancel;
    }
}

} // namespace Nuvra::GUI
