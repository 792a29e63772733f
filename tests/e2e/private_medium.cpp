// The private medium: unshare the mount namespace once, mount a tmpfs just
// large enough for the files, copy them in with their permissions.
#include "private_medium.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "file_bytes.h"

namespace fs = std::filesystem;

namespace e2e {

namespace {

std::string Failure(const std::string& what) { return what + ": " + std::strerror(errno); }

// Mounts made from here on stay in this process and its children.
std::string EnterPrivateNamespace() {
    static std::string reason = [] {
        if (unshare(CLONE_NEWNS) != 0) return Failure("unshare(CLONE_NEWNS)");
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return Failure("making / private");
        return std::string();
    }();
    return reason;
}

struct SavedFile {
    std::string name;
    std::string bytes;
    fs::perms permissions;
};

}  // namespace

PrivateMedium::PrivateMedium(const std::string& directory) : directory_(directory) {
    reason_ = EnterPrivateNamespace();
    if (!reason_.empty()) return;
    std::vector<SavedFile> files;
    size_t total = 0;
    for (const auto& entry : fs::directory_iterator(directory_)) {
        if (!entry.is_regular_file()) continue;
        files.push_back({entry.path().filename(), ReadFileBytes(entry.path()), entry.status().permissions()});
        total += files.back().bytes.size();
    }
    // Room for the files and 64 KiB besides, in whole pages.
    std::string options = "size=" + std::to_string((total / 4096 + files.size() + 16) * 4096) + ",mode=0700";
    if (mount("none", directory_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
        reason_ = Failure("mounting a tmpfs");
        return;
    }
    mounted_ = true;
    for (const SavedFile& file : files) {
        std::string path = directory_ + "/" + file.name;
        std::ofstream(path, std::ios::binary) << file.bytes;
        fs::permissions(path, file.permissions);
        if (fs::file_size(path) != file.bytes.size()) reason_ = "copying " + file.name + " onto the tmpfs failed";
    }
}

PrivateMedium::~PrivateMedium() {
    if (mounted_) umount2(directory_.c_str(), MNT_DETACH);
}

std::string PrivateMedium::Fill() {
    int fd = open((directory_ + "/FILLER").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Failure("creating FILLER");
    static const char block[4096] = {};
    std::string result;
    while (true) {
        ssize_t n = write(fd, block, sizeof block);
        if (n > 0 || (n < 0 && errno == EINTR)) continue;
        if (n < 0 && errno != ENOSPC) result = Failure("writing FILLER");
        break;
    }
    close(fd);
    return result;
}

std::string PrivateMedium::MakeReadOnly() {
    if (mount("none", directory_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        return Failure("remounting read-only");
    return "";
}

bool PrepareMedium(Medium kind, const std::string& directory, const std::string& caseName,
                   std::optional<PrivateMedium>& medium, std::string& skipped) {
    if (kind == Medium::Own) return true;
    medium.emplace(directory);
    if (medium->Reason().empty()) return true;
    skipped += caseName + ": no private tmpfs on this machine (" + medium->Reason() + ")\n";
    return false;
}

}  // namespace e2e
