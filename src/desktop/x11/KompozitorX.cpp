// SPDX-License-Identifier: MIT
#include "KompozitorX.h"

#include <QCoreApplication>

#include <xcb/randr.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "SpojeniX.h"

namespace zorvan {

namespace {

// Keeps track of the X screen's compositing manager: whether one runs, its name, and whether the
// window manager announces drawn frames. The constructor asks once for what the server offers
// (Xwayland, DAMAGE, SYNC), subscribes to changes of the compositor's selection and takes a first
// reading with Zjisti. Afterwards nativeEventFilter watches the events Qt receives, runs Zjisti
// again when the selection or the root's window manager properties change, and emits Zmena. Popis
// copies the latest reading out without asking the server.
bool MaRozsireni(xcb_connection_t* c, const char* jmeno) {
  TOdpovedX<xcb_query_extension_reply_t> r(xcb_query_extension_reply(
      c, xcb_query_extension(c, static_cast<std::uint16_t>(std::strlen(jmeno)), jmeno), nullptr));
  return r && r->present;
}

// Xwayland names its outputs XWAYLAND0, XWAYLAND1, ...; newer ones also have an extension.
bool JeXwayland(xcb_connection_t* c, xcb_window_t koren) {
  if (MaRozsireni(c, "XWAYLAND")) return true;
  if (!MaRozsireni(c, "RANDR")) return false;
  TOdpovedX<xcb_randr_get_screen_resources_current_reply_t> zdroje(
      xcb_randr_get_screen_resources_current_reply(
          c, xcb_randr_get_screen_resources_current(c, koren), nullptr));
  if (!zdroje) return false;
  const xcb_randr_output_t* vystupy = xcb_randr_get_screen_resources_current_outputs(zdroje.get());
  const int n = xcb_randr_get_screen_resources_current_outputs_length(zdroje.get());
  for (int i = 0; i < n; ++i) {
    TOdpovedX<xcb_randr_get_output_info_reply_t> info(xcb_randr_get_output_info_reply(
        c, xcb_randr_get_output_info(c, vystupy[i], zdroje->config_timestamp), nullptr));
    // An output may have gone since the list was fetched; the others are still looked at.
    if (!info) continue;
    const auto* jmeno = reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get()));
    const int delka = xcb_randr_get_output_info_name_length(info.get());
    // The name comes with a length and no closing zero, so the length is checked before eight
    // bytes are compared.
    if (delka >= 8 && std::strncmp(jmeno, "XWAYLAND", 8) == 0) return true;
  }
  return false;
}

}  // namespace

TKompozitorX::TKompozitorX(xcb_connection_t* spojeni) : FSpojeni(spojeni) {
  FKoren = KorenX(FSpojeni);
  // The selection a compositor owns while it runs, one for each screen: on screen 0 it is
  // _NET_WM_CM_S0.
  FVyber = AtomX(FSpojeni, ("_NET_WM_CM_S" + std::to_string(ObrazovkaX())).c_str());
  FPodporovane = AtomX(FSpojeni, "_NET_SUPPORTED");
  FKontrola = AtomX(FSpojeni, "_NET_SUPPORTING_WM_CHECK");
  FVyberSpravce = AtomX(FSpojeni, ("WM_S" + std::to_string(ObrazovkaX())).c_str());
  FXwayland = JeXwayland(FSpojeni, FKoren);
  FPoskozeni = MaRozsireni(FSpojeni, "DAMAGE");
  FSynchronizace = MaRozsireni(FSpojeni, "SYNC");
  if (const auto* xfixes = xcb_get_extension_data(FSpojeni, &xcb_xfixes_id);
      xfixes && xfixes->present) {
    // XFixes wants the client's version before any other request of its own. The reply matters
    // only for having been made, so it is freed unread.
    std::free(xcb_xfixes_query_version_reply(
        FSpojeni, xcb_xfixes_query_version(FSpojeni, XCB_XFIXES_MAJOR_VERSION, 0), nullptr));
    // The server assigns each extension its first event number at run time, so the number to
    // compare with is worked out here.
    FUdalostXfixes = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
    // Asked for before the first Zjisti: a compositor that starts between the two is then still
    // reported. The last two masks cover an owner that goes without handing the selection over, as
    // in a crash.
    xcb_xfixes_select_selection_input(FSpojeni, FKoren, FVyber,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    xcb_flush(FSpojeni);
  }
  Zjisti();
  QCoreApplication::instance()->installNativeEventFilter(this);
}

TKompozitorX::~TKompozitorX() {
  // The application object may be gone before this one.
  if (auto* a = QCoreApplication::instance()) a->removeNativeEventFilter(this);
}

// Empty when the window has vanished, lacks the property or holds it in units other than bytes.
// The limit of 256 counts four-byte units, so at most 1024 bytes of a name are read.
QByteArray TKompozitorX::NazevOkna(xcb_window_t okno) {
  const xcb_atom_t nazev = AtomX(FSpojeni, "_NET_WM_NAME");
  xcb_generic_error_t* chyba = nullptr;
  TOdpovedX<xcb_get_property_reply_t> r(xcb_get_property_reply(
      FSpojeni, xcb_get_property(FSpojeni, 0, okno, nazev, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
      &chyba));
  std::free(chyba);
  if (!r || r->format != 8) return {};
  return QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())),
                    xcb_get_property_value_length(r.get()));
}

