// SPDX-License-Identifier: MIT
// The results file, written through whole measurements.
#include <QtTest>

#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Dvojnici.h"

using namespace zorvan;

// The file's syncs, seen through the linker (--wrap=fsync): which file, and how long it was.
namespace {
struct TSync {
  QString Cesta;
  qint64 Delka;
};
QList<TSync> gSynchronizace;
}  // namespace

extern "C" int __real_fsync(int fd);
extern "C" int __wrap_fsync(int fd) {
  struct stat st {};
  ::fstat(fd, &st);
  gSynchronizace.append({QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)),
                         static_cast<qint64>(st.st_size)});
  return __real_fsync(fd);
}

namespace {

QByteArray Obsah(const QString& cesta) {
  QFile f(cesta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// For a comparison's message: the first line where the file differs from what it should hold,
// both versions, with CR and tab shown.
QByteArray PrvniRozdil(const QByteArray& obsah, const QByteArray& ocekavany) {
  const auto ukaz = [](QByteArray r) { return r.replace('\r', "\\r").replace('\t', "\\t"); };
  const QList<QByteArray> a = obsah.split('\n'), b = ocekavany.split('\n');
  for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
    const QByteArray x = i < a.size() ? a[i] : "<none>", y = i < b.size() ? b[i] : "<none>";
    if (x != y) return "line " + QByteArray::number(i + 1) + ": " + ukaz(x) + ", not " + ukaz(y);
  }
  return {};
}

std::u16string U(const QString& s) {
  return s.toStdU16String();
}

// A file size limit for the process, as a full disk would set one: a write that crosses it is
// cut short, the next one fails.
class TMezSouboru {
 public:
  explicit TMezSouboru(rlim_t bajtu) {
    ::getrlimit(RLIMIT_FSIZE, &FPuvodni);
    FPuvodniSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit mez = FPuvodni;
    mez.rlim_cur = bajtu;
    ::setrlimit(RLIMIT_FSIZE, &mez);
  }
  ~TMezSouboru() {
    ::setrlimit(RLIMIT_FSIZE, &FPuvodni);
    std::signal(SIGXFSZ, FPuvodniSignal);
  }
  TMezSouboru(const TMezSouboru&) = delete;
  TMezSouboru& operator=(const TMezSouboru&) = delete;

 private:
  rlimit FPuvodni{};
  void (*FPuvodniSignal)(int) = nullptr;
};

}  // namespace

class TestVysledky : public QObject {
  Q_OBJECT

  QTemporaryDir FDir;
  QString Cesta(const QString& jmeno) { return FDir.filePath(jmeno); }

 private slots:
  void ukazkovyPriklad() {
    TStul s{0, 1, 2, 5};
    s.Okno.FUkladat = true;
    s.Okno.FSoubor = U(Cesta("priklad.txt"));
    s.Gen.Pridej({1, 2, 3});
    s.M->StartClick();  // tick 1 of 5: no triple
    s.M->SetInterval(30001);
    s.Gen.Pridej({4});
    s.M->Tik();
    s.Hodiny.Ted += 412;
    s.M->TrojiceClick();
    s.Gen.Pridej({39, 1, 2, 3});
    s.M->SetInterval(750);
    s.M->Tik();
    s.Hodiny.Ted += 287;
    s.M->TrojiceClick();
    s.M->SetInterval(30001);
    s.Gen.Pridej({5});
    s.M->Tik();
    s.Hodiny.Ted += 539;
    s.M->TrojiceClick();
    s.M->StopClick();
    const QByteArray ocekavany =
        "Trefil:\t412 ms\r\nNetrefil:\t287 ms\r\nTrefil:\t539 ms\r\nMin:\t412 ms\r\n"
        "Prum:\t475 ms\r\nMax:\t539 ms\r\nPocet uspesnych pokusu:\t2\r\n"
        "Pocet neuspesnych pokusu:\t1\r\n";
    const QByteArray obsah = Obsah(Cesta("priklad.txt"));
    QVERIFY2(obsah == ocekavany, PrvniRozdil(obsah, ocekavany).constData());
    QVERIFY(!s.Okno.Deje.join(';').contains("Zprava"));
  }

