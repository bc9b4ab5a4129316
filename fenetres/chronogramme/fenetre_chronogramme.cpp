#include "fenetres/chronogramme/fenetre_chronogramme.h"

#include "modele/phases.h"
#include "fenetres/chronogramme/export_en_fond.h"
#include "fenetres/chronogramme/vue_chronogramme.h"
#include "fenetres/commande/pilote_execution.h"
#include "modele/registre_executions.h"
#include "fenetres/commun.h"
#include "fenetres/reveil_journal.h"
#include "fenetres/suivi_affichage.h"
#include "images/palette.h"
#include "texte/enregistrement.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>
#include <string>

namespace moteur {

FenetreChronogramme::FenetreChronogramme(const JournalEcritures &journal, ReveilJournal *reveil, bool portSimule,
                                         std::int64_t origineNs, QWidget *parent)
    : QWidget(parent),
      enregistreur_(journal, &registreExecutions()),
      journal_(journal),
      origineNs_(origineNs),
      portSimule_(portSimule)
{
    setObjectName(QStringLiteral("Chronogramme"));
    setWindowTitle(QStringLiteral("Chronogramme"));
    setWindowFlag(Qt::Window);
    // Like the bench view, it does not keep the program running by itself.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The program's palette and font whole, so that no desktop theme shows
    // through its tabs, buttons, table and texts.
    appliquerApparenceFenetre(this);
    colorerFond(this, moteur::palette::fond); // as the bench view
    construire();
    fixerApparenceControles(this);
    // 900 x 560, or less on a small screen (or a large scale factor).
    QSize taille(900, 560);
    if (const QScreen *ecran = QGuiApplication::primaryScreen())
        taille = taille.boundedTo(ecran->availableGeometry().size() - QSize(40, 60));
    resize(taille.expandedTo(minimumSizeHint()));

    suivi_ = new SuiviAffichage(this, journal_, reveil,
                                {[this](std::int64_t t, const BudgetLecture &budget) {
                                     const std::uint64_t avant = enregistreur_.suivi().ecrituresLues();
                                     avancerJusqua(t, budget);
                                     return enregistreur_.suivi().ecrituresLues() - avant;
                                 },
                                 [this] { return enregistreur_.auRepos(); },
                                 [this] { return enregistreur_.prochaine(); }},
                                PERIODE_MS);
    vue_->suivreJusqua(millisecondesDepuis(enregistreur_.historique().finNs, origineNs_));
    actualiserTextes();
    actualiserPhases();
}

FenetreChronogramme::~FenetreChronogramme()
{
    // While the window is whole: the export's end re-enables its button.
    export_->abandonner();
}

bool FenetreChronogramme::reglerBanc(const ParametresBanc &parametres)
{
    if (!enregistreur_.reglerBanc(parametres))
        return false;
    suivi_->reveiller();
    return true;
}

void FenetreChronogramme::construire()
{
    onglets_ = new QTabWidget(this);
    onglets_->setObjectName(QStringLiteral("onglets"));
    onglets_->setFocusPolicy(Qt::NoFocus);
    auto *racine = new QVBoxLayout(this);
    racine->setContentsMargins(6, 6, 6, 6);
    racine->addWidget(onglets_);

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("pageChronogramme"));
    auto *colonne = new QVBoxLayout(page);
    colonne->setContentsMargins(4, 4, 4, 4);
    auto *barre = new QHBoxLayout;
    suivre_ = new QCheckBox(QStringLiteral("Suivre"));
    suivre_->setObjectName(QStringLiteral("suivre"));
    suivre_->setAccessibleName(QStringLiteral("Suivre la dernière écriture"));
    suivre_->setChecked(true);
    effacer_ = new QPushButton(QStringLiteral("Effacer"));
    effacer_->setObjectName(QStringLiteral("effacer"));
    effacer_->setAccessibleName(QStringLiteral("Effacer l'historique du chronogramme"));
    exporter_ = new QPushButton(QStringLiteral("Exporter…"));
    exporter_->setObjectName(QStringLiteral("exporter"));
    compteurs_ = new QLabel;
    compteurs_->setObjectName(QStringLiteral("compteurs"));
    compteurs_->setTextFormat(Qt::PlainText);
    barre->addWidget(suivre_);
    barre->addWidget(effacer_);
    barre->addWidget(exporter_);
    barre->addSpacing(12);
    barre->addWidget(compteurs_, 1);
    colonne->addLayout(barre);

