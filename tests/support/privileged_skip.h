// Cases that need privileges a machine may not grant, such as a mount
// namespace of the test's own for a medium that is full or read-only.
// Without root such a case is skipped, each skipped case named on a line
// "privileged case skipped: <test>: <why>" that the test command gathers.
// Under root the privileges are expected, so their absence fails the test
// rather than letting it pass unrun.
#pragma once

#include <gtest/gtest.h>

#include <string>

// The skip lines for the running test; `why` holds one reason, or one line
// "<case>: <reason>" for each case of the test that could not run.
std::string PrivilegedSkipLines(const std::string& why);

// True when the tests run as root.
bool RunningAsRoot();

// Skips the running test for want of privileges, or fails it under root.
#define SKIP_WITHOUT_PRIVILEGES(why)                                                              \
    do {                                                                                          \
        const std::string skipLines_ = PrivilegedSkipLines(why);                                  \
        if (RunningAsRoot()) FAIL() << "running as root, yet without the privileges:\n" << (why); \
        GTEST_SKIP() << skipLines_;                                                               \
    } while (false)
