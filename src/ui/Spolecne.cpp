// SPDX-License-Identifier: MIT
#include "Spolecne.h"

#include <stdexcept>

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

#include "Vyjimka.h"
#include "wayland/Modalita.h"

namespace zorvan {

QFont Pismo(int pixelu, bool tucne) {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(pixelu);
  f.setBold(tucne);
  f.setStyleHint(QFont::SansSerif);
  return f;
}

void MessageBox(QWidget* nad, std::u16string_view text, std::u16string_view titulek,
                unsigned priznaky) {
  QMessageBox box((priznaky & 0xF0) == MB_ICONERROR ? QMessageBox::Critical : QMessageBox::NoIcon,
                  Q(titulek), Q(text), QMessageBox::Ok, nad);
  Modalni(box);
  box.exec();
}

namespace {

// The window a box without an owner of its own stands over, so that it stays with the program's
// windows: the modal one open, else the active one, else the main window.
QWidget* Vlastnik() {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  if (QWidget* w = QApplication::activeWindow()) return w;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w) && w->isVisible()) return w;
  return nullptr;
}

}  // namespace

void ShowException(const std::exception& e) {
  const auto* z = dynamic_cast<const Exception*>(&e);
  const QString text = z ? Q(z->Message()) : QString::fromUtf8(e.what());
  QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok,
                  Vlastnik());
  Modalni(box);
  box.exec();
}

}  // namespace zorvan
