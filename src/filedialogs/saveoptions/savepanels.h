#pragma once

// The save-option panels as the records of the formats get them. The formats link no widget
// library, so each record kind asks the factory registered for it (FileSaveOptionsBase::
// SetPanelFactory); RegisterSavePanels enters one factory per kind that has a panel (BMP, JPEG,
// PNG, TIFF, PSD and PSB, the native format). A factory makes a panel only in a widget
// application and on its thread; elsewhere the record goes without one.

class QWidget;

namespace Nuvra::Document::FileFormat {

class FileSaveOptionsBase;

// Once at start-up, before the first save dialog; again is harmless.
void RegisterSavePanels();

// The record's panel as a widget; null when it has none.
QWidget* SavePanelOf(const FileSaveOptionsBase& options);

} // namespace Nuvra::Document::FileFormat
