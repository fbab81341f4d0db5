// SPDX-License-Identifier: MIT
// The verdict box's edit control.
#pragma once

#include <QLineEdit>

namespace zorvan {

// An edit box with a flat one-pixel black frame whose background is its palette's base colour.
// Style sheets could draw the frame, but re-parsing one for each new colour costs a millisecond.
class TPlocheEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TPlocheEdit(QWidget* rodic = nullptr);
  void SetColor(const QColor& barva);

 protected:
  void paintEvent(QPaintEvent* udalost) override;
};

}  // namespace zorvan
