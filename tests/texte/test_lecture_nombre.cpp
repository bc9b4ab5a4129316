/*
 * Tests the number reading and rounding helpers. lireNombre and estNumerique read text under a
 * given locale or the default one and refuse anything but a plain finite decimal number.
 * arrondiPair rounds ties to the even neighbour whatever the floating-point rounding mode.
 * versEntier32 and versOctet round the same way and return nothing outside their range or for NaN.
 * cleanup puts the C locale back after each test function, so a changed default never reaches the
 * next one.
 */
#include "texte/lecture_nombre.h"

#include <QLocale>
#include <QtTest>

#include <cfenv>
#include <cmath>
#include <limits>

using namespace moteur;

class TestLectureNombre : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void lecture_data();
    void lecture();
    void localeParDefaut();
    void arrondi_data();
    void arrondi();
    void arrondiIgnoreLeModeDArrondi();
    void conversions_data();
    void conversions();
};

void TestLectureNombre::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

void TestLectureNombre::lecture_data()
{
    QTest::addColumn<QLocale::Language>("langue");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("numerique");
    QTest::addColumn<double>("valeur");

    const auto fr = QLocale::French;
    const auto en = QLocale::English;
    const auto de = QLocale::German;
    // Only the locale's decimal separator is accepted; the other one is refused rather than read
    // as a group separator.
    QTest::newRow("fr virgule") << fr << "2,5" << true << 2.5;
    QTest::newRow("fr point refusé") << fr << "2.5" << false << 0.0;
    QTest::newRow("en point") << en << "2.5" << true << 2.5;
    QTest::newRow("en virgule refusée") << en << "2,5" << false << 0.0;
    // Blanks and tabs around the number are trimmed, and a leading sign is accepted.
    QTest::newRow("blancs autour") << fr << " 7 " << true << 7.0;
    QTest::newRow("tabulations autour") << fr << "\t7\t" << true << 7.0;
    QTest::newRow("signe plus") << fr << "+3" << true << 3.0;
    QTest::newRow("signe moins") << fr << "-3" << true << -3.0;
    QTest::newRow("moins et blancs") << fr << "  -0,5 " << true << -0.5;
    // The exponent goes with the locale's separator, so "1,5e2" in French is 150.
    QTest::newRow("exposant") << fr << "1,5e2" << true << 150.0;
    QTest::newRow("exposant majuscule") << fr << "2E1" << true << 20.0;
    QTest::newRow("exposant négatif") << en << "25e-1" << true << 2.5;
    // 2^31 - 1 is read exactly.
    QTest::newRow("grand entier") << fr << "2147483647" << true << 2147483647.0;
    QTest::newRow("vide") << fr << "" << false << 0.0;
    QTest::newRow("blancs seuls") << fr << "   " << false << 0.0;
    QTest::newRow("lettre") << fr << "a" << false << 0.0;
    QTest::newRow("chiffre et lettre") << fr << "7a" << false << 0.0;
    // An exponent marker with no digits after it is refused.
    QTest::newRow("exposant sans chiffres") << fr << "5e" << false << 0.0;
    QTest::newRow("deux séparateurs") << fr << "1,5,5" << false << 0.0;
    // Hexadecimal, NaN and infinity are refused in lower or mixed case. 1e400, beyond the double
    // range, is refused rather than read as infinity.
    QTest::newRow("hexadécimal") << fr << "0x10" << false << 0.0;
    QTest::newRow("nan") << fr << "nan" << false << 0.0;
    QTest::newRow("NaN") << en << "NaN" << false << 0.0;
    QTest::newRow("inf") << fr << "inf" << false << 0.0;
    QTest::newRow("-inf") << en << "-inf" << false << 0.0;
    QTest::newRow("dépassement") << fr << "1e400" << false << 0.0;
    // Digit grouping is refused in every locale, whatever its separator.
    QTest::newRow("fr groupe espace") << fr << "1 000" << false << 0.0;
    // U+202F is the narrow no-break space French uses to group digits.
    QTest::newRow("fr groupe espace fine") << fr << QString::fromUtf8("1\u202f000") << false << 0.0;
    QTest::newRow("en groupe virgule") << en << "1,000" << false << 0.0;
    // In German the point groups digits and the comma is decimal, so "1.000,5" is refused while
    // "0,4" is read.
    QTest::newRow("de groupe point") << de << "1.000,5" << false << 0.0;
    QTest::newRow("de virgule") << de << "0,4" << true << 0.4;
}

void TestLectureNombre::lecture()
{
    QFETCH(QLocale::Language, langue);
    QFETCH(QString, texte);
    QFETCH(bool, numerique);
    QFETCH(double, valeur);

    // QLocale(langue) takes the language's default country.
    const std::optional<double> lu = lireNombre(texte, QLocale(langue));
    QCOMPARE(lu.has_value(), numerique);
    // The valeur column is only compared when the text was accepted.
    if (numerique)
        QCOMPARE(*lu, valeur);
}

void TestLectureNombre::localeParDefaut()
{
    // The one-argument form follows the locale in force, as the user's settings.
    QLocale::setDefault(QLocale(QLocale::French));
    QCOMPARE(lireNombre(QStringLiteral("2,5")), std::optional<double>(2.5));
    // The one-argument estNumerique follows the same default: the point fails under French and the
    // comma under English.
    QVERIFY(!estNumerique(QStringLiteral("2.5")));
    QLocale::setDefault(QLocale(QLocale::English));
    QCOMPARE(lireNombre(QStringLiteral("2.5")), std::optional<double>(2.5));
    QVERIFY(!estNumerique(QStringLiteral("2,5")));
}

