// libFuzzer harness of the ICC profile reader: any bytes must be refused cleanly or loaded; what
// loads must save, the saved profile must load again, and saving that gives the same bytes.

#include "cmm/profile/cprofile.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void quietMessages(QtMsgType type, const QMessageLogContext&, const QString&)
{
    if (type == QtFatalMsg)
        std::abort();
}

QByteArray save(const Nuvra::CMM::cProfile& p)
{
    QBuffer buffer;
    if (!p.Save(buffer))
        __builtin_trap(); // a loaded profile must be writable
    return buffer.data();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler(quietMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Nuvra::CMM::cProfile;
    cProfile first;
    if (!first.Load(data, size))
        return 0;
    const QByteArray once = save(first);

    cProfile second;
    if (!second.Load(reinterpret_cast<const unsigned char*>(once.constData()), static_cast<unsigned long>(once.size())))
        __builtin_trap(); // what we write must read back
    if (second.colorSpace != first.colorSpace || second.pcs != first.pcs || second.deviceClass != first.deviceClass
        || second.Tags().size() != first.Tags().size())
        __builtin_trap();
    if (save(second) != once)
        __builtin_trap(); // writing is stable after one round
    return 0;
}
