// The command line as on any Linux command: --help and --version print
// their text and end with exit code 0 before the terminal is touched, with
// or without a terminal; every other argument is ignored, as on the PC.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "demo_directory.h"
#include "e2e_common.h"
#include "setup_roads.h"

using namespace e2e;

namespace {

// Runs the launcher in a demo directory with `arguments` until it ends; its
// standard output through a pipe when `piped`, else on the terminal.
void RunToTheEnd(TerminalSession& term, const DemoDirectory& demo, const std::vector<std::string>& arguments,
                 bool piped) {
    Launch launch = demo.LaunchLauncher();
    launch.arguments = arguments;
    launch.stdoutToPipe = piped;
    ASSERT_TRUE(term.Start(launch));
    ASSERT_TRUE(term.WaitExit());
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names of the variables the help lists under "Environment:".
std::set<std::string> HelpVariables(const std::string& help) {
    std::set<std::string> names;
    size_t start = help.find("\nEnvironment:\n");
    size_t end = help.find("\n\n", start + 1);
    std::istringstream section(help.substr(start, end - start));
    std::string line;
    std::regex entry("^  ([A-Z_]+) ");
    std::smatch match;
    while (std::getline(section, line))
        if (std::regex_search(line, match, entry)) names.insert(match[1]);
    return names;
}

}  // namespace

// --help and --version, also after other arguments, on the terminal and
// into a pipe: the text alone, exit code 0, no control sequence sent and
// the terminal's modes as they were.
TEST(CommandLine, HelpAndVersionPrintTheirTextAndLeaveTheTerminalAlone) {
    struct Case {
        std::vector<std::string> arguments;
        bool piped;
        bool help;
    } cases[] = {
        {{"--help"}, false, true},      {{"--version"}, false, false}, {{"extra", "--version", "--help"}, false, false},
        {{"/?", "--help"}, true, true}, {{"--version"}, true, false},
    };
    const std::string version = std::string("QUENDRAL.EXE ") + QUENDRAL_VERSION + "\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments) + (c.piped ? " piped" : ""));
        DemoDirectory demo(Launcher, Player);
        TerminalSession term;
        RunToTheEnd(term, demo, c.arguments, c.piped);
        EXPECT_TRUE(term.Exit().exited);
        EXPECT_EQ(term.Exit().code, 0);
        std::string text = c.piped ? term.StandardOutput() : term.RawOutput();
        if (!c.piped) {
            // The terminal's own line ends: LF became CR LF on the way.
            text = std::regex_replace(text, std::regex("\r\n"), "\n");
            EXPECT_EQ(text.find('\x1b'), std::string::npos) << term.Dump();
        } else {
            EXPECT_EQ(term.RawOutput(), "");
        }
        if (c.help) {
            EXPECT_EQ(text.rfind("Usage: QUENDRAL.EXE [--help | --version]\n", 0), 0u) << text;
            for (const char* part : {"demo's\ndirectory", "80x25", "80x24", "PG UP", "ESC", "Exit status:", "255"})
                EXPECT_NE(text.find(part), std::string::npos) << part;
            std::set<std::string> expected = {"ULTRASND",
                                              "NO_COLOR",
                                              "QUENDRAL_TERMINAL_COLOURS",
                                              "ESCDELAY",
                                              "QUENDRAL_DOSBOX",
                                              "QUENDRAL_DOSBOX_OFF",
                                              "QUENDRAL_DOSBOX_KEEP"};
            EXPECT_EQ(HelpVariables(text), expected);
        } else {
            EXPECT_EQ(text, version);
        }
        EXPECT_TRUE(term.CheckTerminalRestored());
        EXPECT_EQ(term.TerminalModeDifference(), "");
        EXPECT_FALSE(demo.Exists("QUENDRAL.BAK"));
    }
}

// Other arguments change nothing: the setup screen comes as without them.
TEST(CommandLine, OtherArgumentsAreIgnored) {
    DemoDirectory demo(Launcher, Player);
    TerminalSession term;
    Launch launch = demo.LaunchLauncher();
    launch.arguments = {"-h", "/?", "--helpx", "-version", "@QUENDRAL.BAK"};
    ASSERT_TRUE(term.Start(launch));
    ASSERT_TRUE(term.WaitFor(SoundCardTitle));
    ASSERT_TRUE(term.Type("<Esc>"));
    ASSERT_TRUE(term.WaitExit());
    EXPECT_EQ(term.Exit().code, 0);
    EXPECT_TRUE(term.Contains(ClosingLine));
    EXPECT_TRUE(term.CheckTerminalRestored());
}

// The README and the help name the same variables of the launcher's own.
TEST(CommandLine, HelpAndReadmeNameTheSameVariables) {
    DemoDirectory demo(Launcher, Player);
    TerminalSession term;
    RunToTheEnd(term, demo, {"--help"}, true);
    std::set<std::string> inHelp = HelpVariables(term.StandardOutput());
    const std::string readme = ReadFile(std::string(QUENDRAL_SOURCE_DIR) + "/README.md");
    ASSERT_FALSE(readme.empty());
    for (const std::string& name : inHelp) EXPECT_NE(readme.find("`" + name), std::string::npos) << name;
    std::regex own("QUENDRAL_[A-Z_]+");
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), own); it != std::sregex_iterator(); ++it) {
        std::string name = it->str();
        size_t at = static_cast<size_t>(it->position());
        if (at >= 2 && readme.compare(at - 2, 2, "-D") == 0) continue;  // a build option
        EXPECT_EQ(inHelp.count(name), 1u) << name << " is in the README but not in --help";
    }
}
