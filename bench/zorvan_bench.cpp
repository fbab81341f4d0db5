// SPDX-License-Identifier: MIT
// The timing benchmark: drives Zorvan (and the floor client) through real X input as a test
// person would, watches the dice on screen, and compares what the program recorded with what
// happened. Figures only; it fails only when a run does not complete or the results file
// disagrees with what was done.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

double NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void SleepUntil(double ms) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(ms / 1e3);
  ts.tv_nsec = static_cast<long>((ms - static_cast<double>(ts.tv_sec) * 1e3) * 1e6);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

void SleepMs(double ms) {
  SleepUntil(NowMs() + ms);
}

// ZORVAN_BENCH_TRACE=1 prints every change seen and every key sent.
bool Trace() {
  static const bool on = std::getenv("ZORVAN_BENCH_TRACE") != nullptr;
  return on;
}

[[noreturn]] void Die(const std::string& why) {
  std::fprintf(stderr, "zorvan-bench: %s\n", why.c_str());
  std::exit(2);
}

// ---- statistics ----

struct Stats {
  std::size_t n = 0;
  double mean = NAN, sd = NAN, p1 = NAN, p99 = NAN, maxabs = NAN, p99abs = NAN, median = NAN,
         min = NAN, max = NAN;
};

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  const double pos = q * static_cast<double>(v.size() - 1);
  const auto lo = static_cast<std::size_t>(std::floor(pos));
  const std::size_t hi = std::min(lo + 1, v.size() - 1);
  return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
}

Stats Describe(const std::vector<double>& v) {
  Stats s;
  s.n = v.size();
  if (v.empty()) return s;
  double sum = 0;
  for (double x : v) sum += x;
  s.mean = sum / static_cast<double>(v.size());
  double ss = 0;
  for (double x : v) ss += (x - s.mean) * (x - s.mean);
  s.sd = v.size() > 1 ? std::sqrt(ss / static_cast<double>(v.size() - 1)) : 0.0;
  s.p1 = Percentile(v, 0.01);
  s.p99 = Percentile(v, 0.99);
  s.median = Percentile(v, 0.5);
  s.min = *std::min_element(v.begin(), v.end());
  s.max = *std::max_element(v.begin(), v.end());
  std::vector<double> a;
  for (double x : v) a.push_back(std::fabs(x));
  s.maxabs = *std::max_element(a.begin(), a.end());
  s.p99abs = Percentile(a, 0.99);
  return s;
}

// Least-squares slope of y over x.
double Slope(const std::vector<double>& x, const std::vector<double>& y) {
  if (x.size() < 3) return NAN;
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < x.size(); ++i) mx += x[i], my += y[i];
  mx /= static_cast<double>(x.size());
  my /= static_cast<double>(y.size());
  double sxy = 0, sxx = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
  }
  return sxx > 0 ? sxy / sxx : NAN;
}

// Its standard error.
double SlopeSe(const std::vector<double>& x, const std::vector<double>& y) {
  const double b = Slope(x, y);
  if (std::isnan(b)) return NAN;
  const auto n = static_cast<double>(x.size());
  double mx = 0, my = 0;
  for (std::size_t i = 0; i < x.size(); ++i) mx += x[i], my += y[i];
  mx /= n;
  my /= n;
  double sxx = 0, sse = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxx += (x[i] - mx) * (x[i] - mx);
    const double e = y[i] - my - b * (x[i] - mx);
    sse += e * e;
  }
  return std::sqrt(sse / (n - 2) / sxx);
}

// ---- X ----

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// A window may go between listing the root's children and asking about it (Qt makes and drops
// a few while it starts); Xlib's own handler would end the run for that.
int OnXError(Display* d, XErrorEvent* e) {
  if (e->error_code == BadWindow) return 0;
  char text[256];
  XGetErrorText(d, e->error_code, text, sizeof text);
  Die(std::string("X error: ") + text + " (request " + std::to_string(e->request_code) + ")");
}

class TX {
 public:
  TX() {
    FDpy = XOpenDisplay(nullptr);
    if (!FDpy) Die("cannot open display (DISPLAY unset?)");
    XSetErrorHandler(OnXError);
    FRoot = DefaultRootWindow(FDpy);
    int ev = 0, er = 0, maj = 0, min = 0;
    if (!XTestQueryExtension(FDpy, &ev, &er, &maj, &min)) Die("the X server has no XTest");
    FShm = XShmQueryExtension(FDpy);
    FWmProtocols = XInternAtom(FDpy, "WM_PROTOCOLS", False);
    FWmDelete = XInternAtom(FDpy, "WM_DELETE_WINDOW", False);
    FNetName = XInternAtom(FDpy, "_NET_WM_NAME", False);
    FUtf8 = XInternAtom(FDpy, "UTF8_STRING", False);
  }
  ~TX() {
    FreeGrab();
    XCloseDisplay(FDpy);
  }
  Display* D() const { return FDpy; }
  bool HasShm() const { return FShm; }

  std::string Title(Window w) {
    std::string t;
    Atom type = None;
    int fmt = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(FDpy, w, FNetName, 0, 1024, False, FUtf8, &type, &fmt, &n, &after,
                           &data) == Success &&
        data) {
      t.assign(reinterpret_cast<char*>(data), n);
      XFree(data);
    }
    if (t.empty()) {
      char* name = nullptr;
      if (XFetchName(FDpy, w, &name) && name) {
        t = name;
        XFree(name);
      }
    }
    return t;
  }

  // A viewable top-level window with exactly this title (no window manager: children of root).
  Window Find(const std::string& title) {
    Window r = 0, p = 0, *kids = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(FDpy, FRoot, &r, &p, &kids, &n)) return 0;
    for (unsigned i = n; i-- > 0 && !found;) {
      XWindowAttributes a{};
      if (!XGetWindowAttributes(FDpy, kids[i], &a) || a.map_state != IsViewable) continue;
      if (Title(kids[i]) == title) found = kids[i];
    }
    if (kids) XFree(kids);
    return found;
  }

  Window WaitFor(const std::string& title, double timeout_ms) {
    const double end = NowMs() + timeout_ms;
    while (NowMs() < end) {
      if (Window w = Find(title)) return w;
      SleepMs(5);
    }
    return 0;
  }

  Rect Geometry(Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(FDpy, w, &a);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(FDpy, w, FRoot, 0, 0, &x, &y, &child);
    return {x, y, a.width, a.height};
  }

  // Screen pixels (0xRRGGBB) of a rectangle in root coordinates. With shared memory the
  // image is read where the server wrote it: copying it would cost more than the grab.
  struct Image {
    int w = 0, h = 0, stride = 0;
    const std::uint32_t* p = nullptr;
    std::vector<std::uint32_t> own;
    std::uint32_t at(int x, int y) const {
      return p[static_cast<std::size_t>(y) * static_cast<std::size_t>(stride) +
               static_cast<std::size_t>(x)] &
             0xFFFFFFu;
    }
  };

  bool Grab(const Rect& r, Image& out) {
    const int scr = DefaultScreen(FDpy);
    if (FShm && DefaultDepth(FDpy, scr) == 24) {
      if (!FImg || FImgW != r.w || FImgH != r.h) {
        FreeGrab();
        FImg = XShmCreateImage(FDpy, DefaultVisual(FDpy, scr),
                               static_cast<unsigned>(DefaultDepth(FDpy, scr)), ZPixmap, nullptr,
                               &FSeg, static_cast<unsigned>(r.w), static_cast<unsigned>(r.h));
        FSeg.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(FImg->bytes_per_line * r.h),
                            IPC_CREAT | 0600);
        FSeg.shmaddr = FImg->data = static_cast<char*>(shmat(FSeg.shmid, nullptr, 0));
        FSeg.readOnly = False;
        XShmAttach(FDpy, &FSeg);
        XSync(FDpy, False);
        shmctl(FSeg.shmid, IPC_RMID, nullptr);
        FImgW = r.w;
        FImgH = r.h;
      }
      if (FImg->bits_per_pixel == 32) {
        if (!XShmGetImage(FDpy, FRoot, FImg, r.x, r.y, AllPlanes)) return false;
        out.w = r.w;
        out.h = r.h;
        out.stride = FImg->bytes_per_line / 4;
        out.p = reinterpret_cast<const std::uint32_t*>(FImg->data);
        return true;
      }
    }
    XImage* img = XGetImage(FDpy, FRoot, r.x, r.y, static_cast<unsigned>(r.w),
                            static_cast<unsigned>(r.h), AllPlanes, ZPixmap);
    if (!img) return false;
    out.w = out.stride = r.w;
    out.h = r.h;
    out.own.resize(static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h));
    for (int y = 0; y < r.h; ++y)
      for (int x = 0; x < r.w; ++x)
        out.own[static_cast<std::size_t>(y * r.w + x)] =
            static_cast<std::uint32_t>(XGetPixel(img, x, y));
    out.p = out.own.data();
    XDestroyImage(img);
    return true;
  }

  void Move(int x, int y) {
    XTestFakeMotionEvent(FDpy, DefaultScreen(FDpy), x, y, 0);
    XSync(FDpy, False);
  }

  void Press() {
    XTestFakeButtonEvent(FDpy, 1, True, 0);
    XTestFakeButtonEvent(FDpy, 1, False, 0);
    XSync(FDpy, False);
  }

  void Click(int x, int y) {
    Move(x, y);
    SleepMs(30);
    Press();
    SleepMs(60);
  }

  KeyCode Code(KeySym ks) { return XKeysymToKeycode(FDpy, ks); }

  // Press and release; returns the midpoint of the time the server may have taken it.
  double Key(KeySym ks, bool shift = false) {
    const KeyCode kc = Code(ks);
    const KeyCode sh = Code(XK_Shift_L);
    if (shift) XTestFakeKeyEvent(FDpy, sh, True, 0);
    const double t0 = NowMs();
    XTestFakeKeyEvent(FDpy, kc, True, 0);
    XSync(FDpy, False);
    const double t1 = NowMs();
    XTestFakeKeyEvent(FDpy, kc, False, 0);
    if (shift) XTestFakeKeyEvent(FDpy, sh, False, 0);
    XSync(FDpy, False);
    return (t0 + t1) / 2;
  }

  void Ctrl(KeySym ks) {
    const KeyCode c = Code(XK_Control_L);
    XTestFakeKeyEvent(FDpy, c, True, 0);
    XTestFakeKeyEvent(FDpy, Code(ks), True, 0);
    XTestFakeKeyEvent(FDpy, Code(ks), False, 0);
    XTestFakeKeyEvent(FDpy, c, False, 0);
    XSync(FDpy, False);
    SleepMs(20);
  }

  void Type(const std::string& text) {
    for (unsigned char c : text) {
      const KeySym ks = c;  // ASCII keysyms are the characters themselves
      const KeyCode kc = Code(ks);
      if (!kc) Die(std::string("no key for character '") + static_cast<char>(c) + "'");
      const bool shift = XkbKeycodeToKeysym(FDpy, kc, 0, 0) != ks;
      Key(ks, shift);
      SleepMs(8);
    }
  }

  void Focus(Window w) {
    XSetInputFocus(FDpy, w, RevertToPointerRoot, CurrentTime);
    XSync(FDpy, False);
  }

  // What a window manager sends when the user closes a window.
  void Close(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = FWmProtocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(FWmDelete);
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(FDpy, w, False, NoEventMask, &e);
    XSync(FDpy, False);
  }

 private:
  void FreeGrab() {
    if (FImg) {
      XShmDetach(FDpy, &FSeg);
      XDestroyImage(FImg);
      shmdt(FSeg.shmaddr);
      FImg = nullptr;
    }
  }

  Display* FDpy = nullptr;
  Window FRoot = 0;
  bool FShm = false;
  XShmSegmentInfo FSeg{};
  XImage* FImg = nullptr;
  int FImgW = 0, FImgH = 0;
  Atom FWmProtocols = 0, FWmDelete = 0, FNetName = 0, FUtf8 = 0;
};

