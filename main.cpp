#include "fenetres/commun.h"
#include "fenetres/defaut_port.h"
#include "fenetres/lancement.h"
#include "port/trace.h"

#include <QApplication>

#include <chrono>
#include <cstdio>

int main(int argc, char *argv[])
{
    const auto debut = std::chrono::steady_clock::now();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("moteur-pas-a-pas"));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationVersion(QStringLiteral(MOTEUR_VERSION));

    QString erreur;
    const auto options = moteur::lireOptions(QApplication::arguments(), &erreur);
    if (!options) {
        std::fprintf(stderr, "%s\n", qPrintable(erreur));
        return 2;
    }

    moteur::appliquerApparence();
    auto dorsal = moteur::ouvrirDorsal(moteur::creerDorsal(options->choix));
    if (!dorsal)
        return 1;
    moteur::DorsalPort *actif = dorsal.get();
    moteur::installerDorsal(std::move(dorsal));
    if (options->trace)
        moteur::definirObservateurEcriture(moteur::observateurTrace(stdout, debut));
    moteur::SignaleurDefauts signaleur;
    signaleur.installer();

    int code = 0;
    {
        const moteur::FenetresDemarrage fenetres = moteur::ouvrirFenetres(actif);
        code = QApplication::exec();
    }
    // Released without a write: the lines keep their last byte.
    moteur::definirObservateurEcriture({});
    moteur::installerDorsal(nullptr);
    return code;
}
