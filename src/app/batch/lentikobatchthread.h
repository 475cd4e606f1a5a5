#pragma once

// The product's batch worker: each image goes through the engine of one effect mode over the whole
// picture, without strokes, with the parameters of one preset. Tilt Shift and Iris Blur take their
// focus band or ellipse from the parameter text (the markup placed in the main window when the
// batch began) and their blur settings from the preset. Values from presets and from the text are
// brought into their ranges before they reach an engine.

#include "app/batch/batchthread.h"
#include "filtercores/presets/basepreset.h"

namespace Nuvra {

class LentikoBatchThread : public BatchThread
{
    Q_OBJECT

public:
    enum eMode { ModeLentiko = 1, ModeTiltShift = 2, ModeIrisBlur = 3, ModeMotionBlur = 4, ModeRadialBlur = 5 };

    explicit LentikoBatchThread(QObject* parent = nullptr);

    // Inputs.
    int mode = ModeLentiko;
    BasePreset preset;
    // Tilt Shift and Iris Blur: the mode's record in its text form; empty otherwise.
    QString paramText;

    // The mode's engine on `image` with the preset's values; what makeImage runs.
    static bool processImage(int mode, const BasePreset& preset, const QString& paramText,
        DataStorage::PixelPlane& image, DataStorage::ProgressData* progress);

protected:
    bool makeImage(DataStorage::PixelPlane& image, DataStorage::ProgressData& progress, QString& errorText) override;
};

} // namespace Nuvra
