#include "commun/faux_dorsal.h"
#include "fenetres/chronogramme/fenetre_chronogramme.h"
#include "fenetres/chronogramme/touches_chronogramme.h"
#include "fenetres/chronogramme/vue_chronogramme.h"
#include "fenetres/commande/pilote_execution.h"
#include "fenetres/commun.h"
#include "fenetres/form1/form1.h"
#include "images/chronogramme_geometrie.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace moteur;

namespace {

constexpr std::int64_t MS = 1'000'000;
const int G = int(chronogramme::largeurEtiquettes);

// The window over a journal of its own: wave drive from 100 ms at 10 ms a
// step (its first field is no step), the current cut at 150 ms, recorded up
// to 300 ms; the view from 0 ms at a millisecond a pixel.
struct Banc
{
    Banc() : fenetre(journal, nullptr, true, origine)
    {
        for (const auto &[ms, octet] : {std::pair{100, 2}, {110, 4}, {120, 3}, {130, 12}, {140, 2}, {150, 0}})
            journal.consigner(std::uint8_t(octet), origine + ms * MS);
        fenetre.resize(900, 560);
        fenetre.show();
        fenetre.avancerJusqua(origine + 300 * MS);
        vue()->definirSuivi(false);
        vue()->definirVue(VueTemps{0.0, 1.0});
    }
    VueChronogramme *vue() const { return fenetre.vue(); }
    QString mesures() const { return fenetre.findChild<QLabel *>(QStringLiteral("mesures"))->text(); }
    QString curseur() const { return fenetre.findChild<QLabel *>(QStringLiteral("curseur"))->text(); }
    // y on the time axis, and on the traces.
    int yAxe() const { return int(chronogramme::disposition(vue()->size(), false).yAxe) + 5; }
    int yTraces() const { return vue()->height() / 2; }

    JournalEcritures journal{256};
    // Before the recorder's start, taken at the window's construction.
    std::int64_t origine = JournalEcritures::maintenantNs() + 1000 * MS;
    FenetreChronogramme fenetre;
};

void cliquer(QWidget *w, QPoint ou)
{
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, ou);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, ou);
}

void glisser(QWidget *w, QPoint de, QPoint a)
{
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, de);
    QMouseEvent glisse(QEvent::MouseMove, QPointF(a), w->mapToGlobal(QPointF(a)), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(w, &glisse);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, a);
}

} // namespace

class TestMesuresChronogramme : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void curseursALaSouris();
    void touches();
    void listeDesTouches();
    void pasSousLePointeur();
    void pendantUneExecution();
};

void TestMesuresChronogramme::initTestCase()
{
    appliquerApparence();
}

// Clicks on the axis place cursor 1 then 2, then move the nearer; a press
// on a cursor drags it; elsewhere a drag still pans. The readout follows.
void TestMesuresChronogramme::curseursALaSouris()
{
    Banc b;
    QVERIFY(QTest::qWaitForWindowExposed(&b.fenetre));
    VueChronogramme *vue = b.vue();
    QVERIFY(b.mesures().startsWith(QStringLiteral("Curseurs : touches 1 et 2")));
    QCoreApplication::processEvents();
    const int largeurMin = b.fenetre.minimumSizeHint().width();
    cliquer(vue, QPoint(G + 110, b.yAxe()));
    QCOMPARE(vue->curseursMesure().t1Ms, std::optional(110.0));
    QVERIFY2(b.mesures().startsWith(QStringLiteral("t1 = 110,000 ms · curseur 2")), qPrintable(b.mesures()));
    cliquer(vue, QPoint(G + 140, b.yAxe()));
    QCOMPARE(vue->curseursMesure().t2Ms, std::optional(140.0));
    QCOMPARE(b.mesures(), QStringLiteral("t1 = 110,000 ms · t2 = 140,000 ms · Δt = 30,000 ms · 1/Δt = 33,33 Hz · "
                                         "3 pas · 100,0 pas/s · 1500 tr/min"));
    // A long readout takes two lines rather than widening the window.
    QCoreApplication::processEvents();
    QCOMPARE(b.fenetre.minimumSizeHint().width(), largeurMin);

    // Cursor 2 dragged from the traces to 120 ms.
    glisser(vue, QPoint(G + 141, b.yTraces()), QPoint(G + 121, b.yTraces()));
    QCOMPARE(vue->curseursMesure().t2Ms, std::optional(120.0));
    QVERIFY2(b.mesures().contains(QStringLiteral(" · 1 pas · ")), qPrintable(b.mesures()));
    // The axis again, nearer cursor 2: it moves there.
    cliquer(vue, QPoint(G + 131, b.yAxe()));
    QCOMPARE(vue->curseursMesure().t1Ms, std::optional(110.0));
    QCOMPARE(vue->curseursMesure().t2Ms, std::optional(131.0));

    // Away from both, a drag pans and leaves them where they are in time.
    const double debut = vue->vue().debutMs;
    glisser(vue, QPoint(G + 300, b.yTraces()), QPoint(G + 340, b.yTraces()));
    QCOMPARE(vue->vue().debutMs, debut - 40);
    QCOMPARE(vue->curseursMesure().t2Ms, std::optional(131.0));
}

