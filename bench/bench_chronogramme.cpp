// The timing diagram's costs: what the journal costs the writer per write,
// the time to paint one frame of a 10 s window of 1 ms steps, whole (as an
// export) and following a run as the window does (its tiles kept), and the
// processor time of the process with the diagram open and following a run
// of 1 ms steps (the window shown on the current platform: run it under
// Xvfb for the figures of bench/README.md).
//
// Usage: bench_chronogramme [seconds of the run]   (default 10)

#include "modele/enregistreur.h"
#include "fenetres/chronogramme/fenetre_chronogramme.h"
#include "images/chronogramme.h"
#include "images/toile_chronogramme.h"
#include "fenetres/chronogramme/vue_chronogramme.h"
#include "fenetres/commande/pilote_execution.h"
#include "fenetres/commun.h"
#include "fenetres/reveil_journal.h"
#include "port/journal.h"
#include "port/port.h"
#include "port/registre_simule.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace moteur;

namespace {

double mediane(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double secondesProcesseur()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) * 1e-6;
}

// Writer's cost: consigner() alone, in a tight loop, as the port calls it.
void coutJournal()
{
    JournalEcritures journal;
    const int n = 10'000'000;
    std::vector<double> essais;
    for (int essai = 0; essai < 5; ++essai) {
        const auto debut = std::chrono::steady_clock::now();
        for (int i = 0; i < n; ++i)
            journal.consigner(std::uint8_t(i));
        essais.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - debut).count()
                         / n);
    }
    std::printf("journal: %.1f ns par écriture (médiane de 5 × %d, horloge lue à chaque écriture)\n", mediane(essais),
                n);
}

