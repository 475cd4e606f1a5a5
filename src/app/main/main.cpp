#include "app/lentikomain.h"
#include "app/mainwindow/pluginui.h"
#include "panels/effects/embossui.h"

int main(int argc, char* argv[])
{
    // The layer effects' property panels, before any panel can be asked for.
    Nuvra::Document::RegisterEffectPanels();
    return Nuvra::lentikoMain(argc, argv, [] { return std::make_unique<Nuvra::PluginUI>(); });
}
