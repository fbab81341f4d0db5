// SPDX-License-Identifier: MIT
#include "SpojeniWaylandu.h"

#include <qpa/qplatformnativeinterface.h>
#include <QGuiApplication>

#include <wayland-client.h>

#include "Platforma.h"

namespace zorvan {

// Reaches the Wayland connection Qt already holds and reads the compositor's globals through a
// registry kept on a private event queue.
wl_display* DisplejWaylandu() {
  if (Platforma() != TPlatforma::Wayland) return nullptr;
  QPlatformNativeInterface* nativni = QGuiApplication::platformNativeInterface();
  return nativni ? static_cast<wl_display*>(
                       nativni->nativeResourceForIntegration(QByteArrayLiteral("wl_display")))
                 : nullptr;
}

TRegistrWaylandu::TRegistrWaylandu(wl_display* displej, const wl_registry_listener& naslouchac,
                                   void* data)
    : FDisplej(displej), FFronta(wl_display_create_queue(displej)) {
  // The queue is set on a wrapper, so the registry is born on it. Set on the registry afterwards,
  // it could come too late for events another thread had already read into the default queue.
  auto* obal = static_cast<wl_display*>(wl_proxy_create_wrapper(displej));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(obal), FFronta);
  FRegistr = wl_display_get_registry(obal);
  wl_proxy_wrapper_destroy(obal);
  wl_registry_add_listener(FRegistr, &naslouchac, data);
  Obeh();
}

TRegistrWaylandu::~TRegistrWaylandu() {
  wl_registry_destroy(FRegistr);
  wl_event_queue_destroy(FFronta);
}

void TRegistrWaylandu::Obeh() {
  wl_display_roundtrip_queue(FDisplej, FFronta);
}

void TRegistrWaylandu::NaFrontuQt(wl_proxy* objekt) {
  // A null queue stands for the display's default one.
  if (objekt) wl_proxy_set_queue(objekt, nullptr);
}

}  // namespace zorvan
