/*
 * Checks how the main display's colour profile is found: the plausibility test for profile bytes
 * and files, then the sources that read a setting, ask colord over D-Bus or read an X11 root
 * window property, and the chain that asks sources in order. An answer is a path or raw bytes, and
 * a null answer means nothing was found. The colord tests talk to a fake service on a private
 * message bus, set up once for the suite and served from its own thread. The X11 tests plant a
 * property through a connection of their own. Where no bus or display is to be had, those fixtures
 * skip their tests.
 */
#include "platform/displayprofile.h"
#include "platform/tsanannotate.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusMetaType>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusVariant>
#include <QtDBus/QDBusVirtualObject>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <mutex>
#include <sys/stat.h>

namespace test_displayprofile {

using namespace Nuvra::Platform;

namespace {

// Qt's D-Bus support wants the application object.
class ApplicationEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // QCoreApplication keeps references to argc and argv, so both must live as long as the
        // application; locals of SetUp would dangle.
        static int argc = 1;
        static char name[] = "test_platform";
        static char* argv[] = { name, nullptr };
        m_app = std::make_unique<QCoreApplication>(argc, argv);
        // Lets the fake service put a device's metadata, a string-to-string map, into a D-Bus
        // reply.
        qDBusRegisterMetaType<QMap<QString, QString>>();
    }
    // Ends the application when the tests are done, rather than leaving it to static destruction.
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QCoreApplication> m_app;
};

// GoogleTest takes ownership of the environment and deletes it. The variable exists so that the
// registration runs during static initialisation, before the tests start.
[[maybe_unused]] ::testing::Environment* const applicationEnvironment
    = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

// Both files must be installed on the machine. The tests tell by which of the two paths comes back
// which source, device or profile was chosen.
const QString SystemSRGB = QStringLiteral("/usr/share/color/icc/sRGB.icc");
const QString SystemAdobe = QStringLiteral("/usr/share/color/icc/colord/AdobeRGB1998.icc");

// A file that cannot be opened gives an empty array, just as an empty file does, so tests that
// need the bytes assert that they are not empty.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A profile header: declared size, 'acsp' at byte 36, padded with zeros to size bytes.
QByteArray header(quint32 declared, qsizetype size, const char* magic = "acsp")
{
    QByteArray b(size, '\0');
    if (size >= 4) {
        // The declared size is stored most significant byte first: 300, or 0x0000012C, becomes 00
        // 00 01 2C.
        b[0] = char(declared >> 24);
        b[1] = char(declared >> 16);
        b[2] = char(declared >> 8);
        b[3] = char(declared);
    }
    // The magic fills bytes 36 to 39, so it needs at least 40 bytes. Four bytes replace four,
    // which keeps the array at the requested size.
    if (size >= 40)
        b.replace(36, 4, magic, 4);
    return b;
}

// Answers what it was given and counts the questions.
class FixedSource : public IDisplayProfileSource
{
public:
    // The counter is borrowed: it must outlive the source. Null means that the questions are not
    // counted.
    explicit FixedSource(DisplayProfile answer, int* asked = nullptr)
        : m_answer(std::move(answer))
        , m_asked(asked)
    {
    }
    DisplayProfile mainDisplayProfile() override
    {
        if (m_asked)
            ++*m_asked;
        return m_answer;
    }

private:
    DisplayProfile m_answer;
    int* m_asked;
};

// Files for one test, inside a temporary folder that is removed with this object; the paths it
// hands out are of use only while it lives.
class TempFiles
{
public:
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        // ADD_FAILURE marks the test as failed without leaving the function, so a path is returned
        // even then. The file is closed on return, which puts the bytes on disk before a caller
        // reads them.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }
    // Makes a new settings file at each call (settings-1.ini, settings-2.ini and so on), so cases
    // that share a TempFiles never see each other's setting.
    QString settingsNaming(const QString& profilePath)
    {
        const QString ini = m_dir.filePath(QStringLiteral("settings-%1.ini").arg(++m_count));
        QSettings settings(ini, QSettings::IniFormat);
        // A null path leaves the key out altogether, while an empty path that is not null is
        // stored as a value. The two are different cases for the reader.
        if (!profilePath.isNull())
            settings.setValue(QLatin1String(DisplayProfileSettingKey), profilePath);
        // Written out here, so that the source finds the key when it opens the file by name.
        settings.sync();
        return ini;
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    int m_count = 0;
};

} // namespace

