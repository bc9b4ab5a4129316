#include "fenetres/lancement.h"

#include "port/registre_simule.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

namespace moteur {

std::optional<OptionsLancement> lireOptions(const QStringList &arguments, QString *erreur)
{
    QCommandLineParser analyseur;
    analyseur.setApplicationDescription(
        QStringLiteral("Modélisation d'un moteur pas à pas sur le port parallèle."));
    analyseur.addHelpOption();
    analyseur.addVersionOption();
#ifdef _WIN32
    const QString aide = QStringLiteral("Accès au port : auto (la bibliothèque du pilote de port si elle est "
                                        "installée, sinon le registre simulé) ou simulation.");
    const QString valeurs = QStringLiteral("auto, simulation");
#else
    const QString aide = QStringLiteral("Accès au port : auto (le premier /dev/parport présent, sinon le registre "
                                        "simulé), simulation, ou un périphérique /dev/parportN.");
    const QString valeurs = QStringLiteral("auto, simulation, /dev/parportN");
#endif
    const QCommandLineOption port(QStringLiteral("port"), aide, QStringLiteral("choix"), QStringLiteral("auto"));
    const QCommandLineOption trace(
        QStringLiteral("trace"),
        QStringLiteral("Écrit chaque octet envoyé au port sur la sortie standard (millisecondes, octet)."));
    analyseur.addOption(port);
    analyseur.addOption(trace);
    analyseur.process(arguments);

    const std::optional<ChoixPort> choix = analyserChoixPort(analyseur.value(port).toStdString());
    if (!choix) {
        if (erreur)
            *erreur = QStringLiteral("Valeur de --port inconnue : « %1 ». Valeurs possibles : %2.")
                          .arg(analyseur.value(port), valeurs);
        return std::nullopt;
    }
    return OptionsLancement{*choix, analyseur.isSet(trace)};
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

bool proposerSimulationBoite(const QString &message)
{
    QMessageBox boite(QMessageBox::Warning, QStringLiteral("Port parallèle"), message);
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
    const QString message = messageEchecOuverture(QString::fromStdString(dorsal->nom()), dorsal->erreur(),
                                                  QString::fromStdString(dorsal->errorString()));
    dorsal.reset();
    if (!proposer(message))
        return nullptr;
    auto simule = std::make_unique<RegistreSimule>();
    simule->ouvrir();
    return simule;
}

FenetresDemarrage ouvrirFenetres(DorsalPort *dorsal)
{
    FenetresDemarrage fenetres;
    fenetres.form1 = std::make_unique<Form1>();
    fenetres.form1->show();
    if (dorsal && dorsal->estSimule()) {
        fenetres.banc = std::make_unique<BancSimule>(*static_cast<RegistreSimule *>(dorsal));
        fenetres.banc->setAttribute(Qt::WA_ShowWithoutActivating);
        fenetres.banc->show();
    }
    return fenetres;
}

} // namespace moteur
