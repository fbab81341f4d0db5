// SPDX-License-Identifier: MIT
#include "Process.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Clock.h"

namespace zorvan::bench {

// Starts a program as a child, reads its CPU time and memory from /proc, and reaps it. The readers
// take any pid and report what cannot be read as zeros, NAN, -1 or false instead of failing.
// Process owns its child: Running, Wait and the destructor share FDone, which is set once the
// child is reaped, so that no later wait or kill uses a pid the system may have given away.
Cpu ReadCpu(pid_t pid) {
  Cpu c;
  std::ifstream st("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(st)), {});
  // The name in parentheses may itself hold spaces or parentheses, so fields are counted from the
  // last one.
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
      // Skips "." and "..".
      if (e->d_name[0] == '.') continue;
      std::ifstream ss(dir + "/" + e->d_name + "/schedstat");
      double ns = 0;
      // A thread that ended since readdir has no file left and adds nothing.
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

// SoakReport takes a negative start value as a failure.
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

Process::Process(const std::vector<std::string>& argv, const std::string& log,
                 const char* qt_platform) {
  FPid = fork();
  if (FPid < 0) Die("fork failed");
  if (FPid == 0) {
    // Appending keeps the output of earlier programs given the same log.
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
    }
    setenv("QT_QPA_PLATFORM", qt_platform, 1);
    std::vector<char*> a;
    for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    // No PATH search: argv[0] must be a path.
    execv(a[0], a.data());
    // _exit skips the exit handlers and stdio buffers copied from the parent.
    _exit(127);
  }
}

Process::~Process() {
  if (FPid > 0 && !FDone) {
    kill(FPid, SIGKILL);
    waitpid(FPid, nullptr, 0);
  }
}

bool Process::Running() {
  if (FDone) return false;
  int st = 0;
  if (waitpid(FPid, &st, WNOHANG) == FPid) {
    FDone = true;
    FStatus = st;
  }
  return !FDone;
}

int Process::Wait(double timeout_ms) {
  const double end = NowMs() + timeout_ms;
  while (Running() && NowMs() < end) SleepMs(5);
  // Looks once more, so a child that ended during the last sleep keeps its own status.
  if (Running()) {
    kill(FPid, SIGKILL);
    waitpid(FPid, nullptr, 0);
    FDone = true;
    return -1;
  }
  // Death by signal 11 gives 139, as in a shell.
  return WIFEXITED(FStatus) ? WEXITSTATUS(FStatus) : 128 + WTERMSIG(FStatus);
}

}  // namespace zorvan::bench
