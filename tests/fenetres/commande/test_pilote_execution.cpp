#include "commun/faux_dorsal.h"
#include "fenetres/commande/pilote_execution.h"
#include "fenetres/commun.h"

#include <QPushButton>
#include <QShortcut>
#include <QtTest>

using namespace moteur;

namespace {

// A run that waits a minute after its first write: it lasts until stopped.
PlanSequence planLong()
{
    return PlanSequence{{1, 2}, 100, std::chrono::milliseconds(60000)};
}

} // namespace

// The controller on its own, with any window: what the sequence window's
// tests do not show.
class TestPiloteExecution : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void titreEtDeuxiemeDemarrage();
    void echapAvantLesRaccourcis();
    void destructionSansSignal();
    void seulLeBoutonExempte_data();
    void seulLeBoutonExempte();
    void pointeurLaissePasserAuxVuesMarquees();
    void vuesMarqueesNePrennentPasLeFocus();

private:
    FauxDorsal *dorsal = nullptr;
};

void TestPiloteExecution::init()
{
    auto d = std::make_unique<FauxDorsal>();
    dorsal = d.get();
    installerDorsal(std::move(d));
}

void TestPiloteExecution::cleanup()
{
    installerDorsal(nullptr);
    dorsal = nullptr;
}

void TestPiloteExecution::titreEtDeuxiemeDemarrage()
{
    QWidget fenetre;
    fenetre.setWindowTitle(QStringLiteral("Banc d'essai"));
    fenetre.show();
    PiloteExecution pilote(&fenetre);
    QSignalSpy fin(&pilote, &PiloteExecution::terminee);

    QVERIFY(pilote.demarrer(planLong()));
    QTRY_COMPARE(dorsal->ecritures(), std::vector<int>{1});
    QVERIFY(pilote.enCours());
    QCOMPARE(fenetre.windowTitle(), QStringLiteral("Échap pour arrêter — Banc d'essai"));

    // A second run is refused and leaves the first alone.
    QVERIFY(!pilote.demarrer(PlanSequence{{7}, 1, std::chrono::milliseconds(0)}));
    QCOMPARE(fenetre.windowTitle(), QStringLiteral("Échap pour arrêter — Banc d'essai"));

    pilote.arreter();
    QVERIFY(fin.count() == 1 || fin.wait());
    QCOMPARE(fin.at(0).at(0).value<FinSequence>(), FinSequence::Arretee);
    QCOMPARE(pilote.derniereFin(), FinSequence::Arretee);
    QVERIFY(!pilote.enCours());
    QCOMPARE(dorsal->ecritures(), (std::vector<int>{1, 0}));
    QCOMPARE(fenetre.windowTitle(), QStringLiteral("Banc d'essai"));

    // And the next one plays.
    QVERIFY(pilote.demarrer(PlanSequence{{7}, 1, std::chrono::milliseconds(0)}));
    QVERIFY(fin.count() == 2 || fin.wait());
    QCOMPARE(pilote.derniereFin(), FinSequence::Terminee);
    QCOMPARE(dorsal->ecritures(), (std::vector<int>{1, 0, 7, 7, 0}));
}

void TestPiloteExecution::echapAvantLesRaccourcis()
{
    // A window whose own shortcut is Escape: during a run Escape stops the
    // run and the shortcut does not fire; after, the shortcut is its own.
    QWidget fenetre;
    QShortcut raccourci(QKeySequence(Qt::Key_Escape), &fenetre);
    QSignalSpy active(&raccourci, &QShortcut::activated);
    fenetre.show();
    QApplication::setActiveWindow(&fenetre);
    QVERIFY(QTest::qWaitForWindowActive(&fenetre));
    PiloteExecution pilote(&fenetre);
    QSignalSpy fin(&pilote, &PiloteExecution::terminee);

    QVERIFY(pilote.demarrer(planLong()));
    QTRY_COMPARE(dorsal->ecritures(), std::vector<int>{1});
    QTest::keyClick(&fenetre, Qt::Key_Escape);
    QVERIFY(fin.count() == 1 || fin.wait());
    QCOMPARE(pilote.derniereFin(), FinSequence::Arretee);
    QCOMPARE(active.count(), 0);

    QTest::keyClick(&fenetre, Qt::Key_Escape);
    QCOMPARE(active.count(), 1);
    QCOMPARE(dorsal->ecritures(), (std::vector<int>{1, 0}));
}

void TestPiloteExecution::destructionSansSignal()
{
    QWidget fenetre;
    fenetre.setWindowTitle(QStringLiteral("Banc d'essai"));
    auto pilote = std::make_unique<PiloteExecution>(&fenetre);
    QSignalSpy fin(pilote.get(), &PiloteExecution::terminee);
    QVERIFY(pilote->demarrer(planLong()));
    QTRY_COMPARE(dorsal->ecritures(), std::vector<int>{1});

    pilote.reset();
    // Stopped and joined: the closing 0 is written, no end is announced
    // later, and input reaches the windows again.
    QCOMPARE(dorsal->ecritures(), (std::vector<int>{1, 0}));
    QCoreApplication::processEvents();
    QCOMPARE(fin.count(), 0);
    QPushButton autre(QStringLiteral("autre"));
    autre.show();
    QSignalSpy clics(&autre, &QPushButton::clicked);
    QTest::mouseClick(&autre, Qt::LeftButton);
    QCOMPARE(clics.count(), 1);
}