// Every key of the table does what the list says.
void TestMesuresChronogramme::touches()
{
    Banc b;
    b.fenetre.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&b.fenetre));
    VueChronogramme *vue = b.vue();
    QTest::mouseMove(vue, QPoint(G + 130, b.yTraces()));
    QTest::keyClick(&b.fenetre, Qt::Key_1);
    QCOMPARE(vue->curseursMesure().t1Ms, std::optional(130.0));
    QTest::mouseMove(vue, QPoint(G + 100, b.yTraces()));
    QTest::keyClick(&b.fenetre, Qt::Key_2);
    QCOMPARE(vue->curseursMesure().t2Ms, std::optional(100.0));
    QVERIFY2(b.mesures().contains(QStringLiteral("Δt = 30,000 ms · 1/Δt = 33,33 Hz · 3 pas")), qPrintable(b.mesures()));
    // A French keyboard's key 1 without Shift.
    QTest::mouseMove(vue, QPoint(G + 120, b.yTraces()));
    QTest::keyClick(&b.fenetre, Qt::Key_Ampersand);
    QCOMPARE(vue->curseursMesure().t1Ms, std::optional(120.0));
    QTest::keyClick(&b.fenetre, Qt::Key_Delete);
    QVERIFY(vue->curseursMesure().aucun());
    QVERIFY(b.mesures().startsWith(QStringLiteral("Curseurs : ")));

    // Zoom around the pointer, pan by a tenth, the start, the end.
    const double echelle = vue->vue().msParPixel;
    // "+" as typed, with Shift.
    QTest::keyClick(&b.fenetre, Qt::Key_Plus, Qt::ShiftModifier);
    QCOMPARE(vue->vue().msParPixel, echelle * 0.75);
    QCOMPARE(vue->vue().tempsA(120), 120.0);
    QTest::keyClick(&b.fenetre, Qt::Key_Minus);
    QCOMPARE(vue->vue().msParPixel, echelle);
    const double debut = vue->vue().debutMs;
    // The view keeps to whole pixels of the axis: within one.
    QTest::keyClick(&b.fenetre, Qt::Key_Right);
    QVERIFY(qAbs(vue->vue().debutMs - (debut + 0.1 * vue->largeurTraces())) <= vue->vue().msParPixel);
    QTest::keyClick(&b.fenetre, Qt::Key_Left);
    QVERIFY(qAbs(vue->vue().debutMs - debut) <= vue->vue().msParPixel);
    QTest::keyClick(&b.fenetre, Qt::Key_Home);
    QCOMPARE(vue->vue().debutMs, millisecondesDepuis(b.fenetre.enregistreur().historique().debutNs, b.origine));
    QVERIFY(!vue->suit());
    QTest::keyClick(&b.fenetre, Qt::Key_End);
    QVERIFY(vue->suit());
    // Following shows the last write near the right edge.
    const double xFin = vue->vue().xDe(
        millisecondesDepuis(b.fenetre.enregistreur().historique().points.dernier().instantNs, b.origine));
    QVERIFY(xFin > vue->largeurTraces() - 20 && xFin <= vue->largeurTraces());

    // On the table of phases the keys do nothing.
    b.fenetre.findChild<QTabWidget *>(QStringLiteral("onglets"))->setCurrentIndex(1);
    QTest::keyClick(&b.fenetre, Qt::Key_1);
    QVERIFY(vue->curseursMesure().aucun());
}

