// libsecret's GLib headers come before Qt's: GLib names a structure member "signals", which Qt
// defines as a keyword.
#include <libsecret/secret.h>

#include "platform/secrets/secretstore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

namespace Nuvra::Platform {

namespace {

// The entry with a null name ends the attribute list. With SECRET_SCHEMA_NONE the schema's name
// takes part in lookups, so after a change of that name the entries stored before would no longer
// be found.
const SecretSchema* schema()
{
    static const SecretSchema value = {
        "example.nuvra.Publish",
        SECRET_SCHEMA_NONE,
        {
            { "organisation", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { "application", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { "group", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { "key", SECRET_SCHEMA_ATTRIBUTE_STRING },
            { nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING },
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &value;
}

// A hash table of the group's attributes (and the key's, when given) that owns its strings.
struct Attributes
{
    // Both free functions are g_free, so each key and value put in must be a GLib allocation of
    // its own.
    GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);

    // A null `key` leaves that attribute out, so the table matches every entry of the group
    // instead of one.
    Attributes(const SecretStore::Group& group, const QString* key)
    {
        add("organisation", group.organisation);
        add("application", group.application);
        add("group", group.group);
        if (key)
            add("key", *key);
    }
    ~Attributes() { g_hash_table_unref(table); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;

    void add(const char* name, const QString& value)
    {
        g_hash_table_insert(table, g_strdup(name), g_strdup(value.toUtf8().constData()));
    }
};

// Takes over `error`, which must not be null; the text is copied before the free.
QString takeError(GError* error)
{
    const QString text = QString::fromUtf8(error->message);
    g_error_free(error);
    return text;
}

// A copy that shares no block with `text`, for strings that pass between the caller's thread and
// the worker. A shared block is freed by whichever thread drops it last, often inside Qt's widgets,
// whose reference counting the thread sanitizer cannot see; each side keeps blocks of its own.
QString unshared(const QString& text)
{
    // Building from the characters copies them; copying the QString itself would only add a
    // reference to the same block.
    return QString(text.constData(), text.size());
}

SecretStore::Group unshared(const SecretStore::Group& group)
{
    return { unshared(group.organisation), unshared(group.application), unshared(group.group) };
}

// The null characters keep the parts apart: without them the names "ab", "c" and "a", "bc" would
// give one key for two different groups.
QString memoryKey(const SecretStore::Group& group)
{
    return group.organisation + QChar(0) + group.application + QChar(0) + group.group;
}

} // namespace

// The stand-in while no Secret Service answers: the groups' values in this process only.
struct SecretStore::Memory
{
    QHash<QString, QMap<QString, QString>> groups;
};

SecretStore& SecretStore::instance()
{
    // Made once and never deleted. The move matters when the first use is on another thread, as
    // queued deliveries run on the thread the store belongs to.
    static SecretStore* store = [] {
        auto* made = new SecretStore;
        if (QCoreApplication* app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return *store;
}

SecretStore::SecretStore(QObject* parent)
    : QObject(parent)
    , m_memory(std::make_unique<Memory>())
{
}

// Defined here because Memory must be a complete type where the unique_ptr deletes it.
SecretStore::~SecretStore() = default;

// Covers the work only: the callbacks of finished calls may still be waiting for the event loop of
// the store's thread.
void SecretStore::waitForIdle()
{
    m_worker.waitForIdle();
}

// To be called on the store's thread, as m_nextTicket and m_pending have no lock. Only the work
// and its ticket go to the worker; the callback and the context pointer stay on this side.
void SecretStore::run(std::function<Result()> work, QObject* context, Callback done)
{
    const quint64 ticket = m_nextTicket++;
    // A QPointer to a deleted object reads as null, just as when no context was given; hadContext
    // tells the two apart at delivery.
    m_pending.insert(ticket, Pending { context, context != nullptr, std::move(done) });
    m_worker.post([this, ticket, work = std::move(work)] {
        Result result = work();
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            m_finished.emplace_back(ticket, std::move(result));
        }
        QMetaObject::invokeMethod(this, "deliverFinished", Qt::QueuedConnection);
    });
}

void SecretStore::deliverFinished()
{
    std::deque<std::pair<quint64, Result>> finished;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Swapped out so that the callbacks run without the lock. If three results finish before
        // the first queued call runs, that call delivers all three and the other two find nothing.
        finished.swap(m_finished);
    }
    for (const auto& [ticket, result] : finished) {
        // Taken out before the callback runs, since a callback may make a new call, which inserts
        // into m_pending.
        const Pending pending = m_pending.take(ticket);
        if (pending.hadContext && !pending.context)
            continue;
        if (pending.done)
            pending.done(result);
    }
}

void SecretStore::store(const Group& group, const QString& key, const QString& value, QObject* context, Callback done)
{
    run(
        [this, group = unshared(group), key = unshared(key), value = unshared(value)] {
            Result result;
            Attributes attributes(group, &key);
            const QByteArray label
                = (group.application + QLatin1Char(' ') + group.group + QLatin1Char(' ') + key).toUtf8();
            GError* error = nullptr;
            if (secret_password_storev_sync(schema(), attributes.table, SECRET_COLLECTION_DEFAULT, label.constData(),
                    value.toUtf8().constData(), nullptr, &error)) {
                result.ok = result.persistent = true;
                // A value kept from an earlier failure must go, or readGroup would put it over the
                // one just stored.
                m_memory->groups[memoryKey(group)].remove(key);
                return result;
            }
            result.error = error ? takeError(error) : QStringLiteral("The credential store refused the value");
            m_memory->groups[memoryKey(group)].insert(key, value);
            // A value held in memory counts as ok too; persistent stays false and error says why.
            result.ok = true;
            return result;
        },
        context, std::move(done));
}

void SecretStore::readGroup(const Group& group, QObject* context, Callback done)
{
    run(
        [this, group = unshared(group)] {
            Result result;
            Attributes attributes(group, nullptr);
            GError* error = nullptr;
            GList* items = secret_password_searchv_sync(schema(), attributes.table,
                SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | SECRET_SEARCH_LOAD_SECRETS), nullptr,
                &error);
            if (error) {
                result.error = takeError(error);
            } else {
                result.persistent = true;
                // No match is a null list without an error: the loop is skipped, and the service's
                // part is empty but persistent.
                for (GList* item = items; item; item = item->next) {
                    auto* retrievable = SECRET_RETRIEVABLE(item->data);
                    GHashTable* found = secret_retrievable_get_attributes(retrievable);
                    const char* key = static_cast<const char*>(g_hash_table_lookup(found, "key"));
                    GError* readError = nullptr;
                    SecretValue* secret = secret_retrievable_retrieve_secret_sync(retrievable, nullptr, &readError);
                    // An item without a "key" attribute or a readable secret is left out, and the
                    // others are still returned.
                    if (key && secret) {
                        gsize length = 0;
                        const gchar* bytes = secret_value_get(secret, &length);
                        result.values.insert(QString::fromUtf8(key), QString::fromUtf8(bytes, qsizetype(length)));
                    }
                    if (secret)
                        secret_value_unref(secret);
                    if (readError)
                        result.error = takeError(readError);
                    g_hash_table_unref(found);
                }
                g_list_free_full(items, g_object_unref);
            }
            // What the stand-in holds was written while the service did not answer.
            const auto& memory = m_memory->groups.value(memoryKey(group));
            // These go over the service's values: with a=1 there and a=2 in memory, the result
            // holds a=2 and persistent is false, even if other keys came from the service. The
            // strings are copied because the result leaves the worker while the memory stays.
            for (auto it = memory.begin(); it != memory.end(); ++it)
                result.values.insert(unshared(it.key()), unshared(it.value()));
            if (!memory.isEmpty())
                result.persistent = false;
            result.ok = true;
            return result;
        },
        context, std::move(done));
}

void SecretStore::remove(const Group& group, const QString& key, QObject* context, Callback done)
{
    run(
        [this, group = unshared(group), key = unshared(key)] {
            Result result;
            Attributes attributes(group, key.isEmpty() ? nullptr : &key);
            GError* error = nullptr;
            // The return value is not needed: when nothing matches it is false without an error,
            // and persistent is then true.
            secret_password_clearv_sync(schema(), attributes.table, nullptr, &error);
            if (error)
                result.error = takeError(error);
            else
                result.persistent = true;
            // The memory is cleared whatever the service answered, so that a later readGroup does
            // not bring the value back from it.
            if (key.isEmpty())
                m_memory->groups.remove(memoryKey(group));
            else
                m_memory->groups[memoryKey(group)].remove(key);
            result.ok = true;
            return result;
        },
        context, std::move(done));
}

} // namespace Nuvra::Platform
