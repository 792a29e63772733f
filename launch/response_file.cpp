// The response file "QUENDRAL.BAK": the player's options for one run, as
// CR LF lines with nothing after the last line end. The answers are written
// as the texts of the option list entries they select: the first three
// characters of a port entry, an IRQ entry from its sixth character, the
// sample rate and DMA entries whole. The main part's file has 8 lines, the
// ending's 5; the status is read after each group of writes.
#include "launch.h"
#include "setup.h"

TextFile ResponseFile;
bool SundayEnding;

// Reads the status of the file operations so far; a failure ends the program.
static void CheckResponseFile() {
    if (IoResultCode() != 0) ReportCreateError();
}

// Whether the card takes a sample rate and a DMA channel: the Soundblaster family.
static bool CardUsesDma(Byte card) { return card > CardUltrasound && card < CardNoSound; }

// The device parameter of the card, with its trailing space.
static const char* DeviceParameter(Byte card) {
    if (card == CardUltrasound) return "/D:GUS ";
    if (card == CardNoSound) return "/D:Silence ";
    if (card == 1 || card == 3) return "/D:DMA-SB-Stereo ";
    return "/D:DMA-SB-Mono ";
}

// Writes the text and a line end.
static void WriteResponseLine(const char* text) {
    WriteFileText(ResponseFile, text);
    WriteFileLineEnd(ResponseFile);
}

// Creates, writes and closes the file of the run; any failure ends the program.
void WriteResponseFile(DemoRun run) {
    Byte card = Answers[1];
    ShortString text;

    SetString(text, "QUENDRAL.BAK");
    BindFile(ResponseFile, text);
    CreateFile(ResponseFile);
    CheckResponseFile();

    WriteResponseLine("; This is a temporary file. Please delete it.");
    CheckResponseFile();
    WriteFileLineEnd(ResponseFile);
    CheckResponseFile();

    // Third line: the music file, the rate, the device and the port.
    if (run == MainPartRun)
        WriteFileText(ResponseFile, "QUENDRAL.01H ");
    else if (SundayEnding)
        WriteFileText(ResponseFile, "QUENDRAL.03H ");
    else
        WriteFileText(ResponseFile, "QUENDRAL.02H ");
    if (CardUsesDma(card)) {
        WriteFileText(ResponseFile, "/F:");
        WriteFileText(ResponseFile, SampleRateList[Answers[4]]);
        WriteFileChar(ResponseFile, ' ');
    }
    CheckResponseFile();
    WriteFileText(ResponseFile, DeviceParameter(card));
    WriteFileText(ResponseFile, "/PORT:$");
    if (card == CardNoSound)
        TakePart(text, SerialPortList[Answers[6]], 1, 3);
    else
        TakePart(text, PortList[Answers[3]], 1, 3);
    WriteFileText(ResponseFile, text);
    WriteFileLineEnd(ResponseFile);
    CheckResponseFile();

    // Fourth line: IRQ, DMA channel and the first sample file.
    WriteFileText(ResponseFile, "/IRQ:");
    TakePart(text, IrqList[Answers[2]], 6, ShortStringCapacity);
    WriteFileText(ResponseFile, text);
    WriteFileChar(ResponseFile, ' ');
    if (CardUsesDma(card)) {
        WriteFileText(ResponseFile, "/DMA:");
        WriteFileText(ResponseFile, DmaList[Answers[5]]);
        WriteFileChar(ResponseFile, ' ');
    }
    WriteResponseLine(run == MainPartRun ? "/SH:QUENDRAL.06H" : "/SH:QUENDRAL.0AH");
    CheckResponseFile();

    if (run == MainPartRun) {
        WriteResponseLine("/  /SH:QUENDRAL.07H");
        WriteResponseLine("/  /SH:QUENDRAL.08H");
        WriteResponseLine("/  /SH:QUENDRAL.09H");
        CheckResponseFile();
    }
    WriteResponseLine("/");
    CheckResponseFile();

    CloseFile(ResponseFile);
    CheckResponseFile();
}

// Prints the response file error and ends with exit code 0.
void ReportCreateError() {
    ConsoleWriteLine("Error while creating QUENDRAL.BAK");
    EndProgram(0);
}
