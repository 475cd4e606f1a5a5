#include "app/lentikomain.h"
#include "app/mainwindow/pluginui.h"

int main(int argc, char* argv[])
{
    return Nuvra::lentikoMain(argc, argv, [] { return std::make_unique<Nuvra::PluginUI>(); });
}
