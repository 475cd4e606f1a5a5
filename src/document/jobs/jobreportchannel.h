#pragma once

// How a job context's worker hands its reports to the receiver's thread: one at a time, and the
// worker waits until the receiver has handled it, so that the report's data may point into the
// context and the handler may touch what the job used.
//
// The worker wakes the receiver's thread through a postbox object there, which then delivers
// the pending report; a thread that waits for the job delivers the pending report itself
// instead of running its event loop, so that waiting for a job runs the job's own reports and
// nothing else. A report that can no longer be delivered (the channel closed, the receiver
// gone) releases the worker without being handled.

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QThread;

namespace Nuvra::Document {

using JobReportFunction = std::function<void(int code, const void* data)>;

class JobReportChannel;

// Lives on the receiver's thread and delivers the channel's pending report there whenever the
// worker posts. The wake-up carries no data: the report itself passes under the channel's lock.
class JobReportPostbox : public QObject
{
    Q_OBJECT

public:
    explicit JobReportPostbox(std::weak_ptr<JobReportChannel> channel);
    ~JobReportPostbox() override;

signals:
    // Emitted by the worker; queued to deliverPosted() on the postbox's thread.
    void posted();

private:
    void deliverPosted();

    std::weak_ptr<JobReportChannel> m_channel;
};

class JobReportChannel : public std::enable_shared_from_this<JobReportChannel>
{
public:
    JobReportChannel() = default;
    JobReportChannel(const JobReportChannel&) = delete;
    JobReportChannel& operator=(const JobReportChannel&) = delete;

    // Reports go to `report`, called on the thread of `postbox`, while `receiver` exists.
    // A null postbox or function drops every report. Called before any report is sent.
    void attach(QObject* receiver, JobReportPostbox* postbox, JobReportFunction report);
    // After detach every report is dropped; called once no report can be sent any more.
    void detach();

    // A closed channel drops the pending report that nobody handles yet and every later one.
    void setOpen(bool open);

    // Hands a report over and waits until it has been handled or dropped. On the receiver's
    // thread the report is handled at once.
    void send(int code, const void* data);

    // On the receiver's thread: handles the pending report, if any; whether it did.
    bool deliverPending();
    // Waits until a report is pending or poke() is called, at most `timeout`.
    void waitForReport(std::chrono::milliseconds timeout);
    // Wakes waitForReport (the worker changed state).
    void poke();

    bool onReceiverThread() const;
    // On the receiver's thread: whether one of this channel's reports is being handled.
    bool delivering() const;

private:
    struct Pending
    {
        int code;
        const void* data;
        std::uint64_t serial;
        bool taken; // being handled
    };
    // Counts one delivery for as long as it lives, also when the handler throws; a delivery of
    // the pending report clears it at the end and releases the worker waiting for it.
    class Delivery;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QPointer<QObject> m_receiver; // read on the receiver's thread only
    JobReportPostbox* m_postbox = nullptr;
    QThread* m_receiverThread = nullptr;
    JobReportFunction m_report;
    bool m_open = false;
    std::optional<Pending> m_pending;
    std::uint64_t m_lastSerial = 0;
    std::uint64_t m_pokes = 0;
    int m_delivering = 0;
};

} // namespace Nuvra::Document
