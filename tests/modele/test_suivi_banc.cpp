#include "commun/temps_journal.h"
#include "modele/budget_image.h"
#include "modele/suivi_banc.h"

#include <QtTest>

#include <string>
#include <vector>

using namespace moteur;

namespace {

// Writes down what the follower tells, in order.
struct Carnet : ObservateurSuivi
{
    const SuiviBanc *suivi = nullptr;
    std::vector<std::string> evenements;
    std::vector<std::int64_t> echantillons;
    std::vector<std::int64_t> pertes;
    std::vector<std::uint64_t> envoyesALEcriture;

    void lacune(std::uint64_t manquees, const Ecriture &e) override
    {
        evenements.push_back("lacune " + std::to_string(manquees) + " avant " + std::to_string(e.numero));
    }
    void ecriture(const Ecriture &e) override
    {
        evenements.push_back("ecriture " + std::to_string(e.numero));
        // The model and the counter have already taken the write.
        QCOMPARE(suivi->modele().octet(), e.octet);
        envoyesALEcriture.push_back(suivi->compteur().envoyes());
    }
    void echantillon(std::int64_t instantNs) override { echantillons.push_back(instantNs); }
    void pasPerdu(std::int64_t instantNs) override { pertes.push_back(instantNs); }
};

} // namespace

class TestSuiviBanc : public QObject
{
    Q_OBJECT
private slots:
    void observateursDansLOrdre();
    void memesComptesQuelQueSoitLeRythme_data();
    void memesComptesQuelQueSoitLeRythme();
    void deuxSuivisMemeDepartMemesComptes();
    void reposSansEchantillonNiCalcul();
    void lacuneAvantLEcritureSuivante();
    void remiseAZero();
    void pasEnRetardComptes();
    void budgetLesPlusRecentes_data();
    void budgetLesPlusRecentes();
    void sautCommeUnePerte();
    void ecrivainPlusRapideQueLeSuivi();
    void assezLaSuiteAttend();
    void budgetImage_data();
    void budgetImage();
};

void TestSuiviBanc::observateursDansLOrdre()
{
    JournalEcritures journal(64);
    journal.consigner(2, JournalEcritures::maintenantNs()); // on the lines before
    SuiviBanc suivi(journal);
    QCOMPARE(suivi.modele().octet(), std::uint8_t(2));
    Carnet carnet;
    carnet.suivi = &suivi;
    suivi.ajouterObservateur(&carnet);
    suivi.ajouterObservateur(&carnet); // once only

    const std::int64_t t0 = plusTard();
    const std::int64_t fin = ecrireOndulation(journal, t0, 30, 5);
    QVERIFY(suivi.avancerJusqua(fin + 2000 * MS));

    const std::vector<std::string> &ecritures = carnet.evenements;
    QCOMPARE(ecritures.size(), std::size_t(21));
    QCOMPARE(ecritures.front(), std::string("ecriture 1"));
    QCOMPARE(ecritures.back(), std::string("ecriture 21"));
    QCOMPARE(carnet.envoyesALEcriture.back(), suivi.compteur().envoyes());
    // Too fast at 30 ms: each lost step told once, at a time within the run.
    QVERIFY(suivi.compteur().perdus() > 0);
    QCOMPARE(std::uint64_t(carnet.pertes.size()), suivi.compteur().perdus());
    for (std::int64_t t : carnet.pertes)
        QVERIFY(t >= t0 && t <= fin + 2000 * MS);
    // Samples every 2 ms while the needle moves, in order.
    QVERIFY(carnet.echantillons.size() > 100);
    for (std::size_t i = 1; i < carnet.echantillons.size(); ++i)
        QVERIFY(carnet.echantillons[i] > carnet.echantillons[i - 1]);
    QCOMPARE(suivi.prochaine(), journal.total());
    QCOMPARE(suivi.instantNs(), fin + 2000 * MS);

    suivi.retirerObservateur(&carnet);
    journal.consigner(4, fin + 2100 * MS);
    suivi.avancerJusqua(fin + 2200 * MS);
    QCOMPARE(carnet.evenements.size(), std::size_t(21));
}