    vue_ = new VueChronogramme(enregistreur_.historique(), origineNs_);
    vue_->definirAiguilleSimulee(!portSimule_);
    colonne->addWidget(vue_, 1);
    curseur_ = new QLabel;
    curseur_->setObjectName(QStringLiteral("curseur"));
    curseur_->setAccessibleName(QStringLiteral("Lecture du curseur"));
    curseur_->setTextFormat(Qt::PlainText);
    curseur_->setText(QStringLiteral("Placez le pointeur sur le chronogramme pour lire les valeurs."));
    colonne->addWidget(curseur_);
    onglets_->addTab(page, QStringLiteral("Chronogramme"));

    auto *pagePhases = new QWidget;
    pagePhases->setObjectName(QStringLiteral("pagePhases"));
    auto *colonnePhases = new QVBoxLayout(pagePhases);
    QStringList colonnes;
    for (const std::string &c : colonnesPhases())
        colonnes << QString::fromStdString(c);
    phases_ = new QTableWidget(0, int(colonnes.size()));
    phases_->setObjectName(QStringLiteral("phases"));
    phases_->setAccessibleName(QStringLiteral("Table des phases de la dernière séquence"));
    phases_->setHorizontalHeaderLabels(colonnes);
    phases_->verticalHeader()->hide();
    phases_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    phases_->setSelectionMode(QAbstractItemView::NoSelection);
    phases_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    copier_ = new QPushButton(QStringLiteral("Copier"));
    copier_->setObjectName(QStringLiteral("copier"));
    copier_->setAccessibleName(QStringLiteral("Copier la table des phases (texte séparé par des tabulations)"));
    colonnePhases->addWidget(phases_, 1);
    auto *basPhases = new QHBoxLayout;
    confirmationCopie_ = new QLabel;
    confirmationCopie_->setObjectName(QStringLiteral("confirmationCopie"));
    confirmationCopie_->setTextFormat(Qt::PlainText);
    basPhases->addWidget(copier_);
    basPhases->addWidget(confirmationCopie_, 1);
    colonnePhases->addLayout(basPhases);
    onglets_->addTab(pagePhases, QStringLiteral("Phases"));

    connect(suivre_, &QCheckBox::toggled, vue_, &VueChronogramme::definirSuivi);
    connect(vue_, &VueChronogramme::suiviChange, suivre_, &QCheckBox::setChecked);
    // The switch acts during a run too: it changes nothing but the view.
    PiloteExecution::laisserPasserPendantExecution(suivre_);
    connect(vue_, &VueChronogramme::curseurChange, this, [this](const QString &lecture) {
        if (!lecture.isEmpty())
            curseur_->setText(lecture);
    });
    connect(effacer_, &QPushButton::clicked, this, &FenetreChronogramme::effacer);
    connect(exporter_, &QPushButton::clicked, this, &FenetreChronogramme::exporter);
    connect(copier_, &QPushButton::clicked, this, &FenetreChronogramme::copierPhases);
    effacementConfirmation_.setSingleShot(true);
    effacementConfirmation_.setInterval(DUREE_CONFIRMATION_MS);
    connect(&effacementConfirmation_, &QTimer::timeout, confirmationCopie_, &QLabel::clear);

    export_ = new ExportEnFond(this);
    connect(export_, &ExportEnFond::termine, this, [this](ExportEnFond::Fin fin, const QString &message) {
        exporter_->setEnabled(true);
        // Abandoned, the window was closed: nothing more to say.
        if (fin == ExportEnFond::Fin::Echec || fin == ExportEnFond::Fin::Annule)
            signalerErreur(message);
        emit exportTermine(fin == ExportEnFond::Fin::Ecrit);
    });
}

bool FenetreChronogramme::suiviActif() const
{
    return suivi_->actif();
}

void FenetreChronogramme::afficherFenetre()
{
    ramenerAuPremierPlan(this);
}

void FenetreChronogramme::avancerJusqua(std::int64_t instantNs, const BudgetLecture &budget)
{
    const bool nouveau = enregistreur_.avancerJusqua(instantNs, budget);
    if (vue_->suit())
        vue_->suivreJusqua(millisecondesDepuis(enregistreur_.historique().finNs, origineNs_));
    else if (nouveau)
        vue_->demanderImage();
    // Texts four times a second at most: read by people, and each change
    // lays the bar out again.
    if (!horlogeTextes_.isValid() || horlogeTextes_.elapsed() >= 250) {
        horlogeTextes_.start();
        actualiserTextes();
        actualiserPhases();
    }
}

void FenetreChronogramme::effacer()
{
    enregistreur_.effacer();
    horlogeTextes_.invalidate();
    vue_->suivreJusqua(millisecondesDepuis(enregistreur_.historique().finNs, origineNs_));
    vue_->demanderImage();
    actualiserTextes();
}

