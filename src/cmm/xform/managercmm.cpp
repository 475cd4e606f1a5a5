#include "cmm/xform/managercmm.h"

#include "cmm/math/gammatable.h"
#include "cmm/profile/builtinprofiles.h"
#include "platform/displayprofile.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QMetaType>
#include <QtCore/QMutexLocker>
#include <QtCore/QtDebug>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <atomic>
#include <cstdlib>

namespace Nuvra::DataStorage {

using Nuvra::CMM::cProfile;
using Nuvra::CMM::cXForm;
using Nuvra::CMM::icRenderingIntent;

namespace {

// Where the display's profile came from; silent unless asked for
// (QT_LOGGING_RULES="nuvra.cmm.display.debug=true").
Q_LOGGING_CATEGORY(displayLog, "nuvra.cmm.display", QtInfoMsg)

// The registry holds more than this many entries before a file load cleans up.
constexpr std::size_t ProfileCacheThreshold = 100;
// The transform cache holds this many entries when a new transform cleans up first.
constexpr std::size_t XFormCacheThreshold = 51;

const char* const Screen0 = "*SCREEN0";

std::atomic<cManagerCMM_Profile*> g_registry { nullptr };
std::atomic<bool> g_registryDestroyed { false };
bool g_registryFilled = false; // under the mutex

std::atomic<cManagerCMM_XForm*> g_xformCache { nullptr };
std::atomic<bool> g_xformCacheDestroyed { false };

void destroyRegistry()
{
    QMutexLocker lock(&ManagerCMM_Mutex());
    g_registryDestroyed.store(true);
    delete g_registry.exchange(nullptr);
}

void destroyXFormCache()
{
    QMutexLocker lock(&ManagerCMM_Mutex());
    g_xformCacheDestroyed.store(true);
    delete g_xformCache.exchange(nullptr);
}

void registerBuiltins(cManagerCMM_Profile& registry)
{
    qRegisterMetaType<Nuvra::CMM::sCIELab>("Nuvra::CMM::sCIELab");
    qRegisterMetaType<cProfile::ptr_t>("Nuvra::CMM::cProfile::ptr_t");
    qRegisterMetaType<cXForm::ptr_t>("Nuvra::CMM::cXForm::ptr_t");

    Nuvra::CMM::sCIExyY d50;
    d50.Set(Nuvra::CMM::D50_XYZ);
    Nuvra::CMM::sCIExyY d65 = d50;
    d65.SetWhitePointFromTemp(6504);
    // Gamma 2.0, not 2.2: the working gray of the system has always been this curve.
    const float gamma = 2.0f;
    Nuvra::CMM::cGammaTable gray;
    gray.Build(256, 1, &gamma);

    Nuvra::CMM::InitBuiltinProfileResources();
    registry.Register("*sRGB", cProfile::Create_sRGB());
    registry.Register("*XYZ", cProfile::CreateXYZ());
    registry.Register("*CMYK", cProfile::Create_CMYK());
    registry.Register("*Lab", cProfile::CreateLab(&d50));
    registry.Register("*LabD65", cProfile::CreateLab(&d65));
    registry.Register("*Gray22", cProfile::CreateGray(&d50, &gray));
}

} // namespace

std::recursive_mutex& ManagerCMM_Mutex()
{
    // Never destroyed: objects destroyed late at exit may still ask the registry, which then
    // answers null under a lock that is still there.
    static auto* const mutex = new std::recursive_mutex;
    return *mutex;
}

// ---- registry --------------------------------------------------------------------------------

cManagerCMM_Profile::cManagerCMM_Profile(QObject* parent)
    : QObject(parent)
{
}

cManagerCMM_Profile::~cManagerCMM_Profile()
{
    QMutexLocker lock(&ManagerCMM_Mutex());
    m_entries.clear();
}

void cManagerCMM_Profile::Register(const char* name, const cProfile::ptr_t& profile)
{
    const QString key = QString::fromUtf8(name);
    if (key.isEmpty())
        return; // Get never answers for an empty name
    QMutexLocker lock(&ManagerCMM_Mutex());
    const auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        m_entries.insert(sProfileCacheEntry { key, profile, true });
        return;
    }
    if (it->profile == profile)
        return;
    cProfile::ptr_t previous = std::exchange(it->profile, profile);
    it->fixed = true;
    // Emitted inside the lock: the transform cache rebuilds before anyone sees the new profile.
    emit ProfileChanged(profile, previous);
}

