#include "platform/displayprofile.h"

#include "platform/applicationsettings.h"
#include "platform/applicationthread.h"
#include "platform/regularfile.h"
#include "platform/settingsstore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QFile>
#include <QtCore/QLoggingCategory>
#include <QtCore/QMap>
#include <QtCore/QSettings>
#include <QtCore/QtDebug>
#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusVariant>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace Nuvra::Platform {

IDisplayProfileSource::~IDisplayProfileSource() = default;

// ---- plausibility ----------------------------------------------------------------------------

namespace {

// Silent unless asked for (QT_LOGGING_RULES="nuvra.platform.display.debug=true").
Q_LOGGING_CATEGORY(displayLog, "nuvra.platform.display", QtInfoMsg)

constexpr qsizetype IccHeaderBytes = 128;

// header holds at least the 128 header bytes; totalSize is what the whole profile may use.
bool plausibleHeader(const QByteArray& header, qint64 totalSize)
{
    if (header.size() < IccHeaderBytes || totalSize < IccHeaderBytes || totalSize > MaxDisplayProfileBytes)
        return false;
    const auto* b = reinterpret_cast<const unsigned char*>(header.constData());
    const quint32 declared = (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
    return declared >= IccHeaderBytes && qint64(declared) <= totalSize && b[36] == 'a' && b[37] == 'c' && b[38] == 's'
        && b[39] == 'p';
}

} // namespace

bool IsPlausibleProfileData(const QByteArray& data)
{
    return plausibleHeader(data, data.size());
}

bool IsPlausibleProfileFile(const QString& path)
{
    // Regular files only, checked on the open file: opening a FIFO would wait for a writer.
    QFile file;
    if (path.isEmpty() || !OpenRegularFile(file, path) || file.isSequential())
        return false;
    return plausibleHeader(file.read(IccHeaderBytes), file.size());
}

// ---- setting ---------------------------------------------------------------------------------

DisplayProfile SettingDisplayProfileSource::mainDisplayProfile()
{
    QString path;
    if (m_iniFile.isEmpty() && IsApplicationThread() && QCoreApplication::instance()) {
        // The application's store holds its changes before its writer has put them in the file.
        path = ApplicationSettings::store().value(QLatin1String(DisplayProfileSettingKey)).toString();
    } else {
        // Read through the checked open, as the store reads: no Qt store on the file itself.
        const QStringList files = m_iniFile.isEmpty() ? ApplicationSettingsFiles() : QStringList { m_iniFile };
        path = ReadSettingsFiles(files).value(QLatin1String(DisplayProfileSettingKey)).toString();
    }
    if (path.isEmpty())
        return {};
    if (!IsPlausibleProfileFile(path)) {
        // A stale setting must not hide what the desktop knows: the next source is asked.
        qWarning("The display profile setting names no usable ICC profile: %s", qUtf8Printable(path));
        return {};
    }
    return { path, {} };
}

// ---- colord ----------------------------------------------------------------------------------

namespace {

const QString ColordService = QStringLiteral("org.freedesktop.ColorManager");
const QString ColordManagerPath = QStringLiteral("/org/freedesktop/ColorManager");
const QString ColordManagerInterface = QStringLiteral("org.freedesktop.ColorManager");
const QString ColordDeviceInterface = QStringLiteral("org.freedesktop.ColorManager.Device");
const QString ColordProfileInterface = QStringLiteral("org.freedesktop.ColorManager.Profile");
const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// A desktop has a handful of displays; more is not worth the waiting.
constexpr int MaxDisplayDevices = 32;

// Blocking calls on one connection, each bounded by the timeout and all by a common deadline.
class ColordQuery
{
public:
    ColordQuery(const QDBusConnection& bus, int timeoutMs)
        : m_bus(bus)
        , m_timeoutMs(qMax(1, timeoutMs))
        , m_deadline(2 * qint64(m_timeoutMs))
    {
    }

    std::optional<QVariant> call(
        const QString& path, const QString& interface, const QString& method, const QVariantList& arguments)
    {
        const qint64 remaining = m_deadline.remainingTime();
        if (remaining <= 0)
            return std::nullopt;
        QDBusMessage message = QDBusMessage::createMethodCall(ColordService, path, interface, method);
        message.setArguments(arguments);
        const QDBusMessage reply = m_bus.call(message, QDBus::Block, int(qMin<qint64>(m_timeoutMs, remaining)));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        return reply.arguments().constFirst();
    }

    std::optional<QVariant> property(const QString& path, const QString& interface, const QString& name)
    {
        const std::optional<QVariant> value
            = call(path, PropertiesInterface, QStringLiteral("Get"), { interface, name });
        if (!value || value->metaType() != QMetaType::fromType<QDBusVariant>())
            return std::nullopt;
        return value->value<QDBusVariant>().variant();
    }

private:
    QDBusConnection m_bus;
    int m_timeoutMs;
    QDeadlineTimer m_deadline;
};

// Structured values arrive as QDBusArgument; the signature is checked before reading, since a
// mismatch would only be logged by Qt and give default values.
template <class T> std::optional<T> demarshal(const std::optional<QVariant>& value, const char* signature)
{
    if (!value || value->metaType() != QMetaType::fromType<QDBusArgument>())
        return std::nullopt;
    const QDBusArgument argument = value->value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String(signature))
        return std::nullopt;
    return qdbus_cast<T>(argument);
}

QString queryColord(const QDBusConnection& bus, int timeoutMs)
{
    ColordQuery query(bus, timeoutMs);
    const auto devices
        = demarshal<QList<QDBusObjectPath>>(query.call(ColordManagerPath, ColordManagerInterface,
                                                QStringLiteral("GetDevicesByKind"), { QStringLiteral("display") }),
            "ao");
    if (!devices || devices->isEmpty())
        return {};

    QString device = devices->constFirst().path();
    for (qsizetype i = 0; i < qMin<qsizetype>(devices->size(), MaxDisplayDevices); ++i) {
        const auto metadata = demarshal<QMap<QString, QString>>(
            query.property(devices->at(i).path(), ColordDeviceInterface, QStringLiteral("Metadata")), "a{ss}");
        if (metadata && metadata->value(QStringLiteral("OutputPriority")) == QLatin1String("primary")) {
            device = devices->at(i).path();
            break;
        }
    }

    // colord keeps a device's default profile first.
    const auto profiles = demarshal<QList<QDBusObjectPath>>(
        query.property(device, ColordDeviceInterface, QStringLiteral("Profiles")), "ao");
    if (!profiles || profiles->isEmpty())
        return {};
    const std::optional<QVariant> filename
        = query.property(profiles->constFirst().path(), ColordProfileInterface, QStringLiteral("Filename"));
    if (!filename || filename->metaType() != QMetaType::fromType<QString>())
        return {};
    return filename->toString();
}

} // namespace

