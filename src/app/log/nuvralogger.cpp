#include "app/log/nuvralogger.h"

#include "platform/appvars.h"
#include "platform/foldernames.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>
#include <vector>

namespace Nuvra {

namespace {

struct LogState
{
    QMutex mutex;
    QByteArray fileName;
    // The file, opened by the first entry that reaches it and written through this descriptor
    // from then on, so that a node put at its name later is never written to.
    int fd = -1;
    bool opened = false;
    bool headerWritten = false;
    int mask = 7;
};

LogState& state()
{
    static LogState* s = new LogState; // outlives every static destructor that may still log
    return *s;
}

thread_local bool t_inHandler = false;

// The log file for appending, without following a link and without waiting for a pipe: -1 when
// the name holds anything but a regular file or nothing.
int openLogFile(const QByteArray& name)
{
    int fd;
    do
        fd = ::open(
            name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void writeAll(int fd, const QByteArray& bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        done += written;
    }
}

// Closes the file of an earlier name; the next entry opens the new one.
void closeLogFile(LogState& s)
{
    if (s.fd >= 0)
        ::close(s.fd);
    s.fd = -1;
    s.opened = false;
}

// One line: the line feeds that end the text go, and every other control character is written
// as an escape ("\n", "\r", "\t", "\xNN"), so that no text (a file name, say) can start a line
// of its own in the log.
QString escapedLine(QString text)
{
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    QString line;
    line.reserve(text.size() + 1);
    for (const QChar c : std::as_const(text)) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u != 0x7F && !(u >= 0x80 && u < 0xA0) && u != 0x2028 && u != 0x2029) {
            line += c;
            continue;
        }
        switch (u) {
        case u'\n':
            line += QLatin1String("\\n");
            break;
        case u'\r':
            line += QLatin1String("\\r");
            break;
        case u'\t':
            line += QLatin1String("\\t");
            break;
        default:
            line += QStringLiteral("\\x%1").arg(unsigned(u), u > 0xFF ? 4 : 2, 16, QLatin1Char('0'));
            break;
        }
    }
    line += QLatin1Char('\n');
    return line;
}

// Digits only, no sign or blanks, below the limit; -1 otherwise.
long parseNumber(const char* digits, std::size_t count)
{
    if (count == 0 || count > 10)
        return -1;
    long value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (digits[i] < '0' || digits[i] > '9')
            return -1;
        value = value * 10 + (digits[i] - '0');
    }
    return value <= NuvraLogger::MaxLogNumber ? value : -1;
}

} // namespace

QString NuvraLogger::logFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QLatin1Char('/') + AppVars::companyName() + QStringLiteral("/Logs");
}

long NuvraLogger::logNumber(const char* name)
{
    const std::size_t length = std::strlen(name);
    static constexpr const char* prefixes[] = { "Nuvra_", "NuvraRPC_" };
    static constexpr char suffix[] = ".log";
    constexpr std::size_t suffixLength = sizeof(suffix) - 1;
    if (length < suffixLength || std::strcmp(name + length - suffixLength, suffix) != 0)
        return -1;
    for (const char* prefix : prefixes) {
        const std::size_t prefixLength = std::strlen(prefix);
        if (length > prefixLength + suffixLength && std::strncmp(name, prefix, prefixLength) == 0)
            return parseNumber(name + prefixLength, length - prefixLength - suffixLength);
    }
    return -1;
}

