#pragma once

// A colour gradient: stops ordered by position, each with a colour and an opacity that can be
// switched off on their own, and a smoothness that blends linear and smoothstep transitions.

#include "datastorage/color/colorexchange.h"

#include <vector>

namespace Nuvra::DataStorage {

struct GradientPoint
{
    float position = 0.0f;
    bool colorEnabled = true;
    bool opacityEnabled = true;
    int opacity = 100; // percent
    ColorExchange color;
};

// The stops always number at least two. A switched-off colour or opacity of an inner stop holds
// the value interpolated from its enabled neighbours, for editors to show; drawing skips it.
class GradientData
{
public:
    // Black at 0 and white at 1, both opaque; smoothness 100.
    GradientData();

    // Appends a copy and moves it into place (after any stop at its position); its final index.
    int AddPoint(const GradientPoint& stop);
    // A stop interpolated from its neighbours, strictly inside the first-to-last interval; its
    // index, or -1 when the position lies outside it (nothing added).
    int AddPoint(float position);
    // Restores the order after the stop's position changed; the stop's new index.
    int UpdatePoint(int index);
    // Removes an inner stop; the end stops and indices out of range are ignored.
    void RemovePoint(int index);
    // Recomputes the colour and opacity of switched-off inner stops.
    void UpdateInactive();

    // Smoothstep t^2 (3 - 2t).
    static float IpolFn(float t) { return t * ((-2.0f * t + 3.0f) * t); }

    bool AllPointsColorEnabled() const;
    bool AllPointsOpacityEnabled() const;

    std::vector<GradientPoint> points;
    int smoothness = 100; // percent
};

// The colour between a and b at t, in a's colour space and profile.
ColorExchange IpolColor(const ColorExchange& a, const ColorExchange& b, float t);

} // namespace Nuvra::DataStorage
