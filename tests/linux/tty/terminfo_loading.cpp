// Loads a terminal description for the writer's tests, freeing the one
// loaded before. (Apart from the tests themselves: term.h's capability
// macros would clash with their names.)
#include "terminfo_loading.h"

#include <curses.h>
#include <fcntl.h>
#include <term.h>
#include <unistd.h>

bool LoadTerminalDescription(const char* type) {
    if (cur_term != nullptr) del_curterm(cur_term);
    int devnull = open("/dev/null", O_WRONLY);
    int status = 0;
    bool loaded = setupterm(type, devnull, &status) == OK;
    close(devnull);
    return loaded;
}
