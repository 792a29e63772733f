// The MS-DOS launcher turning away a machine it cannot run on. DOSBox offers
// only a 386 or better in real mode, so each row runs a copy of the built
// QUENDRAL.EXE in which the instructions that ask the processor, found at
// their symbols in the linker map, are replaced by instructions of the same
// length that give the answer of the refused machine. Every other byte, and
// so all the code that decides and speaks, is the shipped program's.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "dos_box.h"

namespace {
using namespace dos;

// Bytes put in place of the instruction at a symbol of the launcher; the
// instruction found there must be `original`.
struct Patch {
    const char* symbol;
    std::string original, answer;
};

struct RefusedMachine {
    const char* name;
    std::vector<Patch> patches;
    std::vector<std::string> lines;  // the whole screen afterwards, from the top
};

void PrintTo(const RefusedMachine& machine, std::ostream* out) { *out << machine.name; }

// pushf; pop ax (the flags into AX), and what an older processor leaves in
// AX instead: bits 12-15 set on an 8086 or 80186 (mov ah,0F0h), clear on
// an 80286 in real mode (xor ax,ax).
const std::string ReadFlags("\x9C\x58", 2);
const std::string FlagsOf8086("\xB4\xF0", 2);
const std::string FlagsOf80286("\x31\xC0", 2);
// mov eax,cr0, and ud2 with a one-byte pad: invalid on every processor, so
// interrupt 6 is raised in place of the three-byte trial, as on an 80286.
// The pad is pop ax, which would take half the return address off the
// stack, were the trap to resume one byte short.
const std::string ReadControlRegister0("\x0F\x20\xC0", 3);
const std::string InvalidOpcode("\x0F\x0B\x58", 3);
// smsw ax, and mov ax,1: the machine status word with the protection-enable
// bit set, as under a memory manager's virtual-8086 mode.
const std::string ReadMachineStatus("\x0F\x01\xE0", 3);
const std::string ProtectionEnabled("\xB8\x01\x00", 3);

const std::vector<std::string> ProcessorLine = {"This demo needs a 386 or better processor to run."};

class Refusal : public ::testing::TestWithParam<RefusedMachine> {
protected:
    void SetUp() override {
        std::string why;
        if (std::system("command -v dosbox >/dev/null 2>&1") != 0) GTEST_SKIP() << "dosbox is not installed";
        ASSERT_TRUE(DosBoxAvailable(&why)) << why;
    }
};

// Only the message on the cleared screen, in the colours the launcher found
// there, the cursor on the line below it; exit code 0; no key read, no file
// made, no player run; and every interrupt vector as it was before, the
// invalid-opcode vector included.
TEST_P(Refusal, OnlyTheMessageAndExitCodeZero) {
    const RefusedMachine& refused = GetParam();
    const std::string built = LauncherImage();
    std::string image = built;
    for (const Patch& patch : refused.patches) {
        std::optional<size_t> at = LauncherImageOffset(patch.symbol);
        ASSERT_TRUE(at.has_value()) << patch.symbol << " is not in the linker map";
        ASSERT_LE(*at + patch.original.size(), image.size()) << patch.symbol;
        ASSERT_EQ(image.substr(*at, patch.original.size()), patch.original)
            << "not the expected instruction at " << patch.symbol;
        image.replace(*at, patch.answer.size(), patch.answer);
    }
    ASSERT_NE(image, built);

    DosMachine machine;
    machine.Write("QUENDRAL.EXE", image);
    std::vector<std::string> namesBefore = machine.Names();
    DosSetup setup;
    setup.keys = {DosEscape};  // would leave a setup screen, were one shown
    setup.timeoutSeconds = 15;
    DosOutcome outcome = machine.Run(setup);
    std::printf("DOSBox run: %.2f s\n", outcome.seconds);
    ASSERT_TRUE(outcome.finished) << outcome.log;

    EXPECT_EQ(outcome.exitText, "0");
    EXPECT_TRUE(outcome.snapshots.empty()) << "keys read: " << outcome.snapshots.size();
    EXPECT_TRUE(outcome.runs.empty());
    EXPECT_EQ(machine.Names(), namesBefore);

    ASSERT_TRUE(outcome.finalScreen.has_value());
    const Snapshot& screen = *outcome.finalScreen;
    for (int row = 0; row < 25; ++row) {
        std::string expected = row < static_cast<int>(refused.lines.size()) ? refused.lines[row] : "";
        EXPECT_EQ(SnapshotRow(screen, row), expected) << "row " << row;
    }
    for (size_t i = 1; i < screen.cells.size(); i += 2)
        ASSERT_EQ(screen.cells[i], 0x07) << "attribute at column " << i / 2 % 80 << ", row " << i / 160;
    EXPECT_EQ(screen.column, 0);
    EXPECT_EQ(static_cast<size_t>(screen.row), refused.lines.size());

    ASSERT_EQ(outcome.vectorsBefore.size(), 256u);
    ASSERT_EQ(outcome.vectorsAfter.size(), 256u);
    EXPECT_EQ(outcome.vectorsAfter[6], outcome.vectorsBefore[6]) << "the invalid-opcode vector";
    for (size_t n = 0; n < 256; ++n) EXPECT_EQ(outcome.vectorsAfter[n], outcome.vectorsBefore[n]) << "vector " << n;
}

INSTANTIATE_TEST_SUITE_P(
    Machines, Refusal,
    ::testing::Values(
        // The start-up gate, before any 32-bit instruction.
        RefusedMachine{"Gate8086", {{"GateReadClearedFlags", ReadFlags, FlagsOf8086}}, ProcessorLine},
        RefusedMachine{"Gate80286", {{"GateReadSetFlags", ReadFlags, FlagsOf80286}}, ProcessorLine},
        // Past the gate: the trial read of control register 0 trapped by
        // interrupt 6, which the launcher takes over for that instruction.
        RefusedMachine{"TrialTrapped", {{"ProcessorTrial", ReadControlRegister0, InvalidOpcode}}, ProcessorLine},
        // Protected or virtual-8086 mode, seen by the gate and the mode test alike.
        RefusedMachine{"ProtectedMode",
                       {{"GateReadMachineStatus", ReadMachineStatus, ProtectionEnabled},
                        {"ReadMachineStatusWord", ReadMachineStatus, ProtectionEnabled}},
                       {"This demo can't run in protected mode. Type in the following DOS-commands:",
                        "REN \\CONFIG.SYS CONFIG.BRO", "REN \\AUTOEXEC.BAT AUTOEXEC.TAB",
                        "After you've done that, reset your system and then try to start the demo again."}}),
    [](const ::testing::TestParamInfo<RefusedMachine>& info) { return std::string(info.param.name); });

}  // namespace
