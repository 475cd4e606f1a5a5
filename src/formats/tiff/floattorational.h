#pragma once

// Real numbers as TIFF rationals. The fraction is the first nearest-integer continued-fraction
// convergent within a millionth of the value (3.14159... gives 355/113, 2.8 gives 14/5), so short
// decimal values come out as the fractions people write. Every term stays within 32 bits: values
// beyond that range saturate, and a refinement that would overflow stops at the last fraction
// that fits.

#include <cmath>
#include <cstdint>
#include <limits>

namespace Nuvra::Document::FileFormat {

struct Rational
{
    std::int32_t numerator = 0;
    std::int32_t denominator = 1;
};

// Refinement steps at most; the convergents of a double settle in far fewer.
inline constexpr int MaxRationalSteps = 64;

template <class T> Rational FloatToRational(T value)
{
    constexpr long long Largest = std::numeric_limits<std::int32_t>::max();
    const double x = static_cast<double>(value);
    if (std::isnan(x))
        return {};
    const double magnitude = std::fabs(x);
    const std::int32_t sign = x < 0 ? -1 : 1;
    if (magnitude >= double(Largest))
        return { static_cast<std::int32_t>(sign * Largest), 1 };
    const float tolerance = std::fabs(static_cast<float>(x / 1000000.0));

    // Convergents h/k; the previous pair starts the recurrence at 1/0.
    long long h = static_cast<long long>(magnitude);
    long long k = 1;
    long long hPrevious = 1;
    long long kPrevious = 0;
    double remainder = magnitude - double(h);
    for (int step = 0; step < MaxRationalSteps; ++step) {
        const double error = magnitude - double(h) / double(k);
        if (!(std::fabs(static_cast<float>(error)) > tolerance) || remainder == 0.0)
            break;
        const double reciprocal = 1.0 / remainder;
        const double rounded = std::trunc(reciprocal >= 0 ? reciprocal + 0.5 : reciprocal - 0.5);
        if (!(std::fabs(rounded) <= double(Largest)))
            break;
        const long long a = static_cast<long long>(rounded);
        const long long hNext = a * h + hPrevious;
        const long long kNext = a * k + kPrevious;
        if (kNext == 0 || std::llabs(hNext) > Largest || std::llabs(kNext) > Largest)
            break;
        hPrevious = h;
        kPrevious = k;
        h = hNext;
        k = kNext;
        remainder = reciprocal - double(a);
    }
    if (k < 0) {
        h = -h;
        k = -k;
    }
    return { static_cast<std::int32_t>(sign * h), static_cast<std::int32_t>(k) };
}

} // namespace Nuvra::Document::FileFormat
