// SPDX-License-Identifier: MIT
// Zorvan's look on Qt's Fusion style: the group box with its caption on the frame line, and a
// check box whose mark and spacing leave its designed width to the caption.
#pragma once

#include <QProxyStyle>

namespace zorvan {

class TStyl : public QProxyStyle {
  Q_OBJECT
 public:
  TStyl();

  int pixelMetric(PixelMetric metrika, const QStyleOption* volba = nullptr,
                  const QWidget* w = nullptr) const override;
  QRect subControlRect(ComplexControl prvek, const QStyleOptionComplex* volba, SubControl cast,
                       const QWidget* w = nullptr) const override;
  void drawComplexControl(ComplexControl prvek, const QStyleOptionComplex* volba, QPainter* p,
                          const QWidget* w = nullptr) const override;
};

}  // namespace zorvan
