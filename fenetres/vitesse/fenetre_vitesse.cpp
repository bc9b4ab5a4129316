/*
 * Runs the speed test. The form's values become a BalayageVitesse, which a worker thread sweeps
 * with balayerVitesse. The thread posts its progress and result to the interface thread, tagged
 * with a generation number, so that anything posted by a cancelled or abandoned thread is dropped.
 * A finished result fills the plot, the summary of limits and resonances, and the list of points.
 * A chosen point can be played on the bench through pilote_, and the result exported as PNG, SVG
 * or CSV. actualiserEtat keeps the controls' enabled state in step with the test and the playback.
 */
#include "fenetres/vitesse/fenetre_vitesse.h"

#include "fenetres/commun.h"
#include "port_serie/passage.h"
#include "fenetres/dialogue_export.h"
#include "fenetres/vitesse/vue_vitesse.h"
#include "images/courbe_vitesse.h"
#include "images/palette.h"
#include "texte/enregistrement.h"
#include "texte/lecture_nombre.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace moteur {

namespace {

// The window's title, also used as the title of each of its message boxes.
const QString TITRE = QStringLiteral("Essai de vitesse");

// The choices of the mode box, in its order; the last reads the sequence window.
constexpr ModePas MODES[] = {ModePas::UnePhase, ModePas::DeuxPhases, ModePas::DemiPas};

QLineEdit *champ(const QString &nom, const QString &texte, const QString &accessible)
{
    auto *c = new QLineEdit(texte);
    c->setObjectName(nom);
    c->setAccessibleName(accessible);
    return c;
}

// A whole number typed in a box, none otherwise.
std::optional<int> lireEntier(const QString &texte)
{
    const std::optional<double> v = lireNombre(texte);
    // Refuses numbers that are not whole, and magnitudes above 1e9, so that the cast to int cannot
    // overflow. For example, "12.5" gives none and "-3" gives -3. Other range checks are left to
    // the sweep's erreur().
    if (!v || std::floor(*v) != *v || std::abs(*v) > 1e9)
        return std::nullopt;
    return int(*v);
}

QString cadence(double periode)
{
    // Rate from a period in seconds: 0.005 s gives 200 pas/s.
    return QStringLiteral("%1 pas/s").arg(texteNombre(1.0 / periode));
}

QString texteLimite(const ResultatBalayage &r, const LimiteCourbe &l)
{
    // A negative index means no point of the sweep was free of lost steps.
    if (l.indice < 0)
        return QStringLiteral("des pas perdus à chaque point");
    const double periode = r.points[std::size_t(l.indice)].periode;
    // When auDela is set, the text says only that no step was lost up to that point's rate.
    if (l.auDela)
        return QStringLiteral("aucun pas perdu jusqu'à %1").arg(cadence(periode));
    // Otherwise the text gives the rate, the period in ms and, when the steps per turn are known,
    // the speed. For example, 0.005 s with 200 steps per turn gives 200 pas/s, 5 ms and
    // 60/0.005/200 = 60 tr/min.
    QString t = QStringLiteral("%1 (%2 ms").arg(cadence(periode), texteNombre(periode * 1000.0));
    if (r.pasParTour > 0)
        t += QStringLiteral(", %1 tr/min").arg(texteNombre(60.0 / periode / r.pasParTour));
    return t + QLatin1Char(')');
}

} // namespace

FenetreVitesse::FenetreVitesse(SequenceFenetre sequenceFenetre, OptionsExecution execution, QWidget *parent)
    : QWidget(parent), sequenceFenetre_(std::move(sequenceFenetre)), pilote_(this, std::move(execution))
{
    setObjectName(QStringLiteral("EssaiVitesse"));
    setWindowTitle(TITRE);
    // A separate top-level window, even with a parent.
    setWindowFlag(Qt::Window);
    // Like the other views, it does not keep the program running by itself.
    setAttribute(Qt::WA_QuitOnClose, false);
    appliquerApparenceFenetre(this);
    colorerFond(this, palette::fond);
    construire();
    fixerApparenceControles(this);
    // At least 900 by 560, larger if the layout asks for it.
    resize(sizeHint().expandedTo(QSize(900, 560)));
    // With no result yet, the summary says so and playing and exporting are disabled.
    actualiserEtat();
    // Enter starts the sweep with the values shown.
    lancer_->setFocus();
}

