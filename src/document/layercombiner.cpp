#include "document/layercombiner.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QIcon>
#include <QtWidgets/QComboBox>

namespace Nuvra::Document {

namespace {

// The function SetMode installs for a code; Pass Through has none and blends nothing.
CombinerFunction functionForMode(LayerCombiner::eMode mode)
{
    switch (mode) {
    case LayerCombiner::PassThrough:
        return nullptr;
    case LayerCombiner::Dissolve:
        return &CombinerFunctions::Dissolve;
    case LayerCombiner::Darken:
        return &CombinerFunctions::Darken;
    case LayerCombiner::Multiply:
        return &CombinerFunctions::Multiply;
    case LayerCombiner::ColorBurn:
        return &CombinerFunctions::ColorBurn;
    case LayerCombiner::Lighten:
        return &CombinerFunctions::Lighten;
    case LayerCombiner::Screen:
        return &CombinerFunctions::Screen;
    case LayerCombiner::ColorDodge:
        return &CombinerFunctions::ColorDodge;
    case LayerCombiner::LinearDodge:
        return &CombinerFunctions::LinearDodge;
    case LayerCombiner::Overlay:
        return &CombinerFunctions::Overlay;
    case LayerCombiner::SoftLight:
        return &CombinerFunctions::SoftLight;
    case LayerCombiner::HardLight:
        return &CombinerFunctions::HardLight;
    case LayerCombiner::Difference:
        return &CombinerFunctions::Difference;
    case LayerCombiner::Exclusion:
        return &CombinerFunctions::Exclusion;
    case LayerCombiner::Subtract:
        return &CombinerFunctions::Subtract;
    case LayerCombiner::Divide:
        return &CombinerFunctions::Divide;
    default:
        return LayerCombiner::IsSeparable(mode) ? nullptr : &CombinerFunctions::Normal;
    }
}

// The combo box's blocks of modes; code 0 stands for a separator.
struct ModeItem
{
    int code;
    const char* name;
};

constexpr const char* PassThroughName = QT_TRANSLATE_NOOP("Combiners", "Pass Through");
constexpr const char* DissolveName = QT_TRANSLATE_NOOP("Combiners", "Dissolve");

constexpr ModeItem ModeItems[] = {
    { LayerCombiner::Normal, QT_TRANSLATE_NOOP("Combiners", "Normal") },
    { LayerCombiner::Dissolve, DissolveName },
    { 0, nullptr },
    { LayerCombiner::Darken, QT_TRANSLATE_NOOP("Combiners", "Darken") },
    { LayerCombiner::Multiply, QT_TRANSLATE_NOOP("Combiners", "Multiply") },
    { LayerCombiner::ColorBurn, QT_TRANSLATE_NOOP("Combiners", "Color Burn") },
    { 0, nullptr },
    { LayerCombiner::Lighten, QT_TRANSLATE_NOOP("Combiners", "Lighten") },
    { LayerCombiner::Screen, QT_TRANSLATE_NOOP("Combiners", "Screen") },
    { LayerCombiner::ColorDodge, QT_TRANSLATE_NOOP("Combiners", "Color Dodge") },
    { LayerCombiner::LinearDodge, QT_TRANSLATE_NOOP("Combiners", "Linear Dodge") },
    { 0, nullptr },
    { LayerCombiner::Overlay, QT_TRANSLATE_NOOP("Combiners", "Overlay") },
    { LayerCombiner::SoftLight, QT_TRANSLATE_NOOP("Combiners", "Soft Light") },
    { LayerCombiner::HardLight, QT_TRANSLATE_NOOP("Combiners", "Hard Light") },
    { 0, nullptr },
    { LayerCombiner::Difference, QT_TRANSLATE_NOOP("Combiners", "Difference") },
    { LayerCombiner::Exclusion, QT_TRANSLATE_NOOP("Combiners", "Exclusion") },
    { LayerCombiner::Subtract, QT_TRANSLATE_NOOP("Combiners", "Subtract") },
    { LayerCombiner::Divide, QT_TRANSLATE_NOOP("Combiners", "Divide") },
};

// Bits of the box's "typeTag": what its list was filled for (0 before the first filling).
enum : int { TagFilled = 1, TagPassThrough = 2, TagNoDissolve = 4 };
const char* const TypeTagProperty = "typeTag";

QString modeText(const char* name)
{
    return QCoreApplication::translate("Combiners", name);
}

int indexOfMode(const QComboBox* box, int mode)
{
    return box->findData(mode, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void fillModes(QComboBox* box, bool withPassThrough, bool withoutDissolve)
{
    box->clear();
    if (withPassThrough) {
        box->addItem(QIcon(), modeText(PassThroughName), int(LayerCombiner::PassThrough));
        box->insertSeparator(box->count());
    }
    for (const ModeItem& item : ModeItems) {
        if (item.code == 0)
            box->insertSeparator(box->count());
        else if (item.code != LayerCombiner::Dissolve || !withoutDissolve)
            box->addItem(QIcon(), modeText(item.name), item.code);
    }
}

// Turns a list filled for `stored` into one for the wanted lists without rebuilding it.
void amendModes(QComboBox* box, int stored, bool withPassThrough, bool withoutDissolve)
{
    const bool passThroughListed = stored & TagPassThrough;
    if (withPassThrough && !passThroughListed) {
        box->insertItem(0, QIcon(), modeText(PassThroughName), int(LayerCombiner::PassThrough));
        box->insertSeparator(1);
    } else if (!withPassThrough && passThroughListed) {
        box->removeItem(0);
        box->removeItem(0);
    }
    const bool dissolveListed = !(stored & TagNoDissolve);
    if (dissolveListed && withoutDissolve) {
        const int at = indexOfMode(box, LayerCombiner::Dissolve);
        if (at >= 0)
            box->removeItem(at);
    } else if (!dissolveListed && !withoutDissolve) {
        box->insertItem(indexOfMode(box, LayerCombiner::Normal) + 1, QIcon(), modeText(DissolveName),
            int(LayerCombiner::Dissolve));
    }
}

} // namespace

bool LayerCombiner::IsSeparable(eMode mode) noexcept
{
    switch (mode) {
    case Darken:
    case Multiply:
    case ColorBurn:
    case Lighten:
    case Screen:
    case ColorDodge:
    case LinearDodge:
    case Overlay:
    case SoftLight:
    case HardLight:
    case Difference:
    case Exclusion:
    case Subtract:
    case Divide:
        return true;
    default:
        return false;
    }
}

LayerCombiner::LayerCombiner()
    : m_function(&CombinerFunctions::Normal)
{
}

LayerCombiner::LayerCombiner(const LayerCombiner& other)
    : Scriptable(other)
    , m_opacity(other.m_opacity)
    , m_mode(other.m_mode)
    , m_function(other.m_function)
{
}

LayerCombiner::~LayerCombiner() = default;

LayerCombiner* LayerCombiner::Clone() const
{
    return new LayerCombiner(*this);
}

QWidget* LayerCombiner::MakePropertyUI(const void* /*layer*/) const
{
    return nullptr;
}

void LayerCombiner::Apply(DataStorage::PixelPlane& destination, const tRegion<int>& region,
    const DataStorage::PixelPlane& source, const PointT<int>& sourceOffset, const DataStorage::ChannelSet& channels,
    const DataStorage::DataChannel& mask, bool maskAtSource) const
{
    if (m_function)
        m_function(destination, region, source, sourceOffset, channels, mask, m_opacity, maskAtSource);
}

bool LayerCombiner::IsEqualParameters(const LayerCombiner* other) const
{
    return other && m_mode == other->m_mode && m_opacity == other->m_opacity;
}

void LayerCombiner::SetOpacityCoeff(float opacity)
{
    m_opacity = opacity > 0.0f ? (opacity < 1.0f ? opacity : 1.0f) : 0.0f;
}

void LayerCombiner::SetMode(eMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_function = functionForMode(mode);
}

void LayerCombiner::ModesToComboBox(QComboBox* box, bool withPassThrough, eMode mode)
{
    ModesToComboBox(box, withPassThrough, false, mode);
}

void LayerCombiner::ModesToComboBox(QComboBox* box, bool withPassThrough, bool withoutDissolve, eMode mode)
{
    const int tag = TagFilled | (withPassThrough ? TagPassThrough : 0) | (withoutDissolve ? TagNoDissolve : 0);
    const int stored = box->property(TypeTagProperty).toInt();
    if (stored == tag && box->count() > 0) {
        if (box->currentData(Qt::UserRole) == QVariant(int(mode)))
            return;
        box->setCurrentIndex(std::max(indexOfMode(box, mode), 0));
        return;
    }

    box->blockSignals(true);
    if (stored != 0 && box->count() > 0)
        amendModes(box, stored, withPassThrough, withoutDissolve);
    else
        fillModes(box, withPassThrough, withoutDissolve);
    box->setProperty(TypeTagProperty, tag);
    box->setMaxVisibleItems(box->count());
    box->blockSignals(false);
    // Outside the block: the selection is announced.
    box->setCurrentIndex(std::max(indexOfMode(box, mode), 0));
}

} // namespace Nuvra::Document
