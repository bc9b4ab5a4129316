#include "modele/decodeur_pas.h"

#include <QtTest>

#include <vector>

using namespace moteur;

namespace {

constexpr std::int64_t MS = 1'000'000;

using Octets = std::vector<std::uint8_t>;

// One write a millisecond, from 1 ms.
std::vector<EcriturePas> chaqueMilliseconde(const Octets &octets)
{
    std::vector<EcriturePas> e;
    for (std::size_t i = 0; i < octets.size(); ++i)
        e.push_back({std::int64_t(i + 1) * MS, octets[i]});
    return e;
}

// An event as the diagram's row words it: "n sens mode" for a step, its
// kind's word otherwise (with the turn's sense and mode for a reversal).
QString mots(const EvenementPas &e)
{
    if (e.estPas())
        return QStringLiteral("%1 %2 %3")
            .arg(e.numero)
            .arg(QString::fromUtf8(libelle(e.sens)), QString::fromUtf8(libelle(e.mode)));
    QString t = QString::fromUtf8(libelle(e.genre));
    if (e.genre == GenrePas::SensInverse)
        t += QStringLiteral(" (%1 %2)").arg(QString::fromUtf8(libelle(e.sens)), QString::fromUtf8(libelle(e.mode)));
    return t;
}

QStringList motsDe(const std::vector<EvenementPas> &evenements)
{
    QStringList l;
    for (const EvenementPas &e : evenements)
        l << mots(e);
    return l;
}

} // namespace

class TestDecodeurPas : public QObject
{
    Q_OBJECT
private slots:
    void sequences_data();
    void sequences();
    void durees();
    void incrementalCommeEnBloc();
    void historique();
};

void TestDecodeurPas::sequences_data()
{
    QTest::addColumn<std::uint8_t>("initial");
    QTest::addColumn<Octets>("octets");
    QTest::addColumn<QStringList>("attendu");

    const QString mise = QStringLiteral("mise sous tension");
    const QString coupure = QStringLiteral("aucun courant");
    QTest::newRow("une phase") << std::uint8_t(0) << Octets{2, 4, 3, 12, 2, 0} << QStringList{mise,
                                                                                              "1 horaire une phase",
                                                                                              "2 horaire une phase",
                                                                                              "3 horaire une phase",
                                                                                              "4 horaire une phase",
                                                                                              coupure};
    QTest::newRow("deux phases") << std::uint8_t(0) << Octets{6, 7, 15, 14, 6, 0}
                                 << QStringList{mise,
                                                "1 horaire deux phases",
                                                "2 horaire deux phases",
                                                "3 horaire deux phases",
                                                "4 horaire deux phases",
                                                coupure};
    QTest::newRow("demi-pas") << std::uint8_t(0) << Octets{2, 6, 4, 7, 3, 15, 12, 14, 2}
                              << QStringList{mise,
                                             "1 horaire demi-pas",
                                             "2 horaire demi-pas",
                                             "3 horaire demi-pas",
                                             "4 horaire demi-pas",
                                             "5 horaire demi-pas",
                                             "6 horaire demi-pas",
                                             "7 horaire demi-pas",
                                             "8 horaire demi-pas"};
    QTest::newRow("une phase à rebours") << std::uint8_t(0) << Octets{12, 3, 4, 2}
                                         << QStringList{mise, "1 anti-horaire une phase", "2 anti-horaire une phase",
                                                        "3 anti-horaire une phase"};
    QTest::newRow("demi-pas à rebours") << std::uint8_t(0) << Octets{2, 14, 12, 15}
                                        << QStringList{mise, "1 anti-horaire demi-pas", "2 anti-horaire demi-pas",
                                                       "3 anti-horaire demi-pas"};
    // The turn back is flagged, not counted; the steps after it go on.
    QTest::newRow("sens inversé") << std::uint8_t(0) << Octets{2, 4, 3, 4, 2}
                                  << QStringList{mise, "1 horaire une phase", "2 horaire une phase",
                                                 "sens inversé (anti-horaire une phase)", "3 anti-horaire une phase"};
    QTest::newRow("va-et-vient") << std::uint8_t(0) << Octets{6, 7, 6, 7}
                                 << QStringList{mise, "1 horaire deux phases",
                                                "sens inversé (anti-horaire deux phases)",
                                                "sens inversé (horaire deux phases)"};
    // E to W: a half turn, then W to N a clockwise step again.
    QTest::newRow("phase sautée") << std::uint8_t(0) << Octets{2, 4, 12, 2}
                                  << QStringList{mise, "1 horaire une phase", "phase sautée", "2 horaire une phase"};
    QTest::newRow("phase sautée en deux phases")
        << std::uint8_t(0) << Octets{6, 15, 14} << QStringList{mise, "phase sautée", "1 horaire deux phases"};
    // The cut ends the count: the next run numbers from 1, and its sense
    // is not held against the one before.
    QTest::newRow("coupure") << std::uint8_t(0) << Octets{2, 4, 0, 3, 4}
                             << QStringList{mise, "1 horaire une phase", coupure, mise, "1 anti-horaire une phase"};
    // Relays switched without feed, D4-D7, the same byte again: the
    // currents do not change, so nothing is named.
    QTest::newRow("sans effet") << std::uint8_t(0) << Octets{1, 8, 9, 0, 2, 10, 2 | 16, 4, 5, 0xF5, 3}
                                << QStringList{mise, "1 horaire une phase", "2 horaire une phase"};
    // Three eighths: no drive turns so.
    QTest::newRow("motif inconnu") << std::uint8_t(0) << Octets{2, 7, 15, 2}
                                   << QStringList{mise, "motif inconnu", "1 horaire deux phases", "motif inconnu"};
    QTest::newRow("bruit")
        << std::uint8_t(0) << Octets{2, 4, 14, 3, 12, 0, 9}
        << QStringList{mise, "1 horaire une phase", "motif inconnu", "motif inconnu", "2 horaire une phase", coupure};
    // The lines already fed: the first write is a step from their field.
    QTest::newRow("déjà sous tension") << std::uint8_t(4) << Octets{3, 12}
                                       << QStringList{"1 horaire une phase", "2 horaire une phase"};
    QTest::newRow("rien") << std::uint8_t(0) << Octets{} << QStringList{};
}

