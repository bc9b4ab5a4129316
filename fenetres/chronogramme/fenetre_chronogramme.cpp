/*
 * The diagram window: a tabbed widget whose first page draws the journal's writes as traces, with
 * step counters, a cursor reading and the measure between two cursors, and whose second page
 * tabulates the phases of the last run. The constructor builds the widgets and reads the writes
 * made before opening under a time budget. It then gives a SuiviAffichage three callbacks that
 * call avancerJusqua at each frame. avancerJusqua feeds the recorder, moves the view, and
 * refreshes the texts at most four times a second. Exports go through ExportEnFond: exporter asks
 * for a file and a range, exporterVers checks the destination, and donneesExport takes a snapshot
 * of the history and the picture's settings. The end signal re-enables the button, and times
 * everywhere count from the same origineNs.
 */
#include "fenetres/chronogramme/fenetre_chronogramme.h"

#include "modele/mesures.h"
#include "modele/phases.h"
#include "fenetres/chronogramme/export_en_fond.h"
#include "fenetres/chronogramme/vue_chronogramme.h"
#include "fenetres/commande/pilote_execution.h"
#include "modele/registre_executions.h"
#include "fenetres/commun.h"
#include "fenetres/dialogue_export.h"
#include "fenetres/reveil_journal.h"
#include "fenetres/suivi_affichage.h"
#include "images/palette.h"
#include "texte/enregistrement.h"
#include "texte/lecture_mesures.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QDir>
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
#include <QStandardPaths>
#include <QShortcut>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>

namespace moteur {

// origineNs is the zero of every time shown. The recorder is built in the initialiser list because
// construire hands its history to the view.
FenetreChronogramme::FenetreChronogramme(const JournalEcritures &journal, ReveilJournal *reveil, bool portSimule,
                                         std::int64_t origineNs, QWidget *parent)
    : QWidget(parent),
      // Every write since the start, as far as the journal still holds them.
      enregistreur_(journal, &registreExecutions(), {}, origineNs, EnregistreurChronogramme::Depart::Debut),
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
    // primaryScreen can be null, and the nominal size then stays. Example: an available area of
    // 800 x 600 bounds the window to 760 x 540, so it becomes 760 x 540; an area of 1920 x 1040
    // leaves 900 x 560 unchanged.
    if (const QScreen *ecran = QGuiApplication::primaryScreen())
        taille = taille.boundedTo(ecran->availableGeometry().size() - QSize(40, 60));
    // The layout's minimum size still wins over a small screen, so no control is squeezed below
    // its hint.
    resize(taille.expandedTo(minimumSizeHint()));

    // What was written before it opened, whole: a frame's budget would
    // skip the oldest as a gap. A full journal of 1 ms steps takes about
    // half a second to follow: what the opening does not take in its own
    // time, the frames take in theirs, without skipping any.
    rattrapage_ = journal_.total();
    // Reads for at most RATTRAPAGE_OUVERTURE_MS of wall time; whatever is left is read by the
    // following frames.
    avancerJusqua(JournalEcritures::maintenantNs(), tempsDeRattrapage(RATTRAPAGE_OUVERTURE_MS));
    horlogeTextes_.invalidate(); // the first frame's texts are due at once
    // The three callbacks are: advance to instant t and return how many writes that frame read;
    // say whether the recorder is at rest; give the next write it will read. PERIODE_MS and
    // PERIODE_RAPIDE_MS are the follow's two periods.
    suivi_ = new SuiviAffichage(this, journal_, reveil,
                                {[this](std::int64_t t, const BudgetLecture &budget) {
                                     const std::uint64_t avant = enregistreur_.suivi().ecrituresLues();
                                     // Catch-up mode: the frame's budget is replaced by a
                                     // RATTRAPAGE_IMAGE_MS deadline with no count limit, so old
                                     // writes are read rather than skipped.
                                     if (enregistreur_.prochaine() < rattrapage_)
                                         avancerJusqua(t, tempsDeRattrapage(RATTRAPAGE_IMAGE_MS));
                                     else
                                         avancerJusqua(t, budget);
                                     // The difference of the recorder's read counter before and
                                     // after, so only this frame's writes are counted.
                                     return enregistreur_.suivi().ecrituresLues() - avant;
                                 },
                                 [this] { return enregistreur_.auRepos(); },
                                 [this] { return enregistreur_.prochaine(); }},
                                PERIODE_MS, PERIODE_RAPIDE_MS);
    // The view is placed on the last write even when it does not follow, and texts, phases and
    // measures are filled before the first frame, so the window opens with them shown.
    vue_->suivreJusqua(finSuivieMs());
    actualiserTextes();
    actualiserPhases();
    actualiserMesures();
}

