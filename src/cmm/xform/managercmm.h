#pragma once

// The process-wide registry of named profiles and the cache of colour transforms built from
// them. One recursive mutex serialises both; ProfileChanged is emitted while it is held and
// reaches the transform cache directly, whatever thread made the cache or emits the signal.

#include "base/types.h"
#include "cmm/profile/cprofile.h"
#include "cmm/profile/icctypes.h"
#include "cmm/xform/xform.h"
#include "cmm/xform/xformflags.h"

#include <QtCore/QFlags>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <mutex>
#include <set>
#include <vector>

class QScreen;

namespace Nuvra::DataStorage {

// Values that ask the transform cache for its default intent, proof intent or flags.
inline constexpr Nuvra::CMM::icRenderingIntent DefaultRenderingIntent = Nuvra::CMM::icRenderingIntent(-1);
inline constexpr QFlags<Nuvra::CMM::eXForm_Flags> DefaultXFormFlags { QFlag(-1) };

// The mutex of the registry and the transform cache (recursive: their operations call each other;
// a standard one, which the thread sanitizer sees).
std::recursive_mutex& ManagerCMM_Mutex();

// One registry entry; ordered by name alone. Only the registry changes profile and fixed.
struct sProfileCacheEntry
{
    QString name; // a registered name or a path as given
    mutable Nuvra::CMM::cProfile::ptr_t profile;
    mutable bool fixed = false; // registered: never removed by Cleanup
};

// Orders entries by name, case-sensitively; looks them up by name.
struct sProfileCacheEntryLess
{
    using is_transparent = void;
    bool operator()(const sProfileCacheEntry& a, const sProfileCacheEntry& b) const noexcept { return a.name < b.name; }
    bool operator()(const sProfileCacheEntry& a, const QString& b) const noexcept { return a.name < b; }
    bool operator()(const QString& a, const sProfileCacheEntry& b) const noexcept { return a < b.name; }
};

class cManagerCMM_Profile : public QObject
{
    Q_OBJECT

public:
    // An empty registry. The process-wide one (ManagerCMM_Profile) fills itself on first use.
    explicit cManagerCMM_Profile(QObject* parent = nullptr);
    ~cManagerCMM_Profile() override;

    // Enters a profile under a name; replacing another profile object emits ProfileChanged.
    void Register(const char* name, const Nuvra::CMM::cProfile::ptr_t& profile);
    // The profile of a registered name or of an ICC file path; null when the name is empty,
    // an unregistered "*" name, or a file that cannot be read.
    Nuvra::CMM::cProfile::ptr_t Get(const QString& name) const;
    // Name of the standard working profile of a colour space; a null string for none.
    QString ProfileName(ColorSpace space) const;
    // "*SCREEN<n>" for the screen (a widget's is its screen()); the primary screen's for null or
    // a screen that is gone.
    QString ProfileName(const QScreen* screen) const;

    // Inspection: the names held, in order.
    QStringList Names() const;

public slots:
    void Cleanup();
    // Asks the desktop for the display profile again and re-registers "*SCREEN0".
    void NotifyDisplayChanged();

signals:
    void ProfileChanged(Nuvra::CMM::cProfile::ptr_t newProfile, Nuvra::CMM::cProfile::ptr_t oldProfile);

private:
    using Entries = std::set<sProfileCacheEntry, sProfileCacheEntryLess>;
    mutable Entries m_entries;
};

// One cached transform with its key.
struct sXFormCacheEntry
{
    Nuvra::CMM::cXForm::ptr_t xform;
    Nuvra::CMM::cProfile::ptr_t input;
    unsigned inputFormat = 0;
    Nuvra::CMM::cProfile::ptr_t output;
    unsigned outputFormat = 0;
    Nuvra::CMM::cProfile::ptr_t proof;
    unsigned defaulted = 0; // bit 0 intent, bit 1 proof intent, bit 2 flags came from the defaults
    Nuvra::CMM::icRenderingIntent intent = Nuvra::CMM::icPerceptual;
    Nuvra::CMM::icRenderingIntent proofIntent = Nuvra::CMM::icAbsoluteColorimetric;
    QFlags<Nuvra::CMM::eXForm_Flags> flags;
};

class cManagerCMM_XForm;

// Applied to every cache entry when a registered profile is replaced: rebuilds the entry's
// transform from the new profile, or drops it when the new one does not fit its slot.
struct fnXForm_Profiles
{
    cManagerCMM_XForm& cache;
    Nuvra::CMM::cProfile::ptr_t newProfile;
    Nuvra::CMM::cProfile::ptr_t oldProfile;

    void operator()(sXFormCacheEntry& entry) const;
};

class cManagerCMM_XForm : public QObject
{
    Q_OBJECT

public:
    // Connects itself to the process-wide registry. Usable from any thread, with or without an
    // event loop: the registry's signal is delivered directly, inside the registry mutex.
    explicit cManagerCMM_XForm(QObject* parent = nullptr);
    ~cManagerCMM_XForm() override;

    // The transform for the key; null when it cannot be built. Intent, proof intent or flags
    // of -1 ask for the defaults (0, 3, none); a proof intent without proof profile is ignored.
    Nuvra::CMM::cXForm::ptr_t Get(const Nuvra::CMM::cProfile::ptr_t& input, unsigned inputFormat,
        const Nuvra::CMM::cProfile::ptr_t& output, unsigned outputFormat, const Nuvra::CMM::cProfile::ptr_t& proof,
        Nuvra::CMM::icRenderingIntent intent, Nuvra::CMM::icRenderingIntent proofIntent,
        QFlags<Nuvra::CMM::eXForm_Flags> flags) const;

    Nuvra::CMM::icRenderingIntent DefaultIntent() const noexcept { return m_defaultIntent; }
    Nuvra::CMM::icRenderingIntent DefaultProofIntent() const noexcept { return m_defaultProofIntent; }
    QFlags<Nuvra::CMM::eXForm_Flags> DefaultFlags() const noexcept { return m_defaultFlags; }

    // Inspection: a copy of the entries, in order.
    std::vector<sXFormCacheEntry> Entries() const;

public slots:
    void Cleanup();
    void ProfileChanged(Nuvra::CMM::cProfile::ptr_t newProfile, Nuvra::CMM::cProfile::ptr_t oldProfile);

signals:
    void XFormChanged(Nuvra::CMM::cXForm::ptr_t newXForm, Nuvra::CMM::cXForm::ptr_t oldXForm);

private:
    friend struct fnXForm_Profiles;

    mutable std::vector<sXFormCacheEntry> m_entries;
    Nuvra::CMM::icRenderingIntent m_defaultIntent = Nuvra::CMM::icPerceptual;
    Nuvra::CMM::icRenderingIntent m_defaultProofIntent = Nuvra::CMM::icAbsoluteColorimetric;
    QFlags<Nuvra::CMM::eXForm_Flags> m_defaultFlags;
    int m_applying = 0; // profile changes being applied (nested through signals; under the mutex)
};

// The process-wide registry, made and filled on first use; null after the exit clean-up.
cManagerCMM_Profile* ManagerCMM_Profile();
// The process-wide transform cache, made on first use; null after the exit clean-up.
cManagerCMM_XForm* ManagerCMM_XForm();
// (Re)registers "*SCREEN0": the desktop's display profile, else the "*sRGB" profile.
void RegisterScreensProfile(cManagerCMM_Profile& registry);

} // namespace Nuvra::DataStorage