FenetreVitesse::~FenetreVitesse()
{
    // The thread refers to this window, so it is cancelled and joined before the members are
    // destroyed.
    arreterFil();
}

void FenetreVitesse::construire()
{
    auto *reglages = new QGroupBox(QStringLiteral("Réglages"));
    reglages->setObjectName(QStringLiteral("reglages"));
    auto *formulaire = new QFormLayout(reglages);
    mode_ = new QComboBox;
    mode_->setObjectName(QStringLiteral("mode"));
    mode_->setAccessibleName(QStringLiteral("Mode"));
    // The first three items match MODES by index; the fourth has no entry there, so lireControles
    // reads the sequence window for it.
    mode_->addItems({QStringLiteral("une phase"), QStringLiteral("deux phases"), QStringLiteral("demi-pas"),
                     QStringLiteral("valeurs de « Commande automatique »")});
    periodeLongue_ = champ(QStringLiteral("periodeLongue"), QStringLiteral("200"),
                           QStringLiteral("Période la plus longue, en millisecondes"));
    periodeCourte_ = champ(QStringLiteral("periodeCourte"), QStringLiteral("5"),
                           QStringLiteral("Période la plus courte, en millisecondes"));
    points_ = champ(QStringLiteral("points"), QStringLiteral("60"), QStringLiteral("Nombre de points"));
    cycles_ = champ(QStringLiteral("cycles"), QStringLiteral("5"), QStringLiteral("Nombre de cycles"));
    rampeDepart_ = champ(QStringLiteral("rampeDepart"), QStringLiteral("100"),
                         QStringLiteral("Période de départ de la rampe, en millisecondes"));
    rampePas_ = champ(QStringLiteral("rampePas"), QStringLiteral("20"),
                      QStringLiteral("Nombre de pas de la rampe pour atteindre la période"));
    affichage_ = new QComboBox;
    affichage_->setObjectName(QStringLiteral("affichage"));
    affichage_->setAccessibleName(QStringLiteral("Grandeur tracée"));
    affichage_->addItems({QStringLiteral("pas effectués"), QStringLiteral("pas perdus")});
    formulaire->addRow(QStringLiteral("Mode :"), mode_);
    formulaire->addRow(QStringLiteral("Période la plus longue (ms) :"), periodeLongue_);
    formulaire->addRow(QStringLiteral("Période la plus courte (ms) :"), periodeCourte_);
    formulaire->addRow(QStringLiteral("Points (échelle logarithmique) :"), points_);
    formulaire->addRow(QStringLiteral("Cycles :"), cycles_);
    formulaire->addRow(QStringLiteral("Rampe : période de départ (ms) :"), rampeDepart_);
    formulaire->addRow(QStringLiteral("Rampe : pas pour atteindre la période :"), rampePas_);
    formulaire->addRow(QStringLiteral("Tracer :"), affichage_);

    lancer_ = new BoutonPoussoir(QStringLiteral("Lancer l'essai"));
    lancer_->setObjectName(QStringLiteral("lancer"));
    annuler_ = new QPushButton(QStringLiteral("Annuler"));
    annuler_->setObjectName(QStringLiteral("annuler"));
    annuler_->setAccessibleName(QStringLiteral("Annuler l'essai en cours"));
    progression_ = new QProgressBar;
    progression_->setObjectName(QStringLiteral("progression"));
    progression_->setAccessibleName(QStringLiteral("Avancement de l'essai"));
    progression_->setRange(0, 100);
    progression_->setValue(0);

    auto *jeu = new QGroupBox(QStringLiteral("Sur le banc"));
    jeu->setObjectName(QStringLiteral("surLeBanc"));
    auto *colonneJeu = new QVBoxLayout(jeu);
    point_ = new QComboBox;
    point_->setObjectName(QStringLiteral("point"));
    point_->setAccessibleName(QStringLiteral("Point à jouer sur le banc"));
    jouer_ = new BoutonPoussoir(QStringLiteral("Jouer sur le banc"));
    jouer_->setObjectName(QStringLiteral("jouer"));
    arreter_ = new QPushButton(QStringLiteral("Arrêter"));
    arreter_->setObjectName(QStringLiteral("arreter"));
    // Hidden until a point plays: jouerPoint shows it, and the pilote's end hides it.
    arreter_->hide();
    colonneJeu->addWidget(point_);
    colonneJeu->addWidget(jouer_);
    colonneJeu->addWidget(arreter_);

    exporter_ = new QPushButton(QStringLiteral("Exporter…"));
    exporter_->setObjectName(QStringLiteral("exporter"));

    auto *gauche = new QVBoxLayout;
    gauche->addWidget(reglages);
    gauche->addWidget(lancer_);
    gauche->addWidget(progression_);
    gauche->addWidget(annuler_);
    gauche->addWidget(jeu);
    gauche->addWidget(exporter_);
    gauche->addStretch(1);

    vue_ = new VueVitesse;
    // The view reads resultat_ in place; it is empty until a test completes.
    vue_->definirResultat(&resultat_);
    resume_ = new QLabel;
    resume_->setObjectName(QStringLiteral("resume"));
    resume_->setTextFormat(Qt::PlainText);
    resume_->setWordWrap(true);
    auto *droite = new QVBoxLayout;
    droite->addWidget(vue_, 1);
    droite->addWidget(resume_);

    auto *racine = new QHBoxLayout(this);
    racine->setContentsMargins(6, 6, 6, 6);
    racine->addLayout(gauche);
    racine->addLayout(droite, 1);

    connect(lancer_, &QPushButton::clicked, this, &FenetreVitesse::lancerEssai);
    connect(annuler_, &QPushButton::clicked, this, &FenetreVitesse::annulerEssai);
    // Index 1, "pas perdus", plots the lost steps instead of the steps done.
    connect(affichage_, &QComboBox::currentIndexChanged, this, [this](int i) { vue_->definirPertes(i == 1); });
    // A point clicked on the plot is selected in the list. The indices match because remplirPoints
    // lists the points in the result's order.
    connect(vue_, &VueVitesse::pointClique, point_, &QComboBox::setCurrentIndex);
    connect(jouer_, &QPushButton::clicked, this, &FenetreVitesse::jouerPoint);
    connect(arreter_, &QPushButton::clicked, &pilote_, &PiloteExecution::arreter);
    connect(exporter_, &QPushButton::clicked, this, &FenetreVitesse::exporter);
    // After playback, the stop button is hidden and the controls come back.
    connect(&pilote_, &PiloteExecution::terminee, this, [this] {
        arreter_->hide();
        actualiserEtat();
    });
}

