// The Nikon curves: the decode curve of compressed data and the camera's tone curve, both natural
// cubic splines through the strictly rising samples of a maker-note entry; and the probe that
// tells compressed data from packed samples.

#include "formats/raw/nef/neffilestruct.h"

#include "datastorage/math/splinefunc.h"

#include <algorithm>

namespace Nuvra::Document::FileFormat {

using Nuvra::DataStorage::PointT;

// The points (i / count, sample) of the samples above every sample before them, then (1, 1).
std::vector<PointT<float>> NefFileStruct::risingPoints(const std::vector<float>& samples)
{
    std::vector<PointT<float>> points;
    const float count = float(samples.size());
    float last = -1.0f;
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (samples[i] > last) {
            last = samples[i];
            points.push_back(PointT<float>(float(i) / count, samples[i]));
        }
    if (points.empty() || points.back().x < 1.0f)
        points.push_back(PointT<float>(1.0f, 1.0f));
    return points;
}

void NefFileStruct::BuildDecodeCurve(const unsigned short* values, std::uint32_t count)
{
    const int size = 1 << m_BitsPerSample;
    const float top = float(size - 1);
    std::vector<float> samples(count);
    for (std::uint32_t i = 0; i < count; ++i)
        samples[i] = float(values[i]) / top;
    const std::vector<PointT<float>> points = risingPoints(samples);
    decodeCurve.assign(std::size_t(size), 0);
    Nuvra::GUI::SplineFunc<unsigned short>(points, decodeCurve, size, size);
}

template <class Accessor>
void NefFileStruct::BuildToneCurve(const unsigned char* values, std::uint32_t count, unsigned short maximum)
{
    const float scale = 65535.0f / float(maximum);
    const Accessor sample;
    std::vector<float> samples(count);
    for (std::uint32_t i = 0; i < count; ++i)
        samples[i] = float(sample(values + std::size_t(i) * Accessor::Size)) * scale / 65535.0f;
    const std::vector<PointT<float>> points = risingPoints(samples);
    const int size = 1 << m_BitsPerSample;
    m_CameraCurve.assign(std::size_t(size), 0);
    Nuvra::GUI::SplineFunc<unsigned short>(points, m_CameraCurve, size, 65536);
}

template void NefFileStruct::BuildToneCurve<NefFileStruct::FnChar>(const unsigned char*, std::uint32_t, unsigned short);
template void NefFileStruct::BuildToneCurve<NefFileStruct::FnShort>(
    const unsigned char*, std::uint32_t, unsigned short);
template void NefFileStruct::BuildToneCurve<NefFileStruct::FnSwapShort>(
    const unsigned char*, std::uint32_t, unsigned short);

bool NefFileStruct::IsCompressed()
{
    if (stripOffsets.empty())
        return false;
    unsigned char probe[ProbeBytes] = {};
    unsigned long long at = stripOffsets.front();
    ReadBuffer(probe, ProbeBytes, at);
    for (int i = ProbeStride - 1; i < ProbeBytes; i += ProbeStride)
        if (probe[i] != 0)
            return true;
    return false;
}

} // namespace Nuvra::Document::FileFormat
