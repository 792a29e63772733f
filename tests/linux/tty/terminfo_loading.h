// Loads a terminal description for the writer's tests.
#pragma once

// Makes `type`'s description the current one (the one before is freed);
// false when it is not known.
bool LoadTerminalDescription(const char* type);
