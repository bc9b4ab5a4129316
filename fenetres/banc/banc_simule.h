#pragma once
// "Banc simulé": with the simulated register nothing on the desk moves, so
// this window shows what the bench would do: the four lines as lamps, the
// relays, the current in each coil and the compass needle that plays the
// rotor. It only reads the register, sampling it at display rate.

#include "fenetres/banc/modele_banc.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <cstdint>

namespace moteur {

class RegistreSimule;

class BancSimule : public QWidget
{
    Q_OBJECT
public:
    explicit BancSimule(const RegistreSimule &registre, QWidget *parent = nullptr);
    ~BancSimule() override;

    // Display rate of the sampling, and the window's fixed client size.
    static constexpr int PERIODE_MS = 16;
    static constexpr int LARGEUR = 470;
    static constexpr int HAUTEUR = 280;

    // Samples the register, then lets `secondes` pass on the bench. The
    // timer calls it with the real time elapsed; tests drive time with it.
    void avancer(double secondes);

    const ModeleBanc &modele() const { return modele_; }
    // The number of writes the last sample saw.
    std::uint64_t ecrituresVues() const { return ecritures_; }
    bool suiviActif() const { return minuterie_.isActive(); }

    // Top-left corner of the client area for a window of `taille` beside the
    // main window's client area `principale`: to its right, else below it,
    // else as near as the screen allows.
    static QPoint positionPres(const QRect &ecranDisponible, const QRect &principale, const QSize &taille);

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void showEvent(QShowEvent *evenement) override;
    void hideEvent(QHideEvent *evenement) override;

private:
    void tic();

    const RegistreSimule &registre_;
    ModeleBanc modele_;
    std::uint64_t ecritures_ = 0;
    QTimer minuterie_;
    QElapsedTimer horloge_;

    // What the last paint showed, so that a still bench is not repainted.
    bool dessine_ = false;
    std::uint8_t octetDessine_ = 0;
    std::uint64_t ecrituresDessinees_ = 0;
    double angleDessine_ = 0.0;
};

} // namespace moteur
