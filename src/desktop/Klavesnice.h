// SPDX-License-Identifier: MIT
// Keyboard behaviour that Zorvan's windows share and Qt does otherwise.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <unordered_map>
#include <vector>

#include "Mereni.h"

class QKeyEvent;
class QWidget;

namespace zorvan {

// What Zorvan's windows do with a key press on the control that has the focus, told whether it
// is a held key's repeat: true when they took it.
class TObsluhaStisku {
 public:
  virtual bool Stisk(QWidget& ovladac, const QKeyEvent& klavesa, bool opakovani) = 0;

 protected:
  ~TObsluhaStisku() = default;
};

// Installed once on the application. Every key press first has its repeats told apart, also
// those X leaves unmarked, and then:
// - while a preview is attached, every character that reaches a control of its window is
//   first shown to it (TUdalosti::FormKeyPress), one UTF-16 code unit at a time, with the key
//   event's own time stamp, and then goes on to the control unchanged: key text, and the text
//   an input method commits (a dead key, the compose key, IBus), while the window accepts
//   input-method input (VstupniMetody). A repeated press of a held key is not shown: a held
//   key must not pour confirmations into the statistics;
// - the press goes to the windows' own rules (`obsluha`).
class TKlavesnice : public QObject {
  Q_OBJECT
 public:
  explicit TKlavesnice(TObsluhaStisku& obsluha, QObject* rodic = nullptr);
  ~TKlavesnice() override;
  // The preview's calls may not throw: they run inside Qt's event delivery.
  void PripojNahled(QWidget* okno, TUdalosti& nahled);
  void OdpojNahled();
  // Whether every control of the attached window takes input-method input, which Qt hands
  // only to a control that asks for it: a button or the bare window does not.
  void VstupniMetody(bool prijimat);

  bool eventFilter(QObject* cil, QEvent* udalost) override;

  // A key that shows no event of its own for this long while it seems down has lost its
  // release (to another program's window, or to one of ours that a modal box blocked).
  static constexpr unsigned kZtracenaUvolneni = 1500;

 private:
  void Ukaz(const QString& text, TRazitko razitko);
  bool Opakovani(const QKeyEvent& klavesa);

  struct TStav {
    bool Dole = false;
    unsigned long Posledni = 0;  // time of its last press or repeat
    unsigned long Uvolneno = 0;  // time of its last release, 0 when not known
  };

  TObsluhaStisku& FObsluha;
  QWidget* FOkno = nullptr;
  TUdalosti* FNahled = nullptr;
  std::vector<QPointer<QWidget>> FVstupMetody;   // controls given input-method input
  std::unordered_map<unsigned, TStav> FKlavesy;  // by native key code
};

}  // namespace zorvan
