#pragma once

#include <functional>
#include <memory>

class QMainWindow;

namespace Nuvra {

// Makes the program's main window once the application object and the style exist.
using MainWindowFactory = std::function<std::unique_ptr<QMainWindow>()>;

// The program: application object, style, main window, event loop; the loop's exit status.
// Without a factory the window is the plain shell window.
int lentikoMain(int argc, char** argv);
int lentikoMain(int argc, char** argv, const MainWindowFactory& makeWindow);

} // namespace Nuvra
