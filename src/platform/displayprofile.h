#pragma once

// The colour profile of the main display, as the desktop publishes it. Linux has no single
// system service for it, so a chain of sources is asked in order: the application's setting,
// colord on the system bus, the X11 root window's _ICC_PROFILE property. Nothing found means
// the caller uses sRGB.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>
#include <vector>

namespace Nuvra::Platform {

// What a source found: the profile's file, or only its bytes when that is what the desktop
// publishes. Both empty: nothing found.
struct DisplayProfile
{
    QString path;
    QByteArray data;

    bool isNull() const noexcept { return path.isEmpty() && data.isEmpty(); }
};

class IDisplayProfileSource
{
public:
    virtual ~IDisplayProfileSource();
    // The main display's profile, or a null result. May block for a short, bounded time.
    virtual DisplayProfile mainDisplayProfile() = 0;

protected:
    IDisplayProfileSource() = default;
    IDisplayProfileSource(const IDisplayProfileSource&) = default;
    IDisplayProfileSource& operator=(const IDisplayProfileSource&) = default;
};

// Settings key naming the display profile's file; an empty value means "ask the desktop".
inline constexpr const char* DisplayProfileSettingKey = "ColorManagement/DisplayProfile";
// Larger profiles are refused: display profiles are a few kilobytes, the largest with
// calibration tables a few hundred.
inline constexpr qsizetype MaxDisplayProfileBytes = 16 * 1024 * 1024;

// Cheap checks that bytes or a file can hold an ICC profile: at least a header, the 'acsp'
// signature, a declared size that fits the bytes and the limit. The full parse is the colour
// engine's; these only keep the sources from handing on something that is plainly no profile.
bool IsPlausibleProfileData(const QByteArray& data);
bool IsPlausibleProfileFile(const QString& path);

// The file named by DisplayProfileSettingKey, when it exists and passes the checks.
class SettingDisplayProfileSource : public IDisplayProfileSource
{
public:
    // The application's settings (a default-constructed QSettings, read on every call).
    SettingDisplayProfileSource() = default;
    // The settings of an INI file.
    explicit SettingDisplayProfileSource(const QString& iniFile)
        : m_iniFile(iniFile)
    {
    }

    DisplayProfile mainDisplayProfile() override;

private:
    QString m_iniFile;
};

// colord (org.freedesktop.ColorManager): the primary display device (metadata OutputPriority
// "primary", else the first display device), its default (first) profile, that profile's file.
// Needs a QCoreApplication (Qt's D-Bus support does); without one, or without a bus or colord,
// it finds nothing. Every call is bounded by the timeout and all together by twice of it.
class ColordDisplayProfileSource : public IDisplayProfileSource
{
public:
    static constexpr int DefaultTimeoutMs = 1000;

    // The system bus.
    explicit ColordDisplayProfileSource(int timeoutMs = DefaultTimeoutMs)
        : m_timeoutMs(timeoutMs)
    {
    }
    // The message bus at a D-Bus address (a private bus, for instance).
    ColordDisplayProfileSource(const QString& busAddress, int timeoutMs)
        : m_busAddress(busAddress)
        , m_timeoutMs(timeoutMs)
    {
    }

    DisplayProfile mainDisplayProfile() override;

private:
    QString m_busAddress; // empty: the system bus
    int m_timeoutMs;
};

// The profile bytes in a property of the default screen's root window, read through a
// connection of its own to $DISPLAY. No DISPLAY, no server, no property, a property that is
// not 8-bit data or larger than the limit: nothing found.
class X11DisplayProfileSource : public IDisplayProfileSource
{
public:
    explicit X11DisplayProfileSource(
        const QByteArray& atomName = QByteArrayLiteral("_ICC_PROFILE"), qsizetype maxBytes = MaxDisplayProfileBytes)
        : m_atomName(atomName)
        , m_maxBytes(maxBytes)
    {
    }

    DisplayProfile mainDisplayProfile() override;

private:
    QByteArray m_atomName;
    qsizetype m_maxBytes;
};

// Asks its sources in order and answers with the first result that is not null.
class ChainDisplayProfileSource : public IDisplayProfileSource
{
public:
    ChainDisplayProfileSource() = default;
    ChainDisplayProfileSource(const ChainDisplayProfileSource&) = delete;
    ChainDisplayProfileSource& operator=(const ChainDisplayProfileSource&) = delete;

    void append(std::unique_ptr<IDisplayProfileSource> source);
    DisplayProfile mainDisplayProfile() override;

private:
    std::vector<std::unique_ptr<IDisplayProfileSource>> m_sources;
};

// The Linux chain: setting, colord, X11.
std::unique_ptr<IDisplayProfileSource> CreateDefaultDisplayProfileSource();

// Replaces the process-wide source; null restores the default chain. A query running on
// another thread finishes with the source it started with.
void SetDisplayProfileSource(std::unique_ptr<IDisplayProfileSource> source);
// Asks the process-wide source (the default chain until SetDisplayProfileSource).
DisplayProfile MainDisplayProfile();

} // namespace Nuvra::Platform
