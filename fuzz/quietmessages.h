#pragma once

#include <QtCore/QtGlobal>

#include <cstdlib>

namespace Nuvra::Fuzz {

// Qt's messages would flood the fuzzer's output; a fatal one still ends the run as a crash.
inline void quietMessages(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace Nuvra::Fuzz
