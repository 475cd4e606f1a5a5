#pragma once

// The stroke map with which the user limits an effect: red where it must not apply, blue where it
// must. DataUtils owns the map (8-bit codes in the Indexed channel of a pyramid the image window
// shows as an overlay), the three pens and their settings, the painting thread and its pen, the
// undo history of stroke states and the caches of the mixing map that the stroke-aware modes use.
// The pen tool that paints it on the image window, and the program's settings, come from above
// (filters/strokes/stroketools.h).
//
// Threads: everything but the mixing runs on the GUI thread. The mixing (calcStrokes, mixByMap)
// runs on a mode filter's job thread, one job at a time; it never reads the live map. Every
// committed state (a finished stroke, an undo or redo, a loaded stroke file, a crop) is published
// together with its serial as a copy-on-write snapshot under a lock, and the job takes that
// snapshot, so the map the job builds and the serial it records always belong together.

#include "base/geometry.h"
#include "base/progressdata.h"
#include "base/region.h"
#include "base/settings.h"
#include "datastorage/plane/datapalette.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/tiles/datachannel.h"
#include "filtercores/strokes/stackundoredo.h"

#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QPointF>

#include <boost/function.hpp>

#include <atomic>
#include <vector>

namespace Nuvra {

class ToolProcess;
class ParvexPenEffect;

// One pen's size range and protection; the main window edits `size` and the flags in place.
struct sPenSettings
{
    int minSize = 1;
    int maxSize = 300;
    int defaultSize = 20;
    int size = 20;
    bool redProtect = false;
    bool blueProtect = false;
};

class DataUtils : public QObject
{
    Q_OBJECT

public:
    enum eToolType : int { RedPen = 100, BluePen = 101, ErasePen = 102 };

    // Stroke codes of the Indexed channel.
    static constexpr int CodeNone = 0;
    static constexpr int CodeRed = 1;
    static constexpr int CodeWall = 2; // neither colour; only in loaded stroke files
    static constexpr int CodeBlue = 3;
    static constexpr int PaletteEntries = 4;
    static constexpr double DefaultOpacity = 0.6;
    // The history keeps at least the current state; older states go first beyond this many
    // bytes of tiles that no later state shares.
    static constexpr long long HistoryBudgetBytes = 512LL * 1024 * 1024;
    static constexpr const char* SettingsGroup = "ParvexTools";
    static constexpr const char* DefocusKey = "Defocus";

    explicit DataUtils(QObject* parent = nullptr);
    ~DataUtils() override;

    void startToolProc();
    void setToolType(eToolType tool);
    eToolType toolType() const;
    sPenSettings* toolParams(eToolType tool);

    void initUndo(const DataStorage::SizeT<int>& size);
    void commitState();
    void undo();
    void redo();

    // Whether the last committed stroke state limits a mode of the family (any thread).
    bool parvexUsed(bool blurMode) const;
    bool parvexMono() const;

    // Job thread. The mixing map from the last committed stroke state: 0 under red, 1 under
    // blue, interpolated along the picture's edges between them. False when cancelled.
    bool calcStrokes(const DataStorage::PixelPlane& src, DataStorage::DataChannel& luma, DataStorage::DataChannel& map,
        DataStorage::ProgressData* progress);
    // Sharpening form: `dst` holds the result inside `region`; it becomes the source (or its
    // defocused copy) where the map is 0 and the result where it is 1 (with swapPlanes false).
    bool mixByMap(const DataStorage::tRegion<int>& region, const DataStorage::PixelPlane& src,
        DataStorage::PixelPlane& dst, bool swapPlanes, DataStorage::ProgressData* progress);
    using BlurFunction = boost::function<void(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& target,
        const DataStorage::tRegion<int>& region)>;
    // Blur form: `blur` writes the mode's effect of a copy of `src` whose alpha is masked by the
    // map into `dst` inside `region`; then dst is mixed with src. An empty `blur` throws
    // boost::bad_function_call before `dst` is written.
    bool mixByMap(const DataStorage::tRegion<int>& region, const DataStorage::PixelPlane& src,
        DataStorage::PixelPlane& dst, bool swapPlanes, DataStorage::ProgressData* progress, BlurFunction blur);
    bool interpolateByMap(const DataStorage::tRegion<int>& region, const DataStorage::PixelPlane& src,
        DataStorage::PixelPlane& dst, bool swapPlanes, DataStorage::ProgressData* progress);
    bool maskDataByAlpha(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);

    // The last committed stroke state and its serial, as one consistent pair (any thread).
    DataStorage::DataChannel strokeSnapshot(int* serial) const;

    // The pens and the defocus amount from and to a settings store; sizes read back are limited
    // to each pen's range.
    void loadSettings(ISettings& settings);
    void storeSettings(ISettings& settings) const;

    ToolProcess* toolProcess() const noexcept { return m_ToolProcess; }
    ParvexPenEffect* penEffect() const noexcept { return m_PenEffect; }
    const DataStorage::DataPalettePtr& palette() const noexcept { return m_Palette; }
    int stateSerial() const noexcept { return m_StateSerial.load(); }

public Q_SLOTS:
    void pen_key_pressed(bool pressed, QPointF pos);
    void pen_mouse_moved(QPointF from, QPointF to);

Q_SIGNALS:
    void UndoRedoChanged();
    void strokeVisibleChanged();
    // The current pen's size, after a change of pen or of the settings.
    void penSizeChanged(int size);

public:
    ToolProcess* m_ToolProcess = nullptr;
    ParvexPenEffect* m_PenEffect = nullptr;
    DataStorage::DataPalettePtr m_Palette;
    DataStorage::DataPyramid m_Strokes;
    std::atomic<int> m_StateSerial { 0 };
    std::atomic<int> m_BlurModeSerial { -1 };
    std::atomic<int> m_Defocus { 0 };
    stackUndoRedo<DataStorage::DataChannel> m_UndoStack;
    sPenSettings m_RedPen;
    sPenSettings m_BluePen;
    sPenSettings m_ErasePen;
    int m_StrokeCode = CodeRed;
    bool m_StrokeVisible = true;
    double m_StrokeOpacity = DefaultOpacity;
    DataStorage::DataChannel m_LumaCache;
    DataStorage::DataChannel m_Parvex;
    int m_ParvexSerial = -1;
    DataStorage::PixelPlane m_Defocused;
    int m_DefocusUsed = -1;
    int m_DefocusSerial = -1;
    std::atomic<bool> m_SharpeningMode { false };
    long long m_HistoryBudget = HistoryBudgetBytes;

private:
    void stopToolProc();
    void publishState();
    void restoreState();
    void keepHistoryInBudget();
    bool buildMap(const DataStorage::DataChannel& snapshot, const DataStorage::PixelPlane& src,
        DataStorage::DataChannel& luma, DataStorage::DataChannel& map, DataStorage::ProgressData* progress);
    bool rebuildMap(const DataStorage::DataChannel& strokes, int serial, const DataStorage::PixelPlane& src,
        DataStorage::ProgressData* progress);
    bool rebuildDefocused(
        const DataStorage::PixelPlane& src, int defocus, int serial, DataStorage::ProgressData* progress);

    // The published state: written on the GUI thread, read by jobs.
    mutable QMutex m_SnapshotLock;
    DataStorage::DataChannel m_Snapshot;
    int m_SnapshotSerial = 0;
};

} // namespace Nuvra
