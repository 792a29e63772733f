// The DOSBox route left out of the build: every program, DOS or not, is
// executed as it is.
#include "dos_player.h"

bool PrepareDosRoute(const char*, const char*, const char*, DosRoute& route) {
    route = DosRoute();
    return true;
}

void QuietDosChild() {}

const char* PrepareDosPlayer(const char*) { return nullptr; }

DosPlayerEnd ReadDosPlayerEnd(const DosRoute&) { return DosPlayerEnd::Returned; }

const char* KeptDosDirectories() { return ""; }

void FinishDosRoute(DosRoute& route) { route = DosRoute(); }
