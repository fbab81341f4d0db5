// SPDX-License-Identifier: MIT
#include "Styl.h"

#include <qdrawutil.h>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace zorvan {

namespace {

// The caption starts this far into the box, as the platform's group box draws it.
constexpr int kOdsazeniTitulku = 8;

}  // namespace

TStyl::TStyl() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int TStyl::pixelMetric(PixelMetric metrika, const QStyleOption* volba, const QWidget* w) const {
  switch (metrika) {
    // The platform's check mark: 13 pixels, its caption 4 pixels to the right of it.
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
      return 13;
    case PM_CheckBoxLabelSpacing:
      return 4;
    default:
      return QProxyStyle::pixelMetric(metrika, volba, w);
  }
}

QRect TStyl::subControlRect(ComplexControl prvek, const QStyleOptionComplex* volba, SubControl cast,
                            const QWidget* w) const {
  const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(volba);
  if (prvek != CC_GroupBox || !box || box->text.isEmpty() ||
      (cast != SC_GroupBoxLabel && cast != SC_GroupBoxFrame))
    return QProxyStyle::subControlRect(prvek, volba, cast, w);
  const QFontMetrics& m = box->fontMetrics;
  if (cast == SC_GroupBoxLabel)
    return visualRect(box->direction, box->rect,
                      QRect(box->rect.x() + kOdsazeniTitulku, box->rect.y(),
                            m.horizontalAdvance(box->text), m.height()));
  // The frame line runs through the middle of the caption.
  return box->rect.adjusted(0, m.height() / 2, 0, 0);
}

void TStyl::drawComplexControl(ComplexControl prvek, const QStyleOptionComplex* volba, QPainter* p,
                               const QWidget* w) const {
  const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(volba);
  if (prvek != CC_GroupBox || !box || box->text.isEmpty() ||
      (box->subControls & SC_GroupBoxCheckBox)) {
    QProxyStyle::drawComplexControl(prvek, volba, p, w);
    return;
  }
  const QRect titulek = subControlRect(prvek, volba, SC_GroupBoxLabel, w);
  const QRect ram = subControlRect(prvek, volba, SC_GroupBoxFrame, w);
  p->save();
  // An etched frame, broken where the caption stands on it.
  p->setClipRegion(QRegion(box->rect).subtracted(titulek));
  qDrawShadeRect(p, ram, box->palette, true, 1, 0);
  p->setClipping(false);
  p->setPen(box->palette.color(QPalette::WindowText));
  p->drawText(titulek, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, box->text);
  p->restore();
}

}  // namespace zorvan
