// SPDX-License-Identifier: MIT
// Answers the modal windows that a test opens, so that their nested event loops return.
#pragma once

#include <functional>

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

namespace zorvan {

class TModalni : public QObject {
 public:
  // Each modal window that appears is handed to `odpoved`, which must close it. Message boxes
  // are recorded as "title|text|icon" and closed by default.
  explicit TModalni(std::function<void(QWidget*)> odpoved = {}) : FOdpoved(std::move(odpoved)) {
    FTimer.setInterval(5);
    QObject::connect(&FTimer, &QTimer::timeout, this, [this] {
      QWidget* m = QApplication::activeModalWidget();
      if (!m || !m->isVisible()) return;
      if (auto* box = qobject_cast<QMessageBox*>(m)) {
        Zpravy << QStringLiteral("%1|%2|%3").arg(box->windowTitle(), box->text()).arg(box->icon());
        if (!FOdpoved) {
          box->done(QMessageBox::Ok);
          return;
        }
      }
      if (FOdpoved) FOdpoved(m);
    });
    FTimer.start();
  }

  QStringList Zpravy;

 private:
  std::function<void(QWidget*)> FOdpoved;
  QTimer FTimer;
};

}  // namespace zorvan
