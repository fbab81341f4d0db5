// SPDX-License-Identifier: MIT
// The X server's own time, which it stamps input events with.
#pragma once

#include <cstdint>
#include <optional>

namespace zorvan {

// The server's time now, as it stamps a property change on a window of a connection of our own
// (Qt's events are Qt's); none when it cannot be reached or no answer comes within a second,
// after which the answer would be too old to tell a clock by.
std::optional<std::uint32_t> CasServeruX();

}  // namespace zorvan
