#pragma once

namespace Nuvra {

// The program: application object, style, main window, event loop; the loop's exit status.
int lentikoMain(int argc, char** argv);

} // namespace Nuvra
