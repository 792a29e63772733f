// The main sequence and the start-up checks: processor and mode, demo files
// and the write test, calendar notices.
#pragma once

#include "platform.h"

// The date and time as read for the calendar notices.
extern Word CalendarYear, CalendarMonth, CalendarDay, CalendarDayOfWeek;
extern Word ClockHour, ClockMinute, ClockSecond, ClockHundredths;
extern bool NoticeShown;

// Every step of the run, in order; never returns.
[[noreturn]] void RunLauncher();

// Ends the program with its message when the processor is too old or runs in
// protected mode; returns otherwise.
void CheckProcessor();

// All twelve demo files present and the directory writable, or a message and the end.
void CheckDemoFiles();
[[noreturn]] void ReportNoWriteAccess();

// The notices of the day and, after any, the ENTER prompt.
void ShowCalendarNotices();