// ---- plausibility ----------------------------------------------------------------------------

TEST(DisplayProfilePlausibility, HeaderChecks)
{
    const QByteArray real = readFile(SystemSRGB);
    ASSERT_FALSE(real.isEmpty());
    // The copy shares its bytes with real until the write below detaches it, so real stays intact
    // for the other cases.
    QByteArray wrongMagic = real;
    wrongMagic[36] = 'x';
    // One byte short, so the size declared in the header reaches past the end of the data.
    QByteArray truncated = real.left(real.size() - 1);

    // The rows sit around the 128-byte header. 127 declared in 127 bytes is consistent but too
    // short, 100 declared in 200 bytes has the room but declares too little, and 300 in 200 claims
    // bytes that are not there. More bytes than declared are accepted.
    const struct
    {
        const char* what;
        QByteArray data;
        bool plausible;
    } cases[] = {
        { "a real profile", real, true },
        { "a real profile with trailing bytes", real + QByteArray(5, '\0'), true },
        { "bare header", header(128, 128), true },
        { "empty", QByteArray(), false },
        { "shorter than a header", header(127, 127), false },
        { "declared size below a header", header(100, 200), false },
        { "declared size beyond the bytes", header(300, 200), false },
        { "truncated profile", truncated, false },
        { "no 'acsp'", wrongMagic, false },
        { "declared size far beyond the limit", header(0xFFFFFFFFu, 256), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPlausibleProfileData(c.data), c.plausible) << c.what;
}

TEST(DisplayProfilePlausibility, Files)
{
    TempFiles files;
    EXPECT_TRUE(IsPlausibleProfileFile(SystemSRGB));
    EXPECT_FALSE(IsPlausibleProfileFile(QString()));
    EXPECT_FALSE(IsPlausibleProfileFile(files.path(QStringLiteral("missing.icc"))));
    EXPECT_FALSE(IsPlausibleProfileFile(files.write(QStringLiteral("text.icc"), "not a profile at all")));
    // The file x need not exist: absolutePath() drops the last part of the path and leaves the
    // temporary folder itself.
    EXPECT_FALSE(IsPlausibleProfileFile(QFileInfo(files.path(QStringLiteral("x"))).absolutePath())); // a folder
    // A plain open of a pipe for reading blocks until a writer comes, and none comes here. A check
    // that opened it that way would hang the test, not fail it.
    const QString fifo = files.path(QStringLiteral("fifo.icc"));
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    EXPECT_FALSE(IsPlausibleProfileFile(fifo)); // refused without waiting for a writer
}

// ---- setting ---------------------------------------------------------------------------------

TEST(DisplayProfileSetting, NamesAUsableFileOrNothing)
{
    TempFiles files;
    // Long enough for a header, so length alone does not refuse it. Its first four bytes declare a
    // size of 0x67676767, far beyond 4096, and there is no 'acsp' at byte 36.
    const QString garbage = files.write(QStringLiteral("garbage.icc"), QByteArray(4096, 'g'));
    const QString missing = files.path(QStringLiteral("missing.icc"));

    EXPECT_EQ(SettingDisplayProfileSource(files.settingsNaming(SystemSRGB)).mainDisplayProfile().path, SystemSRGB);
    EXPECT_TRUE(SettingDisplayProfileSource(files.settingsNaming(QString())).mainDisplayProfile().isNull());
    EXPECT_TRUE(SettingDisplayProfileSource(files.settingsNaming(QLatin1String(""))).mainDisplayProfile().isNull());
    EXPECT_TRUE(SettingDisplayProfileSource(files.settingsNaming(missing)).mainDisplayProfile().isNull());
    EXPECT_TRUE(SettingDisplayProfileSource(files.settingsNaming(garbage)).mainDisplayProfile().isNull());
}

// One source object is asked twice, so a path remembered from its construction or from the first
// call would fail the second check.
TEST(DisplayProfileSetting, ReadAgainOnEveryCall)
{
    TempFiles files;
    const QString ini = files.settingsNaming(SystemSRGB);
    SettingDisplayProfileSource source(ini);
    EXPECT_EQ(source.mainDisplayProfile().path, SystemSRGB);
    {
        // The inner scope matters: the QSettings destructor writes the new value out before the
        // source is asked again.
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue(QLatin1String(DisplayProfileSettingKey), SystemAdobe);
    }
    EXPECT_EQ(source.mainDisplayProfile().path, SystemAdobe);
}

// ---- chain and the process-wide source ---------------------------------------------------------

TEST(DisplayProfileChain, FirstSourceWithAnAnswerWins)
{
    TempFiles files;
    const QString garbage = files.write(QStringLiteral("garbage.icc"), QByteArray(4096, 'g'));
    const DisplayProfile desktop { SystemAdobe, {} };

    struct Case
    {
        const char* what;
        QString settingNames;
        QString expected;
        int desktopAsked;
    };
    // The last column shows that the chain stops at the first answer: a usable setting leaves the
    // desktop source unasked (0), while an absent or unusable one passes the question on once (1).
    const Case cases[] = {
        { "setting wins", SystemSRGB, SystemSRGB, 0 },
        { "no setting", QString(), SystemAdobe, 1 },
        { "setting names a missing file", files.path(QStringLiteral("gone.icc")), SystemAdobe, 1 },
        { "setting names no profile", garbage, SystemAdobe, 1 },
    };
    for (const Case& c : cases) {
        // Declared before the chain, as a source in the chain holds a pointer to it, and set anew
        // for each case.
        int asked = 0;
        ChainDisplayProfileSource chain;
        chain.append(std::make_unique<SettingDisplayProfileSource>(files.settingsNaming(c.settingNames)));
        chain.append(std::make_unique<FixedSource>(desktop, &asked));
        EXPECT_EQ(chain.mainDisplayProfile().path, c.expected) << c.what;
        EXPECT_EQ(asked, c.desktopAsked) << c.what;
    }
}

TEST(DisplayProfileChain, NothingAnywhereIsNull)
{
    TempFiles files;
    int asked = 0;
    ChainDisplayProfileSource chain;
    chain.append(std::make_unique<SettingDisplayProfileSource>(files.settingsNaming(QString())));
    chain.append(std::make_unique<FixedSource>(DisplayProfile {}, &asked));
    chain.append(nullptr); // ignored
    chain.append(std::make_unique<FixedSource>(DisplayProfile {}, &asked));
    EXPECT_TRUE(chain.mainDisplayProfile().isNull());
    // Two questions mean that the sources on both sides of the null entry were asked: neither a
    // null answer nor the null entry ends the walk.
    EXPECT_EQ(asked, 2);

    EXPECT_TRUE(ChainDisplayProfileSource().mainDisplayProfile().isNull());
}

TEST(DisplayProfileChain, BytesCountAsAnAnswer)
{
    // The first source answers with bytes and no path. A chain that looked at the path alone would
    // pass it over and return the second source's file.
    ChainDisplayProfileSource chain;
    chain.append(std::make_unique<FixedSource>(DisplayProfile { {}, QByteArray("bytes") }));
    chain.append(std::make_unique<FixedSource>(DisplayProfile { SystemSRGB, {} }));
    const DisplayProfile found = chain.mainDisplayProfile();
    EXPECT_TRUE(found.path.isEmpty());
    EXPECT_EQ(found.data, QByteArray("bytes"));
}

TEST(DisplayProfileCurrentSource, ReplacedAndRestored)
{
    int asked = 0;
    SetDisplayProfileSource(std::make_unique<FixedSource>(DisplayProfile { SystemSRGB, {} }, &asked));
    EXPECT_EQ(MainDisplayProfile().path, SystemSRGB);
    EXPECT_EQ(asked, 1);

    // The installed source points at the local counter, so it must be replaced before this test
    // returns. It would also answer for every later caller in the process.
    SetDisplayProfileSource(nullptr); // the default chain again
    // The result is dropped because it depends on the machine. What counts is that the counter
    // stays at 1, so the replaced source is no longer asked.
    MainDisplayProfile();
    EXPECT_EQ(asked, 1);
}

// ---- colord ----------------------------------------------------------------------------------

namespace {

const QString ColordService = QStringLiteral("org.freedesktop.ColorManager");
// The manager's own object. The device and profile paths used below lie under it, so one
// registration that covers the sub-paths serves them all.
const QString ColordPath = QStringLiteral("/org/freedesktop/ColorManager");

// A stand-in colour manager: display devices with metadata and profile lists, profiles with
// file names. Serves from its own thread, as the source's calls block the test's thread.
class FakeColord : public QDBusVirtualObject
{
public:
    // Both path and profiles hold D-Bus object paths, not files; a profile's file name is looked
    // up by its object path in m_filenames.
    struct Device
    {
        QString path;
        QMap<QString, QString> metadata;
        QStringList profiles;
    };

    // Both tables change under one lock, so a handler never sees new devices with old file names.
    void set(QList<Device> devices, QMap<QString, QVariant> filenames)
    {
        std::lock_guard lock(m_mutex);
        m_devices = std::move(devices);
        m_filenames = std::move(filenames);
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Made on the test's thread and handed to the bus thread by its registration.
        NUVRA_TSAN_ACQUIRE(this);
        // Held until the reply is sent and the handler returns, which is what lets waitForHandlers
        // wait for a running handler by taking the same lock.
        std::lock_guard lock(m_mutex);
        const QVariantList args = message.arguments();
        // An error is the reply unless a branch below replaces it. Unknown members, objects and
        // properties are thus answered at once, and the caller need not wait for its timeout.
        QDBusMessage reply = message.createErrorReply(
            QStringLiteral("org.freedesktop.ColorManager.Failed"), QStringLiteral("not served"));
        if (message.member() == QLatin1String("GetDevicesByKind") && message.path() == ColordPath) {
            // A kind other than "display" gets an empty list, not an error.
            QList<QDBusObjectPath> paths;
            if (args.value(0).toString() == QLatin1String("display"))
                for (const Device& d : m_devices)
                    paths.append(QDBusObjectPath(d.path));
            reply = message.createReply(QVariant::fromValue(paths));
        } else if (message.member() == QLatin1String("Get") && args.size() == 2) {
            // The arguments of Get are an interface name and a property name; the interface is not
            // checked. The value goes back wrapped in a variant, as the standard properties
            // interface requires.
            const QString property = args.at(1).toString();
            for (const Device& d : m_devices) {
                if (d.path != message.path())
                    continue;
                if (property == QLatin1String("Metadata"))
                    reply = message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(d.metadata))));
                if (property == QLatin1String("Profiles")) {
                    // Sent as object paths rather than strings, since the two are different types
                    // on the bus.
                    QList<QDBusObjectPath> paths;
                    for (const QString& p : d.profiles)
                        paths.append(QDBusObjectPath(p));
                    reply = message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(paths))));
                }
            }
            if (property == QLatin1String("Filename") && m_filenames.contains(message.path()))
                reply = message.createReply(QVariant::fromValue(QDBusVariant(m_filenames.value(message.path()))));
        }
        connection.send(reply);
        // True tells Qt that the message has been dealt with, so it sends no error reply of its
        // own.
        return true;
    }

    // Returns once no handler runs; called after the object is unregistered, so none starts
    // again. The lock also shows the thread sanitizer the handlers' end, which Qt's own lock
    // around them orders out of its sight.
    void waitForHandlers() { std::lock_guard lock(m_mutex); }