FenetreChronogramme::~FenetreChronogramme()
{
    // While the window is whole: the export's end re-enables its button.
    export_->abandonner();
}

// The follow is woken only when the recorder accepts the settings; a refusal leaves everything as
// it was and returns false.
bool FenetreChronogramme::reglerBanc(const ParametresBanc &parametres)
{
    if (!enregistreur_.reglerBanc(parametres))
        return false;
    suivi_->reveiller();
    return true;
}

// Called once from the constructor. It creates both tabs, wires the controls, and creates the
// background export.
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
    cadrer_ = new QPushButton(QStringLiteral("Dernière exécution"));
    cadrer_->setObjectName(QStringLiteral("cadrerExecution"));
    cadrer_->setAccessibleName(QStringLiteral("Cadrer la dernière exécution (touche F)"));
    cadrer_->setToolTip(QStringLiteral("Cadrer la dernière exécution (F)"));
    barre->addWidget(suivre_);
    barre->addWidget(cadrer_);
    barre->addWidget(effacer_);
    barre->addWidget(exporter_);
    auto *essaiVitesse = new QPushButton(QStringLiteral("Essai de vitesse"));
    essaiVitesse->setObjectName(QStringLiteral("essaiVitesse"));
    // The window only passes the click on as a signal; the speed test itself is run by whoever
    // listens.
    connect(essaiVitesse, &QPushButton::clicked, this, &FenetreChronogramme::essaiVitesseDemande);
    barre->addWidget(essaiVitesse);
    barre->addSpacing(12);
    barre->addWidget(compteurs_, 1);
    auto *aide = new QPushButton(QStringLiteral("?"));
    aide->setObjectName(QStringLiteral("aide"));
    aide->setAccessibleName(QStringLiteral("Guide"));
    aide->setToolTip(QStringLiteral("Ouvrir le guide (F1)"));
    aide->setFixedWidth(pixels(420)); // a square, as tall as the bar's buttons
    connect(aide, &QPushButton::clicked, this, &FenetreChronogramme::guideDemande);
    barre->addWidget(aide);
    colonne->addLayout(barre);
    anciennes_ = new QLabel;
    anciennes_->setObjectName(QStringLiteral("anciennes"));
    anciennes_->setTextFormat(Qt::PlainText);
    anciennes_->setWordWrap(true);
    // Hidden until actualiserTextes finds older writes that were no longer in the journal.
    anciennes_->hide();
    colonne->addWidget(anciennes_);

    // The view draws straight from the recorder's history, with the window's origin as its zero.
    vue_ = new VueChronogramme(enregistreur_.historique(), origineNs_);
    vue_->definirAiguilleSimulee(!portSimule_);
    colonne->addWidget(vue_, 1);
    curseur_ = new QLabel;
    curseur_->setObjectName(QStringLiteral("curseur"));
    curseur_->setAccessibleName(QStringLiteral("Lecture du curseur"));
    curseur_->setTextFormat(Qt::PlainText);
    curseur_->setText(QStringLiteral("Placez le pointeur sur le chronogramme pour lire les valeurs."));
    colonne->addWidget(curseur_);
    mesures_ = new QLabel;
    mesures_->setObjectName(QStringLiteral("mesures"));
    mesures_->setAccessibleName(QStringLiteral("Mesures entre les curseurs"));
    mesures_->setTextFormat(Qt::PlainText);
    // On two lines rather than widening a narrow window.
    mesures_->setWordWrap(true);
    colonne->addWidget(mesures_);
    pageChronogramme_ = page;
    onglets_->addTab(page, QStringLiteral("Chronogramme"));

    auto *pagePhases = new QWidget;
    pagePhases->setObjectName(QStringLiteral("pagePhases"));
    auto *colonnePhases = new QVBoxLayout(pagePhases);
    QStringList colonnes;
    // The table takes its column count from these titles; actualiserPhases later fills each row
    // from cellulesPhase.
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

    // A two-way link: the box turns the view's follow on or off, and the view sets the box when
    // its own follow changes. setChecked emits toggled only on a real change, so the pair settles
    // after one round.
    connect(suivre_, &QCheckBox::toggled, vue_, &VueChronogramme::definirSuivi);
    connect(vue_, &VueChronogramme::suiviChange, suivre_, &QCheckBox::setChecked);
    // The switch acts during a run too: it changes nothing but the view.
    PiloteExecution::laisserPasserPendantExecution(suivre_);
    connect(cadrer_, &QPushButton::clicked, this, &FenetreChronogramme::cadrerDerniereExecution);
    PiloteExecution::laisserPasserPendantExecution(cadrer_);
    // An empty reading is ignored, so the last value read stays on screen.
    connect(vue_, &VueChronogramme::curseurChange, this, [this](const QString &lecture) {
        if (!lecture.isEmpty())
            curseur_->setText(lecture);
    });
    connect(vue_, &VueChronogramme::curseursMesureChange, this, &FenetreChronogramme::actualiserMesures);
    installerTouches();
    connect(effacer_, &QPushButton::clicked, this, &FenetreChronogramme::effacer);
    connect(exporter_, &QPushButton::clicked, this, &FenetreChronogramme::exporter);
    connect(copier_, &QPushButton::clicked, this, &FenetreChronogramme::copierPhases);
    // One shot: each copy restarts it, so the confirmation stays DUREE_CONFIRMATION_MS after the
    // latest click.
    effacementConfirmation_.setSingleShot(true);
    effacementConfirmation_.setInterval(DUREE_CONFIRMATION_MS);
    connect(&effacementConfirmation_, &QTimer::timeout, confirmationCopie_, &QLabel::clear);

    // A child of the window. Its end re-enables the button, warns on a failure or a cancellation,
    // and reports true only when the file was written.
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

