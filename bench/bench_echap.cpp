// Escape during a delay-0 run with the views open: the program's own windows
// (main window, "Banc simulé", "Chronogramme", "Commande automatique") on the
// simulated register, a run of 2, 4, 3, 12 at 0 ms started by "Exécuter",
// and after a few seconds Escape typed on the X display (XTEST) or, without
// one (offscreen), posted to the sequence window. Measured: from Escape to
// the closing 0 in the journal of writes, and to the title given back; and
// where the interface thread spends its time meanwhile (every event it
// handles, timed in QApplication::notify).
//
// Usage: bench_echap [--echaps K] [--apres S] [--charge] [--vues tout|banc|chronogramme|aucune]
//   --echaps K   runs, each stopped by one Escape (default 7)
//   --apres S    seconds of run before Escape (default 4)
//   --charge     under `stress-ng --cpu 2` (scripts/deps stress-ng)
//   --vues       the views open during the runs (default both)
// Run it under Xvfb + openbox with bench/echap-xvfb.

#include "charge.h"
#include "clavier_x11.h"

#include "fenetres/banc/banc_simule.h"
#include "fenetres/chronogramme/fenetre_chronogramme.h"
#include "fenetres/commande/commande.h"
#include "fenetres/commun.h"
#include "fenetres/form1/form1.h"
#include "fenetres/lancement.h"
#include "fenetres/reveil_journal.h"
#include "fenetres/suivi_affichage.h"
#include "port/journal.h"
#include "port/port.h"
#include "port/registre_simule.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QMetaEnum>
#include <QPushButton>
#include <QThread>

#include <fcntl.h>
#include <time.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace moteur;

