// The logic analyser's decoder (sigrok/pas_a_pas), run by the real reader
// on the program's own VCD export, names the same steps as the program's
// decoder for the same run.

#include "commun/relecture_vcd.h"
#include "modele/decodeur_pas.h"
#include "modele/exports.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

using namespace moteur;

namespace {

constexpr std::int64_t US = 1000;
constexpr std::int64_t ORIGINE = 3'000'000'000; // the axis's zero, steady clock

struct Ecrit
{
    std::int64_t us; // from the axis's zero
    std::uint8_t octet;
};
using Ecrits = std::vector<Ecrit>;

// `octets` one every `delaiUs` from 1000 us.
Ecrits reguliers(const std::vector<std::uint8_t> &octets, std::int64_t delaiUs)
{
    Ecrits e;
    for (std::size_t i = 0; i < octets.size(); ++i)
        e.push_back({1000 + std::int64_t(i) * delaiUs, octets[i]});
    return e;
}

// Cycles of `pas`, then the first again and 0, as "Exécuter" plays them.
std::vector<std::uint8_t> execution(const std::vector<std::uint8_t> &pas, int cycles)
{
    std::vector<std::uint8_t> o;
    for (int c = 0; c < cycles; ++c)
        o.insert(o.end(), pas.begin(), pas.end());
    o.push_back(pas.front());
    o.push_back(0);
    return o;
}

// The program's words for an event, as the analyser's decoder writes them:
// "n sens mode" and the duration in French decimals for a step.
QString texte(const EvenementPas &e)
{
    if (e.estPas()) {
        QString t = QStringLiteral("%1 %2 %3")
                        .arg(e.numero)
                        .arg(QString::fromUtf8(libelle(e.sens)), QString::fromUtf8(libelle(e.mode)));
        if (e.dureeNs > 0)
            t += QStringLiteral(" (%1 ms, %2 pas/s)")
                     .arg(QString::number(double(e.dureeNs) / 1e6, 'f', 3), QString::number(e.cadence(), 'f', 1))
                     .replace(QLatin1Char('.'), QLatin1Char(','));
        return t;
    }
    QString t = QString::fromUtf8(libelle(e.genre));
    if (e.genre == GenrePas::SensInverse)
        t += QStringLiteral(" (%1 %2)").arg(QString::fromUtf8(libelle(e.sens)), QString::fromUtf8(libelle(e.mode)));
    return t;
}

} // namespace

class TestDecodeurSigrok : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void memesPas_data();
    void memesPas();
};

void TestDecodeurSigrok::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("sigrok-cli")).isEmpty())
        QSKIP("sigrok-cli absent : installez-le (scripts/deps, paquet Debian sigrok-cli) pour lancer le décodeur");
    // The decoder from the sources, without leaving compiled files there.
    qputenv("SIGROKDECODE_DIR", DOSSIER_SIGROK);
    qputenv("PYTHONDONTWRITEBYTECODE", "1");
}

void TestDecodeurSigrok::memesPas_data()
{
    QTest::addColumn<std::uint8_t>("initial");
    QTest::addColumn<Ecrits>("ecrits");

    QTest::newRow("une phase") << std::uint8_t(0) << reguliers(execution({2, 4, 3, 12}, 3), 10'000);
    QTest::newRow("deux phases") << std::uint8_t(0) << reguliers(execution({6, 7, 15, 14}, 3), 25'000);
    QTest::newRow("demi-pas") << std::uint8_t(0) << reguliers(execution({2, 6, 4, 7, 3, 15, 12, 14}, 2), 1'000);
    QTest::newRow("demi-pas à rebours") << std::uint8_t(0)
                                        << reguliers(execution({2, 14, 12, 15, 3, 7, 4, 6}, 2), 3'000);
    QTest::newRow("sens inversé") << std::uint8_t(0) << reguliers({2, 4, 3, 12, 3, 4, 2, 12, 2, 4, 0}, 10'000);
    QTest::newRow("phase sautée") << std::uint8_t(0) << reguliers(execution({2, 4, 12}, 3), 10'000);
    // The relays alone, D4-D7, bytes that leave the currents as they are,
    // a turn of three eighths, a cut in the middle, steps a microsecond apart.
    QTest::newRow("bruit") << std::uint8_t(0)
                           << Ecrits{{1000, 1},    {1500, 9},         {2000, 2}, {2001, 4},  {2002, 5},  {2003, 3},
                                     {2010, 0x1C}, {2500, 14 | 0xA0}, {2700, 4}, {3000, 7},  {3100, 6},  {3101, 0},
                                     {4000, 8},    {5000, 4},         {5003, 2}, {5007, 10}, {5012, 12}, {9000, 0}};
    // A range that starts with the coils fed: the first change is a step.
    QTest::newRow("déjà sous tension") << std::uint8_t(6) << reguliers({7, 15, 14, 6, 14, 0}, 2'000);
}

void TestDecodeurSigrok::memesPas()
{
    QFETCH(std::uint8_t, initial);
    QFETCH(Ecrits, ecrits);

    HistoriqueChronogramme h;
    PointChronogramme p;
    p.instantNs = ORIGINE + 100 * US;
    p.octet = initial;
    p.drapeaux = PointChronogramme::INITIAL;
    h.ajouterPoint(p);
    h.debutNs = p.instantNs;
    for (const Ecrit &e : ecrits) {
        p = PointChronogramme();
        p.instantNs = ORIGINE + e.us * US;
        p.octet = e.octet;
        h.ajouterPoint(p);
    }
    h.finNs = h.points.dernier().instantNs + 1000 * US;

    QStringList attendu;
    for (const EvenementPas &e : decoderPas(h, 0, h.points.taille()))
        attendu << texte(e);
    QVERIFY(!attendu.isEmpty());

    QTemporaryDir dossier;
    const QString fichier = dossier.filePath(QStringLiteral("run.vcd"));
    QFile f(fichier);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray::fromStdString(texteVcd(h, {h.debutNs, h.finNs}, ORIGINE, "essai du decodeur")));
    f.close();

    int statut = -1;
    QByteArray erreurs;
    const QByteArray sortie = sortieProgramme(QStringLiteral("sigrok-cli"),
                                              {QStringLiteral("-I"), QStringLiteral("vcd"), QStringLiteral("-i"),
                                               fichier, QStringLiteral("-P"), QStringLiteral("pas_a_pas")},
                                              &statut, &erreurs);
    QVERIFY2(statut == 0, erreurs.constData());
    // Anything on standard error is the decoder failing (a Python error).
    QVERIFY2(erreurs.isEmpty(), erreurs.constData());
    QStringList lu;
    static const QRegularExpression LIGNE(QStringLiteral("^pas_a_pas-1: (.*)$"));
    for (const QString &ligne : QString::fromUtf8(sortie).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = LIGNE.match(ligne);
        QVERIFY2(m.hasMatch(), qPrintable(ligne));
        lu << m.captured(1);
    }
    QCOMPARE(lu, attendu);
}

QTEST_GUILESS_MAIN(TestDecodeurSigrok)
#include "test_decodeur_sigrok.moc"
