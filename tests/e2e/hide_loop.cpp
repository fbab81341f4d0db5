// SPDX-License-Identifier: MIT
// Windows that repaint until they hide, again and again: each paints at the compositor's pace
// and hides at a random moment of a frame, so that its last frame's answer may be arriving just
// then. That is where Qt 6.4.2 can abort (a frame callback destroyed by two threads at once).
// With Zorvan's guard installed unless --no-guard; says "guard on" or "guard off" first, then
// one line per hide with the milliseconds it took, so that a run cut short by an abort still
// tells how far it came.
// Usage: hide_loop [--no-guard] HIDES [WINDOWS]
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include "wayland/Skryvani.h"

namespace {

std::mt19937 gNahoda{std::random_device{}()};
int gZbyva = 0;
int gSkryto = 0;

int Nahodne(int od, int po) {
  return std::uniform_int_distribution<int>(od, po)(gNahoda);
}

class Frame final : public QWidget {
 public:
  explicit Frame(int n) : n_(n) {
    setWindowTitle(QStringLiteral("hide_loop %1").arg(n));
    resize(160 + 20 * n, 120);
  }

  void Start() {
    paints_ = 0;
    target_ = Nahodne(2, 6);
    hiding_ = false;
    show();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(rect(), QColor::fromHsv((paints_ * 37 + n_ * 90) % 360, 200, 220));
    if (++paints_ < target_ || hiding_) {
      update();  // the next frame, once the compositor has answered this one
      return;
    }
    hiding_ = true;
    update();
    QTimer::singleShot(Nahodne(0, 20), Qt::PreciseTimer, this, [this] {
      QElapsedTimer hiding;
      hiding.start();
      hide();
      std::printf("hidden %d %.3f\n", ++gSkryto, static_cast<double>(hiding.nsecsElapsed()) / 1e6);
      std::fflush(stdout);
      if (--gZbyva <= 0)
        QApplication::quit();
      else
        QTimer::singleShot(0, this, [this] { Start(); });
    });
  }

 private:
  int n_;
  int paints_ = 0;
  int target_ = 0;
  bool hiding_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  const bool guard = !args.removeOne(QStringLiteral("--no-guard"));
  gZbyva = args.value(0, QStringLiteral("100")).toInt();
  const int windows = args.value(1, QStringLiteral("1")).toInt();
  if (gZbyva <= 0 || windows <= 0) {
    std::fprintf(stderr, "usage: hide_loop [--no-guard] HIDES [WINDOWS]\n");
    return 2;
  }
  std::printf("guard %s\n", guard && zorvan::HlidejSkryvani() ? "on" : "off");
  std::fflush(stdout);
  std::vector<std::unique_ptr<Frame>> frames;
  for (int i = 0; i < windows; ++i) {
    frames.push_back(std::make_unique<Frame>(i));
    frames.back()->Start();
  }
  return app.exec();
}
