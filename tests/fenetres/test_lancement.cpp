/*
 * Tests the program's start-up path. It covers opening the port back end, with an offer to fall
 * back to simulation when the opening fails, and port faults raised on another thread being
 * reported on the GUI thread. It also covers work deferred until the main window's first paint,
 * placing the main window and bench view for various screens, and refusing the layout shortcut
 * during a run. Further cases stop the program on SIGTERM or Escape, even with a blocked trace
 * pipe, and load Qt's own translated texts. Each case that needs a back end installs its own
 * through installerDorsal. Windows are driven by finding children by object name and clicking them
 * or typing into them.
 */
#include "commun/faux_dorsal.h"
#include "fenetres/chronogramme/fenetre_chronogramme.h"
#include "fenetres/defaut_port.h"
#include "fenetres/commande/commande.h"
#include "fenetres/commun.h"
#include "fenetres/disposition.h"
#include "fenetres/lancement.h"
#include "fenetres/placement_fenetres.h"
#include "fenetres/signaux.h"
#include "port/journal.h"
#include "port/processus.h"
#include "port/trace.h"
#include "port/registre_simule.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <thread>

using namespace moteur;

namespace {

// A back end whose opening fails the way the system would make it fail.
class DorsalFerme : public DorsalPort
{
public:
    // Keeps the error kind and reason to report on every opening, and a pointer to a flag owned by
    // the test, which any write sets, so the test can prove the port was never written after a
    // failed opening.
    DorsalFerme(ErreurPort erreur, std::string raison, bool *ecrit) : erreur_(erreur), raison_(raison), ecrit_(ecrit) {}
    std::string nom() const override { return "/dev/parport0"; }
    // Always fails, after recording the configured error through definirErreur, as a refused
    // system opening would.
    bool ouvrir() override
    {
        definirErreur(erreur_, raison_);
        return false;
    }
    bool lireDonnees(std::uint8_t &) override { return false; }
    // Any write marks the caller's flag and fails; the tests expect the flag to stay false.
    bool ecrireDonnees(std::uint8_t) override
    {
        *ecrit_ = true;
        return false;
    }
    void fermer() override {}

private:
    ErreurPort erreur_;
    std::string raison_;
    // Not owned: it points to a local of the test, which must outlive this back end.
    bool *ecrit_;
};

} // namespace

// Each private slot is a Qt Test case; a slot ending in _data feeds rows to the case of the same
// name, which reads them with QFETCH.
class TestLancement : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void echecCarteAuDemarrage();
    void echecOuvertureProposeLaSimulation_data();
    void echecOuvertureProposeLaSimulation();
    void defautSignaleDepuisUnAutreFil();
    void apresPremiereImage();
    void bancSimuleSeulementSansPortReel_data();
    void bancSimuleSeulementSansPortReel();
    void disposerAuClavierEtAuBouton_data();
    void disposerAuClavierEtAuBouton();
    void disposerRefusePendantUneExecution();
    void chronogrammeNeCouvrePasLeBanc();
    void disposition_data();
    void disposition();
    void signalDeFin_data();
    void signalDeFin();
    void traceBloqueeEchapArrete();
    void textesDeQtDansLaLangue_data();
    void textesDeQtDansLaLangue();
};

// Qt Test runs this after every case: removing the installed back end and clearing the fault
// handler so the next case starts with neither.
void TestLancement::cleanup()
{
    installerDorsal(nullptr);
    definirGestionnaireDefaut({});
}

// A board that cannot be opened at start: the proposal names the device and asks whether it is
// plugged in, and since the callback accepts it, the result is a simulated back end rather than
// none.
void TestLancement::echecCarteAuDemarrage()
{
    OptionsLancement options;
    options.choix = {ModePort::Carte, "/dev/ttyACM-absent"};
    QString propose;
    // The callback receives the proposal text; returning true stands for the user agreeing to
    // continue in simulation.
    auto dorsal = ouvrirDorsal(creerDorsalLancement(options), [&](const QString &m) {
        propose = m;
        return true;
    });
    QVERIFY2(propose.contains(QStringLiteral("La carte /dev/ttyACM-absent")), qPrintable(propose));
    QVERIFY2(propose.contains(QStringLiteral("branchée")), qPrintable(propose));
    QVERIFY(dorsal && dorsal->estSimule());
}

