#pragma once

// One thread's read-only view of a file that several threads decode at once.
//
// Positions and the size are the file's, so a codec reads through this device exactly as it would
// through the file: the same bytes, the same end, the same short reads. The bytes come from a
// window of the file that is fetched by one positional read of the shared reader under the lock
// that all views of the file share; between fetches the thread decodes without the lock. The
// shared reader's own position is kept (its positional read puts it back).
//
// The window holds at most MaxWindowBytes, so memory per thread stays bounded whatever a block's
// size; a read larger than that goes straight into the caller's buffer under the lock. A device
// error of the shared reader is this device's read error (-1). Used by one thread; the shared
// reader and the lock outlive it.

#include <QtCore/QIODevice>

#include <mutex>
#include <vector>

namespace Nuvra::Document::FileFormat {

class BaseReadWrite;

class SharedReadDevice : public QIODevice
{
public:
    // Fewest bytes a fetch takes (a codec's small reads then cost one fetch per this many bytes).
    static constexpr qint64 MinFetchBytes = 64 * 1024;
    // Most bytes the window holds.
    static constexpr qint64 MaxWindowBytes = 8 * 1024 * 1024;

    // Opened for unbuffered reading (the window is the buffer). size: the file's size, as the
    // shared reader reported it before the threads started.
    SharedReadDevice(BaseReadWrite& file, std::mutex& lock, qint64 size);

    // Fetches the bytes [pos, pos + bytes) now (at least MinFetchBytes, at most MaxWindowBytes),
    // where a block about to be decoded lies; a later read outside them fetches again.
    void prefetch(qint64 pos, qint64 bytes);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    // The window at pos with up to `bytes` bytes: false on a device error of the shared reader.
    bool fetch(qint64 pos, qint64 bytes);
    // Bytes at pos straight into data under the lock: the count, 0 at the end, -1 on an error.
    qint64 readDirect(char* data, qint64 pos, qint64 bytes);

    BaseReadWrite& m_file;
    std::mutex& m_lock;
    const qint64 m_size;
    qint64 m_base = 0;
    std::vector<char> m_window;
};

} // namespace Nuvra::Document::FileFormat