cProfile::ptr_t cManagerCMM_Profile::Get(const QString& name) const
{
    if (name.isEmpty())
        return {};
    QMutexLocker lock(&ManagerCMM_Mutex());
    if (const auto it = m_entries.find(name); it != m_entries.end())
        return it->profile;

    if (name.startsWith(QLatin1Char('*'))) {
        // Every screen shares the main display's profile.
        if (name.contains(QLatin1String("*SCREEN")) && (name.size() <= 7 || name.at(7) != QLatin1Char('0')))
            return Get(QLatin1String(Screen0));
        qCritical("Constant profile %s not found\n", qUtf8Printable(name));
        return {};
    }

    cProfile::ptr_t profile(new cProfile);
    if (!profile->Load(name))
        return {}; // not cached: the file is read again next time
    if (m_entries.size() > ProfileCacheThreshold)
        const_cast<cManagerCMM_Profile*>(this)->Cleanup();
    m_entries.insert(sProfileCacheEntry { name, profile, false });
    return profile;
}

QString cManagerCMM_Profile::ProfileName(ColorSpace space) const
{
    switch (space) {
    case CsGray:
        return QStringLiteral("*Gray22");
    case CsRGB:
    case CsIndexed:
        return QStringLiteral("*sRGB");
    case CsCMYK:
        return QStringLiteral("*CMYK");
    case CsLab:
        return QStringLiteral("*Lab");
    default:
        return {};
    }
}

QString cManagerCMM_Profile::ProfileName(const QScreen* screen) const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    qsizetype number = screen ? screens.indexOf(screen) : -1;
    if (number < 0)
        number = qMax<qsizetype>(0, screens.indexOf(QGuiApplication::primaryScreen()));
    return QStringLiteral("*SCREEN%1").arg(number);
}

QStringList cManagerCMM_Profile::Names() const
{
    QMutexLocker lock(&ManagerCMM_Mutex());
    QStringList names;
    names.reserve(qsizetype(m_entries.size()));
    for (const sProfileCacheEntry& entry : m_entries)
        names.append(entry.name);
    return names;
}

void cManagerCMM_Profile::Cleanup()
{
    QMutexLocker lock(&ManagerCMM_Mutex());
    // Reference counts are read under the mutex; a count of 1 is the registry's own.
    std::erase_if(m_entries, [](const sProfileCacheEntry& entry) {
        return !entry.fixed && (!entry.profile || entry.profile->refCount() < 2);
    });
}

void cManagerCMM_Profile::NotifyDisplayChanged()
{
    RegisterScreensProfile(*this);
}

void RegisterScreensProfile(cManagerCMM_Profile& registry)
{
    const Nuvra::Platform::DisplayProfile display = Nuvra::Platform::MainDisplayProfile();
    qCDebug(displayLog, "Display profile file: %s", qUtf8Printable(display.path));

    cProfile::ptr_t profile;
    if (!display.path.isEmpty()) {
        profile = new cProfile;
        if (!profile->Load(display.path))
            profile.reset();
    } else if (!display.data.isEmpty()) {
        profile = new cProfile;
        if (!profile->Load(reinterpret_cast<const unsigned char*>(display.data.constData()),
                static_cast<unsigned long>(display.data.size())))
            profile.reset();
    }
    if (!profile)
        profile = registry.Get(QStringLiteral("*sRGB"));
    registry.Register(Screen0, profile);
}

