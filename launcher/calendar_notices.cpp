// Calendar notices: a greeting on 30 May, 24 and 25 December and 1 January,
// and on Sunday mornings (hours 6 to 11) a note that the ending tune has
// changed, which sets SundayEnding. After any notice the user confirms with
// ENTER. The clock is read only on a Sunday.
#include "launch.h"
#include "launcher.h"

Word CalendarYear, CalendarMonth, CalendarDay, CalendarDayOfWeek;
Word ClockHour, ClockMinute, ClockSecond, ClockHundredths;
bool NoticeShown;

// Reads the date (and on Sundays the clock), prints the notices due, then prompts.
void ShowCalendarNotices() {
    GetCalendarDate(CalendarYear, CalendarMonth, CalendarDay, CalendarDayOfWeek);
    NoticeShown = false;
    SundayEnding = false;

    if (CalendarMonth == 5 && CalendarDay == 30) {
        ConsoleWriteLine("Today it's Zandrith's birthday..");
        NoticeShown = true;
    }
    if (CalendarMonth == 12 && (CalendarDay == 24 || CalendarDay == 25)) {
        ConsoleWriteLine("Merry Christmas..");
        NoticeShown = true;
    }
    if (CalendarMonth == 1 && CalendarDay == 1) {
        ConsoleWriteLine("Happy New Year..");
        NoticeShown = true;
    }
    if (CalendarDayOfWeek == 0) {
        GetClockTime(ClockHour, ClockMinute, ClockSecond, ClockHundredths);
        if (ClockHour > 5 && ClockHour < 12) {
            ConsoleWriteLine("NOTE: The ending music has been temporarily changed.");
            ConsoleWrite("It's Sunday morning, and we thought the usual ending tune");
            ConsoleWriteLine(" would feel a bit");
            ConsoleWrite("unsuitable.");
            ConsoleWriteChar(7);  // the bell
            ConsoleWriteLine("");
            NoticeShown = true;
            SundayEnding = true;
        }
    }

    if (NoticeShown) {
        ConsoleWrite("Confirm by pressing ENTER: ");
        ConsoleReadLine();
    }
}
