#pragma once

// What a format can store, what a document holds and what a save would lose; the image facts
// that GetImageInfo answers; and the build switches that decide which formats the registry makes.
//
// Note the differing positions of the pairs: present 0x20 (layers) pairs with lost 0x40, present
// 0x40 (own data) with lost 0x10, present 0x10 (snapshots) with lost 0x20.

#include <QtCore/QFlags>

#include <memory>

namespace Nuvra::Document::FileFormat {

enum eBaseCaps : unsigned {
    CapSave = 0x01, // the format writes files (format capabilities only)
    CapAlpha = 0x02, // transparency: an Alpha channel that is not uniformly opaque
    CapProfile = 0x04, // an ICC profile that belongs to the data
    CapExif = 0x08, // EXIF, IPTC or XMP metadata, or an author or copyright entry
    CapSnapshots = 0x10, // the snapshot list names an active snapshot
    CapLayers = 0x20, // several layers
    CapNuvraSpecific = 0x40, // data of the system's own
};
Q_DECLARE_FLAGS(BaseCaps, eBaseCaps)
Q_DECLARE_OPERATORS_FOR_FLAGS(BaseCaps)

enum eLostFeatures : unsigned {
    LostAlpha = 0x02,
    LostProfile = 0x04,
    LostExif = 0x08,
    LostNuvraSpecific = 0x10,
    LostSnapshots = 0x20,
    LostLayers = 0x40,
    LostColorSpace = 0x80,
    LostChannelType = 0x100,
};
Q_DECLARE_FLAGS(LostFeatures, eLostFeatures)
Q_DECLARE_OPERATORS_FOR_FLAGS(LostFeatures)

// Zero where the format does not tell.
struct ImageInfoStruct
{
    int width = 0;
    int height = 0;
    int bitsPerSample = 0;
    int samplesPerPixel = 0;
    int colorSpace = 0; // ColorSpace, 0 when the format's model has no counterpart
};

// Shared handle of one record, handed between the file dialogs' worker and views.
class PImageInfoStruct
{
public:
    // A new record, every field zero.
    PImageInfoStruct()
        : m_info(std::make_shared<ImageInfoStruct>())
    {
    }
    // Adopts a record the caller created (null gives a new zero record).
    explicit PImageInfoStruct(ImageInfoStruct* info)
        : m_info(info ? info : new ImageInfoStruct)
    {
    }

    ImageInfoStruct* operator->() const noexcept { return m_info.get(); }
    ImageInfoStruct& operator*() const noexcept { return *m_info; }

private:
    std::shared_ptr<ImageInfoStruct> m_info;
};

// The build switches, read once by the registry's constructor.
constexpr bool enabledNuvra() noexcept
{
    return false;
}
constexpr bool enabledPSD() noexcept
{
    return false;
}
constexpr bool enabledRAW() noexcept
{
    return true;
}
constexpr bool enabledImages() noexcept
{
    return true;
}
constexpr bool enabledHDR() noexcept
{
    return false;
}

} // namespace Nuvra::Document::FileFormat
