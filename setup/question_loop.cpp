// The question loop.
#include "screen.h"
#include "setup.h"

Byte BoxCommand;

void RunQuestionLoop() {}
