#include "fenetres/lancement.h"

#include "fenetres/carte/choix_carte.h"
#include "fenetres/commande/commande.h"
#include "fenetres/commun.h"
#include "port/journal.h"
#include "port/registre_simule.h"
#include "port_serie/cartes.h"
#include "port_serie/dorsal_firmata.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace moteur {

namespace {

#ifdef _WIN32
const char *const AIDE_PORT = "Accès au port : auto (la bibliothèque du pilote de port si elle est installée, "
                              "sinon une carte Arduino sous Firmata, sinon le registre simulé), simulation, "
                              "ou firmata:COMn (une carte sous StandardFirmata).";
const char *const VALEURS_PORT = "auto, simulation, firmata:COMn";
#else
const char *const AIDE_PORT = "Accès au port : auto (le premier /dev/parport présent, sinon une carte Arduino "
                              "sous Firmata, sinon le registre simulé), simulation, un périphérique /dev/parportN, "
                              "ou firmata:/dev/ttyACM0 (une carte sous StandardFirmata).";
const char *const VALEURS_PORT = "auto, simulation, /dev/parportN, firmata:/dev/ttyACMn";
#endif
const char *const AIDE_BROCHES = "Broches de la carte pour D0, D1, D2 et D3 (par défaut 8,9,10,11).";

} // namespace

std::optional<DemandeImmediate> demandeImmediate(const QStringList &arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == QLatin1String("--"))
            break;
        // The value of --port is not an option, whatever it looks like.
        if (a == QLatin1String("--port") || a == QLatin1String("-port") || a == QLatin1String("--broches")
            || a == QLatin1String("-broches")) {
            ++i;
            continue;
        }
        if (a == QLatin1String("-h") || a == QLatin1String("--help") || a == QLatin1String("-?")
            || a == QLatin1String("--help-all"))
            return DemandeImmediate::Aide;
        if (a == QLatin1String("-v") || a == QLatin1String("--version"))
            return DemandeImmediate::Version;
    }
    return std::nullopt;
}

QString texteAide(const QString &programme)
{
    return QStringLiteral("Utilisation : %1 [options]\n"
                          "Modélisation d'un moteur pas à pas sur le port parallèle.\n"
                          "\n"
                          "Options :\n"
                          "  -h, --help       Affiche cette aide.\n"
                          "  -v, --version    Affiche la version du programme.\n"
                          "  --port <choix>   %2\n"
                          "                   Par défaut : auto.\n"
                          "  --broches <n,n,n,n>  %3\n"
                          "  --trace          Écrit chaque octet envoyé au port sur la sortie standard\n"
                          "                   (millisecondes depuis le lancement, octet en hexadécimal).\n")
        .arg(programme, QString::fromUtf8(AIDE_PORT), QString::fromUtf8(AIDE_BROCHES));
}

QString texteVersion(const QString &programme)
{
    return QStringLiteral("%1 %2\n").arg(programme, QStringLiteral(MOTEUR_VERSION));
}

QTranslator *installerTraductionsQt(QCoreApplication &application, const QLocale &locale)
{
    // The windows are placed pixel by pixel for a left-to-right reading; an
    // Arabic or Hebrew catalogue would otherwise mirror every one of them.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    auto *traducteur = new QTranslator(&application);
    if (!traducteur->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete traducteur;
        return nullptr;
    }
    QCoreApplication::installTranslator(traducteur);
    return traducteur;
}

