#include "fenetres/chronogramme/fenetre_chronogramme.h"

#include "fenetres/chronogramme/peinture.h"
#include "modele/phases.h"
#include "fenetres/chronogramme/vue_chronogramme.h"
#include "fenetres/commande/pilote_execution.h"
#include "modele/registre_executions.h"
#include "fenetres/commun.h"
#include "fenetres/reveil_journal.h"
#include "fenetres/suivi_affichage.h"
#include "texte/enregistrement.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSvgGenerator>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace moteur {

namespace {

const QColor FOND(246, 243, 234); // as the bench view
const QColor ALLUMEE(255, 200, 120);

} // namespace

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
    colorerFond(this, FOND);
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

FenetreChronogramme::~FenetreChronogramme() = default;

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
    basPhases->addWidget(copier_);
    basPhases->addStretch(1);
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
            phases_->item(r, c)->setBackground(r == allumee ? QBrush(ALLUMEE) : QBrush());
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
    if (QClipboard *presse = QGuiApplication::clipboard())
        presse->setText(textePhases());
}

QString FenetreChronogramme::entete() const
{
    const CompteurPas &c = enregistreur_.compteur();
    return QStringLiteral("Moteur pas à pas — chronogramme · pas envoyés : %1 · effectués : %2 · pas perdus : %3")
        .arg(c.envoyes())
        .arg(c.effectues())
        .arg(c.perdus());
}

PlageExport FenetreChronogramme::plage(bool toutLHistorique) const
{
    const HistoriqueChronogramme &h = enregistreur_.historique();
    if (toutLHistorique)
        return {h.debutNs, h.finNs};
    const VueTemps &v = vue_->vue();
    return {instantDe(v.debutMs, origineNs_), instantDe(v.finMs(vue_->largeurTraces()), origineNs_)};
}

QByteArray FenetreChronogramme::contenuExport(FormatExport format, bool toutLHistorique) const
{
    const HistoriqueChronogramme &h = enregistreur_.historique();
    const PlageExport p = plage(toutLHistorique);
    switch (format) {
    case FormatExport::Csv:
        return QByteArray::fromStdString(texteCsv(h, p, origineNs_, formatCsv(QLocale()), portSimule_));
    case FormatExport::Vcd: {
        const CompteurPas &c = enregistreur_.compteur();
        const std::string commentaire = "pas envoyes " + std::to_string(c.envoyes()) + ", effectues "
                                        + std::to_string(c.effectues()) + ", perdus " + std::to_string(c.perdus());
        return QByteArray::fromStdString(texteVcd(h, p, origineNs_, commentaire));
    }
    case FormatExport::Png:
    case FormatExport::Svg:
        break;
    }
    VueTemps vue = vue_->vue();
    if (toutLHistorique)
        vue = VueTemps::ajustee(millisecondesDepuis(p.debutNs, origineNs_), millisecondesDepuis(p.finNs, origineNs_),
                                vue_->largeurTraces());
    OptionsPeinture options;
    options.aiguilleSimulee = !portSimule_;
    options.entete = entete();
    options.origineNs = origineNs_;
    const QSize taille = vue_->size();
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    if (format == FormatExport::Png) {
        // Twice the screen's resolution, so that it prints sharp.
        const double echelle = 2.0 * vue_->devicePixelRatioF();
        QImage image(taille * echelle, QImage::Format_RGB32);
        image.setDevicePixelRatio(echelle);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        peindreChronogramme(p, taille, h, vue, options);
        p.end();
        image.save(&tampon, "PNG");
    } else {
        QSvgGenerator svg;
        svg.setOutputDevice(&tampon);
        svg.setSize(taille);
        svg.setViewBox(QRect(QPoint(0, 0), taille));
        svg.setTitle(QStringLiteral("Chronogramme"));
        svg.setDescription(entete());
        QPainter p(&svg);
        peindreChronogramme(p, taille, h, vue, options);
        p.end();
    }
    return octets;
}

std::optional<FormatExport> FenetreChronogramme::formatDuFiltre(const QString &filtre)
{
    const QStringList f = filtres();
    const FormatExport formats[4] = {FormatExport::Png, FormatExport::Svg, FormatExport::Csv, FormatExport::Vcd};
    for (int i = 0; i < f.size(); ++i) {
        if (f.at(i) == filtre)
            return formats[i];
    }
    return std::nullopt;
}

QString FenetreChronogramme::suffixe(FormatExport format)
{
    switch (format) {
    case FormatExport::Png:
        return QStringLiteral("png");
    case FormatExport::Svg:
        return QStringLiteral("svg");
    case FormatExport::Csv:
        return QStringLiteral("csv");
    case FormatExport::Vcd:
        return QStringLiteral("vcd");
    }
    return {};
}

QStringList FenetreChronogramme::filtres()
{
    return {QStringLiteral("Image PNG (*.png)"), QStringLiteral("Image vectorielle SVG (*.svg)"),
            QStringLiteral("Tableau CSV (*.csv)"), QStringLiteral("Chronogramme VCD (*.vcd)")};
}

bool FenetreChronogramme::exporterVers(const QString &chemin, FormatExport format, bool toutLHistorique)
{
    if (QFileInfo::exists(chemin) && !QFileInfo(chemin).isDir() && !confirmerRemplacement(chemin))
        return false;
    QString erreur;
    if (!enregistrerFichier(chemin, contenuExport(format, toutLHistorique), &erreur)) {
        signalerErreur(erreur);
        return false;
    }
    return true;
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
    dialogue.setNameFilters(filtres());
    auto *choixPlage = new QComboBox(&dialogue);
    choixPlage->setObjectName(QStringLiteral("plage"));
    choixPlage->setAccessibleName(QStringLiteral("Partie à exporter"));
    choixPlage->addItems({QStringLiteral("la partie visible"), QStringLiteral("tout l'historique")});
    if (auto *grille = qobject_cast<QGridLayout *>(dialogue.layout())) {
        const int ligne = grille->rowCount();
        grille->addWidget(new QLabel(QStringLiteral("Exporter :"), &dialogue), ligne, 0);
        grille->addWidget(choixPlage, ligne, 1);
    }
    fixerApparenceControles(&dialogue);
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
        return;
    const FormatExport format = formatDuFiltre(dialogue.selectedNameFilter()).value_or(FormatExport::Png);
    QString chemin = dialogue.selectedFiles().constFirst();
    if (QFileInfo(chemin).suffix().compare(suffixe(format), Qt::CaseInsensitive) != 0)
        chemin += QLatin1Char('.') + suffixe(format);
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