// Rebuilds the whole reading from the server with blocking requests, keeping nothing of the
// previous one, so it can be run at any time and in any state.
void TKompozitorX::Zjisti() {
  TOdpovedX<xcb_get_selection_owner_reply_t> vlastnik(
      xcb_get_selection_owner_reply(FSpojeni, xcb_get_selection_owner(FSpojeni, FVyber), nullptr));
  FBezi = vlastnik && vlastnik->owner != XCB_WINDOW_NONE;
  FNazev.clear();
  if (FBezi) FNazev = NazevOkna(vlastnik->owner);
  // The window manager's check window, when it is alive (its own property names itself):
  // a window manager that has gone leaves its _NET_SUPPORTED behind.
  xcb_window_t spravce = XCB_WINDOW_NONE;
  const auto okno = [&](xcb_window_t w) -> xcb_window_t {
    // A window gone is an error to take here, not one for Qt to log.
    xcb_generic_error_t* chyba = nullptr;
    TOdpovedX<xcb_get_property_reply_t> r(xcb_get_property_reply(
        FSpojeni, xcb_get_property(FSpojeni, 0, w, FKontrola, XCB_ATOM_WINDOW, 0, 1), &chyba));
    std::free(chyba);
    if (!r || xcb_get_property_value_length(r.get()) != 4) return XCB_WINDOW_NONE;
    return *static_cast<xcb_window_t*>(xcb_get_property_value(r.get()));
  };
  if (const xcb_window_t w = okno(FKoren); w != XCB_WINDOW_NONE) {
    // If the root names window 0x400001 and that window's own property also says 0x400001, the
    // manager is alive. A leftover number gives an error or another value, and spravce stays none.
    if (okno(w) == w) spravce = w;
  } else {
    // mutter --replace: the one that gave way deletes the check window's name from the root
    // after its successor has set it. The successor holds the window manager's selection.
    TOdpovedX<xcb_get_selection_owner_reply_t> wm(xcb_get_selection_owner_reply(
        FSpojeni, xcb_get_selection_owner(FSpojeni, FVyberSpravce), nullptr));
    if (wm) spravce = wm->owner;
  }
  // mutter names its selection window nothing: the window manager's check window names it.
  if (FBezi && FNazev.isEmpty() && spravce != XCB_WINDOW_NONE) FNazev = NazevOkna(spravce);
  // Cleared before the early return, so that support announced by a manager now gone is not
  // carried over.
  FSnimkyVykresleni = false;
  if (spravce == XCB_WINDOW_NONE) return;
  const xcb_atom_t vykresleno = AtomX(FSpojeni, "_NET_WM_FRAME_DRAWN");
  TOdpovedX<xcb_get_property_reply_t> r(xcb_get_property_reply(
      FSpojeni, xcb_get_property(FSpojeni, 0, FKoren, FPodporovane, XCB_ATOM_ATOM, 0, 4096),
      nullptr));
  if (r && r->format == 32) {
    const auto* atomy = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
    // The length is in bytes and an atom takes four: 40 bytes are 10 atoms.
    const int n = xcb_get_property_value_length(r.get()) / 4;
    for (int i = 0; i < n; ++i) FSnimkyVykresleni |= atomy[i] == vykresleno;
  }
}

void TKompozitorX::Popis(TProstredi& p) const {
  p.Kompozitor = FBezi;
  p.Xwayland = FXwayland;
  // The manager's word alone is not enough: the server must have the SYNC extension too.
  p.SnimkyVykresleni = FSnimkyVykresleni && FSynchronizace;
  p.Poskozeni = FPoskozeni;
}

bool TKompozitorX::nativeEventFilter(const QByteArray& typ, void* zprava, qintptr*) {
  if (typ != "xcb_generic_event_t") return false;
  const auto* u = static_cast<xcb_generic_event_t*>(zprava);
  const std::uint8_t druh = u->response_type & 0x7f;
  if (FUdalostXfixes && druh == FUdalostXfixes) {
    const auto* v = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(u);
    if (v->selection == FVyber && v->window == FKoren) {
      Zjisti();
      emit Zmena();
      return true;  // selected by us, on the root: none of Qt's
    }
  } else if (druh == XCB_PROPERTY_NOTIFY) {
    const auto* v = reinterpret_cast<const xcb_property_notify_event_t*>(u);
    // A window manager replacing another (mutter --replace) takes the selection before it
    // names its check window and what it supports.
    if (v->window == FKoren && (v->atom == FPodporovane || v->atom == FKontrola)) {
      // Zjisti overwrites the flag, so the old value is kept to compare. These properties may be
      // written several times during a replacement, and Zmena goes out only when the flag has
      // flipped.
      const bool bylo = FSnimkyVykresleni;
      Zjisti();
      if (bylo != FSnimkyVykresleni) emit Zmena();
    }
  }
  // Property changes on the root are passed on, since Qt may follow them as well.
  return false;
}

}  // namespace zorvan
