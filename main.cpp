#include "modele/axe_temps.h"
#include "fenetres/commun.h"
#include "fenetres/defaut_port.h"
#include "fenetres/lancement.h"
#include "fenetres/reveil_journal.h"
#include "fenetres/signaux.h"
#include "port/journal.h"
#include "port/processus.h"
#include "port/trace.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

int main(int argc, char *argv[])
{
    // The zero of every time the program shows: --trace's and the timing diagram's.
    const auto debut = std::chrono::steady_clock::now();
    const std::int64_t origineNs
        = std::chrono::duration_cast<std::chrono::nanoseconds>(debut.time_since_epoch()).count();
    // Before anything opens a descriptor or the toolkit draws a breath.
    moteur::preparerProcessus();

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const auto demande = moteur::demandeImmediate(arguments)) {
        const QString texte = *demande == moteur::DemandeImmediate::Aide
                                  ? moteur::texteAide(QStringLiteral("moteur-pas-a-pas"))
                                  : moteur::texteVersion(QStringLiteral("moteur-pas-a-pas"));
        std::fputs(texte.toLocal8Bit().constData(), stdout);
        return 0;
    }

    // Side by side with the toolkit's connection to the display.
    moteur::ChargementPolices polices;
    std::optional<QApplication> application;
    {
        const moteur::GardeDemarrage garde;
        application.emplace(argc, argv);
    }
    moteur::installerTraductionsQt(*application);
    // The desktop entry's id: the dock and the Wayland compositor link the
    // windows to the entry's name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("fr.bancdidactique.MoteurPasAPas"));
    QApplication::setApplicationName(QStringLiteral("moteur-pas-a-pas"));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationVersion(QStringLiteral(MOTEUR_VERSION));

    QString erreur;
    const auto options = moteur::lireOptions(QApplication::arguments(), &erreur);
    if (!options) {
        // The fonts' thread first: the toolkit's end must not meet it half done.
        polices.attendre();
        std::fprintf(stderr, "%s\n", qPrintable(erreur));
        return 2;
    }

    // From here an end signal waits for the event loop instead of killing
    // the program between two writes.
    moteur::GardienSignaux signaux;
    // During the failed-opening question: as "Quitter" there.
    QObject::connect(&signaux, &moteur::GardienSignaux::finDemandee, &signaux, [] { QCoreApplication::exit(1); });
    polices.attendre();
    moteur::appliquerApparence();
    // Waits up to 5 s for a board: an end signal meanwhile ends the program
    // at once, nothing written, as "Quitter" would.
    bool finParSignal = false;
    auto dorsal = moteur::ouvrirDorsalLancement(*options, signaux, finParSignal);
    if (finParSignal)
        return 0;
    if (!dorsal)
        return 1;
    moteur::DorsalPort *actif = dorsal.get();
    moteur::installerDorsal(std::move(dorsal));
    std::unique_ptr<moteur::Trace> trace;
    if (options->trace)
        trace = std::make_unique<moteur::Trace>(1, debut, moteur::journalEcritures());
    moteur::SignaleurDefauts signaleur;
    signaleur.installer();
    moteur::ReveilJournal reveil;

    int code = 0;
    {
        const moteur::FenetresDemarrage fenetres = moteur::ouvrirFenetres(actif, origineNs, &reveil, options->broches);
        QObject::disconnect(&signaux, &moteur::GardienSignaux::finDemandee, &signaux, nullptr);
        QObject::connect(&signaux, &moteur::GardienSignaux::finDemandee, fenetres.form1.get(),
                         [form1 = fenetres.form1.get()] { moteur::terminerSurSignal(*form1); });
        code = QApplication::exec();
    }
    // Released without a write: the lines keep their last byte.
    moteur::installerDorsal(nullptr);
    trace.reset();
    return code;
}
