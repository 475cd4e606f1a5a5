/*
 * Holds the steps the panels share for showing a feature bit on a check box and taking a click
 * back into the record. ShowFeature only reads the record, whose lost bits must be current by
 * then; ApplyFeatureClick writes it. Both set the icon through SetWarning.
 */
#include "filedialogs/saveoptions/savepanelfeatures.h"

#include "formats/filesaveoptionsbase.h"

#include <QtCore/QThread>
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>

namespace Nuvra::Document::FileFormat::SavePanel {

bool CanCreatePanels()
{
    // The cast gives null both without an application object and with one that is not a
    // QApplication, and widgets may live only on the application's thread.
    const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && app->thread() == QThread::currentThread();
}

void SetWarning(QCheckBox* box, bool warn)
{
    box->setIcon(warn ? QIcon(QLatin1String(WarningIconPath)) : QIcon());
}

void ShowFeature(QCheckBox* box, const FileSaveOptionsBase& options, eBaseCaps feature, eLostFeatures lost)
{
    const bool present = options.presentFeatures.testFlag(feature);
    box->setEnabled(present);
    box->setChecked(present && options.usedFeatures.testFlag(feature));
    SetWarning(box, options.lostFeatures.testFlag(lost));
}

void ApplyFeatureClick(
    QCheckBox* box, FileSaveOptionsBase& options, eBaseCaps feature, eLostFeatures lost, bool checked)
{
    // Used and lost are kept as opposites. Presence is not tested, because ShowFeature disables
    // the box of an absent feature.
    options.usedFeatures.setFlag(feature, checked);
    options.lostFeatures.setFlag(lost, !checked);
    SetWarning(box, !checked);
}

QString ColorFormText(DataStorage::ColorSpace space, int bitsPerSample, bool alpha)
{
    // Spaces not named here read as RGB. Lab data with 16 bits and transparency gives "CIE Lab 16
    // (Alpha)".
    QString text = space == DataStorage::CsGray ? QStringLiteral("Gray ")
        : space == DataStorage::CsCMYK          ? QStringLiteral("CMYK ")
        : space == DataStorage::CsLab           ? QStringLiteral("CIE Lab ")
                                                : QStringLiteral("RGB ");
    text += QString::number(bitsPerSample);
    if (alpha)
        text += QLatin1String(" (Alpha)");
    return text;
}

} // namespace Nuvra::Document::FileFormat::SavePanel