void FenetreChronogramme::actualiserTextes()
{
    const CompteurPas &c = enregistreur_.compteur();
    const QString texte = QStringLiteral("pas envoyés : %1 · effectués : %2 · pas perdus : %3")
                              .arg(c.envoyes())
                              .arg(c.effectues())
                              .arg(c.perdus());
    if (compteurs_->text() != texte)
        compteurs_->setText(texte);
}

void FenetreChronogramme::actualiserPhases()
{
    const ExecutionJournal *x = registreExecutions().derniere();
    if (x && x->generation != generationPhases_) {
        generationPhases_ = x->generation;
        lignePhaseAllumee_ = -1;
        const std::vector<LignePhase> lignes = lignesPhases(x->pas);
        phases_->setRowCount(int(lignes.size()));
        for (int r = 0; r < int(lignes.size()); ++r) {
            const std::vector<std::string> cellules = cellulesPhase(lignes[std::size_t(r)]);
            for (int c = 0; c < int(cellules.size()); ++c) {
                auto *item = new QTableWidgetItem(QString::fromStdString(cellules[std::size_t(c)]));
                item->setTextAlignment(Qt::AlignCenter);
                phases_->setItem(r, c, item);
            }
        }
    }
    // The row being played, lit during a run.
    int allumee = -1;
    if (x && x->fin == ExecutionJournal::EN_COURS) {
        for (int r = 0; r < phases_->rowCount(); ++r) {
            if (phases_->item(r, 1)->text().toInt() == enregistreur_.modele().octet())
                allumee = r;
        }
    }
    if (allumee == lignePhaseAllumee_)
        return;
    for (int r = 0; r < phases_->rowCount(); ++r) {
        for (int c = 0; c < phases_->columnCount(); ++c)
            phases_->item(r, c)->setBackground(r == allumee ? QBrush(moteur::palette::phaseAllumee) : QBrush());
    }
    lignePhaseAllumee_ = allumee;
}

QString FenetreChronogramme::textePhases() const
{
    const ExecutionJournal *x = registreExecutions().derniere();
    return QString::fromStdString(texteTabule(lignesPhases(x ? x->pas : std::vector<std::uint8_t>{})));
}

void FenetreChronogramme::copierPhases()
{
    // Nothing else shows that the click did anything: say what was copied.
    QClipboard *presse = QGuiApplication::clipboard();
    if (!presse) {
        confirmationCopie_->setText(QStringLiteral("Le presse-papiers n'est pas disponible : rien n'a été copié."));
    } else {
        const QString texte = textePhases();
        presse->setText(texte);
        // Each line ends with its newline, the titles' line first.
        const qsizetype lignes = texte.count(QLatin1Char('\n')) - 1;
        confirmationCopie_->setText(
            lignes == 0   ? QStringLiteral("Aucune séquence jouée : seuls les titres des colonnes ont été copiés.")
            : lignes == 1 ? QStringLiteral("Table des phases copiée (1 ligne).")
                          : QStringLiteral("Table des phases copiée (%1 lignes).").arg(lignes));
    }
    effacementConfirmation_.start();
}

QString FenetreChronogramme::entete() const
{
    const CompteurPas &c = enregistreur_.compteur();
    return QStringLiteral("Moteur pas à pas — chronogramme · pas envoyés : %1 · effectués : %2 · pas perdus : %3")
        .arg(c.envoyes())
        .arg(c.effectues())
        .arg(c.perdus());
}

DonneesExport FenetreChronogramme::donneesExport(bool toutLHistorique) const
{
    const HistoriqueChronogramme &h = enregistreur_.historique();
    const CompteurPas &c = enregistreur_.compteur();
    DonneesExport d;
    if (toutLHistorique) {
        d.plage = {h.debutNs, h.finNs};
        d.vue = VueTemps::ajustee(millisecondesDepuis(h.debutNs, origineNs_), millisecondesDepuis(h.finNs, origineNs_),
                                  vue_->largeurTraces());
    } else {
        d.vue = vue_->vue();
        d.plage = {instantDe(d.vue.debutMs, origineNs_), instantDe(d.vue.finMs(vue_->largeurTraces()), origineNs_)};
    }
    d.historique = extraitHistorique(h, d.plage.debutNs, d.plage.finNs);
    d.taille = vue_->size();
    // Twice the screen's resolution, so that it prints sharp.
    d.echellePng = 2.0 * vue_->devicePixelRatioF();
    d.peinture.aiguilleSimulee = !portSimule_;
    d.peinture.entete = entete();
    d.peinture.origineNs = origineNs_;
    d.csv = formatCsv(QLocale());
    d.aiguilleCsv = portSimule_;
    d.commentaireVcd = "pas envoyes " + std::to_string(c.envoyes()) + ", effectues " + std::to_string(c.effectues())
                       + ", perdus " + std::to_string(c.perdus());
    return d;
}