void TestLancement::echecOuvertureProposeLaSimulation_data()
{
    QTest::addColumn<bool>("continuer");
    QTest::newRow("continuer") << true;
    QTest::newRow("quitter") << false;
}

// For a permission refusal, the proposal must quote the system's reason and contain "lp". Refusing
// gives no back end at all, and accepting gives a simulated one. In both rows the back end that
// failed to open is never written.
void TestLancement::echecOuvertureProposeLaSimulation()
{
    QFETCH(bool, continuer);
    bool ecrit = false;
    QString propose;
    auto dorsal = ouvrirDorsal(
        std::make_unique<DorsalFerme>(ErreurPort::PermissionRefusee, "permission refusée (Permission denied)", &ecrit),
        [&](const QString &m) {
            propose = m;
            return continuer;
        });
    QVERIFY(propose.contains(QStringLiteral("Permission denied")));
    QVERIFY(propose.contains(QStringLiteral("lp")));
    QVERIFY(!ecrit);
    // The result exists exactly when the callback agreed to continue: true gives a back end, false
    // gives a null pointer.
    QCOMPARE(bool(dorsal), continuer);
    if (dorsal)
        QVERIFY(dorsal->estSimule());
}

// A port fault on a worker thread reaches the SignaleurDefauts: one signal and one open box,
// further faults only counted while that box is open, and a new signal, saying the port still
// fails, once it is closed.
void TestLancement::defautSignaleDepuisUnAutreFil()
{
    auto d = std::make_unique<FauxDorsal>();
    FauxDorsal *dorsal = d.get();
    installerDorsal(std::move(d));
    SignaleurDefauts signaleur;
    signaleur.installer();
    QSignalSpy signale(&signaleur, &SignaleurDefauts::defautSignale);

    // Makes accesses fail from the first one on, as the false result of the write below shows.
    dorsal->echouerAPartirDe(0);
    bool resultat = true;
    // The write runs on a separate std::thread, joined at once; the report must still cross to the
    // GUI thread through the event loop, hence the QTRY_ checks that follow.
    std::thread fil([&] { resultat = DlPortWritePortUchar(ADRESSE_PORT, 5); });
    fil.join();
    QVERIFY(!resultat);
    QTRY_COMPARE(signale.count(), 1);
    QVERIFY(signaleur.boiteOuverte());
    const QString premier = signale.at(0).at(0).toString();
    QVERIFY2(premier.startsWith(QStringLiteral("L'accès au port /dev/parport-test a échoué")), qPrintable(premier));
    QVERIFY(premier.contains(QStringLiteral("Input/output error")));

    // While the box is open, further faults do not stack more boxes.
    DlPortWritePortUchar(ADRESSE_PORT, 6);
    // The second fault is counted (2 in all) but, the box being open, emits no second signal.
    QTRY_COMPARE(signaleur.nombreDefauts(), 2);
    QCOMPARE(signale.count(), 1);

    // Once read, a new fault says the port still fails.
    signaleur.boiteOuverte()->close();
    // Closing is not immediate: waiting until no box is open is needed, else the next fault would
    // be absorbed as one more fault under the open box.
    QTRY_VERIFY(!signaleur.boiteOuverte());
    DlPortReadPortUchar(ADRESSE_PORT);
    QTRY_COMPARE(signale.count(), 2);
    QVERIFY(signale.at(1).at(0).toString().contains(QStringLiteral("toujours")));
}

