// Option lists, titles and start values.
#include "screen.h"
#include "setup.h"

ShortString SoundCardList[8];
ShortString IrqList[12];
ShortString PortList[12];
ShortString SampleRateList[12];
ShortString DmaList[6];
ShortString SerialPortList[4];
ShortString StartList[2];
ShortString QuestionTitles[QuestionCount + 1];
Byte Answers[QuestionCount + 1];
Byte QuestionNumber;
Byte PreviousCard;

void PrepareSetup() {
    SetTextMode3();
    HideCursor();
}