void TestSuiviBanc::memesComptesQuelQueSoitLeRythme_data()
{
    QTest::addColumn<int>("delaiMs");
    QTest::addColumn<int>("imageMs");
    for (int delai : {30, 80}) {
        for (int image : {1, 16, 100, 5000})
            QTest::addRow("pas de %d ms, images de %d ms", delai, image) << delai << image;
    }
}

// The counts and the needle depend on the writes' times only, not on how
// often the follower is advanced.
void TestSuiviBanc::memesComptesQuelQueSoitLeRythme()
{
    QFETCH(int, delaiMs);
    QFETCH(int, imageMs);
    JournalEcritures journal(256);
    const std::int64_t depart = JournalEcritures::maintenantNs();
    SuiviBanc reference(journal, depart);
    SuiviBanc suivi(journal, depart);
    const std::int64_t t0 = plusTard();
    const std::int64_t fin = ecrireOndulation(journal, t0, delaiMs, 5) + 3000 * MS;
    reference.avancerJusqua(fin);
    for (std::int64_t t = depart; t < fin; t += imageMs * MS)
        suivi.avancerJusqua(t);
    suivi.avancerJusqua(fin);
    QCOMPARE(suivi.compteur().envoyes(), reference.compteur().envoyes());
    QCOMPARE(suivi.compteur().effectues(), reference.compteur().effectues());
    QCOMPARE(suivi.compteur().perdus(), reference.compteur().perdus());
    QCOMPARE(suivi.modele().angleCumule(), reference.modele().angleCumule());
    if (delaiMs >= 80)
        QCOMPARE(reference.compteur().perdus(), std::uint64_t(0));
    else
        QVERIFY(reference.compteur().perdus() > 0);
}

// The bench view and the diagram each follow the journal: from the same
// start, what one counts the other counts.
void TestSuiviBanc::deuxSuivisMemeDepartMemesComptes()
{
    JournalEcritures journal(1024);
    const std::int64_t depart = JournalEcritures::maintenantNs();
    SuiviBanc banc(journal, depart), chronogramme(journal, depart);
    std::int64_t t = plusTard();
    for (int delai : {70, 40, 20, 100}) {
        t = ecrireOndulation(journal, t, delai, 5) + 500 * MS;
        banc.avancerJusqua(t - 250 * MS); // one at display rate, the other later
        chronogramme.avancerJusqua(t);
        banc.avancerJusqua(t);
        QCOMPARE(banc.compteur().envoyes(), chronogramme.compteur().envoyes());
        QCOMPARE(banc.compteur().effectues(), chronogramme.compteur().effectues());
        QCOMPARE(banc.compteur().perdus(), chronogramme.compteur().perdus());
    }
    QVERIFY(banc.compteur().perdus() > 0);
}

void TestSuiviBanc::reposSansEchantillonNiCalcul()
{
    JournalEcritures journal(16);
    SuiviBanc suivi(journal);
    Carnet carnet;
    carnet.suivi = &suivi;
    suivi.ajouterObservateur(&carnet);
    const std::int64_t t0 = plusTard();
    journal.consigner(4, t0);
    QVERIFY(!suivi.auRepos()); // a write not read yet
    suivi.avancerJusqua(t0 + 5000 * MS);
    QVERIFY(suivi.auRepos());
    const std::size_t n = carnet.echantillons.size();
    // A day at rest: nothing new, done at once (past 10 s the model only keeps its time).
    QVERIFY(!suivi.avancerJusqua(t0 + 86'400'000 * MS));
    QCOMPARE(carnet.echantillons.size(), n);
    QCOMPARE(suivi.instantNs(), t0 + 86'400'000 * MS);
    QVERIFY(std::abs(suivi.modele().angle() - 90.0) < 3.0);
}

