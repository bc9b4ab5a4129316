#pragma once
// One export of the timing diagram at a time, off the interface thread: its
// bytes made from a copy of what is exported, then the file written whole,
// while a progress dialog that can cancel says how far it is and every
// window keeps repainting. Failed or cancelled, it leaves the file in place
// as it was.

#include "images/export_chronogramme.h"

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <atomic>
#include <cstdint>
#include <thread>

class QWidget;

namespace moteur {

class ExportEnFond : public QObject
{
    Q_OBJECT
public:
    enum class Fin {
        Ecrit,     // the file holds the export
        Echec,     // a step failed: the message says which and why
        Annule,    // "Annuler": the message says that nothing was written
        Abandonne, // the window closed: nothing written, nothing more said
    };
    Q_ENUM(Fin)

    // `fenetre` carries the progress dialog and outlives this object.
    explicit ExportEnFond(QWidget *fenetre);
    // Stops an export in progress and waits for its thread, without a signal.
    ~ExportEnFond() override;

    // Starts writing `donnees` as `format` to `chemin`; false, and nothing
    // done, while another export is in progress.
    bool demarrer(const QString &chemin, FormatExport format, DonneesExport donnees);
    bool enCours() const { return enCours_; }
    // What "Annuler" does: the thread stops at its next check, and `termine`
    // follows (Annule, or Ecrit if the file was already in place).
    void annuler();
    // What closing the window does: cancels, waits for the thread, and ends
    // at once with `termine` (Abandonne).
    void abandonner();

    // The steps that tests make fail.
    void definirOutils(OutilsExport outils) { outils_ = std::move(outils); }
    // The dialog of the export in progress, none otherwise.
    QProgressDialog *progression() const { return progression_; }
    // The progress dialog of an export to `chemin`, over `fenetre`: French,
    // in the program's palette and fonts, not modal, at 0.
    static QProgressDialog *nouvelleProgression(QWidget *fenetre, const QString &chemin);

signals:
    void termine(moteur::ExportEnFond::Fin fin, const QString &message);

private:
    void arreterFil();
    void montrer(std::uint64_t generation, int pourcent);
    void finir(std::uint64_t generation, Fin fin, const QString &message);
    void fermerProgression();

    QWidget *fenetre_;
    OutilsExport outils_;
    bool enCours_ = false;
    // Results of an export left behind (abandoned) are dropped by number.
    std::uint64_t generation_ = 0;
    std::atomic<bool> annule_{false};
    std::thread fil_;
    QPointer<QProgressDialog> progression_;
};

} // namespace moteur
