#include "formats/fileformatmanager.h"
#include "platform/filenames.h"
#include "tools/convert/convertcommand.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTextStream>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <syslog.h>

namespace {

// The formats' log lines (a caught exception, say) go to the system log: the user reads the
// command's own line on stderr, which names the file and the reason. Debug and warning texts are
// dropped, as the application's log drops them.
void systemLogOnly(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)
        return;
    QByteArray line = message.toUtf8();
    while (line.endsWith('\n'))
        line.chop(1);
    syslog(type == QtCriticalMsg ? LOG_ERR : LOG_CRIT, "%s", line.constData());
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    openlog("lentiko-convert", LOG_PID, LOG_USER);
    qInstallMessageHandler(&systemLogOnly);
    using Nuvra::Document::FileFormat::FileFormatManager;
    // --layered adds the layered formats, which the application keeps off.
    const bool layered = argc > 1 && QByteArray(argv[1]) == "--layered";
    std::unique_ptr<FileFormatManager> made = layered
        ? std::make_unique<FileFormatManager>(FileFormatManager::WithLayeredFormats)
        : std::make_unique<FileFormatManager>();
    FileFormatManager& registry = *made;
    // No dialogs from a command-line tool: errors go to stderr.
    registry.SetSilentMode(true);
    QTextStream errors(stderr);
    // The names' own bytes, so that one that is not valid UTF-8 is told apart (Qt's arguments
    // would have made it another name).
    QStringList arguments;
    for (int i = layered ? 2 : 1; i < argc; ++i)
        arguments << Nuvra::Platform::DecodeFileName(QByteArray(argv[i]));
    return Nuvra::Tools::RunConvert(registry, arguments, errors);
}
