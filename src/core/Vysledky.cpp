// SPDX-License-Identifier: MIT
#include "Vysledky.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// A group of lines in one call; what a full disk takes only in part is cut off again, so the
// file never ends in half a line and the next line starts where it belongs, at `delka`.
bool ZapisCele(int fd, std::string_view text, off_t delka) {
  for (std::string_view zbyva = text; !zbyva.empty();) {
    const ssize_t n = ::write(fd, zbyva.data(), zbyva.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (zbyva.size() != text.size()) {
        const int zkraceno = ::ftruncate(fd, delka);
        static_cast<void>(zkraceno);
      }
      ::lseek(fd, delka, SEEK_SET);
      return false;
    }
    zbyva.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// The first `delka` bytes of `z`, read back, at the end of `do_`.
bool Zkopiruj(int z, int do_, off_t delka) {
  char buf[16384];
  for (off_t kde = 0; kde < delka;) {
    const auto chce = static_cast<std::size_t>(std::min<off_t>(delka - kde, sizeof buf));
    const ssize_t n = ::pread(z, buf, chce, kde);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || !ZapisCele(do_, {buf, static_cast<std::size_t>(n)}, kde)) return false;
    kde += n;
  }
  return true;
}

// Whether `cesta` still leads to the open file `fd`.
bool VedeK(const std::string& cesta, int fd) {
  struct stat otevreny {};
  struct stat jmeno {};
  if (::fstat(fd, &otevreny) != 0) return true;  // nothing to compare: left as it is
  return otevreny.st_nlink > 0 && ::stat(cesta.c_str(), &jmeno) == 0 &&
         jmeno.st_dev == otevreny.st_dev && jmeno.st_ino == otevreny.st_ino;
}

}  // namespace

TVysledky::~TVysledky() {
  if (FFd >= 0) ::close(FFd);
  if (FKopie >= 0) ::close(FKopie);
}

bool TVysledky::Otevri(std::u16string_view jmeno) {
  if (FFd >= 0) ::close(FFd);
  if (FKopie >= 0) ::close(FKopie);
  FFd = FKopie = -1;
  FChyba = false;
  FDelka = 0;
  const std::string cesta = NaUtf8(jmeno);
  FCesta = cesta;
  if (cesta.empty()) return false;
  // Without waiting: a FIFO nobody reads, or a device that would wait, fails at once instead
  // of freezing the window. Only a regular file takes results.
  // Read back too, should the name go away (Pojmenuj); a file that may only be written is
  // written as before.
  const int priznakyOtevreni = O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::open(cesta.c_str(), O_RDWR | priznakyOtevreni, 0666);
  if (fd < 0 && errno == EACCES) fd = ::open(cesta.c_str(), O_WRONLY | priznakyOtevreni, 0666);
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
  if (FFd < 0 || !ZapisCele(FFd, text, FDelka)) {
    FChyba = true;
    return false;
  }
  // The copy follows line by line; one that missed a line ends with the whole ones before.
  bool kopie = true;
  if (FKopie >= 0 && !ZapisCele(FKopie, text, FDelka)) {
    ::close(FKopie);
    FKopie = -1;
    kopie = false;
  }
  FDelka += static_cast<off_t>(text.size());
  if (!Pojmenuj() || !kopie) {
    FChyba = true;
    return false;
  }
  return true;
}

// The file deleted, its folder removed, or renamed: the open file takes every line on, as ever,
// and a new file under the name gets everything written so far. A name that now belongs to
// another file, or a symbolic link, is not written through.
bool TVysledky::Pojmenuj() {
  if (FFd < 0 || VedeK(FCesta, FKopie >= 0 ? FKopie : FFd)) return true;
  if (FKopie >= 0) ::close(FKopie);
  FKopie = -1;
  const int fd =
      ::open(FCesta.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  if (!Zamkni(fd) || !Zkopiruj(FFd, fd, FDelka)) {
    // Not left behind cut in the middle of a line.
    if (VedeK(FCesta, fd)) ::unlink(FCesta.c_str());
    ::close(fd);
    return false;
  }
  FKopie = fd;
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
  if (!Pojmenuj()) FChyba = true;
  for (int* fd : {&FFd, &FKopie}) {
    if (*fd < 0) continue;
    if (::fsync(*fd) != 0 && errno != EINVAL && errno != EROFS) FChyba = true;
    if (::close(*fd) != 0) FChyba = true;
    *fd = -1;
  }
  return !FChyba;
}

}  // namespace zorvan
