/*
 * Qt Test cases for the timing-diagram window FenetreChronogramme, its view VueChronogramme, and
 * the buttons on Form1 and BancSimule that open or request it. Before each test, init() installs a
 * fresh FauxDorsal, which records every byte written through DlPortWritePortUchar. Those writes
 * also reach the shared journalEcritures() journal, which the window replays into its history.
 * Some tests move the window's clock by hand with avancerJusqua, and others let its own timer
 * follow the journal. Instants are nanoseconds from JournalEcritures::maintenantNs and become
 * milliseconds from ORIGINE on the view's time axis.
 */
#include "commun/faux_dorsal.h"
#include "fenetres/banc/banc_simule.h"
#include "fenetres/chronogramme/fenetre_chronogramme.h"
#include "fenetres/chronogramme/vue_chronogramme.h"
#include "fenetres/commande/pilote_execution.h"
#include "fenetres/commun.h"
#include "fenetres/form1/form1.h"
#include "fenetres/reveil_journal.h"
#include "images/chronogramme.h"
#include "modele/registre_executions.h"

#include <QCheckBox>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QElapsedTimer>
#include <QtTest>

using namespace moteur;

namespace {

// The time axis's zero, as main() takes it at start.
const std::int64_t ORIGINE = JournalEcritures::maintenantNs();

// A run that waits a minute after its first write: it lasts until stopped.
PlanSequence planLong()
{
    // The usual four-byte cycle with a 60 000 ms wait, so the run is still going when
    // vueActivePendantUneExecution stops it with Escape.
    return PlanSequence{{2, 4, 3, 12}, 100, std::chrono::milliseconds(60000)};
}

} // namespace

// Qt Test runs the private slots in the order declared, calls initTestCase once and calls init and
// cleanup around each test slot, with each _data slot supplying rows to the slot of the same name;
// fenetre relies on this order, because the run registry is global and must still be empty when it
// runs.
class TestFenetreChronogramme : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fenetre_data();
    void fenetre();
    void boutonDeLaFenetrePrincipale();
    void boutonDuBanc();
    void pasPerdusDuBanc();
    void suitLesEcrituresEtLeCurseur();
    void rouePanoramiqueEtSuivre();
    void vueActivePendantUneExecution();
    void dortAuRepos();
    void cadenceMoindreQuandLesEcrituresDepassentLesImages();
    void effacer();
    void phasesDeLaDerniereExecution();
    void ecrituresDavantLOuverture_data();
    void ecrituresDavantLOuverture();
    void cadrerLaDerniereExecution();
    void rattrapageSansSauter();
    void surcoucheParDessus();

private:
    // Non-owning pointer to the fake backend of the current test; ownership went to
    // installerDorsal, so it is only meaningful between init and cleanup.
    FauxDorsal *dorsal = nullptr;
};

void TestFenetreChronogramme::initTestCase()
{
    // Done once, before any widget of any test is built.
    appliquerApparence();
}

void TestFenetreChronogramme::init()
{
    auto d = std::make_unique<FauxDorsal>();
    // The raw pointer is taken before the move, because d is empty once std::move hands the object
    // over.
    dorsal = d.get();
    installerDorsal(std::move(d));
}

void TestFenetreChronogramme::cleanup()
{
    // Replaces the fake with nullptr, then clears the pointer so no later test reads the one this
    // test used.
    installerDorsal(nullptr);
    dorsal = nullptr;
}

void TestFenetreChronogramme::fenetre_data()
{
    // The window is built once as for the simulated register and once as for a real port.
    QTest::addColumn<bool>("portSimule");
    QTest::newRow("registre simulé") << true;
    QTest::newRow("port réel") << false;
}

