// Scripted platform: every operation of platform.h over in-memory state.
#include <cstdlib>
#include <deque>
#include <map>

#include "console_line.h"
#include "scripted_platform.h"

namespace {
// All the in-memory state of the scripted platform; ScriptReset replaces it wholesale with these
// defaults.
struct ScriptState {
    // KeystrokeWaiting reports no key while a -1 is at the front, and only CheckBreak removes it.
    std::deque<int> keys;  // -1 marks a Ctrl-Break
    bool breakPending = false;
    Word date[4] = {2026, 1, 1, 4};
    Word time[4] = {12, 0, 0, 0};
    std::map<std::string, std::string> environment;
    bool is386 = true;
    bool virtualMode = false;
    std::function<void(const ScriptedRun&)> player;
    // Called before each key read except the one that takes the scan code after an extended key's
    // 0.
    std::function<void()> keyObserver;
    bool scanCodeNext = false;  // the last key taken was the 0 of an extended key
    std::string transcript;
    // Console output written while SetConsoleCheck(false) is in force; it also goes to the
    // transcript.
    std::string unchecked;
    std::vector<ScriptedRun> runs;
    int clockReads = 0;
    int dateReads = 0;
    int textModeSets = 0;
    unsigned long pausedMs = 0;
    int lineReads = 0;
    Byte cursorStart = 6;
    Byte cursorEnd = 7;
    Byte startCursor[2] = {6, 7};  // the shape found by StartPlatform
    int bells = 0;
    int cellWritesOutside = 0;
    bool consoleCheck = true;
    InterruptVector vectors[256] = {};
};

// One shared state for every script, so a new script needs ScriptReset first.
ScriptState State;

// Takes a Ctrl-Break that is due: the keyboard buffer is emptied, "^C" and a
// line end are written, the cursor gets back the shape StartPlatform found
// and the program ends with 255.
void CheckBreak() {
    // Only one break marker is turned into a pending break per call, and only when it is at the
    // front.
    if (!State.keys.empty() && State.keys.front() == -1) {
        State.keys.pop_front();
        State.breakPending = true;
    }
    if (!State.breakPending) return;
    State.breakPending = false;
    // The keys queued after the break are dropped along with the rest.
    State.keys.clear();
    for (const char* p = "^C\r\n"; *p; ++p) {
        State.transcript += *p;
        // Written straight to the cells, not through ConsoleWriteChar, so CheckBreak is not
        // re-entered and no bell or unchecked output is counted.
        WriteConsoleCell(static_cast<Byte>(*p));
    }
    State.cursorStart = State.startCursor[0];
    State.cursorEnd = State.startCursor[1];
    throw ProgramEnded{255};
}
}  // namespace

void ScriptReset() {
    // Besides the script state, the cells, the cursor and the attribute go back to their defaults,
    // and reading IoResultCode discards any status left pending.
    State = ScriptState{};
    for (Byte& b : ScreenCells) b = 0;
    CursorColumn = 0;
    CursorRow = 0;
    CurrentAttribute = 0x07;
    IoResultCode();
}

void ScriptKeys(const std::string& bytes) {
    // Cast to Byte first so a char such as 0xFF becomes 255 and never matches the -1 break marker.
    for (char c : bytes) State.keys.push_back(static_cast<Byte>(c));
}
void ScriptExtendedKey(Byte scanCode) {
    // Queued as two bytes, the 0 and then the scan code, which ReadKeystroke hands out one per
    // call.
    State.keys.push_back(0);
    State.keys.push_back(scanCode);
}
void ScriptCtrlBreak() { State.keys.push_back(-1); }
void ScriptDate(Word year, Word month, Word day, Word dayOfWeek) {
    State.date[0] = year;
    State.date[1] = month;
    State.date[2] = day;
    State.date[3] = dayOfWeek;
}
void ScriptTime(Word hour, Word minute, Word second, Word hundredths) {
    State.time[0] = hour;
    State.time[1] = minute;
    State.time[2] = second;
    State.time[3] = hundredths;
}
void ScriptEnvironment(const std::string& name, const std::string& value) { State.environment[name] = value; }
void ScriptProcessor(bool is386, bool virtualMode) {
    State.is386 = is386;
    State.virtualMode = virtualMode;
}
void ScriptOnRun(std::function<void(const ScriptedRun&)> player) { State.player = std::move(player); }
void ScriptOnKeyRead(std::function<void()> observer) { State.keyObserver = std::move(observer); }
const std::string& ScriptTranscript() { return State.transcript; }
const std::string& ScriptUncheckedOutput() { return State.unchecked; }
const std::vector<ScriptedRun>& ScriptRuns() { return State.runs; }
int ScriptClockReads() { return State.clockReads; }
int ScriptDateReads() { return State.dateReads; }
int ScriptTextModeSets() { return State.textModeSets; }
unsigned long ScriptPausedMs() { return State.pausedMs; }
int ScriptLineReads() { return State.lineReads; }
// A start line below the end line, e.g. start 8 and end 7, counts as a hidden cursor.
bool ScriptCursorHidden() { return State.cursorStart > State.cursorEnd; }
void ScriptCursorShape(Byte& startLine, Byte& endLine) {
    startLine = State.cursorStart;
    endLine = State.cursorEnd;
}
int ScriptBells() { return State.bells; }
size_t ScriptKeysLeft() { return State.keys.size(); }
int ScriptCellWritesOutside() { return State.cellWritesOutside; }
// Cells are character and attribute byte pairs in row order, so the character of a cell is at (row
// * ScreenColumns + column) * 2.
Byte ScreenChar(Byte column, Byte row) { return ScreenCells[(row * ScreenColumns + column) * 2]; }
Byte ScreenAttr(Byte column, Byte row) { return ScreenCells[(row * ScreenColumns + column) * 2 + 1]; }

