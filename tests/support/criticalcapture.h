#pragma once

// Collects the messages of one kind (critical, debug, ...) issued while a capture is alive, so tests
// can check the diagnostics that the code writes and keep them off the test log. Messages of other
// kinds go on to the handler that was installed before.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

#include <string>
#include <vector>

namespace Nuvra::Test {

template <QtMsgType Kind> class MessageCapture
{
public:
    MessageCapture()
        : m_previous(qInstallMessageHandler(&MessageCapture::handler))
        , m_forward(s_forward)
    {
        // A nested capture of the same kind forwards to what the outer one forwards to.
        if (m_previous != &MessageCapture::handler)
            s_forward = m_previous;
        messages().clear();
    }
    ~MessageCapture()
    {
        qInstallMessageHandler(m_previous);
        s_forward = m_forward;
    }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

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
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& msg)
    {
        if (type == Kind)
            messages().append(msg);
        else if (s_forward)
            s_forward(type, context, msg);
    }

    QtMessageHandler m_previous;
    QtMessageHandler m_forward;
    static inline QtMessageHandler s_forward = nullptr;
};

using CriticalCapture = MessageCapture<QtCriticalMsg>;
using DebugCapture = MessageCapture<QtDebugMsg>;

} // namespace Nuvra::Test
