// SPDX-License-Identifier: MIT
// Text to a 32-bit signed integer, the way the original's run-time library reads it.
#pragma once

#include <cstdint>
#include <string_view>

namespace zorvan {

// Leading spaces, one sign, then decimal or hexadecimal ("$", "x", "X", "0x", "0X") to the end.
// Hexadecimal is a 32-bit pattern, so "$FFFFFFFF" is -1. Anything else throws EConvertError.
std::int32_t StrToInt(std::u16string_view text);

}  // namespace zorvan