// ---- the dice on screen ----

constexpr int kDie = 150;
constexpr double kDiscPixels = 706.9;  // a disc of radius 15

using Faces = std::array<int, 3>;  // 1..6, 0 where a die cannot be read

// The client area's top left on screen, found from the dice: the first row with three runs of
// exactly 150 white pixels, 200 apart (the dice tops carry no pips). Covers the menu bar.
std::optional<std::pair<int, int>> LocateDice(TX& x, const Rect& win) {
  TX::Image img;
  if (!x.Grab(win, img)) return std::nullopt;
  for (int y = 0; y < img.h; ++y) {
    std::vector<int> runs;
    int start = -1;
    for (int i = 0; i <= img.w; ++i) {
      const bool white = i < img.w && img.at(i, y) == 0xFFFFFFu;
      if (white && start < 0) start = i;
      if (!white && start >= 0) {
        if (i - start == kDie) runs.push_back(start);
        start = -1;
      }
    }
    for (std::size_t a = 0; a + 2 < runs.size(); ++a)
      if (runs[a + 1] - runs[a] == 200 && runs[a + 2] - runs[a] == 400 && y + 60 <= img.h)
        return std::make_pair(win.x + runs[a] - 75, win.y + y - 60);
  }
  return std::nullopt;
}

// Face v shows v discs: count black pixels, no template needed.
Faces ReadFaces(const TX::Image& img) {
  Faces f{};
  for (int d = 0; d < 3; ++d) {
    int black = 0;
    for (int y = 0; y < kDie; ++y) {
      const std::uint32_t* row =
          img.p + static_cast<std::size_t>(y) * static_cast<std::size_t>(img.stride) + 200 * d;
      for (int xx = 0; xx < kDie; ++xx) black += (row[xx] & 0xFFFFFFu) == 0;
    }
    const double v = black / kDiscPixels;
    const long r = std::lround(v);
    f[static_cast<std::size_t>(d)] =
        (r >= 1 && r <= 6 && std::fabs(v - static_cast<double>(r)) < 0.2) ? static_cast<int>(r) : 0;
  }
  return f;
}

bool Valid(const Faces& f) {
  return f[0] && f[1] && f[2];
}
bool Triple(const Faces& f) {
  return Valid(f) && f[0] == f[1] && f[1] == f[2];
}

// ---- the program under test ----

struct Cpu {
  double stat_ms = 0;   // utime + stime from /proc/pid/stat
  double sched_ms = 0;  // sum over threads of /proc/pid/task/*/schedstat, ns resolution
};

Cpu ReadCpu(pid_t pid) {
  Cpu c;
  std::ifstream st("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(st)), {});
  const auto rp = s.rfind(')');
  if (rp != std::string::npos) {
    std::istringstream in(s.substr(rp + 2));
    std::string f;
    std::vector<std::string> v;
    while (in >> f) v.push_back(f);
    // After the name: state is field 3; utime 14 and stime 15 are at 11 and 12 here.
    if (v.size() > 12)
      c.stat_ms = (std::stod(v[11]) + std::stod(v[12])) * 1000.0 /
                  static_cast<double>(sysconf(_SC_CLK_TCK));
  }
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] == '.') continue;
      std::ifstream ss(dir + "/" + e->d_name + "/schedstat");
      double ns = 0;
      if (ss >> ns) c.sched_ms += ns / 1e6;
    }
    closedir(d);
  }
  return c;
}

double PeakRssMb(pid_t pid) {
  std::ifstream st("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(st, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return NAN;
}

class TProcess {
 public:
  TProcess(const std::vector<std::string>& argv, const std::string& log) {
    FPid = fork();
    if (FPid < 0) Die("fork failed");
    if (FPid == 0) {
      const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
      }
      setenv("QT_QPA_PLATFORM", "xcb", 1);
      std::vector<char*> a;
      for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
      a.push_back(nullptr);
      execv(a[0], a.data());
      _exit(127);
    }
  }
  ~TProcess() {
    if (FPid > 0 && !FDone) {
      kill(FPid, SIGKILL);
      waitpid(FPid, nullptr, 0);
    }
  }
  pid_t Pid() const { return FPid; }
  bool Running() {
    if (FDone) return false;
    int st = 0;
    if (waitpid(FPid, &st, WNOHANG) == FPid) {
      FDone = true;
      FStatus = st;
    }
    return !FDone;
  }
  // The exit status, or -1 when it had to be killed.
  int Wait(double timeout_ms) {
    const double end = NowMs() + timeout_ms;
    while (Running() && NowMs() < end) SleepMs(5);
    if (Running()) {
      kill(FPid, SIGKILL);
      waitpid(FPid, nullptr, 0);
      FDone = true;
      return -1;
    }
    return WIFEXITED(FStatus) ? WEXITSTATUS(FStatus) : 128 + WTERMSIG(FStatus);
  }

 private:
  pid_t FPid = -1;
  bool FDone = false;
  int FStatus = 0;
};

// ---- one driven measurement ----

