// The launcher under a faked clock, through libfaketime.
#include "faked_clock.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace e2e {

// libfaketime, as Debian's faketime package installs it; empty when it is not there.
std::string FindLibFaketime() {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator("/usr/lib", ignored)) {
        fs::path library = entry.path() / "faketime" / "libfaketime.so.1";
        if (fs::exists(library, ignored)) return library;
    }
    return "";
}

// What the launcher needs preloaded to see the faked clock. A sanitizer
// runtime loaded as a library of its own must come first, so it goes in front.
static std::string Preload(const std::string& libfaketime) {
    std::string preload = libfaketime;
#ifdef QUENDRAL_SANITIZE
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        size_t at = line.find('/');
        if (at != std::string::npos && line.find("/libasan.so", at) != std::string::npos) {
            preload = line.substr(at) + ":" + preload;
            break;
        }
    }
#endif
    return preload;
}

// The launcher in `demo` with the real clock starting at `when`, local time
// in a zone 14 hours ahead of UTC: a date or an hour taken in UTC instead of
// local time would be another day's.
Launch LaunchAt(const DemoDirectory& demo, const std::string& libfaketime, const std::string& when) {
    Launch launch = demo.LaunchLauncher();
    launch.environment["LD_PRELOAD"] = Preload(libfaketime);
    launch.environment["FAKETIME"] = "@" + when;
    launch.environment["FAKETIME_DONT_FAKE_MONOTONIC"] = "1";
    launch.environment["TZ"] = "<+14>-14";
    return launch;
}

}  // namespace e2e
