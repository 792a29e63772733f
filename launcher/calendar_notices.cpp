// Calendar notices.
#include "launcher.h"

Word CalendarYear, CalendarMonth, CalendarDay, CalendarDayOfWeek;
Word ClockHour, ClockMinute, ClockSecond, ClockHundredths;
bool NoticeShown;

void ShowCalendarNotices() {}
