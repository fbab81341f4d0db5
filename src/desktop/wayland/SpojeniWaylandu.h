// SPDX-License-Identifier: MIT
// Qt's Wayland display, and the compositor's globals looked up beside Qt.
#pragma once

struct wl_display;
struct wl_event_queue;
struct wl_proxy;
struct wl_registry;
struct wl_registry_listener;

namespace zorvan {

// Qt's display, or none off Wayland.
wl_display* DisplejWaylandu();

// The registry on an event queue of its own, so that nothing of Qt's is dispatched while the
// globals are announced to `naslouchac`: one round trip at its making. What the listener
// binds is on that queue too, until NaFrontuQt moves it to Qt's, where its events are
// dispatched with Qt's own on this thread; the queue goes with the registry.
class TRegistrWaylandu {
 public:
  TRegistrWaylandu(wl_display* displej, const wl_registry_listener& naslouchac, void* data);
  ~TRegistrWaylandu();
  TRegistrWaylandu(const TRegistrWaylandu&) = delete;
  TRegistrWaylandu& operator=(const TRegistrWaylandu&) = delete;

  // One more round trip on the queue of its own: for the events that follow a bind.
  void Obeh();
  static void NaFrontuQt(wl_proxy* objekt);

 private:
  wl_display* FDisplej;
  wl_event_queue* FFronta;
  wl_registry* FRegistr;
};

}  // namespace zorvan
