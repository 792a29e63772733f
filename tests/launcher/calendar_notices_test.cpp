/*
 * Table-driven tests of ShowCalendarNotices: each case scripts a date, and a time used only on
 * Sundays, then queues one ENTER and presets both flags to true. The checks confirm that the day's
 * notices are printed, and that the prompt reads a line only when some notice was printed. They
 * also confirm that NoticeShown and SundayEnding are set again from scratch, that the clock is
 * read only on Sundays, and that the date and time read end up in the Calendar and Clock globals.
 */
#include "launch.h"
#include "launcher.h"
#include "test_support.h"

namespace {
const std::string Birthday = "Today it's Zandrith's birthday..\r\n";
const std::string Christmas = "Merry Christmas..\r\n";
const std::string NewYear = "Happy New Year..\r\n";
const std::string Sunday =
    "NOTE: The ending music has been temporarily changed.\r\n"
    "It's Sunday morning, and we thought the usual ending tune would feel a bit\r\n"
    "unsuitable.\a\r\n";
// The prompt, and the echo of the ENTER that answers it.
const std::string Prompt = "Confirm by pressing ENTER: \r\n";

struct CalendarCase {
    const char* name;
    Word year, month, day, dayOfWeek;  // 0 = Sunday
    Word hour, minute;
    std::string notices;  // printed before the prompt; empty: no prompt
    bool sundayEnding;
};

// Cases sit on both sides of each notice: the day before and after, the same day number in other
// months, and Sunday at 05:59, 06:00, 11:59 and 12:00. Together these fix the Sunday window as
// 06:00 to 11:59. Christmas on a Sunday morning prints both notices, Christmas first.
const CalendarCase CalendarCases[] = {
    {"birthday", 2026, 5, 30, 6, 10, 0, Birthday, false},
    {"day_before_birthday", 2026, 5, 29, 5, 10, 0, "", false},
    {"thirtieth_of_april", 2026, 4, 30, 4, 10, 0, "", false},
    {"thirtieth_of_december", 2026, 12, 30, 3, 10, 0, "", false},
    {"day_after_birthday_a_sunday_afternoon", 2026, 5, 31, 0, 15, 0, "", false},
    {"christmas_eve", 2026, 12, 24, 4, 10, 0, Christmas, false},
    {"christmas_day", 2026, 12, 25, 5, 10, 0, Christmas, false},
    {"day_before_christmas_eve", 2026, 12, 23, 3, 10, 0, "", false},
    {"day_after_christmas", 2026, 12, 26, 6, 10, 0, "", false},
    {"twenty_fourth_of_november", 2026, 11, 24, 2, 10, 0, "", false},
    {"twenty_fifth_of_may", 2026, 5, 25, 1, 10, 0, "", false},
    {"new_year", 2026, 1, 1, 4, 10, 0, NewYear, false},
    {"new_years_eve", 2025, 12, 31, 3, 10, 0, "", false},
    {"second_of_january", 2026, 1, 2, 5, 10, 0, "", false},
    {"first_of_may", 2026, 5, 1, 5, 10, 0, "", false},
    {"first_of_december", 2026, 12, 1, 2, 10, 0, "", false},
    {"sunday_0559", 2026, 3, 1, 0, 5, 59, "", false},
    {"sunday_0600", 2026, 3, 1, 0, 6, 0, Sunday, true},
    {"sunday_1159", 2026, 3, 1, 0, 11, 59, Sunday, true},
    {"sunday_1200", 2026, 3, 1, 0, 12, 0, "", false},
    {"christmas_on_a_sunday_morning", 2022, 12, 25, 0, 9, 30, Christmas + Sunday, true},
    {"saturday_morning", 2026, 2, 28, 6, 9, 0, "", false},
};

class CalendarNotices : public ScriptedTest, public ::testing::WithParamInterface<CalendarCase> {};

TEST_P(CalendarNotices, PrintsTheNoticesOfTheDayAndPromptsOnce) {
    const CalendarCase& c = GetParam();
    // The weekday is handed to the script as given, so each case states it directly.
    ScriptDate(c.year, c.month, c.day, c.dayOfWeek);
    // Seconds 7 and hundredths 42 are nonzero so the Sunday checks below show that all four clock
    // fields are stored.
    ScriptTime(c.hour, c.minute, 7, 42);
    ScriptKeys("\r");
    // Left over from before: both flags are cleared first.
    NoticeShown = true;
    SundayEnding = true;

    // Expected to return -1 whether or not a notice and prompt appear.
    EXPECT_EQ(RunToEnd(ShowCalendarNotices), -1);

    bool prompt = !c.notices.empty();
    EXPECT_EQ(ScriptTranscript(), prompt ? c.notices + Prompt : "");
    EXPECT_EQ(ScriptLineReads(), prompt ? 1 : 0);
    EXPECT_EQ(ScriptKeysLeft(), prompt ? 0u : 1u);  // no wait without a notice
    EXPECT_EQ(NoticeShown, prompt);
    EXPECT_EQ(SundayEnding, c.sundayEnding);
    EXPECT_EQ(ScriptDateReads(), 1);
    EXPECT_EQ(ScriptClockReads(), c.dayOfWeek == 0 ? 1 : 0);  // the clock only on a Sunday

    EXPECT_EQ(CalendarYear, c.year);
    EXPECT_EQ(CalendarMonth, c.month);
    EXPECT_EQ(CalendarDay, c.day);
    EXPECT_EQ(CalendarDayOfWeek, c.dayOfWeek);
    // On other days the clock is never read, so the Clock globals are left unchecked.
    if (c.dayOfWeek == 0) {
        EXPECT_EQ(ClockHour, c.hour);
        EXPECT_EQ(ClockMinute, c.minute);
        EXPECT_EQ(ClockSecond, 7);
        EXPECT_EQ(ClockHundredths, 42);
    }
}

INSTANTIATE_TEST_SUITE_P(Dates, CalendarNotices, ::testing::ValuesIn(CalendarCases),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