std::optional<OptionsLancement> lireOptions(const QStringList &arguments, QString *erreur)
{
    QCommandLineParser analyseur;
    const QCommandLineOption port(QStringLiteral("port"), QString::fromUtf8(AIDE_PORT), QStringLiteral("choix"),
                                  QStringLiteral("auto"));
    const QCommandLineOption trace(QStringLiteral("trace"), QString());
    const QCommandLineOption broches(QStringLiteral("broches"), QString::fromUtf8(AIDE_BROCHES), QStringLiteral("n,n,n,n"));
    analyseur.addOption(port);
    analyseur.addOption(trace);
    analyseur.addOption(broches);
    const auto refuser = [erreur](const QString &texte) {
        if (erreur)
            *erreur = texte;
        return std::nullopt;
    };
    if (!analyseur.parse(arguments)) {
        const QStringList inconnues = analyseur.unknownOptionNames();
        if (!inconnues.isEmpty())
            return refuser(QStringLiteral("Option inconnue : « %1 ». Voir --help.").arg(inconnues.first()));
        if (analyseur.errorText().contains(QLatin1String("broches")))
            return refuser(QStringLiteral("Il manque la valeur de --broches, par exemple --broches 8,9,10,11."));
        return refuser(QStringLiteral("Il manque la valeur de --port. Valeurs possibles : %1.")
                           .arg(QString::fromUtf8(VALEURS_PORT)));
    }
    if (!analyseur.positionalArguments().isEmpty())
        return refuser(QStringLiteral("Argument inattendu : « %1 ». Voir --help.")
                           .arg(analyseur.positionalArguments().first()));

    const std::optional<ChoixPort> choix = analyserChoixPort(analyseur.value(port).toStdString());
    if (!choix)
        return refuser(QStringLiteral("Valeur de --port inconnue : « %1 ». Valeurs possibles : %2.")
                           .arg(analyseur.value(port), QString::fromUtf8(VALEURS_PORT)));
    OptionsLancement options{*choix, analyseur.isSet(trace), BROCHES_PAR_DEFAUT};
    if (analyseur.isSet(broches)) {
        if (choix->mode != ModePort::Carte && choix->mode != ModePort::Auto)
            return refuser(QStringLiteral("--broches ne sert qu'avec une carte (--port firmata:… ou --port auto)."));
        std::string raison;
        const std::optional<Broches> b = analyserBroches(analyseur.value(broches).toStdString(), &raison);
        if (!b)
            return refuser(QStringLiteral("Valeur de --broches refusée : « %1 » : %2.")
                               .arg(analyseur.value(broches), QString::fromStdString(raison)));
        options.broches = *b;
    }
    return options;
}

std::unique_ptr<DorsalPort> creerDorsalLancement(const OptionsLancement &options)
{
    const Broches broches = options.broches;
    if (options.choix.mode == ModePort::Carte)
        return std::make_unique<DorsalFirmata>(options.choix.chemin, broches);
    std::unique_ptr<DorsalPort> dorsal = creerDorsal(options.choix);
    if (options.choix.mode != ModePort::Auto || !dorsal->estSimule())
        return dorsal;
    // No parallel port: a board that says who it is, never another serial device.
    if (auto carte = ouvrirCarteArduino(portsCartesPossibles(), [broches](const std::string &chemin) {
            return std::make_unique<DorsalFirmata>(chemin, broches);
        }))
        return carte;
    return dorsal;
}

QString messageEchecOuverture(const QString &nom, ErreurPort erreur, const QString &raison)
{
    QString remede;
    switch (erreur) {
#ifdef _WIN32
    case ErreurPort::PermissionRefusee:
    case ErreurPort::PeripheriqueIntrouvable:
        remede = QStringLiteral("Installez une fois, en tant qu'administrateur, le pilote d'accès au port livré "
                                "avec sa bibliothèque, et placez la bibliothèque à côté du programme.");
        break;
#else
    case ErreurPort::PermissionRefusee:
        remede = QStringLiteral("Pour utiliser le port sans être administrateur, ajoutez votre compte au groupe "
                                "« lp » (sudo adduser $USER lp), puis fermez la session et rouvrez-la.");
        break;
    case ErreurPort::PeripheriqueIntrouvable:
        remede = QStringLiteral("Vérifiez que l'ordinateur a un port parallèle et que ses modules sont chargés "
                                "(sudo modprobe parport_pc ppdev).");
        break;
#endif
    case ErreurPort::PortOccupe:
    case ErreurPort::DelaiDepasse:
        remede = QStringLiteral("Un autre programme (une imprimante, par exemple) utilise le port : fermez-le, "
                                "puis relancez ce programme.");
        break;
    default:
        remede = QStringLiteral("Vérifiez le port et son câble, puis relancez ce programme.");
        break;
    }
    return QStringLiteral("Le port parallèle %1 n'a pas pu être ouvert : %2.\n\n%3\n\n"
                          "Vous pouvez continuer avec le registre simulé (le banc est alors montré à l'écran) "
                          "ou quitter.")
        .arg(nom, raison, remede);
}

