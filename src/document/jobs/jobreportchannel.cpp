/*
 * Passes reports from a sending thread to the receiver's thread and blocks the sender until its
 * report is handled or dropped. send stores the report in m_pending and posts a wake-up, and
 * deliverPending takes it from there, called by the postbox or by a thread waiting for the job.
 * One mutex guards all the state and is released while a handler runs. Each wait uses m_changed,
 * so whatever clears m_pending has to notify it.
 */
#include "document/jobs/jobreportchannel.h"

#include <QtCore/QThread>

namespace Nuvra::Document {

JobReportPostbox::JobReportPostbox(std::weak_ptr<JobReportChannel> channel)
    : m_channel(std::move(channel))
{
    connect(this, &JobReportPostbox::posted, this, &JobReportPostbox::deliverPosted, Qt::QueuedConnection);
}

JobReportPostbox::~JobReportPostbox() = default;

void JobReportPostbox::deliverPosted()
{
    // A report that a waiting thread delivered already leaves nothing to do here.
    if (const std::shared_ptr<JobReportChannel> channel = m_channel.lock())
        channel->deliverPending();
}

class JobReportChannel::Delivery
{
public:
    // Takes the channel's lock held by `lock` and releases it for the delivery.
    Delivery(JobReportChannel& channel, std::unique_lock<std::mutex>& lock, bool finishesPending)
        : m_channel(channel)
        , m_finishesPending(finishesPending)
    {
        ++m_channel.m_delivering;
        lock.unlock();
    }
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;
    ~Delivery()
    {
        std::lock_guard relock(m_channel.m_mutex);
        --m_channel.m_delivering;
        // A direct delivery from send leaves m_pending alone, as it may hold another thread's
        // report.
        if (m_finishesPending) {
            m_channel.m_pending.reset();
            m_channel.m_changed.notify_all();
        }
    }

private:
    JobReportChannel& m_channel;
    bool m_finishesPending;
};

void JobReportChannel::attach(QObject* receiver, JobReportPostbox* postbox, JobReportFunction report)
{
    std::lock_guard lock(m_mutex);
    m_receiver = receiver;
    m_postbox = postbox;
    m_receiverThread = postbox ? postbox->thread() : nullptr;
    m_report = std::move(report);
}

void JobReportChannel::detach()
{
    std::lock_guard lock(m_mutex);
    m_open = false;
    m_postbox = nullptr;
    m_report = nullptr;
}

void JobReportChannel::setOpen(bool open)
{
    std::lock_guard lock(m_mutex);
    m_open = open;
    // A taken report stays: its handler may still be reading the data, so the sender has to go on
    // waiting until Delivery clears it.
    if (!open && m_pending && !m_pending->taken) {
        m_pending.reset();
        m_changed.notify_all();
    }
}

void JobReportChannel::send(int code, const void* data)
{
    std::unique_lock lock(m_mutex);
    if (!m_open || !m_postbox || !m_report)
        return;
    if (QThread::currentThread() == m_receiverThread) {
        // Nobody else could deliver it: the receiver's thread is here.
        const JobReportFunction report = m_report;
        const QPointer<QObject> receiver = m_receiver;
        const Delivery delivery(*this, lock, false);
        if (receiver)
            report(code, data);
        return;
    }
    // One report at a time: a second sender waits for the first.
    m_changed.wait(lock, [&] { return !m_pending || !m_open; });
    if (!m_open)
        return;
    // The serial tells reports apart: if a second sender has stored report 8 before the sender of
    // 7 wakes, that one sees a foreign serial and leaves.
    const std::uint64_t serial = ++m_lastSerial;
    m_pending = Pending { code, data, serial, false };
    m_changed.notify_all();
    // The connection is queued, so no handler runs under the lock, and holding it keeps detach
    // from clearing m_postbox meanwhile.
    emit m_postbox->posted();
    m_changed.wait(lock, [&] { return !m_pending || m_pending->serial != serial; });
}

bool JobReportChannel::deliverPending()
{
    std::unique_lock lock(m_mutex);
    if (!m_pending || m_pending->taken)
        return false;
    // Marks the report before the lock is released, so a wake-up arriving while the handler runs
    // does not deliver it again.
    m_pending->taken = true;
    const Pending report = *m_pending;
    const JobReportFunction handler = m_report;
    const QPointer<QObject> receiver = m_receiver;
    const Delivery delivery(*this, lock, true);
    if (receiver && handler)
        handler(report.code, report.data);
    return true;
}

void JobReportChannel::waitForReport(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    // Remembers the count at entry: pokes made before this call do not end the wait, later ones
    // do.
    const std::uint64_t pokes = m_pokes;
    m_changed.wait_for(lock, timeout, [&] { return (m_pending && !m_pending->taken) || m_pokes != pokes; });
}

void JobReportChannel::poke()
{
    std::lock_guard lock(m_mutex);
    ++m_pokes;
    m_changed.notify_all();
}

bool JobReportChannel::onReceiverThread() const
{
    std::lock_guard lock(m_mutex);
    return m_receiverThread && QThread::currentThread() == m_receiverThread;
}

bool JobReportChannel::delivering() const
{
    std::lock_guard lock(m_mutex);
    return m_delivering > 0;
}

} // namespace Nuvra::Document
