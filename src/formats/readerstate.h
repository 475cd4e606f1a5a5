#pragma once

// Keeps a reader's position and byte order across a side trip (a maker note, a sub-directory):
// the destructor restores both on every way out, exceptions included, so the directory walk that
// made the trip goes on where it was.

#include "formats/basereadwrite.h"

namespace Nuvra::Document::FileFormat {

class ReaderState
{
public:
    explicit ReaderState(BaseReadWrite& reader)
        : m_reader(reader)
        , m_position(reader.Position())
        , m_order(reader.byteOrder)
    {
    }
    ~ReaderState()
    {
        m_reader.byteOrder = m_order;
        if (m_position >= 0)
            m_reader.Seek(static_cast<unsigned long long>(m_position));
    }
    ReaderState(const ReaderState&) = delete;
    ReaderState& operator=(const ReaderState&) = delete;

private:
    BaseReadWrite& m_reader;
    long long m_position;
    unsigned short m_order;
};

} // namespace Nuvra::Document::FileFormat
