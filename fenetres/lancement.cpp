/*
 * Runs the start-up: the port back end is chosen and opened, and if opening fails the user may
 * continue on the simulated register. The first windows are then built and laid out.
 * ouvrirDorsalLancement makes and opens the back end on an OuvertureEnFond thread, while a local
 * event loop waits for either that job or an end signal. Both opening paths send a failure to
 * proposerApresEchec, which shows the message and may hand back the register. ouvrirFenetres works
 * out the layout with disposerFenetres and shows Form1; only for the simulated register does it
 * also build the bench view and wire the settings dialog and Ctrl+D.
 */
#include "fenetres/lancement.h"

#include "fenetres/carte/choix_carte.h"
#include "fenetres/chronogramme/fenetre_chronogramme.h"
#include "texte/messages_port.h"
#include "fenetres/commande/commande.h"
#include "fenetres/commun.h"
#include "fenetres/reglages/fenetre_reglages.h"
#include "fenetres/disposition.h"
#include "fenetres/placement_fenetres.h"
#include "fenetres/signaux.h"
#include "port/journal.h"
#include "port/registre_simule.h"
#include "port_serie/cartes.h"
#include "port_serie/dorsal_firmata.h"
#include "port_serie/ouverture_fond.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTranslator>

#include <utility>

namespace moteur {

QTranslator *installerTraductionsQt(QCoreApplication &application, const QLocale &locale)
{
    // The windows are placed pixel by pixel for a left-to-right reading; an
    // Arabic or Hebrew catalogue would otherwise mirror every one of them.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    // Parented to `application`, so the translator lives as long as the application does; on a
    // failed load it is deleted here, so no empty catalogue is ever installed.
    auto *traducteur = new QTranslator(&application);
    // QTranslator::load with a locale tries each of the locale's UI languages in turn, looking in
    // Qt's translations directory for files named "qtbase_" followed by the language.
    if (!traducteur->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traducteur;
        return nullptr;
    }
    // Installed only once a catalogue has loaded.
    QCoreApplication::installTranslator(traducteur);
    return traducteur;
}

std::unique_ptr<DorsalPort> creerDorsalLancement(const OptionsLancement &options,
                                                 std::shared_ptr<const Interruption> interruption)
{
    // Copied so that the lambda below can capture the pins by value along with the interruption.
    const Broches broches = options.broches;
    // A named board: a Firmata back end for that path, returned unopened; the interruption lets a
    // background opening be cut short.
    if (options.choix.mode == ModePort::Carte)
        return std::make_unique<DorsalFirmata>(options.choix.chemin, broches, DelaisCarte{}, interruption);
    std::unique_ptr<DorsalPort> dorsal = creerDorsal(options.choix);
    // Only Auto mode whose result is the simulated register goes on to look for a board; every
    // explicit mode, and Auto with a real parallel port, is returned as created.
    if (options.choix.mode != ModePort::Auto || !dorsal->estSimule())
        return dorsal;
    // No parallel port: a board that says who it is, never another serial device.
    if (auto carte = ouvrirCarteArduino(portsCartesPossibles(), [broches, interruption](const std::string &chemin) {
            // Called once for each candidate path; each attempt gets its own back end with the
            // same pins and the same interruption.
            return std::make_unique<DorsalFirmata>(chemin, broches, DelaisCarte{}, interruption);
        }))
        return carte;
    // No board found: Auto's simulated register, still unopened.
    return dorsal;
}

bool proposerSimulationBoite(const QString &message)
{
    BoiteMessage boite(QMessageBox::Warning, QStringLiteral("Port parallèle"), message);
    // The default button, so Enter continues in simulation.
    QPushButton *continuer = boite.addButton(QStringLiteral("Continuer en simulation"), QMessageBox::AcceptRole);
    boite.addButton(QStringLiteral("Quitter"), QMessageBox::RejectRole);
    boite.setDefaultButton(continuer);
    boite.exec();
    // Any way of closing other than "Continuer en simulation" counts as a refusal.
    return boite.clickedButton() == continuer;
}

namespace {

// After a failed opening: the message, and the simulated register if the
// user accepts it.
std::unique_ptr<DorsalPort> proposerApresEchec(std::unique_ptr<DorsalPort> dorsal, const ProposerSimulation &proposer)
{
    // The name and the reason are read now, because the failed back end is destroyed below, before
    // the question is asked.
    const QString nom = QString::fromStdString(dorsal->nom());
    const QString raison = QString::fromStdString(dorsal->errorString());
    // The dynamic_cast chooses the board's message for a Firmata back end and the port's message
    // for any other.
    const QString message = dynamic_cast<const DorsalFirmata *>(dorsal.get())
                                ? messageEchecCarte(nom, dorsal->erreur(), raison)
                                : messageEchecOuverture(nom, dorsal->erreur(), raison);
    // Released before the dialog opens, so the failed back end is not kept for as long as the user
    // takes to answer.
    dorsal.reset();
    if (!proposer(message))
        return nullptr;
    auto simule = std::make_unique<RegistreSimule>();
    // Opened here, so the caller gets an opened back end, as on the success path.
    simule->ouvrir();
    return simule;
}

} // namespace

std::unique_ptr<DorsalPort> ouvrirDorsal(std::unique_ptr<DorsalPort> dorsal, const ProposerSimulation &proposer)
{
    if (dorsal->ouvrir())
        return dorsal;
    // Ownership of the failed back end passes to proposerApresEchec.
    return proposerApresEchec(std::move(dorsal), proposer);
}

std::unique_ptr<DorsalPort> ouvrirDorsalLancement(const OptionsLancement &options, GardienSignaux &signaux,
                                                  bool &finParSignal, const ProposerSimulation &proposer)
{
    // Reset first, so every return below leaves it meaningful.
    finParSignal = false;
    // Simulation mode is opened in place: there is no thread and no interruption to wait on.
    if (options.choix.mode == ModePort::Simulation)
        return ouvrirDorsal(creerDorsalLancement(options), proposer);
    // Shared by the background job and by every board it creates, so interrompre below reaches a
    // board's opening as well.
    auto interruption = std::make_shared<Interruption>();
    std::unique_ptr<DorsalPort> dorsal;
    bool ouvert = false;
    {
        // The lambda writes `dorsal` and `ouvert` by reference on the worker thread; they are read
        // only after this block, once `ouverture` is gone.
        OuvertureEnFond ouverture(
            [&] {
                dorsal = creerDorsalLancement(options, interruption);
                ouvert = dorsal->ouvrir();
            },
            interruption);
        // The loop keeps Qt's events running, so that the signal guard's finDemandee can arrive
        // while the job is still working.
        QEventLoop boucle;
        QObject::connect(&ouverture, &OuvertureEnFond::terminee, &boucle, &QEventLoop::quit);
        QObject::connect(&signaux, &GardienSignaux::finDemandee, &boucle, [&] {
            finParSignal = true;
            boucle.quit();
        });
        // If the job is already over, its terminee may have been emitted before the connection was
        // made, and exec would then wait for nothing.
        if (!ouverture.finie())
            boucle.exec();
        // Any way out of the loop other than the job's end, a signal included, interrupts the job,
        // waits for its thread and is treated as an end by signal.
        if (finParSignal || !ouverture.finie()) {
            ouverture.interrompre();
            ouverture.attendreFin();
            finParSignal = true;
        }
    }
    // Let go without a write, even if it opened meanwhile.
    if (finParSignal)
        return nullptr;
    // Read only once the job is known to have finished.
    if (ouvert)
        return dorsal;
    // `dorsal` is the back end that failed; its name and error make the message shown.
    return proposerApresEchec(std::move(dorsal), proposer);
}

DispositionDemarrage disposerFenetres(const QRect &ecran)
{
    DispositionDemarrage d;
    // The main window's client area plus the frame margins, which is the room it needs on screen.
    const QSize taille = Form1::zoneClient().size().grownBy(CADRE_FENETRE);
    // Maximised when either side is short: an available area 1024 wide against a framed width of
    // 1040 maximises, even if the height fits.
    d.principaleAgrandie = ecran.width() < taille.width() || ecran.height() < taille.height();
    // A maximised main window leaves no room: the view opens minimised.
    if (!d.principaleAgrandie)
        d.banc = placerSansCouvrir(ecran, {Form1::zoneClient(), Commande::zoneClient()}, BancSimule::aPlacer());
    return d;
}

FenetresDemarrage ouvrirFenetres(DorsalPort *dorsal, std::int64_t origineNs, ReveilJournal *reveil,
                                 const Broches &broches)
{
    // The fallback when there is no primary screen: the main window's client size at the origin.
    QRect ecran(QPoint(0, 0), Form1::zoneClient().size());
    if (const QScreen *s = QGuiApplication::primaryScreen())
        ecran = s->availableGeometry();
    const DispositionDemarrage disposition = disposerFenetres(ecran);

    FenetresDemarrage fenetres;
    fenetres.form1 = std::make_unique<Form1>();
    // No back end at all is treated like the simulated one for the timing diagram.
    fenetres.form1->preparerChronogramme(reveil, !dorsal || dorsal->estSimule(), origineNs);
    // The bench's constants kept from an earlier session, for the diagram's
    // model too when there is no bench view.
    fenetres.form1->reglerBanc(lireReglagesBanc(*reglagesUtilisateur()));
    // Ctrl+D in every window of the program (refused during a run, as all
    // input but Escape).
    auto *raccourci = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_D), fenetres.form1.get());
    raccourci->setObjectName(QStringLiteral("raccourciDisposer"));
    raccourci->setContext(Qt::ApplicationShortcut);
    if (disposition.principaleAgrandie)
        fenetres.form1->showMaximized();
    else
        fenetres.form1->show();
    // The bench view exists only for the simulated register.
    if (dorsal && dorsal->estSimule()) {
        // Built with an empty geometry; it is placed below when the layout found room for it.
        fenetres.banc = std::make_unique<BancSimule>(journalEcritures(), QRect(), reveil);
        // Keeps the focus on the main window when the bench view appears.
        fenetres.banc->setAttribute(Qt::WA_ShowWithoutActivating);
        relierChoixCarte(*fenetres.form1, *fenetres.banc, broches);
        fenetres.form1->associerBanc(fenetres.banc.get());
        relierReglages(*fenetres.form1, *fenetres.banc);
        QObject::connect(fenetres.banc.get(), &BancSimule::chronogrammeDemande, fenetres.form1.get(),
                         &Form1::ouvrirChronogramme);
        QObject::connect(fenetres.banc.get(), &BancSimule::essaiVitesseDemande, fenetres.form1.get(),
                         &Form1::ouvrirEssaiVitesse);

        if (disposition.banc.isValid())
            fenetres.banc->placer(disposition.banc);
        // Once the main window is on the screen: the user waits for it first.
        apresPremiereImage(fenetres.form1.get(), fenetres.banc.get(),
                           [banc = fenetres.banc.get(), minimise = !disposition.banc.isValid()] {
                               // With no room found, the bench view opens minimised.
                               minimise ? banc->showMinimized() : banc->show();
                           });
    }
    // The QPointer lets the lambda see a null bench once the bench view is deleted; both
    // connections below use form1 as context, so they end with it.
    const auto disposer = [form1 = fenetres.form1.get(), banc = QPointer<BancSimule>(fenetres.banc.get())] {
        disposerLesFenetres(form1, banc, form1->chronogramme());
    };
    QObject::connect(raccourci, &QShortcut::activated, fenetres.form1.get(), disposer);
    if (fenetres.banc)
        QObject::connect(fenetres.banc.get(), &BancSimule::dispositionDemandee, fenetres.form1.get(), disposer);
    return fenetres;
}

void terminerSurSignal(Form1 &form1)
{
    // Null when no command window exists, which counts as being at rest.
    Commande *commande = form1.commande();
    if (commande && commande->executionEnCours()) {
        // Ends once the run has written its closing 0, as after Escape.
        QObject::connect(
            commande, &Commande::executionTerminee, qApp, [] { QCoreApplication::exit(0); }, Qt::SingleShotConnection);
        commande->arreterExecution();
        return;
    }
    // At rest, as "Quitter": no write, the lines keep their byte.
    QCoreApplication::exit(0);
}

} // namespace moteur