void FenetreVitesse::afficherFenetre()
{
    ramenerAuPremierPlan(this);
}

std::optional<BalayageVitesse> FenetreVitesse::lireControles(QString *erreur) const
{
    // Writes the message and returns an empty optional, so each refusal below is a single return.
    const auto refuser = [&](const QString &message) {
        *erreur = message;
        return std::nullopt;
    };
    BalayageVitesse b;
    b.parametres = parametres_;
    const int mode = mode_->currentIndex();
    // Indices 0 to 2 take the built-in sequence. Index 3, or -1 with nothing selected, takes the
    // sequence window's values; with no callback, or values it refuses, the test is refused.
    if (mode >= 0 && mode < int(std::size(MODES))) {
        b.sequence = sequenceDuMode(MODES[mode]);
    } else {
        const std::optional<std::vector<std::uint8_t>> s = sequenceFenetre_ ? sequenceFenetre_() : std::nullopt;
        if (!s)
            return refuser(
                QStringLiteral("Les valeurs de la fenêtre « Commande automatique » ne conviennent pas, ou "
                               "la fenêtre n'a pas été ouverte : chaque pas doit être un nombre de 0 à 15."));
        b.sequence = *s;
    }
    // Periods are typed in milliseconds and stored in seconds below: 5 becomes 0.005.
    const std::optional<double> longue = lireNombre(periodeLongue_->text());
    const std::optional<double> courte = lireNombre(periodeCourte_->text());
    const std::optional<double> depart = lireNombre(rampeDepart_->text());
    if (!longue || !courte || !depart)
        return refuser(QStringLiteral("Les périodes doivent être des nombres de millisecondes."));
    const std::optional<int> points = lireEntier(points_->text());
    const std::optional<int> cycles = lireEntier(cycles_->text());
    const std::optional<int> rampe = lireEntier(rampePas_->text());
    if (!points || !cycles || !rampe)
        return refuser(
            QStringLiteral("Le nombre de points, le nombre de cycles et le nombre de pas de la rampe doivent être des "
                           "nombres entiers."));
    b.periodeLongue = *longue / 1000.0;
    b.periodeCourte = *courte / 1000.0;
    b.points = *points;
    b.cycles = *cycles;
    // The ramp: its start period in seconds, and the number of steps it takes to reach each
    // point's period.
    b.rampe = {*depart / 1000.0, *rampe};
    // The sweep's own checks come last; any non-empty message refuses it.
    const std::string e = b.erreur();
    if (!e.empty())
        return refuser(QString::fromStdString(e));
    return b;
}

