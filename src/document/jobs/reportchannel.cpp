/*
 * Passes reports one at a time to the receiver's thread, with the sender blocked until its report
 * is handled or dropped. send posts a call that carries the report's serial, and that call or a
 * waiting thread's deliverPending runs the handler through deliver. If the posted call is
 * destroyed without running, its record drops the report and so frees the sender. The mutex is
 * never held while a handler runs, and each change that can end a wait notifies m_changed.
 */
#include "document/jobs/reportchannel.h"

#include <QtCore/QMetaObject>
#include <QtCore/QThread>

namespace Nuvra::Document::Detail {

// Ties a report to the life of its posted call. After a normal delivery the drop in the destructor
// finds the report gone, or a later serial, and does nothing.
struct ReportChannel::PostedReport
{
    PostedReport(std::shared_ptr<ReportChannel> c, std::uint64_t s)
        : channel(std::move(c))
        , serial(s)
    {
    }
    // A copy would drop the report as soon as it died, so the posted lambda shares a single record
    // through shared_ptr.
    PostedReport(const PostedReport&) = delete;
    PostedReport& operator=(const PostedReport&) = delete;
    ~PostedReport() { channel->drop(serial); }

    const std::shared_ptr<ReportChannel> channel;
    const std::uint64_t serial;
};

void ReportChannel::attach(QObject* receiver, QObject* postbox, ReportFunction report)
{
    std::lock_guard lock(m_mutex);
    m_receiver = receiver;
    m_postbox = postbox;
    m_receiverThread = postbox ? postbox->thread() : nullptr;
    m_report = std::move(report);
}

void ReportChannel::detach()
{
    std::lock_guard lock(m_mutex);
    m_open = false;
    m_postbox = nullptr;
    m_report = nullptr;
}

void ReportChannel::setOpen(bool open)
{
    std::lock_guard lock(m_mutex);
    m_open = open;
    // A report already taken is left to its handler, and the sender keeps waiting because the data
    // must stay valid until then.
    if (!open && m_pending && !m_pending->taken) {
        m_pending.reset();
        m_changed.notify_all();
    }
}

void ReportChannel::send(int code, const void* data)
{
    std::unique_lock lock(m_mutex);
    if (!m_open || !m_postbox || !m_report)
        return;
    if (QThread::currentThread() == m_receiverThread) {
        // Nobody else could deliver it: the receiver's thread is here.
        const ReportFunction report = m_report;
        const QPointer<QObject> receiver = m_receiver;
        ++m_delivering;
        lock.unlock();
        struct Done
        {
            ReportChannel& channel;
            ~Done()
            {
                std::lock_guard relock(channel.m_mutex);
                // Leaves m_pending as it is: a direct call never stored a report there.
                --channel.m_delivering;
            }
        } done { *this };
        if (receiver)
            report(code, data);
        return;
    }
    // One report at a time: a second sender waits for the first.
    m_changed.wait(lock, [&] { return !m_pending || !m_open; });
    if (!m_open)
        return;
    const std::uint64_t serial = ++m_lastSerial;
    m_pending = Pending { code, data, serial, false };
    QObject* postbox = m_postbox;
    m_changed.notify_all();
    // Released before posting, as the record's destructor may run on this thread and would block
    // on a mutex held here.
    lock.unlock();

    // The posted call alone holds the record: its destructor takes the lock.
    QMetaObject::invokeMethod(
        postbox,
        [posted = std::make_shared<PostedReport>(shared_from_this(), serial)] {
            posted->channel->deliver(posted->serial);
        },
        Qt::QueuedConnection);

    lock.lock();
    // The report may be finished before the lock is taken again; the condition is tested before
    // sleeping, so that early notification is not missed.
    m_changed.wait(lock, [&] { return !m_pending || m_pending->serial != serial; });
}

bool ReportChannel::deliver(std::uint64_t serial)
{
    std::unique_lock lock(m_mutex);
    // Serial 0 accepts whichever report is pending. A posted call names its own, so one that comes
    // late cannot take a newer report.
    if (!m_pending || m_pending->taken || (serial != 0 && m_pending->serial != serial))
        return false;
    m_pending->taken = true;
    const Pending report = *m_pending;
    const ReportFunction handler = m_report;
    const QPointer<QObject> receiver = m_receiver;
    ++m_delivering;
    lock.unlock();

    // Released also when the handler throws: the worker must not wait for ever.
    struct Done
    {
        ReportChannel& channel;
        ~Done()
        {
            std::lock_guard relock(channel.m_mutex);
            --channel.m_delivering;
            channel.m_pending.reset();
            channel.m_changed.notify_all();
        }
    } done { *this };
    // A receiver that has gone skips the handler, yet the sender is still released by done.
    if (receiver && handler)
        handler(report.code, report.data);
    return true;
}

void ReportChannel::drop(std::uint64_t serial)
{
    std::lock_guard lock(m_mutex);
    if (m_pending && !m_pending->taken && m_pending->serial == serial) {
        m_pending.reset();
        m_changed.notify_all();
    }
}

bool ReportChannel::deliverPending()
{
    return deliver(0);
}

void ReportChannel::waitForReport(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    const std::uint64_t pokes = m_pokes;
    // An untaken report that is already pending ends the wait at once.
    m_changed.wait_for(lock, timeout, [&] { return (m_pending && !m_pending->taken) || m_pokes != pokes; });
}

void ReportChannel::poke()
{
    std::lock_guard lock(m_mutex);
    ++m_pokes;
    m_changed.notify_all();
}

bool ReportChannel::onReceiverThread() const
{
    std::lock_guard lock(m_mutex);
    return m_receiverThread && QThread::currentThread() == m_receiverThread;
}

bool ReportChannel::delivering() const
{
    std::lock_guard lock(m_mutex);
    return m_delivering > 0;
}

} // namespace Nuvra::Document::Detail
