#pragma once

// The Yes/No question of the framework: a message under a title, answered by a button.

#include "gui/common/commontext.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>

#include <memory>

class QAbstractButton;
class Ui_WarningDlgClass;

class WarningDlg : public QDialog
{
    Q_OBJECT

public:
    // Narrower size hints open at this width.
    static constexpr int MinimumWidth = 300;
    static const QDialogButtonBox::StandardButtons buttonSet1;

    explicit WarningDlg(QWidget* parent = nullptr);
    ~WarningDlg() override;

    // Shows the text under the title over Yes and No, modally. Returns QDialogButtonBox::Yes,
    // QDialogButtonBox::No, or 0 when the dialog was closed without a button (Escape).
    static int MsgBox(QWidget* parent, const QString& text, const QString& title);

    Ui_WarningDlgClass& form() const { return *m_form; }

private slots:
    void clickedButton(QAbstractButton* button);

private:
    std::unique_ptr<Ui_WarningDlgClass> m_form;
};

namespace Nuvra::GUI {

// The window flags of the framework's questions: those of every dialog, a title and no close
// button; Escape rejects it.
inline constexpr Qt::WindowFlags QuestionWindowFlags = DialogWindowFlags;

// Asks whether to save the changes (to `name` when it is not empty): returns
// QDialogButtonBox::Save, QDialogButtonBox::Discard (Don't save) or QDialogButtonBox::Cancel,
// never anything else; Escape is Cancel and Return is Save.
int askSaveChanges(QWidget* parent, const QString& name);

} // namespace Nuvra::GUI