bool FenetreVitesse::lancerEssai()
{
    // One test or playback at a time.
    if (essaiEnCours() || pilote_.enCours())
        return false;
    QString erreur;
    const std::optional<BalayageVitesse> b = lireControles(&erreur);
    if (!b) {
        signalerErreur(erreur);
        return false;
    }
    annule_ = false;
    // With -1, the first progress posted, even 0 %, differs from the stored value and is shown.
    pourcent_ = -1;
    // Each launch gets a new number; montrerAvancement and finirEssai drop whatever carries an
    // older one.
    const std::uint64_t generation = ++generation_;
    progression_->setValue(0);
    // The sweep is captured by copy, so the form can change while it runs. The captured this is
    // why arreterFil joins the thread before the window closes or dies.
    fil_ = std::thread([this, generation, balayage = *b] {
        const Avancement avancement(&annule_, [this, generation](double part) {
            // One event a percent at most: the interface thread is not flooded.
            const int pc = int(part * 100.0);
            // exchange posts only when the whole percent changes. For example, parts 0.370 to
            // 0.379 all give 37 and post once, so a sweep posts about a hundred times at most.
            if (pourcent_.exchange(pc) != pc)
                confierAuFil(this, [this, generation, pc] { montrerAvancement(generation, pc); });
        });
        // Handed over with the order the thread checker sees: the result is
        // written here and read on the interface thread.
        const ResultatBalayage r = balayerVitesse(balayage, avancement);
        // The result and the sweep are captured by value, so the interface thread works on its own
        // copies.
        confierAuFil(this, [this, generation, r, balayage] { finirEssai(generation, balayage, r); });
    });
    actualiserEtat();
    return true;
}

void FenetreVitesse::montrerAvancement(std::uint64_t generation, int pourcent)
{
    // Progress from an abandoned thread is ignored.
    if (generation == generation_)
        progression_->setValue(pourcent);
}

