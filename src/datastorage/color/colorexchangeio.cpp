/*
 * Stores a colour value as plain numbers in a settings group, reads it back, and lets a drag carry
 * the value as a C++ object. Saving writes the components in the order of the key list, and
 * loading uses the same list to rebuild a float pixel for the ColorExchange constructor. The
 * numbers are stored without a profile, so a colour in a non-standard one is converted to Lab
 * first.
 */
#include "datastorage/color/colorexchangeio.h"

#include "datastorage/plane/channelset.h"

#include "cmm/xform/managercmm.h"

namespace Nuvra::DataStorage {

namespace {

// The component keys of a colour space, in component order.
QStringList componentKeys(ColorSpace space)
{
    // An empty list tells SaveColorExchange that the value has no colour keys. The order must stay
    // that of the components, because both directions pair key i with component i.
    switch (space) {
    case CsGray:
        return { QStringLiteral("L") };
    case CsRGB:
        return { QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("B") };
    case CsCMYK:
        return { QStringLiteral("C"), QStringLiteral("M"), QStringLiteral("Y"), QStringLiteral("K") };
    case CsLab:
        return { QStringLiteral("L"), QStringLiteral("a"), QStringLiteral("b") };
    default:
        return {};
    }
}

bool isStandardProfile(ColorSpace space, const ColorExchange::ProfilePtr& profile)
{
    // Without a registry the answer is false, so a colour that has a profile goes the Lab way.
    const cManagerCMM_Profile* registry = ManagerCMM_Profile();
    return registry && profile == registry->Get(registry->ProfileName(space));
}

PixelFormat floatFormat(const ChannelSet& channels)
{
    return PixelFormat(channels, TypeFloat);
}

// Ends the settings group on every way out.
class GroupScope
{
public:
    GroupScope(const ISettings& settings, const char* group)
        : m_settings(settings)
    {
        m_settings.beginGroup(QString::fromLatin1(group));
    }
    ~GroupScope() { m_settings.endGroup(); }
    GroupScope(const GroupScope&) = delete;
    GroupScope& operator=(const GroupScope&) = delete;

private:
    const ISettings& m_settings;
};

} // namespace

void SaveColorExchange(ISettings& settings, const char* group, const ColorExchange& colour)
{
    GroupScope scope(settings, group);
    // T is written only for an alpha other than 1, so a T of 0.5 left by an earlier colour would
    // be read as the alpha of an opaque one.
    settings.remove(QString());

    ColorExchange stored(colour);
    if (colour.colorSpace() != CsNone && colour.profile()
        && !isStandardProfile(colour.colorSpace(), colour.profile())) {
        // The null pixel only fills in defaults; the object serves to name space and profile for
        // ConvertTo.
        ColorExchange lab(floatFormat(ChannelSet::standardChannels(CsLab, true)), nullptr, nullptr);
        colour.ConvertTo(lab);
        stored = lab;
    }

    const ColorSpace space = stored.colorSpace();
    settings.setValue(QStringLiteral("colorSpace"), int(space));
    const QStringList keys = componentKeys(space);
    if (keys.isEmpty()) {
        settings.setValue(QStringLiteral("Extra"), int(stored.channel()));
        settings.setValue(QStringLiteral("L"), double(stored.component(0)));
        return;
    }
    for (int i = 0; i < keys.size(); ++i)
        settings.setValue(keys[i], double(stored.component(i)));
    // Alpha follows the last key: component 1 for Gray, 3 for RGB, 4 for CMYK.
    const float alpha = stored.component(int(keys.size()));
    if (!(alpha == 1.0f))
        settings.setValue(QStringLiteral("T"), double(alpha));
}

ColorExchange LoadColorExchange(const ISettings& settings, const char* group, const ColorExchange& fallback)
{
    GroupScope scope(settings, group);
    const int space = settings.value(QStringLiteral("colorSpace"), 0).toInt();
    if (space == CsNone) {
        const int channel = settings.value(QStringLiteral("Extra"), 0).toInt();
        if (channel < ChAlpha || channel > ChExtra)
            return fallback;
        const float value = float(settings.value(QStringLiteral("L"), 0.0).toDouble());
        return ColorExchange(floatFormat(ChannelSet { channel }), nullptr, &value);
    }
    // Stored numbers outside the four colour spaces must not reach the component array below.
    if (space < CsGray || space > CsLab)
        return fallback;
    const QStringList keys = componentKeys(space);
    float components[ColorExchange::ComponentCount] = {};
    for (int i = 0; i < keys.size(); ++i)
        components[i] = float(settings.value(keys[i], 0.0).toDouble());
    // A missing T means opaque. CMYK puts it at index 4, the last of the five elements.
    components[keys.size()] = float(settings.value(QStringLiteral("T"), 1.0).toDouble());
    return ColorExchange(floatFormat(ChannelSet::standardChannels(space, true)), nullptr, components);
}

DragAndDropColorExchange::DragAndDropColorExchange(const ColorExchange& colour)
    : m_colour(colour)
{
}

DragAndDropColorExchange::~DragAndDropColorExchange() = default;

bool DragAndDropColorExchange::hasFormat(const QString& mimeType) const
{
    return mimeType == QLatin1String(MimeType) || QMimeData::hasFormat(mimeType);
}

QStringList DragAndDropColorExchange::formats() const
{
    QStringList list = QMimeData::formats();
    if (!list.contains(QLatin1String(MimeType)))
        list.prepend(QString::fromLatin1(MimeType));
    return list;
}

const ColorExchange* cast_to_ColorExchange(const QMimeData* data)
{
    // The cast tests the class, not the MIME name, and gives null for null data.
    const auto* carrier = qobject_cast<const DragAndDropColorExchange*>(data);
    return carrier ? &carrier->colour() : nullptr;
}

} // namespace Nuvra::DataStorage