int FenetreChronogramme::periodeSuivi() const
{
    return suivi_->periode();
}

void FenetreChronogramme::afficherFenetre()
{
    ramenerAuPremierPlan(this);
}

// Reads the journal up to instantNs within the budget, then updates the view and, on the text
// clock, the labels.
void FenetreChronogramme::avancerJusqua(std::int64_t instantNs, const BudgetLecture &budget)
{
    // The held levels grow up to the present where it is in view.
    const bool finVisible = vue_->vue().xDe(millisecondesDepuis(enregistreur_.historique().finNs, origineNs_))
                            <= vue_->largeurTraces();
    const bool nouveau = enregistreur_.avancerJusqua(instantNs, budget);
    // The follow moves to the new last write only after reading, so it lands on what was just
    // recorded.
    if (vue_->suit())
        vue_->suivreJusqua(finSuivieMs());
    if (nouveau || finVisible)
        vue_->demanderImage();
    // Texts four times a second at most: read by people, and each change
    // lays the bar out again.
    if (!horlogeTextes_.isValid() || horlogeTextes_.elapsed() >= 250) {
        horlogeTextes_.start();
        actualiserTextes();
        actualiserPhases();
        // The span between the cursors may have been recorded meanwhile.
        if (vue_->curseursMesure().t1Ms && vue_->curseursMesure().t2Ms)
            actualiserMesures();
    }
}

// Clears the recorder and redraws at once. Phases are not touched: they come from the executions'
// register, not from the history.
void FenetreChronogramme::effacer()
{
    enregistreur_.effacer();
    // The next advance then refreshes the texts without waiting out the 250 ms.
    horlogeTextes_.invalidate();
    vue_->suivreJusqua(finSuivieMs());
    vue_->demanderImage();
    actualiserTextes();
}

// A budget with no limit on the count of writes that ends when the clock reaches now plus the
// given time. Example: 100 ms gives a deadline 100,000,000 ns after the call.
BudgetLecture FenetreChronogramme::tempsDeRattrapage(int millisecondes)
{
    const std::int64_t echeance = JournalEcritures::maintenantNs() + std::int64_t(millisecondes) * 1'000'000;
    return BudgetLecture(BudgetLecture::SANS_LIMITE,
                         [echeance] { return JournalEcritures::maintenantNs() >= echeance; });
}

