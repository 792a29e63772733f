// Program entry: the launcher reads no command line.
#include "launcher.h"

int main() { RunLauncher(); }