private:
    std::mutex m_mutex;
    QList<Device> m_devices;
    // Keyed by profile object path. The values are variants so that a test can serve one of the
    // wrong type, and a profile left out of the map gets the error reply.
    QMap<QString, QVariant> m_filenames;
};

const QString Dev1 = QStringLiteral("/org/freedesktop/ColorManager/devices/xrandr_one");
const QString Dev2 = QStringLiteral("/org/freedesktop/ColorManager/devices/xrandr_two");
const QString Prof1 = QStringLiteral("/org/freedesktop/ColorManager/profiles/one");
const QString Prof2 = QStringLiteral("/org/freedesktop/ColorManager/profiles/two");
const QString Prof3 = QStringLiteral("/org/freedesktop/ColorManager/profiles/three");

} // namespace

// Shares one private bus and one fake service among its tests. They stay independent because those
// that need devices call set() before they ask.
class ColordSource : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        // Any early return leaves s_address empty, and SetUp then skips each test.
        if (daemon.isEmpty())
            return;
        s_bus = new QProcess;
        // With --nofork the daemon stays our child process, so the teardown can end it;
        // --print-address makes it write its address to standard output, where it is read below.
        s_bus->start(
            daemon, { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address") });
        if (!s_bus->waitForStarted(5000) || !s_bus->waitForReadyRead(5000))
            return;
        s_address = QString::fromUtf8(s_bus->readLine()).trimmed();

        s_thread = new QThread;
        s_thread->start();
        s_colord = new FakeColord;
        // Pairs with the acquire in handleMessage: it shows the thread sanitizer that the object
        // was fully built before the other thread used it.
        NUVRA_TSAN_RELEASE(s_colord);
        QDBusConnection service = QDBusConnection::connectToBus(s_address, QStringLiteral("fake-colord"));
        // Registered before the move: the registration gives the object helpers that must move with it.
        if (!service.registerVirtualObject(ColordPath, s_colord, QDBusConnection::SubPath)
            || !service.registerService(ColordService))
            s_address.clear();
        // From here on requests are handled on s_thread, so they are answered while the test's
        // thread is blocked in its own call.
        s_colord->moveToThread(s_thread);
    }

    static void TearDownTestSuite()
    {
        // Unregistered first: the bus thread of a closing connection may still hand it a message.
        if (s_colord) {
            QDBusConnection(QStringLiteral("fake-colord"))
                .unregisterObject(ColordPath, QDBusConnection::UnregisterTree);
            s_colord->waitForHandlers();
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-colord"));
        if (s_thread) {
            // The thread must have finished before the fake is deleted, as the object belongs to
            // that thread.
            s_thread->quit();
            s_thread->wait();
        }
        delete s_colord;
        delete s_thread;
        if (s_bus) {
            s_bus->terminate();
            s_bus->waitForFinished(5000);
        }
        delete s_bus;
        s_colord = nullptr;
        s_thread = nullptr;
        s_bus = nullptr;
    }

    void SetUp() override
    {
        if (s_address.isEmpty())
            GTEST_SKIP() << "no dbus-daemon for a private message bus";
    }

    // Each question gets a new source, so no answer can be left over from an earlier set().
    static DisplayProfile ask() { return ColordDisplayProfileSource(s_address, 2000).mainDisplayProfile(); }

    static inline QProcess* s_bus = nullptr;
    static inline QThread* s_thread = nullptr;
    static inline FakeColord* s_colord = nullptr;
    static inline QString s_address;
};

TEST_F(ColordSource, PrimaryDisplaysDefaultProfile)
{
    // Prof2 alone names the Adobe file. In the first case the secondary device or the primary's
    // second profile would give sRGB; in the second, the first device's second profile or the
    // other device would give Adobe. A wrong choice therefore shows in the path.
    const QMap<QString, QVariant> files { { Prof1, SystemSRGB }, { Prof2, SystemAdobe }, { Prof3, SystemSRGB } };
    const QMap<QString, QString> secondary { { QStringLiteral("OutputPriority"), QStringLiteral("secondary") } };
    const QMap<QString, QString> primary { { QStringLiteral("OutputPriority"), QStringLiteral("primary") } };

    // The primary device wins wherever it stands; its first profile is the default.
    s_colord->set({ { Dev1, secondary, { Prof1 } }, { Dev2, primary, { Prof2, Prof3 } } }, files);
    EXPECT_EQ(ask().path, SystemAdobe);

    // No device marked primary: the first one.
    s_colord->set({ { Dev1, {}, { Prof1, Prof2 } }, { Dev2, secondary, { Prof2 } } }, files);
    EXPECT_EQ(ask().path, SystemSRGB);
}

TEST_F(ColordSource, NothingUsable)
{
    TempFiles temp;
    const QString garbage = temp.write(QStringLiteral("garbage.icc"), QByteArray(4096, 'g'));
    const QMap<QString, QString> primary { { QStringLiteral("OutputPriority"), QStringLiteral("primary") } };

    // The rows break the lookup one step further each time: no device, no profile, then a file
    // name that is an error, empty or an integer, and last a proper name whose file is missing or
    // no profile.
    const struct
    {
        const char* what;
        QList<FakeColord::Device> devices;
        QMap<QString, QVariant> files;
    } cases[] = {
        { "no display device", {}, {} },
        { "primary without profiles", { { Dev1, primary, {} } }, { { Prof1, SystemSRGB } } },
        { "profile without a file name", { { Dev1, primary, { Prof1 } } }, {} },
        { "empty file name", { { Dev1, primary, { Prof1 } } }, { { Prof1, QString() } } },
        { "file name of the wrong type", { { Dev1, primary, { Prof1 } } }, { { Prof1, 42 } } },
        { "missing file", { { Dev1, primary, { Prof1 } } }, { { Prof1, temp.path(QStringLiteral("gone.icc")) } } },
        { "file that is no profile", { { Dev1, primary, { Prof1 } } }, { { Prof1, garbage } } },
    };
    for (const auto& c : cases) {
        s_colord->set(c.devices, c.files);
        EXPECT_TRUE(ask().isNull()) << c.what;
    }
}

TEST_F(ColordSource, NoColordOnTheBus)
{
    QDBusConnection service = QDBusConnection::connectToBus(s_address, QStringLiteral("fake-colord"));
    // Gives up the name while the bus keeps running, which differs from having no bus at all. The
    // check after it does not end the test on failure, so the name is taken back for the tests
    // that follow.
    ASSERT_TRUE(service.unregisterService(ColordService));
    EXPECT_TRUE(ask().isNull());
    EXPECT_TRUE(service.registerService(ColordService));
}

TEST(ColordSourceWithoutBus, FindsNothing)
{
    // An address where no bus listens, as in a container.
    EXPECT_TRUE(ColordDisplayProfileSource(QStringLiteral("unix:path=/nonexistent/nuvra-test-bus"), 500)
                    .mainDisplayProfile()
                    .isNull());
}

// ---- X11 -------------------------------------------------------------------------------------

// Sets (or with empty bytes removes) a property on the default screen's root window.
class RootProperty
{
public:
    // When there is no connection or no atom, m_atom stays XCB_ATOM_NONE and ok() is false; set()
    // may be called only when ok() is true.
    explicit RootProperty(const QByteArray& name)
        : m_name(name)
    {
        // A null name means the display in DISPLAY; the default screen's number is stored in
        // m_screen.
        m_c = xcb_connect(nullptr, &m_screen);
        // xcb_connect returns an object even when it fails, so the error has to be asked for, and
        // the destructor disconnects in either case.
        if (xcb_connection_has_error(m_c))
            return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
        for (int i = 0; i < m_screen && it.rem; ++i)
            xcb_screen_next(&it);
        m_root = it.data->root;
        // The 0 asks the server to create the atom if it does not exist yet. XCB allocates the
        // reply with malloc, hence the free below.
        xcb_intern_atom_reply_t* reply
            = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(name.size()), name.constData()), nullptr);
        if (reply)
            m_atom = reply->atom;
        std::free(reply);
    }
    ~RootProperty()
    {
        // A property on the root window outlives the connection that set it, so it has to be
        // removed explicitly.
        if (m_atom != XCB_ATOM_NONE)
            set(QByteArray(), 8);
        xcb_disconnect(m_c);
    }
    bool ok() const { return m_atom != XCB_ATOM_NONE; }

    void set(const QByteArray& bytes, uint8_t format)
    {
        // The length is counted in items of format bits: 4096 bytes make 4096 items at 8 bits and
        // 1024 at 32.
        if (bytes.isEmpty())
            xcb_delete_property(m_c, m_root, m_atom);
        else
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_root, m_atom, XCB_ATOM_CARDINAL, format,
                uint32_t(bytes.size() / (format / 8)), bytes.constData());
        // A round trip, so that the change is done before another connection reads.
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }

