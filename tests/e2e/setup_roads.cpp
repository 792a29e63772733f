// Roads through the setup screen, the replayed alternate screen and the
// unread terminal input.
#include "setup_roads.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstring>

#include "e2e_common.h"
#include "file_bytes.h"

namespace e2e {

namespace {

// Titles are matched against the screen text with WaitFor, so each must equal the shown text
// exactly.
const char* const IrqTitle = "Select which IRQ you want to use";
const char* const PortTitle = "Select which port number you want to use";
const char* const RateTitle = "Select what sample rate to use";
const char* const DmaTitle = "Select which DMA channel you want to use";
const char* const SerialTitle = "Select which port you want to use as silent output";
const char* const StartTitle = "Are you ready to see the demo, or not?";

}  // namespace

// Each road is an ordered list of title and keys. Enter alone accepts whatever entry is
// highlighted when the question appears.
Road UltrasoundRoad() {
    return {{SoundCardTitle, "<Enter>"}, {IrqTitle, "<Enter>"}, {PortTitle, "<Enter>"}, {StartTitle, "<Enter>"}};
}

Road StereoSoundblaster16Road() {
    return {{SoundCardTitle, "<Down><Enter>"},
            {IrqTitle, "<Enter>"},
            {PortTitle, "<Enter>"},
            {RateTitle, "<Enter>"},
            {DmaTitle, "<Enter>"},
            {StartTitle, "<Enter>"}};
}

// From the first entry, seven Downs highlight the eighth sound card entry. This road answers a
// serial port question instead of a port and sample rate.
Road NoSoundRoad() {
    return {{SoundCardTitle, "<Down><Down><Down><Down><Down><Down><Down><Enter>"},
            {IrqTitle, "<Enter>"},
            {SerialTitle, "<Enter>"},
            {StartTitle, "<Enter>"}};
}

// Four Downs pick the fifth card, three Downs pick the fourth IRQ entry, and one Down picks the
// sample rate after the first.
Road MonoSoundblasterProRoad() {
    return {{SoundCardTitle, "<Down><Down><Down><Down><Enter>"},
            {IrqTitle, "<Down><Down><Down><Enter>"},
            {PortTitle, "<Enter>"},
            {RateTitle, "<Down><Enter>"},
            {DmaTitle, "<Enter>"},
            {StartTitle, "<Enter>"}};
}

// Each question's keys are typed only after its title has appeared. The road stops at the first
// step that fails.
bool TakeRoad(TerminalSession& term, const Road& road) {
    for (const Question& question : road) {
        if (!term.WaitFor(question.title)) return false;
        if (!term.Type(question.keys)) return false;
    }
    return true;
}

std::vector<std::string> RowsBeforeLeavingAltScreen(const TerminalSession& term) {
    const std::string& raw = term.RawOutput();
    // Only the last time the output leaves the alternate screen counts. When it never does, the
    // result is empty.
    size_t leave = raw.rfind("\x1b[?1049l");
    if (leave == std::string::npos) return {};
    // A fresh emulator of the session's size replays the raw bytes up to, but not including, the
    // leave sequence. With the alternate screen enabled, it then holds what was shown at that
    // moment.
    VTerm* vt = vterm_new(term.Rows(), term.Columns());
    vterm_set_utf8(vt, 1);
    VTermScreen* screen = vterm_obtain_screen(vt);
    vterm_screen_enable_altscreen(screen, 1);
    vterm_screen_reset(screen, 1);
    vterm_input_write(vt, raw.data(), leave);
    std::vector<std::string> rows;
    for (int row = 0; row < term.Rows(); ++row) {
        char text[1024];
        // The rectangle covers one row, from column 0 to the terminal's width.
        size_t length = vterm_screen_get_text(screen, text, sizeof text, VTermRect{row, row + 1, 0, term.Columns()});
        std::string line(text, length);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        rows.push_back(line);
    }
    vterm_free(vt);
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

// readlink does not end the path with a zero byte, so the returned length builds the string. Any
// failure gives an empty string.
std::string TerminalPath(pid_t pid) {
    char path[256];
    ssize_t n = readlink(("/proc/" + std::to_string(pid) + "/fd/0").c_str(), path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

std::string UnreadInput(const std::string& terminalPath) {
    // O_NONBLOCK and zero VMIN and VTIME make each read return at once with whatever is queued.
    // The loop ends when read returns 0 or an error.
    int fd = open(terminalPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "error: cannot open '" + terminalPath + "': " + std::strerror(errno);
    termios saved{};
    if (tcgetattr(fd, &saved) != 0) {
        close(fd);
        return "error: " + terminalPath + " is not a terminal";
    }
    // Without canonical mode a line not yet ended can be read too.
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &raw);
    std::string unread;
    char buffer[256];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) unread.append(buffer, static_cast<size_t>(n));
    // The saved modes are put back before closing, so reading leaves the terminal as it was found.
    tcsetattr(fd, TCSANOW, &saved);
    close(fd);
    return unread;
}

// The whole records in the fake player's log; a record may be half written.
static size_t PlayerRecords(const DemoDirectory& demo) {
    const std::string log = ReadFileBytes(demo.PlayerLog());
    size_t records = 0;
    // A record counts only once its "\nend\n" has been written. For example, "a\nend\nb\nend\nc"
    // counts 2.
    for (size_t at = log.find("\nend\n"); at != std::string::npos; at = log.find("\nend\n", at + 1)) ++records;
    return records;
}

std::function<bool(const TerminalSession&)> PlayerRan(const DemoDirectory& demo, size_t runs) {
    // The predicate keeps a reference to demo, so demo must outlive it.
    return [&demo, runs](const TerminalSession&) { return PlayerRecords(demo) == runs; };
}

std::function<bool(const TerminalSession&)> PlayerWaitsForAKey(const DemoDirectory& demo, size_t runs) {
    return [&demo, runs](const TerminalSession& t) {
        // The record count alone is not enough here: the terminal's modes must also differ from
        // normal.
        return PlayerRecords(demo) == runs && !t.TerminalModeDifference().empty();
    };
}

bool StartAndReachRun(TerminalSession& term, const DemoDirectory& demo, int run, const EnvironmentChanges& more) {
    Launch launch = demo.LaunchLauncher();
    // For run 2 this sets FAKE_PLAYER_WAIT_KEY_2 to "1". Entries in `more` are applied afterwards
    // and can override it.
    launch.environment["FAKE_PLAYER_WAIT_KEY_" + std::to_string(run)] = "1";
    for (const auto& [name, value] : more) launch.environment[name] = value;
    if (!term.Start(launch) || !TakeRoad(term, UltrasoundRoad())) return false;
    return term.WaitUntil(PlayerWaitsForAKey(demo, static_cast<size_t>(run)), "the player waiting for a key");
}

bool StartAndRunToTheEnd(TerminalSession& term, const DemoDirectory& demo, const EnvironmentChanges& more) {
    Launch launch = demo.LaunchLauncher();
    for (const auto& [name, value] : more) launch.environment[name] = value;
    // The && chain stops at the first step that fails.
    return term.Start(launch) && TakeRoad(term, UltrasoundRoad()) && term.WaitExit();
}

}  // namespace e2e
