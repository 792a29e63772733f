/*
 * Builds skip lines for privileged cases and tells whether the effective user is root.
 */
#include "privileged_skip.h"

#include <unistd.h>

#include <sstream>

std::string PrivilegedSkipLines(const std::string& why) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "(no test)";
    std::istringstream reasons(why);
    std::string lines;
    std::string reason;
    // Each non-empty line of `why` gives one skip line, so "a\n\nb" yields two.
    while (std::getline(reasons, reason))
        if (!reason.empty()) lines += "privileged case skipped: " + name + ": " + reason + "\n";
    return lines;
}

bool RunningAsRoot() { return geteuid() == 0; }