cManagerCMM_Profile* ManagerCMM_Profile()
{
    QMutexLocker lock(&ManagerCMM_Mutex());
    cManagerCMM_Profile* registry = g_registry.load(std::memory_order_acquire);
    if (!registry) {
        if (g_registryDestroyed.load())
            return nullptr;
        auto* created = new cManagerCMM_Profile;
        cManagerCMM_Profile* expected = nullptr;
        if (g_registry.compare_exchange_strong(expected, created, std::memory_order_acq_rel)) {
            registry = created;
            std::atexit(&destroyRegistry);
        } else {
            delete created;
            registry = expected;
        }
    }
    if (!g_registryFilled) {
        // Set first: filling calls back into the registry.
        g_registryFilled = true;
        registerBuiltins(*registry);
        RegisterScreensProfile(*registry);
    }
    return registry;
}

// ---- transform cache -------------------------------------------------------------------------

cManagerCMM_XForm::cManagerCMM_XForm(QObject* parent)
    : QObject(parent)
{
    QMutexLocker lock(&ManagerCMM_Mutex());
    cManagerCMM_Profile* registry = ManagerCMM_Profile();
    if (!registry)
        return;
    // Direct: the cache may be made on a thread without an event loop (or one that has ended),
    // and a queued call would never arrive. The registry emits under the mutex that serialises
    // the cache anyway.
    if (!connect(registry, &cManagerCMM_Profile::ProfileChanged, this, &cManagerCMM_XForm::ProfileChanged,
            Qt::DirectConnection))
        qCritical("QObject::connect: the transform cache cannot follow the profile registry\n");
}

cManagerCMM_XForm::~cManagerCMM_XForm()
{
    QMutexLocker lock(&ManagerCMM_Mutex());
    if (cManagerCMM_Profile* registry = g_registry.load(std::memory_order_acquire))
        QObject::disconnect(registry, nullptr, this, nullptr);
    m_entries.clear();
}

cXForm::ptr_t cManagerCMM_XForm::Get(const cProfile::ptr_t& input, unsigned inputFormat, const cProfile::ptr_t& output,
    unsigned outputFormat, const cProfile::ptr_t& proof, icRenderingIntent intent, icRenderingIntent proofIntent,
    QFlags<Nuvra::CMM::eXForm_Flags> flags) const
{
    if (!proof)
        proofIntent = DefaultRenderingIntent;

    QMutexLocker lock(&ManagerCMM_Mutex());
    unsigned defaulted = 0;
    if (intent == DefaultRenderingIntent) {
        intent = m_defaultIntent;
        defaulted |= 1u;
    }
    if (proofIntent == DefaultRenderingIntent) {
        proofIntent = m_defaultProofIntent;
        defaulted |= 2u;
    }
    if (flags == DefaultXFormFlags) {
        flags = m_defaultFlags;
        defaulted |= 4u;
    }

    for (const sXFormCacheEntry& entry : m_entries) {
        if (entry.input == input && entry.output == output && entry.proof == proof && entry.inputFormat == inputFormat
            && entry.outputFormat == outputFormat && entry.defaulted == defaulted && entry.intent == intent
            && entry.flags == flags && (!proof || entry.proofIntent == proofIntent))
            return entry.xform;
    }

    cXForm::ptr_t xform(
        new cXForm(input.get(), inputFormat, output.get(), outputFormat, intent, flags, proof.get(), proofIntent));
    if (!xform->IsUsable())
        return {};
    if (m_entries.size() >= XFormCacheThreshold && m_applying == 0)
        const_cast<cManagerCMM_XForm*>(this)->Cleanup();
    m_entries.push_back(sXFormCacheEntry {
        xform, input, inputFormat, output, outputFormat, proof, defaulted, intent, proofIntent, flags });
    return xform;
}

