// Demo file names: exact first, then a single case-insensitive match, since
// demos unpacked from old archives often carry lower-case names.
#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include "posix_platform.h"

static bool SameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = (*a >= 'a' && *a <= 'z') ? static_cast<char>(*a - 32) : *a;
        char y = (*b >= 'a' && *b <= 'z') ? static_cast<char>(*b - 32) : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

bool FindFileName(const char* wanted, char* found) {
    struct stat info;
    if (std::strchr(wanted, '/') != nullptr || lstat(wanted, &info) == 0) {
        std::strcpy(found, wanted);
        return true;
    }
    DIR* dir = opendir(".");
    if (dir == nullptr) return false;
    int matches = 0;
    while (dirent* entry = readdir(dir)) {
        if (SameIgnoringCase(entry->d_name, wanted) && std::strlen(entry->d_name) <= 255) {
            if (matches++ == 0) std::strcpy(found, entry->d_name);
        }
    }
    closedir(dir);
    return matches == 1;
}
