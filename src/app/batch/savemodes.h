#pragma once

// The save modes of a batch run: what each makes of a result and the "Save As" entry the batch
// dialog offers for it. One table, at each mode's number, that the worker and the dialog both read;
// that every mode has its entry there, in the modes' order, is checked where the table is made.

#include <QtCore/QtGlobal>

#include <iterator>

namespace Nuvra {

// The "Save As" choices; 0 keeps each source's own format where the registry can write it.
enum eSaveMode {
    SaveAsSource = 0,
    SaveJpegBest = 1,
    SaveJpegHigh = 2,
    SaveJpegMedium = 3,
    SaveTiff = 4,
    SavePng = 5,
    SaveModesEnd // one past the last mode
};

struct SaveModeMeaning
{
    eSaveMode mode;
    // The result's extension; null: the source's own where the registry writes it, else ".tif".
    const char* extension;
    // The JPEG quality written; -1 keeps the stored one.
    int jpegQuality;
    // Whether a PNG states its resolution.
    bool pngResolution;
    // The dialog's entry, translated in the context "BatchUIClass"; null for a mode it does not
    // offer (read from the settings store only).
    const char* choice;
};

inline constexpr SaveModeMeaning SaveModes[] = {
    { SaveAsSource, nullptr, -1, false, nullptr },
    { SaveJpegBest, ".jpg", 100, false, QT_TRANSLATE_NOOP("BatchUIClass", "JPEG, Best Quality") },
    { SaveJpegHigh, ".jpg", 80, false, QT_TRANSLATE_NOOP("BatchUIClass", "JPEG, High Quality") },
    { SaveJpegMedium, ".jpg", 60, false, QT_TRANSLATE_NOOP("BatchUIClass", "JPEG, Medium Quality") },
    { SaveTiff, ".tif", -1, false, QT_TRANSLATE_NOOP("BatchUIClass", "TIFF, Original Bit Depth") },
    { SavePng, ".png", -1, true, QT_TRANSLATE_NOOP("BatchUIClass", "PNG, Original Bit Depth") },
};
inline constexpr int SaveModeCount = int(std::size(SaveModes));

namespace SaveModesCheck {
constexpr bool inModeOrder()
{
    for (int i = 0; i < SaveModeCount; ++i)
        if (SaveModes[i].mode != i)
            return false;
    return true;
}
} // namespace SaveModesCheck
static_assert(SaveModeCount == SaveModesEnd, "every save mode has its entry in SaveModes");
static_assert(SaveModesCheck::inModeOrder(), "SaveModes lists each mode at its number");

// The entry of `mode`; a number outside the modes is read as the first.
constexpr const SaveModeMeaning& SaveModeOf(int mode) noexcept
{
    return SaveModes[mode >= 0 && mode < SaveModeCount ? mode : 0];
}

} // namespace Nuvra
