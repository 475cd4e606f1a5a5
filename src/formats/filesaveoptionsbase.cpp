#include "formats/filesaveoptionsbase.h"

#include "document/metadata.h"
#include "platform/applicationsettings.h"
#include "platform/applicationthread.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtWidgets/QWidget>

namespace Nuvra::Document::FileFormat {

namespace {

struct FeaturePair
{
    eBaseCaps used;
    eLostFeatures lost;
};

constexpr FeaturePair FeaturePairs[] = {
    { CapAlpha, LostAlpha },
    { CapProfile, LostProfile },
    { CapExif, LostExif },
    { CapLayers, LostLayers },
    { CapNuvraSpecific, LostNuvraSpecific },
};

} // namespace

FileSaveOptionsBase::FileSaveOptionsBase(const FileFormatBase* format, BaseCaps present, LostFeatures lost)
    : presentFeatures(present)
    , lostFeatures(lost)
    , format(format)
{
}

FileSaveOptionsBase::~FileSaveOptionsBase()
{
    // A panel in a dialog belongs to the dialog. A loose one is deleted on its own thread: the
    // last reference may go on the saving worker.
    QWidget* widget = optionsWidget.data();
    if (widget && !widget->parentWidget()) {
        if (widget->thread() == QThread::currentThread())
            delete widget;
        else
            QMetaObject::invokeMethod(
                widget, [widget] { delete widget; }, Qt::QueuedConnection);
    }
}

void FileSaveOptionsBase::OptionsToLostFeatures()
{
    for (const FeaturePair& pair : FeaturePairs)
        lostFeatures.setFlag(pair.lost, presentFeatures.testFlag(pair.used) && !usedFeatures.testFlag(pair.used));
}

bool FileSaveOptionsBase::CommitSettings() const
{
    if (!QCoreApplication::instance() || !Platform::IsApplicationThread()) {
        qCritical("FileSaveOptionsBase::CommitSettings: settings are written on the application thread only\n");
        return false;
    }
    StoreSettings(Platform::ApplicationSettings::store());
    return true;
}

void FileSaveOptionsBase::StoreSettings(QSettings&) const { }

} // namespace Nuvra::Document::FileFormat
