// SPDX-License-Identifier: MIT
#include "Vysledky.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "Text.h"  // NaUtf8

namespace zorvan {

namespace {

// "%i" of an unsigned field: the pattern read as signed, as the file has always shown it. Room
// for every value: a line cut short would lose its line end.
std::string Cislo(std::uint32_t v, std::string_view pripona) {
  std::string s = std::to_string(static_cast<std::int32_t>(v));
  s += pripona;
  return s;
}

}  // namespace

TVysledky::~TVysledky() {
  if (FFd >= 0) ::close(FFd);
}

bool TVysledky::Otevri(std::u16string_view jmeno) {
  if (FFd >= 0) ::close(FFd);
  FChyba = false;
  const std::string cesta = NaUtf8(jmeno);
  FFd = cesta.empty() ? -1 : ::open(cesta.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return FFd >= 0;
}

void TVysledky::Zapis(std::string_view text) {
  if (FFd < 0) {
    FChyba = true;
    return;
  }
  while (!text.empty()) {
    const ssize_t n = ::write(FFd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      FChyba = true;
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

void TVysledky::Pokus(bool trefa, std::uint32_t cas) {
  Zapis((trefa ? "Trefil:\t" : "Netrefil:\t") + Cislo(cas, " ms\r\n"));
}

void TVysledky::Souhrn(std::uint32_t min, std::uint32_t prum, std::uint32_t max,
                       std::uint32_t uspesne, std::uint32_t neuspesne) {
  Zapis("Min:\t" + Cislo(min, " ms\r\n") + "Prum:\t" + Cislo(prum, " ms\r\n") + "Max:\t" +
        Cislo(max, " ms\r\n"));
  Zapis("Pocet uspesnych pokusu:\t" + Cislo(uspesne, "\r\n") + "Pocet neuspesnych pokusu:\t" +
        Cislo(neuspesne, "\r\n"));
}

bool TVysledky::Zavri() {
  if (FFd < 0) return false;
  if (::fsync(FFd) != 0 && errno != EINVAL && errno != EROFS) FChyba = true;
  if (::close(FFd) != 0) FChyba = true;
  FFd = -1;
  return !FChyba;
}

}  // namespace zorvan
