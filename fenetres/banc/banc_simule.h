#pragma once
// "Banc simulé": with the simulated register nothing on the desk moves, so
// this window shows what the bench would do: the four lines as lamps, the
// relays, the current in each coil and the compass needle that plays the
// rotor. It follows the journal of writes: the needle model takes every
// byte at the time it was written, whatever the display rate.

#include "modele/suivi_banc.h"
#include "port/journal.h"

#include <QHash>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QPushButton;

#include <cstdint>
#include <functional>

class QPainter;

namespace moteur {

class ReveilJournal;
class SuiviAffichage;

class BancSimule : public QWidget
{
    Q_OBJECT
public:
    // `principale`: the main window's client area, which the view keeps
    // clear of, with the sequence window's stored place, when the screen
    // allows (see placePres). With `reveil`, the view sleeps while the needle
    // is at rest and nothing is written.
    explicit BancSimule(const JournalEcritures &journal, const QRect &principale = QRect(),
                        ReveilJournal *reveil = nullptr, QWidget *parent = nullptr);
    ~BancSimule() override;

    // Display rate, and the window's client size at full scale; the picture
    // is painted, so a smaller client area shows all of it, down to 60 %.
    static constexpr int PERIODE_MS = 16;
    static constexpr int LARGEUR = 600;
    static constexpr int HAUTEUR = 280;
    static constexpr double ECHELLE_MIN = 0.6;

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
    // The display timer runs: shown, and the needle moving or writes coming.
    bool suiviActif() const;
    // What the view shows, in words: its accessible description.
    QString etatTexte() const;

    // The client area beside the main window's client area `principale`,
    // clear of it and of `sequence` with their frames: to its right or below
    // it, at full size or shrunk to no less than ECHELLE_MIN, whichever is
    // larger (to the right on a tie). Null when neither fits on the screen.
    static QRect placePres(const QRect &ecranDisponible, const QRect &principale, const QRect &sequence);

    // Gives the view the client area `zone`, its picture scaled to fill it.
    void placer(const QRect &zone);

    // Says which board now drives the lines, under "Utiliser une carte…".
    void indiquerCarte(const QString &texte);

signals:
    // "Utiliser une carte…" was clicked.
    void carteDemandee();

signals:
    // "Chronogramme" was clicked.
    void chronogrammeDemande();

protected:
    void paintEvent(QPaintEvent *evenement) override;

private:
    // What never changes: the ground, the wires, the labels, the compass's dial.
    void dessinerFond(QPainter &p);
    // The drawing is made at LARGEUR x HAUTEUR and shrunk to the view's size.
    double echelle() const;
    void placerControles();
    QRect versEcran(const QRect &zone) const;
    // A part of the picture in one of its looks, painted once over the
    // ground (`cle` names the part and its look) and kept.
    const QPixmap &vignette(const QString &cle, const QRect &zone, const std::function<void(QPainter &)> &dessin);

    const JournalEcritures &journal_;
    SuiviBanc suiviBanc_;
    SuiviAffichage *rythme_ = nullptr;
    QPixmap fond_; // dessinerFond() at the screen's pixel ratio
    QHash<QString, QPixmap> vignettes_;
    QPushButton *boutonCarte_ = nullptr;
    QLabel *carte_ = nullptr;

    // What the last paint showed, so that a still bench is not repainted.
    bool dessine_ = false;
    std::uint8_t octetDessine_ = 0;
    std::uint64_t ecrituresDessinees_ = 0;
    double angleDessine_ = 0.0;
    std::uint64_t pasDessines_ = 0;
};

} // namespace moteur