  // "Konec měření" syncs the file once, with the summary in it, before it closes it: the
  // measurement is on the disk when the box is enabled again.
  void synchronizacePriZavreni() {
    TStul s{0, 1, 2, 5};
    s.Okno.FUkladat = true;
    const QString cesta = QDir(FDir.path()).canonicalPath() + "/sync.txt";
    s.Okno.FSoubor = U(cesta);
    s.Gen.Pridej({1, 2, 3});
    gSynchronizace.clear();
    s.M->StartClick();
    s.M->TrojiceClick();
    QCOMPARE(gSynchronizace.size(), 0);
    s.M->StopClick();
    QCOMPARE(gSynchronizace.size(), 1);
    QCOMPARE(gSynchronizace[0].Cesta, cesta);
    QCOMPARE(gSynchronizace[0].Delka, Obsah(cesta).size());
    QVERIFY(Obsah(cesta).endsWith("Pocet neuspesnych pokusu:\t1\r\n"));
  }

  void bezPotvrzeni() {
    TStul s{0, 1, 2, 5};
    s.Okno.FUkladat = true;
    s.Okno.FSoubor = U(Cesta("nic.txt"));
    QFile stary(Cesta("nic.txt"));
    QVERIFY(stary.open(QIODevice::WriteOnly));
    stary.write(QByteArray(500, 'x'));  // an old file is cut to nothing first
    stary.close();
    s.Gen.Pridej({1, 2, 3});
    s.M->StartClick();
    s.M->StopClick();
    QCOMPARE(Obsah(Cesta("nic.txt")),
             QByteArray("Min:\t0 ms\r\nPrum:\t0 ms\r\nMax:\t0 ms\r\nPocet uspesnych pokusu:\t0\r\n"
                        "Pocet neuspesnych pokusu:\t0\r\n"));
  }

  // Each attempt is in the file as soon as it is confirmed, before the summary.
  void pokusHnedNaDisku() {
    TStul s{0, 1, 2, 5};
    s.Okno.FUkladat = true;
    s.Okno.FSoubor = U(Cesta("hned.txt"));
    s.Gen.Pridej({1, 2, 3});
    s.M->StartClick();
    s.Hodiny.Ted += 7;
    s.M->TrojiceClick();
    QCOMPARE(Obsah(Cesta("hned.txt")), QByteArray("Netrefil:\t7 ms\r\n"));
    s.M->StopClick();
  }

  void ceskeJmeno() {
    const QString jmeno = Cesta("měření žáků ř.txt");
    TStul s{0, 1, 2, 5};
    s.Okno.FUkladat = true;
    s.Okno.FSoubor = U(jmeno);
    s.Gen.Pridej({1, 2, 3});
    s.M->StartClick();
    s.M->StopClick();
    QVERIFY(QFileInfo::exists(jmeno));
    QVERIFY(Obsah(jmeno).startsWith("Min:\t0 ms\r\n"));
  }

