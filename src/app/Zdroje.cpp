// SPDX-License-Identifier: MIT
#include "Zdroje.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zorvan {

namespace {

// Measured with the file chooser open during a measurement into a file: 21 descriptors, 8 of
// them open here already, and 9 threads, the watcher of signals one of them. Under an
// address-space limit the debug build then needs 160 MB in all, 78 MB of it mapped before
// main; the platform plugin, fonts and the window's buffers fit in the memory beside the
// stacks.
constexpr int kDeskriptoru = 32;
constexpr int kVlaken = 8;
constexpr std::size_t kPamet = std::size_t{16} << 20;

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

bool OverPamet() {
  // Under an address-space limit the threads share one heap: glibc would reserve 64 MB of
  // address space for each thread's own, and the next thread's stack would find no room.
  rlimit mez{};
  if (::getrlimit(RLIMIT_AS, &mez) == 0 && mez.rlim_cur != RLIM_INFINITY) ::mallopt(M_ARENA_MAX, 1);
  std::mutex zamek;
  std::condition_variable pust;
  bool konec = false;
  std::vector<std::thread> vlakna;
  int chyba = 0;
  // All at once, each with the stack a thread gets by default, as Qt's get theirs.
  for (int i = 0; i < kVlaken && chyba == 0; ++i) {
    try {
      vlakna.emplace_back([&] {
        std::unique_lock z(zamek);
        pust.wait(z, [&] { return konec; });
      });
    } catch (const std::system_error& e) {
      chyba = e.code().value();
    }
  }
  if (chyba == 0) {
    void* p = ::mmap(nullptr, kPamet, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
      chyba = errno;
    else
      ::munmap(p, kPamet);
  }
  {
    const std::lock_guard z(zamek);
    konec = true;
  }
  pust.notify_all();
  for (auto& v : vlakna) v.join();
  errno = chyba;
  return chyba == 0;
}

}  // namespace zorvan