QString messageEchecCarte(const QString &nom, ErreurPort erreur, const QString &raison, bool enCours)
{
    QString remede;
    switch (erreur) {
#ifndef _WIN32
    case ErreurPort::PermissionRefusee:
        remede = QStringLiteral("Pour utiliser la carte sans être administrateur, ajoutez votre compte au groupe "
                                "« dialout » (sudo adduser $USER dialout), puis fermez la session et rouvrez-la.");
        break;
#endif
    case ErreurPort::PeripheriqueIntrouvable:
        remede = QStringLiteral("Vérifiez que la carte est branchée et le nom de son port (/dev/ttyACM0 ou "
                                "/dev/ttyUSB0 sous Linux, COM3 par exemple sous Windows).");
        break;
    case ErreurPort::PortOccupe:
    case ErreurPort::DelaiDepasse:
        remede = QStringLiteral("Un autre programme (le moniteur série de l'IDE Arduino, par exemple) utilise le "
                                "port : fermez-le, puis réessayez.");
        break;
    case ErreurPort::ReponseInattendue:
        remede = QStringLiteral("Chargez dans la carte le programme StandardFirmata (IDE Arduino : Fichier › "
                                "Exemples › Firmata › StandardFirmata, puis Téléverser), puis réessayez.");
        break;
    default:
        remede = QStringLiteral("Vérifiez la carte et son câble USB, puis réessayez.");
        break;
    }
    const QString suite = enCours ? QStringLiteral("Le registre simulé reste utilisé.")
                                  : QStringLiteral("Vous pouvez continuer avec le registre simulé (le banc est alors "
                                                   "montré à l'écran) ou quitter.");
    return QStringLiteral("La carte %1 n'a pas pu être ouverte : %2.\n\n%3\n\n%4").arg(nom, raison, remede, suite);
}

bool proposerSimulationBoite(const QString &message)
{
    QMessageBox boite(QMessageBox::Warning, QStringLiteral("Port parallèle"), message);
    appliquerApparenceFenetre(&boite);
    QPushButton *continuer = boite.addButton(QStringLiteral("Continuer en simulation"), QMessageBox::AcceptRole);
    boite.addButton(QStringLiteral("Quitter"), QMessageBox::RejectRole);
    boite.setDefaultButton(continuer);
    boite.exec();
    return boite.clickedButton() == continuer;
}

std::unique_ptr<DorsalPort> ouvrirDorsal(std::unique_ptr<DorsalPort> dorsal, const ProposerSimulation &proposer)
{
    if (dorsal->ouvrir())
        return dorsal;
    const QString nom = QString::fromStdString(dorsal->nom());
    const QString raison = QString::fromStdString(dorsal->errorString());
    const QString message = dynamic_cast<const DorsalFirmata *>(dorsal.get())
                                ? messageEchecCarte(nom, dorsal->erreur(), raison)
                                : messageEchecOuverture(nom, dorsal->erreur(), raison);
    dorsal.reset();
    if (!proposer(message))
        return nullptr;
    auto simule = std::make_unique<RegistreSimule>();
    simule->ouvrir();
    return simule;
}

namespace {

// Room a frame takes round a client area, title bar included.
constexpr int CADRE_LARGEUR = 16;
constexpr int CADRE_HAUTEUR = 40;

bool principaleTient(const QRect &ecran)
{
    const QSize taille = Form1::zoneClient().size();
    return ecran.width() >= taille.width() + CADRE_LARGEUR && ecran.height() >= taille.height() + CADRE_HAUTEUR;
}

} // namespace

DispositionDemarrage disposerFenetres(const QRect &ecran)
{
    DispositionDemarrage d;
    d.principaleAgrandie = !principaleTient(ecran);
    // A maximised main window leaves no room: the view opens minimised.
    if (!d.principaleAgrandie)
        d.banc = BancSimule::placePres(ecran, Form1::zoneClient(), Commande::zoneClient());
    return d;
}

