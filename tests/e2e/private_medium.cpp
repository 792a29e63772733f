// The private medium: a tmpfs (private_mount.h) just large enough for the
// files, with copies of them and their permissions.
#include "private_medium.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "file_bytes.h"
#include "private_mount.h"

namespace fs = std::filesystem;

namespace e2e {

namespace {

// Reads errno when called, so it must be called right after the call that failed.
std::string Failure(const std::string& what) { return what + ": " + std::strerror(errno); }

struct SavedFile {
    std::string name;
    std::string bytes;
    fs::perms permissions;
};

}  // namespace

PrivateMedium::PrivateMedium(const std::string& directory) : directory_(directory) {
    std::vector<SavedFile> files;
    size_t total = 0;
    for (const auto& entry : fs::directory_iterator(directory_)) {
        // Only regular files are copied onto the tmpfs.
        if (!entry.is_regular_file()) continue;
        files.push_back({entry.path().filename(), ReadFileBytes(entry.path()), entry.status().permissions()});
        total += files.back().bytes.size();
    }
    // Room for the files and 64 KiB besides, in whole pages.
    std::string options = "size=" + std::to_string((total / 4096 + files.size() + 16) * 4096) + ",mode=0700";
    // For three files of 10000 bytes in all, the size is 10000/4096 = 2 pages, plus 3 plus 16, so
    // 21 pages or 86016 bytes; a failed mount leaves the reason and mounted_ false.
    reason_ = MountTmpfs(directory_, options.c_str());
    if (!reason_.empty()) return;
    // Set only after a successful mount, so the destructor never unmounts what this object did not
    // mount.
    mounted_ = true;
    for (const SavedFile& file : files) {
        std::string path = directory_ + "/" + file.name;
        std::ofstream(path, std::ios::binary) << file.bytes;
        fs::permissions(path, file.permissions);
        // The loop goes on after a short copy, and a later one overwrites the recorded reason.
        if (fs::file_size(path) != file.bytes.size()) reason_ = "copying " + file.name + " onto the tmpfs failed";
    }
}

PrivateMedium::~PrivateMedium() {
    if (mounted_) UnmountTmpfs(directory_);
}

std::string PrivateMedium::Fill() {
    int fd = open((directory_ + "/FILLER").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Failure("creating FILLER");
    static const char block[4096] = {};
    std::string result;
    while (true) {
        ssize_t n = write(fd, block, sizeof block);
        // Any write of some bytes, and any write interrupted by a signal, is repeated; ENOSPC is
        // the expected end and leaves the result empty.
        if (n > 0 || (n < 0 && errno == EINTR)) continue;
        if (n < 0 && errno != ENOSPC) result = Failure("writing FILLER");
        break;
    }
    close(fd);
    return result;
}

std::string PrivateMedium::MakeReadOnly() { return RemountReadOnly(directory_); }

bool PrepareMedium(Medium kind, const std::string& directory, const std::string& caseName,
                   std::optional<PrivateMedium>& medium, std::string& skipped) {
    if (kind == Medium::Own) return true;
    // With a reason set, the object stays in `medium` while false is returned.
    medium.emplace(directory);
    if (medium->Reason().empty()) return true;
    skipped += caseName + ": no private tmpfs on this machine (" + medium->Reason() + ")\n";
    return false;
}

}  // namespace e2e
