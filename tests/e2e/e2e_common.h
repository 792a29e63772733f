// What the end-to-end test files share: the programs under test, the texts
// they wait for, and the skip of the calendar tests where libfaketime is
// missing. The build defines QUENDRAL_PATH and FAKE_PLAYER_PATH.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "faked_clock.h"

namespace e2e {

// The launcher as built, and the fake player (fake_player.cpp).
inline const std::string Launcher = QUENDRAL_PATH;
inline const std::string Player = FAKE_PLAYER_PATH;

// The first question's title, and the closing line of a setup left.
inline constexpr const char* SoundCardTitle = "Select what sound card you would like to use";
inline constexpr const char* ClosingLine = "Thanks for looking at our setup screen ;)";

}  // namespace e2e

// Declares `name` as the path of libfaketime, or skips the test when it is
// not installed.
#define REQUIRE_LIBFAKETIME(name)                    \
    const std::string name = e2e::FindLibFaketime(); \
    if (name.empty()) GTEST_SKIP() << "libfaketime is not installed (Debian package faketime)"