double FenetreChronogramme::finSuivieMs() const
{
    // The last write, not the present: once a run ends the view stays on it.
    return millisecondesDepuis(enregistreur_.historique().points.dernier().instantNs, origineNs_);
}

// Returns false, with a message on the cursor line, when no run is recorded or its writes are no
// longer in the history.
bool FenetreChronogramme::cadrerDerniereExecution()
{
    const ExecutionJournal *x = registreExecutions().derniere();
    const std::optional<PlageExecution> plage = x ? enregistreur_.plageExecution(x->generation) : std::nullopt;
    if (!plage) {
        curseur_->setText(QStringLiteral("Aucune exécution dans l'historique à cadrer."));
        return false;
    }
    // Follow is turned off first, or the next frame would pull the view back to the last write.
    vue_->definirSuivi(false);
    vue_->definirVue(VueTemps::cadree(millisecondesDepuis(plage->debutNs, origineNs_),
                                      millisecondesDepuis(plage->finNs, origineNs_), vue_->largeurTraces(),
                                      MARGE_CADRAGE));
    return true;
}

void FenetreChronogramme::keyPressEvent(QKeyEvent *evenement)
{
    // F alone, or on the keypad. The mask drops only the keypad flag, so Shift+F or Ctrl+F goes on
    // to the base class.
    if (evenement->key() == Qt::Key_F && !(evenement->modifiers() & ~Qt::KeypadModifier)) {
        cadrerDerniereExecution();
        evenement->accept();
        return;
    }
    QWidget::keyPressEvent(evenement);
}

// Labels are set only when their text differs, since each change lays the bar out again.
void FenetreChronogramme::actualiserTextes()
{
    const CompteurPas &c = enregistreur_.compteur();
    const QString texte = QStringLiteral("pas envoyés : %1 · effectués : %2 · pas perdus : %3")
                              .arg(c.envoyes())
                              .arg(c.effectues())
                              .arg(c.perdus());
    if (compteurs_->text() != texte)
        compteurs_->setText(texte);
    const std::uint64_t anciennes = enregistreur_.ecrituresAnciennesPerdues();
    if (anciennes > 0) {
        const QString note = QStringLiteral("Les %1 écritures les plus anciennes n'étaient plus dans le journal : le "
                                            "chronogramme et ses comptes commencent après elles.")
                                 .arg(QLocale().toString(qulonglong(anciennes)));
        if (anciennes_->text() != note)
            anciennes_->setText(note);
    }
    // Visibility follows the count on every call, so the note hides again if the count returns to
    // zero.
    anciennes_->setVisible(anciennes > 0);
}

