// SPDX-License-Identifier: MIT
#include "SnimkyX.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRect>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "SpojeniX.h"
#include "Tiky.h"

namespace zorvan {

namespace {

// Measured under Xwayland: a throw's repaint takes 0.4 to 1.5 ms, longer only when Zorvan was
// descheduled during it.
constexpr std::int64_t kNejdeleKresleniNs = 2000000;

// mutter takes a newly mapped window's pixels only from paints that it saw: what was painted
// before it watched the window (a slow start) stays black until painted again. It answers the
// first frame it composites the window in, so the window is repainted until then, for 10 s at
// most, and once more after.
constexpr int kUkazMs = 100;
constexpr int kUkazuNejvic = 100;

}  // namespace

TSnimkyX::TSnimkyX(xcb_connection_t* spojeni, QWidget& okno, bool xwayland,
                   TPrijemceZacatku& prijemce)
    : FSpojeni(spojeni), FOkno(okno), FXwayland(xwayland), FPrijemce(prijemce) {
  FProtokoly = AtomX(FSpojeni, "WM_PROTOCOLS");
  FPozadavek = AtomX(FSpojeni, "_NET_WM_SYNC_REQUEST");
  FVykresleno = AtomX(FSpojeni, "_NET_WM_FRAME_DRAWN");
  FCasovani = AtomX(FSpojeni, "_NET_WM_FRAME_TIMINGS");
  std::free(xcb_sync_initialize_reply(
      FSpojeni, xcb_sync_initialize(FSpojeni, XCB_SYNC_MAJOR_VERSION, XCB_SYNC_MINOR_VERSION),
      nullptr));
  FPojistka.setSingleShot(true);
  FPojistka.setInterval(100);
  QObject::connect(&FPojistka, &QTimer::timeout, this, [this] { Odpovez(); });
  FUkaz.setInterval(kUkazMs);
  QObject::connect(&FUkaz, &QTimer::timeout, this, [this] {
    if (++FUkazu > kUkazuNejvic)
      FUkaz.stop();
    else
      FOkno.update();
  });
  FOkno.installEventFilter(this);
  QCoreApplication::instance()->installNativeEventFilter(this);
  Nastav();
}

TSnimkyX::~TSnimkyX() {
  if (auto* a = QCoreApplication::instance()) a->removeNativeEventFilter(this);
  FOkno.removeEventFilter(this);
}

void TSnimkyX::Nastav() {
  // Only once the window exists; winId() would create it before Qt is ready to show it.
  const auto id = static_cast<xcb_window_t>(FOkno.internalWinId());
  if (!id || id == FIdOkna) return;
  FIdOkna = id;
  FUkazano = false;
  FSync = TSynchronizace{};
  if (FXwayland) FSync.NejdeleKresleni(kNejdeleKresleniNs);
  const xcb_atom_t vlastnost = AtomX(FSpojeni, "_NET_WM_SYNC_REQUEST_COUNTER");
  const TOdpovedX<xcb_get_property_reply_t> r(xcb_get_property_reply(
      FSpojeni, xcb_get_property(FSpojeni, 0, id, vlastnost, XCB_ATOM_CARDINAL, 0, 2), nullptr));
  std::vector<std::uint32_t> citace;
  if (r && r->format == 32) {
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
    citace.assign(v, v + xcb_get_property_value_length(r.get()) / 4);
  }
  // Qt sets one counter of its own, the basic one; the extended one is the second. A window
  // manager that knows both follows only the second, so Zorvan answers its requests there.
  const xcb_sync_int64_t nula{0, 0};
  if (citace.empty()) {
    const xcb_sync_counter_t zakladni = xcb_generate_id(FSpojeni);
    xcb_sync_create_counter(FSpojeni, zakladni, nula);
    citace.push_back(zakladni);
    xcb_change_property(FSpojeni, XCB_PROP_MODE_APPEND, id, FProtokoly, XCB_ATOM_ATOM, 32, 1,
                        &FPozadavek);
  }
  FCitac = xcb_generate_id(FSpojeni);
  xcb_sync_create_counter(FSpojeni, FCitac, nula);
  citace.resize(1);
  citace.push_back(FCitac);
  xcb_change_property(FSpojeni, XCB_PROP_MODE_REPLACE, id, vlastnost, XCB_ATOM_CARDINAL, 32,
                      static_cast<std::uint32_t>(citace.size()), citace.data());
  xcb_flush(FSpojeni);
}

void TSnimkyX::Nastav(std::int64_t hodnota) {
  const auto u = static_cast<std::uint64_t>(hodnota);
  xcb_sync_set_counter(FSpojeni, FCitac,
                       xcb_sync_int64_t{static_cast<std::int32_t>(u >> 32),
                                        static_cast<std::uint32_t>(u & 0xffffffffu)});
}

void TSnimkyX::Pred(const QRect&) {
  Nastav();
  if (!FCitac) return;
  const std::int64_t licha = FSync.Zacni(MonotonniNs());
  // Under Xwayland an odd value makes mutter hold the window's commits back until the even
  // one, and it answers the first frame it paints after that, which often comes before the held
  // commit (measured: one throw in four to sixteen a frame off). The repaint is one put of Qt's
  // backing store, so no half-drawn frame shows without it.
  if (!FXwayland) Nastav(licha);
}

void TSnimkyX::Po() {
  if (!FCitac) return;
  // Xwayland hands the pictures to mutter when it next waits for clients, right after it has
  // answered; a counter that reached mutter before them is answered with a frame without them
  // (measured: one throw in twelve without the round trip, one in a hundred with it). The wait
  // for that answer is no time in which the pictures could be shown unannounced.
  std::int64_t cekani = 0;
  if (FXwayland) {
    const std::int64_t t = MonotonniNs();
    ObehX(FSpojeni);
    cekani = MonotonniNs() - t;
  }
  Nastav(FSync.Dokonci(MonotonniNs() - cekani));
  FPojistka.stop();
  xcb_flush(FSpojeni);
}

void TSnimkyX::Odpovez() {
  if (const auto v = FSync.Odpovez(); v && FCitac) {
    Nastav(*v);
    xcb_flush(FSpojeni);
  }
}

bool TSnimkyX::eventFilter(QObject*, QEvent* udalost) {
  switch (udalost->type()) {
    case QEvent::Show:
      Nastav();
      if (FCitac && !FUkazano && FPrijemce.Pouzivana(*this)) {
        FUkazu = 0;
        FUkaz.start();
      }
      break;
    case QEvent::WinIdChange:
      Nastav();
      break;
    case QEvent::Paint:
      // Qt flushes the window's backing store right after its paint events: answer then.
      if (FPojistka.isActive()) QTimer::singleShot(0, this, [this] { Odpovez(); });
      break;
    default:
      break;
  }
  return false;
}

bool TSnimkyX::nativeEventFilter(const QByteArray& typ, void* zprava, qintptr*) {
  if (typ != "xcb_generic_event_t" || !FCitac) return false;
  const auto* u = static_cast<xcb_generic_event_t*>(zprava);
  if ((u->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY) {
    // Qt 6.4 answers a basic request only at a flush after the ConfigureNotify; KWin's comes
    // right after the mapped frame's flush, and KWin waits 1 s for the answer: one more flush.
    if (FZakladni && reinterpret_cast<const xcb_configure_notify_event_t*>(u)->window == FIdOkna) {
      FZakladni = false;
      FOkno.update(QRect(0, 0, 1, 1));
    }
    return false;
  }
  if ((u->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
  const auto* z = reinterpret_cast<const xcb_client_message_event_t*>(u);
  if (z->window != FIdOkna || z->format != 32) return false;
  const std::uint32_t* d = z->data.data32;
  if (z->type == FProtokoly && d[0] == FPozadavek) {
    // A basic request is for Qt's counter, the extended one (d[4]) for ours.
    if (!d[4]) {
      FZakladni = true;
      return false;
    }
    FSync.Pozadavek(Slozene(d[2], d[3]));
    FPojistka.start();
    return true;
  }
  if (z->type == FVykresleno) {
    // The compositor has the window now: one paint more, which it cannot miss, in case its
    // answer was for a frame without the window's pixels.
    if (!FUkazano) FOkno.update();
    FUkazano = true;
    FUkaz.stop();
    if (const auto cas = FSync.Vykresleno(Slozene(d[0], d[1]), Slozene(d[2], d[3])))
      FPrijemce.Zobrazeno(*this, *cas);
    return true;
  }
  if (z->type == FCasovani) {
    if (const auto cas = FSync.Casovani(Slozene(d[0], d[1]), static_cast<std::int32_t>(d[2])))
      FPrijemce.Zobrazeno(*this, *cas);
    return true;
  }
  return false;
}

}  // namespace zorvan
