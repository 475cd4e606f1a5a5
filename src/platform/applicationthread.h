#pragma once

// The application's desktop services (settings store, account, clipboard) belong to the thread of
// the application object. Worker threads get what they need of them as values handed over with
// their job, read before the job starts; a service reached from another thread is a programming
// error, so it stops the program instead of racing.

namespace Nuvra::Platform {

// True on the application object's thread, and while there is no application object (no
// worker of ours runs before it exists).
bool IsApplicationThread();

// Fatal (qFatal naming `service`) when not on the application object's thread.
void RequireApplicationThread(const char* service);

} // namespace Nuvra::Platform
