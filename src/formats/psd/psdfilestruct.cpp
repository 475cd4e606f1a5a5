/*
 * Sets up one pass over a PSD or PSB stream, picks the codec for its pixel data and reports how
 * far the pass has come. A do-nothing engine is in place from construction, so stepping progress
 * needs no null check. StartProgress swaps in an engine that reads its position through this
 * structure.
 */
#include "formats/psd/psdfilestruct.h"

#include "base/progressdata.h"
#include "formats/codecs/basecodec.h"
#include "formats/codecs/packbitscodec.h"
#include "formats/codecs/zipcodec.h"
#include "formats/fileformaterror.h"

#include <QtCore/QIODevice>

namespace Nuvra::Document::FileFormat {

void ProgressEngine::Next()
{
    if (m_progress->isCanceled())
        throw FileFormatError::translated(CanceledText);
    // An unknown size is passed as 0; cancelling still works, and the division below is avoided.
    if (m_total == 0)
        return;
    const long long position = m_file->Position();
    if (position <= 0)
        return;
    // Quotient and remainder are scaled apart so that a huge position times 100 cannot overflow:
    // 250 of 1000 gives 0 + 25000 / 1000 = 25.
    const unsigned long long percent = static_cast<unsigned long long>(position) / m_total * 100
        + static_cast<unsigned long long>(position) % m_total * 100 / m_total;
    const unsigned now = static_cast<unsigned>(std::min<unsigned long long>(percent, 100));
    // Seeking back adds nothing; a move from 25 to 40 adds 15.
    if (now > m_reported) {
        m_progress->addDone(static_cast<int>(now - m_reported));
        m_reported = now;
    }
}

PsdFileStruct::PsdFileStruct(QIODevice* device, unsigned short version)
    : BaseReadWrite(device, BigEndian)
    , version(version)
    , progressEngine(std::make_unique<BaseProgressEngine>())
{
    if (!device)
        throw FileFormatError::translated("Can not create PsdFileStruct!");
    device->seek(0);
}

PsdFileStruct::~PsdFileStruct() = default;

bool PsdFileStruct::SetCodec(unsigned code)
{
    // An unknown code is recorded as raw, to match the codec the default case installs: 7 is kept
    // as 0.
    m_compression = code <= ePSDZipPrediction ? code : unsigned(ePSDRaw);
    switch (code) {
    case ePSDRaw:
        SetCodec(std::make_shared<Codecs::BaseCodec>(this));
        return true;
    case ePSDRLE:
        SetCodec(std::make_shared<Codecs::PackBitsCodec>(this));
        return true;
    case ePSDZip:
        SetCodec(std::make_shared<Codecs::ZipCodec>(this));
        return true;
    case ePSDZipPrediction:
        SetCodec(std::make_shared<Codecs::ZipPredCodec>(this));
        return true;
    default:
        SetCodec(std::make_shared<Codecs::BaseCodec>(this));
        return false;
    }
}

void PsdFileStruct::StartProgress(DataStorage::ProgressData* progress)
{
    if (!progress) {
        progressEngine = std::make_unique<BaseProgressEngine>();
        return;
    }
    const long long size = Size();
    progressEngine
        = std::make_unique<ProgressEngine>(this, progress, size > 0 ? static_cast<unsigned long long>(size) : 0);
    progress->startIsolation();
    // One unit for each percent that Next adds.
    progress->setEstimate(100);
}

} // namespace Nuvra::Document::FileFormat
