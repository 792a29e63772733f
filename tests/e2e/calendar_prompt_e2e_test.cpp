// The ENTER prompt of the calendar notices takes keys as the PC's line
// reader does: special keys (arrows in both forms, function keys, ESC, Alt
// chords) are neither echoed nor held and never end the line; printable
// characters, BACKSPACE and ENTER work as in any line.
#include <gtest/gtest.h>

#include <optional>

#include "demo_directory.h"
#include "e2e_common.h"
#include "faked_clock.h"
#include "setup_roads.h"

using namespace e2e;

namespace {

const char* const Prompt = "Confirm by pressing ENTER: ";

}  // namespace

TEST(CalendarPrompt, SpecialKeysAreNeitherEchoedNorHeld) {
    REQUIRE_LIBFAKETIME(libfaketime);
    DemoDirectory demo(Launcher, Player);
    TerminalSession term;
    ASSERT_TRUE(term.Start(LaunchAt(demo, libfaketime, "2024-12-24 18:00:00")));
    ASSERT_TRUE(term.WaitFor(Prompt));
    struct Step {
        const char* name;
        const char* keys;  // notation; raw bytes sent at once when `form` is empty
        std::optional<KeyForm> form;
        const char* shown;  // the prompt's line afterwards
    } steps[] = {
        {"a printable character", "o", KeyForm::Csi, "Confirm by pressing ENTER: o"},
        {"arrows, CSI form", "<Up><Down><Left><Right>", KeyForm::Csi, "Confirm by pressing ENTER: o"},
        {"arrows, SS3 form", "<Up><Down><Home><End>", KeyForm::Ss3, "Confirm by pressing ENTER: o"},
        {"page and editing keys", "<PgUp><PgDn><Ins><Del>", KeyForm::Csi, "Confirm by pressing ENTER: o"},
        {"function keys", "<F1><F4><F5><F10>", KeyForm::Csi, "Confirm by pressing ENTER: o"},
        {"a lone ESC", "<Esc>", KeyForm::Csi, "Confirm by pressing ENTER: o"},
        {"Alt chords, one of them UTF-8", "\x1bx\x1b\xc3\xa9", std::nullopt, "Confirm by pressing ENTER: o"},
        {"more characters", "kx", KeyForm::Csi, "Confirm by pressing ENTER: okx"},
        {"BACKSPACE", "<Backspace>", KeyForm::Csi, "Confirm by pressing ENTER: ok"},
        {"a UTF-8 character and BACKSPACE", "\xc3\xa9<Backspace>!", KeyForm::Csi, "Confirm by pressing ENTER: ok!"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.form) {
            ASSERT_TRUE(term.Type(step.keys, *step.form));
        } else {
            term.Send(step.keys);
            ASSERT_TRUE(term.WaitQuiet());
        }
        EXPECT_EQ(term.RowText(1), step.shown);
        EXPECT_EQ(term.Cursor().row, 1);
        EXPECT_EQ(term.Cursor().column, static_cast<int>(std::string(step.shown).size()));
        EXPECT_FALSE(term.AltScreen()) << "a special key ended the line";
        EXPECT_TRUE(term.Running());
    }
    ASSERT_TRUE(term.Type("<Enter>"));
    ASSERT_TRUE(term.WaitFor(SoundCardTitle));
    ASSERT_TRUE(term.Type("<Esc>"));
    ASSERT_TRUE(term.WaitExit());
    EXPECT_EQ(term.Exit().code, 0);
    std::string difference =
        RowDifference({"Merry Christmas..", "Confirm by pressing ENTER: ok!", ClosingLine}, ScreenRows(term));
    EXPECT_TRUE(difference.empty()) << difference;
    EXPECT_TRUE(term.CheckTerminalRestored());
}

// Ctrl-C at the prompt ends as everywhere: "^C" after what was typed, exit
// code 255, the terminal's modes as they were.
TEST(CalendarPrompt, CtrlCAtThePromptEndsWith255) {
    REQUIRE_LIBFAKETIME(libfaketime);
    DemoDirectory demo(Launcher, Player);
    TerminalSession term;
    ASSERT_TRUE(term.Start(LaunchAt(demo, libfaketime, "2024-05-30 10:00:00")));
    ASSERT_TRUE(term.WaitFor(Prompt));
    ASSERT_TRUE(term.Type("ab<Up><C-c>"));
    ASSERT_TRUE(term.WaitExit());
    EXPECT_TRUE(term.Exit().exited);
    EXPECT_EQ(term.Exit().code, 255);
    std::string difference =
        RowDifference({"Today it's Zandrith's birthday..", "Confirm by pressing ENTER: ab^C"}, ScreenRows(term));
    EXPECT_TRUE(difference.empty()) << difference;
    EXPECT_TRUE(term.CheckTerminalRestored());
}

// Ctrl-Z at the prompt stops the launcher with the terminal's modes as they
// were; after resuming, the line goes on where it was.
TEST(CalendarPrompt, CtrlZStopsWithTheModesBackAndTheLineGoesOn) {
    REQUIRE_LIBFAKETIME(libfaketime);
    DemoDirectory demo(Launcher, Player);
    TerminalSession term;
    ASSERT_TRUE(term.Start(LaunchAt(demo, libfaketime, "2025-01-01 00:00:10")));
    ASSERT_TRUE(term.WaitFor(Prompt));
    ASSERT_TRUE(term.Type("ab<C-z>"));
    ASSERT_TRUE(term.WaitUntil([](const TerminalSession& t) { return t.Stopped(); }, "the launcher stopped"));
    EXPECT_EQ(term.TerminalModeDifference(), "");
    term.Continue();
    ASSERT_TRUE(term.WaitUntil([](const TerminalSession& t) { return !t.Stopped(); }, "the launcher running again"));
    ASSERT_TRUE(term.WaitUntil([](const TerminalSession& t) { return !t.TerminalModeDifference().empty(); },
                               "the line's own modes back"));
    ASSERT_TRUE(term.Type("c<Up><Enter>"));
    ASSERT_TRUE(term.WaitFor(SoundCardTitle));
    ASSERT_TRUE(term.Type("<Esc>"));
    ASSERT_TRUE(term.WaitExit());
    EXPECT_EQ(term.Exit().code, 0);
    std::vector<std::string> rows = ScreenRows(term);
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[1].substr(0, std::string(Prompt).size() + 2), Prompt + std::string("ab"));
    EXPECT_EQ(rows.back(), ClosingLine);
    EXPECT_TRUE(term.CheckTerminalRestored());
}
