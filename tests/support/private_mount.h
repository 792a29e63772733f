// A tmpfs mounted on a test's directory, in a mount namespace private to
// this process (and the programs it starts afterwards), so that a medium
// can be made full or read-only even for root. Needs the right to create
// mount namespaces.
#pragma once

#include <string>

// Mounts a fresh tmpfs with `options` (for instance "size=4k") on
// `directory`. Returns "" on success, otherwise why the machine cannot
// provide it.
std::string MountTmpfs(const std::string& directory, const char* options);

// Makes the tmpfs on `directory` read-only; "" on success.
std::string RemountReadOnly(const std::string& directory);

// Unmounts the tmpfs on `directory` (lazily, when it is still in use).
void UnmountTmpfs(const std::string& directory);