// During a run the exempted button takes the mouse and the keys that click
// it; its neighbour in the same window takes nothing.
void TestPiloteExecution::seulLeBoutonExempte_data()
{
    QTest::addColumn<int>("touche"); // 0: a mouse click
    QTest::addColumn<int>("modificateurs");
    QTest::addColumn<bool>("clique");
    QTest::newRow("souris") << 0 << 0 << true;
    QTest::newRow("Espace") << int(Qt::Key_Space) << 0 << true;
    QTest::newRow("Entrée") << int(Qt::Key_Return) << 0 << true;
    QTest::newRow("Entrée du pavé") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("une lettre") << int(Qt::Key_X) << 0 << false;
}

void TestPiloteExecution::seulLeBoutonExempte()
{
    QFETCH(int, touche);
    QFETCH(int, modificateurs);
    QFETCH(bool, clique);

    QWidget fenetre;
    fenetre.resize(200, 100);
    auto *arret = new BoutonPoussoir(QStringLiteral("Arrêter"), &fenetre);
    arret->setGeometry(10, 10, 80, 25);
    auto *voisin = new BoutonPoussoir(QStringLiteral("Voisin"), &fenetre);
    voisin->setGeometry(100, 10, 80, 25);
    QShortcut raccourciX(QKeySequence(Qt::Key_X), &fenetre);
    QSignalSpy raccourci(&raccourciX, &QShortcut::activated);
    fenetre.show();
    QApplication::setActiveWindow(&fenetre);
    QVERIFY(QTest::qWaitForWindowActive(&fenetre));
    arret->setFocus();
    QSignalSpy clicsArret(arret, &QPushButton::clicked);
    QSignalSpy clicsVoisin(voisin, &QPushButton::clicked);

    PiloteExecution pilote(&fenetre);
    pilote.exempter(arret);
    QVERIFY(pilote.demarrer(planLong()));
    QTRY_COMPARE(dorsal->ecritures(), std::vector<int>{1});

    const auto agir = [&](QWidget *w) {
        if (touche)
            QTest::keyClick(w, Qt::Key(touche), Qt::KeyboardModifiers(modificateurs));
        else
            QTest::mouseClick(w, Qt::LeftButton);
    };
    agir(voisin);
    QCOMPARE(clicsVoisin.count(), 0);
    agir(arret);
    QTRY_COMPARE(clicsArret.count(), clique ? 1 : 0); // Return animates its click
    QCOMPARE(raccourci.count(), 0);

    QVERIFY(pilote.enCours());
    pilote.arreter();
    QTRY_VERIFY(!pilote.enCours());
}

void TestPiloteExecution::pointeurLaissePasserAuxVuesMarquees()
{
    // A window with a marked view (and a button inside it) beside an
    // ordinary button: during a run the pointer reaches the view and its
    // children only, and no key but Escape reaches anything.
    QWidget fenetre;
    QWidget vue(&fenetre);
    vue.setGeometry(0, 0, 200, 100);
    QPushButton dansLaVue(QStringLiteral("dans la vue"), &vue);
    dansLaVue.setGeometry(10, 10, 80, 30);
    QPushButton autre(QStringLiteral("autre"), &fenetre);
    autre.setGeometry(0, 120, 80, 30);
    fenetre.resize(220, 160);
    PiloteExecution::laisserPasserPendantExecution(&vue);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    QSignalSpy clicsVue(&dansLaVue, &QPushButton::clicked);
    QSignalSpy clicsAutre(&autre, &QPushButton::clicked);
    PiloteExecution pilote(&fenetre);
    QSignalSpy fin(&pilote, &PiloteExecution::terminee);

    QVERIFY(pilote.demarrer(planLong()));
    QTRY_COMPARE(dorsal->ecritures(), std::vector<int>{1});
    QTest::mouseClick(&dansLaVue, Qt::LeftButton);
    QTest::mouseClick(&autre, Qt::LeftButton);
    dansLaVue.setFocus();
    QTest::keyClick(&dansLaVue, Qt::Key_Space);
    QCOMPARE(clicsVue.count(), 1);
    QCOMPARE(clicsAutre.count(), 0);
    QVERIFY(pilote.enCours());

    QTest::keyClick(&dansLaVue, Qt::Key_Escape);
    QVERIFY(fin.count() == 1 || fin.wait());
    QCOMPARE(dorsal->ecritures(), (std::vector<int>{1, 0}));
}

void TestPiloteExecution::vuesMarqueesNePrennentPasLeFocus()
{
    // A window holding a marked view (the timing diagram) refuses the focus
    // for the length of a run, so that a click on it leaves Escape to the
    // window that started the run; a window that already refused it keeps
    // refusing it afterwards.
    QWidget fenetre;
    fenetre.resize(100, 50);
    QWidget diagramme;
    QWidget vue(&diagramme);
    PiloteExecution::laisserPasserPendantExecution(&vue);
    QWidget vueSansFocus;
    vueSansFocus.setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    QWidget autre;
    for (QWidget *w : {&fenetre, &diagramme, &vueSansFocus, &autre}) {
        w->resize(100, 50);
        w->show();
    }
    PiloteExecution::laisserPasserPendantExecution(&vueSansFocus);
    const auto refuse = [](QWidget &w) { return bool(w.windowHandle()->flags() & Qt::WindowDoesNotAcceptFocus); };

    PiloteExecution pilote(&fenetre);
    QSignalSpy fin(&pilote, &PiloteExecution::terminee);
    QVERIFY(pilote.demarrer(planLong()));
    QVERIFY(refuse(diagramme));
    QVERIFY(refuse(vueSansFocus));
    QVERIFY(!refuse(autre));
    QVERIFY(!refuse(fenetre));
    pilote.arreter();
    QVERIFY(fin.count() == 1 || fin.wait());
    QVERIFY(!refuse(diagramme));
    QVERIFY(refuse(vueSansFocus));
}

QTEST_MAIN(TestPiloteExecution)
#include "test_pilote_execution.moc"
