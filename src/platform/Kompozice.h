// SPDX-License-Identifier: MIT
// Where a compositor paints the screen: which clock reading stands for the time a throw was
// shown, and the X11 frame synchronisation that tells it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zorvan {

// How a throw's onset is known.
enum class TCesta {
  Obeh,        // one round trip after the repaint: the X server's pixels are the screen
  Prezentace,  // the Wayland compositor's presentation feedback
  Vykresleni,  // the X11 compositor's answer for the frame (_NET_WM_FRAME_DRAWN)
  Pixely,      // damage on the root, then one pixel of a changed die read from the screen
  Odhad,       // a compositor paints later and tells nothing: the tick after the repaint
};

// What the desktop offers, as far as the onset is concerned.
struct TProstredi {
  bool Wayland = false;           // Qt runs as a Wayland client
  bool Prezentace = false;        // wp_presentation
  bool Xwayland = false;          // the X server is Xwayland: a Wayland compositor paints it
  bool Kompozitor = false;        // someone owns _NET_WM_CM_S<screen>
  bool SnimkyVykresleni = false;  // _NET_WM_FRAME_DRAWN among _NET_SUPPORTED
  bool Poskozeni = false;         // the DAMAGE extension
  bool VykresleniMlci = false;    // the frame-drawn answers stopped coming or lied
  bool PixelyMlci = false;        // the damage route found no onset
};

TCesta VyberCestu(const TProstredi& p);

// A short name of the route, for `zorvan --casovani` and the bench.
const char* NazevCesty(TCesta c);

// How far the onsets may be from the screen's truth by `cesta`, in ms (0: about a
// millisecond), given the refresh interval in µs (0: unknown, 60 Hz taken).
int MozneZpozdeni(TCesta cesta, std::uint32_t perioda_us);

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
  std::optional<std::int64_t> Casovani(std::int64_t hodnota, std::int32_t posun_us,
                                       std::uint32_t perioda_us);

  // Throws in a row the compositor has not answered truthfully, the latest not counted.
  int Nezodpovezeno() const { return FNezodpovezeno; }
  // The refresh interval the compositor gave, µs; 0 while unknown.
  std::uint32_t Perioda() const { return FPerioda; }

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
  std::uint32_t FPerioda = 0;
};

}  // namespace zorvan
