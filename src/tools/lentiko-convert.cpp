#include "formats/fileformatmanager.h"
#include "tools/convert/convertcommand.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Nuvra::Document::FileFormat::FileFormatManager registry;
    // No dialogs from a command-line tool: errors go to stderr.
    registry.SetSilentMode(true);
    QTextStream errors(stderr);
    return Nuvra::Tools::RunConvert(registry, app.arguments().mid(1), errors);
}
