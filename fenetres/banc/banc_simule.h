#pragma once
// "Banc simulé": with the simulated register nothing on the desk moves, so
// this window shows what the bench would do: the four lines as lamps, the
// relays, the current in each coil and the compass needle that plays the
// rotor. It follows the journal of writes: the needle model takes every
// byte at the time it was written, whatever the display rate.

#include "fenetres/banc/compteur_pas.h"
#include "fenetres/banc/modele_banc.h"
#include "port/journal.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>

namespace moteur {

class ReveilJournal;

class BancSimule : public QWidget
{
    Q_OBJECT
public:
    // `principale`: the main window's client area, which the view keeps
    // clear of when the screen allows. With `reveil`, the view sleeps while
    // the needle is at rest and nothing is written.
    explicit BancSimule(const JournalEcritures &journal, const QRect &principale = QRect(),
                        ReveilJournal *reveil = nullptr, QWidget *parent = nullptr);
    ~BancSimule() override;

    // Display rate, and the window's fixed client size.
    static constexpr int PERIODE_MS = 16;
    static constexpr int LARGEUR = 470;
    static constexpr int HAUTEUR = 318;

    // Takes the writes recorded since the last call, each at its own time,
    // and brings the bench to `instantNs` (steady clock). The timer calls it
    // with the present time; tests drive time with it.
    void avancerJusqua(std::int64_t instantNs);

    const ModeleBanc &modele() const { return modele_; }
    // Steps sent against steps made since the start or the last reset.
    const CompteurPas &compteur() const { return compteur_; }
    // The number of writes seen so far (the journal's count).
    std::uint64_t ecrituresVues() const { return ecritures_; }
    // Writes that went by unread (the view fell a whole journal behind).
    std::uint64_t ecrituresPerdues() const { return perdues_; }
    // The display timer runs: shown, and the needle moving or writes coming.
    bool suiviActif() const { return minuterie_.isActive(); }

    // Top-left corner of the client area for a window of `taille` beside the
    // main window's client area `principale`: to its right, else below it,
    // else as near as the screen allows.
    static QPoint positionPres(const QRect &ecranDisponible, const QRect &principale, const QSize &taille);

signals:
    // "Chronogramme" was clicked.
    void chronogrammeDemande();

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void showEvent(QShowEvent *evenement) override;
    void hideEvent(QHideEvent *evenement) override;

private:
    void tic();
    void reveiller();

    const JournalEcritures &journal_;
    LecteurJournal lecteur_;
    ReveilJournal *reveil_;
    ModeleBanc modele_;
    CompteurPas compteur_;
    std::int64_t instantModeleNs_;
    std::uint64_t ecritures_ = 0;
    std::uint64_t perdues_ = 0;
    QTimer minuterie_;

    // What the last paint showed, so that a still bench is not repainted.
    bool dessine_ = false;
    std::uint8_t octetDessine_ = 0;
    std::uint64_t ecrituresDessinees_ = 0;
    double angleDessine_ = 0.0;
    std::uint64_t pasDessines_ = 0;
};

} // namespace moteur
