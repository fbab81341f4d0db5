// SPDX-License-Identifier: MIT
#include "Zdroje.h"

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QThreadPool>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace zorvan {

namespace {

// Measured with the file chooser open during a measurement into a file: 21 descriptors, 8 of
// them open here already. Under an address-space limit the debug build then needs 160 MB in
// all, 78 MB of it mapped before main; the platform plugin, fonts and the window's buffers fit
// in the memory beside the stacks.
constexpr int kDeskriptoru = 32;
constexpr std::size_t kPamet = std::size_t{16} << 20;
// Qt 6.4 paints large fills on its global pool, up to a thread a core, and a thread it cannot
// start leaves the painting waiting for ever.
constexpr int kVlakenMalby = 4;
// A thread that only waits.
constexpr std::size_t kMalyZasobnik = std::size_t{64} << 10;

bool MaDeskriptory() {
  std::vector<int> otevrene;
  int chyba = 0;
  for (int i = 0; i < kDeskriptoru && chyba == 0; ++i) {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
      chyba = errno;
    else
      otevrene.push_back(fd);
  }
  for (const int fd : otevrene) ::close(fd);
  errno = chyba;
  return chyba == 0;
}

// The process's threads now, or -1.
int PocetVlaken() {
  std::FILE* f = std::fopen("/proc/self/status", "re");
  if (!f) return -1;
  int n = -1;
  char radek[256];
  while (n < 0 && std::fgets(radek, sizeof radek, f)) std::sscanf(radek, "Threads: %d", &n);
  std::fclose(f);
  return n;
}

bool PametProZasobnik() {
  void* p =
      ::mmap(nullptr, kMalyZasobnik, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return false;
  ::munmap(p, kMalyZasobnik);
  return true;
}

struct TCekani {
  std::mutex Zamek;
  std::condition_variable Pust;
  bool Konec = false;
};

extern "C" void* Cekej(void* arg) {
  auto& c = *static_cast<TCekani*>(arg);
  std::unique_lock z(c.Zamek);
  c.Pust.wait(z, [&] { return c.Konec; });
  return nullptr;
}

// `kolik` threads with the least stack at once, let go again; the error of the first refused.
int ZkusVlakna(int kolik) {
  TCekani cekani;
  std::vector<pthread_t> vlakna;
  pthread_attr_t vlastnosti;
  pthread_attr_init(&vlastnosti);
  pthread_attr_setstacksize(&vlastnosti, kMalyZasobnik);
  int chyba = 0;
  for (int i = 0; i < kolik && chyba == 0; ++i) {
    pthread_t v;
    chyba = pthread_create(&v, &vlastnosti, Cekej, &cekani);
    if (chyba == 0) vlakna.push_back(v);
  }
  pthread_attr_destroy(&vlastnosti);
  {
    const std::lock_guard z(cekani.Zamek);
    cekani.Konec = true;
  }
  cekani.Pust.notify_all();
  for (const pthread_t v : vlakna) pthread_join(v, nullptr);
  return chyba;
}

}  // namespace

bool OverDeskriptory() {
  if (MaDeskriptory()) return true;
  const int chyba = errno;
  rlimit mez{};
  if (::getrlimit(RLIMIT_NOFILE, &mez) == 0 && mez.rlim_cur < mez.rlim_max && mez.rlim_cur < 1024) {
    mez.rlim_cur = std::min<rlim_t>(mez.rlim_max, 1024);
    if (::setrlimit(RLIMIT_NOFILE, &mez) == 0 && MaDeskriptory()) return true;
  }
  errno = chyba;
  return false;
}

bool OverVlakna() {
  // Later Qt paints on a pool of its own, which it leaves off when asked.
  QThreadPool::globalInstance()->setMaxThreadCount(kVlakenMalby);
  ::setenv("QT_NO_GUI_THREADPOOL", "1", 0);
  const int mame = PocetVlaken();
  const int chyba = ZkusVlakna(kVlaken - std::max(mame, 1));
  // The kernel counts a joined thread against the limit until it has reaped it, a moment later.
  const auto mez = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (mame > 0 && PocetVlaken() > mame && std::chrono::steady_clock::now() < mez)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (chyba == EAGAIN && !PametProZasobnik()) return true;
  errno = chyba;
  return chyba == 0;
}

bool VlaknaVycerpana() {
  const int puvodni = errno;
  const bool vycerpana = ZkusVlakna(1) == EAGAIN && PametProZasobnik();
  errno = puvodni;
  return vycerpana;
}

bool OverPamet() {
  // Under an address-space limit the threads share one heap: glibc would reserve 64 MB of
  // address space for each thread's own, and the next thread's stack would find no room.
  rlimit mez{};
  if (::getrlimit(RLIMIT_AS, &mez) == 0 && mez.rlim_cur != RLIM_INFINITY) ::mallopt(M_ARENA_MAX, 1);
  // Each thread still to come with the stack a thread gets by default, as Qt's get theirs.
  pthread_attr_t vlastnosti;
  std::size_t zasobnik = std::size_t{8} << 20;
  if (pthread_getattr_default_np(&vlastnosti) == 0) {
    pthread_attr_getstacksize(&vlastnosti, &zasobnik);
    pthread_attr_destroy(&vlastnosti);
  }
  const int mame = std::max(PocetVlaken(), 1);
  const std::size_t kolik =
      static_cast<std::size_t>(std::max(kVlaken - mame, 0)) * (zasobnik + ::getpagesize()) + kPamet;
  void* p = ::mmap(nullptr, kolik, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return false;
  ::munmap(p, kolik);
  return true;
}

}  // namespace zorvan