// One frame of a 10 s window of 1 ms steps (10 000 writes in view).
void tempsImage()
{
    JournalEcritures journal;
    EnregistreurChronogramme enregistreur(journal);
    const std::int64_t t0 = JournalEcritures::maintenantNs() + 1'000'000'000;
    const std::uint8_t pas[4] = {2, 4, 3, 12};
    for (int i = 0; i < 12'000; ++i) {
        journal.consigner(pas[i % 4], t0 + std::int64_t(i) * 1'000'000);
        if (i % 1000 == 999)
            enregistreur.avancerJusqua(t0 + std::int64_t(i) * 1'000'000);
    }
    enregistreur.avancerJusqua(t0 + 12'000'000'000LL);
    const QSize taille(1130, 470);
    const double largeur = taille.width() - chronogramme::largeurEtiquettes;
    const VueTemps vue = VueTemps::ajustee(millisecondesDepuis(t0 + 1'000'000'000, t0),
                                           millisecondesDepuis(t0 + 11'000'000'000LL, t0), largeur);
    QImage image(taille, QImage::Format_RGB32);
    std::vector<double> essais;
    for (int essai = 0; essai < 60; ++essai) {
        QElapsedTimer chrono;
        chrono.start();
        QPainter p(&image);
        OptionsPeinture options;
        options.origineNs = t0;
        peindreChronogramme(p, taille, enregistreur.historique(), vue, options);
        p.end();
        essais.push_back(double(chrono.nsecsElapsed()) / 1e6);
    }
    std::printf("image: %.2f ms (médiane de 60 ; min %.2f, max %.2f) pour 10 s de pas de 1 ms, %d × %d px\n",
                mediane(essais), *std::min_element(essais.begin(), essais.end()),
                *std::max_element(essais.begin(), essais.end()), taille.width(), taille.height());
}

// Opening the window after a long run: the recorder catches up with a
// whole journal of 1 ms steps (2^18 writes), as the window's constructor does.
void tempsOuverture()
{
    JournalEcritures journal;
    const std::int64_t t0 = JournalEcritures::maintenantNs();
    const std::uint8_t pas[4] = {2, 4, 3, 12};
    const std::size_t n = journal.capacite();
    for (std::size_t i = 0; i < n; ++i)
        journal.consigner(pas[i % 4], t0 + std::int64_t(i + 1) * 1'000'000);
    QElapsedTimer chrono;
    chrono.start();
    EnregistreurChronogramme enregistreur(journal, nullptr, {}, t0, EnregistreurChronogramme::Depart::Debut);
    enregistreur.avancerJusqua(t0 + std::int64_t(n + 1000) * 1'000'000);
    std::printf("ouverture: %.0f ms pour rattraper %zu écritures de pas de 1 ms\n", double(chrono.nsecsElapsed()) / 1e6,
                n);
}

// Frames of the window's canvas following a run of 1 ms steps in a 10 s
// window: 16 writes between two frames, the view on the last write, the
// tiles kept from frame to frame as the widget keeps them.
void tempsImageSuivie()
{
    JournalEcritures journal;
    EnregistreurChronogramme enregistreur(journal);
    const std::int64_t t0 = JournalEcritures::maintenantNs() + 1'000'000'000;
    const std::uint8_t pas[4] = {2, 4, 3, 12};
    int n = 0;
    const auto ecrireJusqua = [&](int finMs) {
        for (; n <= finMs; ++n)
            journal.consigner(pas[n % 4], t0 + std::int64_t(n) * 1'000'000);
        enregistreur.avancerJusqua(t0 + std::int64_t(finMs) * 1'000'000);
    };
    ecrireJusqua(12'000);
    const QSize taille(1130, 470);
    const double largeur = taille.width() - chronogramme::largeurEtiquettes;
    VueTemps vue = VueTemps::ajustee(0, 10'000, largeur);
    QImage image(taille, QImage::Format_RGB32);
    OptionsPeinture options;
    options.origineNs = t0;
    ToileChronogramme toile;
    std::vector<double> essais;
    int tuiles = 0;
    double premiere = 0;
    for (int image_ = 0; image_ < 301; ++image_) {
        ecrireJusqua(12'000 + 16 * image_);
        vue = vue.suivant(millisecondesDepuis(enregistreur.historique().points.dernier().instantNs, t0), largeur, 12)
                  .alignee();
        QElapsedTimer chrono;
        chrono.start();
        QPainter p(&image);
        toile.peindre(p, taille, 1.0, enregistreur.historique(), vue, options);
        p.end();
        const double ms = double(chrono.nsecsElapsed()) / 1e6;
        if (image_ == 0) {
            premiere = ms;
            continue;
        }
        essais.push_back(ms);
        tuiles += toile.tuilesPeintes();
    }
    std::printf("image suivie: %.3f ms (médiane de %zu ; min %.3f, max %.3f ; %.2f tuiles repeintes par image ; "
                "première image %.2f ms) pour 10 s de pas de 1 ms, %d × %d px\n",
                mediane(essais), essais.size(), *std::min_element(essais.begin(), essais.end()),
                *std::max_element(essais.begin(), essais.end()), double(tuiles) / double(essais.size()), premiere,
                taille.width(), taille.height());
}

} // namespace

int main(int argc, char **argv)
{
    const double secondes = argc > 1 ? std::atof(argv[1]) : 10.0;
    QApplication application(argc, argv);
    appliquerApparence();
    installerDorsal(std::make_unique<RegistreSimule>());

    coutJournal();
    tempsImage();
    tempsImageSuivie();
    tempsOuverture();

    // The diagram open, following a run of 1 ms steps.
    ReveilJournal reveil;
    FenetreChronogramme fenetre(journalEcritures(), &reveil, true, JournalEcritures::maintenantNs());
    fenetre.resize(1024, 600);
    fenetre.show();
    int images = 0;
    struct Compteur : QObject
    {
        int *n;
        explicit Compteur(int *nombre) : n(nombre) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                ++*n;
            return false;
        }
    } compteur(&images);
    fenetre.vue()->installEventFilter(&compteur);
    QWidget porteur;
    PiloteExecution pilote(&porteur);
    const double cycles = secondes * 1000.0 / 4.0;
    QObject::connect(&pilote, &PiloteExecution::terminee, &application, [] { QCoreApplication::quit(); });
    QTimer::singleShot(500, &application, [&] {
        images = 0;
        const double avant = secondesProcesseur();
        const auto debut = std::chrono::steady_clock::now();
        pilote.demarrer(PlanSequence{{2, 4, 3, 12}, cycles, std::chrono::milliseconds(1)});
        QObject::connect(&pilote, &PiloteExecution::terminee, &application, [=, &images] {
            const double duree = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
            std::printf("suivi: %.1f %% d'un cœur pour tout le processus pendant %.1f s de pas de 1 ms "
                        "(exécution comprise), %d images (%.0f par seconde)\n",
                        100.0 * (secondesProcesseur() - avant) / duree, duree, images, images / duree);
        });
    });
    return QApplication::exec();
}
