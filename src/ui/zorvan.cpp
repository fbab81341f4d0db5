// SPDX-License-Identifier: MIT
#include <cstdio>

int main() {
  std::puts("Zorvan: the window is not built yet; the measurement core and its tests are.");
  return 0;
}
