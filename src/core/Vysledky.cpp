// SPDX-License-Identifier: MIT
#include "Vysledky.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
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

// Whether `jmeno` in `slozka` still leads to the open file `fd`.
bool VedeK(int slozka, const std::string& jmeno, int fd) {
  struct stat otevreny {};
  struct stat st {};
  if (::fstat(fd, &otevreny) != 0) return true;  // nothing to compare: left as it is
  return otevreny.st_nlink > 0 && ::fstatat(slozka, jmeno.c_str(), &st, 0) == 0 &&
         st.st_dev == otevreny.st_dev && st.st_ino == otevreny.st_ino;
}

std::string TextSouhrnu(const TSouhrn& s) {
  return "Min:\t" + Cislo(s.Min, " ms\r\n") + "Prum:\t" + Cislo(s.Prum, " ms\r\n") + "Max:\t" +
         Cislo(s.Max, " ms\r\n") + "Pocet uspesnych pokusu:\t" + Cislo(s.Uspesne, "\r\n") +
         "Pocet neuspesnych pokusu:\t" + Cislo(s.Neuspesne, "\r\n");
}

// SouhrnPriPadu's ways: no summary to write, the one in FPripraveny[n] ready (kHotov + n), a
// write under way, a handler's.
constexpr int kNic = 0;
constexpr int kHotov = 1;
constexpr int kPise = 3;
constexpr int kPad = 4;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<off_t>::is_always_lock_free &&
              std::atomic<bool>::is_always_lock_free);  // safe in a signal handler
// Long enough for a line's write on a busy machine; a write that hangs is not waited for.
constexpr std::int64_t kCekani = 500000000;

void ZavriFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// `text` at `kde`, the file cut there first: a line cut short before is gone, and so is a
// summary that would end in half a line.
void ZapisNa(int fd, const char* text, std::size_t n, off_t kde) {
  struct stat st {};
  if (fd < 0) return;
  if (::fstat(fd, &st) == 0 && st.st_size > kde) {
    const int zkraceno = ::ftruncate(fd, kde);
    static_cast<void>(zkraceno);
  }
  for (std::size_t hotovo = 0; hotovo < n;) {
    const ssize_t k = ::pwrite(fd, text + hotovo, n - hotovo, kde + static_cast<off_t>(hotovo));
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) {
      const int zkraceno = ::ftruncate(fd, kde);
      static_cast<void>(zkraceno);
      return;
    }
    hotovo += static_cast<std::size_t>(k);
  }
}

std::int64_t Ted() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

void Pockej1ms() {
  timespec t{0, 1000000};
  ::nanosleep(&t, nullptr);
}

}  // namespace

TVysledky::~TVysledky() {
  Odpoj();
  for (int* fd : {&FFd, &FKopie, &FSlozka}) ZavriFd(*fd);
}

bool TVysledky::Odpoj() {
  int stav = FStav.load();
  while (stav != kPad && !FStav.compare_exchange_weak(stav, kNic)) {
  }
  if (stav != kPad) return false;
  // A handler's write is let finish before its descriptors are closed.
  const std::int64_t mez = Ted() + kCekani;
  while (!FDopsano && Ted() < mez) Pockej1ms();
  return true;
}

bool TVysledky::Otevri(std::u16string_view jmeno) {
  Odpoj();
  for (int* fd : {&FFd, &FKopie, &FSlozka}) ZavriFd(*fd);
  FStav = kNic;
  FDopsano = false;
  FChyba = false;
  FDelka = 0;
  FCele = 0;
  const std::string cesta = NaUtf8(jmeno);
  // The folder is held from here on: should its name go away, or lead elsewhere, a new file
  // under the name is made in this one, or nowhere.
  const std::size_t lomitko = cesta.rfind('/');
  FJmeno = lomitko == std::string::npos ? cesta : cesta.substr(lomitko + 1);
  const std::string slozka = lomitko == std::string::npos ? std::string(".")
                             : lomitko == 0               ? std::string("/")
                                                          : cesta.substr(0, lomitko);
  if (FJmeno.empty()) return false;
  FSlozka = ::open(slozka.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (FSlozka < 0) return false;
  // Without waiting: a FIFO nobody reads, or a device that would wait, fails at once instead
  // of freezing the window. Only a regular file takes results.
  // Read back too, should the name go away (Pojmenuj); a file that may only be written is
  // written as before.
  const int priznakyOtevreni = O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::openat(FSlozka, FJmeno.c_str(), O_RDWR | priznakyOtevreni, 0666);
  if (fd < 0 && errno == EACCES)
    fd = ::openat(FSlozka, FJmeno.c_str(), O_WRONLY | priznakyOtevreni, 0666);
  if (fd < 0) {
    ZavriFd(FSlozka);
    return false;
  }
  // One writer per file: a file another Zorvan measures into stays as it is, so it is locked
  // before it is cut to length 0.
  struct stat st {};
  const int priznaky = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || priznaky < 0 ||
      ::fcntl(fd, F_SETFL, priznaky & ~O_NONBLOCK) != 0 || !Zamkni(fd) || ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    ZavriFd(FSlozka);
    return false;
  }
  FFd = fd;
  // A file without attempts: its summary counts none.
  Priprav(0, TextSouhrnu({}), 0);
  FStav = kHotov;
  return true;
}

