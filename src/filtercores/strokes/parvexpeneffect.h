#pragma once

// The round pens of the stroke map. They paint on the painting thread into a private copy of the
// map, 64 x 64 tile by tile: tile parts the pen cannot reach are skipped by corner and edge
// tests, tiles already holding the pen's code are skipped, wide pens fill tiles they cover whole
// as uniform tiles, and only partly covered tiles are written pixel by pixel. What was painted is
// copied into the map on the GUI thread, in tile-aligned pieces, during the painting thread's
// notifications; a stroke that changed a pixel becomes an undo state when it ends.
//
// A pen never changes a pixel that holds its own code or the protected code.

#include "base/geometry.h"
#include "base/region.h"
#include "datastorage/tiles/datachannel.h"
#include "filtercores/strokes/toolprocess.h"

#include <QtCore/QMutex>

#include <map>

namespace Nuvra {

class DataUtils;

class ParvexPenEffect : public ToolEffect
{
    Q_OBJECT

public:
    // The parameters of one stroke, fixed when it begins.
    struct sParams
    {
        int code = 0;
        bool redProtect = false;
        bool blueProtect = false;
        float radius = 0.0f;

        // The code this stroke must leave alone, or -1.
        int protectedCode() const;
    };

    // Answers of strokeCover.
    enum Cover : int { Partly = 0, Outside = 1, Inside = 2 };
    // Pens above this radius fill tiles they cover whole as one uniform tile.
    static constexpr float TileFillRadius = 32.0f;
    // A segment whose searched rectangle holds more pixels than this, and is mostly empty, is split.
    static constexpr long long SplitArea = 16384;

    explicit ParvexPenEffect(DataUtils& utils);
    ~ParvexPenEffect() override;

    bool DrawOne(const NodeInfo& event, DataStorage::ProgressData* progress) override;
    bool DrawPair(const NodeInfo& previous, const NodeInfo& event, DataStorage::ProgressData* progress) override;
    bool DrawApply(const NodeInfo& event, DataStorage::ProgressData* progress) override;

    using ToolEffect::guiNotify;
    void guiNotify(int code, const void* event) override;

    bool penCircle(const DataStorage::PointT<double>& centre, const sParams& params);
    bool penStroke(
        const DataStorage::PointT<double>& from, const DataStorage::PointT<double>& to, const sParams& params);
    static int strokeCover(const DataStorage::RectT<int>& part, const DataStorage::PointT<double>& a,
        const DataStorage::PointT<double>& b, double squaredRadius);

    // GUI thread (pen_key_pressed): the stroke id counter and the parameters of each stroke.
    int m_StrokeCounter = 0;
    QMutex m_ParamsLock;
    std::map<int, sParams> m_Params;

    // Painting thread, and the GUI thread only inside guiNotify.
    DataStorage::DataChannel m_Work;
    DataStorage::tRegion<int> m_Pending;
    DataStorage::tRegion<int> m_Touched;

private:
    bool paramsOf(int stroke, sParams& out);
    void addDirty(const DataStorage::RectT<int>& dirty);
    void flushPending();

    DataUtils& m_Utils;
};

} // namespace Nuvra
