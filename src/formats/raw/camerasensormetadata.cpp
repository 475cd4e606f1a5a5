// The record of the development parameters in the image's metadata ("/TMP/FILTER_Raw").

#include "formats/raw/camerasensor.h"

#include "formats/metadatatree.h"

#include <QtCore/QVariant>

namespace Nuvra::Document::FileFormat {

namespace {

// Collects the sensor's parameters and computed results as named nodes in one metadata section.
// Single values are stored as one QVariant each, while lists and matrices go through helpers that
// append their elements to one node. SetRawMetaData only reads the members, so it records what
// they hold at the time of the call and belongs after the steps that compute them. Several entries
// are left out when their member is empty or zero, so a reader must cope with absent names.
template <class T> PDataNode manyValues(const QByteArray& name, const T& values)
{
    PDataNode node;
    node->name = name;
    for (const auto& v : values)
        node.AddValue(QVariant::fromValue(v));
    return node;
}

// The elements go in flat, in storage order and without the dimensions.
PDataNode matrixValues(const QByteArray& name, const MatrixDynamic<double>& m)
{
    return manyValues(name, m.storage());
}

bool hasElements(const MatrixDynamic<double>& m) noexcept
{
    return m.rows() > 0 && m.columns() > 0;
}

} // namespace

void CameraSensor::SetRawMetaData(const PContainerNode& root, bool rawStored) const
{
    const PContainerNode section = root.GetOrAddSubContainer("TMP").GetOrAddSubContainer("FILTER_Raw");
    auto add = [&](const QByteArray& name, const QVariant& value) { section.AddNode(PDataNode(name, value)); };

    add("Type", QString("Nuvra::Document::Filters::PostProcessing"));
    add("Orientation", int(m_Orientation));
    add("BitsPerSample", uint(m_BitsPerSample));
    add("WhiteBalance0", QVariant::fromValue(m_WhiteBalance[0]));
    add("WhiteBalance1", QVariant::fromValue(m_WhiteBalance[1]));
    add("WhiteBalance2", QVariant::fromValue(m_WhiteBalance[2]));
    // The fourth multiplier is recorded for four-colour sensors only.
    if (m_FourColor)
        add("WhiteBalance3", QVariant::fromValue(m_WhiteBalance[3]));
    add("ExposureTime", QVariant::fromValue(m_ExposureTime));
    add("ColorTempAsShot", int(m_ColorTempAsShot));
    add("TintAsShot", int(m_TintAsShot));
    add("ISO", uint(m_ISO));
    add("FocalLength", QVariant::fromValue(m_FocalLength));
    add("ApertureValue", QVariant::fromValue(m_ApertureValue));
    add("FNumber", QVariant::fromValue(m_FNumber));
    add("Make", m_Make);
    add("Model", m_Model);
    add("DefaultScaleH", QVariant::fromValue(m_DefaultScaleH));
    add("DefaultScaleV", QVariant::fromValue(m_DefaultScaleV));
    add("MosaicType", int(m_MosaicType));
    // The pattern and its repeat size, rows before columns, describe a mosaic and are omitted
    // without one.
    if (m_MosaicType != MosaicNone) {
        add("CFAPattern", m_CFAPattern);
        section.AddNode(
            manyValues("CFARepeatPatternDIM", std::vector<uint> { uint(m_CFARepeatRows), uint(m_CFARepeatCols) }));
    }
    if (!m_LensInfo.isEmpty())
        section.AddNode(manyValues("LensInfo", m_LensInfo));
    // A count of 0 is treated as not known.
    if (m_ShutterCount != 0)
        add("ShutterCount", uint(m_ShutterCount));
    // Two elements are read, so a shorter list is skipped; further elements are ignored.
    if (m_DefaultCropOrigin.size() >= 2)
        section.AddNode(manyValues(
            "DefaultCropOrigin", std::vector<uint> { uint(m_DefaultCropOrigin[0]), uint(m_DefaultCropOrigin[1]) }));
    if (m_DefaultCropSize.size() >= 2)
        section.AddNode(manyValues(
            "DefaultCropSize", std::vector<uint> { uint(m_DefaultCropSize[0]), uint(m_DefaultCropSize[1]) }));
    // These entries, the tone curve and the inputs of the colour model among them, are written
    // only when the caller passes rawStored.
    if (rawStored) {
        section.AddNode(manyValues("ToneCurve", m_ToneCurve));
        if (hasElements(m_ColorMatrix1))
            section.AddNode(matrixValues("ColorMatrix1", m_ColorMatrix1));
        if (hasElements(m_ColorMatrix2))
            section.AddNode(matrixValues("ColorMatrix2", m_ColorMatrix2));
        add("Temperature1", m_Temperature1);
        add("Temperature2", m_Temperature2);
        add("ColorTempAuto", int(m_ColorTempAuto));
        add("TintAuto", int(m_TintAuto));
    }
    if (hasElements(m_CameraToPCS)) {
        // The size goes in its own node because the flat values don't show the shape: 12 values
        // could be 3 x 4 or 4 x 3.
        section.AddNode(
            manyValues("CameraToPCS_Size", std::vector<int> { m_CameraToPCS.rows(), m_CameraToPCS.columns() }));
        section.AddNode(matrixValues("CameraToPCS", m_CameraToPCS));
    }
}

} // namespace Nuvra::Document::FileFormat
