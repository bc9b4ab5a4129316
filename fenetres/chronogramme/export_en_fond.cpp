#include "fenetres/chronogramme/export_en_fond.h"

#include "classeur/module_classeur.h"

#include "fenetres/commun.h"
#include "port_serie/passage.h"
#include "texte/enregistrement.h"
#include "texte/modules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QWidget>

#include <memory>
#include <new>

namespace moteur {

namespace {

// The progress dialog shows only for an export that lasts.
constexpr int DELAI_PROGRESSION_MS = 400;
// The bytes made take this share of the bar, the file's writing the rest.
constexpr double PART_PRODUCTION = 0.9;

DonneesClasseur donneesClasseur(const DonneesExport &d)
{
    DonneesClasseur c;
    c.plage = d.plage;
    c.origineNs = d.peinture.origineNs;
    c.debutExecutionNs = d.debutExecutionNs;
    c.origineProgrammeNs = d.origineProgrammeNs;
    c.aiguille = d.aiguilleCsv;
    return c;
}

} // namespace

ExportEnFond::ExportEnFond(QWidget *fenetre) : QObject(fenetre), fenetre_(fenetre)
{
}

ExportEnFond::~ExportEnFond()
{
    arreterFil();
    fermerProgression();
}

void ExportEnFond::arreterFil()
{
    annule_.store(true, std::memory_order_relaxed);
    if (fil_.joinable())
        fil_.join();
}

bool ExportEnFond::demarrer(const QString &chemin, FormatExport format, DonneesExport donnees)
{
    if (enCours_)
        return false;
    enCours_ = true;
    const std::uint64_t generation = ++generation_;
    annule_.store(false, std::memory_order_relaxed);

    progression_ = nouvelleProgression(fenetre_, chemin);
    connect(progression_, &QProgressDialog::canceled, this, &ExportEnFond::annuler);

    // The workbook's library comes with its module, loaded here the first
    // time: the thread is given the table or the reason.
    QString raisonModule;
    const auto *classeur = format == FormatExport::Xlsx ? static_cast<const ModuleClasseur *>(
                               chargerModule(QStringLiteral("classeur"), &raisonModule))
                                                        : nullptr;

    // The thread reads only what it is given and the flag; it hands back
    // through this object's queue, which its destructor empties after the join.
    fil_ = std::thread([this, generation, chemin, format, classeur, raisonModule, donnees = std::move(donnees),
                        outils = outils_]() mutable {
        auto dernier = std::make_shared<int>(-2);
        const Avancement avancement(&annule_, [this, generation, dernier](double part) {
            const int pourcent = part < 0 ? -1 : int(part * 100.0);
            if (pourcent == *dernier)
                return;
            *dernier = pourcent;
            confierAuFil(this, [this, generation, pourcent] { montrer(generation, pourcent); });
        });
        Fin fin = Fin::Ecrit;
        QString message;
        if (format == FormatExport::Xlsx) {
            // The workbook's library writes its file itself, whole or not at all.
            ResultatClasseur r;
            if (classeur)
                r = classeur->ecrire(QFile::encodeName(chemin).toStdString(), donnees.historique,
                                     donneesClasseur(donnees), avancement);
            else
                r.raison = raisonModule.toStdString();
            donnees = DonneesExport();
            if (r.annule) {
                fin = Fin::Annule;
            } else if (!r.ecrit()) {
                fin = Fin::Echec;
                message = messageEchecEnregistrement(chemin, QString::fromStdString(r.raison));
            }
        } else {
            ResultatExport r;
            try {
                r = ProducteurExport(std::move(outils))
                        .produire(format, donnees, avancement.partie(0.0, PART_PRODUCTION));
            } catch (const std::bad_alloc &) {
                r.raison = QStringLiteral("mémoire insuffisante");
            }
            // The copy goes before the file is written: memory back sooner.
            donnees = DonneesExport();
            if (r.annule || avancement.annule()) {
                fin = Fin::Annule;
            } else if (!r.reussi()) {
                fin = Fin::Echec;
                message = messageEchecEnregistrement(chemin, r.raison);
            } else {
                avancement.signaler(PART_PRODUCTION);
                if (!enregistrerFichier(chemin, r.octets, &message, avancement))
                    fin = avancement.annule() && message.isEmpty() ? Fin::Annule : Fin::Echec;
                else
                    avancement.signaler(1.0);
            }
        }
        if (fin == Fin::Annule)
            message = QStringLiteral("L'export vers « %1 » a été annulé : rien n'a été écrit.")
                          .arg(QDir::toNativeSeparators(chemin));
        confierAuFil(this, [this, generation, fin, message] { finir(generation, fin, message); });
    });
    return true;
}

QProgressDialog *ExportEnFond::nouvelleProgression(QWidget *fenetre, const QString &chemin)
{
    auto *d = new QProgressDialog(QStringLiteral("Export vers « %1 »…").arg(QFileInfo(chemin).fileName()),
                                  QStringLiteral("Annuler"), 0, 100, fenetre);
    d->setObjectName(QStringLiteral("progressionExport"));
    d->setWindowTitle(QStringLiteral("Exporter le chronogramme"));
    d->setAccessibleName(QStringLiteral("Progression de l'export du chronogramme"));
    // Not modal: the diagram goes on recording and can be looked at.
    d->setWindowModality(Qt::NonModal);
    d->setAutoClose(false);
    d->setAutoReset(false);
    d->setMinimumDuration(DELAI_PROGRESSION_MS);
    appliquerApparenceFenetre(d);
    fixerApparenceControles(d);
    // It took its size from the desktop's fonts when made.
    d->setMinimumWidth(360);
    d->resize(d->sizeHint());
    d->setValue(0);
    return d;
}

void ExportEnFond::annuler()
{
    if (enCours_)
        annule_.store(true, std::memory_order_relaxed);
}

void ExportEnFond::abandonner()
{
    if (!enCours_)
        return;
    arreterFil();
    // What the thread queued before the join is dropped by its number.
    ++generation_;
    enCours_ = false;
    fermerProgression();
    emit termine(Fin::Abandonne, QString());
}

void ExportEnFond::montrer(std::uint64_t generation, int pourcent)
{
    if (generation != generation_ || !progression_ || progression_->wasCanceled())
        return;
    if (pourcent < 0) {
        progression_->setRange(0, 0);
        return;
    }
    if (progression_->maximum() == 0)
        progression_->setRange(0, 100);
    progression_->setValue(pourcent);
}

void ExportEnFond::finir(std::uint64_t generation, Fin fin, const QString &message)
{
    if (generation != generation_)
        return;
    if (fil_.joinable())
        fil_.join();
    enCours_ = false;
    fermerProgression();
    emit termine(fin, message);
}

void ExportEnFond::fermerProgression()
{
    if (progression_) {
        // Not from within its own signal: finir() and abandonner() run
        // from the queue or from the window.
        delete progression_.data();
    }
}

} // namespace moteur