TaillePng FenetreChronogramme::taillePngExport() const
{
    return taillePng(vue_->size(), 2.0 * vue_->devicePixelRatioF());
}

bool FenetreChronogramme::exportEnCours() const
{
    return export_->enCours();
}

bool FenetreChronogramme::exporterVers(const QString &chemin, FormatExport format, bool toutLHistorique)
{
    if (export_->enCours())
        return false;
    if (QFileInfo::exists(chemin) && !QFileInfo(chemin).isDir() && !confirmerRemplacement(chemin))
        return false;
    // Said at once rather than after the work.
    QString erreur;
    if (!destinationPossible(chemin, &erreur)) {
        signalerErreur(erreur);
        return false;
    }
    if (!export_->demarrer(chemin, format, donneesExport(toutLHistorique)))
        return false;
    exporter_->setEnabled(false);
    return true;
}

void FenetreChronogramme::closeEvent(QCloseEvent *evenement)
{
    export_->abandonner();
    QWidget::closeEvent(evenement);
}

void FenetreChronogramme::exporter()
{
    QFileDialog dialogue(this, QStringLiteral("Exporter le chronogramme"));
    dialogue.setObjectName(QStringLiteral("dialogueExport"));
    appliquerApparenceFenetre(&dialogue);
    dialogue.setAcceptMode(QFileDialog::AcceptSave);
    // Ours, so that the range can be chosen in it; the replacement is
    // asked once the suffix is known.
    dialogue.setOption(QFileDialog::DontUseNativeDialog);
    dialogue.setOption(QFileDialog::DontConfirmOverwrite);
    dialogue.setNameFilters(filtresExport());
    auto *choixPlage = new QComboBox(&dialogue);
    choixPlage->setObjectName(QStringLiteral("plage"));
    choixPlage->setAccessibleName(QStringLiteral("Partie à exporter"));
    choixPlage->addItems({QStringLiteral("la partie visible"), QStringLiteral("tout l'historique")});
    // A view larger than the PNG's bound gives a smaller image: said before
    // the file is chosen, for the PNG filter only.
    const TaillePng png = taillePngExport();
    QLabel *reduction = nullptr;
    if (png.reduite) {
        reduction = new QLabel(QStringLiteral("L'image PNG sera réduite à %1 × %2 pixels : %3 pixels au plus de côté.")
                                   .arg(png.pixels.width())
                                   .arg(png.pixels.height())
                                   .arg(COTE_MAX_PNG),
                               &dialogue);
        reduction->setObjectName(QStringLiteral("reductionPng"));
        reduction->setTextFormat(Qt::PlainText);
        reduction->setWordWrap(true);
        connect(&dialogue, &QFileDialog::filterSelected, reduction, [reduction](const QString &filtre) {
            reduction->setVisible(formatDuFiltre(filtre) == FormatExport::Png);
        });
    }
    if (auto *grille = qobject_cast<QGridLayout *>(dialogue.layout())) {
        const int ligne = grille->rowCount();
        grille->addWidget(new QLabel(QStringLiteral("Exporter :"), &dialogue), ligne, 0);
        grille->addWidget(choixPlage, ligne, 1);
        if (reduction)
            grille->addWidget(reduction, ligne + 1, 0, 1, grille->columnCount());
    }
    fixerApparenceControles(&dialogue);
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
        return;
    const FormatExport format = formatDuFiltre(dialogue.selectedNameFilter()).value_or(FormatExport::Png);
    QString chemin = dialogue.selectedFiles().constFirst();
    if (QFileInfo(chemin).suffix().compare(suffixeExport(format), Qt::CaseInsensitive) != 0)
        chemin += QLatin1Char('.') + suffixeExport(format);
    exporterVers(chemin, format, choixPlage->currentIndex() == 1);
}

void FenetreChronogramme::signalerErreur(const QString &message)
{
    boiteMessage(this, QMessageBox::Warning, QStringLiteral("Exporter le chronogramme"), message);
}

bool FenetreChronogramme::confirmerRemplacement(const QString &chemin)
{
    return boiteMessage(this, QMessageBox::Question, QStringLiteral("Exporter le chronogramme"),
                        QStringLiteral("Le fichier « %1 » existe déjà. Voulez-vous le remplacer ?")
                            .arg(QFileInfo(chemin).fileName()),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

} // namespace moteur
