/*
 * Does the bookkeeping of a save record: works out the lost features, stores the choices and ties
 * the record to an options panel that it may not own. The panel factories sit in one process-wide
 * table behind a mutex, keyed by record type; setPanelFactory fills it and AttachPanel looks its
 * own kind up there.
 */
#include "formats/filesaveoptionsbase.h"

#include "document/metadata.h"
#include "platform/applicationsettings.h"
#include "platform/applicationthread.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <mutex>
#include <typeindex>
#include <unordered_map>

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

// The panel factories by record kind; records are made on several threads.
std::mutex& panelFactoriesMutex()
{
    // Function statics are made at first use, so a factory can be registered while other globals
    // are still being set up.
    static std::mutex mutex;
    return mutex;
}

std::unordered_map<std::type_index, FileSaveOptionsBase::PanelFactory>& panelFactories()
{
    static std::unordered_map<std::type_index, FileSaveOptionsBase::PanelFactory> factories;
    return factories;
}

} // namespace

FileSaveOptionsBase::FileSaveOptionsBase(const FileFormatBase* format, BaseCaps present, LostFeatures lost)
    : presentFeatures(present)
    , lostFeatures(lost)
    , format(format)
{
}

FileSaveOptionsBase::~FileSaveOptionsBase()
{
    // A panel in a dialog belongs to the dialog (a widget's parent is its parent widget). A loose
    // one is deleted on its own thread: the last reference may go on the saving worker.
    QObject* panel = optionsPanel.data();
    // optionsPanel is a QPointer, so it reads null here once a dialog has deleted the panel.
    if (panel && !panel->parent()) {
        if (panel->thread() == QThread::currentThread())
            delete panel;
        else
            QMetaObject::invokeMethod(
                panel, [panel] { delete panel; }, Qt::QueuedConnection);
    }
}

void FileSaveOptionsBase::OptionsToLostFeatures()
{
    // A feature is lost when the data has it and the user does not keep it: with CapAlpha present
    // but not used, LostAlpha is set, and using it again clears the bit.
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

void FileSaveOptionsBase::StoreSettings(ISettings&) const { }

void FileSaveOptionsBase::AttachPanel()
{
    PanelFactory factory = nullptr;
    {
        // The lock ends before the factory runs, so a factory may itself use the table without
        // blocking on the mutex.
        std::lock_guard lock(panelFactoriesMutex());
        const auto found = panelFactories().find(std::type_index(typeid(*this)));
        if (found != panelFactories().end())
            factory = found->second;
    }
    if (factory)
        optionsPanel = factory(*this);
}

void FileSaveOptionsBase::setPanelFactory(const std::type_info& kind, PanelFactory factory)
{
    std::lock_guard lock(panelFactoriesMutex());
    if (factory)
        panelFactories()[std::type_index(kind)] = factory;
    else
        panelFactories().erase(std::type_index(kind));
}

int FileSaveOptionsBase::SampleBits(DataStorage::ChannelType type) noexcept
{
    return 8 * DataStorage::elementSize(type);
}

} // namespace Nuvra::Document::FileFormat