// Rebuilds the table only when the last run's generation changes, then lights the row being played
// while that run is in progress.
void FenetreChronogramme::actualiserPhases()
{
    const ExecutionJournal *x = registreExecutions().derniere();
    if (x && x->generation != generationPhases_) {
        generationPhases_ = x->generation;
        // The items are new, so the lit row is forgotten and the highlight is applied to them
        // again.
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
    // Only for a run in progress. A finished or absent run leaves allumee at -1, which clears any
    // highlight.
    if (x && x->fin == ExecutionJournal::EN_COURS) {
        for (int r = 0; r < phases_->rowCount(); ++r) {
            // Column 1's text, read as an integer (toInt gives 0 for text that is not a number),
            // is matched against the model's current byte; when several rows match, the last one
            // wins.
            if (phases_->item(r, 1)->text().toInt() == enregistreur_.modele().octet())
                allumee = r;
        }
    }
    // Nothing is repainted while the lit row stays the same.
    if (allumee == lignePhaseAllumee_)
        return;
    for (int r = 0; r < phases_->rowCount(); ++r) {
        for (int c = 0; c < phases_->columnCount(); ++c)
            phases_->item(r, c)->setBackground(r == allumee ? QBrush(moteur::palette::phaseAllumee) : QBrush());
    }
    lignePhaseAllumee_ = allumee;
}

// Both cursors are converted back to nanoseconds on the window's origin. With one or none missing,
// a default MesureCurseurs is passed, and texteCurseurs words the missing cursors.
QString FenetreChronogramme::texteMesures() const
{
    const CurseursMesure &c = vue_->curseursMesure();
    MesureCurseurs m;
    if (c.t1Ms && c.t2Ms)
        m = mesurerEntreCurseurs(instantDe(*c.t1Ms, origineNs_), instantDe(*c.t2Ms, origineNs_),
                                 enregistreur_.historique());
    return texteCurseurs(c.t1Ms, c.t2Ms, m);
}

void FenetreChronogramme::actualiserMesures()
{
    const QString texte = texteMesures();
    if (mesures_->text() != texte)
        mesures_->setText(texte);
}

// The keys act on the diagram's page alone, while it shows; during a run
// they are refused as all keys but Escape are.
void FenetreChronogramme::installerTouches()
{
    // Entries without keys get no shortcut.
    for (const ToucheChronogramme &t : touchesChronogramme()) {
        if (!t.touches.isEmpty())
            lierTouche(t);
    }
}

void FenetreChronogramme::lierTouche(const ToucheChronogramme &touche)
{
    // On the page: a shortcut of a hidden widget does not act.
    auto *raccourci = new QShortcut(pageChronogramme_);
    // A window-wide context on the page: the keys act anywhere in the window, but not while the
    // Phases tab hides the page.
    raccourci->setKeys(touche.touches);
    raccourci->setContext(Qt::WindowShortcut);
    const ActionTouche action = touche.action;
    // The action is copied into the lambda, so the entry itself need not outlive this call.
    connect(raccourci, &QShortcut::activated, this, [this, action] { agir(action); });
}

void FenetreChronogramme::agir(ActionTouche action)
{
    // A key press shows a quarter less or more time, a pan a tenth of it.
    constexpr double ZOOM = 0.75;
    constexpr double PAN = 0.1;
    switch (action) {
    case ActionTouche::ZoomAvant:
        return vue_->zoomerDe(ZOOM);
    case ActionTouche::ZoomArriere:
        return vue_->zoomerDe(1 / ZOOM);
    case ActionTouche::Gauche:
        return vue_->deplacerDe(-PAN);
    case ActionTouche::Droite:
        return vue_->deplacerDe(PAN);
    case ActionTouche::Debut:
        return vue_->allerAuDebut();
    case ActionTouche::Fin:
        return vue_->allerALaFin();
    case ActionTouche::Cadrer:
        // The result is not needed here: a failure already writes its message on the cursor line.
        cadrerDerniereExecution();
        return;
    case ActionTouche::Curseur1:
        return vue_->placerCurseurMesure(1);
    case ActionTouche::Curseur2:
        return vue_->placerCurseurMesure(2);
    case ActionTouche::Retirer:
        return vue_->retirerCurseursMesure();
    case ActionTouche::Aide:
        return afficherTouches();
    case ActionTouche::Aucune:
        return;
    }
}

void FenetreChronogramme::afficherTouches()
{
    // Created once as a child of the window; later presses show, raise and focus the same dialog.
    if (!touches_) {
        touches_ = new DialogueTouches(touchesChronogramme(), this);
    }
    touches_->show();
    touches_->raise();
    touches_->activateWindow();
}

QString FenetreChronogramme::textePhases() const
{
    const ExecutionJournal *x = registreExecutions().derniere();
    // With no run, an empty step list gives the column titles alone.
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
    // Started in both branches, so either message clears after the same delay.
    effacementConfirmation_.start();
}

namespace {

// Milliseconds with three decimals and a comma, as the diagram's times.
QString texteMs(double ms)
{
    // Example: 12.5 gives "12,500".
    return QString::number(ms, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

// Null when the register has no run; plageDerniereExecution may also find none in the history.
std::optional<PlageExport> FenetreChronogramme::derniereExecution() const
{
    if (!registreExecutions().derniere())
        return std::nullopt;
    return plageDerniereExecution(enregistreur_.historique());
}

// The picture's title: the range in words, then the step counts found in it.
QString FenetreChronogramme::entete(Plage plage, const PlageExport &etendue, const ComptesPlage &c) const
{
    QString titre;
    switch (plage) {
    case Plage::DerniereExecution:
        titre = QStringLiteral("dernière exécution, commencée à %1 ms du démarrage")
                    .arg(texteMs(millisecondesDepuis(etendue.debutNs, origineNs_)));
        break;
    case Plage::PartieVisible:
        titre = QStringLiteral("chronogramme, de %1 à %2 ms")
                    .arg(texteMs(millisecondesDepuis(etendue.debutNs, origineNs_)),
                         texteMs(millisecondesDepuis(etendue.finNs, origineNs_)));
        break;
    case Plage::ToutLHistorique:
        titre = QStringLiteral("chronogramme, tout l'historique");
        break;
    }
    return QStringLiteral("Moteur pas à pas — %1 · pas envoyés : %2 · effectués : %3 · pas perdus : %4")
        .arg(titre)
        .arg(c.envoyes)
        .arg(c.effectues)
        .arg(c.perdus);
}

// A snapshot taken on the GUI thread of everything the background export needs: range, view,
// history extract, picture and file options.
DonneesExport FenetreChronogramme::donneesExport(Plage plage) const
{
    const HistoriqueChronogramme &h = enregistreur_.historique();
    const double largeur = vue_->largeurTraces();
    DonneesExport d;
    std::int64_t origine = origineNs_;
    // The span the picture shows and the copy holds: the range's, or more.
    PlageExport montre;
    // Looked up once, and only for that choice; a missing run falls back to the whole history.
    const std::optional<PlageExport> execution = plage == Plage::DerniereExecution ? derniereExecution() : std::nullopt;
    if (plage == Plage::DerniereExecution && !execution)
        plage = Plage::ToutLHistorique;
    switch (plage) {
    case Plage::DerniereExecution: {
        d.plage = *execution;
        // For the last run, times count from its first write rather than from the program's start.
        origine = execution->debutNs;
        d.debutExecutionNs = execution->debutNs;
        // A little room on each side, so that the first and last writes
        // are not on the picture's edges.
        const double duree = millisecondesDepuis(execution->finNs, origine);
        // 5% of the run on each side, at least 1 ms. Example: a 200 ms run gives a view from -10
        // to 210 ms; a 10 ms run gets 1 ms, since 0.5 ms is below the floor.
        const double marge = std::max(duree * 0.05, 1.0);
        d.vue = VueTemps::ajustee(-marge, duree + marge, largeur);
        montre = {instantDe(-marge, origine), instantDe(duree + marge, origine)};
        break;
    }
    case Plage::PartieVisible:
        d.vue = vue_->vue();
        // From the view's start to its end at the current trace width, on the window's origin.
        d.plage = {instantDe(d.vue.debutMs, origineNs_), instantDe(d.vue.finMs(largeur), origineNs_)};
        montre = d.plage;
        break;
    case Plage::ToutLHistorique:
        d.plage = {h.debutNs, h.finNs};
        d.vue = VueTemps::ajustee(millisecondesDepuis(h.debutNs, origineNs_), millisecondesDepuis(h.finNs, origineNs_),
                                  largeur);
        montre = d.plage;
        break;
    }
    // The step table decodes from where the steps' count starts again; the
    // write before the range gives the counts it starts from.
    d.historique = extraitHistorique(h, std::min(montre.debutNs, debutDecodagePas(h, d.plage.debutNs)) - 1,
                                     montre.finNs);
    d.taille = vue_->size();
    // Twice the screen's resolution, so that it prints sharp.
    d.echellePng = 2.0 * vue_->devicePixelRatioF();
    // Counts are taken over the exported range, not over the wider shown span.
    const ComptesPlage c = comptesPlage(h, d.plage);
    // As in the view, the picture's needle flag is the port flag negated; the CSV needle column is
    // filled for a simulated port, as texteCsv expects.
    d.peinture.aiguilleSimulee = !portSimule_;
    d.peinture.entete = entete(plage, d.plage, c);
    d.peinture.origineNs = origine;
    d.origineProgrammeNs = origineNs_;
    // The current locale picks the separators: ';' and a decimal comma in French, ',' and a point
    // elsewhere.
    d.csv = formatCsv(QLocale());
    d.aiguilleCsv = portSimule_;
    // Written without accents, because texteVcd takes an ASCII comment. Example: "pas envoyes 40,
    // effectues 38, perdus 2".
    d.commentaireVcd = "pas envoyes " + std::to_string(c.envoyes) + ", effectues " + std::to_string(c.effectues)
                       + ", perdus " + std::to_string(c.perdus);
    // Added only for the last run, whose times start at its first write and not at the program's
    // start.
    if (d.debutExecutionNs)
        d.commentaireVcd
            += "; derniere execution, commencee a "
               + QString::number(millisecondesDepuis(*d.debutExecutionNs, origineNs_), 'f', 3).toStdString()
               + " ms du demarrage du programme, les temps comptent depuis sa premiere ecriture";
    return d;
}

TaillePng FenetreChronogramme::taillePngExport() const
{
    // The same size and scale that donneesExport gives, so the dialog's reduction note matches the
    // file.
    return taillePng(vue_->size(), 2.0 * vue_->devicePixelRatioF());
}

bool FenetreChronogramme::exportEnCours() const
{
    return export_->enCours();
}

// Returns false while another export runs, when the replacement is refused, when the destination
// cannot be written, or when the export does not start.
bool FenetreChronogramme::exporterVers(const QString &chemin, FormatExport format, Plage plage)
{
    if (export_->enCours())
        return false;
    // Asked only for an existing file; a directory goes on to the destination check.
    if (QFileInfo::exists(chemin) && !QFileInfo(chemin).isDir() && !confirmerRemplacement(chemin))
        return false;
    // Said at once rather than after the work.
    QString erreur;
    if (!destinationPossible(chemin, &erreur)) {
        signalerErreur(erreur);
        return false;
    }
    if (!export_->demarrer(chemin, format, donneesExport(plage)))
        return false;
    // The button stays off until the export's end signal turns it back on.
    exporter_->setEnabled(false);
    return true;
}

void FenetreChronogramme::closeEvent(QCloseEvent *evenement)
{
    // Ends a running export; its end signal still re-enables the button and reports that nothing
    // was written.
    export_->abandonner();
    QWidget::closeEvent(evenement);
}

// Asks for the file, format and range, then hands them to exporterVers.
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
    // Remembered for the window's lifetime. The first default is Documents, or home when that
    // location is empty or not a directory.
    if (dossierExport_.isEmpty()) {
        dossierExport_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (dossierExport_.isEmpty() || !QFileInfo(dossierExport_).isDir())
            dossierExport_ = QDir::homePath();
    }
    dialogue.setDirectory(dossierExport_);
    auto *choixPlage = new QComboBox(&dialogue);
    choixPlage->setObjectName(QStringLiteral("plage"));
    choixPlage->setAccessibleName(QStringLiteral("Partie à exporter"));
    // The last run first, when there is one: what a student hands in.
    if (derniereExecution())
        choixPlage->addItem(QStringLiteral("la dernière exécution"), int(Plage::DerniereExecution));
    choixPlage->addItem(QStringLiteral("la partie visible"), int(Plage::PartieVisible));
    choixPlage->addItem(QStringLiteral("tout l'historique"), int(Plage::ToutLHistorique));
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
        // Shown only while the PNG filter is selected.
        connect(&dialogue, &QFileDialog::filterSelected, reduction, [reduction](const QString &filtre) {
            reduction->setVisible(formatDuFiltre(filtre) == FormatExport::Png);
        });
    }
    // If the layout is not a grid, the combo box is never shown, and its current item stays the
    // first one added.
    if (auto *grille = qobject_cast<QGridLayout *>(dialogue.layout())) {
        const int ligne = grille->rowCount();
        grille->addWidget(new QLabel(QStringLiteral("Exporter :"), &dialogue), ligne, 0);
        grille->addWidget(choixPlage, ligne, 1);
        if (reduction)
            grille->addWidget(reduction, ligne + 1, 0, 1, grille->columnCount());
    }
    fixerApparenceControles(&dialogue);
    // A cancel or an empty selection exports nothing.
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
        return;
    const CheminExport choisi = cheminExport(dialogue.selectedFiles().constFirst(),
                                             formatDuFiltre(dialogue.selectedNameFilter()).value_or(FormatExport::Png));
    // The folder is remembered as soon as a file is chosen, even if the export later fails.
    dossierExport_ = QFileInfo(choisi.chemin).absolutePath();
    exporterVers(choisi.chemin, choisi.format, Plage(choixPlage->currentData().toInt()));
}

void FenetreChronogramme::signalerErreur(const QString &message)
{
    boiteMessage(this, QMessageBox::Warning, QStringLiteral("Exporter le chronogramme"), message);
}

bool FenetreChronogramme::confirmerRemplacement(const QString &chemin)
{
    return confirmerRemplacementFichier(this, QStringLiteral("Exporter le chronogramme"), chemin);
}

} // namespace moteur
