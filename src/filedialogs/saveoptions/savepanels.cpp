/*
 * Links each kind of save record to the panel that edits it. RegisterSavePanels gives the record
 * base class one factory per kind, and SavePanelOf later returns a record's panel as a widget. The
 * factories return QObject, so the base interface needs no widget type.
 */
#include "filedialogs/saveoptions/savepanels.h"

#include "filedialogs/saveoptions/saveoptionsbmp.h"
#include "filedialogs/saveoptions/saveoptionsjpeg.h"
#include "filedialogs/saveoptions/saveoptionsnuvra.h"
#include "filedialogs/saveoptions/saveoptionspng.h"
#include "filedialogs/saveoptions/saveoptionspsd.h"
#include "filedialogs/saveoptions/saveoptionstiff.h"
#include "filedialogs/saveoptions/savepanelfeatures.h"
#include "formats/bmp/filesaveoptionsbmp.h"
#include "formats/jpeg/filesaveoptionsjpeg.h"
#include "formats/nuvra/filesaveoptionsnuvra.h"
#include "formats/png/filesaveoptionspng.h"
#include "formats/psd/filesaveoptionspsd.h"
#include "formats/tiff/filesaveoptionstiff.h"

#include <QtWidgets/QWidget>

namespace Nuvra::Document::FileFormat {

namespace {

// The record is of exactly the kind the factory was registered for.
template <class Record, class Panel> QObject* makePanel(FileSaveOptionsBase& options)
{
    // The cast is unchecked and relies on the registration pairing. The panel is created without a
    // parent; where widgets cannot be made the result is null.
    return SavePanel::CanCreatePanels() ? new Panel(static_cast<Record*>(&options)) : nullptr;
}

template <class Record, class Panel> void registerPanel()
{
    FileSaveOptionsBase::SetPanelFactory<Record>(&makePanel<Record, Panel>);
}

} // namespace

void RegisterSavePanels()
{
    // A new format needs its pair added here. A panel whose constructor does not accept the record
    // type fails to compile.
    registerPanel<FileSaveOptionsBMP, SaveOptionsBMP>();
    registerPanel<FileSaveOptionsJpeg, SaveOptionsJpeg>();
    registerPanel<FileSaveOptionsPNG, SaveOptionsPNG>();
    registerPanel<FileSaveOptionsTiff, SaveOptionsTiff>();
    registerPanel<FileSaveOptionsPSD, SaveOptionsPSD>();
    registerPanel<FileSaveOptionsNuvra, SaveOptionsNuvra>();
}

QWidget* SavePanelOf(const FileSaveOptionsBase& options)
{
    // Null when the record has no panel, so callers must test the result.
    return qobject_cast<QWidget*>(options.optionsPanel.data());
}

} // namespace Nuvra::Document::FileFormat
