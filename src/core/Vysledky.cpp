// SPDX-License-Identifier: MIT
#include "Vysledky.h"

#include <fcntl.h>
#include <sys/stat.h>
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

// An open-file-description lock: held by this open alone, released by its close, and seen by
// every other process and every other open of the same file.
bool Zamkni(int fd) {
  struct flock zamek {};
  zamek.l_type = F_WRLCK;
  zamek.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &zamek) == 0) return true;
  // A file system that keeps no locks cannot say who else writes; it is used as before.
  return errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP;
}

}  // namespace

TVysledky::~TVysledky() {
  if (FFd >= 0) ::close(FFd);
}

bool TVysledky::Otevri(std::u16string_view jmeno) {
  if (FFd >= 0) ::close(FFd);
  FFd = -1;
  FChyba = false;
  FDelka = 0;
  const std::string cesta = NaUtf8(jmeno);
  if (cesta.empty()) return false;
  // Without waiting: a FIFO nobody reads, or a device that would wait, fails at once instead
  // of freezing the window. Only a regular file takes results.
  const int fd =
      ::open(cesta.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  // One writer per file: a file another Zorvan measures into stays as it is, so it is locked
  // before it is cut to length 0.
  struct stat st {};
  const int priznaky = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || priznaky < 0 ||
      ::fcntl(fd, F_SETFL, priznaky & ~O_NONBLOCK) != 0 || !Zamkni(fd) || ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return false;
  }
  FFd = fd;
  return true;
}

bool TVysledky::Zapis(std::string_view text) {
  if (FFd < 0) {
    FChyba = true;
    return false;
  }
  // Each group of lines in one call; what a full disk takes only in part is cut off again, so
  // the file never ends in half a line and the next line starts where it belongs.
  for (std::string_view zbyva = text; !zbyva.empty();) {
    const ssize_t n = ::write(FFd, zbyva.data(), zbyva.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (zbyva.size() != text.size()) {
        const int zkraceno = ::ftruncate(FFd, FDelka);
        static_cast<void>(zkraceno);
      }
      ::lseek(FFd, FDelka, SEEK_SET);
      FChyba = true;
      return false;
    }
    zbyva.remove_prefix(static_cast<std::size_t>(n));
  }
  FDelka += static_cast<off_t>(text.size());
  return true;
}

bool TVysledky::Pokus(bool trefa, std::uint32_t cas) {
  return Zapis((trefa ? "Trefil:\t" : "Netrefil:\t") + Cislo(cas, " ms\r\n"));
}

bool TVysledky::Souhrn(std::uint32_t min, std::uint32_t prum, std::uint32_t max,
                       std::uint32_t uspesne, std::uint32_t neuspesne) {
  const bool casy = Zapis("Min:\t" + Cislo(min, " ms\r\n") + "Prum:\t" + Cislo(prum, " ms\r\n") +
                          "Max:\t" + Cislo(max, " ms\r\n"));
  const bool pocty = Zapis("Pocet uspesnych pokusu:\t" + Cislo(uspesne, "\r\n") +
                           "Pocet neuspesnych pokusu:\t" + Cislo(neuspesne, "\r\n"));
  return casy && pocty;
}

bool TVysledky::Zavri() {
  if (FFd < 0) return false;
  if (::fsync(FFd) != 0 && errno != EINVAL && errno != EROFS) FChyba = true;
  if (::close(FFd) != 0) FChyba = true;
  FFd = -1;
  return !FChyba;
}

}  // namespace zorvan
