// The setup's content and order: the seven option lists and their titles,
// the answers, the question loop with its skips and card defaults, and the
// Gravis Ultrasound defaults taken from ULTRASND.
#pragma once

#include "platform.h"

const Byte QuestionCount = 7;

// The number of entries of each option list.
const Byte SoundCardCount = 8;
const Byte IrqCount = 12;
const Byte PortCount = 12;
const Byte SampleRateCount = 12;
const Byte DmaCount = 6;
const Byte SerialPortCount = 4;
const Byte StartCount = 2;

// The option lists, entries indexed from 0.
extern ShortString SoundCardList[SoundCardCount];
extern ShortString IrqList[IrqCount];
extern ShortString PortList[PortCount];
extern ShortString SampleRateList[SampleRateCount];
extern ShortString DmaList[DmaCount];
extern ShortString SerialPortList[SerialPortCount];
extern ShortString StartList[StartCount];

// The number of entries of each question's list; element 0 is unused.
inline constexpr Byte QuestionSizes[QuestionCount + 1] = {
    0, SoundCardCount, IrqCount, PortCount, SampleRateCount, DmaCount, SerialPortCount, StartCount};

// Titles of questions 1 to 7, 50 characters each; element 0 is unused.
extern ShortString QuestionTitles[QuestionCount + 1];

// Answers[1] to Answers[7]: the chosen entry of each question; element 0 is unused.
// Answers[1] is the sound card: 0 Gravis Ultrasound, 1-6 Soundblaster family, 7 No sound.
extern Byte Answers[QuestionCount + 1];

const Byte CardUltrasound = 0;
const Byte CardNoSound = 7;

extern Byte QuestionNumber;
extern Byte PreviousCard;
extern Byte BoxCommand;

// Positions in PortList and IrqList proposed for the Gravis Ultrasound.
extern Word CardPortDefault;
extern Word CardIrqDefault;

// Text mode, hidden cursor, start answers, the lists and titles.
void PrepareSetup();

// Asks the questions; returns with Answers complete, or ends the program
// when the user leaves.
void RunQuestionLoop();

// Sets CardPortDefault and CardIrqDefault from ULTRASND, or the fallback.
void ReadUltrasoundDefaults();
void SetUltrasoundFallback();
