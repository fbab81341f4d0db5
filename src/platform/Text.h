// SPDX-License-Identifier: MIT
// UTF-16 texts and bounded integer formatting.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorvan {

// A lone surrogate becomes U+FFFD: file names from the window are valid, but never crash on one.
std::string NaUtf8(std::u16string_view text);
// Invalid UTF-8 becomes U+FFFD.
std::u16string ZUtf8(std::string_view text);
// Bytes 0..127 only, as the program's own narrow texts are.
std::u16string ZAscii(std::string_view text);

// Room for "-2147483648 ms" and its terminating zero.
using TTextBuf = std::array<char, 16>;

// "%i" followed by `pripona`, truncated rather than overflowing. Returns the length.
std::size_t FormatI(TTextBuf& buf, std::int32_t hodnota, std::string_view pripona = {});
// The wide "%i".
std::u16string FormatWI(std::int32_t hodnota);

}  // namespace zorvan