// An event filter counts the window's paints. One callback is registered with a live context and
// one with a context destroyed before the window is shown.
void TestLancement::apresPremiereImage()
{
    // Called once, after the window's first paint, and never for a context
    // that is gone.
    QWidget fenetre;
    fenetre.resize(200, 100);
    int peintures = 0, appels = 0, peinturesAvantAppel = -1;
    // Counts Paint events reaching the window; returning false lets every event through, so the
    // window still paints.
    struct Compteur : QObject
    {
        int *peintures;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                ++*peintures;
            return false;
        }
    } compteur;
    compteur.peintures = &peintures;
    fenetre.installEventFilter(&compteur);
    QObject contexte;
    moteur::apresPremiereImage(&fenetre, &contexte, [&] {
        ++appels;
        peinturesAvantAppel = peintures;
    });
    auto disparu = std::make_unique<QObject>();
    bool appelDisparu = false;
    moteur::apresPremiereImage(&fenetre, disparu.get(), [&] { appelDisparu = true; });
    // The context dies before any paint: its callback must never run.
    disparu.reset();
    // While the window is hidden nothing paints, so after 50 ms nothing may have been called.
    QTest::qWait(50);
    QCOMPARE(appels, 0);
    fenetre.show();
    QTRY_COMPARE(appels, 1);
    // peinturesAvantAppel is taken inside the callback: at least 1 proves it ran after a paint,
    // not merely at show().
    QVERIFY(peinturesAvantAppel >= 1);
    // A repaint after the first: the call count must stay at 1.
    fenetre.update();
    QTest::qWait(50);
    QCOMPARE(appels, 1);
    QVERIFY(!appelDisparu);
}

void TestLancement::bancSimuleSeulementSansPortReel_data()
{
    QTest::addColumn<bool>("simule");
    QTest::newRow("registre simulé") << true;
    QTest::newRow("port réel") << false;
}

// The bench view (fenetres.banc) exists only over the simulated register. Its showing waits for
// the main window's first paint, it takes no activation and it has no parent widget. The main
// window's maximised state follows disposerFenetres for the current screen.
void TestLancement::bancSimuleSeulementSansPortReel()
{
    QFETCH(bool, simule);
    std::unique_ptr<DorsalPort> d;
    if (simule)
        d = std::make_unique<RegistreSimule>();
    else
        d = std::make_unique<FauxDorsal>();
    DorsalPort *dorsal = d.get();
    installerDorsal(std::move(d));

    const FenetresDemarrage fenetres = ouvrirFenetres(dorsal, JournalEcritures::maintenantNs());
    QVERIFY(fenetres.form1 && fenetres.form1->isVisible());
    QCOMPARE(bool(fenetres.banc), simule);
    // As the screen allows (the headless screen: 800 x 600).
    const DispositionDemarrage place = disposerFenetres(QGuiApplication::primaryScreen()->availableGeometry());
    QCOMPARE(fenetres.form1->isMaximized(), place.principaleAgrandie);
    if (simule) {
        // Shown once the main window has painted: the user waits for that first.
        QVERIFY(!fenetres.banc->isVisible());
        QTRY_VERIFY(fenetres.banc->isVisible());
        // An invalid bench place means no room: the bench must then be minimised.
        QCOMPARE(fenetres.banc->isMinimized(), !place.banc.isValid());
        QVERIFY(fenetres.banc->testAttribute(Qt::WA_ShowWithoutActivating));
        QVERIFY(!fenetres.banc->parentWidget());
    }
    // The main window keeps the focus on D3 either way.
    QCOMPARE(fenetres.form1->focusWidget(), fenetres.form1->findChild<QWidget *>(QStringLiteral("D3")));
}

// Ctrl+D in any window, or the bench view's button, lays the open windows
// out for the screen: the bench view comes back from minimised beside the
// main window (on the headless screen, over it: no room).
void TestLancement::disposerAuClavierEtAuBouton_data()
{
    QTest::addColumn<bool>("clavier");
    QTest::newRow("Ctrl+D") << true;
    QTest::newRow("Disposer les fenêtres") << false;
}