void TestFenetreChronogramme::fenetre()
{
    QFETCH(bool, portSimule);
    FenetreChronogramme f(journalEcritures(), nullptr, portSimule, ORIGINE);
    QCOMPARE(f.windowTitle(), QStringLiteral("Chronogramme"));
    QVERIFY(f.isWindow());
    QVERIFY(!f.parentWidget());
    // With WA_QuitOnClose off, closing this window alone never makes Qt end the application.
    QVERIFY(!f.testAttribute(Qt::WA_QuitOnClose));
    // Sizable: no fixed size.
    QVERIFY(f.minimumSize() != f.maximumSize());
    for (const char *nom : {"suivre", "effacer", "exporter", "compteurs", "curseur", "phases", "copier"})
        QVERIFY2(f.findChild<QWidget *>(QLatin1String(nom)), nom);
    QVERIFY(!f.findChild<QCheckBox *>(QStringLiteral("suivre"))->accessibleName().isEmpty());
    // The simulated-needle trace is shown only when the port is not simulated, so the view's flag
    // and the last label both follow !portSimule.
    QCOMPARE(f.vue()->aiguilleSimulee(), !portSimule);
    const QStringList etiquettes = etiquettesTraces(!portSimule);
    // The first four traces name D0..D3 as relay and coil lines, lowest bit first.
    QCOMPARE(etiquettes.mid(0, 4), (QStringList{"D0 — RELAIS 1", "D1 — BOBINE 1", "D2 — BOBINE 2", "D3 — RELAIS 2"}));
    QCOMPARE(etiquettes.last().contains(QStringLiteral("aiguille simulée")), !portSimule);
    // Its colours are its own.
    QCOMPARE(f.palette().color(QPalette::Window), QColor(246, 243, 234));

    // Before any run of this program the table is empty: "Copier" says that
    // only the titles went, not that a table was copied.
    QVERIFY2(!registreExecutions().derniere(), "a run came before this test");
    f.findChild<QPushButton *>(QStringLiteral("copier"))->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), f.textePhases());
    // With no run, the copied text is just the tab-separated column titles that begin with
    // "n\toctet".
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("n\toctet")));
    QCOMPARE(f.findChild<QLabel *>(QStringLiteral("confirmationCopie"))->text(),
             QStringLiteral("Aucune séquence jouée : seuls les titres des colonnes ont été copiés."));
}

void TestFenetreChronogramme::boutonDeLaFenetrePrincipale()
{
    Form1 form1;
    auto *bouton = form1.findChild<QPushButton *>(QStringLiteral("Command5"));
    QVERIFY(bouton);
    QCOMPARE(bouton->text(), QStringLiteral("Chronogramme"));
    // With x 680 and width 96 the right edge is 775, inside the 792 pixels left by the 800-wide
    // maximised window minus the 8 of the bound checked next.
    QCOMPARE(bouton->geometry(), QRect(680, 496, 96, 25));
    // Whole on an 800 x 600 screen, where the maximised window is 800 wide.
    QVERIFY(bouton->geometry().right() < 800 - 8);
    // Within the window, over no other control and below the schematic.
    QVERIFY(QRect(QPoint(0, 0), form1.size()).contains(bouton->geometry()));
    // Only direct children are checked; visible ones must not overlap the button, and the
    // schematic's "Image" widgets must not overlap it even when hidden.
    for (QWidget *autre : form1.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (autre != bouton && autre->isVisible())
            QVERIFY2(!autre->geometry().intersects(bouton->geometry()), qPrintable(autre->objectName()));
        if (autre->objectName().startsWith(QLatin1String("Image")))
            QVERIFY(!autre->geometry().intersects(bouton->geometry()));
    }
    QVERIFY(!form1.chronogramme());
    bouton->click();
    FenetreChronogramme *f = form1.chronogramme();
    QVERIFY(f);
    QVERIFY(f->isVisible());
    QVERIFY(!f->parentWidget());
    // Minimising and clicking again must restore the same window rather than build a second one.
    f->showMinimized();
    bouton->click();
    QCOMPARE(form1.chronogramme(), f); // one instance, brought back
    QVERIFY(!f->isMinimized());
    QVERIFY(f->isVisible());
}