  // The open fails: one box, the box unticked, and the measurement runs without a file.
  void nelzeOtevrit_data() {
    QTest::addColumn<QString>("jmeno");
    QTest::newRow("prazdne") << QString();
    QTest::newRow("chybi slozka") << QStringLiteral("/nonexistent-zorvan-dir/x.txt");
    // Nothing but a regular file, and never a wait: a FIFO without a reader would block.
    QTest::newRow("fifo bez ctenare") << QStringLiteral("fifo");
    QTest::newRow("fifo se ctenarem") << QStringLiteral("fifo+ctenar");
    QTest::newRow("zarizeni") << QStringLiteral("/dev/full");
    QTest::newRow("slozka") << QStringLiteral("/tmp");
  }
  void nelzeOtevrit() {
    QFETCH(QString, jmeno);
    int ctenar = -1;
    if (jmeno.startsWith("fifo")) {
      const QString fifo = Cesta(jmeno);
      QVERIFY(::mkfifo(fifo.toLocal8Bit().constData(), 0600) == 0);
      if (jmeno.endsWith("ctenar"))
        ctenar = ::open(fifo.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
      jmeno = fifo;
    }
    TStul s{0, 1, 2, 5};
    s.Okno.FUkladat = true;
    s.Okno.FSoubor = U(jmeno);
    s.Gen.Pridej({1, 2, 3});
    s.M->StartClick();
    const QStringList d = s.Okno.Vezmi();
    QCOMPARE(d.mid(0, 5), (QStringList{"Ukladat?", "Soubor?",
                                       "Zprava=Soubor nelze otevřít.|Chyba při otevírání souboru",
                                       "Odskrtni", "Ukladat-"}));
    QVERIFY(d.endsWith("Casovac+"));
    s.M->TrojiceClick();
    s.M->StopClick();
    QVERIFY(!s.Okno.Deje.join(';').contains("Zprava"));
    QVERIFY(!s.Okno.FUkladat);
    if (ctenar >= 0) {
      char b;
      QCOMPARE(::read(ctenar, &b, 1), ssize_t(0));  // not a byte went down the FIFO
      ::close(ctenar);
    }
  }

  // Another writer holds the file: the open fails before the file is touched, and once that
  // writer has closed it, the file is free again.
  void zamceny() {
    const QString cesta = Cesta("zamek.txt");
    TVysledky jiny;
    QVERIFY(jiny.Otevri(U(cesta)));
    jiny.Pokus(true, 300, {300, 300, 300, 1, 0});
    TStul s{0, 1, 2, 5};
    s.Okno.FUkladat = true;
    s.Okno.FSoubor = U(cesta);
    s.Gen.Pridej({1, 2, 3});
    s.M->StartClick();
    QVERIFY(s.Okno.Vezmi().contains("Zprava=Soubor nelze otevřít.|Chyba při otevírání souboru"));
    QVERIFY(!s.Okno.FUkladat);
    s.M->TrojiceClick();
    s.M->StopClick();
    QCOMPARE(Obsah(cesta), QByteArray("Trefil:\t300 ms\r\n"));
    QVERIFY(jiny.Zavri());
    s.Okno.FUkladat = true;
    s.Gen.Pridej({1, 2, 3});
    s.M->StartClick();
    s.M->StopClick();
    QVERIFY(Obsah(cesta).startsWith("Min:"));
    QVERIFY(!s.Okno.Deje.join(';').contains("Zprava"));
  }

  // A disk that fills during the measurement: the box comes at the first failed write, as the
  // confirmation's last effect, once; the line cut short is taken back, and a line that fits
  // later follows the last whole one.
  void chybaPriPokusu() {
    TStul s{0, 1, 2, 5};
    s.Okno.FUkladat = true;
    s.Okno.FSoubor = U(Cesta("plny.txt"));
    s.Gen.Pridej({1, 2, 3});
    s.M->StartClick();
    s.Okno.Vezmi();
    const QString chyba =
        "Zprava=Výsledky se nepodařilo celé zapsat do souboru.|Chyba při zápisu souboru";
    {
      const TMezSouboru plno(16 + 5);
      s.Hodiny.Ted += 7;
      s.M->TrojiceClick();
      QVERIFY(!s.Okno.Vezmi().contains(chyba));
      s.Hodiny.Ted += 1;
      s.M->TrojiceClick();
      QCOMPARE(s.Okno.Vezmi().mid(9), (QStringList{"PocNeusp=2", "Casovac+", chyba}));
      QCOMPARE(Obsah(Cesta("plny.txt")), QByteArray("Netrefil:\t7 ms\r\n"));
      s.M->TrojiceClick();
      QVERIFY(!s.Okno.Vezmi().contains(chyba));
    }
    s.Hodiny.Ted += 1;
    s.M->TrojiceClick();
    s.M->StopClick();
    QVERIFY(!s.Okno.Vezmi().contains(chyba));
    QCOMPARE(
        Obsah(Cesta("plny.txt")),
        QByteArray("Netrefil:\t7 ms\r\nNetrefil:\t9 ms\r\nMin:\t0 ms\r\nPrum:\t0 ms\r\n"
                   "Max:\t0 ms\r\nPocet uspesnych pokusu:\t0\r\nPocet neuspesnych pokusu:\t4\r\n"));
    QCOMPARE(s.M->PocNeusp(), 4u);

    // The next measurement reports its own first failure again.
    s.Gen.Pridej({1, 2, 3});
    s.M->StartClick();
    const TMezSouboru plno(0);
    s.M->TrojiceClick();
    QCOMPARE(s.Okno.Vezmi().count(chyba), 1);
    s.M->StopClick();
  }

  // Only the summary fails: the box at "Konec měření", and the file ends after its last whole
  // line.
  void chybaPriSouhrnu() {
    TStul s{0, 1, 2, 5};
    s.Okno.FUkladat = true;
    s.Okno.FSoubor = U(Cesta("souhrn.txt"));
    s.Gen.Pridej({1, 2, 3});
    s.M->StartClick();
    s.Hodiny.Ted += 7;
    s.M->TrojiceClick();
    s.Okno.Vezmi();
    const TMezSouboru plno(16 + 20);
    s.M->StopClick();
    QCOMPARE(s.Okno.Vezmi(),
             (QStringList{"Casovac-", "Start+", "Trojice-", "Stop-",
                          "Zprava=Výsledky se nepodařilo celé zapsat do souboru.|Chyba při "
                          "zápisu souboru",
                          "Ukladat+", "Nastaveni1+"}));
    QCOMPARE(Obsah(Cesta("souhrn.txt")), QByteArray("Netrefil:\t7 ms\r\n"));
  }

  // The program ending mid-measurement: the summary as "Konec měření" writes it, without a
  // word to the window; with no file open there is nothing to do.
  void ukonceni() {
    TStul s{0, 1, 2, 5};
    s.Okno.FUkladat = true;
    s.Okno.FSoubor = U(Cesta("konec.txt"));
    s.Gen.Pridej({1, 2, 3});
    s.M->StartClick();
    s.Hodiny.Ted += 7;
    s.M->TrojiceClick();
    s.Okno.Vezmi();
    s.M->Ukonci();
    s.M->Ukonci();
    QCOMPARE(s.Okno.Vezmi(), QStringList());
    QCOMPARE(Obsah(Cesta("konec.txt")),
             QByteArray("Netrefil:\t7 ms\r\nMin:\t0 ms\r\nPrum:\t0 ms\r\nMax:\t0 ms\r\n"
                        "Pocet uspesnych pokusu:\t0\r\nPocet neuspesnych pokusu:\t1\r\n"));
    // After "Konec měření", or with the box unticked, it changes nothing.
    s.Gen.Pridej({2, 3, 4});
    s.M->StartClick();
    s.M->StopClick();
    const QByteArray zastaveno = Obsah(Cesta("konec.txt"));
    s.Okno.Vezmi();
    s.M->Ukonci();
    QCOMPARE(Obsah(Cesta("konec.txt")), zastaveno);
    s.Okno.FUkladat = false;
    s.Gen.Pridej({1, 2, 3});
    s.M->StartClick();
    s.Okno.Vezmi();
    s.M->Ukonci();
    QCOMPARE(s.Okno.Vezmi(), QStringList());
  }

  // The file's name goes away mid-measurement. The open file takes every line on, as ever;
  // a new file under the name, in the folder that was opened, gets everything it holds, and
  // where that cannot be had, the write error box comes once. A name that now belongs to
  // another file is not written through, nor is a folder put where the opened one was.
  void jmenoZmizi_data() {
    QTest::addColumn<QString>("zasah");
    QTest::addColumn<bool>("predSouhrnem");  // after the last confirmation, before the stop
    QTest::addColumn<bool>("naJmenu");       // the whole measurement under the name
    QTest::addColumn<QString>("jinde");      // where else it is whole, or ""
    QTest::addColumn<bool>("cizi");          // the other file under the name, untouched
    QTest::addColumn<bool>("zprava");
    QTest::newRow("deleted") << "smazat" << false << true << "" << false << false;
    QTest::newRow("deleted before the stop") << "smazat" << true << true << "" << false << false;
    QTest::newRow("renamed") << "prejmenovat" << false << true << "jmeno/jine.txt" << false
                             << false;
    QTest::newRow("renamed before the stop")
        << "prejmenovat" << true << true << "jmeno/jine.txt" << false << false;
    QTest::newRow("deleted, and the new file deleted too")
        << "smazat dvakrat" << false << true << "" << false << false;
    QTest::newRow("folder removed") << "slozka" << false << false << "" << false << true;
    QTest::newRow("name now a symbolic link") << "odkaz" << false << false << "" << true << true;
    QTest::newRow("name now another file") << "jiny soubor" << false << false << "" << true << true;
    // The folder renamed: the name in it is still the file. Where it was, nothing is written,
    // a folder of any kind.
    QTest::newRow("folder renamed, a symbolic link to another folder in its place")
        << "slozka odkazem" << false << false << "jmeno2/vysledky.txt" << false << false;
    QTest::newRow("folder renamed, a symbolic link in its place before the stop")
        << "slozka odkazem" << true << false << "jmeno2/vysledky.txt" << false << false;
    QTest::newRow("folder renamed, another folder in its place")
        << "slozka jinou" << false << false << "jmeno2/vysledky.txt" << false << false;
    QTest::newRow("folder renamed, and the file in it deleted")
        << "slozka bez souboru" << false << false << "jmeno2/vysledky.txt" << false << false;
  }
  void jmenoZmizi() {
    QFETCH(QString, zasah);
    QFETCH(bool, predSouhrnem);
    QDir(FDir.path()).mkdir("jmeno");
    QDir(FDir.path()).mkdir("jina");
    const QString slozka = Cesta("jmeno");
    const QString jmeno = slozka + "/vysledky.txt";
    const QString jiny = Cesta("cizi.txt");
    QFile::remove(jiny);
    {
      QFile f(jiny);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("cizi\n");
    }
    const auto zasahni = [&] {
      const QByteArray j = QFile::encodeName(jmeno);
      if (zasah.startsWith("smazat")) QCOMPARE(::unlink(j), 0);
      if (zasah == "prejmenovat") QCOMPARE(::rename(j, QFile::encodeName(slozka + "/jine.txt")), 0);
      if (zasah == "slozka") QVERIFY(QDir(slozka).removeRecursively());
      if (zasah.startsWith("slozka ")) {
        QCOMPARE(::rename(QFile::encodeName(slozka), QFile::encodeName(Cesta("jmeno2"))), 0);
        if (zasah == "slozka odkazem")
          QCOMPARE(::symlink(QFile::encodeName(Cesta("jina")), QFile::encodeName(slozka)), 0);
        if (zasah == "slozka jinou") QVERIFY(QDir(FDir.path()).mkdir("jmeno"));
        if (zasah == "slozka bez souboru")
          QCOMPARE(::unlink(QFile::encodeName(Cesta("jmeno2/vysledky.txt"))), 0);
      }
      if (zasah == "odkaz" || zasah == "jiny soubor") {
        QCOMPARE(::unlink(j), 0);
        if (zasah == "odkaz")
          QCOMPARE(::symlink(QFile::encodeName(jiny), j), 0);
        else
          QVERIFY(QFile::copy(jiny, jmeno));
      }
    };
    TStul s{0, 1, 2, 5};
    s.Okno.FUkladat = true;
    s.Okno.FSoubor = U(jmeno);
    s.Gen.Pridej({1, 2, 3});
    s.M->StartClick();
    s.Hodiny.Ted += 7;
    s.M->TrojiceClick();
    if (!predSouhrnem) zasahni();
    s.Hodiny.Ted += 1;
    s.M->TrojiceClick();
    if (zasah == "smazat dvakrat") {
      QVERIFY(Obsah(jmeno).endsWith("Netrefil:\t8 ms\r\n"));
      zasahni();
      s.Hodiny.Ted += 1;
      s.M->TrojiceClick();
    }
    if (predSouhrnem) zasahni();
    s.M->StopClick();

    const int pokusu = zasah == "smazat dvakrat" ? 3 : 2;
    QByteArray cele = "Netrefil:\t7 ms\r\nNetrefil:\t8 ms\r\n";
    if (pokusu == 3) cele += "Netrefil:\t9 ms\r\n";
    cele +=
        "Min:\t0 ms\r\nPrum:\t0 ms\r\nMax:\t0 ms\r\nPocet uspesnych pokusu:\t0\r\n"
        "Pocet neuspesnych pokusu:\t" +
        QByteArray::number(pokusu) + "\r\n";
    QFETCH(bool, naJmenu);
    if (naJmenu) QCOMPARE(Obsah(jmeno), cele);
    QFETCH(QString, jinde);
    if (!jinde.isEmpty()) QCOMPARE(Obsah(Cesta(jinde)), cele);
    if (zasah.startsWith("slozka ")) {
      QCOMPARE(QDir(Cesta("jina")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
               QStringList());
      QVERIFY(!QFileInfo::exists(jmeno));
    }
    QFETCH(bool, cizi);
    if (cizi) {
      QCOMPARE(Obsah(jiny), QByteArray("cizi\n"));
      QCOMPARE(Obsah(jmeno), QByteArray("cizi\n"));
    }
    QFETCH(bool, zprava);
    QCOMPARE(s.Okno.Deje.count(
                 "Zprava=Výsledky se nepodařilo celé zapsat do souboru.|Chyba při zápisu souboru"),
             zprava ? 1 : 0);
    QFile::remove(slozka);  // a symbolic link
    for (const QString& d : {slozka, Cesta("jmeno2"), Cesta("jina")}) QDir(d).removeRecursively();
  }

  // What a handler of a fatal signal leaves (SouhrnPriPadu): the summary the last attempt left,
  // once, and nothing written after it; nothing where the summary is there or the file closed.
  void souhrnPriPadu_data() {
    QTest::addColumn<QString>("kroky");
    QTest::addColumn<QByteArray>("obsah");
    const QByteArray dva = "Trefil:\t412 ms\r\nNetrefil:\t287 ms\r\n";
    const QByteArray souhrn =
        "Min:\t412 ms\r\nPrum:\t412 ms\r\nMax:\t412 ms\r\nPocet uspesnych pokusu:\t1\r\n"
        "Pocet neuspesnych pokusu:\t1\r\n";
    QTest::newRow("after two attempts") << "pokus pokus pad" << dva + souhrn;
    QTest::newRow("without an attempt")
        << "pad"
        << QByteArray(
               "Min:\t0 ms\r\nPrum:\t0 ms\r\nMax:\t0 ms\r\nPocet uspesnych pokusu:\t0\r\n"
               "Pocet neuspesnych pokusu:\t0\r\n");
    QTest::newRow("twice, then the program's own writes")
        << "pokus pokus pad pad pokus souhrn zavri" << dva + souhrn;
    QTest::newRow("after the summary") << "pokus pokus souhrn pad" << dva + souhrn;
    QTest::newRow("after the close") << "pokus pokus souhrn zavri pad" << dva + souhrn;
    QTest::newRow("the name deleted: the new file under it")
        << "pokus smazat pokus pad" << dva + souhrn;
  }
  void souhrnPriPadu() {
    QFETCH(QString, kroky);
    const QString cesta = Cesta("pad.txt");
    TVysledky v;
    QVERIFY(v.Otevri(U(cesta)));
    int pokusu = 0;
    for (const QString& krok : kroky.split(' ')) {
      if (krok == "pokus") {
        const bool trefa = pokusu++ == 0;
        v.Pokus(trefa, trefa ? 412 : 287, {412, 412, 412, 1, trefa ? 0u : 1u});
      }
      if (krok == "souhrn") v.Souhrn({412, 412, 412, 1, 1});
      if (krok == "zavri") v.Zavri();
      if (krok == "smazat") QVERIFY(QFile::remove(cesta));
      if (krok == "pad") v.SouhrnPriPadu();
    }
    QFETCH(QByteArray, obsah);
    QCOMPARE(Obsah(cesta), obsah);
  }

  // The box is read once, at the start: the measurement keeps to what it said then.
  void ukladatJenPriStartu() {
    TStul s{0, 1, 2, 5};
    s.Okno.FUkladat = true;
    s.Okno.FSoubor = U(Cesta("start.txt"));
    s.Gen.Pridej({1, 2, 3});
    s.M->StartClick();
    s.Okno.FUkladat = false;
    s.Hodiny.Ted += 5;
    s.M->TrojiceClick();
    s.M->StopClick();
    QCOMPARE(s.Okno.Deje.count("Ukladat?"), 1);
    QVERIFY(Obsah(Cesta("start.txt")).startsWith("Netrefil:\t5 ms\r\nMin:"));
  }

  // Every 32-bit time and count gives a whole line, as "%i" prints it.
  void celeRadky_data() {
    QTest::addColumn<uint>("hodnota");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("0") << 0u << QByteArray("0");
    QTest::newRow("2^31-1") << 2147483647u << QByteArray("2147483647");
    QTest::newRow("2^31") << 2147483648u << QByteArray("-2147483648");
    QTest::newRow("2^32-1") << 4294967295u << QByteArray("-1");
  }
  void celeRadky() {
    QFETCH(uint, hodnota);
    QFETCH(QByteArray, text);
    // A hit of that time through the measurement: its line and the three time lines.
    TStul s{0, 1, 2, 0};
    s.Okno.FUkladat = true;
    s.Okno.FSoubor = U(Cesta("cas.txt"));
    s.Gen.Pridej({4, 7});  // a forced triple at once
    s.M->StartClick();
    s.Hodiny.Ted += hodnota;
    s.M->TrojiceClick();
    s.M->StopClick();
    const QByteArray ms = text + " ms\r\n";
    QCOMPARE(Obsah(Cesta("cas.txt")), "Trefil:\t" + ms + "Min:\t" + ms + "Prum:\t" + ms + "Max:\t" +
                                          ms + "Pocet uspesnych pokusu:\t1\r\n" +
                                          "Pocet neuspesnych pokusu:\t0\r\n");
    // The counts, which no test person reaches, straight to the file.
    TVysledky v;
    QVERIFY(v.Otevri(U(Cesta("pocty.txt"))));
    v.Pokus(false, hodnota, {0, 0, 0, hodnota, hodnota});
    v.Souhrn({0, 0, 0, hodnota, hodnota});
    QVERIFY(v.Zavri());
    QCOMPARE(Obsah(Cesta("pocty.txt")), "Netrefil:\t" + ms +
                                            "Min:\t0 ms\r\nPrum:\t0 ms\r\nMax:\t0 ms\r\n" +
                                            "Pocet uspesnych pokusu:\t" + text + "\r\n" +
                                            "Pocet neuspesnych pokusu:\t" + text + "\r\n");
  }

  // A later measurement into the same name replaces the earlier file.
  void dalsiMereniPrepise() {
    TStul s{0, 1, 2, 5};
    s.Okno.FUkladat = true;
    s.Okno.FSoubor = U(Cesta("znovu.txt"));
    s.Gen.Pridej({1, 2, 3});
    s.M->StartClick();
    s.M->TrojiceClick();
    s.M->TrojiceClick();
    s.M->StopClick();
    s.Gen.Pridej({1, 2, 3});
    s.M->StartClick();
    s.M->StopClick();
    QVERIFY(Obsah(Cesta("znovu.txt")).startsWith("Min:"));
  }
};

QTEST_APPLESS_MAIN(TestVysledky)
#include "test_vysledky.moc"
