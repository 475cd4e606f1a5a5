#pragma once

#include <cstdint>

namespace Nuvra::CMM {

// Four-character ICC signature as a big-endian 32-bit number ('RGB ' -> 0x52474220).
constexpr std::uint32_t icMakeSignature(char a, char b, char c, char d) noexcept
{
    return (std::uint32_t(std::uint8_t(a)) << 24) | (std::uint32_t(std::uint8_t(b)) << 16)
        | (std::uint32_t(std::uint8_t(c)) << 8) | std::uint32_t(std::uint8_t(d));
}

// ICC colour-space signatures (the data colour space and PCS fields of a profile header).
// The enum is open: any 32-bit value read from a file may be stored in it.
enum icColorSpaceSignature : std::uint32_t {
    icSigXYZData = 0x58595A20, // 'XYZ '
    icSigLabData = 0x4C616220, // 'Lab '
    icSigLuvData = 0x4C757620, // 'Luv '
    icSigYCbCrData = 0x59436272, // 'YCbr'
    icSigYxyData = 0x59787920, // 'Yxy '
    icSigRgbData = 0x52474220, // 'RGB '
    icSigGrayData = 0x47524159, // 'GRAY'
    icSigHsvData = 0x48535620, // 'HSV '
    icSigHlsData = 0x484C5320, // 'HLS '
    icSigCmykData = 0x434D594B, // 'CMYK'
    icSigCmyData = 0x434D5920, // 'CMY '
    icSigLuvKData = 0x4C75764B, // 'LuvK'
    icSig2colorData = 0x32434C52, // '2CLR'
    icSig3colorData = 0x33434C52, // '3CLR'
    icSig4colorData = 0x34434C52, // '4CLR'
    icSig5colorData = 0x35434C52, // '5CLR'
    icSig6colorData = 0x36434C52, // '6CLR'
    icSig7colorData = 0x37434C52, // '7CLR'
    icSig8colorData = 0x38434C52, // '8CLR'
    icSig9colorData = 0x39434C52, // '9CLR'
    icSig10colorData = 0x41434C52, // 'ACLR'
    icSig11colorData = 0x42434C52, // 'BCLR'
    icSig12colorData = 0x43434C52, // 'CCLR'
    icSig13colorData = 0x44434C52, // 'DCLR'
    icSig14colorData = 0x45434C52, // 'ECLR'
    icSig15colorData = 0x46434C52, // 'FCLR'
    icSigMCH5Data = 0x4D434835, // 'MCH5'
    icSigMCH6Data = 0x4D434836, // 'MCH6'
    icSigMCH7Data = 0x4D434837, // 'MCH7'
    icSigMCH8Data = 0x4D434838, // 'MCH8'
    icSigMCH9Data = 0x4D434839, // 'MCH9'
    icSigMCHAData = 0x4D434841, // 'MCHA'
    icSigMCHBData = 0x4D434842, // 'MCHB'
    icSigMCHCData = 0x4D434843, // 'MCHC'
    icSigMCHDData = 0x4D434844, // 'MCHD'
    icSigMCHEData = 0x4D434845, // 'MCHE'
    icSigMCHFData = 0x4D434846, // 'MCHF'
    icMaxEnumData = 0xFFFFFFFF
};

} // namespace Nuvra::CMM
