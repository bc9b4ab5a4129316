#pragma once
// "Banc simulé": with the simulated register nothing on the desk moves, so
// this window shows what the bench would do: the four lines as lamps, the
// relays, the current in each coil and the compass needle that plays the
// rotor. It follows the journal of writes: the needle model takes every
// byte at the time it was written, whatever the display rate.

#include "fenetres/disposition.h"
#include "images/banc_simule_dessin.h"
#include "images/banc_simule_geometrie.h"
#include "modele/suivi_banc.h"
#include "port/journal.h"

#include <QRegion>
#include <QWidget>

#include <cstdint>

class QLabel;
class QPushButton;

namespace moteur {

class ReveilJournal;
class SuiviAffichage;

class BancSimule : public QWidget
{
    Q_OBJECT
public:
    // `principale`: the main window's client area, which the view keeps
    // clear of, with the sequence window's stored place, when the screen
    // allows (see placerSansCouvrir). With `reveil`, the view sleeps while
    // the needle is at rest and nothing is written.
    explicit BancSimule(const JournalEcritures &journal, const QRect &principale = QRect(),
                        ReveilJournal *reveil = nullptr, QWidget *parent = nullptr);
    ~BancSimule() override;

    // Display rate, and the window's client size at full scale, at which it
    // opens; the picture is painted, so it fills any size the user gives the
    // view, its proportions kept, and no smaller than where its smallest text
    // is PIXELS_LISIBLES high. No size is kept from one start to the next.
    static constexpr int PERIODE_MS = 16;
    // While a run writes faster than the frames: lamps, relays and counts
    // change whole at each frame, twice as many frames would show nothing
    // more.
    static constexpr int PERIODE_RAPIDE_MS = 33;
    static constexpr int LARGEUR = banc_simule::largeur;
    static constexpr int HAUTEUR = banc_simule::hauteur;
    static constexpr int PIXELS_LISIBLES = 9;
    static constexpr double ECHELLE_MIN = double(PIXELS_LISIBLES) / banc_simule::pixelsMin;
    static QSize tailleMinimum();
    // The view for the placement of windows: a picture, shrunk whole.
    static FenetreAPlacer aPlacer();

    // Takes the writes recorded since the last call, each at its own time,
    // and brings the bench to `instantNs` (steady clock), within `budget`
    // (see SuiviBanc::avancerJusqua). The timer calls it with the present
    // time and its frame's budget; tests drive time with it.
    void avancerJusqua(std::int64_t instantNs, const BudgetLecture &budget = {});

    const ModeleBanc &modele() const { return suiviBanc_.modele(); }
    // Steps sent against steps made since the start or the last reset.
    const CompteurPas &compteur() const { return suiviBanc_.compteur(); }
    // The number of writes seen so far (the journal's count).
    std::uint64_t ecrituresVues() const { return suiviBanc_.prochaine(); }
    // Writes that went by unread (the view fell a whole journal behind).
    std::uint64_t ecrituresPerdues() const { return suiviBanc_.ecrituresPerdues(); }
    // Steps of a run written late, since the start or the last reset.
    std::uint64_t pasEnRetard() const { return suiviBanc_.pasEnRetard(); }
    // The display timer runs: shown, and the needle moving or writes coming.
    bool suiviActif() const;
    // What the view shows, in words: its accessible description.
    QString etatTexte() const;

    // Gives the view the client area `zone`, its picture scaled to fill it.
    void placer(const QRect &zone);
    // Where the picture lies in the view: its scale and its top-left corner
    // (centred in the view, whose ground fills the rest).
    double echelle() const;
    QPointF origine() const;

    // Says which board now drives the lines, under "Utiliser une carte…".
    void indiquerCarte(const QString &texte);

    // The bench's constants from now on ("Réglages du banc"); refused
    // (false, nothing changed) as ModeleBanc::regler.
    bool reglerBanc(const ParametresBanc &parametres);

signals:
    // "Utiliser une carte…" was clicked.
    void carteDemandee();

signals:
    // "Chronogramme" was clicked.
    void chronogrammeDemande();
    // "Essai de vitesse" was clicked.
    void essaiVitesseDemande();
    // "Réglages du banc" was clicked.
    void reglagesDemandes();
    // "Disposer les fenêtres" was clicked.
    void dispositionDemandee();

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;

private:
    void placerControles();
    // A part's zone on the screen, with a pixel of margin for the rounding.
    QRect versEcran(banc_simule::Partie partie) const;
    QRect versEcran(const QRect &zone) const;
    // What a new byte changes, on the screen.
    const QRegion &regionOctet() const;
    EtatBancSimule etat() const;

    const JournalEcritures &journal_;
    SuiviBanc suiviBanc_;
    SuiviAffichage *rythme_ = nullptr;
    PeintreBancSimule peintre_;
    QPushButton *boutonCarte_ = nullptr;
    QLabel *carte_ = nullptr;

    // What the last paint showed, so that a still bench is not repainted.
    bool dessine_ = false;
    std::uint8_t octetDessine_ = 0;
    std::uint64_t ecrituresDessinees_ = 0;
    double angleDessine_ = 0.0;
    std::uint64_t pasDessines_ = 0;
    std::uint64_t retardsDessines_ = 0;
    std::uint64_t manqueesDessinees_ = 0;
    mutable QRegion regionOctet_;
    mutable QSize tailleRegionOctet_;
};

} // namespace moteur
