// The player runs and the clean-up.
#include "launch.h"

void RunDemo() { EndProgram(0); }
