/*
 * Takes the user's pen strokes from input events to numbered, undoable states that other threads
 * can read. Pen events are queued for the painting thread, which paints the live map; commitState
 * then copies that map into the history, trims the history to its budget and publishes the state
 * with its serial under a lock. Undo and redo go the other way, copying a history state back into
 * the live map and publishing it again. initUndo makes the map for a picture and empties the
 * caches that the mixing fills.
 */
#include "filtercores/strokes/datautils.h"

#include "base/types.h"
#include "datastorage/pyramid/pyramidtransfer.h"
#include "datastorage/tiles/tiledescriptor.h"
#include "filtercores/strokes/parvexpeneffect.h"
#include "filtercores/strokes/toolprocess.h"

#include <QtCore/QMutexLocker>
#include <QtCore/QSettings>

#include <algorithm>
#include <cstdint>

namespace Nuvra {

using DataStorage::DataChannel;
using DataStorage::RectT;
using DataStorage::SizeT;

namespace {

constexpr std::uint32_t PaletteColours[DataUtils::PaletteEntries] = {
    0x00000000u, // no stroke: transparent
    0xFFFF0000u, // red stroke
    0xFF00FF00u, // painted by no pen
    0xFF0000FFu, // blue stroke
};

int readSize(const ISettings& settings, const char* key, const sPenSettings& pen)
{
    // A stored value that is not a number reads as 0 and is raised to the minimum.
    const int value = settings.value(QLatin1String(key), pen.size).toInt();
    // For the red pen a stored 5000 becomes 300; for the eraser, whose maximum the constructor
    // raises, it becomes 1000.
    return std::clamp(value, pen.minSize, pen.maxSize);
}

// Bytes held by the tiles of `state` that `previous` does not share (uniform tiles cost nothing:
// one cached tile serves every channel).
long long uniqueTileBytes(const DataChannel& state, const DataChannel* previous)
{
    long long bytes = 0;
    const int count = state.tileCount();
    // Tile numbers name the same place only in channels of equal size; otherwise every tile that
    // is not uniform is counted.
    const bool comparable = previous && previous->size() == state.size();
    for (int i = 0; i < count; ++i) {
        // States are copy-on-write copies, so an equal descriptor pointer means a tile still
        // shared with the earlier state, which has paid for it. After a short stroke only the
        // tiles it touched are counted.
        const DataStorage::TileDescriptor* tile = state.pointer_by_number(i);
        if (comparable && previous->pointer_by_number(i) == tile)
            continue;
        if (state.isTileMonotone(i))
            continue;
        bytes += DataStorage::TileElements * state.elementSize();
    }
    return bytes;
}

} // namespace

DataUtils::DataUtils(QObject* parent)
    : QObject(parent)
{
    m_ErasePen.maxSize = 1000;
    m_ErasePen.defaultSize = m_ErasePen.size = 100;

    auto* palette = new DataStorage::DataPalette;
    palette->count = PaletteEntries;
    std::copy(std::begin(PaletteColours), std::end(PaletteColours), palette->entries);
    m_Palette = DataStorage::DataPalettePtr(palette);

    m_StrokeCode = CodeRed;

    m_ToolProcess = new ToolProcess;
    m_PenEffect = new ParvexPenEffect(*this);
}

DataUtils::~DataUtils()
{
    stopToolProc();
    m_Strokes = DataStorage::DataPyramid();
    m_UndoStack.Clear();
    m_LumaCache = DataChannel();
    m_Parvex = DataChannel();
    m_Defocused = DataStorage::PixelPlane();
}

void DataUtils::stopToolProc()
{
    if (!m_ToolProcess)
        return;
    // The painting thread never waits for this thread once cancelled, so the wait cannot
    // deadlock; should it still run out, both objects are left to the process rather than
    // deleted under a running thread.
    if (!m_ToolProcess->stopAndWait()) {
        m_ToolProcess = nullptr;
        m_PenEffect = nullptr;
        return;
    }
    // The thread goes first because queued events carry a pointer to the pen effect. The null
    // pointers then turn later pen events and a second stop into no-ops.
    delete m_ToolProcess;
    m_ToolProcess = nullptr;
    delete m_PenEffect;
    m_PenEffect = nullptr;
}

void DataUtils::loadSettings(ISettings& settings)
{
    m_Defocus = settings.value(QLatin1String(DefocusKey), m_Defocus.load()).toInt();
    settings.beginGroup(QLatin1String(SettingsGroup));
    m_RedPen.size = readSize(settings, "RedPen.size", m_RedPen);
    m_RedPen.blueProtect = settings.value(QStringLiteral("RedPen.blueProtect"), m_RedPen.blueProtect).toBool();
    m_BluePen.size = readSize(settings, "BluePen.size", m_BluePen);
    m_BluePen.redProtect = settings.value(QStringLiteral("BluePen.redProtect"), m_BluePen.redProtect).toBool();
    m_ErasePen.size = readSize(settings, "ErasePen.size", m_ErasePen);
    m_ErasePen.redProtect = settings.value(QStringLiteral("ErasePen.redProtect"), m_ErasePen.redProtect).toBool();
    m_ErasePen.blueProtect = settings.value(QStringLiteral("ErasePen.blueProtect"), m_ErasePen.blueProtect).toBool();
    settings.endGroup();
    Q_EMIT penSizeChanged(m_RedPen.size);
}

void DataUtils::storeSettings(ISettings& settings) const
{
    settings.setValue(QLatin1String(DefocusKey), m_Defocus.load());
    settings.beginGroup(QLatin1String(SettingsGroup));
    settings.setValue(QStringLiteral("RedPen.size"), m_RedPen.size);
    settings.setValue(QStringLiteral("RedPen.blueProtect"), m_RedPen.blueProtect);
    settings.setValue(QStringLiteral("BluePen.size"), m_BluePen.size);
    settings.setValue(QStringLiteral("BluePen.redProtect"), m_BluePen.redProtect);
    settings.setValue(QStringLiteral("ErasePen.size"), m_ErasePen.size);
    settings.setValue(QStringLiteral("ErasePen.redProtect"), m_ErasePen.redProtect);
    settings.setValue(QStringLiteral("ErasePen.blueProtect"), m_ErasePen.blueProtect);
    settings.endGroup();
}

void DataUtils::startToolProc()
{
    if (!m_ToolProcess || m_ToolProcess->isRunning())
        return;
    // Qt delivers queued calls in the thread an object lives in, and a QThread object lives in its
    // creator's thread until moved. The move is made before start, while the object still belongs
    // to the calling thread, as Qt demands.
    m_ToolProcess->moveToThread(m_ToolProcess);
    m_ToolProcess->start(QThread::LowPriority);
}

void DataUtils::setToolType(eToolType tool)
{
    sPenSettings* pen = &m_ErasePen;
    switch (tool) {
    case ErasePen:
        m_StrokeCode = CodeNone;
        break;
    case BluePen:
        m_StrokeCode = CodeBlue;
        pen = &m_BluePen;
        break;
    case RedPen:
        m_StrokeCode = CodeRed;
        pen = &m_RedPen;
        break;
    default:
        break;
    }
    // A pen never protects its own colour; the eraser protects at most one.
    m_RedPen.redProtect = false;
    m_BluePen.blueProtect = false;
    if (m_ErasePen.redProtect && m_ErasePen.blueProtect)
        m_ErasePen.blueProtect = false;
    pen->size = std::clamp(pen->size, pen->minSize, pen->maxSize);
    Q_EMIT penSizeChanged(pen->size);
}

DataUtils::eToolType DataUtils::toolType() const
{
    switch (m_StrokeCode) {
    case CodeRed:
        return RedPen;
    case CodeBlue:
        return BluePen;
    default:
        return ErasePen;
    }
}

sPenSettings* DataUtils::toolParams(eToolType tool)
{
    switch (tool) {
    case RedPen:
        return &m_RedPen;
    case BluePen:
        return &m_BluePen;
    default:
        return &m_ErasePen;
    }
}

// Callers set m_StateSerial first, since it is paired with the state here. An empty history
// publishes an empty channel, for which parvexUsed returns false. The state is fetched before the
// lock, so a job waits only for the two assignments.
void DataUtils::publishState()
{
    DataChannel state = m_UndoStack.current >= 0 ? m_UndoStack.at(m_UndoStack.current) : DataChannel();
    QMutexLocker lock(&m_SnapshotLock);
    m_Snapshot = state;
    m_SnapshotSerial = m_StateSerial.load();
}

DataChannel DataUtils::strokeSnapshot(int* serial) const
{
    QMutexLocker lock(&m_SnapshotLock);
    if (serial)
        *serial = m_SnapshotSerial;
    return m_Snapshot;
}

void DataUtils::keepHistoryInBudget()
{
    // With the position at 0 the loop ends even over budget, so the current state is never
    // dropped. A position above 0 also guarantees that a second state exists.
    while (m_UndoStack.totalCost() > m_HistoryBudget && m_UndoStack.current > 0) {
        auto second = std::next(m_UndoStack.states.begin());
        // The second state was costed only for tiles the first did not share. As the oldest it has
        // no predecessor to share with, so its cost is taken again in full.
        if (!m_UndoStack.DropOldest(uniqueTileBytes(*second, nullptr)))
            break;
    }
}

void DataUtils::commitState()
{
    const DataChannel* map = m_Strokes.levelCount() > 0 ? m_Strokes.channelReadOnly(DataStorage::ChIndexed) : nullptr;
    const DataChannel state = map ? *map : DataChannel();
    // The cost is taken against the state at the current position, before Push changes the history
    // this pointer leads into.
    const DataChannel* previous = m_UndoStack.current >= 0 ? &m_UndoStack.at(m_UndoStack.current) : nullptr;
    const long long cost = uniqueTileBytes(state, previous);
    m_UndoStack.Push(state, cost);
    m_StateSerial = m_UndoStack.currentSerial();
    keepHistoryInBudget();
    publishState();
    Q_EMIT UndoRedoChanged();
}

void DataUtils::initUndo(const SizeT<int>& size)
{
    m_UndoStack.Clear();
    if (size.width > 0 && size.height > 0) {
        m_Strokes = DataStorage::DataPyramid(m_Palette, size, DataStorage::DataPyramid::ProfilePtr());
        commitState();
    } else {
        m_Strokes = DataStorage::DataPyramid();
        m_StateSerial = 0;
        publishState();
    }
    m_BlurModeSerial = -1;
    // buildMap reuses the luma whenever its size fits, so a new picture of the same size would be
    // mixed along the old one's edges if this were kept.
    m_LumaCache = DataChannel();
    m_Parvex = DataChannel();
    m_ParvexSerial = -1;
    m_Defocused = DataStorage::PixelPlane();
    m_DefocusUsed = -1;
    m_DefocusSerial = -1;
}

// Both callers have already moved the position to an existing state. The whole live map is
// overwritten, and nothing is pushed: the serial comes from the history.
void DataUtils::restoreState()
{
    const SizeT<int> size = m_Strokes.size();
    DataStorage::copy(m_Strokes, m_UndoStack.at(m_UndoStack.current), DataStorage::ChIndexed,
        RectT<int>(0, 0, size.width, size.height), DataStorage::PointT<int>());
    m_StateSerial = m_UndoStack.currentSerial();
    publishState();
    Q_EMIT UndoRedoChanged();
    Q_EMIT strokeVisibleChanged();
}

void DataUtils::undo()
{
    if (m_UndoStack.current < 1)
        return;
    m_UndoStack.current -= 1;
    restoreState();
}

void DataUtils::redo()
{
    if (m_UndoStack.current >= m_UndoStack.size() - 1)
        return;
    m_UndoStack.current += 1;
    restoreState();
}

bool DataUtils::parvexUsed(bool blurMode) const
{
    // The committed state, as the mixing reads it: the live map may be under a pen on the
    // painting thread while a job asks.
    const DataChannel strokes = strokeSnapshot(nullptr);
    if (strokes.width() <= 0 || strokes.height() <= 0)
        return false;
    std::uint8_t code = 0;
    if (!strokes.isMonotone(&code))
        return true;
    // A single colour matters to one family only: an all-red map counts when blurMode is false, an
    // all-blue one when it is true. A map of only CodeNone or CodeWall counts for neither.
    return blurMode ? code == CodeBlue : code == CodeRed;
}

// Unlike parvexUsed this reads the live map, so a stroke not yet committed can already make it
// false. No map counts as uniform.
bool DataUtils::parvexMono() const
{
    if (m_Strokes.levelCount() == 0)
        return true;
    const DataChannel* map = m_Strokes.channelReadOnly(DataStorage::ChIndexed);
    std::uint8_t code = 0;
    return !map || map->isMonotone(&code);
}

void DataUtils::pen_key_pressed(bool pressed, QPointF pos)
{
    if (!m_ToolProcess || !m_PenEffect)
        return;
    NodeInfo event;
    event.effect = m_PenEffect;
    event.x = pos.x();
    event.y = pos.y();
    if (pressed) {
        event.kind = NodeInfo::Press;
        // Each press opens a new stroke number, which the following moves and the release carry.
        event.stroke = ++m_PenEffect->m_StrokeCounter;
        const eToolType tool = toolType();
        const sPenSettings* pen = toolParams(tool);
        ParvexPenEffect::sParams params;
        params.code = m_StrokeCode;
        // Only the flags the pen can use count: a pen never protects the colour it paints.
        params.redProtect = pen->redProtect && tool != RedPen;
        params.blueProtect = pen->blueProtect && tool != BluePen;
        // The size is a diameter: 5 gives a radius of 2.5.
        params.radius = float(pen->size) * 0.5f;
        QMutexLocker lock(&m_PenEffect->m_ParamsLock);
        // Stored under the stroke number before the event is queued, so the settings are in place
        // when the painting thread takes the press, and later pen changes leave this stroke alone.
        m_PenEffect->m_Params[event.stroke] = params;
    } else {
        event.kind = NodeInfo::Release;
        event.stroke = m_PenEffect->m_StrokeCounter;
    }
    m_ToolProcess->addEvent(event);
}

void DataUtils::pen_mouse_moved(QPointF, QPointF to)
{
    if (!m_ToolProcess || !m_PenEffect)
        return;
    NodeInfo event;
    event.effect = m_PenEffect;
    event.kind = NodeInfo::Move;
    event.x = to.x();
    event.y = to.y();
    event.stroke = m_PenEffect->m_StrokeCounter;
    m_ToolProcess->addEvent(event);
}

} // namespace Nuvra
