// SPDX-License-Identifier: MIT
#include "Text.h"

#include <algorithm>
#include <charconv>

namespace zorvan {

std::string NaUtf8(std::u16string_view text) {
  std::string ven;
  ven.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra
      // ++i keeps the low half from being read again as a lone surrogate.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      ven += static_cast<char>(c);
    } else if (c < 0x800) {
      ven += static_cast<char>(0xC0 | (c >> 6));
      ven += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      ven += static_cast<char>(0xE0 | (c >> 12));
      ven += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      ven += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      ven += static_cast<char>(0xF0 | (c >> 18));
      ven += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      ven += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      ven += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return ven;
}

std::u16string ZUtf8(std::string_view text) {
  std::u16string ven;
  ven.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The lead byte's high bits give the sequence length; 0 marks a continuation byte or 0xF8 and
    // above, which cannot start a character.
    int delka = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    char32_t c = delka == 1 ? b : delka == 2 ? (b & 0x1F) : delka == 3 ? (b & 0x0F) : (b & 0x07);
    bool dobre = delka != 0 && i + delka <= text.size();
    for (int k = 1; dobre && k < delka; ++k) {
      const auto n = static_cast<unsigned char>(text[i + k]);
      dobre = (n & 0xC0) == 0x80;
      c = (c << 6) | (n & 0x3F);
    }
    // Smallest code point allowed for each length, which rejects overlong forms: C0 80 decodes to
    // 0, below 0x80. Index 0 is not read, since dobre is already false for that length.
    static constexpr char32_t kNejmensi[] = {0, 0, 0x80, 0x800, 0x10000};
    if (!dobre || c < kNejmensi[delka] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      ven += u'\uFFFD';
      // Skips one byte only, so a valid character after a broken sequence survives: E2 41 gives
      // U+FFFD and "A", while a cut-off E2 82 gives two U+FFFD.
      ++i;
      continue;
    }
    if (c >= 0x10000) {
      ven += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      ven += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      ven += static_cast<char16_t>(c);
    }
    i += delka;
  }
  return ven;
}

std::u16string ZAscii(std::string_view text) {
  return {text.begin(), text.end()};
}

// The number gets at most 15 of the 16 bytes, leaving one for the terminating zero. "-2147483648"
// takes 11, so up to 4 characters of the suffix fit and the rest is dropped.
std::size_t FormatI(TTextBuf& buf, std::int32_t hodnota, std::string_view pripona) {
  const auto [konec, chyba] = std::to_chars(buf.data(), buf.data() + buf.size() - 1, hodnota);
  std::size_t n = chyba == std::errc{} ? static_cast<std::size_t>(konec - buf.data()) : 0;
  const std::size_t mista = buf.size() - 1 - n;
  const std::size_t k = std::min(mista, pripona.size());
  std::copy_n(pripona.data(), k, buf.data() + n);
  n += k;
  buf[n] = '\0';
  return n;
}

std::u16string FormatWI(std::int32_t hodnota) {
  TTextBuf buf;
  // The view only points into the local buffer; ZAscii copies the characters out before it goes
  // away.
  return ZAscii({buf.data(), FormatI(buf, hodnota)});
}

}  // namespace zorvan