void FenetreVitesse::finirEssai(std::uint64_t generation, const BalayageVitesse &balayage,
                                const ResultatBalayage &resultat)
{
    // A finish posted before arreterFil raised the generation is dropped.
    if (generation != generation_)
        return;
    // Its last act was to post this: the wait is short.
    if (fil_.joinable())
        fil_.join();
    // Only a result that was neither cancelled nor failed replaces the shown one; otherwise the
    // previous result stays and the bar returns to 0.
    const bool fait = !resultat.annule && resultat.erreur.empty();
    if (fait) {
        resultat_ = resultat;
        balayage_ = balayage;
        vue_->definirResultat(&resultat_);
        // The list is refilled whenever resultat_ changes, so that list indices stay point
        // indices.
        remplirPoints();
        progression_->setValue(100);
    } else {
        progression_->setValue(0);
    }
    actualiserEtat();
    // A cancellation shows no message; only an error does.
    if (!resultat.erreur.empty())
        signalerErreur(QString::fromStdString(resultat.erreur));
    // true only when a new result is shown.
    emit essaiTermine(fait);
}

void FenetreVitesse::annulerEssai()
{
    // Only sets the flag. The thread reads it through its Avancement, and its finish still arrives
    // through finirEssai.
    annule_ = true;
}

void FenetreVitesse::arreterFil()
{
    annule_ = true;
    // The flag comes first so that the sweep stops early and the join is short.
    if (fil_.joinable())
        fil_.join();
    // What the thread posted is dropped.
    ++generation_;
}

void FenetreVitesse::closeEvent(QCloseEvent *evenement)
{
    // Read before arreterFil, since stopping the thread ends the test.
    const bool enCours = essaiEnCours();
    arreterFil();
    if (enCours) {
        progression_->setValue(0);
        actualiserEtat();
        // A test cut short by closing is reported as ended without a result.
        emit essaiTermine(false);
    }
    QWidget::closeEvent(evenement);
}

void FenetreVitesse::actualiserEtat()
{
    const bool essai = essaiEnCours();
    const bool jeu = pilote_.enCours();
    const bool courbes = !resultat_.points.empty();
    for (QWidget *w : std::initializer_list<QWidget *>{mode_, periodeLongue_, periodeCourte_, points_, cycles_,
                                                       rampeDepart_, rampePas_, lancer_})
        w->setEnabled(!essai && !jeu);
    annuler_->setEnabled(essai);
    point_->setEnabled(courbes && !essai && !jeu);
    jouer_->setEnabled(courbes && !essai && !jeu);
    // Exporting is allowed during playback but not during a test.
    exporter_->setEnabled(courbes && !essai);
    if (!courbes) {
        resume_->setText(QStringLiteral("Aucun essai pour l'instant."));
        return;
    }
    // Both limits, then one sentence per resonance band, going from the rate at its first point to
    // the rate at its last.
    QString t = QStringLiteral("Limite depuis le repos : %1. Limite avec la rampe : %2.")
                    .arg(texteLimite(resultat_, resultat_.limiteRepos), texteLimite(resultat_, resultat_.limiteRampe));
    for (const BandePertes &b : resultat_.resonances)
        t += QStringLiteral(" Résonance : pas perdus de %1 à %2.")
                 .arg(cadence(resultat_.points[std::size_t(b.debut)].periode),
                      cadence(resultat_.points[std::size_t(b.fin)].periode));
    resume_->setText(t);
}

void FenetreVitesse::remplirPoints()
{
    point_->clear();
    for (const PointVitesse &p : resultat_.points)
        point_->addItem(QStringLiteral("%1 ms — %2 — pas perdus : %3 (repos), %4 (rampe)")
                            .arg(texteNombre(p.periode * 1000.0), cadence(p.periode))
                            .arg(p.repos.perdus)
                            .arg(p.rampe.perdus));
    const int limite = resultat_.limiteRepos.indice;
    // Selects the point at the limit from rest, or the first point when there is no such limit.
    point_->setCurrentIndex(limite >= 0 ? limite : 0);
}