void TestLectureNombre::arrondi_data()
{
    QTest::addColumn<double>("valeur");
    QTest::addColumn<double>("attendu");
    // Ties go to the even neighbour: 7,5 to 8, 6,5 to 6, 0,5 to 0 and -2,5 to -2. Values such as
    // 250,6 and -0,6 are not ties and go to the nearest integer.
    QTest::newRow("7,5") << 7.5 << 8.0;
    QTest::newRow("6,5") << 6.5 << 6.0;
    QTest::newRow("0,5") << 0.5 << 0.0;
    QTest::newRow("1,5") << 1.5 << 2.0;
    QTest::newRow("0,4") << 0.4 << 0.0;
    QTest::newRow("250,5") << 250.5 << 250.0;
    QTest::newRow("250,6") << 250.6 << 251.0;
    QTest::newRow("251,5") << 251.5 << 252.0;
    QTest::newRow("-0,5") << -0.5 << 0.0;
    QTest::newRow("-1,5") << -1.5 << -2.0;
    QTest::newRow("-2,5") << -2.5 << -2.0;
    QTest::newRow("-0,6") << -0.6 << -1.0;
    // The double just below 0,5 is not a tie and goes down to 0. The one just above 2,5 goes up to
    // 3, where a tie would give 2.
    QTest::newRow("juste sous la moitié") << std::nextafter(0.5, 0.0) << 0.0;
    QTest::newRow("juste au-dessus") << std::nextafter(2.5, 3.0) << 3.0;
    // At 2^53 doubles are already whole, so the value comes back unchanged.
    QTest::newRow("2^53") << 9007199254740992.0 << 9007199254740992.0;
}

void TestLectureNombre::arrondi()
{
    QFETCH(double, valeur);
    QFETCH(double, attendu);
    QCOMPARE(arrondiPair(valeur), attendu);
}

void TestLectureNombre::arrondiIgnoreLeModeDArrondi()
{
    // The rounding mode is saved, set upward and restored before the comparisons, because a failed
    // QCOMPARE returns and would leave FE_UPWARD for the rest of the run. Under that mode 6,5 must
    // still give 6.
    const int ancien = std::fegetround();
    std::fesetround(FE_UPWARD);
    const double a = arrondiPair(6.5);
    const double b = arrondiPair(6.4);
    std::fesetround(ancien);
    QCOMPARE(a, 6.0);
    QCOMPARE(b, 6.0);
}

void TestLectureNombre::conversions_data()
{
    QTest::addColumn<double>("valeur");
    QTest::addColumn<QVariant>("entier32"); // invalid: no 32-bit integer
    QTest::addColumn<QVariant>("octet");    // invalid: no byte
    const QVariant aucun;
    const double max32 = std::numeric_limits<std::int32_t>::max();
    const double min32 = std::numeric_limits<std::int32_t>::min();
    QTest::newRow("0") << 0.0 << QVariant(0) << QVariant(0);
    QTest::newRow("15") << 15.0 << QVariant(15) << QVariant(15);
    // The conversions round as arrondiPair does first: 7,5 becomes 8 and 255,4 becomes 255.
    QTest::newRow("7,5") << 7.5 << QVariant(8) << QVariant(8);
    QTest::newRow("255,4") << 255.4 << QVariant(255) << QVariant(255);
    // 255,5 is a tie that goes to the even 256, which fits an int32 but not a byte. -0,5 goes to
    // 0, which fits both.
    QTest::newRow("255,5") << 255.5 << QVariant(256) << aucun;
    QTest::newRow("-0,5 arrondi à 0") << -0.5 << QVariant(0) << QVariant(0);
    QTest::newRow("-0,6") << -0.6 << QVariant(-1) << aucun;
    QTest::newRow("max int32") << max32 << QVariant(2147483647) << aucun;
    // max + 0,4 rounds down to the maximum. max + 0,5 = 2147483647,5 is a tie that goes to the
    // even 2147483648, one past the maximum.
    QTest::newRow("max int32 + 0,4") << max32 + 0.4 << QVariant(2147483647) << aucun;
    QTest::newRow("max int32 + 0,5") << max32 + 0.5 << aucun << aucun;
    // min - 0,5 is a tie that goes to the even -2147483648, the minimum itself. min - 0,6 goes to
    // -2147483649, out of range.
    QTest::newRow("min int32 - 0,5") << min32 - 0.5 << QVariant(int(min32)) << aucun;
    QTest::newRow("min int32 - 0,6") << min32 - 0.6 << aucun << aucun;
    QTest::newRow("1e300") << 1e300 << aucun << aucun;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << aucun << aucun;
}

void TestLectureNombre::conversions()
{
    QFETCH(double, valeur);
    QFETCH(QVariant, entier32);
    QFETCH(QVariant, octet);

    const std::optional<std::int32_t> e = versEntier32(valeur);
    // An invalid QVariant in the row means the conversion must return nothing.
    QCOMPARE(e.has_value(), entier32.isValid());
    if (e)
        QCOMPARE(*e, entier32.toInt());

    const std::optional<std::uint8_t> o = versOctet(valeur);
    QCOMPARE(o.has_value(), octet.isValid());
    // The byte is widened to int so it compares as a number.
    if (o)
        QCOMPARE(int(*o), octet.toInt());
}

QTEST_GUILESS_MAIN(TestLectureNombre)
#include "test_lecture_nombre.moc"