void TestSuiviBanc::lacuneAvantLEcritureSuivante()
{
    JournalEcritures journal(16);
    SuiviBanc suivi(journal);
    Carnet carnet;
    carnet.suivi = &suivi;
    suivi.ajouterObservateur(&carnet);
    const std::int64_t t0 = plusTard();
    for (int i = 0; i < 40; ++i)
        journal.consigner(std::uint8_t(i & 15), t0 + i * MS);
    suivi.avancerJusqua(t0 + 50 * MS);
    QCOMPARE(suivi.ecrituresPerdues(), std::uint64_t(24));
    QCOMPARE(carnet.evenements.size(), std::size_t(17));
    QCOMPARE(carnet.evenements[0], std::string("lacune 24 avant 24"));
    QCOMPARE(carnet.evenements[1], std::string("ecriture 24"));
    QCOMPARE(carnet.evenements.back(), std::string("ecriture 39"));
}

void TestSuiviBanc::remiseAZero()
{
    JournalEcritures journal(256);
    SuiviBanc suivi(journal);
    Carnet carnet;
    carnet.suivi = &suivi;
    suivi.ajouterObservateur(&carnet);
    std::int64_t t = ecrireOndulation(journal, plusTard(), 30, 5) + 1000 * MS;
    suivi.avancerJusqua(t);
    QVERIFY(suivi.compteur().perdus() > 0);
    suivi.remettreAZero();
    QCOMPARE(suivi.compteur().envoyes() + suivi.compteur().effectues() + suivi.compteur().perdus(), std::uint64_t(0));
    carnet.pertes.clear();
    // Losses after the reset are told again from the first.
    t = ecrireOndulation(journal, t, 30, 5) + 1000 * MS;
    suivi.avancerJusqua(t);
    QVERIFY(suivi.compteur().perdus() > 0);
    QCOMPARE(std::uint64_t(carnet.pertes.size()), suivi.compteur().perdus());
}

void TestSuiviBanc::pasEnRetardComptes()
{
    JournalEcritures journal(64);
    SuiviBanc suivi(journal);
    const std::int64_t t0 = plusTard();
    journal.consigner(2, t0);
    journal.consigner(4, t0 + 10 * MS, RetardPas{2, 7 * MS});
    journal.consigner(3, t0 + 20 * MS);
    journal.consigner(12, t0 + 40 * MS, RetardPas{4, 12 * MS});
    suivi.avancerJusqua(t0 + 50 * MS);
    QCOMPARE(suivi.pasEnRetard(), std::uint64_t(2));
    suivi.remettreAZero();
    QCOMPARE(suivi.pasEnRetard(), std::uint64_t(0));
    journal.consigner(0, t0 + 60 * MS, RetardPas{5, 6 * MS});
    suivi.avancerJusqua(t0 + 70 * MS);
    QCOMPARE(suivi.pasEnRetard(), std::uint64_t(1));
}

void TestSuiviBanc::budgetLesPlusRecentes_data()
{
    QTest::addColumn<int>("capacite");
    QTest::addColumn<int>("ecritures");
    QTest::addColumn<int>("budget");
    QTest::addColumn<int>("lues");
    QTest::addColumn<int>("premiere"); // the first write read
    QTest::newRow("sous le budget") << 64 << 10 << 16 << 10 << 0;
    QTest::newRow("au budget") << 64 << 16 << 16 << 16 << 0;
    QTest::newRow("au-delà") << 64 << 40 << 16 << 16 << 24;
    QTest::newRow("une seule") << 64 << 40 << 1 << 1 << 39;
    // Skipped and overwritten alike: one gap, counted whole.
    QTest::newRow("au-delà de l'anneau") << 16 << 100 << 8 << 8 << 92;
    QTest::newRow("budget plus grand que l'anneau") << 16 << 100 << 40 << 16 << 84;
}

