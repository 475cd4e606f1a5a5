#pragma once

// The stroke map with which the user limits an effect: red where it must not apply, blue where it
// must. DataUtils owns the map (8-bit codes in the Indexed channel of a pyramid the image window
// shows as an overlay), the three pens and their settings, the painting thread and its pen, the
// undo history of stroke states and the caches of the mixing map that the stroke-aware modes use.
//
// Threads: everything but the mixing runs on the GUI thread. The mixing (calcStrokes, mixByMap)
// runs on a mode filter's job thread, one job at a time; it never reads the live map. Every
// committed state (a finished stroke, an undo or redo, a loaded stroke file, a crop) is published
// together with its serial as a copy-on-write snapshot under a lock, and the job takes that
// snapshot, so the map the job builds and the serial it records always belong together.

#include "base/geometry.h"
#include "base/progressdata.h"
#include "base/region.h"
#include "datastorage/plane/datapalette.h"
#include "datastorage/plane/pixelplane.h"
#include "datastorage/pyramid/datapyramid.h"
#include "datastorage/tiles/datachannel.h"
#include "filters/strokes/stackundoredo.h"

#include <QtCore/QMutex>
#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QVariant>

#include <boost/function.hpp>

#include <atomic>
#include <vector>

class QAbstractButton;
class QAction;
class QGroupBox;
class QSettings;
class QWidget;

namespace Nuvra::DataView {
class AbstractTool;
class ImageWindow;
class PenTool;
} // namespace Nuvra::DataView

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

// One option control of an on-image tool, as the tool's context panel shows it. The control is
// held as the widget shown and as the object whose value is read; the range is recorded only,
// the panel takes it from the control itself.
struct sToolParamValue
{
    QWidget* widget = nullptr;
    QObject* object = nullptr;
    QVariant defaultValue;
    QVariant value; // what the panel's "Default" button restores
    int minimum = 0;
    int maximum = 0;
    int threshold = 0;
};

class DataUtils : public QObject
{
    Q_OBJECT

public:
    enum eToolType : int { RedPen = 100, BluePen = 101, ErasePen = 102 };

    // One on-image tool of the main window. Nothing here is owned; the texts are untranslated
    // sources, and a null alternative falls back to the main text outside the sharpening mode.
    struct s_toolDef
    {
        DataView::AbstractTool* tool = nullptr; // null for a command (the crop)
        QAction* action = nullptr;
        QAbstractButton* button = nullptr; // for a tool without an action
        const char* name = nullptr;
        const char* altName = nullptr;
        const char* hint = nullptr;
        const char* altHint = nullptr;
        bool strokeTool = false; // the pens and the eraser
        unsigned id = 0;
        std::vector<sToolParamValue> params;
    };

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

    void OnConnect(DataView::ImageWindow* window);
    void OnDisconnect(DataView::ImageWindow* window);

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

    // The pens and the defocus amount from and to a settings store (the program's own at
    // construction and destruction); sizes read back are limited to each pen's range.
    void loadSettings(QSettings& settings);
    void storeSettings(QSettings& settings) const;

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

public:
    ToolProcess* m_ToolProcess = nullptr;
    ParvexPenEffect* m_PenEffect = nullptr;
    DataStorage::DataPalettePtr m_Palette;
    DataStorage::DataPyramid m_Strokes;
    std::atomic<int> m_StateSerial { 0 };
    std::atomic<int> m_BlurModeSerial { -1 };
    std::atomic<int> m_Defocus { 0 };
    QGroupBox* m_DefocusBox = nullptr;
    stackUndoRedo<DataStorage::DataChannel> m_UndoStack;
    sPenSettings m_RedPen;
    sPenSettings m_BluePen;
    sPenSettings m_ErasePen;
    int m_StrokeCode = CodeRed;
    DataView::PenTool* m_PenTool = nullptr;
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
    void readSettings();
    void writeSettings() const;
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
