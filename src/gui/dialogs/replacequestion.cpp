/*
 * Returns true at once when the path is free; otherwise a modal warning that shows the file name
 * without its folder decides, and any result other than Yes keeps the file.
 */
#include "gui/dialogs/replacequestion.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtWidgets/QMessageBox>

namespace Nuvra {

bool mayReplaceAmendedName(QWidget* parent, const QString& title, const QString& path)
{
    if (!QFileInfo::exists(path))
        return true;
    QMessageBox box(QMessageBox::Warning, title,
        QCoreApplication::translate("FileFormat", "%1 already exists.\nDo you want to replace it?")
            .arg(QFileInfo(path).fileName()),
        QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace Nuvra