// The bench is minimised and the Commande window opened and active. Then either Ctrl+D typed in
// Commande or the bench's "disposer" button must restore the bench and place both windows where
// disposer puts them, leaving Commande active.
void TestLancement::disposerAuClavierEtAuBouton()
{
    QFETCH(bool, clavier);
    auto r = std::make_unique<RegistreSimule>();
    DorsalPort *dorsal = r.get();
    installerDorsal(std::move(r));
    const FenetresDemarrage fenetres = ouvrirFenetres(dorsal, JournalEcritures::maintenantNs());
    QTRY_VERIFY(fenetres.banc->isVisible());
    fenetres.banc->showMinimized();
    fenetres.form1->findChild<QPushButton *>(QStringLiteral("Command1"))->click(); // Enregistrer une séquence
    Commande *commande = fenetres.form1->commande();
    QVERIFY(QTest::qWaitForWindowActive(commande));

    if (clavier)
        QTest::keyClick(commande, Qt::Key_D, Qt::ControlModifier);
    else
        fenetres.banc->findChild<QPushButton *>(QStringLiteral("disposer"))->click();
    QTRY_VERIFY(!fenetres.banc->isMinimized());
    // With the frames the platform gives.
    const QRect ecran = fenetres.form1->screen()->availableGeometry();
    const QRect g = fenetres.form1->geometry(), f = fenetres.form1->frameGeometry();
    // Frame margins from geometry against frameGeometry: a client left at 8 with a frame left at 0
    // gives a left margin of 8. When the platform reports no frame, the margins are null and
    // CADRE_FENETRE is used instead.
    const QMargins cadre(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    // One rectangle per window, in the order given: index 0 the main window, index 1 the bench
    // view.
    const std::vector<QRect> attendues = disposer(ecran, {principaleAPlacer(), BancSimule::aPlacer()},
                                                  cadre.isNull() ? CADRE_FENETRE : cadre);
    QCOMPARE(fenetres.form1->geometry(), attendues[0]);
    QCOMPARE(fenetres.banc->geometry(), attendues[1]);
    // The focus stays where it was.
    QVERIFY(commande->isActiveWindow());
}

// During a run, Ctrl+D is refused as all input but Escape, which still
// stops the run.
void TestLancement::disposerRefusePendantUneExecution()
{
    // The bench is put at a known place, then a long run started (5 in Text1_0, 100000 in Text2).
    // Neither Ctrl+D nor the bench's button may end the run or move the bench; Escape then stops
    // it with FinSequence::Arretee.
    auto d = std::make_unique<RegistreSimule>();
    DorsalPort *dorsal = d.get();
    installerDorsal(std::move(d));
    const FenetresDemarrage fenetres = ouvrirFenetres(dorsal, JournalEcritures::maintenantNs());
    QTRY_VERIFY(fenetres.banc->isVisible());
    // A place at (100, 200) with the bench's minimum size; the bench still being there at the end
    // shows that no layout request acted.
    const QRect ailleurs(QPoint(100, 200), BancSimule::tailleMinimum());
    fenetres.banc->showNormal();
    fenetres.banc->placer(ailleurs);
    fenetres.form1->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    Commande *commande = fenetres.form1->commande();
    QVERIFY(QTest::qWaitForWindowActive(commande));
    commande->findChild<QLineEdit *>(QStringLiteral("Text1_0"))->setText(QStringLiteral("5"));
    commande->findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(QStringLiteral("100000"));
    QSignalSpy fin(commande, &Commande::executionTerminee);
    commande->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    QVERIFY(commande->executionEnCours());

    QTest::keyClick(commande, Qt::Key_D, Qt::ControlModifier);
    QTest::mouseClick(fenetres.banc->findChild<QPushButton *>(QStringLiteral("disposer")), Qt::LeftButton);
    // Lets any queued layout request act before the checks, so a refusal is not mistaken for a
    // delay.
    QCoreApplication::processEvents();
    QVERIFY(commande->executionEnCours());

    QTest::keyClick(commande, Qt::Key_Escape);
    QTRY_COMPARE(fin.count(), 1);
    QCOMPARE(commande->derniereFin(), FinSequence::Arretee);
    QCOMPARE(fenetres.banc->geometry(), ailleurs);
}

// The diagram opens clear of the bench view: on the headless screen there
// is no room beside the windows, so it goes over the main window only, on
// the screen, at its minimum size.
void TestLancement::chronogrammeNeCouvrePasLeBanc()
{
    // After laying the windows out, the diagram opened from the bench must lie within the screen,
    // keep its frame clear of the bench's frame and be at least its minimum size hint.
    auto r = std::make_unique<RegistreSimule>();
    DorsalPort *dorsal = r.get();
    installerDorsal(std::move(r));
    const FenetresDemarrage fenetres = ouvrirFenetres(dorsal, JournalEcritures::maintenantNs());
    QTRY_VERIFY(fenetres.banc->isVisible());
    fenetres.banc->findChild<QPushButton *>(QStringLiteral("disposer"))->click();
    QTRY_VERIFY(!fenetres.banc->isMinimized());
    fenetres.banc->findChild<QPushButton *>(QStringLiteral("chronogramme"))->click();
    QWidget *chronogramme = fenetres.form1->chronogramme();
    QVERIFY(chronogramme && chronogramme->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(chronogramme));
    const QRect ecran = chronogramme->screen()->availableGeometry();
    QVERIFY(ecran.contains(chronogramme->frameGeometry()));
    QVERIFY(!chronogramme->frameGeometry().intersects(fenetres.banc->frameGeometry()));
    QVERIFY(chronogramme->width() >= chronogramme->minimumSizeHint().width());
    QVERIFY(chronogramme->height() >= chronogramme->minimumSizeHint().height());
}

// Common screens, by their available area: the main window maximised only
// where its layout does not fit; the bench view beside it where it fits
// with its texts 9 pixels high or more, else minimised (a null place).
void TestLancement::disposition_data()
{
    // ecran is the available area, agrandie whether the main window is expected maximised, banc
    // the expected bench place, with a null QRect for minimised.
    QTest::addColumn<QRect>("ecran");
    QTest::addColumn<bool>("agrandie");
    QTest::addColumn<QRect>("banc");
    QTest::newRow("800x600") << QRect(0, 0, 800, 600) << true << QRect();
    QTest::newRow("1024x768") << QRect(0, 0, 1024, 768) << false << QRect(8, 600, 693, 160);
    // The 1024x768 place ends at y 600 + 160 = 760, below the 738 pixels left by a taskbar, and
    // this row expects no place.
    QTest::newRow("1024x768, barre des tâches") << QRect(0, 0, 1024, 738) << false << QRect();
    QTest::newRow("1280x800") << QRect(0, 0, 1280, 800) << false << QRect(8, 600, 832, 192);
    QTest::newRow("1366x768") << QRect(0, 0, 1366, 768) << false << QRect(8, 600, 693, 160);
    QTest::newRow("1280x1024") << QRect(0, 0, 1280, 1024) << false << QRect(8, 600, 1040, 240);
    // Here the bench goes to the right of the main window, from x 850 to 850 + 1040 = 1890, within
    // the 1920 width.
    QTest::newRow("1920x1080, barre des tâches") << QRect(0, 0, 1920, 1040) << false << QRect(850, 32, 1040, 240);
    // Between these two rows the main window switches from maximised to not between 840 and 841
    // pixels of width.
    QTest::newRow("juste trop étroit") << QRect(0, 0, 840, 1024) << true << QRect();
    QTest::newRow("juste assez") << QRect(0, 0, 841, 572) << false << QRect();
}

// Beyond the expected values, any valid bench place must lie on the screen, overlap neither the
// main window's nor the Commande window's client area, and be tall enough for its texts.
void TestLancement::disposition()
{
    QFETCH(QRect, ecran);
    QFETCH(bool, agrandie);
    QFETCH(QRect, banc);
    const DispositionDemarrage d = disposerFenetres(ecran);
    QCOMPARE(d.principaleAgrandie, agrandie);
    QCOMPARE(d.banc, banc);
    if (d.banc.isValid()) {
        QVERIFY(ecran.contains(d.banc));
        QVERIFY(!d.banc.intersects(Form1::zoneClient()));
        QVERIFY(!d.banc.intersects(Commande::zoneClient()));
        // The 9-pixel text rule in integer form, multiplied out instead of divided.
        QVERIFY(d.banc.height() * banc_simule::pixelsMin >= 9 * BancSimule::HAUTEUR);
    }
}

// An end signal during a run stops it as Escape does, 0 written, then the
// program ends; at rest it ends with nothing written.
void TestLancement::signalDeFin_data()
{
    QTest::addColumn<bool>("enExecution");
    QTest::newRow("pendant une exécution") << true;
    QTest::newRow("au repos") << false;
}

// GardienSignaux turns SIGTERM into finDemandee, connected to terminerSurSignal for this form1.
// The signal is raised from a zero timer, so it arrives while exec() runs. exec() must return 0; a
// 20 s guard exits with 3 so a hang fails instead of blocking.
void TestLancement::signalDeFin()
{
    QFETCH(bool, enExecution);
    auto d = std::make_unique<FauxDorsal>();
    FauxDorsal *dorsal = d.get();
    installerDorsal(std::move(d));
    GardienSignaux signaux;
    QVERIFY(signaux.actif());
    Form1 form1;
    form1.show();
    QObject::connect(&signaux, &GardienSignaux::finDemandee, &form1, [&form1] { terminerSurSignal(form1); });

    form1.findChild<QPushButton *>(QStringLiteral("Command1"))->click(); // Enregistrer une séquence
    Commande *commande = form1.commande();
    QVERIFY(commande);
    if (enExecution) {
        // Long steps: only the signal can end this run in time.
        commande->findChild<QLineEdit *>(QStringLiteral("Text1_0"))->setText(QStringLiteral("5"));
        commande->findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(QStringLiteral("100000"));
        commande->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        QVERIFY(commande->executionEnCours());
        // Waits until the run has put 5 on the port, so the signal arrives mid-run.
        QTRY_VERIFY(!dorsal->ecritures().empty() && dorsal->ecritures().back() == 5);
    }
    // Drops the writes recorded so far, so the final comparison sees only what the ending writes.
    dorsal->oublier();
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    QTimer garde;
    garde.setSingleShot(true);
    // Exit code 3 makes the QCOMPARE on exec() fail if the signal never ends the loop.
    connect(&garde, &QTimer::timeout, [] { QCoreApplication::exit(3); });
    garde.start(20000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!commande->executionEnCours());
    // Mid-run, a single 0 written by the stop; at rest, nothing at all.
    QCOMPARE(dorsal->ecritures(), enExecution ? std::vector<int>{0} : std::vector<int>{});
}

// `--trace | sleep 120`: nobody reads the trace; a delay-0 run fills the
// pipe, and Escape still stops it at once with 0 on the lines.
void TestLancement::traceBloqueeEchapArrete()
{
    // The trace writes to a pipe whose read end nobody reads. A delay-0 run soon fills it, and
    // Escape must still end the run with 0 in the register and as the last journal byte.
    auto r = std::make_unique<RegistreSimule>();
    RegistreSimule *registre = r.get();
    installerDorsal(std::move(r));
    preparerProcessus(); // as the program does first: no death by SIGPIPE
    int tuyau[2];
    QCOMPARE(::pipe(tuyau), 0);
    ::fcntl(tuyau[1], F_SETPIPE_SZ, 4096);
    const int nul = ::open("/dev/null", O_WRONLY);
    auto trace = std::make_unique<Trace>(tuyau[1], std::chrono::steady_clock::now(), journalEcritures(), nul);

    Form1 form1;
    form1.show();
    form1.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    Commande *commande = form1.commande();
    commande->findChild<QLineEdit *>(QStringLiteral("Text1_0"))->setText(QStringLiteral("5"));
    commande->findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(QStringLiteral("0"));
    commande->findChild<QLineEdit *>(QStringLiteral("Text3"))->setText(QStringLiteral("1000000000"));
    QSignalSpy fin(commande, &Commande::executionTerminee);
    // The journal's total before the run, so the check below counts only this run's writes.
    const std::uint64_t avant = journalEcritures().total();
    commande->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    QVERIFY(commande->executionEnCours());
    // Far more writes than lines the pipe can hold: the trace is stuck.
    QTRY_VERIFY(journalEcritures().total() - avant > 100000);
    QTest::keyClick(commande, Qt::Key_Escape);
    QTRY_COMPARE(fin.count(), 1);
    QCOMPARE(commande->derniereFin(), FinSequence::Arretee);
    QCOMPARE(registre->valeur(), std::uint8_t(0));
    QCOMPARE(int(journalEcritures().derniere()->octet), 0);
    ::close(tuyau[0]); // the trace then fails and ends at once
    // Destroyed only after the read end is closed.
    trace.reset();
    ::close(tuyau[1]);
    ::close(nul);
}

// What a user reads on a menu entry: no mnemonic, no shortcut.
static QString texteLu(const QString &texte)
{
    // Keeps the text before the first tab, then removes every '&': "&Copy\tCtrl+C" reads "Copy".
    return texte.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
}

// Qt's own texts, from the system's catalogues as the installed program
// finds them; the layout stays left to right even for a right-to-left
// language.
void TestLancement::textesDeQtDansLaLangue_data()
{
    // langue is the locale to load, catalogue whether Qt's catalogue for it is expected, annuler
    // and copier the expected Cancel button and Copy entry texts.
    QTest::addColumn<QString>("langue");
    QTest::addColumn<bool>("catalogue");
    QTest::addColumn<QString>("annuler");
    QTest::addColumn<QString>("copier");
    QTest::newRow("français") << "fr_FR" << true << "Annuler"
                              << "Copier";
    QTest::newRow("français du Canada, par la langue") << "fr_CA" << true << "Annuler"
                                                       << "Copier";
    QTest::newRow("allemand") << "de_DE" << true << "Abbrechen"
                              << "Kopieren";
    QTest::newRow("anglais") << "en_US" << true << "Cancel"
                             << "Copy";
    // Translated texts in a right-to-left language; the checks at the end still expect a
    // left-to-right layout.
    QTest::newRow("arabe, de droite à gauche") << "ar_EG" << true << "ألغِ"
                                               << "انسخ";
    // No catalogue: installerTraductionsQt gives null and Qt's built-in English texts remain.
    QTest::newRow("breton, sans catalogue") << "br_FR" << false << "Cancel"
                                            << "Copy";
}

void TestLancement::textesDeQtDansLaLangue()
{
    QFETCH(QString, langue);
    QFETCH(bool, catalogue);
    QFETCH(QString, annuler);
    QFETCH(QString, copier);
    // A null result stands for no catalogue found; the expected bool says which rows have one.
    const std::unique_ptr<QTranslator> traducteur(installerTraductionsQt(*qApp, QLocale(langue)));
    QCOMPARE(bool(traducteur), catalogue);

    QMessageBox boite;
    boite.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(boite.button(QMessageBox::Cancel)->text(), annuler);

    QLineEdit texte(QStringLiteral("5"));
    const std::unique_ptr<QMenu> menu(texte.createStandardContextMenu());
    QStringList entrees;
    for (const QAction *action : menu->actions())
        entrees << texteLu(action->text());
    // On failure, the message lists every entry read, separated by " / ".
    QVERIFY2(entrees.contains(copier), qPrintable(entrees.join(QStringLiteral(" / "))));

    QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    QCOMPARE(texte.layoutDirection(), Qt::LeftToRight);
}

QTEST_MAIN(TestLancement)
#include "test_lancement.moc"