struct Options {
  std::string zorvan, floor, csv = "bench/results/latest.csv", workdir;
  int triples = 200, fast_triples = 200, floor_triples = 80, starts = 10;
  double seconds = 60, fast_seconds = 45, floor_seconds = 120, idle_seconds = 10;
  int fast_interval = 100;
  double poll_us = 500, miss_rate = 0.05;
  bool poll_given = false;
  unsigned long seed = 0;
  // Soak: throws as fast as they come, for a while, with quick reactions.
  double soak_seconds = 0, soak_delay_lo = 2, soak_delay_hi = 20, soak_poll_us = 250;
  double soak_miss_rate = 0.1;  // after a hit, the chance that the next non-triple is confirmed
  int soak_interval = 1;
};

// Either: a key whose verdict the screen cannot settle, as the dice may have moved under it.
enum class Kind { Hit, Miss, Unseen, Either };

struct Confirm {
  Kind kind;
  double t_key;    // midpoint of sending
  double true_ms;  // from the face's first appearance to the key (NAN when not seen)
  double next_ms;  // confirmation to the next visible throw (NAN when none)
};

struct Run {
  std::string name;
  bool ok = false;
  bool skipped = false;  // could not be set up in this build; says so instead of failing
  std::string error;
  int interval = 0;
  std::vector<Confirm> confirms;
  std::vector<double> gaps, gap_at;  // successive timer throws while running
  int gaps_skipped = 0;              // gaps spanning a throw that repeated the faces
  std::vector<double> poll_period, poll_cost;
  Cpu cpu_idle0, cpu_idle1, cpu_run0, cpu_run1;
  double idle_wall = 0, run_wall = 0, rss_mb = NAN;
  int exit_status = -99;
  // The results file
  std::vector<std::pair<bool, double>> recorded;  // hit?, ms
  std::vector<double> errors;                     // recorded - true, hits seen
  bool lines_ok = true, sequence_ok = true, summary_ok = true;
  long summary_hits = -1, summary_misses = -1;  // as the file's summary states them
  std::string agreement_note;
};

struct Layout {
  int ox = 0, oy = 0;  // client area on screen
  Rect dice() const { return {ox + 75, oy + 60, 550, kDie}; }
  int cx(int x) const { return ox + x; }
  int cy(int y) const { return oy + y; }
};

std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {(std::istreambuf_iterator<char>(f)), {}};
}

// Reads the results file and compares it with what was done.
void Check(Run& r, const std::string& path) {
  const std::string s = Slurp(path);
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < s.size()) {
    const auto e = s.find("\r\n", pos);
    if (e == std::string::npos) {
      r.lines_ok = false;
      r.agreement_note += "last line lacks CR LF; ";
      break;
    }
    lines.push_back(s.substr(pos, e - pos));
    pos = e + 2;
  }
  std::vector<std::pair<std::string, double>> summary;
  for (const auto& l : lines) {
    const auto tab = l.find('\t');
    if (tab == std::string::npos || l.find('\n') != std::string::npos) {
      r.lines_ok = false;
      r.agreement_note += "bad line '" + l + "'; ";
      continue;
    }
    const std::string key = l.substr(0, tab);
    std::string val = l.substr(tab + 1);
    const bool ms = val.size() > 3 && val.compare(val.size() - 3, 3, " ms") == 0;
    if (ms) val.resize(val.size() - 3);
    char* end = nullptr;
    const double v = std::strtod(val.c_str(), &end);
    if (val.empty() || *end) {
      r.lines_ok = false;
      r.agreement_note += "bad number in '" + l + "'; ";
      continue;
    }
    if ((key == "Trefil:" || key == "Netrefil:") && ms && summary.empty())
      r.recorded.emplace_back(key == "Trefil:", v);
    else
      summary.emplace_back(key, v);
  }
  for (const auto& [key, v] : summary) {
    if (key == "Pocet uspesnych pokusu:") r.summary_hits = static_cast<long>(v);
    if (key == "Pocet neuspesnych pokusu:") r.summary_misses = static_cast<long>(v);
  }
  // Attempts, one by one.
  if (r.recorded.size() != r.confirms.size()) {
    r.sequence_ok = false;
    r.agreement_note += std::to_string(r.confirms.size()) + " confirmations sent, " +
                        std::to_string(r.recorded.size()) + " lines; ";
  }
  for (std::size_t i = 0; i < std::min(r.recorded.size(), r.confirms.size()); ++i) {
    if (r.confirms[i].kind == Kind::Either) continue;
    const bool hit = r.confirms[i].kind != Kind::Miss;
    if (hit != r.recorded[i].first) {
      r.sequence_ok = false;
      r.agreement_note += "attempt " + std::to_string(i + 1) + " differs; ";
    }
    if (r.confirms[i].kind == Kind::Hit && hit == r.recorded[i].first)
      r.errors.push_back(r.recorded[i].second - r.confirms[i].true_ms);
  }
  // The summary from the recorded lines, as whole milliseconds.
  long mn = 0, mx = 0, sum = 0, hits = 0, misses = 0;
  for (const auto& [hit, v] : r.recorded) {
    const long t = static_cast<long>(v);
    if (!hit) {
      ++misses;
      continue;
    }
    mn = hits == 0 ? t : std::min(mn, t);
    mx = hits == 0 ? t : std::max(mx, t);
    sum += t;
    ++hits;
  }
  const std::vector<std::pair<std::string, double>> want = {{"Min:", mn},
                                                            {"Prum:", hits ? sum / hits : 0},
                                                            {"Max:", mx},
                                                            {"Pocet uspesnych pokusu:", hits},
                                                            {"Pocet neuspesnych pokusu:", misses}};
  if (summary != want) {
    r.summary_ok = false;
    r.agreement_note += "summary differs from the recorded lines; ";
  }
  if (!s.empty() && s.find("Min:\t") != std::string::npos) {
    // Zorvan's own summary format, byte for byte.
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "Min:\t%ld ms\r\nPrum:\t%ld ms\r\nMax:\t%ld ms\r\nPocet uspesnych pokusu:\t%ld"
                  "\r\nPocet neuspesnych pokusu:\t%ld\r\n",
                  mn, hits ? sum / hits : 0, mx, hits, misses);
    if (s.size() < std::strlen(buf) ||
        s.compare(s.size() - std::strlen(buf), std::string::npos, buf)) {
      r.summary_ok = false;
      r.agreement_note += "summary bytes differ; ";
    }
  }
}

// What a soak saw and did, besides the attempts kept in its Run.
struct SoakRun {
  double wall_ms = 0;
  long throws = 0, triples = 0, repeats = 0;  // repeats: a triple thrown again right after its key
  long sent_triple = 0, sent_other = 0, sent_repeat = 0;
  long clean = 0;  // keys judged one by one: held triple, nothing in flight
  long rss_start = -1, rss_max = -1, rss_end = -1;  // kB
  bool asan = false;
  double held_ms = 0;           // triples on show, waiting for their key
  double longest_still_ms = 0;  // longest time the dice showed one face unheld
};

