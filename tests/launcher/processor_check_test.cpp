#include "launcher.h"
#include "test_support.h"

namespace {
const char* const ProcessorMessage = "This demo needs a 386 or better processor to run.\r\n";
const char* const ModeMessage =
    "This demo can't run in protected mode. Type in the following DOS-commands:\r\n"
    "REN \\CONFIG.SYS CONFIG.BRO\r\n"
    "REN \\AUTOEXEC.BAT AUTOEXEC.TAB\r\n"
    "After you've done that, reset your system and then try to start the demo again.\r\n";
// What the file check says next, in the empty directory the tests run in.
const char* const FileCheckReached = "Cannot find the file QUENDRAL.EXE, which is necessary to run this demo.\r\n";

struct GateCase {
    const char* name;
    bool is386;
    bool virtualMode;
    const char* output;
};

// The whole launcher runs in an empty directory: a refusal must come before
// any file is looked at, and a pass goes on to the file check.
const GateCase GateCases[] = {
    {"below_386", false, false, ProcessorMessage},
    {"below_386_mode_not_tested", false, true, ProcessorMessage},
    {"protected_mode", true, true, ModeMessage},
    {"real_mode_386_passes", true, false, FileCheckReached},
};

class StartUpGate : public ScriptedTest, public ::testing::WithParamInterface<GateCase> {};

TEST_P(StartUpGate, PrintsItsLinesAndEndsWithZero) {
    ScriptProcessor(GetParam().is386, GetParam().virtualMode);
    EXPECT_EQ(RunToEnd(RunLauncher), 0);
    EXPECT_EQ(ScriptTranscript(), GetParam().output);
    EXPECT_EQ(ScriptDateReads(), 0);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, StartUpGate, ::testing::ValuesIn(GateCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