std::vector<sXFormCacheEntry> cManagerCMM_XForm::Entries() const
{
    QMutexLocker lock(&ManagerCMM_Mutex());
    return m_entries;
}

void cManagerCMM_XForm::Cleanup()
{
    QMutexLocker lock(&ManagerCMM_Mutex());
    if (m_applying > 0)
        return; // the profile change in progress cleans up when it is done
    std::erase_if(m_entries, [](const sXFormCacheEntry& entry) { return !entry.xform || entry.xform->refCount() < 2; });
}

void cManagerCMM_XForm::ProfileChanged(cProfile::ptr_t newProfile, cProfile::ptr_t oldProfile)
{
    QMutexLocker lock(&ManagerCMM_Mutex());
    const fnXForm_Profiles apply { *this, newProfile, oldProfile };
    // By index: a receiver of XFormChanged may ask for transforms, which appends entries.
    // Clean-ups wait until the pass is over.
    ++m_applying;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        apply(m_entries[i]);
    --m_applying;
    Cleanup();
}

void fnXForm_Profiles::operator()(sXFormCacheEntry& entry) const
{
    // The entry is not touched after a signal: a receiver may append to the cache and move it.
    if (!newProfile) {
        cXForm::ptr_t previous = std::exchange(entry.xform, nullptr);
        emit cache.XFormChanged(cXForm::ptr_t(), previous);
        return;
    }

    cProfile::ptr_t* const profileSlots[3] = { &entry.input, &entry.output, &entry.proof };
    static const char* const nullMessages[3] = { "fnXForm_Profiles: input profile is null\n",
        "fnXForm_Profiles: output profile is null\n", "fnXForm_Profiles: proofing profile is null\n" };
    bool matched[3] = { false, false, false };
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        if (*profileSlots[i] != oldProfile)
            continue;
        if (!*profileSlots[i]) {
            qCritical("%s", nullMessages[i]);
            return;
        }
        matched[i] = any = true;
    }
    if (!any)
        return;

    // Here the old profile is not null (a null one would have stopped above).
    const bool fits
        = newProfile->deviceClass == oldProfile->deviceClass && newProfile->colorSpace == oldProfile->colorSpace;
    if (fits) {
        const cProfile::ptr_t input = matched[0] ? newProfile : entry.input;
        const cProfile::ptr_t output = matched[1] ? newProfile : entry.output;
        const cProfile::ptr_t proof = matched[2] ? newProfile : entry.proof;
        cXForm::ptr_t rebuilt(new cXForm(input.get(), entry.inputFormat, output.get(), entry.outputFormat, entry.intent,
            entry.flags, proof.get(), entry.proofIntent));
        // An unusable transform is never handed out by the cache: it is dropped like a misfit.
        if (rebuilt->IsUsable()) {
            entry.input = input;
            entry.output = output;
            entry.proof = proof;
            cXForm::ptr_t previous = std::exchange(entry.xform, rebuilt);
            emit cache.XFormChanged(rebuilt, previous);
            return;
        }
    }
    // Dropped: the profile slots keep what they held; the clean-up after the pass removes it.
    cXForm::ptr_t previous = std::exchange(entry.xform, nullptr);
    emit cache.XFormChanged(cXForm::ptr_t(), previous);
}

cManagerCMM_XForm* ManagerCMM_XForm()
{
    cManagerCMM_XForm* cache = g_xformCache.load(std::memory_order_acquire);
    if (cache || g_xformCacheDestroyed.load())
        return cache;
    // Without the mutex: a thread that loses the race deletes its own.
    auto* created = new cManagerCMM_XForm;
    cManagerCMM_XForm* expected = nullptr;
    if (g_xformCache.compare_exchange_strong(expected, created, std::memory_order_acq_rel)) {
        std::atexit(&destroyXFormCache);
        return created;
    }
    delete created;
    return expected;
}

} // namespace Nuvra::DataStorage
