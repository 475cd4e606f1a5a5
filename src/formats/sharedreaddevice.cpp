/*
 * Serves reads of a shared file from a private window of bytes, so that small reads seldom need
 * the common lock. readData copies from the window and refills it through fetch, while requests
 * too large for it go straight to readDirect, where the lock is taken.
 */
#include "formats/sharedreaddevice.h"

#include "formats/basereadwrite.h"

#include <algorithm>
#include <cstring>

namespace Nuvra::Document::FileFormat {

SharedReadDevice::SharedReadDevice(BaseReadWrite& file, std::mutex& lock, qint64 size)
    : m_file(file)
    , m_lock(lock)
    , m_size(std::max<qint64>(size, 0))
{
    // Unbuffered, as the window already does the work of QIODevice's own buffer.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void SharedReadDevice::prefetch(qint64 pos, qint64 bytes)
{
    if (pos >= 0 && pos < m_size)
        fetch(pos, bytes);
}

bool SharedReadDevice::fetch(qint64 pos, qint64 bytes)
{
    const qint64 want = std::min(std::clamp(bytes, MinFetchBytes, MaxWindowBytes), m_size - pos);
    m_window.resize(size_t(std::max<qint64>(want, 0)));
    const qint64 got = readDirect(m_window.data(), pos, want);
    m_base = pos;
    // Cut to what really arrived; after a failed read the window is empty, so no stale bytes are
    // served.
    m_window.resize(size_t(std::max<qint64>(got, 0)));
    return got >= 0;
}

qint64 SharedReadDevice::readDirect(char* data, qint64 pos, qint64 bytes)
{
    if (bytes <= 0)
        return 0;
    unsigned long long at = static_cast<unsigned long long>(pos);
    // The lock covers the file access only, not the window, so one device must not be read from
    // two threads at once.
    const std::lock_guard<std::mutex> guard(m_lock);
    return m_file.ReadBuffer(reinterpret_cast<unsigned char*>(data), bytes, at);
}

qint64 SharedReadDevice::readData(char* data, qint64 maxSize)
{
    qint64 pos = this->pos();
    qint64 done = 0;
    while (done < maxSize && pos < m_size) {
        const qint64 end = m_base + qint64(m_window.size());
        if (pos < m_base || pos >= end) {
            const qint64 want = maxSize - done;
            if (want > MaxWindowBytes) {
                const qint64 got = readDirect(data + done, pos, want);
                return got < 0 ? -1 : done + got;
            }
            if (!fetch(pos, want))
                return -1;
            // Nothing came although m_size promised more; without this the loop would never end.
            if (m_window.empty())
                break;
            continue;
        }
        const qint64 take = std::min(maxSize - done, end - pos);
        std::memcpy(data + done, m_window.data() + (pos - m_base), size_t(take));
        done += take;
        pos += take;
    }
    return done;
}

qint64 SharedReadDevice::writeData(const char*, qint64)
{
    return -1;
}

} // namespace Nuvra::Document::FileFormat