// A call reads the newest writes within its budget; the older ones are
// missed, counted exactly and told as one gap before the first write read;
// the next call goes on after them, reading nothing twice.
void TestSuiviBanc::budgetLesPlusRecentes()
{
    QFETCH(int, capacite);
    QFETCH(int, ecritures);
    QFETCH(int, budget);
    QFETCH(int, lues);
    QFETCH(int, premiere);
    JournalEcritures journal(static_cast<std::size_t>(capacite));
    journal.consigner(3, JournalEcritures::maintenantNs()); // write 0, on the lines before
    SuiviBanc suivi(journal);
    Carnet carnet;
    carnet.suivi = &suivi;
    suivi.ajouterObservateur(&carnet);
    std::int64_t t = plusTard();
    for (int i = 0; i < ecritures; ++i)
        journal.consigner(std::uint8_t(i & 15), t + i * MS);
    t += ecritures * MS;
    suivi.avancerJusqua(t, {std::uint64_t(budget)});

    std::vector<std::string> attendus;
    const int manquees = premiere;
    if (manquees > 0)
        attendus.push_back("lacune " + std::to_string(manquees) + " avant " + std::to_string(premiere + 1));
    for (int i = premiere; i < ecritures; ++i)
        attendus.push_back("ecriture " + std::to_string(i + 1));
    QCOMPARE(carnet.evenements, attendus);
    QCOMPARE(int(attendus.size()) - (manquees > 0 ? 1 : 0), lues);
    QCOMPARE(suivi.ecrituresLues(), std::uint64_t(lues));
    QCOMPARE(suivi.ecrituresPerdues(), std::uint64_t(manquees));
    QCOMPARE(suivi.prochaine(), journal.total());
    QCOMPARE(suivi.modele().octet(), std::uint8_t((ecritures - 1) & 15));
    QCOMPARE(suivi.instantNs(), t);

    // Nothing new: nothing read again, no second gap.
    suivi.avancerJusqua(t + MS, {std::uint64_t(budget)});
    QCOMPARE(carnet.evenements.size(), attendus.size());
    // Within the budget again: all of it, after the last write read.
    carnet.evenements.clear();
    journal.consigner(7, t + 2 * MS);
    suivi.avancerJusqua(t + 3 * MS, {std::uint64_t(budget)});
    QCOMPARE(carnet.evenements, std::vector<std::string>{"ecriture " + std::to_string(ecritures + 1)});
    QCOMPARE(suivi.ecrituresLues() + suivi.ecrituresPerdues(), journal.total() - 1);
}

// The model's counts after a skip follow the rule of the ring's losses: a
// follower that skips all but the newest n writes counts, tells and shows
// what one that lost the others from a ring of n does.
void TestSuiviBanc::sautCommeUnePerte()
{
    constexpr int N = 64;
    JournalEcritures grand(4096), petit(N);
    const std::int64_t depart = JournalEcritures::maintenantNs();
    SuiviBanc avecBudget(grand, depart), anneauPetit(petit, depart);
    Carnet carnetBudget, carnetAnneau;
    carnetBudget.suivi = &avecBudget;
    carnetAnneau.suivi = &anneauPetit;
    avecBudget.ajouterObservateur(&carnetBudget);
    anneauPetit.ajouterObservateur(&carnetAnneau);
    std::int64_t t = plusTard();
    const std::uint8_t vague[4] = {2, 4, 3, 12};
    // Frames of 200 writes at 5 ms, then of 30 (within the budget), and a rest.
    for (int image = 0; image < 8; ++image) {
        const int n = image < 5 ? 200 : 30;
        for (int i = 0; i < n; ++i) {
            grand.consigner(vague[i % 4], t);
            petit.consigner(vague[i % 4], t);
            t += 5 * MS;
        }
        avecBudget.avancerJusqua(t, {N});
        anneauPetit.avancerJusqua(t);
    }
    avecBudget.avancerJusqua(t + 2000 * MS, {N});
    anneauPetit.avancerJusqua(t + 2000 * MS);
    QCOMPARE(carnetBudget.evenements, carnetAnneau.evenements);
    QCOMPARE(carnetBudget.echantillons, carnetAnneau.echantillons);
    QCOMPARE(carnetBudget.pertes, carnetAnneau.pertes);
    QCOMPARE(avecBudget.ecrituresPerdues(), std::uint64_t(5 * (200 - N)));
    QCOMPARE(avecBudget.ecrituresPerdues(), anneauPetit.ecrituresPerdues());
    QCOMPARE(avecBudget.ecrituresLues(), anneauPetit.ecrituresLues());
    QCOMPARE(avecBudget.compteur().envoyes(), anneauPetit.compteur().envoyes());
    QCOMPARE(avecBudget.compteur().effectues(), anneauPetit.compteur().effectues());
    QCOMPARE(avecBudget.compteur().perdus(), anneauPetit.compteur().perdus());
    QCOMPARE(avecBudget.modele().angleCumule(), anneauPetit.modele().angleCumule());
    QVERIFY(avecBudget.compteur().perdus() > 0);
}

