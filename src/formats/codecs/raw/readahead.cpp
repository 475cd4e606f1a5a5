/*
 * Refills the chunk once Next has used it up; a failed read leaves at == end, so a later Next
 * tries again.
 */
#include "formats/codecs/raw/readahead.h"

#include "formats/basereadwrite.h"
#include "formats/fileformaterror.h"

namespace Nuvra::Document::FileFormat::Codecs {

void ReadAhead::refill()
{
    const long long got = owner->ReadBuffer(chunk.data(), ChunkBytes);
    if (got <= 0)
        throw FileFormatError::translated(ReadErrorText);
    at = 0;
    end = static_cast<unsigned>(got);
}

} // namespace Nuvra::Document::FileFormat::Codecs
