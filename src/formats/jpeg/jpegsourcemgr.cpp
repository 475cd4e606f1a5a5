/*
 * Moves bytes between libjpeg and a device or another file's reader through fixed buffers. libjpeg
 * calls the static callbacks, which get back to their object through the link record and then work
 * on its buffer. On the source side, starting a header read rewinds, refilling loads the buffer
 * and watches for overlong marker searches, and finishing gives unread bytes back. On the
 * destination side, every byte goes out through a flush of the buffer or directly after one.
 */
#include "formats/jpeg/jpegsourcemgr.h"

#include "formats/basereadwrite.h"

#include <QtCore/QIODevice>

#include <jerror.h>
#include <jpegint.h> // the marker reader's count of skipped bytes

namespace Nuvra::Document::FileFormat {

MyJpegSourceMgr::MyJpegSourceMgr(int bufferSize)
    : m_bufferSize(bufferSize)
    , m_buffer(new unsigned char[std::size_t(bufferSize)])
{
    // The callbacks receive only libjpeg's record. The manager is the link's first member, so a
    // pointer to it can be cast back to the link, and the owner read from there; keep that member
    // first.
    link.owner = this;
    jpeg_source_mgr& m = link.manager;
    m.next_input_byte = m_buffer.get();
    m.bytes_in_buffer = 0;
    m.init_source = &MyJpegSourceMgr::initSource;
    m.fill_input_buffer = &MyJpegSourceMgr::fillInputBuffer;
    m.skip_input_data = &MyJpegSourceMgr::skipInputData;
    m.resync_to_restart = &jpeg_resync_to_restart;
    m.term_source = &MyJpegSourceMgr::termSource;
}

MyJpegSourceMgr::~MyJpegSourceMgr() = default;

void MyJpegSourceMgr::initSource(j_decompress_ptr cinfo)
{
    MyJpegSourceMgr& self = of(cinfo);
    self.seek(0);
    // Bytes still buffered belong to the old position; dropping them makes libjpeg ask for a
    // refill from the start.
    self.link.manager.bytes_in_buffer = 0;
    self.m_ranDry = false;
    self.m_scanCut = false;
    self.m_searchTooLong = false;
    self.m_fillRun = 0;
}

void MyJpegSourceMgr::refill(j_decompress_ptr cinfo)
{
    jpeg_source_mgr& m = link.manager;
    // Bytes the marker search has passed while it asked for these: the skipped ones, and the
    // 0xFF fill bytes it passes without counting.
    const unsigned long long skipped = cinfo->marker ? cinfo->marker->discarded_bytes : 0;
    if (skipped > MaxMarkerSearchBytes || m_fillRun > MaxMarkerSearchBytes) {
        // The flag is set first because the error exit does not return here.
        m_searchTooLong = true;
        ERREXIT(cinfo, JERR_NO_SOI);
    }
    unsigned char* const buffer = m_buffer.get();
    m.next_input_byte = buffer;
    const long long count = read(buffer, m_bufferSize);
    if (count < 1) {
        // A premature end: libjpeg finishes the stream as at any early EOI; the reader reports it.
        buffer[0] = 0xFF;
        buffer[1] = JPEG_EOI;
        m.bytes_in_buffer = 2;
        m_ranDry = true;
        return;
    }
    m.bytes_in_buffer = static_cast<size_t>(count);
    // Counts back over the 0xFF bytes that end the buffer. If 4096 bytes end in three of them, the
    // run is 3; a next buffer of 4096 bytes that are all 0xFF extends it to 4099, while any other
    // byte starts the count afresh.
    long long last = count;
    while (last > 0 && buffer[last - 1] == 0xFF)
        --last;
    m_fillRun = last == 0 ? m_fillRun + static_cast<unsigned long long>(count)
                          : static_cast<unsigned long long>(count - last);
}

boolean MyJpegSourceMgr::fillInputBuffer(j_decompress_ptr cinfo)
{
    of(cinfo).refill(cinfo);
    return TRUE;
}

void MyJpegSourceMgr::skipInputData(j_decompress_ptr cinfo, long count)
{
    if (count < 1)
        return;
    MyJpegSourceMgr& self = of(cinfo);
    jpeg_source_mgr& m = self.link.manager;
    size_t left = static_cast<size_t>(count);
    // Each refill leaves at least one byte or takes the error exit, so the loop ends even past the
    // end of the data. With 100 bytes buffered and refills of 4096, a skip of 5000 leaves 4900,
    // then 804, which is taken from the second refill.
    while (left > m.bytes_in_buffer) {
        left -= m.bytes_in_buffer;
        self.refill(cinfo);
    }
    m.next_input_byte += left;
    m.bytes_in_buffer -= left;
}

void MyJpegSourceMgr::termSource(j_decompress_ptr cinfo)
{
    MyJpegSourceMgr& self = of(cinfo);
    // The supplied EOI is no byte of the data: the device already stands at its end.
    if (self.m_ranDry)
        return;
    // The device stands past the whole buffer, so the unused part is subtracted: at 8192 with 1000
    // bytes left, it goes back to 7192.
    self.seek(self.pos() - static_cast<long long>(self.link.manager.bytes_in_buffer));
}

// A source that does not override this declines, as the embedded one does.
bool MyJpegSourceMgr::readWhole(QByteArray&, long long)
{
    return false;
}

bool FileJpegSourceMgr::seek(long long position)
{
    return position >= 0 && m_device->seek(position);
}

long long FileJpegSourceMgr::pos()
{
    return m_device->pos();
}

long long FileJpegSourceMgr::read(unsigned char* buffer, long long n)
{
    return m_device->read(reinterpret_cast<char*>(buffer), n);
}

bool FileJpegSourceMgr::getChar(unsigned char& c)
{
    char value = 0;
    if (!m_device->getChar(&value))
        return false;
    c = static_cast<unsigned char>(value);
    return true;
}

// The limit is checked before the memory is allocated, and the output is assigned only once the
// full size was read and the position restored.
bool FileJpegSourceMgr::readWhole(QByteArray& out, long long limit)
{
    if (m_device->isSequential())
        return false;
    const long long size = m_device->size();
    const long long here = m_device->pos();
    if (size < 1 || size > limit || !m_device->seek(0))
        return false;
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    const long long got = m_device->read(bytes.data(), size);
    // The decode the usual way goes on from where the position was.
    if (!m_device->seek(here) || got != size)
        return false;
    out = std::move(bytes);
    return true;
}

// The sign is tested before the cast, which would turn a negative position into a huge one. With
// an offset of 500, position 0 seeks to 500 in the file, and file position 620 is reported as 120.
bool ExternalJpegSourceMgr::seek(long long position)
{
    return position >= 0 && m_file->Seek(static_cast<unsigned long long>(position) + m_offset);
}

long long ExternalJpegSourceMgr::pos()
{
    return m_file->Position() - static_cast<long long>(m_offset);
}

long long ExternalJpegSourceMgr::read(unsigned char* buffer, long long n)
{
    return m_file->ReadBuffer(buffer, n);
}

bool ExternalJpegSourceMgr::getChar(unsigned char& c)
{
    return m_file->ReadBuffer(&c, 1) == 1;
}

FileJpegDestMgr::FileJpegDestMgr(QIODevice* device)
    : m_device(device)
{
    link.owner = this;
    jpeg_destination_mgr& m = link.manager;
    m.next_output_byte = m_buffer;
    m.free_in_buffer = BufferSize;
    m.init_destination = &FileJpegDestMgr::initDestination;
    m.empty_output_buffer = &FileJpegDestMgr::emptyOutputBuffer;
    m.term_destination = &FileJpegDestMgr::termDestination;
}

void FileJpegDestMgr::initDestination(j_compress_ptr) { }

// Afterwards the whole buffer is free again; a count of zero writes nothing.
void FileJpegDestMgr::flush(j_compress_ptr cinfo, long long count)
{
    if (count > 0 && m_device->write(reinterpret_cast<const char*>(m_buffer), count) != count) {
        m_writeFailed = true;
        ERREXIT(cinfo, JERR_FILE_WRITE);
    }
    link.manager.next_output_byte = m_buffer;
    link.manager.free_in_buffer = BufferSize;
}

void FileJpegDestMgr::write(j_compress_ptr cinfo, const unsigned char* data, long long size)
{
    // Buffered bytes go first to keep the stream in order: with 3996 of 4096 bytes free, 100 are
    // pending.
    flush(cinfo, BufferSize - static_cast<long long>(link.manager.free_in_buffer));
    if (size > 0 && m_device->write(reinterpret_cast<const char*>(data), size) != size) {
        m_writeFailed = true;
        ERREXIT(cinfo, JERR_FILE_WRITE);
    }
}

boolean FileJpegDestMgr::emptyOutputBuffer(j_compress_ptr cinfo)
{
    // libjpeg calls this when the buffer is full, so all of it is written whatever the free count
    // says.
    of(cinfo).flush(cinfo, BufferSize);
    return TRUE;
}

// The last, partly filled buffer reaches the device only here.
void FileJpegDestMgr::termDestination(j_compress_ptr cinfo)
{
    FileJpegDestMgr& self = of(cinfo);
    self.flush(cinfo, BufferSize - static_cast<long long>(self.link.manager.free_in_buffer));
}

} // namespace Nuvra::Document::FileFormat
