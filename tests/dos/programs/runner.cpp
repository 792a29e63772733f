// Runs a program and records how it ended:
//   RUNNER.COM [/FREE:<n>] <result file> <program> [<tail>]
// With /FREE:n the runner first takes all free memory but n KB, so that the
// program starts with little memory. The program is started through EXEC
// (4B00h) with the rest of the line
// after the blank that follows its name as its command tail, unchanged. The
// result file then holds the exit code in decimal, followed by " type <n>"
// when the program did not end normally, or "exec error <n>" when it could not
// be started.
#include "dos_io.h"

// The next blank-separated word of [text, end) into `out`, terminated.
static void TakeWord(const char*& text, const char* end, char* out) {
    while (text < end && *text == ' ') ++text;
    while (text < end && *text != ' ') *out++ = *text++;
    *out = 0;
}

int main() {
    const char* tail = CommandTail();
    const char* end = tail + CommandTailLength();
    char resultPath[128], program[128];
    TakeWord(tail, end, resultPath);
    if (resultPath[0] == '/') {
        const char* figure = resultPath + 6;  // after "/FREE:"
        uint32_t kilobytes = ParseDecimal(figure, figure + 5);
        DosRegisters largest = RegistersWithAx(0x4800);
        largest.bx = 0xFFFF;
        CallDos(largest);
        // What is left of the block after the allocation: less its header.
        DosRegisters take = RegistersWithAx(0x4800);
        take.bx = (largest.bx & 0xFFFF) - kilobytes * 64 - 1;
        CallDos(take);
        if (take.carry) return 1;
        TakeWord(tail, end, resultPath);
    }
    TakeWord(tail, end, program);
    if (tail < end) ++tail;  // the one blank after the name

    static DosExecBlock block;
    static uint8_t childTail[128];
    PrepareExec(block, childTail, tail, static_cast<uint8_t>(end - tail));
    char text[32];
    char* at = text;
    uint32_t started = DosExec(program, &block);
    if (started != 0) {
        at = CopyText(at, "exec error ");
        at += FormatDecimal(started & 0xFFFF, at);
    } else {
        DosRegisters code = RegistersWithAx(0x4D00);
        CallDos(code);
        at += FormatDecimal(code.ax & 0xFF, at);
        if ((code.ax & 0xFF00) != 0) {
            at = CopyText(at, " type ");
            at += FormatDecimal((code.ax >> 8) & 0xFF, at);
        }
    }
    WriteWholeFile(resultPath, text, static_cast<uint16_t>(at - text));
    return 0;
}