DisplayProfile ColordDisplayProfileSource::mainDisplayProfile()
{
    if (!QCoreApplication::instance())
        return {};
    static std::atomic<int> connectionNumber { 0 };
    const QString name = QStringLiteral("nuvra-display-profile-%1").arg(connectionNumber.fetch_add(1) + 1);
    QString path;
    {
        const QDBusConnection bus = m_busAddress.isEmpty()
            ? QDBusConnection::connectToBus(QDBusConnection::SystemBus, name)
            : QDBusConnection::connectToBus(m_busAddress, name);
        if (bus.isConnected())
            path = queryColord(bus, m_timeoutMs);
    }
    QDBusConnection::disconnectFromBus(name);

    if (path.isEmpty())
        return {};
    if (!IsPlausibleProfileFile(path)) {
        qWarning("colord names a display profile that is no usable ICC profile: %s", qUtf8Printable(path));
        return {};
    }
    return { path, {} };
}

// ---- X11 -------------------------------------------------------------------------------------

DisplayProfile X11DisplayProfileSource::mainDisplayProfile()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") || m_atomName.isEmpty() || m_maxBytes <= 0)
        return {};

    int screenNumber = 0;
    // xcb_connect always returns an object, which must be released even when it failed.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(nullptr, &screenNumber), &xcb_disconnect);
    xcb_connection_t* c = connection.get();
    if (!c || xcb_connection_has_error(c))
        return {};

    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem <= 0 || !screens.data)
        return {};
    const xcb_window_t root = screens.data->root;

    const xcb_intern_atom_cookie_t atomCookie = xcb_intern_atom(
        c, 1 /* only if it exists */, uint16_t(qMin<qsizetype>(m_atomName.size(), 0xFFFF)), m_atomName.constData());
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(c, atomCookie, nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return {};

    // One 32-bit unit more than allowed, so that an oversized property shows as such.
    const uint32_t units = uint32_t(m_maxBytes / 4 + 1);
    const xcb_get_property_cookie_t propertyCookie
        = xcb_get_property(c, 0, root, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, units);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(c, propertyCookie, nullptr), &std::free);
    if (!property || property->format != 8 || property->bytes_after != 0)
        return {};
    const int length = xcb_get_property_value_length(property.get());
    if (length <= 0 || length > m_maxBytes)
        return {};

    QByteArray data(static_cast<const char*>(xcb_get_property_value(property.get())), length);
    if (!IsPlausibleProfileData(data))
        return {};
    qCDebug(displayLog, "Display profile from the X11 root window: %d bytes", length);
    return { {}, data };
}

// ---- chain and the process-wide source ---------------------------------------------------------

void ChainDisplayProfileSource::append(std::unique_ptr<IDisplayProfileSource> source)
{
    if (source)
        m_sources.push_back(std::move(source));
}

DisplayProfile ChainDisplayProfileSource::mainDisplayProfile()
{
    for (const auto& source : m_sources) {
        DisplayProfile found = source->mainDisplayProfile();
        if (!found.isNull())
            return found;
    }
    return {};
}

std::unique_ptr<IDisplayProfileSource> CreateDefaultDisplayProfileSource()
{
    auto chain = std::make_unique<ChainDisplayProfileSource>();
    chain->append(std::make_unique<SettingDisplayProfileSource>());
    chain->append(std::make_unique<ColordDisplayProfileSource>());
    chain->append(std::make_unique<X11DisplayProfileSource>());
    return chain;
}

namespace {

struct CurrentSource
{
    std::mutex mutex;
    std::shared_ptr<IDisplayProfileSource> source; // null: the default chain, made on first use
};

CurrentSource& currentSource()
{
    // Never destroyed: a query during the exit of other static objects stays valid.
    static CurrentSource* const current = new CurrentSource;
    return *current;
}

} // namespace

void SetDisplayProfileSource(std::unique_ptr<IDisplayProfileSource> source)
{
    std::shared_ptr<IDisplayProfileSource> replaced;
    CurrentSource& current = currentSource();
    std::lock_guard lock(current.mutex);
    replaced = std::exchange(current.source, std::shared_ptr<IDisplayProfileSource>(std::move(source)));
    // replaced is released after the lock, so its destructor cannot wait on a query.
}

DisplayProfile MainDisplayProfile()
{
    std::shared_ptr<IDisplayProfileSource> source;
    {
        CurrentSource& current = currentSource();
        std::lock_guard lock(current.mutex);
        if (!current.source)
            current.source = CreateDefaultDisplayProfileSource();
        source = current.source;
    }
    // Asked outside the lock: a slow desktop service holds up no one who replaces the source.
    return source->mainDisplayProfile();
}

} // namespace Nuvra::Platform
