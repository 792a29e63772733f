// The launcher under a faked clock, through libfaketime (Debian package
// faketime), for the calendar notices.
//
//   std::string lib = FindLibFaketime();   // empty: not installed, skip
//   term.Start(LaunchAt(demo, lib, "2024-12-24 18:00:00"));
#pragma once

#include <string>

#include "demo_directory.h"

namespace e2e {

// libfaketime, as Debian's faketime package installs it; empty when it is not there.
std::string FindLibFaketime();

// The launcher in `demo` with the real clock starting at `when`, local time
// in a zone 14 hours ahead of UTC: a date or an hour taken in UTC instead of
// local time would be another day's.
Launch LaunchAt(const DemoDirectory& demo, const std::string& libfaketime, const std::string& when);

}  // namespace e2e
