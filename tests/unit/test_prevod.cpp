// SPDX-License-Identifier: MIT
// Text to integer: what the interval dialog accepts and refuses.
#include <QtTest>

#include <climits>
#include <optional>

#include "Prevod.h"
#include "Vyjimka.h"

using namespace zorvan;

// Runs StrToInt over a table of strings and compares each outcome with an expected integer, or
// with an empty optional where the text must be refused. strToInt_data fills the table, and Qt
// Test then calls strToInt once per row, which fetches its columns by name. The declaration here
// lets std::optional<int> be such a column's type.
Q_DECLARE_METATYPE(std::optional<int>)

class TestPrevod : public QObject {
  Q_OBJECT

 private slots:
  void strToInt_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<int>>("cekano");
    const std::optional<int> odmitnut;
    // Taking v as an optional lets a plain int and odmitnut share one helper, and gives the
    // streamed value exactly the type declared for the column.
    auto radek = [](const char* jmeno, const QString& text, std::optional<int> v) {
      QTest::newRow(jmeno) << text << v;
    };

    // The ways of writing 1500.
    radek("decimal", "1500", 1500);
    radek("plus", "+1500", 1500);
    radek("three spaces", "   1500", 1500);
    radek("leading zeros", "001500", 1500);
    radek("dollar", "$5DC", 1500);
    radek("x lower digits", "x5dc", 1500);
    radek("0X", "0X5DC", 1500);
    radek("X", "X5dC", 1500);
    radek("0x", "0x5DC", 1500);

    // Numbers the dialog refuses later, but the conversion reads.
    radek("zero", "0", 0);
    radek("minus zero", "-0", 0);
    radek("minus 250", "-250", -250);
    // Eight hex digits are a 32-bit pattern, not a magnitude: all ones is -1, and the sign in the
    // next row negates that to 1.
    radek("eight F is -1", "$FFFFFFFF", -1);
    radek("minus eight F is 1", "-$FFFFFFFF", 1);
    radek("minus dollar", "-$5DC", -1500);
    radek("plus 0x", "+0x10", 16);
    radek("spaces then sign then hex", "  -0X7fffffff", -INT_MAX);

    // The edges of 32 bits.
    radek("2^31-1", "2147483647", INT_MAX);
    radek("2^31-1 zero padded", "00000000002147483647", INT_MAX);
    radek("-2^31", "-2147483648", INT_MIN);
    radek("$7FFFFFFF", "$7FFFFFFF", INT_MAX);
    radek("$80000000", "$80000000", INT_MIN);
    // The pattern is already -2^31; its negation, 2^31, does not fit and wraps modulo 2^32 back to
    // -2^31.
    radek("-$80000000 wraps onto itself", "-$80000000", INT_MIN);
    radek("nine hex digits, zero first", "$000000001", 1);
    radek("nine hex digits, eight F", "0x0FFFFFFFF", -1);
    // Decimal does not wrap: 2^31 is refused here, though $80000000 has the same bits and is read.
    radek("2^31", "2147483648", odmitnut);
    radek("-2^31-1", "-2147483649", odmitnut);
    radek("2^32", "4294967296", odmitnut);
    radek("twenty nines", "99999999999999999999", odmitnut);
    radek("nine hex digits, 1 first", "$100000000", odmitnut);

    // Not numbers.
    radek("trailing space", "1500 ", odmitnut);
    radek("space inside", "15 00", odmitnut);
    radek("decimal point", "1.5", odmitnut);
    radek("decimal comma", "1,5", odmitnut);
    radek("exponent", "1e3", odmitnut);
    radek("letters", "abc", odmitnut);
    radek("empty", "", odmitnut);
    radek("spaces only", "   ", odmitnut);
    radek("sign alone", "-", odmitnut);
    radek("plus alone", "+", odmitnut);
    radek("two signs", "+-1", odmitnut);
    radek("two minus", "--1", odmitnut);
    radek("space after sign", "- 5", odmitnut);
    radek("tab before", "\t5", odmitnut);
    radek("no-break space before", QStringLiteral("\u00A05"), odmitnut);
    radek("fullwidth digit", QStringLiteral("\uFF15"), odmitnut);
    // The NUL is appended as a QChar because a char literal would end at it, leaving a plain "5".
    radek("NUL after digit", QString("5") + QChar(u'\0'), odmitnut);
    radek("dollar alone", "$", odmitnut);
    radek("0x alone", "0x", odmitnut);
    radek("x alone", "x", odmitnut);
    radek("space after prefix", "$ 5", odmitnut);
    radek("sign after prefix", "$-5", odmitnut);
    radek("two prefixes", "0x0x1", odmitnut);
    radek("zero before 0x", "00x5", odmitnut);
    radek("hex digit in decimal", "12A", odmitnut);
    radek("not a hex digit", "$5G", odmitnut);
  }

  void strToInt() {
    QFETCH(QString, text);
    QFETCH(std::optional<int>, cekano);
    // Stays empty if StrToInt throws, since the assignment never happens, so a refusal compares
    // equal to odmitnut.
    std::optional<int> vysledek;
    try {
      vysledek = StrToInt(text.toStdU16String());
    } catch (const EConvertError&) {
    }
    QCOMPARE(vysledek, cekano);
  }
};

QTEST_APPLESS_MAIN(TestPrevod)
#include "test_prevod.moc"
