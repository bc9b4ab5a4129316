#include "fenetres/banc/banc_simule.h"
#include "fenetres/commun.h"
#include "fenetres/defaut_port.h"
#include "fenetres/form1/form1.h"
#include "fenetres/lancement.h"
#include "port/registre_simule.h"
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
    auto *simule = dorsal->estSimule() ? static_cast<moteur::RegistreSimule *>(dorsal.get()) : nullptr;
    moteur::installerDorsal(std::move(dorsal));
    if (options->trace)
        moteur::definirObservateurEcriture(moteur::observateurTrace(stdout, debut));
    moteur::SignaleurDefauts signaleur;
    signaleur.installer();

    int code = 0;
    {
        moteur::Form1 form1;
        form1.show();
        std::unique_ptr<moteur::BancSimule> banc;
        if (simule) {
            banc = std::make_unique<moteur::BancSimule>(*simule);
            banc->setAttribute(Qt::WA_ShowWithoutActivating);
            banc->show();
        }
        code = QApplication::exec();
    }
    // Released without a write: the lines keep their last byte.
    moteur::definirObservateurEcriture({});
    moteur::installerDorsal(nullptr);
    return code;
}
