// A small curses program for testing the end-to-end harness: it paints
// known colours the way the launcher maps PC attributes, shows the name of
// each key it reads and the window size after a resize, and ends on 'q'.
//
// Row 0: "probe colours=N"
// Row 1: "A" in PC attribute 1E (yellow on blue), "B" in 4F (white on red),
//        "C" in 02 (green on black), "D" in reverse video, a frame line
// Row 2: "key: NAME" of the last key
// Row 3: "size: COLSxLINES" after a resize
// With the argument "overflow" it first reads past the end of a heap block,
// for the sanitizer build's test that such reports reach the test.
#include <curses.h>

#include <clocale>
#include <cstdio>
#include <cstring>

namespace {

// PC colour numbers to curses colour numbers: red and blue trade places.
short CursesColour(int pc) { return static_cast<short>((pc & 2) | ((pc & 1) << 2) | ((pc & 4) >> 2)); }

// Draws `text` in a PC attribute: bright foregrounds as 8+n with 16 colours, bold with 8.
void PutInAttribute(int row, int column, const char* text, int attribute, short pair) {
    int fg = attribute & 15, bg = (attribute >> 4) & 7;
    attr_t extra = A_NORMAL;
    if (fg >= 8 && COLORS < 16) {
        extra = A_BOLD;
        fg -= 8;
    }
    short cursesFg = fg >= 8 ? static_cast<short>(8 + CursesColour(fg - 8)) : CursesColour(fg);
    init_pair(pair, cursesFg, CursesColour(bg));
    attrset(COLOR_PAIR(pair) | extra);
    mvaddstr(row, column, text);
    attrset(A_NORMAL);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "overflow") == 0) {
        volatile char* block = new char[4];
        volatile int index = 4;  // one past the end, out of the compiler's sight
        int past = block[index];
        delete[] block;
        return past;
    }
    std::setlocale(LC_ALL, "");
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (!screen) {
        std::fprintf(stderr, "curses_probe: no terminal\n");
        return 1;
    }
    set_escdelay(50);
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    define_key("\033[A", KEY_UP);  // xterm sends these outside keypad-transmit mode
    define_key("\033[B", KEY_DOWN);
    curs_set(0);
    start_color();
    mvprintw(0, 0, "probe colours=%d", COLORS);
    PutInAttribute(1, 0, "A", 0x1E, 1);
    PutInAttribute(1, 1, "B", 0x4F, 2);
    PutInAttribute(1, 2, "C", 0x02, 3);
    attrset(A_REVERSE);
    mvaddstr(1, 3, "D");
    attrset(A_NORMAL);
    mvadd_wch(1, 4, WACS_HLINE);
    refresh();
    while (true) {
        int key = getch();
        if (key == 'q') break;
        if (key == KEY_RESIZE) {
            mvprintw(3, 0, "size: %dx%d", COLS, LINES);
            clrtoeol();
        } else {
            const char* name = keyname(key);
            mvprintw(2, 0, "key: %s", name ? name : "?");
            clrtoeol();
        }
        refresh();
    }
    curs_set(1);
    endwin();
    delscreen(screen);
    std::printf("probe done\n");
    return 0;
}
