// SPDX-License-Identifier: MIT
#include "Spolecne.h"

#include <stdexcept>

#include <QApplication>
#include <QMessageBox>

#include "Vyjimka.h"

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
  box.exec();
}

void ShowException(const std::exception& e) {
  const auto* z = dynamic_cast<const Exception*>(&e);
  const QString text = z ? Q(z->Message()) : QString::fromUtf8(e.what());
  QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

}  // namespace zorvan
