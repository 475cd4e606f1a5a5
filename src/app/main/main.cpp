#include "app/lentikomain.h"
#include "app/mainwindow/pluginui.h"
#include "filedialogs/saveoptions/savepanels.h"
#include "panels/effects/embossui.h"

int main(int argc, char* argv[])
{
    // The layer effects' property panels, before any panel can be asked for.
    Nuvra::Document::RegisterEffectPanels();
    // The formats' save-option panels, before the first save dialog.
    Nuvra::Document::FileFormat::RegisterSavePanels();
    return Nuvra::lentikoMain(argc, argv, [] { return std::make_unique<Nuvra::PluginUI>(); });
}
