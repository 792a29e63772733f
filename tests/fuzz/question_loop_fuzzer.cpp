// Arbitrary key streams through the whole setup on the scripted platform.
// The first byte picks the ULTRASND value, the others are the keys. Whatever
// the keys, every cell written lies on the screen, every answer inside its
// list, and the setup either waits for a key, completes or leaves cleanly.
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "scripted_platform.h"
#include "setup.h"

namespace {
const char* const UltrasndValues[] = {nullptr, "2B0,7,7,15,15", "200,1,1,2,7", "240,3,3,5,7"};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 300) return 0;
    ScriptReset();
    if (const char* value = UltrasndValues[data[0] % 4]) ScriptEnvironment("ULTRASND", value);
    ScriptKeys(std::string(reinterpret_cast<const char*>(data + 1), size - 1));

    enum { Waiting, Completed, Left } end = Waiting;
    int exitCode = -1;
    try {
        PrepareSetup();
        ReadUltrasoundDefaults();
        RunQuestionLoop();
        end = Completed;
    } catch (const ProgramEnded& ended) {
        end = Left;
        exitCode = ended.code;
    } catch (const ScriptExhausted&) {
    }

    FuzzCheck(ScriptCellWritesOutside() == 0, "every cell written lies on the screen");
    for (Byte q = 1; q <= QuestionCount; ++q) FuzzCheck(Answers[q] < QuestionSizes[q], "every answer inside its list");
    FuzzCheck(QuestionNumber >= 1 && QuestionNumber <= 8, "question number 1 to 8");
    if (end == Completed)
        FuzzCheck(QuestionNumber == 8 && BoxCommand == 'P' && Answers[7] == 0, "completed on the start entry");
    if (end == Left) {
        FuzzCheck(exitCode == 0, "leaving ends with 0");
        FuzzCheck(ScriptTranscript() == "Thanks for looking at our setup screen ;)\r\n", "the closing line");
    }
    if (end == Waiting) FuzzCheck(ScriptTranscript().empty(), "nothing printed while the setup runs");
    return 0;
}
