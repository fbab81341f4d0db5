// SPDX-License-Identifier: MIT
#include "Prezentace.h"

#include <qpa/qplatformnativeinterface.h>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <wayland-client.h>

#include <algorithm>
#include <cstring>

#include "Razitka.h"
#include "SpojeniWaylandu.h"
#include "presentation-time-client-protocol.h"

namespace zorvan {

// Null where there is no Wayland display, which TZobrazovani takes as its cue to try X11. An
// object without wp_presentation still serves: Pred asks nothing and Po flushes.
std::unique_ptr<TPrezentace> TPrezentace::Vytvor(QWidget& plocha, TPrijemceZacatku& prijemce) {
  wl_display* displej = DisplejWaylandu();
  if (!displej) return nullptr;
  return std::unique_ptr<TPrezentace>(new TPrezentace(displej, plocha, prijemce));
}

TPrezentace::TPrezentace(wl_display* displej, QWidget& plocha, TPrijemceZacatku& prijemce)
    : FDisplej(displej), FPlocha(plocha), FPrijemce(prijemce) {
  // wp_presentation's feedback is dispatched with Qt's own events.
  static const wl_registry_listener naslouchac = {&TPrezentace::Globalni,
                                                  [](void*, wl_registry*, std::uint32_t) {}};
  TRegistrWaylandu registr(displej, naslouchac, this);
  if (FPrezentace) {
    static const wp_presentation_listener hodiny = {&TPrezentace::Hodiny};
    wp_presentation_add_listener(FPrezentace, &hodiny, this);
    registr.Obeh();  // clock_id comes right after the bind
    // Only after the round trip, which needs the clock event. A feedback object inherits the queue
    // of the proxy that creates it, so moving this one covers every later request.
    TRegistrWaylandu::NaFrontuQt(reinterpret_cast<wl_proxy*>(FPrezentace));
  }
}

TPrezentace::~TPrezentace() {
  // Each listener holds a bare pointer to its request, so the proxies go before FZadosti frees
  // what they point to.
  for (auto& z : FZadosti) wp_presentation_feedback_destroy(z->Odpoved);
  if (FPrezentace) wp_presentation_destroy(FPrezentace);
}

void TPrezentace::Globalni(void* data, wl_registry* registr, std::uint32_t jmeno,
                           const char* rozhrani, std::uint32_t) {
  auto* ja = static_cast<TPrezentace*>(data);
  if (!ja->FPrezentace && std::strcmp(rozhrani, wp_presentation_interface.name) == 0)
    ja->FPrezentace = static_cast<wp_presentation*>(
        wl_registry_bind(registr, jmeno, &wp_presentation_interface, 1));
}

void TPrezentace::Hodiny(void* data, wp_presentation*, std::uint32_t hodiny) {
  static_cast<TPrezentace*>(data)->FHodiny = static_cast<clockid_t>(hodiny);
}

void TPrezentace::Pred(const QRect&) {
  QWindow* okno = FPlocha.window()->windowHandle();
  if (!FPrezentace || !okno) return;
  // The surface is made anew when the window is hidden and shown again: ask every time.
  auto* povrch =
      static_cast<wl_surface*>(QGuiApplication::platformNativeInterface()->nativeResourceForWindow(
          QByteArrayLiteral("surface"), okno));
  if (!povrch) return;
  // Feedback belongs to the surface's next commit, hence the request before the repaint.
  static const wp_presentation_feedback_listener naslouchac = {
      [](void*, struct wp_presentation_feedback*, wl_output*) {}, &TPrezentace::Prezentovano,
      &TPrezentace::Zahozeno};
  auto zadost = std::make_unique<TZadost>(
      TZadost{this, wp_presentation_feedback(FPrezentace, povrch), ++FCislo});
  // The listener keeps the heap address, which stays put while FZadosti grows.
  wp_presentation_feedback_add_listener(zadost->Odpoved, &naslouchac, zadost.get());
  FZadosti.push_back(std::move(zadost));
}

void TPrezentace::Po() {
  // Without the flush the commit could wait in the client's buffer. Nothing blocks here: the
  // answer arrives later as an event.
  wl_display_flush(FDisplej);
}

void TPrezentace::Prezentovano(void* data, struct wp_presentation_feedback*, std::uint32_t s_hi,
                               std::uint32_t s_lo, std::uint32_t ns, std::uint32_t perioda,
                               std::uint32_t, std::uint32_t, std::uint32_t) {
  auto* zadost = static_cast<TZadost*>(data);
  TPrezentace* ja = zadost->Vlastnik;
  // Widened before the shift, as shifting 32 bits by 32 is undefined. Halves 0 and 5 with 250 ns
  // give 5000000250.
  const auto sekundy = static_cast<std::int64_t>((std::uint64_t{s_hi} << 32) | s_lo);
  const std::int64_t cas = sekundy * 1000000000 + ns;
  // Related to the tick clock now, as the frame has just been shown: the clocks' drift in
  // between is far below a millisecond.
  const auto souhra = CtiSouhru(ja->FHodiny);
  // A time on another clock that cannot be related to CLOCK_MONOTONIC is dropped like a discarded
  // frame; the empty default below is thus reached only on CLOCK_MONOTONIC.
  if (ja->FHodiny != CLOCK_MONOTONIC && !souhra) {
    ja->Odpovezeno(zadost, nullptr);
    return;
  }
  const TMrizka snimek{NaMonotonni(cas, ja->FHodiny, souhra.value_or(TSouhra{})), perioda};
  ja->Odpovezeno(zadost, &snimek);
}

void TPrezentace::Zahozeno(void* data, struct wp_presentation_feedback*) {
  auto* zadost = static_cast<TZadost*>(data);
  // The frame was never shown, so the receiver hears nothing and the throw stays without onset.
  zadost->Vlastnik->Odpovezeno(zadost, nullptr);
}

void TPrezentace::Odpovezeno(TZadost* zadost, const TMrizka* snimek) {
  // Read before the erase frees the request. If request 7 is answered after 8 was made, its frame
  // still goes to FSnimky, but no onset is told: the receiver would credit it to the latest throw.
  const bool posledni = zadost->Cislo == FCislo;
  wp_presentation_feedback_destroy(zadost->Odpoved);
  FZadosti.erase(std::find_if(FZadosti.begin(), FZadosti.end(),
                              [zadost](const auto& z) { return z.get() == zadost; }));
  if (!snimek) return;
  // The frame goes first, so the timer already has it when the onset is told.
  if (FSnimky) FSnimky(*snimek);
  if (posledni) FPrijemce.Zobrazeno(*this, snimek->Snimek);
}

}  // namespace zorvan
