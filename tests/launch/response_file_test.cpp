/*
 * Checks the response file byte for byte. Worked examples compare both runs with stored files, and
 * rule cases compare the main run through its third and fourth lines. Single tests cover the
 * Sunday flag, replacing an older longer file, and failures at create time or on a full medium,
 * which print one message and end with code 0.
 */
#include <sys/stat.h>

#include "file_size_limit.h"
#include "launch.h"
#include "launch_fixture.h"
#include "setup.h"

namespace {
using ResponseFileTest = LaunchTest;

struct WorkedExample {
    const char* name;
    SetupAnswers answers;
    bool sunday;
    const char* mainFile;
    const char* endingFile;  // nullptr where the example gives no second run
    size_t mainBytes;
    size_t endingBytes;
};

// Answers are list positions in the order card, IRQ, port, rate, DMA, serial; the sizes are the
// expected files' byte counts.
const WorkedExample WorkedExamples[] = {
    {"ultrasound", {0, 7, 2, 6, 1, 0}, false, "ultrasound-main.bak", "ultrasound-ending.bak", 173, 110},
    {"sb16_stereo", {1, 1, 2, 6, 1, 0}, false, "sb16-stereo-main.bak", "sb16-stereo-ending.bak", 198, 135},
    {"sbpro_mono_sunday",
     {4, 4, 2, 7, 1, 0},
     true,
     "sbpro-mono-sunday-main.bak",
     "sbpro-mono-sunday-ending.bak",
     196,
     133},
    {"no_sound", {7, 2, 2, 6, 1, 0}, false, "no-sound-main.bak", "no-sound-ending.bak", 176, 113},
    {"sb16_stereo_irq10", {1, 6, 10, 11, 3, 0}, false, "sb16-stereo-irq10-main.bak", nullptr, 199, 0},
};

class WorkedExamplesTest : public LaunchTest, public ::testing::WithParamInterface<WorkedExample> {};

TEST_P(WorkedExamplesTest, BothRunsMatchTheExpectedFilesByteForByte) {
    const WorkedExample& example = GetParam();
    Choose(example.answers);
    // Both runs read the answers and the Sunday flag, so they are set before either file is
    // written.
    SundayEnding = example.sunday;

    std::string expected = ExpectedFile(example.mainFile);
    // The size check fails first when a stored file is missing or altered, so a byte comparison is
    // never made against the wrong reference.
    ASSERT_EQ(expected.size(), example.mainBytes) << "expected file " << example.mainFile;
    EXPECT_EQ(Written(MainPartRun), expected);

    // The IRQ 10 example has no ending file, so only its main run is compared.
    if (example.endingFile != nullptr) {
        expected = ExpectedFile(example.endingFile);
        ASSERT_EQ(expected.size(), example.endingBytes) << "expected file " << example.endingFile;
        EXPECT_EQ(Written(EndingRun), expected);
    }
    // A correct write prints nothing; any error message would show up here.
    EXPECT_EQ(ScriptTranscript(), "");
}

// Each instance is named after its example, for example
// Examples/WorkedExamplesTest.BothRunsMatchTheExpectedFilesByteForByte/ultrasound.
INSTANTIATE_TEST_SUITE_P(Examples, WorkedExamplesTest, ::testing::ValuesIn(WorkedExamples),
                         [](const auto& info) { return std::string(info.param.name); });

// The rules the worked examples do not show on their own, as the third and
// fourth lines of the main part's file.
struct RuleCase {
    const char* name;
    SetupAnswers answers;
    const char* line3;
    const char* line4;
};

// Every other line of the main file is fixed by MainPartFile, so each case states only the two
// lines its rule changes.
const RuleCase RuleCases[] = {
    // Rate and DMA answers far from their start values are not written.
    {"ultrasound_ignores_rate_and_dma",
     {0, 7, 2, 11, 5, 3},
     "QUENDRAL.01H /D:GUS /PORT:$220",
     "/IRQ:11 /SH:QUENDRAL.06H"},
    // The serial port answer gives the port; port, rate and DMA are ignored.
    {"no_sound_port_from_serial_answer",
     {7, 2, 10, 11, 5, 3},
     "QUENDRAL.01H /D:Silence /PORT:$2E8",
     "/IRQ:4 /SH:QUENDRAL.06H"},
    {"no_sound_serial_letters_upper_case",
     {7, 0, 0, 0, 0, 2},
     "QUENDRAL.01H /D:Silence /PORT:$3E8",
     "/IRQ:2 /SH:QUENDRAL.06H"},
    {"two_digit_irq_and_port_letters",
     {0, 11, 11, 0, 0, 0},
     "QUENDRAL.01H /D:GUS /PORT:$2B0",
     "/IRQ:15 /SH:QUENDRAL.06H"},
    {"mono_sb16",
     {2, 0, 0, 0, 0, 0},
     "QUENDRAL.01H /F:8000 /D:DMA-SB-Mono /PORT:$200",
     "/IRQ:2 /DMA:0 /SH:QUENDRAL.06H"},
    {"stereo_sbpro",
     {3, 5, 5, 3, 4, 0},
     "QUENDRAL.01H /F:14000 /D:DMA-SB-Stereo /PORT:$250",
     "/IRQ:8 /DMA:6 /SH:QUENDRAL.06H"},
    {"soundblaster_is_mono",
     {5, 8, 9, 8, 5, 0},
     "QUENDRAL.01H /F:26000 /D:DMA-SB-Mono /PORT:$290",
     "/IRQ:12 /DMA:7 /SH:QUENDRAL.06H"},
    {"pas_is_mono",
     {6, 3, 7, 10, 2, 1},
     "QUENDRAL.01H /F:38000 /D:DMA-SB-Mono /PORT:$270",
     "/IRQ:5 /DMA:3 /SH:QUENDRAL.06H"},
};

class RuleCasesTest : public LaunchTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(RuleCasesTest, MainPartFile) {
    Choose(GetParam().answers);
    EXPECT_EQ(Written(MainPartRun), MainPartFile(GetParam().line3, GetParam().line4));
}

INSTANTIATE_TEST_SUITE_P(Rules, RuleCasesTest, ::testing::ValuesIn(RuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResponseFileTest, SundayChangesOneCharacterOfTheEndingOnly) {
    Choose({1, 1, 2, 6, 1, 0});
    SundayEnding = false;
    std::string usualMain = Written(MainPartRun);
    std::string usualEnding = Written(EndingRun);
    SundayEnding = true;
    // The Sunday flag must leave the main part exactly as it was.
    EXPECT_EQ(Written(MainPartRun), usualMain);
    std::string sundayEnding = Written(EndingRun);

    ASSERT_EQ(sundayEnding.size(), usualEnding.size());
    std::vector<size_t> differences;
    for (size_t i = 0; i < usualEnding.size(); ++i)
        if (usualEnding[i] != sundayEnding[i]) differences.push_back(i);
    ASSERT_EQ(differences.size(), 1u);
    size_t at = differences[0];
    // The only differing byte is the digit after "QUENDRAL.0", which is 10 characters long, so
    // reaching back 10 and taking 13 covers "QUENDRAL.02H " and its Sunday form.
    EXPECT_EQ(usualEnding.substr(at - 10, 13), "QUENDRAL.02H ");
    EXPECT_EQ(sundayEnding.substr(at - 10, 13), "QUENDRAL.03H ");
}

TEST_F(ResponseFileTest, ReplacesALongerFileLeftBefore) {
    // The 1000 bytes are far more than the 113-byte ending, so equality shows the old file is cut
    // short rather than overwritten in place.
    WriteFile("QUENDRAL.BAK", std::string(1000, 'x'));
    Choose({7, 2, 2, 6, 1, 0});
    EXPECT_EQ(Written(EndingRun), ExpectedFile("no-sound-ending.bak"));
}

TEST_F(ResponseFileTest, CreateThatFailsReportsAndEnds) {
    // A directory with the file's name makes the create fail.
    ASSERT_EQ(mkdir("QUENDRAL.BAK", 0755), 0);
    Choose({0, 7, 2, 6, 1, 0});
    EXPECT_EQ(RunToEnd([] { WriteResponseFile(MainPartRun); }), 0);
    EXPECT_EQ(ScriptTranscript(), "Error while creating QUENDRAL.BAK\r\n");
}

// A medium with room for `room` bytes: the 173-byte main file of the
// Ultrasound example goes out as 128 bytes at the 8th line and 45 at the
// close, so 100 fails inside the writes and 150 only at the close.
struct FullMediumCase {
    const char* name;
    rlim_t room;
};

class FullMediumTest : public LaunchTest, public ::testing::WithParamInterface<FullMediumCase> {};

TEST_P(FullMediumTest, ReportsAndLeavesWhatReachedTheDisk) {
    Choose({0, 7, 2, 6, 1, 0});
    int code;
    {
        // The size limit lasts only for the run, because it ends with the block before the file is
        // read back.
        FileSizeLimit limit(GetParam().room);
        code = RunToEnd([] { WriteResponseFile(MainPartRun); });
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ScriptTranscript(), "Error while creating QUENDRAL.BAK\r\n");
    // The file keeps exactly the bytes that fitted: with room 100 the first 100 bytes, and with
    // room 150 the 128 written bytes plus 22 of the 45 sent at the close.
    EXPECT_EQ(ReadFile("QUENDRAL.BAK"), ExpectedFile("ultrasound-main.bak").substr(0, GetParam().room));
}

INSTANTIATE_TEST_SUITE_P(Room, FullMediumTest,
                         ::testing::Values(FullMediumCase{"full_during_the_writes", 100},
                                           FullMediumCase{"full_at_the_close", 150}),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
