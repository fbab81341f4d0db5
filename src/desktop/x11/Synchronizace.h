// SPDX-License-Identifier: MIT
// The X11 frame synchronisation that tells a compositor's frames: the counter's values and the
// compositor's answers brought onto a throw's onset. No X11 of its own, so that it is tested
// without a server.
#pragma once

#include <cstdint>
#include <optional>

namespace zorvan {

// Two 32-bit halves of a 64-bit protocol value, as X11 client messages carry them.
constexpr std::int64_t Slozene(std::uint32_t lo, std::uint32_t hi) {
  return static_cast<std::int64_t>((std::uint64_t{hi} << 32) | lo);
}

// The extended frame synchronisation of one window: the second counter of its
// _NET_WM_SYNC_REQUEST_COUNTER, odd while a frame is drawn and a multiple of 4 once it is, and
// the compositor's answers for those frames. Times in ns on CLOCK_MONOTONIC.
class TSynchronizace {
 public:
  // Before a throw's repaint begun at `ted`: the counter's value to set.
  std::int64_t Zacni(std::int64_t ted);
  // Right after that repaint, at `ted` (waits for the server's answers left out): the
  // counter's value to set; the compositor answers with it.
  std::int64_t Dokonci(std::int64_t ted);
  // Where the compositor may show a repaint before the counter says it is done (Xwayland, no
  // odd value set): a repaint that took longer than `ns` may have reached the screen a frame
  // before the answered one, so its answer is no onset. 0: no such limit.
  void NejdeleKresleni(std::int64_t ns) { FNejdele = ns; }

  // The window manager asks (resize) to be told when a frame with the value `hodnota` or
  // higher is drawn.
  void Pozadavek(std::int64_t hodnota);
  // After the repaint that a request waits for: the value to set, none when none waits.
  std::optional<std::int64_t> Odpovez();

  // _NET_WM_FRAME_DRAWN for the frame with `hodnota`, drawn at `vykresleno_us` (µs): the latest
  // throw's onset when it answers that throw, none for any other frame. A frame drawn before
  // its repaint began described the frame before: that is no onset.
  std::optional<std::int64_t> Vykresleno(std::int64_t hodnota, std::int64_t vykresleno_us);
  // _NET_WM_FRAME_TIMINGS for the frame with `hodnota`: the latest throw's onset once more,
  // now as presented, when the compositor knows the offset (0: unknown) from the drawn time.
  std::optional<std::int64_t> Casovani(std::int64_t hodnota, std::int32_t posun_us);

  // Throws in a row the compositor has not answered truthfully, the latest not counted.
  int Nezodpovezeno() const { return FNezodpovezeno; }
  // A new compositor: what the last one left unanswered counts no more.
  void Zapomen();

 private:
  std::int64_t FHodnota = 0;
  std::int64_t FCekana = -1;  // the latest throw's frame
  std::int64_t FZacatek = 0;
  std::int64_t FKonec = 0;
  std::int64_t FNejdele = 0;
  std::int64_t FVykresleno = 0;  // its drawn time, once answered
  bool FZodpovezeno = true;
  int FNezodpovezeno = 0;
  std::optional<std::int64_t> FPozadavek;
};

}  // namespace zorvan