// A writer that never lets up (here, one write for each write read) does
// not keep a call going: it takes what was written before it, and the next
// call the rest.
void TestSuiviBanc::ecrivainPlusRapideQueLeSuivi()
{
    struct Ecrivain : ObservateurSuivi
    {
        JournalEcritures *journal = nullptr;
        std::int64_t t = 0;
        int reste = 3000;
        void ecriture(const Ecriture &e) override
        {
            if (reste-- > 0)
                journal->consigner(std::uint8_t(e.octet ^ 1), t += MS);
        }
    };
    JournalEcritures journal(8192);
    SuiviBanc suivi(journal);
    Ecrivain ecrivain;
    ecrivain.journal = &journal;
    ecrivain.t = plusTard();
    suivi.ajouterObservateur(&ecrivain);
    // More than a lot of the follower's, so that its lots come full.
    for (int i = 0; i < 1000; ++i)
        journal.consigner(2, ecrivain.t += MS);
    suivi.avancerJusqua(ecrivain.t);
    QCOMPARE(suivi.ecrituresLues(), std::uint64_t(1000));
    QCOMPARE(journal.total(), std::uint64_t(2000));
    suivi.avancerJusqua(ecrivain.t);
    QCOMPARE(suivi.ecrituresLues(), std::uint64_t(2000));
    QCOMPARE(suivi.ecrituresPerdues(), std::uint64_t(0));
}

