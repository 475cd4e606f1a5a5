#pragma once

// A disk that takes its time over fdatasync, as a busy one does. The test program's own fdatasync
// (slowdisk.cpp, linked into the programs that use this) stands in front of the C library's, so
// every library of the process meets it: while a SlowDisk lives, each call waits the given time
// and is counted for the thread that made the SlowDisk or for the others.

namespace Nuvra::Test {

class SlowDisk
{
public:
    explicit SlowDisk(int delayMs);
    ~SlowDisk();
    SlowDisk(const SlowDisk&) = delete;
    SlowDisk& operator=(const SlowDisk&) = delete;

    int callsOnOwnThread() const;
    int callsElsewhere() const;
};

} // namespace Nuvra::Test
