/*
 * Drops the transform reference a pixel converter may hold, and translates ICC colour-space
 * signatures into the numbers that format codes carry in bits 16-20.
 */
#include "cmm/converters/cmmformat.h"

namespace Nuvra::CMM {

cProcessing::~cProcessing()
{
    // Null when the converter was built with the plain-reference constructor, which raised no
    // count; releasing only here keeps addRef and release paired. The transform may die with this
    // call.
    if (m_keepAlive)
        m_keepAlive->release();
}

int ColorSpace_ICC2CMM(icColorSpaceSignature space)
{
    // For example, icSigRgbData gives 6, which MakeFormat shifts to 0x60000, the top part of
    // FMT_RGB_8.
    switch (space) {
    case icSigXYZData:
        return CMMCS_XYZ;
    case icSigLabData:
        return CMMCS_Lab;
    case icSigGrayData:
        return CMMCS_Gray;
    case icSigRgbData:
        return CMMCS_RGB;
    case icSigCmyData:
        return CMMCS_CMY;
    case icSigCmykData:
        return CMMCS_CMYK;
    case icSigYCbCrData:
        return CMMCS_YCbCr;
    case icSigLuvData:
        return CMMCS_Luv;
    case icSigLuvKData:
        return CMMCS_LuvK;
    case icSigHsvData:
        return CMMCS_HSV;
    case icSigHlsData:
        return CMMCS_HLS;
    case icSigYxyData:
        return CMMCS_Yxy;
    // ICC has two signatures for each count from 6 to 15 colourants; both give the count plus 9,
    // so 6 becomes 15.
    case icSig6colorData:
    case icSigMCH6Data:
        return CMMCS_MCH6;
    case icSig7colorData:
    case icSigMCH7Data:
        return CMMCS_MCH7;
    case icSig8colorData:
    case icSigMCH8Data:
        return CMMCS_MCH8;
    case icSig9colorData:
    case icSigMCH9Data:
        return CMMCS_MCH9;
    case icSig10colorData:
    case icSigMCHAData:
        return CMMCS_MCHA;
    case icSig11colorData:
    case icSigMCHBData:
        return CMMCS_MCHB;
    case icSig12colorData:
    case icSigMCHCData:
        return CMMCS_MCHC;
    case icSig13colorData:
    case icSigMCHDData:
        return CMMCS_MCHD;
    case icSig14colorData:
    case icSigMCHEData:
        return CMMCS_MCHE;
    case icSig15colorData:
    case icSigMCHFData:
        return CMMCS_MCHF;
    default:
        return CMMCS_None;
    }
}

} // namespace Nuvra::CMM
