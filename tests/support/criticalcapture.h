#pragma once

// Collects the critical messages issued while a capture is alive, so tests can check the
// diagnostics that the code writes (and keep them off the test log).

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <string>
#include <vector>

namespace Nuvra::Test {

class CriticalCapture
{
public:
    CriticalCapture()
        : m_previous(qInstallMessageHandler(&CriticalCapture::handler))
    {
        messages().clear();
    }
    ~CriticalCapture() { qInstallMessageHandler(m_previous); }
    CriticalCapture(const CriticalCapture&) = delete;
    CriticalCapture& operator=(const CriticalCapture&) = delete;

    static QStringList& messages()
    {
        static QStringList list;
        return list;
    }
    static QStringList& log() { return messages(); }
    static int count() { return int(messages().size()); }
    static bool contains(const QString& text)
    {
        for (const QString& m : messages())
            if (m.contains(text))
                return true;
        return false;
    }
    // The last message as UTF-8, empty when there is none.
    static QByteArray lastText() { return messages().isEmpty() ? QByteArray() : messages().last().toUtf8(); }
    static QString all() { return messages().join(QLatin1Char('|')); }
    // The messages as UTF-8 strings, which test failures print as text.
    static std::vector<std::string> texts()
    {
        std::vector<std::string> out;
        for (const QString& m : messages())
            out.push_back(m.toStdString());
        return out;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& msg)
    {
        if (type == QtCriticalMsg)
            messages().append(msg);
    }

    QtMessageHandler m_previous;
};

} // namespace Nuvra::Test
