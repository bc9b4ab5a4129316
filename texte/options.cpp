/*
 * Reads the command line in two ways. demandeImmediate() scans the raw arguments for a help or
 * version request, and lireOptions() parses them with QCommandLineParser into launch options or a
 * French error. GardeDemarrage holds back the toolkit's messages while it exists. A fatal message
 * ends the program with a French text about the missing display. The other messages are replayed
 * when the guard is destroyed. The guard's state lives in file-level variables that its
 * constructor sets and its destructor restores.
 */
#include "texte/options.h"

#include <QCommandLineParser>
#include <QList>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace moteur {

namespace {

#ifdef _WIN32
// Help text and accepted values depend on the platform; the Windows forms name no /dev/parport
// device.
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
    // Index 0 is the program name. The scan stops at "--", after which nothing counts as an
    // option.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        if (a == QLatin1String("--"))
            break;
        // The value of --port is not an option, whatever it looks like.
        if (a == QLatin1String("--port") || a == QLatin1String("-port") || a == QLatin1String("--broches")
            || a == QLatin1String("-broches")) {
            // Skips the value that follows, so "--port -h" does not ask for help. The single-dash
            // spellings are skipped the same way.
            ++i;
            continue;
        }
        // The first help or version argument wins: "-v -h" gives the version.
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
    // The placeholders take the program name and the platform's help for the port and the pins.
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
                          "                   (millisecondes depuis le lancement, octet en hexadécimal).\n"
                          "\n"
                          "Dans le programme, F1 ouvre le guide. Le manuel : man moteur-pas-a-pas\n")
        .arg(programme, QString::fromUtf8(AIDE_PORT), QString::fromUtf8(AIDE_BROCHES));
}

QString texteVersion(const QString &programme)
{
    return QStringLiteral("%1 %2\n").arg(programme, QStringLiteral(MOTEUR_VERSION));
}

std::optional<OptionsLancement> lireOptions(const QStringList &arguments, QString *erreur)
{
    // Only --port, --trace and --broches are added to the parser, so -h or -v reaching it are
    // unknown options.
    QCommandLineParser analyseur;
    // The default "auto" makes an absent --port read as "auto".
    const QCommandLineOption port(QStringLiteral("port"), QString::fromUtf8(AIDE_PORT), QStringLiteral("choix"),
                                  QStringLiteral("auto"));
    const QCommandLineOption trace(QStringLiteral("trace"), QString());
    const QCommandLineOption broches(QStringLiteral("broches"), QString::fromUtf8(AIDE_BROCHES),
                                     QStringLiteral("n,n,n,n"));
    analyseur.addOption(port);
    analyseur.addOption(trace);
    analyseur.addOption(broches);
    const auto refuser = [erreur](const QString &texte) {
        if (erreur)
            *erreur = texte;
        return std::nullopt;
    };
    // Parsing fails on an unknown option or on an option without its value. The parser's error
    // text is searched for "broches" to tell a missing --broches value from a missing --port
    // value, the only other option that takes one.
    if (!analyseur.parse(arguments)) {
        const QStringList inconnues = analyseur.unknownOptionNames();
        if (!inconnues.isEmpty())
            return refuser(QStringLiteral("Option inconnue : « %1 ». Voir --help.").arg(inconnues.first()));
        if (analyseur.errorText().contains(QLatin1String("broches")))
            return refuser(QStringLiteral("Il manque la valeur de --broches, par exemple --broches 8,9,10,11."));
        return refuser(QStringLiteral("Il manque la valeur de --port. Valeurs possibles : %1.")
                           .arg(QString::fromUtf8(VALEURS_PORT)));
    }
    // No positional argument is accepted.
    if (!analyseur.positionalArguments().isEmpty())
        return refuser(
            QStringLiteral("Argument inattendu : « %1 ». Voir --help.").arg(analyseur.positionalArguments().first()));

    const std::optional<ChoixPort> choix = analyserChoixPort(analyseur.value(port).toStdString());
    if (!choix)
        return refuser(QStringLiteral("Valeur de --port inconnue : « %1 ». Valeurs possibles : %2.")
                           .arg(analyseur.value(port), QString::fromUtf8(VALEURS_PORT)));
    // The default pins stay unless --broches is given and valid.
    OptionsLancement options{*choix, analyseur.isSet(trace), BROCHES_PAR_DEFAUT};
    if (analyseur.isSet(broches)) {
        // --broches is accepted only with a board or "auto", and refused with any other port mode.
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

namespace {

// What the toolkit said while starting, kept until we know whether it could.
QtMessageHandler gestionnairePrecedent = nullptr;
// Non-null only between the guard's construction and destruction; this decides whether a message
// is held or passed on.
QList<std::pair<QtMsgType, QString>> *messagesRetenus = nullptr;
// Replayed messages go out with an empty context, because the original one is not kept.
QMessageLogContext contexteVide;

void retenirMessage(QtMsgType type, const QMessageLogContext &contexte, const QString &message)
{
    if (type == QtFatalMsg) {
        // Without a display the toolkit cannot start and would abort: say
        // why in French and end cleanly; nothing was written to any port.
        const QByteArray texte = messageSansAffichage().toLocal8Bit();
        std::fwrite(texte.constData(), 1, std::size_t(texte.size()), stderr);
        std::fflush(stderr);
        // _Exit ends the process at once, without destructors or atexit handlers, after the text
        // has been flushed.
        std::_Exit(1);
    }
    // Outside the guard, messages go to the handler that was installed before, if there was one.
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
    // From here until the destructor runs, every non-fatal message is held in this list.
    messagesRetenus = new QList<std::pair<QtMsgType, QString>>;
    gestionnairePrecedent = qInstallMessageHandler(retenirMessage);
}

GardeDemarrage::~GardeDemarrage()
{
    // The list is detached and the previous handler restored before the replay, so replayed
    // messages go to the usual output and are not held again.
    QList<std::pair<QtMsgType, QString>> *retenus = messagesRetenus;
    messagesRetenus = nullptr;
    qInstallMessageHandler(gestionnairePrecedent);
    // The toolkit started: what it had to say goes out as usual.
    for (const auto &[type, message] : *retenus)
        qt_message_output(type, contexteVide, message);
    delete retenus;
}

} // namespace moteur
