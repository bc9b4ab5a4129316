#pragma once
// "Chronogramme": the timing diagram of the lines, the coil currents, the
// field and the needle, with steps sent against steps made, the table of
// the phases of the last run and the exports (PNG, SVG, CSV, VCD). One
// window, without owner; it follows the journal of writes and sleeps while
// nothing moves.

#include "modele/enregistreur.h"
#include "modele/exports.h"

#include <QByteArray>
#include <QStringList>

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace moteur {

class ReveilJournal;
class SuiviAffichage;
class VueChronogramme;

enum class FormatExport { Png, Svg, Csv, Vcd };

class FenetreChronogramme : public QWidget
{
    Q_OBJECT
public:
    // `portSimule`: false on a real port, whose needle is only the model's.
    // `origineNs`: the time axis's zero on the steady clock (--trace's).
    FenetreChronogramme(const JournalEcritures &journal, ReveilJournal *reveil, bool portSimule,
                        std::int64_t origineNs, QWidget *parent = nullptr);
    ~FenetreChronogramme() override;

    static constexpr int PERIODE_MS = 16;

    // Shows the window, or brings it to the front.
    void afficherFenetre();

    // Records up to `instantNs` and follows, within `budget` (see
    // SuiviBanc::avancerJusqua); the timer calls it with the present time
    // and its frame's budget, tests drive time with it.
    void avancerJusqua(std::int64_t instantNs, const BudgetLecture &budget = {});

    const EnregistreurChronogramme &enregistreur() const { return enregistreur_; }
    VueChronogramme *vue() const { return vue_; }
    bool suiviActif() const;

    // The visible range, or the whole history.
    PlageExport plage(bool toutLHistorique) const;
    // The file's content in `format`.
    QByteArray contenuExport(FormatExport format, bool toutLHistorique) const;
    // Writes the file (asking before replacing one); on failure says why and
    // writes nothing. True when written.
    bool exporterVers(const QString &chemin, FormatExport format, bool toutLHistorique);
    // The format of a name filter of the dialog, and its suffix.
    static std::optional<FormatExport> formatDuFiltre(const QString &filtre);
    static QString suffixe(FormatExport format);
    static QStringList filtres();

    // The table of phases as tab-separated text (what "Copier" puts on the clipboard).
    QString textePhases() const;

protected:
    virtual void signalerErreur(const QString &message);
    virtual bool confirmerRemplacement(const QString &chemin);


private:
    void construire();
    void effacer();
    void exporter();
    void copierPhases();
    void actualiserTextes();
    void actualiserPhases();
    QString entete() const;

    EnregistreurChronogramme enregistreur_;
    const JournalEcritures &journal_;
    std::int64_t origineNs_;
    bool portSimule_;
    SuiviAffichage *suivi_ = nullptr;

    QTabWidget *onglets_ = nullptr;
    VueChronogramme *vue_ = nullptr;
    QCheckBox *suivre_ = nullptr;
    QPushButton *effacer_ = nullptr;
    QPushButton *exporter_ = nullptr;
    QLabel *compteurs_ = nullptr;
    QLabel *curseur_ = nullptr;
    QTableWidget *phases_ = nullptr;
    QPushButton *copier_ = nullptr;
    QElapsedTimer horlogeTextes_;
    std::uint64_t generationPhases_ = 0;
    int lignePhaseAllumee_ = -1;
};

} // namespace moteur
