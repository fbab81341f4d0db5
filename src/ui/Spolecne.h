// SPDX-License-Identifier: MIT
// What every window of Zorvan shares: its fonts, its message boxes, and the guard that keeps
// exceptions out of Qt's own code.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include <QFont>
#include <QString>

class QWidget;

namespace zorvan {

inline QString Q(std::u16string_view t) {
  return QString::fromUtf16(t.data(), static_cast<qsizetype>(t.size()));
}
inline std::u16string U(const QString& t) {
  return t.toStdU16String();
}

// Stands in for "MS Sans Serif" and "Tahoma": Liberation Sans has the metrics of the usual
// Windows sans, so every designed caption fits its place. Heights are character pixels.
QFont Pismo(int pixelu, bool tucne = false);

// Flags as the window toolkit's message box takes them: 16 the error icon, anything else none;
// one OK button either way.
inline constexpr unsigned MB_ICONERROR = 16;
void MessageBox(QWidget* nad, std::u16string_view text, std::u16string_view titulek,
                unsigned priznaky);

// The standard exception display: the message, the caption "Zorvan", the error icon.
void ShowException(const std::exception& e);

// Runs a handler that Qt calls; an exception it throws is shown, and the program goes on.
template <class F>
void Chran(F&& f) noexcept {
  try {
    f();
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    ShowException(std::runtime_error("Neznámá chyba"));
  }
}

}  // namespace zorvan
