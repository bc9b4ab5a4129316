// The shortest periods off the interface thread: the same as the model's
// own search, only for the values last asked for, nothing told once
// dropped.
#include "modele/essai_vitesse.h"
#include "texte/calcul_periodes.h"

#include <QtTest>

using namespace moteur;

Q_DECLARE_METATYPE(moteur::ParametresBanc)
Q_DECLARE_METATYPE(moteur::CalculPeriodes::Periodes)

class TestCalculPeriodes : public QObject
{
    Q_OBJECT
private slots:
    void commeLaRechercheDuModele();
    void seuleLaDerniereDemande();
    void abandonneeRienNEstDit();
};

void TestCalculPeriodes::commeLaRechercheDuModele()
{
    ParametresBanc p;
    p.amortissement = 12.0;
    CalculPeriodes calcul;
    QSignalSpy fini(&calcul, &CalculPeriodes::calculees);
    calcul.demander(p);
    QVERIFY(calcul.enCours());
    QVERIFY(fini.wait(120000));
    QCOMPARE(fini.count(), 1);
    QVERIFY(!calcul.enCours());
    QCOMPARE(fini.at(0).at(0).value<ParametresBanc>(), p);
    const auto periodes = fini.at(0).at(1).value<CalculPeriodes::Periodes>();
    const ModePas modes[] = {ModePas::UnePhase, ModePas::DeuxPhases, ModePas::DemiPas};
    for (std::size_t m = 0; m < 3; ++m)
        QCOMPARE(periodes[m], periodeMinimaleDepuisRepos(modes[m], p));
}

// Asked again before the end (a key typed meanwhile): the first search is
// dropped, its result never told, even if it was already on its way.
void TestCalculPeriodes::seuleLaDerniereDemande()
{
    ParametresBanc lente;
    lente.raideur = 1.0; // a search of about a minute
    ParametresBanc derniere;
    derniere.amortissement = 30.0;
    CalculPeriodes calcul;
    QSignalSpy fini(&calcul, &CalculPeriodes::calculees);
    calcul.demander(lente);
    calcul.demander(ParametresBanc{});
    calcul.demander(derniere);
    QVERIFY(fini.wait(120000));
    // Whatever the thread had handed over is in the queue by now.
    QCoreApplication::processEvents();
    QCOMPARE(fini.count(), 1);
    QCOMPARE(fini.at(0).at(0).value<ParametresBanc>(), derniere);
}

void TestCalculPeriodes::abandonneeRienNEstDit()
{
    CalculPeriodes calcul;
    QSignalSpy fini(&calcul, &CalculPeriodes::calculees);
    calcul.demander(ParametresBanc{});
    calcul.abandonner();
    QVERIFY(!calcul.enCours());
    // The thread is joined: anything it handed over is already queued.
    QCoreApplication::processEvents();
    QCOMPARE(fini.count(), 0);
    // And the object, gone during a search, takes its thread with it.
    {
        CalculPeriodes autre;
        ParametresBanc lente;
        lente.raideur = 1.0;
        autre.demander(lente);
    }
}

QTEST_GUILESS_MAIN(TestCalculPeriodes)
#include "test_calcul_periodes.moc"