bool FenetreVitesse::jouerPoint()
{
    const int i = point_->currentIndex();
    // Refused during a playback or a test, or when nothing is selected (-1 on an empty list).
    if (pilote_.enCours() || essaiEnCours() || i < 0 || i >= int(resultat_.points.size()))
        return false;
    // The period is rounded to whole milliseconds: 0.0046 s plays at 5 ms, and anything under 0.5
    // ms rounds to 0 and is refused.
    const long long ms = std::llround(resultat_.points[std::size_t(i)].periode * 1000.0);
    if (ms < 1) {
        signalerErreur(QStringLiteral("La période de ce point est trop courte pour être jouée sur le banc : "
                                      "1 ms au moins."));
        return false;
    }
    PlanSequence plan;
    // Plays the sequence and cycles of the sweep that produced the result, not the form's current
    // values.
    plan.pas = balayage_.sequence;
    plan.cycles = balayage_.cycles;
    plan.delai = std::chrono::milliseconds(ms);
    arreter_->show();
    pilote_.exempter(arreter_);
    if (!pilote_.demarrer(std::move(plan))) {
        // A start that fails leaves the stop button hidden again.
        arreter_->hide();
        return false;
    }
    actualiserEtat();
    return true;
}

QString FenetreVitesse::entete() const
{
    // Built from balayage_, the sweep of the shown result, so the header matches the exported
    // curves.
    return QStringLiteral("Moteur pas à pas — essai de vitesse · %1 cycles · rampe depuis %2 ms en %3 pas")
        .arg(balayage_.cycles)
        .arg(texteNombre(balayage_.rampe.periodeDepart * 1000.0))
        .arg(balayage_.rampe.pas);
}

bool FenetreVitesse::exporterVers(const QString &chemin, FormatExport format)
{
    // Nothing to export before a completed test.
    if (resultat_.points.empty())
        return false;
    // An existing file needs the user's consent to be replaced; a directory is left to
    // destinationPossible.
    if (QFileInfo::exists(chemin) && !QFileInfo(chemin).isDir() && !confirmerRemplacement(chemin))
        return false;
    QString erreur;
    if (!destinationPossible(chemin, &erreur)) {
        signalerErreur(erreur);
        return false;
    }
    OptionsCourbeVitesse options;
    options.pertes = vue_->pertes();
    options.entete = entete();
    QString raison;
    // Twice the screen's resolution, so that it prints sharp.
    const QByteArray octets = exportCourbeVitesse(format, resultat_, vue_->size(), 2.0 * vue_->devicePixelRatioF(),
                                                  options, formatCsv(QLocale()), &raison);
    // An empty result means the export failed, and raison says why.
    if (octets.isEmpty()) {
        signalerErreur(messageEchecEnregistrement(chemin, raison));
        return false;
    }
    if (!enregistrerFichier(chemin, octets, &erreur)) {
        signalerErreur(erreur);
        return false;
    }
    return true;
}

void FenetreVitesse::exporter()
{
    QFileDialog dialogue(this, QStringLiteral("Exporter l'essai de vitesse"));
    QStringList filtres;
    for (const DescriptionFormat &d : formatsExport()) {
        // The plot, and its table: the diagram's own formats have no sense here.
        if (d.format == FormatExport::Png || d.format == FormatExport::Svg || d.format == FormatExport::Csv)
            filtres << d.filtre;
    }
    preparerDialogueExport(dialogue, filtres);
    fixerApparenceControles(&dialogue);
    // A cancelled dialog, or one with no file chosen, does nothing.
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
        return;
    FormatExport format;
    // The path and its format come from the chosen filter.
    const QString chemin = cheminExport(dialogue, &format);
    exporterVers(chemin, format);
}

void FenetreVitesse::signalerErreur(const QString &message)
{
    // Modal warning titled with the window's title.
    boiteMessage(this, QMessageBox::Warning, TITRE, message);
}

bool FenetreVitesse::confirmerRemplacement(const QString &chemin)
{
    return confirmerRemplacementFichier(this, TITRE, chemin);
}

} // namespace moteur