void TestFenetreChronogramme::boutonDuBanc()
{
    BancSimule banc(journalEcritures());
    // The bench only emits chronogrammeDemande; the spy shows that one click gives exactly one
    // request.
    QSignalSpy demandes(&banc, &BancSimule::chronogrammeDemande);
    auto *bouton = banc.findChild<QPushButton *>(QStringLiteral("chronogramme"));
    QVERIFY(bouton);
    QCOMPARE(bouton->focusPolicy(), Qt::NoFocus);
    QVERIFY(QRect(QPoint(0, 0), banc.size()).contains(bouton->geometry()));
    bouton->click();
    QCOMPARE(demandes.count(), 1);
}

void TestFenetreChronogramme::pasPerdusDuBanc()
{
    // Wave drive at 30 ms a step, written with its times: the bench view
    // counts lost steps, and its reset puts the counts back to 0.
    JournalEcritures journal(256);
    BancSimule banc(journal);
    // Writes start 1 s ahead so all of them lie in the bench's future; 5 cycles of 4 bytes at 30
    // ms end with the closing 0 at t0 + 600 ms.
    const std::int64_t t0 = JournalEcritures::maintenantNs() + 1'000'000'000;
    std::int64_t t = t0;
    for (int cycle = 0; cycle < 5; ++cycle) {
        for (std::uint8_t octet : {2, 4, 3, 12}) {
            journal.consigner(octet, t);
            t += 30'000'000;
        }
    }
    journal.consigner(0, t);
    banc.avancerJusqua(t + 1'000'000'000);
    const CompteurPas &c = banc.compteur();
    QVERIFY(c.perdus() > 0);
    // Each step sent is counted either as done or as lost, never both and never neither.
    QCOMPARE(c.effectues() + c.perdus(), c.envoyes());
    banc.findChild<QPushButton *>(QStringLiteral("remiseAZeroPas"))->click();
    // c is a reference, so after the click it reads the counts the reset left, all zero.
    QCOMPARE(c.envoyes() + c.effectues() + c.perdus(), std::uint64_t(0));
}

void TestFenetreChronogramme::suitLesEcrituresEtLeCurseur()
{
    FenetreChronogramme f(journalEcritures(), nullptr, true, ORIGINE);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY(DlPortWritePortUchar(ADRESSE_PORT, 6));
    // Recorded 10 s past the write: following shows the last write, not
    // the present, so that a run that ended stays in view.
    f.avancerJusqua(JournalEcritures::maintenantNs() + 10'000'000'000);
    const HistoriqueChronogramme &h = f.enregistreur().historique();
    QCOMPARE(h.points.dernier().octet, std::uint8_t(6));
    VueChronogramme *vue = f.vue();
    const double xEcriture = vue->vue().xDe(millisecondesDepuis(h.points.dernier().instantNs, ORIGINE));
    QVERIFY(xEcriture > vue->largeurTraces() - 20 && xEcriture <= vue->largeurTraces());

    // The cursor reads the byte in hexadecimal and D3..D0, the currents and the bearings.
    QTest::mouseMove(vue, QPoint(int(chronogramme::largeurEtiquettes + xEcriture) + 3, vue->height() / 2));
    const QString lecture = f.findChild<QLabel *>(QStringLiteral("curseur"))->text();
    // 0x06 is 0110, D2 and D1 set, which the view reads as both coils at +1.
    QVERIFY2(lecture.contains(QStringLiteral("octet 0x06 (D3..D0 = 0110)")), qPrintable(lecture));
    QVERIFY(lecture.contains(QStringLiteral("bobine 1 : +1 · bobine 2 : +1")));
    QVERIFY(lecture.contains(QStringLiteral("champ : ")));
    QVERIFY(lecture.contains(QStringLiteral("aiguille : ")));
}

void TestFenetreChronogramme::rouePanoramiqueEtSuivre()
{
    FenetreChronogramme f(journalEcritures(), nullptr, true, ORIGINE);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    VueChronogramme *vue = f.vue();
    auto *suivre = f.findChild<QCheckBox *>(QStringLiteral("suivre"));
    QVERIFY(suivre->isChecked());

    const QPointF sous(chronogramme::largeurEtiquettes + 200, 100);
    // The time under pixel 200 of the traces before zooming, used to check the wheel zooms around
    // the pointer.
    const double tempsSous = vue->vue().tempsA(200);
    const double echelle = vue->vue().msParPixel;
    // An angle delta of +120 is one notch forward, which must zoom in and so lower msParPixel.
    QWheelEvent roue(sous, vue->mapToGlobal(sous), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(vue, &roue);
    QVERIFY(vue->vue().msParPixel < echelle);
    // Within half a pixel: the view keeps to the axis's pixels.
    QVERIFY(std::abs(vue->vue().tempsA(200) - tempsSous) <= vue->vue().msParPixel / 2 + 1e-9);
    QVERIFY(!suivre->isChecked()); // zooming stops the following

    const double debut = vue->vue().debutMs;
    QTest::mousePress(vue, Qt::LeftButton, Qt::NoModifier, QPoint(300, 100));
    // The move event is built by hand so that it carries the held left button; the drag is 40
    // pixels to the right.
    QMouseEvent glisse(QEvent::MouseMove, QPointF(340, 100), vue->mapToGlobal(QPointF(340, 100)), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vue, &glisse);
    QTest::mouseRelease(vue, Qt::LeftButton, Qt::NoModifier, QPoint(340, 100));
    // Dragging right by 40 pixels moves the start earlier by 40 × msParPixel, for instance 400 ms
    // at 10 ms a pixel.
    QCOMPARE(vue->vue().debutMs, debut - 40 * vue->vue().msParPixel);

    suivre->setChecked(true);
    // Checking the box again turns following back on, which brings the last write back near the
    // right edge.
    QVERIFY(vue->suit());
    const double xFin = vue->vue().xDe(
        millisecondesDepuis(f.enregistreur().historique().points.dernier().instantNs, ORIGINE));
    QVERIFY(xFin > vue->largeurTraces() - 20);
}

void TestFenetreChronogramme::vueActivePendantUneExecution()
{
    Form1 form1;
    form1.show();
    form1.findChild<QPushButton *>(QStringLiteral("Command5"))->click();
    FenetreChronogramme *f = form1.chronogramme();
    QVERIFY(QTest::qWaitForWindowExposed(f));
    VueChronogramme *vue = f->vue();
    auto *d3 = form1.findChild<QPushButton *>(QStringLiteral("D3"));
    auto *effacer = f->findChild<QPushButton *>(QStringLiteral("effacer"));
    QSignalSpy clicsD3(d3, &QPushButton::clicked);
    QSignalSpy clicsEffacer(effacer, &QPushButton::clicked);

    PiloteExecution pilote(&form1);
    QSignalSpy fin(&pilote, &PiloteExecution::terminee);
    QVERIFY(pilote.demarrer(planLong()));
    // Waiting for two writes at the fake backend makes sure the run is under way before input is
    // tried.
    QTRY_VERIFY(dorsal->ecritures().size() >= 2);

    // The diagram's own pointer input goes through: the wheel zooms, the
    // cursor reads, the switch follows again.
    const double echelle = vue->vue().msParPixel;
    const QPoint sous(int(chronogramme::largeurEtiquettes) + 100, 80);
    QTest::mouseMove(vue, sous);
    // A negative delta is a notch backward, which zooms out and so raises msParPixel.
    QWheelEvent roue(QPointF(sous), QPointF(vue->mapToGlobal(sous)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(vue, &roue);
    QVERIFY(vue->vue().msParPixel > echelle);
    // The earlier mouseMove set the cursor, showing that pointer moves still reach the view during
    // the run.
    QVERIFY(vue->curseurMs().has_value());
    QTest::mouseClick(f->findChild<QCheckBox *>(QStringLiteral("suivre")), Qt::LeftButton);
    QVERIFY(vue->suit());

    // Everything else stays refused: the main window's toggle, the
    // diagram's own buttons, keys other than Escape.
    QTest::mouseClick(d3, Qt::LeftButton);
    QTest::mouseClick(effacer, Qt::LeftButton);
    QTest::keyClick(vue, Qt::Key_Space);
    // No clicked signal from the main window's D3 or the diagram's Effacer, and Space did not stop
    // the run.
    QCOMPARE(clicsD3.count(), 0);
    QCOMPARE(clicsEffacer.count(), 0);
    QVERIFY(pilote.enCours());

    QTest::keyClick(vue, Qt::Key_Escape);
    // The count check covers a terminee signal already emitted before wait() is called.
    QVERIFY(fin.count() == 1 || fin.wait());
    QCOMPARE(pilote.derniereFin(), FinSequence::Arretee);
    // Stopping leaves 0 as the last byte the backend received.
    QCOMPARE(dorsal->ecritures().back(), 0);
}

void TestFenetreChronogramme::dortAuRepos()
{
    // With the bench view, which sleeps and wakes on the same journal.
    ReveilJournal reveil;
    // The bench view and the diagram share one ReveilJournal, so a single journal write must wake
    // both.
    BancSimule banc(journalEcritures(), QRect(), &reveil);
    banc.show();
    FenetreChronogramme f(journalEcritures(), &reveil, true, ORIGINE);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Both views stop their timers once nothing moves; the 15 s timeouts leave room for the
    // bench's needle to settle.
    QTRY_VERIFY_WITH_TIMEOUT(!banc.suiviActif(), 15000);
    // The needle settles, nothing is written: no timer runs.
    QTRY_VERIFY_WITH_TIMEOUT(!f.suiviActif(), 15000);
    // A write must wake both views, and the diagram then records byte 4.
    QVERIFY(DlPortWritePortUchar(ADRESSE_PORT, 4));
    QTRY_VERIFY(f.suiviActif());
    QVERIFY(banc.suiviActif());
    QCOMPARE(f.enregistreur().historique().points.dernier().octet, std::uint8_t(4));
    QTRY_VERIFY_WITH_TIMEOUT(!f.suiviActif(), 15000);
    f.hide();
    // While hidden, the window must not be woken; processEvents delivers any pending wake-up
    // before the check.
    QVERIFY(DlPortWritePortUchar(ADRESSE_PORT, 0));
    QCoreApplication::processEvents();
    QVERIFY(!f.suiviActif()); // hidden, it stays asleep
}

// A run writing faster than the frames is followed at the bench view's
// slower rate, and at display rate again once it slows down.
void TestFenetreChronogramme::cadenceMoindreQuandLesEcrituresDepassentLesImages()
{
    FenetreChronogramme f(journalEcritures(), nullptr, true, ORIGINE);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // Following starts at PERIODE_MS.
    QCOMPARE(f.periodeSuivi(), FenetreChronogramme::PERIODE_MS);
    QElapsedTimer duree;
    duree.start();
    std::uint8_t octet = 1;
    while (f.periodeSuivi() != FenetreChronogramme::PERIODE_RAPIDE_MS && duree.elapsed() < 5000) {
        // Bursts of 8 writes every 2 ms, alternating 1 and 2 through octet ^= 3, until the period
        // switches or 5 s pass.
        for (int k = 0; k < 8; ++k, octet ^= 3)
            QVERIFY(DlPortWritePortUchar(ADRESSE_PORT, octet));
        QTest::qWait(2);
    }
    QCOMPARE(f.periodeSuivi(), FenetreChronogramme::PERIODE_RAPIDE_MS);
    // Once the writes stop, the period must fall back to PERIODE_MS within QTRY's default timeout.
    QTRY_COMPARE(f.periodeSuivi(), FenetreChronogramme::PERIODE_MS);
    // Leaves the port at 0 for the tests after this one.
    QVERIFY(DlPortWritePortUchar(ADRESSE_PORT, 0));
}

void TestFenetreChronogramme::effacer()
{
    FenetreChronogramme f(journalEcritures(), nullptr, true, ORIGINE);
    QVERIFY(DlPortWritePortUchar(ADRESSE_PORT, 2));
    QVERIFY(DlPortWritePortUchar(ADRESSE_PORT, 4));
    f.avancerJusqua(JournalEcritures::maintenantNs());
    // At least one point more than the two writes, as the history also starts with a point.
    QVERIFY(f.enregistreur().historique().points.taille() >= 3);
    f.findChild<QPushButton *>(QStringLiteral("effacer"))->click();
    // Clearing keeps one point, the byte in force (4), so the traces still start from the current
    // state.
    QCOMPARE(f.enregistreur().historique().points.taille(), std::size_t(1));
    QCOMPARE(f.enregistreur().historique().points[0].octet, std::uint8_t(4));
    QCOMPARE(f.findChild<QLabel *>(QStringLiteral("compteurs"))->text(),
             QStringLiteral("pas envoyés : 0 · effectués : 0 · pas perdus : 0"));
    // The port was not touched.
    QCOMPARE(dorsal->ecritures(), (std::vector<int>{2, 4}));
}

void TestFenetreChronogramme::phasesDeLaDerniereExecution()
{
    FenetreChronogramme f(journalEcritures(), nullptr, true, ORIGINE);
    QWidget fenetre;
    OptionsExecution options;
    // The phases are read right after demarrer, with no wait for terminee.
    options.synchrone = true;
    PiloteExecution pilote(&fenetre, options);
    // Half step with a repeated value: each step once, in order.
    QVERIFY(pilote.demarrer(PlanSequence{{2, 6, 4, 7, 3, 15, 12, 14, 2}, 1, std::chrono::milliseconds(0)}));
    f.avancerJusqua(JournalEcritures::maintenantNs());
    const QStringList lignes = f.textePhases().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lignes.size(), 9);
    QCOMPARE(lignes.at(0), QStringLiteral("n\toctet\tD3\tD2\tD1\tD0\tbobine 1\tbobine 2\tchamp"));
    // Byte 2 is 0010, D1 alone: coil 1 at +1, coil 2 at 0, field N; byte 6 (0110) below gives
    // +1,+1 and NE.
    QCOMPARE(lignes.at(1), QStringLiteral("1\t2\t0\t0\t1\t0\t+1\t0\tN"));
    QCOMPARE(lignes.at(2), QStringLiteral("2\t6\t0\t1\t1\t0\t+1\t+1\tNE"));
    QCOMPARE(lignes.at(6), QStringLiteral("6\t15\t1\t1\t1\t1\t-1\t-1\tSO"));
    QCOMPARE(lignes.at(8), QStringLiteral("8\t14\t1\t1\t1\t0\t+1\t-1\tNO"));
    auto *table = f.findChild<QTableWidget *>(QStringLiteral("phases"));
    // The header goes only into the copied text; the table has the eight step rows.
    QCOMPARE(table->rowCount(), 8);
    auto *confirmation = f.findChild<QLabel *>(QStringLiteral("confirmationCopie"));
    QVERIFY(confirmation);
    QVERIFY(confirmation->text().isEmpty());
    f.findChild<QPushButton *>(QStringLiteral("copier"))->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), f.textePhases());
    // The click says what it did, for a few seconds.
    QCOMPARE(confirmation->text(), QStringLiteral("Table des phases copiée (8 lignes)."));
    // The confirmation clears after DUREE_CONFIRMATION_MS, with 5 s of slack for a loaded machine.
    QTRY_VERIFY_WITH_TIMEOUT(confirmation->text().isEmpty(), FenetreChronogramme::DUREE_CONFIRMATION_MS + 5000);
    // Step numbers of that run: 1 for its first write.
    const HistoriqueChronogramme &h = f.enregistreur().historique();
    std::uint32_t plusGrand = 0;
    for (std::size_t i = 0; i < h.points.taille(); ++i)
        plusGrand = std::max(plusGrand, h.points[i].pas);
    // Eleven steps: the nine cycle bytes, the first byte written again and the closing 0.
    QCOMPARE(plusGrand, std::uint32_t(9 + 1 + 1)); // the cycle, the first again, the closing 0
}

void TestFenetreChronogramme::ecrituresDavantLOuverture_data()
{
    QTest::addColumn<int>("capacite");
    QTest::addColumn<int>("anciennes"); // writes the ring dropped
    QTest::newRow("tout dans le journal") << 256 << 0;
    // 10 cycles of 4 bytes plus the closing 0 make 41 writes; a ring of 32 drops the 9 oldest.
    QTest::newRow("anneau dépassé") << 32 << 41 - 32;
}

// Opened after a run, the diagram shows it, with the bench view's counts
// (the bench view followed from the start), or says which writes the
// journal no longer held.
void TestFenetreChronogramme::ecrituresDavantLOuverture()
{
    QFETCH(int, capacite);
    QFETCH(int, anciennes);
    JournalEcritures journal{std::size_t(capacite)};
    const std::int64_t origine = JournalEcritures::maintenantNs();
    // The bench is built before the writes, so it follows them from the start.
    BancSimule banc(journal);
    std::int64_t t = origine + 1'000'000;
    for (int cycle = 0; cycle < 10; ++cycle) {
        for (std::uint8_t octet : {2, 4, 3, 12}) {
            journal.consigner(octet, t);
            t += 30'000'000;
        }
    }
    journal.consigner(0, t);
    banc.avancerJusqua(JournalEcritures::maintenantNs());

    FenetreChronogramme f(journal, nullptr, true, origine);
    const HistoriqueChronogramme &h = f.enregistreur().historique();
    QCOMPARE(h.debutNs, origine);
    // One starting point plus each write still held: 42 with the full journal, 33 when 9 were
    // dropped.
    QCOMPARE(h.points.taille(), std::size_t(1 + 41 - anciennes));
    QCOMPARE(h.points.dernier().instantNs, t);
    auto *note = f.findChild<QLabel *>(QStringLiteral("anciennes"));
    // The note is shown only when the journal lost writes before the window opened.
    QCOMPARE(note->isVisibleTo(&f), anciennes > 0);
    const QString compteurs = f.findChild<QLabel *>(QStringLiteral("compteurs"))->text();
    if (anciennes) {
        QCOMPARE(note->text(), QStringLiteral("Les %1 écritures les plus anciennes n'étaient plus dans le journal : le "
                                              "chronogramme et ses comptes commencent après elles.")
                                   .arg(anciennes));
    } else {
        // With nothing dropped, the window's counts must match the bench's, which saw every write.
        QCOMPARE(compteurs, QStringLiteral("pas envoyés : %1 · effectués : %2 · pas perdus : %3")
                                .arg(banc.compteur().envoyes())
                                .arg(banc.compteur().effectues())
                                .arg(banc.compteur().perdus()));
        QVERIFY(banc.compteur().perdus() > 0);
    }
}

// F and "Dernière exécution" frame the last run, and stop the following.
void TestFenetreChronogramme::cadrerLaDerniereExecution()
{
    FenetreChronogramme f(journalEcritures(), nullptr, true, ORIGINE);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QWidget fenetre;
    PiloteExecution pilote(&fenetre);
    QSignalSpy fin(&pilote, &PiloteExecution::terminee);
    QVERIFY(pilote.demarrer(PlanSequence{{2, 4, 3, 12}, 5, std::chrono::milliseconds(2)}));
    QVERIFY(fin.wait());
    f.avancerJusqua(JournalEcritures::maintenantNs() + 5'000'000'000);
    const std::optional<PlageExecution> plage = f.enregistreur().plageExecution(
        registreExecutions().derniere()->generation);
    QVERIFY(plage);
    // 5 cycles of 4 bytes give 20 writes, so at least 19 gaps of 2 ms, 38 ms in all.
    QVERIFY(plage->finNs - plage->debutNs >= 19 * 2'000'000);

    for (const bool touche : {true, false}) {
        // Each trigger starts from the same narrow view with following on, so the key and the
        // button are checked alike.
        f.vue()->definirVue(VueTemps{0, 50});
        f.vue()->definirSuivi(true);
        if (touche)
            QTest::keyClick(&f, Qt::Key_F);
        else
            f.findChild<QPushButton *>(QStringLiteral("cadrerExecution"))->click();
        const VueTemps &v = f.vue()->vue();
        QVERIFY(!f.vue()->suit());
        const double xDebut = v.xDe(millisecondesDepuis(plage->debutNs, ORIGINE));
        const double xFin = v.xDe(millisecondesDepuis(plage->finNs, ORIGINE));
        // The run's start lands MARGE_CADRAGE pixels in and its end the same margin before the
        // right edge, within a pixel.
        QVERIFY2(std::abs(xDebut - FenetreChronogramme::MARGE_CADRAGE) <= 1, qPrintable(QString::number(xDebut)));
        QVERIFY(std::abs(xFin - (f.vue()->largeurTraces() - FenetreChronogramme::MARGE_CADRAGE)) <= 1);
    }
}

// A whole journal of 1 ms steps, more than the opening follows in its
// own time: the frames take the rest, and skip none.
void TestFenetreChronogramme::rattrapageSansSauter()
{
    JournalEcritures journal;
    const std::size_t n = journal.capacite();
    // The origin lies n + 1000 ms back, so every write is already in the past when the window
    // opens.
    const std::int64_t origine = JournalEcritures::maintenantNs() - std::int64_t(n + 1000) * 1'000'000;
    for (std::size_t i = 0; i < n; ++i)
        journal.consigner(std::uint8_t(2 << (i % 3)), origine + std::int64_t(i + 1) * 1'000'000);
    FenetreChronogramme f(journal, nullptr, true, origine);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // The window's timer must reach the journal's total; the 30 s timeout allows for a full
    // journal.
    QTRY_COMPARE_WITH_TIMEOUT(f.enregistreur().prochaine(), journal.total(), 30000);
    const HistoriqueChronogramme &h = f.enregistreur().historique();
    // The starting point plus each of the n writes, with no gap and no lost write, shows no write
    // was skipped.
    QCOMPARE(h.points.taille(), n + 1);
    QCOMPARE(h.lacunes.taille(), std::size_t(0));
    QCOMPARE(f.enregistreur().ecrituresPerdues(), std::uint64_t(0));
}

// What another part of the window paints goes over the traces kept.
void TestFenetreChronogramme::surcoucheParDessus()
{
    FenetreChronogramme f(journalEcritures(), nullptr, true, ORIGINE);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    int appels = 0;
    // The overlay counts its calls and paints a 5 × 5 magenta square at the centre of the view.
    f.vue()->definirSurcouche([&appels](QPainter &p, const QSizeF &taille) {
        ++appels;
        p.fillRect(QRectF(taille.width() / 2, taille.height() / 2, 5, 5), Qt::magenta);
    });
    const QImage image = f.vue()->grab().toImage();
    QVERIFY(appels > 0);
    // grab() paints the view, and a pixel 2 inside the square must be magenta, so the overlay is
    // drawn after the traces.
    QCOMPARE(image.pixelColor(f.vue()->width() / 2 + 2, f.vue()->height() / 2 + 2), QColor(Qt::magenta));
}

// Builds the application object and runs the slots; the .moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(TestFenetreChronogramme)
#include "test_fenetre_chronogramme.moc"
