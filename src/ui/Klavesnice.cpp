// SPDX-License-Identifier: MIT
#include "Klavesnice.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "Spolecne.h"

namespace zorvan {

void TKlavesnice::PripojNahled(QWidget* okno, TNahled nahled) {
  FOkno = okno;
  FNahled = std::move(nahled);
}

void TKlavesnice::OdpojNahled() {
  FOkno = nullptr;
  FNahled = nullptr;
}

bool TKlavesnice::eventFilter(QObject* cil, QEvent* udalost) {
  if (udalost->type() != QEvent::KeyPress) return false;
  auto* w = qobject_cast<QWidget*>(cil);
  if (!w) return false;
  // A key event that the focused control ignores travels on to its parents; act on its first
  // delivery only.
  QWidget* fokus = QApplication::focusWidget();
  if (fokus ? w != fokus : !w->isWindow()) return false;

  auto* klavesa = static_cast<QKeyEvent*>(udalost);
  if (FNahled && w->window() == FOkno && !klavesa->isAutoRepeat()) {
    const QString text = klavesa->text();
    for (QChar c : text) {
      const char16_t k = c.unicode();
      const auto nahled = FNahled;  // the preview may detach itself
      Chran([&] { nahled(k, klavesa->timestamp()); });
    }
  }
  const int kod = klavesa->key();
  if ((kod == Qt::Key_Return || kod == Qt::Key_Enter) &&
      (klavesa->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (auto* tlacitko = qobject_cast<QPushButton*>(w); tlacitko && tlacitko->isEnabled()) {
      tlacitko->click();
      return true;
    }
  }
  return false;
}

}  // namespace zorvan
