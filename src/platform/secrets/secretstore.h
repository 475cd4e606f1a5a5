#pragma once

// The desktop's credential store (the freedesktop Secret Service, through libsecret) for the
// tokens that the program keeps for the user.
//
// Entries are named by four attributes: organisation, application, group and key. Every call runs
// on the store's own worker thread, one after another in the order they were made, and its result
// reaches the callback on the thread of the store (the GUI thread) unless the context object was
// deleted meanwhile; the calling thread never waits for the service.
//
// When no Secret Service answers, the values live in this process's memory instead (and are gone
// when the program ends); every result says which of the two holds them.

#include <QtCore/QHash>
#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include "platform/serialworker.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace Nuvra::Platform {

class SecretStore : public QObject
{
    Q_OBJECT

public:
    struct Group
    {
        QString organisation;
        QString application;
        QString group;
    };

    struct Result
    {
        bool ok = false;
        // True when the Secret Service holds the values; false for the in-memory stand-in.
        bool persistent = false;
        QMap<QString, QString> values; // key -> secret, for reads
        QString error;
    };

    using Callback = std::function<void(const Result&)>;

    // The process's store, made on first use on the thread of the application object.
    static SecretStore& instance();

    // Writes the value of one key, replacing an earlier one.
    void store(const Group& group, const QString& key, const QString& value, QObject* context, Callback done);
    // Reads every key of the group.
    void readGroup(const Group& group, QObject* context, Callback done);
    // Removes one key, or every key of the group when key is empty.
    void remove(const Group& group, const QString& key, QObject* context, Callback done);

    // Waits until every call made so far has finished on the worker (tests only: never on the GUI
    // thread while the user works).
    void waitForIdle();

private:
    explicit SecretStore(QObject* parent = nullptr);
    ~SecretStore() override;

    struct Memory;
    void run(std::function<Result()> work, QObject* context, Callback done);
    // Hands the finished results to their callbacks (store's thread). Called by name, so that
    // the queued call is made inside Qt.
    Q_INVOKABLE void deliverFinished();

    // The worker's results, handed to the store's thread under this lock.
    std::mutex m_lock;
    std::deque<std::pair<quint64, Result>> m_finished;
    // The GUI-thread side of the calls in flight.
    struct Pending
    {
        QPointer<QObject> context;
        bool hadContext = false;
        Callback done;
    };
    QHash<quint64, Pending> m_pending;
    quint64 m_nextTicket = 1;
    std::unique_ptr<Memory> m_memory; // touched by the worker only
    // Last, so that it ends before what its calls use goes. One worker keeps the calls in the
    // order they were made.
    SerialWorker m_worker;
};

} // namespace Nuvra::Platform
