#pragma once
// The canvas of the timing diagram: paints the history through
// peindreChronogramme(); the wheel zooms around the pointer, a drag pans
// (both stop the following), the pointer moves the cursor line. A press on
// the time axis places a measuring cursor and a press on one drags it; the
// window's keys reach it through its public functions. It changes no port
// and no other window, so its pointer input keeps working during a run.

#include "images/toile_chronogramme.h"
#include "images/curseurs_chronogramme.h"
#include "modele/axe_temps.h"
#include "modele/historique.h"
#include "modele/mesures.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

namespace moteur {

class VueChronogramme : public QWidget
{
    Q_OBJECT
public:
    // `origineNs`: the time axis's zero on the steady clock.
    VueChronogramme(const HistoriqueChronogramme &historique, std::int64_t origineNs, QWidget *parent = nullptr);

    const VueTemps &vue() const { return vue_; }
    std::int64_t origineNs() const { return origineNs_; }
    // Taken aligned on the axis's pixels (VueTemps::alignee), so that the
    // traces already drawn are only shifted.
    void definirVue(const VueTemps &vue);
    // Following: the right edge stays on the last time recorded.
    bool suit() const { return suit_; }
    void definirSuivi(bool suivre);
    // Brings the right edge to `finMs` when following.
    void suivreJusqua(double finMs);
    void definirAiguilleSimulee(bool simulee);
    bool aiguilleSimulee() const { return aiguilleSimulee_; }
    std::optional<double> curseurMs() const { return curseurMs_; }
    // Width of the plotted area, right of the labels.
    double largeurTraces() const;
    // Asks for a frame: at once while frames are cheap; when one costs more
    // (a history full of a delay-0 run), no sooner than twice its cost after
    // it, so that painting takes a third of the interface thread at most and
    // input, Escape first, never waits behind frame after frame.
    void demanderImage();

    // Painted over the diagram at each frame, after the traces and the
    // cursor: marks that move without the writes changing.
    using Surcouche = std::function<void(QPainter &p, const QSizeF &taille)>;
    void definirSurcouche(Surcouche surcouche);
    const ToileChronogramme &toile() const { return toile_; }
    // The measuring cursors (times on the axis).
    const CurseursMesure &curseursMesure() const { return curseurs_; }
    void definirCurseursMesure(const CurseursMesure &curseurs);
    // Cursor 1 or 2 under the pointer, or in the middle of the view when the
    // pointer is not over the traces.
    void placerCurseurMesure(int curseur);
    void retirerCurseursMesure();
    // Keys: `facteur` times more time in view (around the pointer over the
    // traces, else the middle); a pan by a share of the width (content
    // moves left for a positive share); the history's start; the last write,
    // followed.
    void zoomerDe(double facteur);
    void deplacerDe(double partLargeur);
    void allerAuDebut();
    void allerALaFin();

signals:
    void suiviChange(bool suit);
    // The cursor's reading, empty when the pointer left.
    void curseurChange(const QString &lecture);
    void curseursMesureChange();

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void mousePressEvent(QMouseEvent *evenement) override;
    void mouseMoveEvent(QMouseEvent *evenement) override;
    void mouseReleaseEvent(QMouseEvent *evenement) override;
    void wheelEvent(QWheelEvent *evenement) override;
    void leaveEvent(QEvent *evenement) override;
    void resizeEvent(QResizeEvent *evenement) override;

private:
    void placerCurseur(double x);
    // Sets the view, aligned; false when it was already so.
    bool poserVue(const VueTemps &vue);
    // The time axis's x of the pointer, or of the middle, for the keys.
    double xPourLesTouches() const;

    const HistoriqueChronogramme &historique_;
    std::int64_t origineNs_;
    VueTemps vue_;
    bool suit_ = true;
    bool aiguilleSimulee_ = false;
    double finSuivieMs_ = 0.0;
    std::optional<double> curseurMs_;
    std::optional<double> xCurseur_;
    std::optional<double> xGlisse_; // last pointer x of a drag
    ToileChronogramme toile_;
    Surcouche surcouche_;
    CurseursMesure curseurs_;
    SurvolPas survol_;      // the step under the pointer, decoded on as a run goes
    int curseurGlisse_ = 0; // the measuring cursor being dragged
    QTimer imageReportee_;
    std::int64_t coutImageNs_ = 0; // the last frame's painting
    std::int64_t finImageNs_ = 0;
};

} // namespace moteur