// ---- platform.h ----

void StartPlatform() {
    // The shape in force now becomes the one CheckBreak puts back.
    State.startCursor[0] = State.cursorStart;
    State.startCursor[1] = State.cursorEnd;
}

void ConsoleWriteChar(Byte character) {
    CheckBreak();
    State.transcript += static_cast<char>(character);
    if (!State.consoleCheck) State.unchecked += static_cast<char>(character);
    // A bell is counted each time WriteConsoleCell reports true for the character.
    if (WriteConsoleCell(character)) ++State.bells;
}

void ConsoleWrite(const ShortString& text) {
    // Checked up front so a due break ends the program before any of the text; each character
    // checks again.
    CheckBreak();
    for (Word i = 1; i <= StringLength(text); ++i) ConsoleWriteChar(text.chars[i]);
}

void ConsoleWriteLine(const ShortString& text) {
    ConsoleWrite(text);
    ConsoleWriteChar(13);
    ConsoleWriteChar(10);
}

void SetConsoleCheck(bool on) { State.consoleCheck = on; }

// Echoes what ConsoleReadLine reads, as console writes.
void EchoConsoleBytes(const Byte* bytes, Word count) {
    for (Word i = 0; i < count; ++i) ConsoleWriteChar(bytes[i]);
}

void ConsoleReadLine() {
    ++State.lineReads;
    EditConsoleLine();
}

void ClearScreen() { ClearCells(CurrentAttribute); }

void SetTextMode3() {
    ++State.textModeSets;
    // Resets to the same cursor shape and attribute that ScriptState and ScriptReset start from.
    State.cursorStart = 6;
    State.cursorEnd = 7;
    ClearCells(0x07);
}

void WriteScreenCell(Word index, Byte character, Byte attribute) {
    // The index counts cells, not bytes; a write past the last cell is counted and dropped.
    if (index >= ScreenCellCount) {
        ++State.cellWritesOutside;
        return;
    }
    ScreenCells[index * 2] = character;
    ScreenCells[index * 2 + 1] = attribute;
}

void SetCursorShape(Byte startLine, Byte endLine) {
    State.cursorStart = startLine;
    State.cursorEnd = endLine;
}

void SetCursorPosition(Byte column, Byte row) {
    // Out-of-range values are clamped, e.g. column 200 becomes ScreenColumns - 1.
    CursorColumn = column < ScreenColumns ? column : ScreenColumns - 1;
    CursorRow = row < ScreenRows ? row : ScreenRows - 1;
}

Byte ReadKeystroke() {
    // The observer runs before the break check, so keys or a break it queues are seen by this same
    // read.
    if (State.keyObserver && !State.scanCodeNext) State.keyObserver();
    CheckBreak();
    // An empty queue ends the script with ScriptExhausted instead of waiting.
    if (State.keys.empty()) throw ScriptExhausted{};
    int key = State.keys.front();
    State.keys.pop_front();
    // The flag is set only when the KeyExtended byte is not itself a scan code, so two KeyExtended
    // bytes in a row read as one extended key.
    State.scanCodeNext = key == KeyExtended && !State.scanCodeNext;
    return static_cast<Byte>(key);
}

// No break check here: a pending break just looks like no key waiting.
bool KeystrokeWaiting() { return !State.keys.empty() && State.keys.front() != -1; }

// Never waits; the time asked for is only added up for ScriptPausedMs.
void PauseMs(Word milliseconds) { State.pausedMs += milliseconds; }

void GetCalendarDate(Word& year, Word& month, Word& day, Word& dayOfWeek) {
    ++State.dateReads;
    year = State.date[0];
    month = State.date[1];
    day = State.date[2];
    dayOfWeek = State.date[3];
}

void GetClockTime(Word& hour, Word& minute, Word& second, Word& hundredths) {
    ++State.clockReads;
    hour = State.time[0];
    minute = State.time[1];
    second = State.time[2];
    hundredths = State.time[3];
}

void GetEnvironmentValue(const ShortString& name, ShortString& value) {
    std::string key(reinterpret_cast<const char*>(name.chars + 1), StringLength(name));
    auto found = State.environment.find(key);
    // The value is set to length 0 first, so an unknown name yields an empty value.
    value.chars[0] = 0;
    if (found == State.environment.end()) return;
    for (char c : found->second) AppendChar(value, static_cast<Byte>(c));
}

void RunProgram(const ShortString& path, const ShortString& tail) {
    // The length is in chars[0] and the text starts at chars + 1.
    ScriptedRun run{std::string(reinterpret_cast<const char*>(path.chars + 1), StringLength(path)),
                    std::string(reinterpret_cast<const char*>(tail.chars + 1), StringLength(tail))};
    State.runs.push_back(run);
    // Recorded before the player is called, so the player already finds this run in ScriptRuns.
    if (State.player) State.player(run);
}

void EndProgram(Byte code) { throw ProgramEnded{code}; }

bool ProcessorIs386() { return State.is386; }
bool InVirtualMode() { return State.virtualMode; }
// The number is a Byte, so it always indexes within the 256 vectors.
InterruptVector GetInterruptVector(Byte number) { return State.vectors[number]; }
void SetInterruptVector(Byte number, InterruptVector handler) { State.vectors[number] = handler; }
