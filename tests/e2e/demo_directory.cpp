// Temporary demo directories and the fake player's log.
#include "demo_directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "demo_files.h"
#include "file_bytes.h"

namespace fs = std::filesystem;

namespace e2e {

namespace {

// Reads the fake player's log field by field.
class LogReader {
public:
    // Holds a reference, not a copy, so the string it reads must outlive the reader; pos_ only
    // moves forward.
    explicit LogReader(const std::string& bytes) : bytes_(bytes) {}
    bool AtEnd() const { return pos_ >= bytes_.size(); }
    bool NextIsDigit() const { return pos_ < bytes_.size() && bytes_[pos_] >= '0' && bytes_[pos_] <= '9'; }

    // The next word, up to a blank or a line feed (which is left in place).
    std::string Word() {
        // Stops before the blank or line feed and leaves it for Take; at either of them, or at the
        // end, the word is empty.
        size_t end = bytes_.find_first_of(" \n", pos_);
        if (end == std::string::npos) end = bytes_.size();
        std::string word = bytes_.substr(pos_, end - pos_);
        pos_ = end;
        return word;
    }
    bool Take(char c) {
        if (pos_ < bytes_.size() && bytes_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // "<length> <bytes>\n"
    bool Counted(std::string& out) {
        std::string length = Word();
        // The length must be all digits and followed by exactly one blank.
        if (length.empty() || length.find_first_not_of("0123456789") != std::string::npos || !Take(' ')) return false;
        size_t n = std::stoul(length);
        // At least one byte must remain after the n counted bytes, for the closing line feed: "3
        // abc\n" has pos_ 2 after the blank, and 2 + 3 = 5 is below the size 6.
        if (pos_ + n >= bytes_.size()) return false;
        out = bytes_.substr(pos_, n);
        pos_ += n;
        return Take('\n');
    }
    // The rest of the line as words.
    std::vector<std::string> Words() {
        // Each word must be preceded by a blank, so this stops at the line feed without taking it.
        std::vector<std::string> words;
        while (Take(' ')) words.push_back(Word());
        return words;
    }

private:
    const std::string& bytes_;
    size_t pos_ = 0;
};

}  // namespace

std::vector<FakePlayerRun> ParseFakePlayerLog(const std::string& bytes, std::string* error) {
    std::vector<FakePlayerRun> runs;
    LogReader in(bytes);
    // Gives back the runs completed so far; the error counts runs from 1 and names the one being
    // read.
    auto fail = [&](const std::string& what) {
        if (error) *error = "fake player log, run " + std::to_string(runs.size() + 1) + ": " + what;
        return runs;
    };
    while (!in.AtEnd()) {
        FakePlayerRun run;
        if (in.Word() != "run" || !in.Take(' ')) return fail("expected 'run'");
        // Not checked: a number that does not parse becomes 0.
        run.run = std::atoi(in.Word().c_str());
        if (!in.Take('\n')) return fail("bad run line");
        while (true) {
            std::string field = in.Word();
            if (field == "end") {
                if (!in.Take('\n')) return fail("bad end");
                break;
            }
            if (!in.Take(' ')) return fail("field '" + field + "' has no value");
            if (field == "args") {
                // The count is read and dropped; the arguments are collected from the "arg" lines
                // instead.
                in.Word();
                if (!in.Take('\n')) return fail("bad args line");
            } else if (field == "arg" || field == "cwd") {
                std::string value;
                if (!in.Counted(value)) return fail("bad " + field);
                if (field == "arg") {
                    run.arguments.push_back(value);
                } else {
                    run.directory = value;
                }
            } else if (field == "response") {
                std::string value;
                // A counted value starts with its length's digit; otherwise only "none" is
                // accepted and response stays nullopt.
                if (in.NextIsDigit()) {
                    if (!in.Counted(value)) return fail("bad response");
                    run.response = value;
                } else if (in.Word() != "none" || !in.Take('\n')) {
                    return fail("bad response");
                }
            } else if (field == "terminal") {
                std::vector<std::string> flags = {in.Word()};
                for (const std::string& w : in.Words()) flags.push_back(w);
                // Exactly three flags; any flag other than "1" reads as false.
                if (flags.size() != 3 || !in.Take('\n')) return fail("bad terminal line");
                run.stdinTerminal = flags[0] == "1";
                run.canonical = flags[1] == "1";
                run.echo = flags[2] == "1";
            } else if (field == "env") {
                std::string name = in.Word();
                if (!in.Take(' ')) return fail("bad env line");
                std::string value;
                if (in.NextIsDigit()) {
                    if (!in.Counted(value)) return fail("bad env value");
                    run.environment[name] = value;
                } else if (in.Word() == "unset" && in.Take('\n')) {
                    run.environment[name] = std::nullopt;
                } else {
                    return fail("bad env value");
                }
            } else {
                return fail("unknown field '" + field + "'");
            }
        }
        // A run is kept only once its "end" line has been read, so a log cut short fails rather
        // than yielding a partial run.
        runs.push_back(run);
    }
    return runs;
}

DemoDirectory::DemoDirectory(const std::string& launcherPath, const std::string& playerPath) {
    // mkdtemp fills in the X's in place; when it fails path_ stays empty and the destructor
    // removes nothing.
    char pattern[] = "/tmp/quendral-e2e-demo-XXXXXX";
    if (!mkdtemp(pattern)) {
        ADD_FAILURE() << "mkdtemp failed";
        return;
    }
    path_ = pattern;
    std::error_code error;
    fs::copy_file(launcherPath, path_ + "/QUENDRAL.EXE", error);
    if (error) ADD_FAILURE() << "cannot copy " << launcherPath << ": " << error.message();
    fs::copy_file(playerPath, path_ + "/QUENDRAL.00H", error);
    if (error) ADD_FAILURE() << "cannot copy " << playerPath << ": " << error.message();
    for (const std::string& name : DemoFileNames()) {
        // Position 9 is the extension after "QUENDRAL.": the .EXE and .00H copies are kept, and
        // each other name gets a line of text naming itself.
        if (name.compare(9, 3, "EXE") != 0 && name.compare(9, 3, "00H") != 0) {
            Write(name, name + ": placeholder data file for tests\n");
        }
    }
}

DemoDirectory::~DemoDirectory() {
    if (path_.empty()) return;
    std::error_code ignored;
    // Tests may have taken write permission away; removal needs it back.
    fs::permissions(path_, fs::perms::owner_all, ignored);
    fs::remove_all(path_, ignored);
    // The log and its ".count" companion sit beside the directory (path_ plus a suffix), not
    // inside it, so remove_all leaves them behind.
    fs::remove(PlayerLog(), ignored);
    fs::remove(PlayerLog() + ".count", ignored);
}

std::vector<FakePlayerRun> DemoDirectory::PlayerRuns() const {
    std::string error;
    // An absent or empty log gives no bytes, hence no runs and no error.
    std::vector<FakePlayerRun> runs = ParseFakePlayerLog(ReadFileBytes(PlayerLog()), &error);
    if (!error.empty()) ADD_FAILURE() << error;
    return runs;
}

namespace {

// True when the launcher prints a notice at this local time: 30 May, 24 and
// 25 December, 1 January, and Sunday mornings from 06:00 to 11:59.
bool NoticeDue(const std::tm& t) {
    // tm_mon counts from 0 and tm_wday 0 is Sunday.
    int month = t.tm_mon + 1;
    return (month == 5 && t.tm_mday == 30) || (month == 12 && (t.tm_mday == 24 || t.tm_mday == 25)) ||
           (month == 1 && t.tm_mday == 1) || (t.tm_wday == 0 && t.tm_hour >= 6 && t.tm_hour < 12);
}

}  // namespace

std::string PlainDayZone() {
    const std::time_t now = std::time(nullptr);
    // UTC first, then zones further and further away, east and west.
    for (int hours : {0, 7, -7, 13, -11, 4, -4, 10, -10}) {
        bool plain = true;
        // Plain from now for three hours, checked every ten minutes.
        for (std::time_t at = now; at <= now + 3 * 3600 && plain; at += 600) {
            // Shifting the time itself and reading it as UTC gives the wall clock of a zone with
            // that offset.
            std::time_t local = at + hours * 3600;
            std::tm t;
            gmtime_r(&local, &t);
            plain = !NoticeDue(t);
        }
        if (plain) {
            char zone[32];
            // POSIX counts offsets west of Greenwich as positive: UTC+7 is "<+07>-7".
            std::snprintf(zone, sizeof zone, "<%+03d>%d", hours, -hours);
            return zone;
        }
    }
    // Reached only when every candidate zone has a notice due within the window.
    return "UTC";
}

Launch DemoDirectory::LaunchLauncher() const {
    Launch launch;
    launch.program = "./QUENDRAL.EXE";
    launch.directory = path_;
    // The log path lies outside the demo directory, so the fake player's log never appears in
    // Names().
    launch.environment["FAKE_PLAYER_LOG"] = PlayerLog();
    launch.environment["TZ"] = PlainDayZone();
    return launch;
}

void DemoDirectory::Remove(const std::string& name) const {
    std::error_code ignored;
    fs::remove(path_ + "/" + name, ignored);
}

void DemoDirectory::Write(const std::string& name, const std::string& bytes) const {
    // Truncates an existing file; if the file cannot be opened nothing is written and nothing is
    // reported.
    std::ofstream(path_ + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
}

std::string DemoDirectory::Read(const std::string& name) const { return ReadFileBytes(path_ + "/" + name); }

bool DemoDirectory::Exists(const std::string& name) const {
    std::error_code ignored;
    // symlink_status does not follow links, so a dangling symlink still counts as present.
    return fs::symlink_status(path_ + "/" + name, ignored).type() != fs::file_type::not_found;
}

std::vector<std::string> DemoDirectory::Names() const {
    std::vector<std::string> names;
    std::error_code ignored;
    // Only the bare file names, sorted so that tests can compare whole lists.
    for (const auto& entry : fs::directory_iterator(path_, ignored)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace e2e
