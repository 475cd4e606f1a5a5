#pragma once

// A buffer that takes `limit` bytes, then refuses every write: a full disk for the writers' tests.

#include <QtCore/QBuffer>

namespace Nuvra::Test {

class ShortDevice : public QBuffer
{
public:
    explicit ShortDevice(qint64 limit)
        : m_limit(limit)
    {
    }

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        if (pos() + size > m_limit)
            return -1;
        return QBuffer::writeData(data, size);
    }

private:
    qint64 m_limit;
};

} // namespace Nuvra::Test
