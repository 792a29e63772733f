// A limit on the size of the files this process writes, as a medium that
// fills up: a write past `bytes` fails with EFBIG (status 101), SIGXFSZ
// being ignored meanwhile. Holds for root, unlike permission bits. The
// previous limit and signal action come back when the object goes.
#pragma once

#include <sys/resource.h>

#include <csignal>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit previous_;
    struct sigaction previousAction_;
};