long RssKb(pid_t pid) {
  std::ifstream st("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(st, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

bool MapsAsan(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("libasan") != std::string::npos) return true;
  return false;
}

class TDriver {
 public:
  TDriver(TX& x, const Options& o, std::mt19937_64& rng) : X(x), O(o), Rng(rng) {}

  // zorvan: tick the box, type the path, set the interval; floor: path on its command line.
  Run Drive(const std::string& name, bool zorvan, int interval, int triples, double seconds,
            double idle_seconds) {
    Run r;
    r.name = name;
    r.interval = interval;
    const std::string results = O.workdir + "/" + name + ".txt";
    std::remove(results.c_str());
    std::vector<std::string> argv;
    std::string title;
    if (zorvan) {
      argv = {O.zorvan};
      title = "Zorvan - měření reakční doby";
    } else {
      argv = {O.floor, results, std::to_string(interval)};
      title = "Zorvan floor";
    }
    TProcess p(argv, O.workdir + "/" + name + ".log");
    const Window w = X.WaitFor(title, 15000);
    if (!w) return Fail(r, "window '" + title + "' did not appear");
    const auto found = FindDice(w);
    if (!found) return Fail(r, "dice not found in the window");
    const Layout L = *found;

    if (idle_seconds > 0) {
      r.cpu_idle0 = ReadCpu(p.Pid());
      const double t0 = NowMs();
      SleepMs(idle_seconds * 1000);
      r.cpu_idle1 = ReadCpu(p.Pid());
      r.idle_wall = NowMs() - t0;
    }
    if (zorvan) {
      if (interval != 750 && !SetInterval(w, L, interval)) {
        r.skipped = true;
        return Fail(r, "could not set the interval through Nastavení → Nastavení intervalu");
      }
      ArmResults(w, L, results);
    }
    TX::Image img;
    Faces last{};
    if (!X.Grab(L.dice(), img)) return Fail(r, "cannot read the screen");
    last = ReadFaces(img);

    r.cpu_run0 = ReadCpu(p.Pid());
    const double t_start = NowMs();
    // Nové měření, clicked once the watching has begun, so that the first throw is seen.
    X.Move(L.cx(200 + 37), L.cy(464 + 12));
    SleepMs(30);
    if (!Watch(r, L, last, interval, triples, seconds, [this] { X.Press(); })) {
      X.Click(L.cx(424 + 37), L.cy(464 + 12));
      return Fail(r, r.error);
    }
    r.run_wall = NowMs() - t_start;
    r.cpu_run1 = ReadCpu(p.Pid());
    SleepMs(30);
    X.Click(L.cx(424 + 37), L.cy(464 + 12));  // Konec měření
    SleepMs(150);
    r.rss_mb = PeakRssMb(p.Pid());
    X.Close(w);
    r.exit_status = p.Wait(10000);
    if (r.exit_status != 0)
      return Fail(r, "the program did not exit with 0 after WM_DELETE_WINDOW (status " +
                         std::to_string(r.exit_status) + ")");
    if (access(results.c_str(), R_OK) != 0) return Fail(r, "no results file " + results);
    Check(r, results);
    r.ok = r.lines_ok && r.sequence_ok && r.summary_ok;
    if (!r.ok) r.error = "results file disagrees: " + r.agreement_note;
    return r;
  }

  // Process start to the first frame with the dice on it.
  std::vector<double> StartUp(int starts) {
    std::vector<double> v;
    for (int i = 0; i < starts; ++i) {
      const double t0 = NowMs();
      TProcess p({O.zorvan}, O.workdir + "/startup.log");
      const std::string title = "Zorvan - měření reakční doby";
      Window w = 0;
      double t1 = NAN;
      while (NowMs() - t0 < 15000 && std::isnan(t1)) {
        if (!w) w = X.Find(title);
        if (w) {
          const Rect g = X.Geometry(w);
          const double a = NowMs();
          const auto o = LocateDice(X, g);
          const double b = NowMs();
          if (o) {
            TX::Image img;
            X.Grab(Layout{o->first, o->second}.dice(), img);
            if (Valid(ReadFaces(img))) t1 = (a + b) / 2;
          }
        }
        if (std::isnan(t1)) SleepMs(1);
      }
      if (w) X.Close(w);
      const int st = p.Wait(10000);
      if (std::isnan(t1) || st != 0) Die("start-up run " + std::to_string(i + 1) + " failed");
      v.push_back(t1 - t0);
      SleepMs(100);
    }
    return v;
  }

  // Throws as fast as the set interval allows for a while, reacting to triples quickly, and
  // keeps count of what went on the screen and what was sent.
  Run Soak(SoakRun& sr) {
    Run r;
    r.name = "soak";
    r.interval = O.soak_interval;
    const std::string results = O.workdir + "/soak.txt";
    std::remove(results.c_str());
    TProcess p({O.zorvan}, O.workdir + "/soak.log");
    const std::string title = "Zorvan - měření reakční doby";
    const Window w = X.WaitFor(title, 15000);
    if (!w) return Fail(r, "window '" + title + "' did not appear");
    sr.asan = MapsAsan(p.Pid());
    const auto found = FindDice(w);
    if (!found) return Fail(r, "dice not found in the window");
    const Layout L = *found;
    if (O.soak_interval != 750 && !SetInterval(w, L, O.soak_interval))
      return Fail(r, "could not set the interval through Nastavení → Nastavení intervalu");
    ArmResults(w, L, results);
    TX::Image img;
    if (!X.Grab(L.dice(), img)) return Fail(r, "cannot read the screen");
    Faces last = ReadFaces(img);
    X.Move(L.cx(200 + 37), L.cy(464 + 12));  // Nové měření
    SleepMs(30);

    const double period = O.soak_poll_us / 1000.0;
    const double interval = O.soak_interval;
    // A key sent while the dice were not held may still be on its way when the next triple
    // shows; triples first seen this long after it are safe to judge.
    const double settle_ms = 250 + 2 * interval;
    const double t_begin = NowMs();
    double next = t_begin, prev_req = NAN, next_rss = t_begin + 2000, last_poll = t_begin;
    double last_change = NAN, t_key = NAN, settle_until = -1;
    double due = NAN;
    Kind due_kind = Kind::Hit;
    bool started = false, awaiting = false, miss_armed = false;
    long* due_count = &sr.sent_triple;
    for (;;) {
      next += period;
      if (NowMs() > next + period) next = NowMs();
      SleepUntil(next);
      const double req = NowMs();
      if (!X.Grab(L.dice(), img)) return Fail(r, "cannot read the screen");
      const double now = NowMs();
      if (std::isnan(prev_req)) X.Press();
      if (!std::isnan(prev_req)) r.poll_period.push_back(req - prev_req);
      r.poll_cost.push_back(now - req);
      prev_req = req;
      const Faces f = ReadFaces(img);
      if (started && Triple(last) && !awaiting) sr.held_ms += now - last_poll;
      last_poll = now;

      if (Valid(f) && f != last) {
        if (started && !Triple(last) && !std::isnan(last_change))
          sr.longest_still_ms = std::max(sr.longest_still_ms, now - last_change);
        last = f;
        last_change = now;
        started = true;
        awaiting = false;
        ++sr.throws;
        if (Triple(f)) {
          ++sr.triples;
          due = now + Uniform(O.soak_delay_lo, O.soak_delay_hi);
          due_kind = now > settle_until ? Kind::Hit : Kind::Either;
          due_count = &sr.sent_triple;
        } else if (miss_armed) {
          // On purpose, while the dice run: a throw may come first, so this may be a hit.
          miss_armed = false;
          due = now + Uniform(0.2, 0.6) * interval;
          due_kind = Kind::Either;
          due_count = &sr.sent_other;
        } else if (due_count != &sr.sent_other) {
          due = NAN;  // a deliberate one stays due through the throws that overtake it
        }
      } else if (Triple(last) && awaiting && std::isnan(due) &&
                 now - t_key > 1.5 * interval + 300) {
        // The throw after the key repeated the triple, so nothing changed on screen; or the
        // program is slow to throw again, and then this key is a miss.
        awaiting = false;
        ++sr.repeats;
        due = now + Uniform(O.soak_delay_lo, O.soak_delay_hi);
        due_kind = Kind::Either;
        due_count = &sr.sent_repeat;
      }

      if (!std::isnan(due) && now >= due) {
        t_key = X.Key(XK_p);
        r.confirms.push_back({due_kind, t_key, NAN, NAN});
        ++*due_count;
        if (due_kind == Kind::Hit) ++sr.clean;
        if (due_count != &sr.sent_triple) settle_until = NowMs() + settle_ms;
        if (due_count == &sr.sent_triple) miss_armed = Uniform(0, 1) < O.soak_miss_rate;
        awaiting = true;
        due = NAN;
      }
      if (now >= next_rss) {
        const long kb = RssKb(p.Pid());
        if (sr.rss_start < 0) sr.rss_start = kb;
        sr.rss_max = std::max(sr.rss_max, kb);
        sr.rss_end = kb;
        next_rss += 2000;
      }
      if (!started && now - t_begin > 3000)
        return Fail(r, "the dice did not start (Nové měření not clicked?)");
      if (started && std::isnan(due) &&
          now - std::max(last_change, std::isnan(t_key) ? 0.0 : t_key) >
              std::max(8000.0, 4.0 * interval))
        return Fail(r, "the dice stopped changing");
      if (std::isnan(due) && (now - t_begin) / 1000 >= O.soak_seconds) break;
    }
    sr.wall_ms = NowMs() - t_begin;
    SleepMs(100);
    sr.rss_end = RssKb(p.Pid());
    sr.rss_max = std::max(sr.rss_max, sr.rss_end);
    X.Click(L.cx(424 + 37), L.cy(464 + 12));  // Konec měření
    SleepMs(150);
    X.Close(w);
    r.exit_status = p.Wait(30000);
    if (r.exit_status != 0)
      return Fail(r, "the program did not exit with 0 after WM_DELETE_WINDOW (status " +
                         std::to_string(r.exit_status) + ")");
    if (access(results.c_str(), R_OK) != 0) return Fail(r, "no results file " + results);
    Check(r, results);
    r.ok = r.lines_ok && r.sequence_ok && r.summary_ok;
    if (!r.ok) r.error = "results file disagrees: " + r.agreement_note;
    return r;
  }

 private:
  // The dice's place on screen, with the pointer parked over the window and the focus in it.
  std::optional<Layout> FindDice(Window w) {
    std::optional<std::pair<int, int>> origin;
    for (int i = 0; i < 200 && !origin; ++i) {
      origin = LocateDice(X, X.Geometry(w));
      if (!origin) SleepMs(10);
    }
    if (!origin) return std::nullopt;
    const Layout L{origin->first, origin->second};
    X.Move(L.cx(346), L.cy(240));
    X.Focus(w);
    SleepMs(200);
    return L;
  }

  // Ticks "Ukládat výsledky" and types the path into its edit.
  void ArmResults(Window w, const Layout& L, const std::string& results) {
    X.Focus(w);
    X.Click(L.cx(32 + 7), L.cy(513 + 8));
    X.Click(L.cx(200 + 150), L.cy(511 + 10));
    X.Ctrl(XK_a);
    X.Type(results);
    SleepMs(50);
  }

  Run Fail(Run& r, const std::string& why) {
    r.ok = false;
    r.error = why;
    return r;
  }

  double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(Rng); }

  // Menu Nastavení → Nastavení intervalu, then the dialog by keyboard: focus opens on Ulož,
  // the edit is two tabs on, and a tab from the edit comes back to Ulož.
  bool SetInterval(Window w, const Layout& L, int interval) {
    const Rect g = X.Geometry(w);
    const int bar_h = L.oy - g.y;
    if (bar_h < 8) return false;
    TX::Image bar;
    X.Grab({g.x, g.y, g.w, bar_h}, bar);
    // The menu titles as runs of columns holding dark (text) pixels.
    std::vector<std::pair<int, int>> words;
    int start = -1, gap = 0;
    for (int x = 0; x <= bar.w; ++x) {
      bool ink = false;
      for (int y = 0; x < bar.w && y < bar.h && !ink; ++y) {
        const std::uint32_t c = bar.at(x, y);
        ink = ((c >> 16 & 255) + (c >> 8 & 255) + (c & 255)) < 3 * 110;
      }
      if (ink) {
        if (start < 0) start = x;
        gap = 0;
      } else if (start >= 0 && ++gap >= 7) {
        words.emplace_back(start, x - gap);
        start = -1;
      }
    }
    if (words.size() < 2) return false;
    X.Click(g.x + (words[1].first + words[1].second) / 2, g.y + bar_h / 2);
    SleepMs(300);
    X.Key(XK_Down);
    SleepMs(100);
    X.Key(XK_Return);
    const Window d = X.WaitFor("Nastavení intervalu", 3000);
    if (!d) {
      X.Key(XK_Escape);
      SleepMs(100);
      X.Key(XK_Escape);
      return false;
    }
    const Rect dg = X.Geometry(d);
    X.Move(dg.x + dg.w / 2, dg.y + 4);
    X.Focus(d);
    SleepMs(200);
    X.Key(XK_Tab);
    SleepMs(50);
    X.Key(XK_Tab);
    SleepMs(50);
    X.Ctrl(XK_a);
    X.Type(std::to_string(interval));
    X.Key(XK_Tab);
    SleepMs(50);
    X.Key(XK_space);
    for (int i = 0; i < 100 && X.Find("Nastavení intervalu"); ++i) SleepMs(20);
    SleepMs(100);
    return !X.Find("Nastavení intervalu");
  }

  // Acts as the test person until enough triples were confirmed or time ran out.
  bool Watch(Run& r, const Layout& L, Faces last, int interval, int triples, double seconds,
             const std::function<void()>& kick) {
    const double period = O.poll_us / 1000.0;
    const Rect area = L.dice();
    TX::Image img;
    const double t_begin = NowMs();
    double next = t_begin;
    double prev_mid = NAN, prev_req = NAN;
    double shown_at = NAN;     // first appearance of the faces on show
    double last_change = NAN;  // previous timer throw, for the gaps
    bool started = false;      // the throw of the start click seen
    double due = NAN;          // when to send the confirmation
    Kind due_kind = Kind::Hit;
    bool awaiting_next = false;  // a confirmation went out; the next change is its follower
    double t_confirm = NAN;
    int triples_done = 0;
    for (;;) {
      next += period;
      const double now0 = NowMs();
      if (now0 > next + period) next = now0;  // overran: start the rhythm again
      SleepUntil(next);
      const double req = NowMs();
      if (!X.Grab(area, img)) {
        r.error = "cannot read the screen";
        return false;
      }
      const double rep = NowMs();
      if (kick && std::isnan(prev_req)) kick();
      if (!std::isnan(prev_req)) r.poll_period.push_back(req - prev_req);
      r.poll_cost.push_back(rep - req);
      prev_req = req;
      const double mid = (req + rep) / 2;
      const Faces f = ReadFaces(img);
      // The change happened between the server taking the previous grab and this one.
      const double onset = std::isnan(prev_mid) ? mid : (prev_mid + mid) / 2;
      prev_mid = mid;
      const double now = rep;

      if (Valid(f) && f != last) {
        if (Trace())
          std::fprintf(stderr, "%10.3f change %d%d%d -> %d%d%d poll %.3f+%.3f\n", onset - t_begin,
                       last[0], last[1], last[2], f[0], f[1], f[2], req - t_begin, rep - req);
        last = f;
        if (!started) {
          started = true;
          last_change = NAN;
        } else if (awaiting_next) {
          if (!r.confirms.empty() && r.confirms.back().kind != Kind::Unseen &&
              std::isnan(r.confirms.back().next_ms))
            r.confirms.back().next_ms = onset - t_confirm;
          awaiting_next = false;
          last_change = NAN;  // not a timer gap
        } else if (!std::isnan(last_change)) {
          const double gap = onset - last_change;
          if (gap > 1.5 * interval)
            ++r.gaps_skipped;  // a throw in between repeated the faces
          else {
            r.gaps.push_back(gap);
            r.gap_at.push_back(onset - t_begin);
          }
        }
        last_change = onset;
        shown_at = onset;
        if (Triple(f)) {
          due = onset + Uniform(150, 600);
          due_kind = Kind::Hit;
        } else if (std::isnan(due) && Uniform(0, 1) < O.miss_rate) {
          // A deliberate miss, early enough that the next throw cannot overtake the key.
          due = onset + Uniform(0.2, 0.6) * interval;
          due_kind = Kind::Miss;
        } else {
          due = NAN;
        }
      } else if (Triple(last) && awaiting_next && std::isnan(due) &&
                 now - t_confirm > 1.5 * interval + 100) {
        // The throw after the confirmation repeated the triple: nothing changed on screen.
        if (!r.confirms.empty()) r.confirms.back().next_ms = NAN;
        awaiting_next = false;
        shown_at = NAN;
        last_change = NAN;
        due = now + Uniform(150, 600);
        due_kind = Kind::Unseen;
      }

      if (!std::isnan(due) && now >= due) {
        const double t_key = X.Key(XK_p);
        if (Trace())
          std::fprintf(stderr, "%10.3f key %s\n", t_key - t_begin,
                       due_kind == Kind::Miss  ? "miss"
                       : due_kind == Kind::Hit ? "hit"
                                               : "unseen");
        r.confirms.push_back({due_kind, t_key, std::isnan(shown_at) ? NAN : t_key - shown_at, NAN});
        t_confirm = t_key;
        awaiting_next = true;
        due = NAN;
        if (due_kind != Kind::Miss) ++triples_done;
        if (triples_done >= triples || (NowMs() - t_begin) / 1000 >= seconds) return true;
      }
      if (started && std::isnan(due) && !Triple(last) && (NowMs() - t_begin) / 1000 >= seconds)
        return true;  // out of time while the dice run
      if (!started && now - t_begin > 3000) {
        r.error = "the dice did not start (Nové měření not clicked?)";
        return false;
      }
      if (started &&
          now - (std::isnan(last_change) ? t_confirm : last_change) >
              std::max(8000.0, 4.0 * interval) &&
          std::isnan(due)) {
        r.error = "the dice stopped changing";
        return false;
      }
    }
  }

  TX& X;
  const Options& O;
  std::mt19937_64& Rng;
};