// "?" lists the keys in French, in the program's colours and fonts.
void TestMesuresChronogramme::listeDesTouches()
{
    Banc b;
    b.fenetre.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&b.fenetre));
    QTest::keyClick(&b.fenetre, Qt::Key_Question, Qt::ShiftModifier);
    auto *dialogue = b.fenetre.findChild<DialogueTouches *>(QStringLiteral("dialogueTouches"));
    QVERIFY(dialogue);
    QTRY_VERIFY(dialogue->isVisible());
    QCOMPARE(dialogue->windowTitle(), QStringLiteral("Touches du chronogramme"));
    QStringList textes;
    for (const QLabel *l : dialogue->findChildren<QLabel *>()) {
        textes << l->text();
        QCOMPARE(l->palette().color(QPalette::WindowText), paletteProgramme().color(QPalette::WindowText));
        QCOMPARE(l->font().family(), b.fenetre.font().family());
    }
    for (const char *nom : {"+", "−", "←", "→", "Début", "Fin", "F", "1", "2", "Suppr", "?", "Échap"})
        QVERIFY2(textes.contains(QString::fromUtf8(nom)), nom);
    QCOMPARE(dialogue->palette().color(QPalette::Window), paletteProgramme().color(QPalette::Window));
    dialogue->findChild<QPushButton *>(QStringLiteral("fermer"))->click();
    QVERIFY(!dialogue->isVisible());
}

// The reading under the pointer ends with the step held there, in the
// decoder's words; not on the first field, which is no step.
void TestMesuresChronogramme::pasSousLePointeur()
{
    Banc b;
    QVERIFY(QTest::qWaitForWindowExposed(&b.fenetre));
    QTest::mouseMove(b.vue(), QPoint(G + 125, b.yTraces()));
    QVERIFY2(b.curseur().endsWith(QStringLiteral(" · pas 2 (horaire, une phase) : 10,000 ms, 100,0 pas/s")),
             qPrintable(b.curseur()));
    QTest::mouseMove(b.vue(), QPoint(G + 105, b.yTraces()));
    QVERIFY2(!b.curseur().contains(QStringLiteral("pas")), qPrintable(b.curseur()));
}

// During a run the keys are refused, as everywhere but Escape, and the
// pointer still places a cursor: it changes nothing but the view.
void TestMesuresChronogramme::pendantUneExecution()
{
    auto d = std::make_unique<FauxDorsal>();
    FauxDorsal *dorsal = d.get();
    installerDorsal(std::move(d));
    const auto rendre = qScopeGuard([] { installerDorsal(nullptr); });
    Form1 form1;
    form1.show();
    form1.findChild<QPushButton *>(QStringLiteral("Command5"))->click();
    FenetreChronogramme *f = form1.chronogramme();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    VueChronogramme *vue = f->vue();
    PiloteExecution pilote(&form1);
    QSignalSpy fin(&pilote, &PiloteExecution::terminee);
    // A minute's wait after its first write: it lasts until stopped.
    QVERIFY(pilote.demarrer(PlanSequence{{2, 4, 3, 12}, 100, std::chrono::milliseconds(60000)}));
    QTRY_VERIFY(dorsal->ecritures().size() >= 2);

    QTest::mouseMove(vue, QPoint(G + 100, 80));
    QTest::keyClick(f, Qt::Key_1);
    QTest::keyClick(f, Qt::Key_Plus);
    QVERIFY(vue->curseursMesure().aucun());
    const int yAxe = int(chronogramme::disposition(vue->size(), false).yAxe) + 5;
    cliquer(vue, QPoint(G + 100, yAxe));
    QVERIFY(vue->curseursMesure().t1Ms.has_value());
    QVERIFY(pilote.enCours());

    QTest::keyClick(f, Qt::Key_Escape);
    QVERIFY(fin.count() == 1 || fin.wait());
    QCOMPARE(pilote.derniereFin(), FinSequence::Arretee);
    QCOMPARE(dorsal->ecritures().back(), 0);
}

QTEST_MAIN(TestMesuresChronogramme)
#include "test_mesures_chronogramme.moc"
