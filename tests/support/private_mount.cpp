// Mounts in a mount namespace private to the test process, entered once.
#include "private_mount.h"

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
std::string Reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }
}  // namespace

std::string MountTmpfs(const std::string& directory, const char* options) {
    static bool privateNamespace = false;
    if (!privateNamespace) {
        if (unshare(CLONE_NEWNS) != 0) return Reason("unshare(CLONE_NEWNS)");
        // Mounts made from here on stay in this process's namespace.
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return Reason("making / private");
        privateNamespace = true;
    }
    if (mount("none", directory.c_str(), "tmpfs", 0, options) != 0) return Reason("mounting a tmpfs");
    return "";
}

std::string RemountReadOnly(const std::string& directory) {
    if (mount("none", directory.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        return Reason("remounting read-only");
    return "";
}

void UnmountTmpfs(const std::string& directory) { umount2(directory.c_str(), MNT_DETACH); }