void TVysledky::Priprav(int kam, std::string_view potom, off_t za) {
  TPripraveny& p = FPripraveny[static_cast<std::size_t>(kam)];
  p.Delka = std::min(potom.size(), p.Text.size());
  std::copy_n(potom.begin(), p.Delka, p.Text.begin());
  p.Za = za;
  p.Kopie = FKopie;
}

// A handler that comes during the write finds the summary that follows the lines written, the
// one before or this one's: the file between the two is only ever on this thread.
bool TVysledky::Zapis(std::string_view text, std::string_view potom) {
  int stav = FStav.load();
  if (FFd < 0 || stav == kPad) {
    FChyba = true;
    return false;
  }
  // Made ready in the one a handler does not read.
  const int dalsi = stav == kHotov ? 1 : 0;
  Priprav(dalsi, potom, FDelka + static_cast<off_t>(text.size()));
  FDalsi = dalsi;
  FPredchozi = stav;
  FPisatel = ::gettid();
  if (!FStav.compare_exchange_strong(stav, kPise)) {
    FChyba = true;
    return false;
  }
  const bool zapsano = ZapisDo(text);
  TPripraveny& p = FPripraveny[static_cast<std::size_t>(dalsi)];
  p.Za = FDelka;
  p.Kopie = FKopie;
  int pise = kPise;
  FStav.compare_exchange_strong(pise, potom.empty() ? kNic : kHotov + dalsi);
  return zapsano;
}

bool TVysledky::ZapisDo(std::string_view text) {
  if (!ZapisCele(FFd, text, FDelka)) {
    FChyba = true;
    return false;
  }
  FCele = FDelka + static_cast<off_t>(text.size());
  // The copy follows line by line; one that missed a line ends with the whole ones before.
  bool kopie = true;
  if (FKopie >= 0 && !ZapisCele(FKopie, text, FDelka)) {
    ZavriFd(FKopie);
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
// and a new file under the name, in the folder opened, gets everything written so far. A name
// that now belongs to another file, or a symbolic link, is not written through; nor is a
// folder put where the opened one was.
bool TVysledky::Pojmenuj() {
  if (FFd < 0 || VedeK(FSlozka, FJmeno, FKopie >= 0 ? FKopie : FFd)) return true;
  ZavriFd(FKopie);
  const int fd = ::openat(FSlozka, FJmeno.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  if (!Zamkni(fd) || !Zkopiruj(FFd, fd, FDelka)) {
    // Not left behind cut in the middle of a line.
    if (VedeK(FSlozka, FJmeno, fd)) ::unlinkat(FSlozka, FJmeno.c_str(), 0);
    ::close(fd);
    return false;
  }
  FKopie = fd;
  return true;
}

bool TVysledky::Pokus(bool trefa, std::uint32_t cas, const TSouhrn& potom) {
  return Zapis((trefa ? "Trefil:\t" : "Netrefil:\t") + Cislo(cas, " ms\r\n"), TextSouhrnu(potom));
}

// Whole or not at all, as SouhrnPriPadu writes it.
bool TVysledky::Souhrn(const TSouhrn& souhrn) {
  return Zapis(TextSouhrnu(souhrn), {});
}

bool TVysledky::Zavri() {
  if (FFd < 0) return false;
  // Once a handler has written the summary, nothing is.
  if (Odpoj())
    FChyba = true;
  else if (!Pojmenuj())
    FChyba = true;
  for (int* fd : {&FFd, &FKopie}) {
    if (*fd < 0) continue;
    if (::fsync(*fd) != 0 && errno != EINVAL && errno != EROFS) FChyba = true;
    if (::close(*fd) != 0) FChyba = true;
    *fd = -1;
  }
  ZavriFd(FSlozka);
  return !FChyba;
}

void TVysledky::SouhrnPriPadu() noexcept {
  const int chyba = errno;
  const int ja = ::gettid();
  const std::int64_t mez = Ted() + kCekani;
  int stav = FStav.load();
  for (;;) {
    if (stav == kPad) {
      // Another thread's handler writes it: the process dies once it is written.
      while (!FDopsano && Ted() < mez) Pockej1ms();
      errno = chyba;
      return;
    }
    if (stav == kPise && FPisatel != ja && Ted() < mez) {
      Pockej1ms();
      stav = FStav.load();
      continue;
    }
    if (FStav.compare_exchange_weak(stav, kPad)) break;
  }
  if (stav == kHotov || stav == kHotov + 1) {
    const TPripraveny& p = FPripraveny[static_cast<std::size_t>(stav - kHotov)];
    ZapisNa(FFd, p.Text.data(), p.Delka, p.Za);
    ZapisNa(p.Kopie, p.Text.data(), p.Delka, p.Za);
  } else if (stav == kPise) {
    // This very thread was writing, or the other one did not finish: the file holds the lines
    // up to FCele, and the summary that follows them.
    const off_t cele = FCele;
    const TPripraveny& nova = FPripraveny[static_cast<std::size_t>(FDalsi.load())];
    const int predchozi = FPredchozi;
    const TPripraveny* p = nullptr;
    if (nova.Za == cele)
      p = &nova;
    else if (predchozi == kHotov || predchozi == kHotov + 1)
      p = &FPripraveny[static_cast<std::size_t>(predchozi - kHotov)];
    if (p) ZapisNa(FFd, p->Text.data(), p->Delka, cele);
  }
  FDopsano = true;
  errno = chyba;
}

}  // namespace zorvan