QString NuvraLogger::prepareLogFolder(const QString& folder)
{
    QDir().mkpath(folder);
    const QByteArray folder8 = folder.toLocal8Bit();
    std::map<long, std::string> logs;
    long number = 1;
    std::vector<QByteArray> names;
    if (Platform::ListFolderNames(folder8, names)) {
        for (const QByteArray& name : names) {
            const long n = logNumber(name.constData());
            if (n >= 0)
                logs.emplace(n, name.toStdString()); // the first of two equal numbers stays
        }
        while (logs.size() > std::size_t(KeptLogFiles)) {
            const std::string path = folder8.toStdString() + "/" + logs.begin()->second;
            unlink(path.c_str());
            logs.erase(logs.begin());
        }
        if (!logs.empty())
            number = logs.rbegin()->first + 1;
        if (number > MaxLogNumber) {
            // The numbering has run out: the kept files become 1 to n, oldest first, and this
            // run's file follows them, so rotation goes on.
            long renumbered = 0;
            for (const auto& [old, name] : logs) {
                const std::string prefix = name.substr(0, name.find('_') + 1);
                const std::string from = folder8.toStdString() + "/" + name;
                const std::string to = folder8.toStdString() + "/" + prefix + std::to_string(++renumbered) + ".log";
                if (from != to)
                    std::rename(from.c_str(), to.c_str());
            }
            number = renumbered + 1;
        }
    }
    QByteArray name = folder8 + "/Nuvra_" + QByteArray::number(qlonglong(number)) + ".log";
    if (name.size() >= MaxLogPathBytes)
        name.truncate(MaxLogPathBytes - 1);
    std::fprintf(stderr, "\n* * *\n%s\n* * *\n", name.constData());
    return QString::fromLocal8Bit(name);
}

void NuvraLogger::SetLogFileName(const char* name)
{
    LogState& s = state();
    QMutexLocker lock(&s.mutex);
    closeLogFile(s);
    s.fileName = QByteArray(name);
}

QString NuvraLogger::logFileName()
{
    LogState& s = state();
    QMutexLocker lock(&s.mutex);
    return QString::fromLocal8Bit(s.fileName);
}

QString NuvraLogger::headerBlock()
{
    return QStringLiteral("\n\n\nAPPLICATION: ") + AppVars::applicationName() + QStringLiteral("\nREVISION:    ")
        + AppVars::applicationBuildRev() + QStringLiteral("\nDATE:        ")
        + QDateTime::currentDateTime().toString(Qt::ISODate) + QStringLiteral("\n\n");
}

void NuvraLogger::resetHeader()
{
    LogState& s = state();
    QMutexLocker lock(&s.mutex);
    s.headerWritten = false;
}

QString NuvraLogger::entryFor(QtMsgType type, const QString& message, bool* fatal)
{
    if (message.startsWith(QLatin1String("Object::connect")))
        type = QtFatalMsg;
    // Qt 6 reports a failed connection as "QObject::connect: ...", and its own code does so on
    // platforms it supports only in part (no screen): kept, but no reason to end the program. The
    // tests end on it, so that a broken connection of ours is still caught.
    else if (type == QtWarningMsg && message.startsWith(QLatin1String("QObject::connect")))
        type = QtCriticalMsg;
    *fatal = type == QtFatalMsg;
    QString entry;
    switch (type) {
    case QtDebugMsg:
    case QtWarningMsg:
    case QtInfoMsg:
        return QString();
    case QtCriticalMsg:
        if (!(state().mask & 2))
            return QString();
        entry = QStringLiteral(" C: ") + message;
        break;
    case QtFatalMsg:
        entry = QStringLiteral(" F: ") + message;
        break;
    default:
        entry = QStringLiteral("U[%1] :").arg(int(type)) + message;
        break;
    }
    return escapedLine(entry);
}

void NuvraLogger::nuvraMessageOutput(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    bool fatal = false;
    const QString entry = entryFor(type, message, &fatal);
    if (t_inHandler) {
        // Raised by the file or the system log while an entry is written: no second lock.
        if (!entry.isEmpty())
            std::fputs(entry.toLocal8Bit().constData(), stderr);
    } else if (!entry.isEmpty()) {
        t_inHandler = true;
        LogState& s = state();
        {
            QMutexLocker lock(&s.mutex);
            MyNSLog0(entry.toUtf8().constData());
            QString block;
            if (!s.headerWritten) {
                block = headerBlock();
                s.headerWritten = true;
            }
            block += entry;
            if (!s.opened && !s.fileName.isEmpty()) {
                s.fd = openLogFile(s.fileName);
                s.opened = true;
            }
            if (s.fd >= 0)
                writeAll(s.fd, block.toUtf8());
            std::fputs(block.toLocal8Bit().constData(), stderr);
        }
        t_inHandler = false;
    }
    if (fatal)
        std::abort();
}

void MyNSLog0(const char* text)
{
    syslog(LOG_USER | LOG_ERR, "%s", text);
}

} // namespace Nuvra
