// A tmpfs mounted on a test's directory, in a mount namespace private to
// this process, so that a medium can be made full or read-only even for
// root. Needs the right to create mount namespaces.
#pragma once

#include <string>

// Mounts a fresh tmpfs with `options` (for instance "size=4k") on
// `directory` and makes it the current directory. Returns "" on success,
// otherwise why the machine cannot provide it.
std::string MountTmpfs(const std::string& directory, const char* options);

// Makes the tmpfs on `directory` read-only; "" on success.
std::string RemountReadOnly(const std::string& directory);

// Leaves and unmounts the tmpfs on `directory`.
void UnmountTmpfs(const std::string& directory);
