#pragma once

// The program logs a failed signal connection and goes on; a test fails on one, so that a broken
// connection of ours is still caught. failOnBrokenConnections() puts a handler in front of the
// one installed now (the program's log, where the application object installed it): every message
// still reaches that one, and a message that reports a failed connection fails the running test.

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <gtest/gtest.h>

namespace Nuvra::Test {

inline QtMessageHandler& handlerBehindBrokenConnections()
{
    static QtMessageHandler previous = nullptr;
    return previous;
}

inline void failOnBrokenConnections()
{
    static const bool installed = [] {
        handlerBehindBrokenConnections()
            = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
                  if (QtMessageHandler previous = handlerBehindBrokenConnections())
                      previous(type, context, message);
                  if (message.startsWith(QLatin1String("QObject::connect")))
                      ADD_FAILURE() << "a signal connection failed: " << message.toStdString();
              });
        return true;
    }();
    (void)installed;
}

} // namespace Nuvra::Test