void TestDecodeurPas::sequences()
{
    QFETCH(std::uint8_t, initial);
    QFETCH(Octets, octets);
    QFETCH(QStringList, attendu);
    QCOMPARE(motsDe(decoderPas(chaqueMilliseconde(octets), initial)), attendu);
}

// A step's duration is how long the field held before it turned, from the
// field the current brought; a field already there when decoding began has
// no known start.
void TestDecodeurPas::durees()
{
    const std::vector<EvenementPas> e = decoderPas(
        {{10 * MS, 2}, {30 * MS, 4}, {35 * MS, 3}, {35 * MS, 12}, {36 * MS, 0}, {40 * MS, 2}, {44 * MS, 6}}, 0);
    QCOMPARE(e.size(), std::size_t(7));
    QCOMPARE(e[0].dureeNs, std::int64_t(-1)); // mise sous tension
    QCOMPARE(e[1].dureeNs, 20 * MS);
    QCOMPARE(e[1].cadence(), 50.0);
    QCOMPARE(e[2].dureeNs, 5 * MS);
    QCOMPARE(e[2].cadence(), 200.0);
    // Two writes in one instant: no rate rather than an infinite one.
    QCOMPARE(e[3].dureeNs, std::int64_t(0));
    QCOMPARE(e[3].cadence(), 0.0);
    QCOMPARE(e[6].numero, 1u);
    QCOMPARE(e[6].dureeNs, 4 * MS);
    QCOMPARE(e[6].cadence(), 250.0);

    const std::vector<EvenementPas> f = decoderPas({{7 * MS, 3}}, 4);
    QCOMPARE(f.size(), std::size_t(1));
    QCOMPARE(f[0].dureeNs, std::int64_t(-1));
    QCOMPARE(f[0].cadence(), 0.0);
    QCOMPARE(f[0].instantNs, 7 * MS);
    QCOMPARE(f[0].octet, std::uint8_t(3));
}

// Fed one write at a time, as the diagram records them, the decoder names
// the same events as over the whole series; reprendre() starts afresh.
void TestDecodeurPas::incrementalCommeEnBloc()
{
    const std::vector<EcriturePas> serie = chaqueMilliseconde({2, 6, 4, 7, 3, 15, 12, 4, 0, 6, 7, 6, 11, 2});
    const std::vector<EvenementPas> enBloc = decoderPas(serie, 0);
    DecodeurPas decodeur;
    std::vector<EvenementPas> unParUn;
    for (const EcriturePas &e : serie) {
        if (const std::optional<EvenementPas> ev = decodeur.ecriture(e.instantNs, e.octet))
            unParUn.push_back(*ev);
    }
    QCOMPARE(motsDe(unParUn), motsDe(enBloc));
    for (std::size_t i = 0; i < enBloc.size(); ++i) {
        QCOMPARE(unParUn[i].instantNs, enBloc[i].instantNs);
        QCOMPARE(unParUn[i].dureeNs, enBloc[i].dureeNs);
    }
    decodeur.reprendre(0);
    QCOMPARE(mots(*decodeur.ecriture(100 * MS, 4)), QStringLiteral("mise sous tension"));
    QCOMPARE(mots(*decodeur.ecriture(101 * MS, 3)), QStringLiteral("1 horaire une phase"));
}

// From the diagram's history: the byte on the lines when recording began is
// no write, a write read after a gap cannot be named from the one before,
// and a range starts from the byte in effect before it.
void TestDecodeurPas::historique()
{
    HistoriqueChronogramme h;
    const auto point = [&](std::int64_t ms, std::uint8_t octet, std::uint8_t drapeaux = 0) {
        PointChronogramme p;
        p.instantNs = ms * MS;
        p.octet = octet;
        p.drapeaux = drapeaux;
        h.ajouterPoint(p);
    };
    point(0, 2, PointChronogramme::INITIAL);
    point(1, 4);
    point(2, 3);
    point(9, 6, PointChronogramme::LACUNE);
    point(10, 7);
    point(11, 15);
    point(12, 0);
    QCOMPARE(motsDe(decoderPas(h, 0, h.points.taille())),
             (QStringList{"1 horaire une phase", "2 horaire une phase", "motif inconnu", "1 horaire deux phases",
                          "2 horaire deux phases", "aucun courant"}));
    // From the gap on: 3 on the lines, then 6 read after the gap; from the
    // write after it, 6 on the lines.
    QCOMPARE(motsDe(decoderPas(h, 3, h.points.taille())),
             (QStringList{"motif inconnu", "1 horaire deux phases", "2 horaire deux phases", "aucun courant"}));
    QCOMPARE(motsDe(decoderPas(h, 4, h.points.taille())),
             (QStringList{"1 horaire deux phases", "2 horaire deux phases", "aucun courant"}));
    QCOMPARE(motsDe(decoderPas(h, 1, 3)), (QStringList{"1 horaire une phase", "2 horaire une phase"}));
    // Out of range: nothing, no crash.
    QVERIFY(decoderPas(h, 5, 99).size() == 2);
    QVERIFY(decoderPas(h, 99, 120).empty());
}

QTEST_GUILESS_MAIN(TestDecodeurPas)
#include "test_decodeur_pas.moc"