FenetresDemarrage ouvrirFenetres(DorsalPort *dorsal, ReveilJournal *reveil, const Broches &broches)
{
    QRect ecran(QPoint(0, 0), Form1::zoneClient().size());
    if (const QScreen *s = QGuiApplication::primaryScreen())
        ecran = s->availableGeometry();
    const DispositionDemarrage disposition = disposerFenetres(ecran);

    FenetresDemarrage fenetres;
    fenetres.form1 = std::make_unique<Form1>();
    fenetres.form1->preparerChronogramme(reveil, !dorsal || dorsal->estSimule());
    if (disposition.principaleAgrandie)
        fenetres.form1->showMaximized();
    else
        fenetres.form1->show();
    if (dorsal && dorsal->estSimule()) {
        fenetres.banc = std::make_unique<BancSimule>(journalEcritures(), QRect(), reveil);
        fenetres.banc->setAttribute(Qt::WA_ShowWithoutActivating);
        relierChoixCarte(*fenetres.form1, *fenetres.banc, broches);
        QObject::connect(fenetres.banc.get(), &BancSimule::chronogrammeDemande, fenetres.form1.get(),
                         &Form1::ouvrirChronogramme);
        if (disposition.banc.isValid())
            fenetres.banc->placer(disposition.banc);
        // Once the main window is on the screen: the user waits for it first.
        apresPremiereImage(fenetres.form1.get(), fenetres.banc.get(),
                           [banc = fenetres.banc.get(), minimise = !disposition.banc.isValid()] {
                               minimise ? banc->showMinimized() : banc->show();
                           });
    }
    return fenetres;
}

void terminerSurSignal(Form1 &form1)
{
    Commande *commande = form1.commande();
    if (commande && commande->executionEnCours()) {
        // Ends once the run has written its closing 0, as after Escape.
        QObject::connect(commande, &Commande::executionTerminee, qApp, [] { QCoreApplication::exit(0); },
                         Qt::SingleShotConnection);
        commande->arreterExecution();
        return;
    }
    // At rest, as "Quitter": no write, the lines keep their byte.
    QCoreApplication::exit(0);
}

namespace {

// What the toolkit said while starting, kept until we know whether it could.
QtMessageHandler gestionnairePrecedent = nullptr;
QList<std::pair<QtMsgType, QString>> *messagesRetenus = nullptr;
QMessageLogContext contexteVide;

void retenirMessage(QtMsgType type, const QMessageLogContext &contexte, const QString &message)
{
    if (type == QtFatalMsg) {
        // Without a display the toolkit cannot start and would abort: say
        // why in French and end cleanly; nothing was written to any port.
        const QByteArray texte = messageSansAffichage().toLocal8Bit();
        std::fwrite(texte.constData(), 1, std::size_t(texte.size()), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (messagesRetenus)
        messagesRetenus->append({type, message});
    else if (gestionnairePrecedent)
        gestionnairePrecedent(type, contexte, message);
}

} // namespace

QString messageSansAffichage()
{
    return QStringLiteral(
        "moteur-pas-a-pas : aucun affichage graphique n'a été trouvé, la fenêtre ne peut pas s'ouvrir.\n"
        "Lancez le programme depuis une session de bureau (X11 ou Wayland) ; à distance, connectez-vous avec "
        "« ssh -X ». Les options --help et --version fonctionnent sans affichage.\n");
}

GardeDemarrage::GardeDemarrage()
{
    messagesRetenus = new QList<std::pair<QtMsgType, QString>>;
    gestionnairePrecedent = qInstallMessageHandler(retenirMessage);
}

GardeDemarrage::~GardeDemarrage()
{
    QList<std::pair<QtMsgType, QString>> *retenus = messagesRetenus;
    messagesRetenus = nullptr;
    qInstallMessageHandler(gestionnairePrecedent);
    // The toolkit started: what it had to say goes out as usual.
    for (const auto &[type, message] : *retenus)
        qt_message_output(type, contexteVide, message);
    delete retenus;
}

} // namespace moteur
