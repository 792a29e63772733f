// Demo file check and write test.
#include "launcher.h"

void CheckDemoFiles() {}

void ReportNoWriteAccess() { EndProgram(0); }
