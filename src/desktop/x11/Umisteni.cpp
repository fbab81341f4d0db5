// SPDX-License-Identifier: MIT
#include "Umisteni.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "SpojeniX.h"

namespace zorvan {

namespace {

// Only atoms that exist: one nobody made names nothing to look for.
xcb_atom_t Atom(xcb_connection_t* c, const char* jmeno) {
  return AtomX(c, jmeno, true);
}

std::vector<std::uint32_t> Vlastnost(xcb_connection_t* c, xcb_window_t okno, xcb_atom_t jmeno,
                                     xcb_atom_t typ) {
  if (jmeno == XCB_ATOM_NONE) return {};
  const TOdpovedX<xcb_get_property_reply_t> r(
      xcb_get_property_reply(c, xcb_get_property(c, 0, okno, jmeno, typ, 0, 1024), nullptr));
  if (!r || r->format != 32 || r->type != typ) return {};
  const auto* d = static_cast<const std::uint32_t*>(xcb_get_property_value(r.get()));
  return {d, d + xcb_get_property_value_length(r.get()) / 4};
}

struct TX11 {
  xcb_connection_t* c;
  xcb_window_t koren;
  xcb_window_t okno;
  qreal pomer;  // device pixels per logical pixel: X11 counts the former, Qt the latter
};

std::optional<TX11> X11(QWidget& okno) {
  xcb_connection_t* c = SpojeniX();
  if (!c) return std::nullopt;
  return TX11{c, KorenX(c), static_cast<xcb_window_t>(okno.winId()), okno.devicePixelRatioF()};
}

int Logicky(const TX11& x, std::int64_t pixelu) {
  return qRound(static_cast<qreal>(pixelu) / x.pomer);
}

// What the X server says of the frame; nothing where the answer is Qt's to give.
std::optional<QMargins> RamX11(const TX11& x) {
  xcb_connection_t* c = x.c;
  if (Vlastnost(c, x.koren, Atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).empty())
    return QMargins();  // no window manager, no frame

  const xcb_atom_t rozsah = Atom(c, "_NET_FRAME_EXTENTS");
  auto r = Vlastnost(c, x.okno, rozsah, XCB_ATOM_CARDINAL);
  if (r.size() != 4) {
    const xcb_atom_t zadost = Atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    const auto umi = Vlastnost(c, x.koren, Atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
    if (std::find(umi.begin(), umi.end(), zadost) == umi.end()) return std::nullopt;
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = x.okno;
    e.type = zadost;
    xcb_send_event(c, 0, x.koren,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&e));
    // The window manager answers by setting the property; reading it leaves Qt's events alone.
    for (int i = 0; i < 100 && r.size() != 4; ++i) {
      if (i) QThread::usleep(2000);
      r = Vlastnost(c, x.okno, rozsah, XCB_ATOM_CARDINAL);
    }
    if (r.size() != 4) return std::nullopt;
  }
  // left, right, top, bottom
  return QMargins(Logicky(x, r[0]), Logicky(x, r[2]), Logicky(x, r[1]), Logicky(x, r[3]));
}

}  // namespace

QMargins Ram(QWidget& okno) {
  if (const auto x = X11(okno))
    if (const auto r = RamX11(*x)) return *r;
  const QRect vnejsi = okno.frameGeometry(), vnitrni = okno.geometry();
  return {vnitrni.left() - vnejsi.left(), vnitrni.top() - vnejsi.top(),
          vnejsi.right() - vnitrni.right(), vnejsi.bottom() - vnitrni.bottom()};
}

QRect VnejsiObdelnik(QWidget& okno) {
  QRect klient = okno.geometry();
  // Qt may still hold the place it asked for rather than the one the window manager gave.
  if (const auto x = X11(okno)) {
    const TOdpovedX<xcb_translate_coordinates_reply_t> r(xcb_translate_coordinates_reply(
        x->c, xcb_translate_coordinates(x->c, x->okno, x->koren, 0, 0), nullptr));
    if (r) klient.moveTopLeft(QPoint(Logicky(*x, r->dst_x), Logicky(*x, r->dst_y)));
  }
  return klient.marginsAdded(Ram(okno));
}

void Vycentruj(QWidget& okno, const QRect& oblast) {
  const QMargins ram = Ram(okno);
  const QSize vnejsi = okno.size().grownBy(ram);
  QPoint roh(oblast.x() + (oblast.width() - vnejsi.width()) / 2,
             oblast.y() + (oblast.height() - vnejsi.height()) / 2);
  if (const QScreen* s = okno.screen()) {
    const QRect dosah = s->availableGeometry();
    roh = QPoint(std::max(roh.x(), dosah.x()), std::max(roh.y(), dosah.y()));
  }
  // The client area's place; Qt asks for it with static gravity, so the window manager puts the
  // frame around it wherever its frame is.
  okno.setGeometry(QRect(roh + QPoint(ram.left(), ram.top()), okno.size()));
}

}  // namespace zorvan
