// SPDX-License-Identifier: MIT
// The program under test: started, watched through /proc, ended.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zorvan::bench {

struct Cpu {
  double stat_ms = 0;   // utime + stime from /proc/pid/stat
  double sched_ms = 0;  // sum over threads of /proc/pid/task/*/schedstat, ns resolution
};

Cpu ReadCpu(pid_t pid);
double PeakRssMb(pid_t pid);  // VmHWM
long RssKb(pid_t pid);        // VmRSS
bool MapsAsan(pid_t pid);     // built with AddressSanitizer

// Killed at the end unless it ended itself.
class Process {
 public:
  // Output to `log`; the program talks to the display server through Qt's `qt_platform`.
  Process(const std::vector<std::string>& argv, const std::string& log, const char* qt_platform);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  pid_t Pid() const { return FPid; }
  bool Running();
  // The exit status, or -1 when it had to be killed.
  int Wait(double timeout_ms);

 private:
  pid_t FPid = -1;
  bool FDone = false;
  int FStatus = 0;
};

}  // namespace zorvan::bench
