// Running an end-to-end scenario written as data.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "demo_directory.h"

namespace e2e {

// Reads every row the terminal holds and drops empty rows from the bottom, so an expected screen
// need not list blank rows under its last text. A fully blank screen gives an empty vector.
std::vector<std::string> ScreenRows(const TerminalSession& term) {
    std::vector<std::string> rows;
    for (int row = 0; row < term.Rows(); ++row) rows.push_back(term.RowText(row));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

// Returns an empty string when the two are equal. Otherwise it walks up to the longer length:
// equal rows are prefixed with two spaces, and differing rows show the expected row with "-" then
// the actual one with "+". A row past the end of one side appears only on the other. For example,
// expected {"a","b"} against actual {"a"} gives "   0|a" then "-  1|b".
std::string RowDifference(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
    if (expected == actual) return "";
    std::ostringstream out;
    out << "rows differ (- expected, + actual):\n";
    size_t n = std::max(expected.size(), actual.size());
    for (size_t i = 0; i < n; ++i) {
        const std::string* e = i < expected.size() ? &expected[i] : nullptr;
        const std::string* a = i < actual.size() ? &actual[i] : nullptr;
        char number[24];
        std::snprintf(number, sizeof number, "%2zu", i);
        if (e && a && *e == *a) {
            out << "  " << number << "|" << *e << "\n";
            continue;
        }
        if (e) out << "- " << number << "|" << *e << "\n";
        if (a) out << "+ " << number << "|" << *a << "\n";
    }
    return out.str();
}

// Each call builds a fresh demo directory, so scenarios share no files or player runs.
void RunScenario(const Scenario& scenario, const std::string& launcherPath, const std::string& playerPath) {
    SCOPED_TRACE("scenario: " + scenario.name);
    DemoDirectory demo(launcherPath, playerPath);
    for (const std::string& name : scenario.omitFiles) demo.Remove(name);
    Launch launch = demo.LaunchLauncher();
    launch.rows = scenario.rows;
    launch.columns = scenario.columns;
    for (const auto& [name, value] : scenario.environment) launch.environment[name] = value;
    // Standard error is piped only when the scenario gives text for it. Otherwise it stays on the
    // terminal and shows up in the screen rows.
    launch.stderrToPipe = scenario.stderrText.has_value();

    TerminalSession term;
    ASSERT_TRUE(term.Start(launch));
    // The keys are typed only once the awaited text has appeared, or the output has gone quiet
    // when no text is given.
    if (!scenario.waitFor.empty()) {
        ASSERT_TRUE(term.WaitFor(scenario.waitFor));
    } else {
        ASSERT_TRUE(term.WaitQuiet(200));
    }
    if (!scenario.keys.empty()) {
        ASSERT_TRUE(term.Type(scenario.keys));
    }
    // The test stops here if the program never ends. The checks below then dump the terminal on
    // failure.
    ASSERT_TRUE(term.WaitExit());

    EXPECT_TRUE(term.Exit().exited) << term.Dump();
    EXPECT_EQ(term.Exit().code, scenario.exitCode) << term.Dump();
    term.CheckTerminalRestored();
    // An empty expected screen means the screen is not compared at all.
    if (!scenario.screen.empty()) {
        std::string difference = RowDifference(scenario.screen, ScreenRows(term));
        EXPECT_TRUE(difference.empty()) << difference;
    }
    if (scenario.stderrText) {
        EXPECT_EQ(term.StandardError(), *scenario.stderrText);
    }
    for (const FileExpectation& file : scenario.files) {
        // A file expectation without bytes means the file must be absent.
        if (!file.bytes) {
            EXPECT_FALSE(demo.Exists(file.name)) << file.name << " should not exist";
        } else {
            EXPECT_TRUE(demo.Exists(file.name)) << file.name << " should exist";
            EXPECT_EQ(demo.Read(file.name), *file.bytes) << file.name;
        }
    }
    // A negative playerRuns leaves the player's runs unchecked.
    if (scenario.playerRuns >= 0) {
        EXPECT_EQ(static_cast<int>(demo.PlayerRuns().size()), scenario.playerRuns);
    }
}

}  // namespace e2e
