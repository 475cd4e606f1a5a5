#pragma once

#include "document/combinerfunction.h"
#include "document/scriptable.h"

class QComboBox;

namespace Nuvra::Document {

class Layer;

// The blend setting of one layer or layer effect: a blend mode code, an opacity and the blend
// function that SetMode installed for the code. Apply composites a source plane onto a
// destination through a mask with that function.
//
// Any code is stored as it is given, so that documents keep what they carry; codes that name no
// mode blend like Normal. Pass Through has no blend function and leaves the destination as it is.
//
// Shared by document versions and read by the render thread; changed only on an exclusive copy
// on the GUI thread.
class LayerCombiner : public Scriptable
{
    Q_OBJECT

public:
    enum eMode : int {
        PassThrough = 1,
        Normal = 2,
        Dissolve = 3,
        Darken = 10,
        Multiply = 11,
        ColorBurn = 12,
        Lighten = 20,
        Screen = 21,
        ColorDodge = 22,
        LinearDodge = 23,
        Overlay = 30,
        SoftLight = 31,
        HardLight = 32,
        Difference = 40,
        Exclusion = 41,
        Subtract = 42,
        Divide = 43,
    };

    // Normal at opacity 1.
    LayerCombiner();
    LayerCombiner(const LayerCombiner& other);
    ~LayerCombiner() override;

    // The panel that edits a layer's blending; `layer` is a const Layer*. The panel comes from
    // the factory that the panels library installs, so the model needs no widget code; null
    // without a factory or a layer.
    using PropertyUIFactory = QWidget* (*)(const Layer* layer);
    LayerCombiner* Clone() const override;
    QWidget* MakePropertyUI(const void* layer) const override;
    static void SetPropertyUIFactory(PropertyUIFactory factory) noexcept;

    // Blends with the installed function at the combiner's opacity; nothing without one.
    virtual void Apply(DataStorage::PixelPlane& destination, const tRegion<int>& region,
        const DataStorage::PixelPlane& source, const PointT<int>& sourceOffset, const DataStorage::ChannelSet& channels,
        const DataStorage::DataChannel& mask, bool maskAtSource) const;

    // Same mode code and opacity; the function follows from the code.
    bool IsEqualParameters(const LayerCombiner* other) const;

    // Darken to Divide: the modes that blend through a separable kernel of their own.
    static bool IsSeparable(eMode mode) noexcept;

    // Clamped to 0..1; NaN gives 0.
    void SetOpacityCoeff(float opacity);
    void SetMode(eMode mode);

    float Opacity() const noexcept { return m_opacity; }
    eMode Mode() const noexcept { return m_mode; }
    CombinerFunction BlendFunction() const noexcept { return m_function; }

    // Fills the box with the modes (item data: the code, Qt::UserRole) and selects `mode`, or the
    // first item when no item has it. A box already filled for the same lists is only re-selected,
    // so a repeated call emits nothing. Defined by the panels library (nuvra_panels), which links
    // the widgets; the model does not.
    static void ModesToComboBox(QComboBox* box, bool withPassThrough, eMode mode);
    static void ModesToComboBox(QComboBox* box, bool withPassThrough, bool withoutDissolve, eMode mode);

private:
    float m_opacity = 1.0f;
    eMode m_mode = Normal;
    CombinerFunction m_function;
};

} // namespace Nuvra::Document
