// SPDX-License-Identifier: MIT
// The results file against what the driver did: every attempt in order, CR LF lines, and the
// summary recomputed from the attempt lines, byte for byte where Zorvan wrote it.
#pragma once

#include <string>

#include "Run.h"

namespace zorvan::bench {

std::string Slurp(const std::string& path);

// Fills r's recorded attempts, errors, summary counts and verdicts from the file at `path`.
void Check(Run& r, const std::string& path);

}  // namespace zorvan::bench
