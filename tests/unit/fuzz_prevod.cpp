// SPDX-License-Identifier: MIT
// StrToInt against a model that takes the text apart another way and counts in 64 bits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "Prevod.h"
#include "Vyjimka.h"

namespace {

std::optional<std::int32_t> Model(std::u16string s) {
  const auto prvni = s.find_first_not_of(u' ');
  s.erase(0, prvni == std::u16string::npos ? s.size() : prvni);
  std::int64_t znamenko = 1;
  if (!s.empty() && (s[0] == u'+' || s[0] == u'-')) {
    znamenko = s[0] == u'-' ? -1 : 1;
    s.erase(0, 1);
  }
  int zaklad = 10;
  for (std::u16string_view p : {u"0x", u"0X", u"$", u"x", u"X"}) {
    if (s.starts_with(p)) {
      zaklad = 16;
      s.erase(0, p.size());
      break;
    }
  }
  if (s.empty()) return std::nullopt;
  const std::u16string cislice = u"0123456789abcdef";
  // Past this many significant digits no value fits, so the sum below cannot overflow.
  const std::size_t nejvic = zaklad == 16 ? 8 : 10;
  std::int64_t v = 0;
  std::size_t vyznamnych = 0;
  for (char16_t c : s) {
    const char16_t mala = (c >= u'A' && c <= u'F') ? char16_t(c + 32) : c;
    const auto d = cislice.find(mala);
    if (d == std::u16string::npos || static_cast<int>(d) >= zaklad) return std::nullopt;
    if (v != 0 || d != 0) ++vyznamnych;
    if (vyznamnych > nejvic) return std::nullopt;
    v = v * zaklad + static_cast<std::int64_t>(d);
  }
  if (zaklad == 16) {
    if (v >= (std::int64_t{1} << 31)) v -= std::int64_t{1} << 32;
    v *= znamenko;
    if (v == (std::int64_t{1} << 31)) v = -v;
    return static_cast<std::int32_t>(v);
  }
  v *= znamenko;
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<std::int32_t>(v);
}

// Bytes stand for code units; the top few for units that look like digits or blanks but are not.
std::u16string Text(const std::uint8_t* data, std::size_t size) {
  static constexpr char16_t kCizi[] = {u'\u00A0', u'\uFF10', u'\uFF15', u'\u0660',
                                       u'\u2212', u'\uFF04', u'\u3000', char16_t{0xD800}};
  std::u16string t;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = data[i];
    t += b >= 0xF8 ? kCizi[b - 0xF8] : static_cast<char16_t>(b);
  }
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::u16string t = Text(data, size);
  std::optional<std::int32_t> v;
  try {
    v = zorvan::StrToInt(t);
  } catch (const zorvan::EConvertError&) {
  }
  if (v != Model(t)) {
    std::fprintf(stderr, "StrToInt and the model disagree\n");
    std::abort();
  }
  return 0;
}