private:
    QByteArray m_name;
    int m_screen = 0;
    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_atom = XCB_ATOM_NONE;
};

class X11Source : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no X11 display";
        // Even with DISPLAY set the server may not be reachable, so the connection is tried before
        // the test goes on.
        m_property = std::make_unique<RootProperty>(m_atomName);
        if (!m_property->ok())
            GTEST_SKIP() << "no X11 server";
    }

    // A name of our own: the tests of other programs may share the display.
    const QByteArray m_atomName = "_NUVRA_TEST_ICC_PROFILE_" + QByteArray::number(QCoreApplication::applicationPid());
    std::unique_ptr<RootProperty> m_property;
};

TEST_F(X11Source, ReadsTheRootWindowsProfileBytes)
{
    const QByteArray profile = readFile(SystemSRGB);
    ASSERT_FALSE(profile.isEmpty());
    m_property->set(profile, 8);

    const DisplayProfile found = X11DisplayProfileSource(m_atomName).mainDisplayProfile();
    EXPECT_TRUE(found.path.isEmpty());
    EXPECT_EQ(found.data, profile);

    // The limit is inclusive.
    EXPECT_EQ(X11DisplayProfileSource(m_atomName, profile.size()).mainDisplayProfile().data, profile);
}

TEST_F(X11Source, RefusesWhatIsNoUsableProfile)
{
    const QByteArray profile = readFile(SystemSRGB);
    ASSERT_FALSE(profile.isEmpty());

    m_property->set(profile, 8);
    // One byte below the profile's size, next to the limit that just fits in the test above.
    EXPECT_TRUE(X11DisplayProfileSource(m_atomName, profile.size() - 1).mainDisplayProfile().isNull()) << "too large";
    EXPECT_TRUE(X11DisplayProfileSource(m_atomName, 0).mainDisplayProfile().isNull()) << "no room";

    // The same bytes as before; the item format is the one thing that changed, so it is the reason
    // for the refusal.
    m_property->set(profile, 32);
    EXPECT_TRUE(X11DisplayProfileSource(m_atomName).mainDisplayProfile().isNull()) << "32-bit items";

    m_property->set(QByteArray(4096, 'g'), 8);
    EXPECT_TRUE(X11DisplayProfileSource(m_atomName).mainDisplayProfile().isNull()) << "no profile";

    // Removes the property while its atom remains known to the server. The last check covers the
    // other case, a name with no atom.
    m_property->set(QByteArray(), 8);
    EXPECT_TRUE(X11DisplayProfileSource(m_atomName).mainDisplayProfile().isNull()) << "no property";
    EXPECT_TRUE(X11DisplayProfileSource("_NUVRA_TEST_NO_SUCH_ATOM_EVER").mainDisplayProfile().isNull()) << "no atom";
}

TEST(X11SourceWithoutDisplay, FindsNothing)
{
    // Saved because the change affects the whole process, and other tests read DISPLAY too. The
    // checks between here and the restoring code do not end the test on failure.
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    EXPECT_TRUE(X11DisplayProfileSource().mainDisplayProfile().isNull());
    qputenv("DISPLAY", ":99999"); // no such server
    EXPECT_TRUE(X11DisplayProfileSource().mainDisplayProfile().isNull());
    // A null value means that the variable was not set, which differs from set but empty, so it is
    // removed again instead of being set to nothing.
    if (display.isNull())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", display);
}

} // namespace test_displayprofile
