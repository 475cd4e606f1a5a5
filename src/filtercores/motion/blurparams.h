#pragma once

#include <algorithm>
#include <cmath>

namespace Nuvra::Document::Filters {

// The parameter records of the Motion Blur and Radial Blur modes. Values can arrive from
// settings, presets and document metadata unchecked; whoever loads one passes it through
// clampedToPanel() so that only what the panel could produce reaches an engine. The engines
// also bring what they are given into their own safe range (see the engine headers).
class BlurMotionParams
{
public:
    static constexpr int AngleMin = 0;
    static constexpr int AngleMax = 180;
    static constexpr int DistanceMin = 1;
    static constexpr int DistanceMax = 500;

    struct sParams
    {
        int Angle = 45;
        int Distance = 5;

        // Every angle is safe for the engine (the grid uses |cos| and |sin|), but the slider shows
        // only 0..180: a stored angle outside it is wrapped, since a line's direction repeats every
        // 180 degrees, so that the slider and the blur agree.
        sParams clampedToPanel() const
        {
            return { wrappedAngle(Angle), std::clamp(Distance, DistanceMin, DistanceMax) };
        }
        static int wrappedAngle(int angle)
        {
            if (angle >= AngleMin && angle <= AngleMax)
                return angle;
            const int turn = AngleMax - AngleMin;
            return AngleMin + ((angle - AngleMin) % turn + turn) % turn;
        }
        bool operator==(const sParams&) const = default;
    };
};

class BlurRadialParams
{
public:
    static constexpr int AmountMin = 1;
    static constexpr int AmountMax = 100;
    static constexpr double CenterMin = -100.0;
    static constexpr double CenterMax = 100.0;

    struct sCenter
    {
        double x = 0.0;
        double y = 0.0;
        bool operator==(const sCenter&) const = default;
    };

    struct sParams
    {
        int AmountDark = 5;
        int AmountLight = 5;
        bool ZoomMode = true;
        sCenter Center;

        sParams clampedToPanel() const
        {
            return { std::clamp(AmountDark, AmountMin, AmountMax), std::clamp(AmountLight, AmountMin, AmountMax),
                ZoomMode, { clampCenter(Center.x), clampCenter(Center.y) } };
        }
        bool operator==(const sParams&) const = default;
    };

    // A centre off the panel's range (or not a number) would put the grid's radii beyond int.
    static double clampCenter(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, CenterMin, CenterMax); }
};

} // namespace Nuvra::Document::Filters
