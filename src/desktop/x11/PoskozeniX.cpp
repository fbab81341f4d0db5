// SPDX-License-Identifier: MIT
#include "PoskozeniX.h"

#include <qpa/qplatformbackingstore.h>
#include <QBackingStore>
#include <QCoreApplication>
#include <QWidget>

#include <cstdlib>
#include <memory>

#include "SpojeniX.h"
#include "Tiky.h"

namespace zorvan {

namespace {
// Two frames at 60 Hz and a little: a compositor that has not shown the throw by then will not
// be waited for.
constexpr int kLhutaMs = 40;
}  // namespace

TPoskozeniX::TPoskozeniX(xcb_connection_t* spojeni, xcb_window_t koren, QWidget& plocha,
                         TPrijemceZacatku& prijemce)
    : FSpojeni(spojeni), FKoren(koren), FPlocha(plocha), FPrijemce(prijemce) {
  if (const auto* d = xcb_get_extension_data(FSpojeni, &xcb_damage_id); d && d->present) {
    std::free(xcb_damage_query_version_reply(
        FSpojeni, xcb_damage_query_version(FSpojeni, XCB_DAMAGE_MAJOR_VERSION, 1), nullptr));
    FUdalost = d->first_event + XCB_DAMAGE_NOTIFY;
  }
  FLhuta.setSingleShot(true);
  FLhuta.setInterval(kLhutaMs);
  QObject::connect(&FLhuta, &QTimer::timeout, this, [this] { Konec(false); });
  QCoreApplication::instance()->installNativeEventFilter(this);
}

TPoskozeniX::~TPoskozeniX() {
  if (auto* a = QCoreApplication::instance()) a->removeNativeEventFilter(this);
  if (FPoskozeni) xcb_damage_destroy(FSpojeni, FPoskozeni);
}

QImage TPoskozeniX::Obraz(const QRect& oblast) const {
  QBackingStore* bs = FPlocha.window()->backingStore();
  QPlatformBackingStore* p = bs ? bs->handle() : nullptr;
  if (!p) return {};
  const QImage cele = p->toImage();
  const qreal dpr = FPlocha.devicePixelRatioF();
  const QPoint v = FPlocha.mapTo(FPlocha.window(), oblast.topLeft());
  const QRect r(QPoint(qRound(v.x() * dpr), qRound(v.y() * dpr)),
                QSize(qRound(oblast.width() * dpr), qRound(oblast.height() * dpr)));
  return cele.copy(r).convertToFormat(QImage::Format_RGB32);
}

void TPoskozeniX::Pred(const QRect& oblast) {
  FOblast = oblast;
  FPredtim = Obraz(oblast);
}

void TPoskozeniX::Po() {
  ObehX(FSpojeni);
  if (!FUdalost) return;
  // The first pixel the throw changed: the screen shows the throw once it shows that.
  const QImage potom = Obraz(FOblast);
  if (potom.isNull() || potom.size() != FPredtim.size()) return;
  for (int y = 0; y < potom.height(); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(FPredtim.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(potom.constScanLine(y));
    for (int x = 0; x < potom.width(); ++x) {
      if ((a[x] ^ b[x]) & 0xffffff) {
        const qreal dpr = FPlocha.devicePixelRatioF();
        const QPoint g = FPlocha.mapToGlobal(FOblast.topLeft());
        FBod = QPoint(qRound(g.x() * dpr) + x, qRound(g.y() * dpr) + y);
        FBarva = b[x] & 0xffffff;
        if (!FPoskozeni) {
          FPoskozeni = xcb_generate_id(FSpojeni);
          xcb_damage_create(FSpojeni, FPoskozeni, FKoren, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        } else {
          xcb_damage_subtract(FSpojeni, FPoskozeni, XCB_NONE, XCB_NONE);
        }
        xcb_flush(FSpojeni);
        FLhuta.start();
        return;
      }
    }
  }
}

void TPoskozeniX::Konec(bool nalezeno) {
  FLhuta.stop();
  if (FPoskozeni) {
    xcb_damage_destroy(FSpojeni, FPoskozeni);
    xcb_flush(FSpojeni);
    FPoskozeni = 0;
  }
  FNenalezeno = nalezeno ? 0 : FNenalezeno + 1;
}

bool TPoskozeniX::nativeEventFilter(const QByteArray& typ, void* zprava, qintptr*) {
  if (typ != "xcb_generic_event_t" || !FUdalost) return false;
  const auto* u = static_cast<xcb_generic_event_t*>(zprava);
  if ((u->response_type & 0x7f) != FUdalost) return false;
  const auto* d = reinterpret_cast<const xcb_damage_notify_event_t*>(u);
  if (d->damage != FPoskozeni || !FPoskozeni) return true;  // one destroyed since
  // Cleared before the read: a paint after the read then reports anew, where clearing after it
  // would drop a paint made in between, and the onset with it.
  xcb_damage_subtract(FSpojeni, FPoskozeni, XCB_NONE, XCB_NONE);
  // A die off the screen's edge is no pixel of the root: an error to take here, not one for Qt
  // to log at every paint.
  xcb_generic_error_t* chyba = nullptr;
  const TOdpovedX<xcb_get_image_reply_t> obraz(
      xcb_get_image_reply(FSpojeni,
                          xcb_get_image(FSpojeni, XCB_IMAGE_FORMAT_Z_PIXMAP, FKoren,
                                        static_cast<std::int16_t>(FBod.x()),
                                        static_cast<std::int16_t>(FBod.y()), 1, 1, 0xffffffff),
                          &chyba));
  std::free(chyba);
  if (obraz && xcb_get_image_data_length(obraz.get()) >= 4) {
    const auto* p = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(obraz.get()));
    if ((*p & 0xffffff) == FBarva) {
      Konec(true);
      // The server stamped the compositor's paint in ms on its clock, where that is
      // CLOCK_MONOTONIC (a second at most before now); else now.
      const std::int64_t ted = MonotonniNs();
      const std::uint32_t stari = TikyZNs(ted) - d->timestamp;
      FPrijemce.Zobrazeno(*this, stari < 1000 ? (ted / 1000000 - stari) * 1000000 : ted);
      return true;
    }
  }
  return true;
}

}  // namespace zorvan