namespace {

std::int64_t maintenant()
{
    return JournalEcritures::maintenantNs();
}

// The interface thread's own processor time: what an event cost it, apart
// from the time it waited for a core or for the X server.
std::int64_t processeurNs()
{
    // CLOCK_THREAD_CPUTIME_ID counts only the processor time of the calling thread, here the
    // interface thread inside notify.
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // Folds seconds and nanoseconds into one count, e.g. 2 s and 500 ns give 2'000'000'500.
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// One line of the profile: a count, summed wall time, the longest single time, and summed
// processor time; averages are derived only at printing by dividing by n.
struct Statistique
{
    std::uint64_t n = 0;
    std::int64_t totalNs = 0;
    std::int64_t maxNs = 0;
    std::int64_t processeurNs = 0;

    void ajouter(std::int64_t ns, std::int64_t processeur)
    {
        ++n;
        totalNs += ns;
        maxNs = std::max(maxNs, ns);
        processeurNs += processeur;
    }
};

// One measured window of the interface thread, filled by notify between commencerProfil and
// finirProfil.
struct Profil
{
    QMap<QString, Statistique> parCategorie; // outermost events: the loop held
    QMap<QString, Statistique> peintures;    // paint events of the views, at any depth
    Statistique toutes;                      // every outermost event
    // Outermost events longer than 16, 50 and 100 ms; a 60 ms event counts in the first two.
    std::uint64_t plusDe16 = 0, plusDe50 = 0, plusDe100 = 0;
    // Length of the window, the denominator of every percentage printed.
    std::int64_t dureeNs = 0;

    // Adds the windows of several runs into one: counts, totals and durations are summed and
    // maxima keep the larger, so percentages stay relative to the total measured time.
    void fusionner(const Profil &autre)
    {
        // operator[] creates a zeroed entry for a category this profile lacks, then adds the other
        // one's figures into it.
        for (auto it = autre.parCategorie.cbegin(); it != autre.parCategorie.cend(); ++it)
            fusionnerStat(parCategorie[it.key()], it.value());
        for (auto it = autre.peintures.cbegin(); it != autre.peintures.cend(); ++it)
            fusionnerStat(peintures[it.key()], it.value());
        fusionnerStat(toutes, autre.toutes);
        plusDe16 += autre.plusDe16;
        plusDe50 += autre.plusDe50;
        plusDe100 += autre.plusDe100;
        dureeNs += autre.dureeNs;
    }
    static void fusionnerStat(Statistique &a, const Statistique &b)
    {
        a.n += b.n;
        a.totalNs += b.totalNs;
        a.maxNs = std::max(a.maxNs, b.maxNs);
        a.processeurNs += b.processeurNs;
    }
};

// The interface thread's events, timed. Categories name what holds the loop.
class ApplicationMesuree : public QApplication
{
public:
    using QApplication::QApplication;

    // A follower's timer, by the address of the object that holds it.
    void nommerSuivi(const SuiviAffichage *suivi, const QString &nom) { suivis_.push_back({suivi, nom}); }

    // Clears the profile and opens a window; the mutex is needed because the driver thread calls
    // this while notify on the interface thread may be recording.
    void commencerProfil()
    {
        std::lock_guard<std::mutex> verrou(mutex_);
        profil_ = Profil{};
        debutProfil_ = maintenant();
        mesure_ = true;
    }
    // Closes the window and returns a copy, so the next commencerProfil can clear profil_ without
    // touching the caller's result.
    Profil finirProfil()
    {
        std::lock_guard<std::mutex> verrou(mutex_);
        mesure_ = false;
        profil_.dureeNs = maintenant() - debutProfil_;
        return profil_;
    }
    // When the interface thread first handled an Escape since `depuis`.
    void attendreEchap() { echapVu_ = 0; }
    // Zero until the interface thread handles an Escape press after attendreEchap reset it;
    // otherwise that press's instant on the journal's clock.
    std::int64_t echapVu() const { return echapVu_; }

    bool notify(QObject *objet, QEvent *evenement) override
    {
        // Events delivered in other threads pass untimed, which lets profondeur_ and suivis_ be
        // used without a lock.
        if (QThread::currentThread() != thread())
            return QApplication::notify(objet, evenement);
        const QEvent::Type type = evenement->type();
        const std::int64_t debut = maintenant();
        // Processor time is read only where it will be recorded, for outermost events and for
        // paints; 0 marks it as not read.
        const std::int64_t debutProcesseur = profondeur_ == 0 || type == QEvent::Paint ? processeurNs() : 0;
        // Keeps only the first Escape press after a reset, because echapVu_ must be 0 for it to be
        // set.
        if (type == QEvent::KeyPress && static_cast<QKeyEvent *>(evenement)->key() == Qt::Key_Escape && echapVu_ == 0)
            echapVu_ = debut;
        const bool peinture = type == QEvent::Paint && objet->isWidgetType();
        const QString nomPeinture = peinture ? objet->objectName() : QString();
        const QString categorie = profondeur_ == 0 ? nommer(objet, evenement) : QString();
        // Counts nested notify calls, e.g. an event sent synchronously while a timer event is
        // being handled is delivered at depth 1.
        ++profondeur_;
        const bool resultat = QApplication::notify(objet, evenement);
        --profondeur_;
        const std::int64_t duree = maintenant() - debut;
        const std::int64_t processeur = debutProcesseur != 0 ? processeurNs() - debutProcesseur : 0;
        // mesure_ is atomic, so events outside a window skip the lock entirely.
        if (mesure_) {
            std::lock_guard<std::mutex> verrou(mutex_);
            if (!categorie.isEmpty()) {
                profil_.parCategorie[categorie].ajouter(duree, processeur);
                profil_.toutes.ajouter(duree, processeur);
                // A bool adds 0 or 1, so each counter grows only for events above its threshold.
                profil_.plusDe16 += duree > 16'000'000;
                profil_.plusDe50 += duree > 50'000'000;
                profil_.plusDe100 += duree > 100'000'000;
            }
            // Paints are counted at any depth under the widget's object name, so a paint inside a
            // timer event appears both here and in that timer's category.
            if (peinture)
                profil_.peintures[nomPeinture].ajouter(duree, processeur);
        }
        return resultat;
    }

private:
    QString nommer(QObject *objet, QEvent *evenement) const
    {
        const QEvent::Type type = evenement->type();
        // A follower's timer is recognised when the timer event's receiver lies within the bytes
        // of a registered SuiviAffichage, as a member object would.
        if (type == QEvent::Timer) {
            const char *o = reinterpret_cast<const char *>(objet);
            for (const auto &s : suivis_) {
                const char *debut = reinterpret_cast<const char *>(s.suivi);
                if (o >= debut && o < debut + sizeof(SuiviAffichage))
                    return QStringLiteral("minuterie d'images, ") + s.nom;
            }
            return QStringLiteral("minuterie, ") + QString::fromLatin1(objet->metaObject()->className());
        }
        // The event type's enum name, or its number when the enum has no key for it.
        const char *nomType = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
        QString texte = nomType ? QString::fromLatin1(nomType) : QString::number(int(type));
        // Queued invocations are told apart by the class of their receiver.
        if (type == QEvent::MetaCall)
            return texte + QStringLiteral(", ") + QString::fromLatin1(objet->metaObject()->className());
        // Widget events carry the widget's object name, so each view gets its own line.
        if (objet->isWidgetType())
            return texte + QStringLiteral(", ") + objet->objectName();
        return texte;
    }

    struct SuiviNomme
    {
        const SuiviAffichage *suivi;
        QString nom;
    };
    // Filled by nommerSuivi before the event loop runs, and read by nommer on the interface
    // thread.
    std::vector<SuiviNomme> suivis_;
    int profondeur_ = 0;
    std::mutex mutex_;
    std::atomic<bool> mesure_{false};
    // Written by the interface thread, and reset and read by the driver thread.
    std::atomic<std::int64_t> echapVu_{0};
    Profil profil_;
    std::int64_t debutProfil_ = 0;
};

double ms(std::int64_t ns)
{
    return double(ns) / 1e6;
}

// Takes a copy and sorts it; the median is v[size/2], the upper middle for an even count, e.g.
// index 2 of 4 values. An empty vector prints nothing.
void resumer(const char *nom, std::vector<double> v)
{
    if (v.empty())
        return;
    std::sort(v.begin(), v.end());
    std::printf("%-28s médiane %8.1f ms  (de %.1f à %.1f ms, %zu mesures)\n", nom, v[v.size() / 2], v.front(), v.back(),
                v.size());
}

void imprimerProfil(const char *quand, const Profil &p)
{
    const double duree = ms(p.dureeNs);
    // A profile into which no window was merged has duration 0 and prints nothing.
    if (duree <= 0)
        return;
    std::printf("\nfil de l'interface pendant %.1f s %s :\n", duree / 1000.0, quand);
    // Busy share is the outermost events' wall time over the window, e.g. 1.2 s of events in 4 s
    // gives 30 %.
    std::printf("  occupé %.0f %% du temps (processeur %.0f %%) ; %llu événements, le plus long %.1f ms ; "
                "%llu de plus de 16 ms, %llu de plus de 50 ms, %llu de plus de 100 ms\n",
                100.0 * ms(p.toutes.totalNs) / duree, 100.0 * ms(p.toutes.processeurNs) / duree,
                static_cast<unsigned long long>(p.toutes.n), ms(p.toutes.maxNs),
                static_cast<unsigned long long>(p.plusDe16), static_cast<unsigned long long>(p.plusDe50),
                static_cast<unsigned long long>(p.plusDe100));
    std::vector<std::pair<QString, Statistique>> lignes;
    for (auto it = p.parCategorie.cbegin(); it != p.parCategorie.cend(); ++it)
        lignes.emplace_back(it.key(), it.value());
    // Rows are ordered by total time, heaviest first.
    std::sort(lignes.begin(), lignes.end(),
              [](const auto &a, const auto &b) { return a.second.totalNs > b.second.totalNs; });
    std::printf("  %-52s %8s %9s %9s %9s %7s\n", "événement (le plus extérieur)", "par s", "moyenne", "processeur",
                "max", "part");
    for (const auto &[nom, s] : lignes) {
        // Categories under 0.1 % of the window are left out.
        if (100.0 * ms(s.totalNs) / duree < 0.1)
            continue;
        std::printf("  %-52s %8.1f %6.2f ms %7.2f ms %6.1f ms %6.1f %%\n", qPrintable(nom.left(52)),
                    s.n / (duree / 1000.0), ms(s.totalNs) / double(s.n), ms(s.processeurNs) / double(s.n), ms(s.maxNs),
                    100.0 * ms(s.totalNs) / duree);
    }
    std::printf("  peintures (à toute profondeur) :\n");
    for (auto it = p.peintures.cbegin(); it != p.peintures.cend(); ++it) {
        const Statistique &s = it.value();
        if (s.n == 0 || 100.0 * ms(s.totalNs) / duree < 0.1)
            continue;
        std::printf("    %-50s %8.1f %6.2f ms %7.2f ms %6.1f ms %6.1f %%\n", qPrintable(it.key().left(50)),
                    s.n / (duree / 1000.0), ms(s.totalNs) / double(s.n), ms(s.processeurNs) / double(s.n), ms(s.maxNs),
                    100.0 * ms(s.totalNs) / duree);
    }
}

// Each delay is in ms, measured from the instant just before Escape was sent.
struct Mesure
{
    double versTouche = 0; // Escape sent -> handled by the interface thread
    double versZero = 0;   // Escape sent -> closing 0 written
    double versTitre = 0;  // Escape sent -> title given back
    // Journal writes from before the run started up to the closing 0.
    std::uint64_t ecritures = 0;
};

} // namespace

int main(int argc, char **argv)
{
    int echaps = 7;
    double apres = 4.0;
    bool charge = false;
    QString vues = QStringLiteral("tout");
    for (int i = 1; i < argc; ++i) {
        // Returns the next argument and steps past it, or an empty string when none is left; atoi
        // of that gives 0, which the max below raises to 1.
        const auto suivant = [&] { return i + 1 < argc ? argv[++i] : ""; };
        if (!std::strcmp(argv[i], "--echaps"))
            echaps = std::max(1, std::atoi(suivant()));
        else if (!std::strcmp(argv[i], "--apres"))
            apres = std::max(1.0, std::atof(suivant()));
        else if (!std::strcmp(argv[i], "--charge"))
            charge = true;
        else if (!std::strcmp(argv[i], "--vues"))
            vues = QString::fromLocal8Bit(suivant());
        else if (std::strncmp(argv[i], "-platform", 9) != 0) {
            std::fprintf(stderr, "usage: bench_echap [--echaps K] [--apres S] [--charge] "
                                 "[--vues tout|banc|chronogramme|aucune]\n");
            return 2;
        }
    }
    // Any value other than tout, banc or chronogramme opens neither view.
    const bool banc = vues == QLatin1String("tout") || vues == QLatin1String("banc");
    const bool chrono = vues == QLatin1String("tout") || vues == QLatin1String("chronogramme");

    // Taken before QApplication exists and handed to ouvrirFenetres.
    const std::int64_t origineNs = maintenant();
    ApplicationMesuree application(argc, argv);
    appliquerApparence();
    auto dorsal = std::make_unique<RegistreSimule>();
    // The raw pointer is kept before ownership moves into installerDorsal.
    DorsalPort *actif = dorsal.get();
    installerDorsal(std::move(dorsal));
    ReveilJournal reveil;
    FenetresDemarrage fenetres = ouvrirFenetres(actif, origineNs, &reveil);
    Form1 &form1 = *fenetres.form1;
    if (fenetres.banc) {
        // The bench view's follower is named even when the view is then hidden.
        application.nommerSuivi(fenetres.banc->findChild<SuiviAffichage *>(), QStringLiteral("Banc simulé"));
        if (!banc)
            fenetres.banc->hide();
    }
    if (chrono) {
        form1.ouvrirChronogramme();
        application.nommerSuivi(form1.chronogramme()->findChild<SuiviAffichage *>(), QStringLiteral("Chronogramme"));
    }
    form1.findChild<QPushButton *>(QStringLiteral("Command1"))->click(); // Enregistrer une séquence
    Commande &commande = *form1.commande();
    // Steps 2, 4, 3, 12 go into fields Text1_0 to Text1_3, and the delay field Text2 gets 0.
    const QStringList pas = {QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("12")};
    for (int n = 0; n < 4; ++n)
        commande.findChild<QLineEdit *>(QStringLiteral("Text1_%1").arg(n))->setText(pas[n]);
    commande.findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(QStringLiteral("0"));
    commande.findChild<QLineEdit *>(QStringLiteral("Text3"))->setText(QStringLiteral("1000000000"));

    // Written by the interface thread in the lambda below, and reset and read by the driver
    // thread.
    std::atomic<std::int64_t> titreRendu{0};
    QObject::connect(&commande, &QWidget::windowTitleChanged, &commande, [&](const QString &titre) {
        // Titles beginning with "Échap" are not counted; any other title change records when the
        // title was given back.
        if (!titre.startsWith(QStringLiteral("Échap")))
            titreRendu = maintenant();
    });

    // Only on an X display can Escape be typed through XTEST; otherwise it is posted.
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    std::printf("bench_echap : %d Échap après %.1f s d'exécution à 0 ms ; vues : %s ; plateforme %s%s\n", echaps, apres,
                qPrintable(vues), qPrintable(QGuiApplication::platformName()),
                charge ? " ; sous stress-ng --cpu 2" : "");
    // Load runs for at most 600 s; 0 means stress-ng failed to start, and the benchmark still runs
    // unloaded.
    const pid_t stress = charge ? lancerCharge(600) : 0;
    if (charge && !stress)
        std::fprintf(stderr, "stress-ng n'a pas démarré (scripts/deps stress-ng l'installe)\n");

    std::vector<Mesure> mesures;
    Profil profilExecution, profilArret;
    // The driver thread touches widgets only through queued invocations, so all widget work stays
    // on the interface thread while this thread sleeps and polls.
    std::thread pilote([&] {
        std::optional<banc_echap::ClavierX11> clavier;
        if (x11) {
            clavier.emplace();
            if (!clavier->ouvert())
                std::fprintf(stderr, "XTEST indisponible : Échap envoyé comme événement posté\n");
        }
        const JournalEcritures &journal = journalEcritures();
        // Gives the windows two seconds to settle before the first run.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        for (int k = 0; k < echaps; ++k) {
            const std::uint64_t avant = journal.total();
            QMetaObject::invokeMethod(
                &commande,
                [&commande] {
                    commande.afficherFenetre();
                    commande.findChild<QPushButton *>(QStringLiteral("Command1"))->click(); // Exécuter
                },
                Qt::QueuedConnection);
            const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // The run counts as started once more than 1000 writes follow avant, within 10 s.
            while (journal.total() <= avant + 1000 && std::chrono::steady_clock::now() < limite)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (journal.total() <= avant + 1000) {
                std::fprintf(stderr, "l'exécution n'a pas démarré\n");
                break;
            }
            // Skips half of apres, capped at 1 s, before profiling, e.g. apres 4 gives 1 s skipped
            // and 3 s profiled, apres 1 gives 0.5 s and 0.5 s.
            std::this_thread::sleep_for(std::chrono::duration<double>(std::min(1.0, apres / 2)));
            application.commencerProfil();
            std::this_thread::sleep_for(std::chrono::duration<double>(apres - std::min(1.0, apres / 2)));
            const Profil profil = application.finirProfil();

            // Cleared before Escape, so only a title change after this point is timed.
            titreRendu = 0;
            application.attendreEchap();
            // A 0 is accepted only with a number at or after avant, so a closing 0 from an earlier
            // run is ignored.
            const std::uint64_t premiere = avant;
            // A second window runs from Escape until the title is given back.
            application.commencerProfil();
            const std::int64_t echap = maintenant();
            if (clavier && clavier->ouvert()) {
                clavier->echap();
            } else {
                // Posted events still pass through notify, so echapVu works without X.
                QCoreApplication::postEvent(&commande, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                QCoreApplication::postEvent(&commande,
                                            new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
            }
            std::optional<Ecriture> zero;
            const auto attente = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (std::chrono::steady_clock::now() < attente) {
                // Only the latest write is polled, every 100 µs; the 0 is seen while it is still
                // the last entry.
                const std::optional<Ecriture> e = journal.derniere();
                if (e && e->octet == 0 && e->numero >= premiere) {
                    zero = e;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            // Shares the same 20 s deadline as the wait for the 0.
            while (titreRendu == 0 && std::chrono::steady_clock::now() < attente)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            const Profil arret = application.finirProfil();
            // The run is stopped by the program and left unmeasured, so mesures ends shorter than
            // echaps and the exit code becomes 1.
            if (!zero || titreRendu == 0) {
                std::fprintf(stderr, "Échap %d : pas de 0 ou pas de titre en 20 s ; arrêt par le programme\n", k + 1);
                QMetaObject::invokeMethod(
                    &commande, [&commande] { commande.arreterExecution(); }, Qt::QueuedConnection);
                std::this_thread::sleep_for(std::chrono::seconds(5));
                continue;
            }
            Mesure m;
            m.versTouche = ms(application.echapVu() - echap);
            m.versZero = ms(zero->instantNs - echap);
            m.versTitre = ms(titreRendu - echap);
            // E.g. a 0 numbered 3'000'000 after avant 1'000'000 gives 2 million writes.
            m.ecritures = zero->numero - premiere;
            mesures.push_back(m);
            profilExecution.fusionner(profil);
            profilArret.fusionner(arret);
            std::printf("Échap %d : touche prise %7.1f ms, 0 écrit %7.1f ms, titre rendu %7.1f ms "
                        "(%.1f millions d'écritures)\n",
                        k + 1, m.versTouche, m.versZero, m.versTitre, double(m.ecritures) / 1e6);
            std::fflush(stdout);
            // The views catch up and go to sleep before the next run.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        }
        // Quitting is queued, so exec returns only after the driver has finished all its runs.
        QMetaObject::invokeMethod(
            &application, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    });
    const int code = QApplication::exec();
    // The driver captures main's locals by reference, so it is joined before they are read or
    // destroyed.
    pilote.join();
    if (stress)
        arreterCharge(stress);

    std::vector<double> touche, zero, titre;
    for (const Mesure &m : mesures) {
        touche.push_back(m.versTouche);
        zero.push_back(m.versZero);
        titre.push_back(m.versTitre);
    }
    std::printf("\n");
    resumer("Échap -> touche prise", touche);
    resumer("Échap -> 0 écrit", zero);
    resumer("Échap -> titre rendu", titre);
    imprimerProfil("d'exécution, avant Échap", profilExecution);
    imprimerProfil("d'Échap au titre rendu", profilArret);
    double charges[3] = {};
    // getloadavg returns how many samples it filled, or -1 on failure.
    if (::getloadavg(charges, 3) > 0)
        std::printf("\ncharge moyenne à la fin : %.2f %.2f %.2f\n", charges[0], charges[1], charges[2]);
    // The windows are released before the backend is uninstalled.
    fenetres = {};
    installerDorsal(nullptr);
    // Qt's code if nonzero, otherwise 0 only when every Escape produced a measurement.
    return code != 0 ? code : (mesures.size() == std::size_t(echaps) ? 0 : 1);
}