// A call told to stop between two lots (its time is up) leaves the rest for
// the next call, nothing skipped: read over several calls, the writes make
// the same counts, samples and steps as read at once, and the model waits at
// the last write read instead of running ahead of the writes left.
void TestSuiviBanc::assezLaSuiteAttend()
{
    JournalEcritures journal(4096);
    const std::int64_t depart = JournalEcritures::maintenantNs();
    SuiviBanc reference(journal, depart), suivi(journal, depart);
    Carnet carnetReference, carnet;
    carnetReference.suivi = &reference;
    carnet.suivi = &suivi;
    reference.ajouterObservateur(&carnetReference);
    suivi.ajouterObservateur(&carnet);
    const std::int64_t t0 = plusTard();
    const std::uint8_t vague[4] = {2, 4, 3, 12};
    constexpr int ECRITURES = 1000;
    for (int i = 0; i < ECRITURES; ++i)
        journal.consigner(vague[i % 4], t0 + i * 20 * MS); // too fast: steps lost
    const std::int64_t fin = t0 + ECRITURES * 20 * MS + 2000 * MS;
    reference.avancerJusqua(fin);

    // Asked after the first lot: no more this call.
    int questions = 0;
    QVERIFY(suivi.avancerJusqua(fin, {BudgetLecture::SANS_LIMITE, [&] { return ++questions > 0; }}));
    QCOMPARE(questions, 1);
    const std::uint64_t lot = suivi.ecrituresLues();
    QVERIFY(lot > 0 && lot < ECRITURES);
    QCOMPARE(suivi.instantNs(), t0 + std::int64_t(lot - 1) * 20 * MS);
    QCOMPARE(suivi.ecrituresPerdues(), std::uint64_t(0));
    QVERIFY(suivi.enAttente());
    QVERIFY(!suivi.auRepos());
    // A lot a call, then the rest at once.
    suivi.avancerJusqua(fin, {BudgetLecture::SANS_LIMITE, [] { return true; }});
    QCOMPARE(suivi.ecrituresLues(), 2 * lot);
    suivi.avancerJusqua(fin);
    QCOMPARE(suivi.ecrituresLues(), std::uint64_t(ECRITURES));
    QCOMPARE(suivi.ecrituresPerdues(), std::uint64_t(0));
    QCOMPARE(suivi.instantNs(), fin);
    QCOMPARE(carnet.evenements, carnetReference.evenements);
    QCOMPARE(carnet.echantillons, carnetReference.echantillons);
    QCOMPARE(carnet.pertes, carnetReference.pertes);
    QCOMPARE(suivi.compteur().envoyes(), reference.compteur().envoyes());
    QCOMPARE(suivi.compteur().effectues(), reference.compteur().effectues());
    QCOMPARE(suivi.compteur().perdus(), reference.compteur().perdus());
    QVERIFY(reference.compteur().perdus() > 0);
    QCOMPARE(suivi.modele().angleCumule(), reference.modele().angleCumule());
}

void TestSuiviBanc::budgetImage_data()
{
    // Frames noted in turn, as (writes read, nanoseconds) pairs.
    QTest::addColumn<qint64>("tempsNs");
    QTest::addColumn<QList<qint64>>("images");
    QTest::addColumn<qint64>("ecritures");
    const qint64 ms40 = 40'000'000;
    QTest::newRow("avant toute mesure") << ms40 << QList<qint64>{} << qint64(ms40 / 500);
    QTest::newRow("plus cher : aussitôt") << ms40 << QList<qint64>{10'000, 10'000'000} << qint64(40'000);
    // 1000 ns, then 100 ns: an eighth of the way, 887.5 ns.
    QTest::newRow("moins cher : un huitième")
        << ms40 << QList<qint64>{10'000, 10'000'000, 10'000, 1'000'000} << qint64(45'070);
    QTest::newRow("peu d'écritures : rien")
        << ms40 << QList<qint64>{10'000, 10'000'000, 10, 1'000'000'000} << qint64(40'000);
    QTest::newRow("machine arrêtée : le minimum")
        << ms40 << QList<qint64>{1000, 1'000'000'000} << qint64(BudgetImage::MINIMUM);
    QTest::newRow("pas de temps : le minimum") << qint64(0) << QList<qint64>{} << qint64(BudgetImage::MINIMUM);
    // 500 ns x (7/8)^3 = 335 ns.
    QTest::newRow("durées nulles : un huitième chaque fois")
        << ms40 << QList<qint64>{1000, 0, 1000, 0, 1000, 0} << qint64(119'416);
}

void TestSuiviBanc::budgetImage()
{
    QFETCH(qint64, tempsNs);
    QFETCH(QList<qint64>, images);
    QFETCH(qint64, ecritures);
    BudgetImage budget(tempsNs);
    for (int i = 0; i + 1 < images.size(); i += 2)
        budget.noter(std::uint64_t(images[i]), images[i + 1]);
    QCOMPARE(qint64(budget.ecritures()), ecritures);
}

QTEST_GUILESS_MAIN(TestSuiviBanc)
#include "test_suivi_banc.moc"
