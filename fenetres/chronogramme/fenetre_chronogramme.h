#pragma once
// "Chronogramme": the timing diagram of the lines, the coil currents, the
// field and the needle, with steps sent against steps made, the table of
// the phases of the last run and the export dialog (PNG, SVG, CSV, VCD;
// made off the interface thread by ExportEnFond). One window, without
// owner; it follows the journal of writes and sleeps while nothing moves.

#include "fenetres/chronogramme/touches_chronogramme.h"
#include "images/export_chronogramme.h"
#include "images/formats_export.h"
#include "modele/enregistreur.h"

#include <QStringList>

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace moteur {

class DialogueTouches;
class ExportEnFond;
class ReveilJournal;
class SuiviAffichage;
class VueChronogramme;

class FenetreChronogramme : public QWidget
{
    Q_OBJECT
public:
    // `portSimule`: false on a real port, whose needle is only the model's.
    // `origineNs`: the time axis's zero on the steady clock (--trace's).
    FenetreChronogramme(const JournalEcritures &journal, ReveilJournal *reveil, bool portSimule, std::int64_t origineNs,
                        QWidget *parent = nullptr);
    ~FenetreChronogramme() override;

    static constexpr int PERIODE_MS = 16;
    // While a run writes faster than the frames: its traces are solid
    // blocks that scroll, a few pixels a frame.
    static constexpr int PERIODE_RAPIDE_MS = 33;
    // How long "Copier" says what it copied.
    static constexpr int DUREE_CONFIRMATION_MS = 4000;
    // Following the writes made before the opening: in the opening itself,
    // then in each frame until they are all read.
    static constexpr int RATTRAPAGE_OUVERTURE_MS = 150;
    static constexpr int RATTRAPAGE_IMAGE_MS = 8;

    // Shows the window, or brings it to the front.
    void afficherFenetre();

    // Records up to `instantNs` and follows, within `budget` (see
    // SuiviBanc::avancerJusqua); the timer calls it with the present time
    // and its frame's budget, tests drive time with it.
    void avancerJusqua(std::int64_t instantNs, const BudgetLecture &budget = {});

    const EnregistreurChronogramme &enregistreur() const { return enregistreur_; }
    // The bench's constants from now on ("Réglages du banc"); refused
    // (false, nothing changed) as ModeleBanc::regler.
    bool reglerBanc(const ParametresBanc &parametres);
    VueChronogramme *vue() const { return vue_; }
    bool suiviActif() const;
    // The period it follows at now, in ms.
    int periodeSuivi() const;

    // What an export holds. The last run's times count from its first write;
    // the others', as the axis's, from the program's start.
    enum class Plage { DerniereExecution, PartieVisible, ToutLHistorique };
    // The last run's writes, when the history still holds any.
    std::optional<PlageExport> derniereExecution() const;

    // Starts writing `plage` to `chemin`, off the interface thread, after
    // asking before replacing a file; `exportTermine` follows, and a failure
    // or a cancel is said. False when nothing was started (not replaced, a
    // destination known to be impossible, said at once, or an export
    // already in progress). Without a run, the last run is the whole history.
    bool exporterVers(const QString &chemin, FormatExport format, Plage plage);
    bool exportEnCours() const;
    ExportEnFond *exportEnFond() const { return export_; }
    // What is exported, copied: the recording goes on meanwhile.
    DonneesExport donneesExport(Plage plage) const;
    // Where the export dialog opens: the user's documents, then the folder
    // of the last file chosen.
    QString dossierExport() const { return dossierExport_; }
    // The PNG of the view: twice the screen's resolution, less when its
    // longest side would pass COTE_MAX_PNG.
    TaillePng taillePngExport() const;

    // Frames the last run (F, "Dernière exécution") and stops following;
    // false, and said under the diagram, when none is in the history.
    bool cadrerDerniereExecution();
    // Pixels left free on each side of a framed run.
    static constexpr double MARGE_CADRAGE = 16.0;

    // The table of phases as tab-separated text (what "Copier" puts on the clipboard).
    QString textePhases() const;

    // What the two measuring cursors read (see texteCurseurs()).
    QString texteMesures() const;
    // Binds the key F (and lists it under "?") to `cadrer`, which frames
    // "?": the list of the keys, brought to the front when open.
    void afficherTouches();

signals:
    // The export started by exporterVers() has ended; true when written.
    void exportTermine(bool ecrit);
    // "?": the guide's page on what the diagram shows.
    void guideDemande();
    // "Essai de vitesse" was clicked.
    void essaiVitesseDemande();

protected:
    virtual void signalerErreur(const QString &message);
    virtual bool confirmerRemplacement(const QString &chemin);
    // Closing cancels an export in progress and waits for its thread.
    void closeEvent(QCloseEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;

private:
    void construire();
    void effacer();
    void exporter();
    void copierPhases();
    void actualiserTextes();
    void actualiserPhases();
    QString entete(Plage plage, const PlageExport &etendue, const ComptesPlage &comptes) const;
    double finSuivieMs() const;
    static BudgetLecture tempsDeRattrapage(int millisecondes);
    void actualiserMesures();
    void installerTouches();
    void lierTouche(const ToucheChronogramme &touche);
    void agir(ActionTouche action);

    EnregistreurChronogramme enregistreur_;
    const JournalEcritures &journal_;
    std::int64_t origineNs_;
    std::uint64_t rattrapage_ = 0; // the writes made before the opening
    bool portSimule_;
    SuiviAffichage *suivi_ = nullptr;

    QTabWidget *onglets_ = nullptr;
    VueChronogramme *vue_ = nullptr;
    QCheckBox *suivre_ = nullptr;
    QPushButton *cadrer_ = nullptr;
    QPushButton *effacer_ = nullptr;
    QPushButton *exporter_ = nullptr;
    QLabel *compteurs_ = nullptr;
    QLabel *anciennes_ = nullptr;
    QLabel *curseur_ = nullptr;
    QLabel *mesures_ = nullptr;
    QWidget *pageChronogramme_ = nullptr;
    DialogueTouches *touches_ = nullptr;
    QTableWidget *phases_ = nullptr;
    QPushButton *copier_ = nullptr;
    QLabel *confirmationCopie_ = nullptr;
    QTimer effacementConfirmation_;
    ExportEnFond *export_ = nullptr;
    QElapsedTimer horlogeTextes_;
    std::uint64_t generationPhases_ = 0;
    int lignePhaseAllumee_ = -1;
    QString dossierExport_;
};

} // namespace moteur
