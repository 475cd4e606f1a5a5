#include "formats/fileformatmanager.h"
#include "platform/filenames.h"
#include "tools/convert/convertcommand.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTextStream>

#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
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