// ---- the table ----

std::string Fmt(double v, int prec = 2) {
  if (std::isnan(v)) return "-";
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", prec, v);
  return b;
}

struct Row {
  std::string section, metric, unit;
  std::vector<std::string> cells;  // floor, zorvan 750, zorvan fast, zorvan all
  std::string target, verdict;
};

std::string Verdict(bool known, bool pass) {
  return known ? (pass ? "PASS" : "FAIL") : "-";
}

// Runs the soak, prints its figures, and gives the exit status of the whole.
int SoakReport(const Options& o, TDriver& drv) {
  std::fprintf(stderr, "zorvan: soak of %.0f s at %d ms...\n", o.soak_seconds, o.soak_interval);
  SoakRun sr;
  const Run r = drv.Soak(sr);
  const long sent = static_cast<long>(r.confirms.size());
  const Stats pp = Describe(r.poll_period), pc = Describe(r.poll_cost);
  const double secs = sr.wall_ms / 1000;
  std::printf("duration                %.1f s at %d ms\n", secs, o.soak_interval);
  std::printf("screen polled           every %.3f ms (mean; set %.3f, p99 %.3f, grab %.3f)\n",
              pp.mean, o.soak_poll_us / 1000, pp.p99, pc.mean);
  std::printf(
      "throws seen             %ld (%.0f/s; a lower bound: faces repeated or replaced "
      "between two polls go unseen)\n",
      sr.throws, secs > 0 ? static_cast<double>(sr.throws) / secs : NAN);
  const double running = (sr.wall_ms - sr.held_ms) / 1000;
  std::printf("while the dice ran      %.1f s, %.0f throws/s seen\n", running,
              running > 0 ? static_cast<double>(sr.throws) / running : NAN);
  std::printf("triples                 %ld, of them %ld thrown again unchanged\n", sr.triples,
              sr.repeats);
  std::printf("longest unheld face     %.1f ms\n", sr.longest_still_ms);
  std::printf("confirmations sent      %ld: %ld on triples, %ld on running dice, %ld on repeats\n",
              sent, sr.sent_triple, sr.sent_other, sr.sent_repeat);
  std::printf("attempt lines in file   %zu, judged one by one: %ld held triples\n",
              r.recorded.size(), sr.clean);
  std::printf("summary                 %ld hits, %ld misses\n", r.summary_hits, r.summary_misses);
  std::printf("resident memory         %ld kB after 2 s, max %ld kB, end %ld kB%s\n", sr.rss_start,
              sr.rss_max, sr.rss_end, sr.asan ? " (AddressSanitizer: not judged)" : "");
  std::printf("exit status             %d\n", r.exit_status);

  std::vector<std::string> why;
  if (!r.ok) why.push_back(r.error);
  if (r.ok && r.summary_hits + r.summary_misses != sent)
    why.push_back("the summary counts " + std::to_string(r.summary_hits + r.summary_misses) +
                  " attempts, " + std::to_string(sent) + " were sent");
  // AddressSanitizer keeps freed memory in quarantine: only a plain build shows whether the
  // program's memory stays flat.
  if (r.ok && !sr.asan &&
      (sr.rss_start < 0 || sr.rss_end > sr.rss_start + sr.rss_start / 10 + 1024))
    why.push_back("resident memory grew from " + std::to_string(sr.rss_start) + " kB to " +
                  std::to_string(sr.rss_end) + " kB");
  const std::string log = Slurp(o.workdir + "/soak.log");
  std::printf("Zorvan's output         %zu bytes\n", log.size());
  if (!log.empty() && log.size() <= 2000) std::printf("%s", log.c_str());
  for (const char* s : {"runtime error:", "Sanitizer"})
    if (log.find(s) != std::string::npos)
      why.push_back("a sanitizer reported (\"" + std::string(s) + "\")");
  if (why.empty()) {
    std::puts("soak PASS");
    const std::string rm = "rm -rf '" + o.workdir + "'";
    if (std::system(rm.c_str()) != 0)
      std::fprintf(stderr, "could not remove %s\n", o.workdir.c_str());
    return 0;
  }
  for (const auto& w : why) std::printf("soak FAIL: %s\n", w.c_str());
  if (!log.empty())
    std::printf("--- Zorvan's output (%s) ---\n%s", o.workdir.c_str(),
                log.substr(log.size() > 20000 ? log.size() - 20000 : 0).c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto val = [&]() -> std::string {
      if (i + 1 >= argc) Die("missing value for " + a);
      return argv[++i];
    };
    if (a == "--zorvan")
      o.zorvan = val();
    else if (a == "--floor")
      o.floor = val();
    else if (a == "--csv")
      o.csv = val();
    else if (a == "--triples")
      o.triples = std::stoi(val());
    else if (a == "--seconds")
      o.seconds = std::stod(val());
    else if (a == "--fast-interval")
      o.fast_interval = std::stoi(val());
    else if (a == "--fast-triples")
      o.fast_triples = std::stoi(val());
    else if (a == "--fast-seconds")
      o.fast_seconds = std::stod(val());
    else if (a == "--floor-triples")
      o.floor_triples = std::stoi(val());
    else if (a == "--floor-seconds")
      o.floor_seconds = std::stod(val());
    else if (a == "--starts")
      o.starts = std::stoi(val());
    else if (a == "--idle-seconds")
      o.idle_seconds = std::stod(val());
    else if (a == "--poll-us")
      o.poll_us = std::stod(val()), o.poll_given = true;
    else if (a == "--soak")
      o.soak_seconds = std::stod(val());
    else if (a == "--soak-interval")
      o.soak_interval = std::stoi(val());
    else if (a == "--soak-delay") {
      o.soak_delay_lo = std::stod(val());
      o.soak_delay_hi = std::stod(val());
    } else if (a == "--soak-miss-rate")
      o.soak_miss_rate = std::stod(val());
    else if (a == "--miss-rate")
      o.miss_rate = std::stod(val());
    else if (a == "--seed")
      o.seed = std::stoul(val());
    else if (a == "--help" || a == "-h") {
      std::puts(
          "usage: zorvan-bench [--zorvan BIN] [--floor BIN] [--csv FILE]\n"
          "  [--triples N] [--seconds S]            750 ms run (stops at whichever comes first)\n"
          "  [--fast-interval MS] [--fast-triples N] [--fast-seconds S]   second run (0: none)\n"
          "  [--floor-triples N] [--floor-seconds S] [--starts N] [--idle-seconds S]\n"
          "  [--poll-us US] [--miss-rate P] [--seed N]\n"
          "or, instead of the timing runs, a soak of Zorvan alone:\n"
          "  --soak S [--soak-interval MS] [--soak-delay LO HI] [--soak-miss-rate P]\n"
          "  S seconds at MS ms (default 1), triples confirmed after LO..HI ms (default 2 20),\n"
          "  after a hit a non-triple confirmed with chance P (default 0.1); the screen is\n"
          "  polled every 250 us unless --poll-us says otherwise. Fails when the results file\n"
          "  disagrees with the keys sent, the exit status is not 0, or (without\n"
          "  AddressSanitizer) resident memory grows by more than 10 % + 1 MB.");
      return 0;
    } else
      Die("unknown option " + a);
  }
  if (o.zorvan.empty() && o.floor.empty()) Die("nothing to drive: give --zorvan and/or --floor");
  char tmpl[] = "/tmp/zbenchXXXXXX";
  if (!mkdtemp(tmpl)) Die("mkdtemp failed");
  o.workdir = tmpl;
  std::mt19937_64 rng(o.seed ? o.seed : std::random_device{}());
  if (o.soak_seconds > 0) {
    if (o.zorvan.empty()) Die("--soak needs --zorvan");
    if (o.poll_given) o.soak_poll_us = o.poll_us;
    TX x;
    TDriver drv(x, o, rng);
    return SoakReport(o, drv);
  }
  double load0[3] = {NAN, NAN, NAN}, load1[3] = {NAN, NAN, NAN};
  getloadavg(load0, 3);

  TX x;
  TDriver drv(x, o, rng);
  std::optional<Run> floor_run, z750, zfast;
  std::vector<double> starts;
  bool failed = false;
  auto report_fail = [&](const Run& r) {
    if (r.skipped) {
      std::fprintf(stderr, "zorvan-bench: run '%s' skipped: %s\n", r.name.c_str(), r.error.c_str());
    } else if (!r.ok) {
      std::fprintf(stderr, "zorvan-bench: run '%s' failed: %s (logs in %s)\n", r.name.c_str(),
                   r.error.c_str(), o.workdir.c_str());
      failed = true;
    }
  };
  if (!o.floor.empty()) {
    std::fprintf(stderr, "floor: %d triples at 100 ms...\n", o.floor_triples);
    floor_run = drv.Drive("floor", false, 100, o.floor_triples, o.floor_seconds, 0);
    report_fail(*floor_run);
  }
  if (!o.zorvan.empty()) {
    if (o.starts > 0) {
      std::fprintf(stderr, "zorvan: %d starts...\n", o.starts);
      starts = drv.StartUp(o.starts);
    }
    std::fprintf(stderr, "zorvan: idle %.0f s, then 750 ms for up to %d triples or %.0f s...\n",
                 o.idle_seconds, o.triples, o.seconds);
    z750 = drv.Drive("zorvan-750", true, 750, o.triples, o.seconds, o.idle_seconds);
    report_fail(*z750);
    if (o.fast_interval > 0 && o.fast_seconds > 0 && o.fast_triples > 0) {
      std::fprintf(stderr, "zorvan: %d ms for up to %d triples or %.0f s...\n", o.fast_interval,
                   o.fast_triples, o.fast_seconds);
      zfast = drv.Drive("zorvan-" + std::to_string(o.fast_interval), true, o.fast_interval,
                        o.fast_triples, o.fast_seconds, 0);
      report_fail(*zfast);
    }
  }
  getloadavg(load1, 3);

  // ---- figures ----
  auto shown = [](const std::optional<Run>& r) { return r && !r->skipped ? &*r : nullptr; };
  const Run* cols[3] = {shown(floor_run), shown(z750), shown(zfast)};
  std::vector<double> zerr;
  for (int c = 1; c < 3; ++c)
    if (cols[c]) zerr.insert(zerr.end(), cols[c]->errors.begin(), cols[c]->errors.end());
  std::vector<Row> rows;
  auto cell = [&](int c, const std::function<std::string(const Run&)>& f) {
    return cols[c] ? f(*cols[c]) : std::string("-");
  };
  auto add = [&](const std::string& sec, const std::string& m, const std::string& unit,
                 const std::function<std::string(const Run&)>& f, const std::string& all,
                 const std::string& target, const std::string& verdict) {
    rows.push_back({sec, m, unit, {cell(0, f), cell(1, f), cell(2, f), all}, target, verdict});
  };

  const Stats fe = floor_run ? Describe(floor_run->errors) : Stats{};
  const Stats ze = Describe(zerr);
  const bool zk = ze.n > 0, fk = fe.n > 0;
  auto es = [](const Run& r) { return Describe(r.errors); };
  add(
      "reaction error", "n", "", [&](const Run& r) { return std::to_string(r.errors.size()); },
      std::to_string(ze.n), "", "");
  add(
      "reaction error", "mean (bias)", "ms", [&](const Run& r) { return Fmt(es(r).mean); },
      Fmt(ze.mean), "|bias| <= 1.5", Verdict(zk, std::fabs(ze.mean) <= 1.5));
  add(
      "reaction error", "bias above floor", "ms",
      [&](const Run& r) {
        return fk && &r != cols[0] ? Fmt(es(r).mean - fe.mean) : std::string("-");
      },
      fk ? Fmt(ze.mean - fe.mean) : "-", "<= 0.5", Verdict(zk && fk, ze.mean <= fe.mean + 0.5));
  add(
      "reaction error", "SD", "ms", [&](const Run& r) { return Fmt(es(r).sd); }, Fmt(ze.sd),
      "<= 1.2", Verdict(zk, ze.sd <= 1.2));
  add(
      "reaction error", "SD above floor", "ms",
      [&](const Run& r) { return fk && &r != cols[0] ? Fmt(es(r).sd - fe.sd) : std::string("-"); },
      fk ? Fmt(ze.sd - fe.sd) : "-", "<= 0.4", Verdict(zk && fk, ze.sd <= fe.sd + 0.4));
  add(
      "reaction error", "p1", "ms", [&](const Run& r) { return Fmt(es(r).p1); }, Fmt(ze.p1), "",
      "");
  add(
      "reaction error", "p99", "ms", [&](const Run& r) { return Fmt(es(r).p99); }, Fmt(ze.p99), "",
      "");
  add(
      "reaction error", "largest |error|", "ms", [&](const Run& r) { return Fmt(es(r).maxabs); },
      Fmt(ze.maxabs), "<= 5", Verdict(zk, ze.maxabs <= 5));
  add(
      "reaction error", "triples left out (faces repeated)", "",
      [&](const Run& r) {
        return std::to_string(
            std::count_if(r.confirms.begin(), r.confirms.end(),
                          [](const Confirm& c) { return c.kind == Kind::Unseen; }));
      },
      "", "", "");

  // Throw interval: each run against its own setting.
  auto dev = [](const Run& r) {
    std::vector<double> d;
    for (double g : r.gaps) d.push_back(g - r.interval);
    return d;
  };
  auto gate = [&](const std::function<bool(const Run&)>& pass) {
    std::string v = "-";
    for (int c = 1; c < 3; ++c) {
      if (!cols[c] || cols[c]->gaps.empty()) continue;
      if (!pass(*cols[c])) return std::string("FAIL");
      v = "PASS";
    }
    return v;
  };
  add(
      "throw interval", "set interval", "ms",
      [](const Run& r) { return std::to_string(r.interval); }, "", "", "");
  add(
      "throw interval", "n gaps", "", [](const Run& r) { return std::to_string(r.gaps.size()); },
      "", "", "");
  add(
      "throw interval", "gaps left out (faces repeated)", "",
      [](const Run& r) { return std::to_string(r.gaps_skipped); }, "", "", "");
  add(
      "throw interval", "mean deviation", "ms",
      [&](const Run& r) { return Fmt(Describe(dev(r)).mean); }, "", "|mean| <= 0.5",
      gate([&](const Run& r) { return std::fabs(Describe(dev(r)).mean) <= 0.5; }));
  add(
      "throw interval", "SD", "ms", [&](const Run& r) { return Fmt(Describe(dev(r)).sd); }, "",
      "<= 1.5", gate([&](const Run& r) { return Describe(dev(r)).sd <= 1.5; }));
  add(
      "throw interval", "p99 |deviation|", "ms",
      [&](const Run& r) { return Fmt(Describe(dev(r)).p99abs); }, "", "<= 4",
      gate([&](const Run& r) { return Describe(dev(r)).p99abs <= 4; }));
  add(
      "throw interval", "largest |deviation|", "ms",
      [&](const Run& r) { return Fmt(Describe(dev(r)).maxabs); }, "", "", "");
  // Short runs make the slope noisy: it passes when it is below 0.5 ms/min or not told apart
  // from zero (within two standard errors).
  auto drift = [&](const Run& r) { return Slope(r.gap_at, dev(r)) * 60000.0; };
  auto drift_se = [&](const Run& r) { return SlopeSe(r.gap_at, dev(r)) * 60000.0; };
  add(
      "throw interval", "drift of deviation over the run, +- 2 SE", "ms/min",
      [&](const Run& r) { return Fmt(drift(r), 2) + " +- " + Fmt(2 * drift_se(r), 2); }, "",
      "|slope| <= max(0.5, 2 SE)",
      gate([&](const Run& r) { return std::fabs(drift(r)) <= std::max(0.5, 2 * drift_se(r)); }));
  // A next throw that repeats the faces on show changes nothing on the screen, so the first
  // change seen is a whole interval later or more: such confirmations are left out and counted.
  auto repeated = [](const Run& r, const auto& c) {
    return c.next_ms - r.interval > r.interval / 2.0;
  };
  auto after = [&](const Run& r) {
    std::vector<double> v;
    for (const auto& c : r.confirms)
      if (!std::isnan(c.next_ms) && !repeated(r, c)) v.push_back(c.next_ms - r.interval);
    return v;
  };
  add(
      "after confirmation", "n", "", [&](const Run& r) { return std::to_string(after(r).size()); },
      "", "", "");
  add(
      "after confirmation", "left out (faces repeated)", "",
      [&](const Run& r) {
        long n = 0;
        for (const auto& c : r.confirms) n += !std::isnan(c.next_ms) && repeated(r, c);
        return std::to_string(n);
      },
      "", "", "");
  add(
      "after confirmation", "next throw - interval, mean", "ms",
      [&](const Run& r) { return Fmt(Describe(after(r)).mean); }, "", "0 .. 3",
      gate([&](const Run& r) {
        const double m = Describe(after(r)).mean;
        return std::isnan(m) || (m >= -0.5 && m <= 3);
      }));
  add(
      "after confirmation", "SD", "ms", [&](const Run& r) { return Fmt(Describe(after(r)).sd); },
      "", "", "");
  add(
      "after confirmation", "largest", "ms",
      [&](const Run& r) { return Fmt(Describe(after(r)).max); }, "", "", "");

  const Stats ss = Describe(starts);
  rows.push_back({"start-up",
                  "to first painted frame, median of " + std::to_string(ss.n),
                  "ms",
                  {"-", Fmt(ss.median, 1), "-", ""},
                  "<= 250",
                  Verdict(ss.n > 0, ss.median <= 250)});
  rows.push_back({"start-up",
                  "min / max",
                  "ms",
                  {"-", Fmt(ss.min, 1) + " / " + Fmt(ss.max, 1), "-", ""},
                  "",
                  ""});

  double rss = NAN;
  for (int c = 1; c < 3; ++c)
    if (cols[c] && !std::isnan(cols[c]->rss_mb))
      rss = std::isnan(rss) ? cols[c]->rss_mb : std::max(rss, cols[c]->rss_mb);
  add(
      "resources", "peak resident memory (VmHWM)", "MB",
      [](const Run& r) { return Fmt(r.rss_mb, 1); }, Fmt(rss, 1), "<= 60",
      Verdict(!std::isnan(rss), rss <= 60));
  auto per_min = [](double cpu, double wall) { return wall > 0 ? cpu / wall * 60000.0 : NAN; };
  add(
      "resources", "CPU idle (schedstat)", "ms/min",
      [&](const Run& r) {
        return Fmt(per_min(r.cpu_idle1.sched_ms - r.cpu_idle0.sched_ms, r.idle_wall));
      },
      "", "", "");
  const double idle_pct =
      z750 && z750->idle_wall > 0
          ? (z750->cpu_idle1.sched_ms - z750->cpu_idle0.sched_ms) / z750->idle_wall * 100
          : NAN;
  add(
      "resources", "CPU idle (schedstat)", "%",
      [&](const Run& r) {
        return Fmt(r.idle_wall > 0
                       ? (r.cpu_idle1.sched_ms - r.cpu_idle0.sched_ms) / r.idle_wall * 100
                       : NAN,
                   3);
      },
      "", "< 0.1", Verdict(!std::isnan(idle_pct), idle_pct < 0.1));
  add(
      "resources", "CPU idle (/proc/pid/stat)", "ms/min",
      [&](const Run& r) {
        return Fmt(per_min(r.cpu_idle1.stat_ms - r.cpu_idle0.stat_ms, r.idle_wall), 0);
      },
      "", "", "");
  add(
      "resources", "CPU while throwing (schedstat)", "ms/min",
      [&](const Run& r) {
        return Fmt(per_min(r.cpu_run1.sched_ms - r.cpu_run0.sched_ms, r.run_wall), 0);
      },
      "", "", "");
  add(
      "resources", "CPU while throwing (/proc/pid/stat)", "ms/min",
      [&](const Run& r) {
        return Fmt(per_min(r.cpu_run1.stat_ms - r.cpu_run0.stat_ms, r.run_wall), 0);
      },
      "", "", "");

  auto count = [](const Run& r, bool hit) {
    return std::count_if(r.confirms.begin(), r.confirms.end(),
                         [&](const Confirm& c) { return (c.kind != Kind::Miss) == hit; });
  };
  auto rcount = [](const Run& r, bool hit) {
    return std::count_if(r.recorded.begin(), r.recorded.end(),
                         [&](const auto& p) { return p.first == hit; });
  };
  bool agree = true, agree_known = false;
  for (auto* r : cols)
    if (r) agree_known = true, agree = agree && r->ok;
  add(
      "agreement", "hits sent / in file", "",
      [&](const Run& r) {
        return std::to_string(count(r, true)) + " / " + std::to_string(rcount(r, true));
      },
      "", "exact", "");
  add(
      "agreement", "misses sent / in file", "",
      [&](const Run& r) {
        return std::to_string(count(r, false)) + " / " + std::to_string(rcount(r, false));
      },
      "", "exact", "");
  add(
      "agreement", "attempt by attempt, CR LF lines", "",
      [](const Run& r) { return std::string(r.lines_ok && r.sequence_ok ? "yes" : "NO"); }, "",
      "exact", "");
  add(
      "agreement", "summary against the recorded lines", "",
      [](const Run& r) { return std::string(r.summary_ok ? "yes" : "NO"); }, "", "exact",
      Verdict(agree_known, agree));
  add(
      "agreement", "exit status after WM_DELETE_WINDOW", "",
      [](const Run& r) { return std::to_string(r.exit_status); }, "", "0", "");

  std::vector<double> pp, pc;
  for (auto* r : cols)
    if (r) {
      pp.insert(pp.end(), r->poll_period.begin(), r->poll_period.end());
      pc.insert(pc.end(), r->poll_cost.begin(), r->poll_cost.end());
    }
  const Stats sp = Describe(pp), sc = Describe(pc);
  add(
      "bench", "poll period set", "ms", [&](const Run&) { return Fmt(o.poll_us / 1000, 3); }, "",
      "", "");
  add(
      "bench", "poll period achieved, mean / p99", "ms",
      [](const Run& r) {
        const Stats s = Describe(r.poll_period);
        return Fmt(s.mean, 3) + " / " + Fmt(s.p99, 3);
      },
      Fmt(sp.mean, 3) + " / " + Fmt(sp.p99, 3), "", "");
  add(
      "bench", "screen grab, mean / p99", "ms",
      [](const Run& r) {
        const Stats s = Describe(r.poll_cost);
        return Fmt(s.mean, 3) + " / " + Fmt(s.p99, 3);
      },
      Fmt(sc.mean, 3) + " / " + Fmt(sc.p99, 3), "", "");
  add(
      "bench", "run time", "s", [](const Run& r) { return Fmt(r.run_wall / 1000, 1); }, "", "", "");
  char la[96];
  std::snprintf(la, sizeof la, "%.2f %.2f %.2f -> %.2f %.2f %.2f", load0[0], load0[1], load0[2],
                load1[0], load1[1], load1[2]);
  rows.push_back(
      {"bench", "load average (1, 5, 15 min) before -> after", "", {"", "", "", la}, "", ""});
  rows.push_back(
      {"bench", "X shared memory grabs", "", {"", "", "", x.HasShm() ? "yes" : "no"}, "", ""});

  // Print.
  const std::string fast = "zorvan " + std::to_string(o.fast_interval);
  const std::vector<std::string> head = {"",   "metric",     "unit",   "floor", "zorvan 750",
                                         fast, "zorvan all", "target", "result"};
  std::vector<std::size_t> wd(head.size());
  auto line = [&](const Row& r) {
    std::vector<std::string> v = {r.section, r.metric, r.unit};
    v.insert(v.end(), r.cells.begin(), r.cells.end());
    v.push_back(r.target);
    v.push_back(r.verdict);
    return v;
  };
  for (std::size_t i = 0; i < head.size(); ++i) wd[i] = head[i].size();
  for (const auto& r : rows) {
    const auto v = line(r);
    for (std::size_t i = 0; i < v.size(); ++i) {
      // Column widths by characters, not bytes: a few names carry Czech letters.
      std::size_t n = 0;
      for (unsigned char ch : v[i]) n += (ch & 0xC0) != 0x80;
      wd[i] = std::max(wd[i], n);
    }
  }
  auto print = [&](const std::vector<std::string>& v) {
    for (std::size_t i = 0; i < v.size(); ++i) {
      std::size_t n = 0;
      for (unsigned char ch : v[i]) n += (ch & 0xC0) != 0x80;
      std::printf("%s%s%s", v[i].c_str(), std::string(wd[i] - n, ' ').c_str(),
                  i + 1 < v.size() ? "  " : "\n");
    }
  };
  print(head);
  std::string prev;
  for (const auto& r : rows) {
    auto v = line(r);
    if (v[0] == prev)
      v[0] = "";
    else
      prev = v[0];
    print(v);
  }
  if (!o.csv.empty()) {
    std::ofstream csv(o.csv);
    if (!csv) Die("cannot write " + o.csv);
    auto q = [](const std::string& s) {
      std::string t = "\"";
      for (char c : s) t += c == '"' ? std::string("\"\"") : std::string(1, c);
      return t + "\"";
    };
    csv << "section,metric,unit,floor,zorvan_750,zorvan_" << o.fast_interval
        << ",zorvan_all,target,result\n";
    for (const auto& r : rows) {
      const auto v = line(r);
      for (std::size_t i = 0; i < v.size(); ++i) csv << q(v[i]) << (i + 1 < v.size() ? "," : "\n");
    }
  }
  if (failed) return 1;
  // The temporary files are only worth keeping when something went wrong.
  const std::string rm = "rm -rf '" + o.workdir + "'";
  if (std::system(rm.c_str()) != 0)
    std::fprintf(stderr, "could not remove %s\n", o.workdir.c_str());
  return 0;
}
