// SPDX-License-Identifier: MIT
#include "Prevod.h"

#include <string>

#include "Vyjimka.h"

namespace zorvan {

namespace {

// StrToInt passes its whole input here on every rejection, so the message quotes leading spaces,
// sign and prefix too.
[[noreturn]] void Odmitni(std::u16string_view text) {
  throw EConvertError(u"„" + std::u16string(text) + u"“ není platné celé číslo");
}

// Returns -1 for a character that is no digit in the chosen base, so trailing spaces or a second
// sign end in a rejection.
int Cislice(char16_t c, bool hex) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (!hex) return -1;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

}  // namespace

std::int32_t StrToInt(std::u16string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == u' ') ++i;

  bool minus = false;
  if (i < n && (text[i] == u'-' || text[i] == u'+')) minus = text[i++] == u'-';

  bool hex = false;
  if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
    hex = true;
    i += 1;
  } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  // Without this check "", "-", "$" and "0x" would skip the loop and come out as 0.
  if (i == n) Odmitni(text);

  // Unsigned throughout: the hexadecimal pattern and the magnitude of -2^31 both need bit 31.
  const std::uint32_t mez = hex ? 0xFFFFFFFFu : minus ? 0x80000000u : 0x7FFFFFFFu;
  const std::uint32_t zaklad = hex ? 16 : 10;
  std::uint32_t v = 0;
  for (; i < n; ++i) {
    const int d = Cislice(text[i], hex);
    if (d < 0) Odmitni(text);
    const auto c = static_cast<std::uint32_t>(d);
    // Tested before multiplying, so v cannot wrap. With mez 2147483647 and v 214748364, digit 7
    // gives the limit 214748364 and passes; digit 8 gives 214748363 and is rejected.
    if (v > (mez - c) / zaklad) Odmitni(text);
    v = v * zaklad + c;
  }
  // Negating modulo 2^32 leaves "-$80000000" at -2^31 instead of overflowing.
  return static_cast<std::int32_t>(minus ? 0u - v : v);
}

}  // namespace zorvan
