/*
 * Provides the bench settings dialog, where the needle's and the circuit's constants are edited as
 * text. Every edit triggers actualiser, which reads the boxes through lireSaisie and shows the
 * model's predictions straight away. It also asks CalculPeriodes for the shortest step periods,
 * whose result arrives later in periodesCalculees. appliquer validates the input, stores it in the
 * QSettings that ouvrir_ provides and emits reglagesAcceptes. relierReglages feeds that signal to
 * Form1 and the bench view, and keeps at most one dialog open. A child MesureSurBanc dialog can
 * supply the measured period and ratio.
 */
#include "fenetres/reglages/fenetre_reglages.h"

#include "fenetres/banc/banc_simule.h"
#include "fenetres/commande/commande.h"
#include "fenetres/commun.h"
#include "fenetres/form1/form1.h"
#include "fenetres/reglages/mesure_banc.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>

namespace moteur {

namespace {

const QString EN_CALCUL = QStringLiteral("calcul en cours…");
const QString SANS_VALEUR = QStringLiteral("—");

// A value the dialog shows: named for tests and screen readers, plain text.
QLabel *valeur(const char *nom, const QString &accessible)
{
    // Shows the dash until actualiser has a value to put in its place.
    auto *l = new QLabel(SANS_VALEUR);
    l->setObjectName(QLatin1String(nom));
    l->setAccessibleName(accessible);
    // Plain text, so a computed value is never read as rich text.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// A row of a grid: its label, then its box or value.
void ligne(QGridLayout *grille, const QString &libelle, QWidget *champ)
{
    // The new row goes after the last row the grid uses.
    const int rang = grille->rowCount();
    auto *etiquette = new QLabel(libelle);
    // Linked to its box, so the label and the box go together for keyboard and screen-reader use.
    etiquette->setBuddy(champ);
    grille->addWidget(etiquette, rang, 0);
    grille->addWidget(champ, rang, 1);
}

} // namespace

// ouvrir_ hands back a new QSettings each time it is called; executionEnCours_ may be empty, and
// mesurer checks for that.
FenetreReglages::FenetreReglages(OuvrirReglages ouvrir, std::function<bool()> executionEnCours, QWidget *parent)
    : QDialog(parent), ouvrir_(std::move(ouvrir)), executionEnCours_(std::move(executionEnCours))
{
    setObjectName(QStringLiteral("ReglagesBanc"));
    setWindowTitle(QStringLiteral("Réglages du banc"));
    appliquerApparenceFenetre(this);

    // The needle: its constants typed, or from what is measured on the bench.
    auto *aiguille = new QGroupBox(QStringLiteral("Aiguille"));
    auto *grilleAiguille = new QGridLayout(aiguille);
    directes_ = new QRadioButton(QStringLiteral("Constantes entrées directement"));
    directes_->setObjectName(QStringLiteral("constantesDirectes"));
    mesurees_ = new QRadioButton(QStringLiteral("D'après les mesures sur le banc"));
    mesurees_->setObjectName(QStringLiteral("constantesMesurees"));
    // Only the starting choice: remplir at the end of the constructor sets the kept one.
    directes_->setChecked(true);
    // The names from champs:: are what appliquer looks up to focus the box in error.
    raideur_ = ajouterBoite(champs::raideur, QStringLiteral("Raideur K de l'aiguille, en s⁻²"));
    amortissement_ = ajouterBoite(champs::amortissement, QStringLiteral("Amortissement c de l'aiguille, en s⁻¹"));
    periode_ = ajouterBoite(champs::periode,
                            QStringLiteral("Période mesurée des petites oscillations, en millisecondes"));
    rapport_ = ajouterBoite(champs::rapport, QStringLiteral("Rapport mesuré de deux élongations successives"));
    auto *boutonMesurer = new QPushButton(QStringLiteral("Mesurer sur le banc"));
    boutonMesurer->setObjectName(QStringLiteral("mesurer"));
    // Not auto-default, so Enter pressed in a box goes to OK rather than to this button.
    boutonMesurer->setAutoDefault(false);
    grilleAiguille->addWidget(directes_, 0, 0, 1, 2);
    ligne(grilleAiguille, QStringLiteral("Raideur K (s⁻²) :"), raideur_);
    ligne(grilleAiguille, QStringLiteral("Amortissement c (s⁻¹) :"), amortissement_);
    grilleAiguille->addWidget(mesurees_, grilleAiguille->rowCount(), 0, 1, 2);
    ligne(grilleAiguille, QStringLiteral("Période des petites oscillations\ndans le champ d'une bobine (ms) :"),
          periode_);
    ligne(grilleAiguille, QStringLiteral("Rapport de deux élongations successives :"), rapport_);
    grilleAiguille->addWidget(boutonMesurer, grilleAiguille->rowCount(), 1);

    auto *circuit = new QGroupBox(QStringLiteral("Champ terrestre, bobines et relais"));
    auto *grilleCircuit = new QGridLayout(circuit);
    champTerre_ = ajouterBoite(champs::champTerre, QStringLiteral("Champ terrestre, en champ d'une bobine"));
    constanteTemps_ = ajouterBoite(champs::constanteTemps,
                                   QStringLiteral("Constante de temps tau des bobines, en millisecondes"));
    collageRelais_ = ajouterBoite(champs::collageRelais,
                                  QStringLiteral("Temps de collage des relais, en millisecondes"));
    retombeeRelais_ = ajouterBoite(champs::retombeeRelais,
                                   QStringLiteral("Temps de retombée des relais, en millisecondes"));
    ligne(grilleCircuit, QStringLiteral("Champ terrestre (en champ d'une bobine) :"), champTerre_);
    ligne(grilleCircuit, QStringLiteral("Constante de temps des bobines τ (ms) :"), constanteTemps_);
    ligne(grilleCircuit, QStringLiteral("Temps de collage des relais (ms) :"), collageRelais_);
    ligne(grilleCircuit, QStringLiteral("Temps de retombée des relais (ms) :"), retombeeRelais_);

    auto *prevu = new QGroupBox(QStringLiteral("Ce que prédit le modèle"));
    auto *grillePrevu = new QGridLayout(prevu);
    frequenceUne_ = valeur("frequenceUneBobine", QStringLiteral("Fréquence propre dans le champ d'une bobine"));
    frequenceDeux_ = valeur("frequenceDeuxBobines", QStringLiteral("Fréquence propre dans le champ de deux bobines"));
    taux_ = valeur("tauxAmortissement", QStringLiteral("Taux d'amortissement"));
    depassement_ = valeur("depassement", QStringLiteral("Dépassement après un petit pas"));
    // The order here (one phase, two phases, half-step) is the index order periodesCalculees uses
    // for the results.
    periodes_ = {
        valeur("periodeUnePhase", QStringLiteral("Période de pas la plus courte depuis le repos, une phase")),
        valeur("periodeDeuxPhases", QStringLiteral("Période de pas la plus courte depuis le repos, deux phases")),
        valeur("periodeDemiPas", QStringLiteral("Période de pas la plus courte depuis le repos, demi-pas"))};
    ligne(grillePrevu, QStringLiteral("Fréquence propre, une bobine :"), frequenceUne_);
    ligne(grillePrevu, QStringLiteral("Fréquence propre, deux bobines :"), frequenceDeux_);
    ligne(grillePrevu, QStringLiteral("Taux d'amortissement :"), taux_);
    ligne(grillePrevu, QStringLiteral("Dépassement :"), depassement_);
    grillePrevu->addWidget(new QLabel(QStringLiteral("Période de pas la plus courte depuis le repos :")),
                           grillePrevu->rowCount(), 0, 1, 2);
    ligne(grillePrevu, QStringLiteral("    une phase :"), periodes_[0]);
    ligne(grillePrevu, QStringLiteral("    deux phases :"), periodes_[1]);
    ligne(grillePrevu, QStringLiteral("    demi-pas :"), periodes_[2]);
    message_ = new QLabel;
    message_->setObjectName(QStringLiteral("message"));
    message_->setAccessibleName(QStringLiteral("Erreur de saisie"));
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    grillePrevu->addWidget(message_, grillePrevu->rowCount(), 0, 1, 2);

    auto *origine = new QPushButton(QStringLiteral("Valeurs d'origine"));
    origine->setObjectName(QStringLiteral("valeursOrigine"));
    origine->setAutoDefault(false);
    auto *boutons = new QDialogButtonBox;
    QPushButton *ok = boutons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ok"));
    // OK is the default button, and every other button has auto-default off.
    ok->setDefault(true);
    QPushButton *boutonAppliquer = boutons->addButton(QStringLiteral("Appliquer"), QDialogButtonBox::ApplyRole);
    boutonAppliquer->setObjectName(QStringLiteral("appliquer"));
    boutonAppliquer->setAutoDefault(false);
    QPushButton *annuler = boutons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    annuler->setObjectName(QStringLiteral("annuler"));
    annuler->setAutoDefault(false);
    auto *bas = new QHBoxLayout;
    bas->addWidget(origine);
    bas->addWidget(boutons, 1);

    auto *colonne = new QVBoxLayout(this);
    colonne->addWidget(aiguille);
    colonne->addWidget(circuit);
    colonne->addWidget(prevu);
    colonne->addLayout(bas);

    // Goes to the class's own accept, which closes the dialog only when appliquer succeeds.
    connect(boutons, &QDialogButtonBox::accepted, this, &FenetreReglages::accept);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(boutonAppliquer, &QPushButton::clicked, this, &FenetreReglages::appliquer);
    connect(origine, &QPushButton::clicked, this, &FenetreReglages::valeursOrigine);
    connect(boutonMesurer, &QPushButton::clicked, this, &FenetreReglages::mesurer);
    // toggled fires both when the button is checked and when it is unchecked, so this one
    // connection covers a switch in either direction.
    connect(mesurees_, &QRadioButton::toggled, this, &FenetreReglages::actualiser);
    connect(&calcul_, &CalculPeriodes::calculees, this, &FenetreReglages::periodesCalculees);

    fixerApparenceControles(this);
    // What is kept, or the defaults.
    remplir(saisieDepuis(lireReglagesBanc(*ouvrir_())));
}

FenetreReglages::~FenetreReglages() = default;

MesureSurBanc *FenetreReglages::mesure() const
{
    return mesure_;
}

QLineEdit *FenetreReglages::ajouterBoite(const char *nom, const QString &accessible)
{
    auto *boite = new QLineEdit;
    boite->setObjectName(QLatin1String(nom));
    boite->setAccessibleName(accessible);
    boite->setAlignment(Qt::AlignRight);
    // Every edit recomputes the predictions.
    connect(boite, &QLineEdit::textChanged, this, &FenetreReglages::actualiser);
    return boite;
}

SaisieReglages FenetreReglages::saisie() const
{
    SaisieReglages s;
    s.depuisMesures = mesurees_->isChecked();
    s.raideur = raideur_->text();
    s.amortissement = amortissement_->text();
    s.periode = periode_->text();
    s.rapport = rapport_->text();
    s.champTerre = champTerre_->text();
    s.constanteTemps = constanteTemps_->text();
    s.collageRelais = collageRelais_->text();
    s.retombeeRelais = retombeeRelais_->text();
    return s;
}

void FenetreReglages::remplir(const SaisieReglages &s)
{
    // Each setText below emits textChanged; the guard stops nine calls to actualiser on
    // half-filled boxes and leaves a single call at the end.
    actualisation_ = true;
    (s.depuisMesures ? mesurees_ : directes_)->setChecked(true);
    raideur_->setText(s.raideur);
    amortissement_->setText(s.amortissement);
    periode_->setText(s.periode);
    rapport_->setText(s.rapport);
    champTerre_->setText(s.champTerre);
    constanteTemps_->setText(s.constanteTemps);
    collageRelais_->setText(s.collageRelais);
    retombeeRelais_->setText(s.retombeeRelais);
    actualisation_ = false;
    actualiser();
}

LectureReglages FenetreReglages::lecture() const
{
    return lireSaisie(saisie());
}

void FenetreReglages::actualiser()
{
    // Its own setText on raideur_ and amortissement_ calls it again through textChanged; the guard
    // ends that call here.
    if (actualisation_)
        return;
    actualisation_ = true;
    const bool depuisMesures = mesurees_->isChecked();
    // The boxes that are not read show what the others give.
    raideur_->setReadOnly(depuisMesures);
    amortissement_->setReadOnly(depuisMesures);
    periode_->setEnabled(depuisMesures);
    rapport_->setEnabled(depuisMesures);

    const LectureReglages l = lecture();
    if (l.valide()) {
        if (depuisMesures) {
            // With the measures chosen, the derived K and c, rounded by texteArrondi with 5, are
            // written into their read-only boxes.
            raideur_->setText(texteArrondi(l.parametres.raideur, 5));
            amortissement_->setText(texteArrondi(l.parametres.amortissement, 5));
        }
        const Predictions p = predictions(l.parametres);
        frequenceUne_->setText(p.frequenceUneBobine);
        frequenceDeux_->setText(p.frequenceDeuxBobines);
        taux_->setText(p.tauxAmortissement);
        depassement_->setText(p.depassement);
        message_->clear();
        // A computation is asked for only when the parameters differ from the last request, so
        // edits that leave them equal do not restart it; periodesPour_ records the request.
        if (!periodesPour_ || !memesParametres(*periodesPour_, l.parametres)) {
            periodesPour_ = l.parametres;
            for (QLabel *periode : periodes_)
                periode->setText(EN_CALCUL);
            calcul_.demander(l.parametres);
        }
    } else {
        for (QLabel *v : {frequenceUne_, frequenceDeux_, taux_, depassement_})
            v->setText(SANS_VALEUR);
        for (QLabel *periode : periodes_)
            periode->setText(SANS_VALEUR);
        message_->setText(l.erreur);
        // With the request given up and periodesPour_ cleared, a result that arrives late is
        // dropped in periodesCalculees.
        calcul_.abandonner();
        periodesPour_.reset();
    }
    actualisation_ = false;
}

void FenetreReglages::periodesCalculees(const ParametresBanc &parametres, const CalculPeriodes::Periodes &periodes)
{
    // A result computed for parameters that are no longer the current ones is ignored.
    if (!periodesPour_ || !memesParametres(*periodesPour_, parametres))
        return;
    for (std::size_t m = 0; m < periodes_.size(); ++m)
        periodes_[m]->setText(textePeriodeMinimale(periodes[m]));
}

bool FenetreReglages::appliquer()
{
    const LectureReglages l = lecture();
    if (!l.valide()) {
        // The error's field name is the box's object name, so the faulty box gets the focus.
        avertir(l.erreur);
        if (auto *boite = findChild<QLineEdit *>(QLatin1String(l.champ)))
            boite->setFocus();
        return false;
    }
    const std::unique_ptr<QSettings> reglages = ouvrir_();
    QString erreur;
    // A failure to save is reported, but the parameters are still emitted and true is returned, so
    // they take effect for this session.
    if (!enregistrerReglagesBanc(*reglages, l.parametres, &erreur))
        avertir(erreur);
    emit reglagesAcceptes(l.parametres);
    return true;
}

void FenetreReglages::accept()
{
    // On invalid input the dialog stays open, with the warning shown.
    if (appliquer())
        QDialog::accept();
}

void FenetreReglages::valeursOrigine()
{
    // The default-constructed ParametresBanc are shown in the boxes; nothing is stored until they
    // are applied.
    remplir(saisieDepuis(ParametresBanc{}));
}

void FenetreReglages::mesurer()
{
    // Refused during a run; no measuring dialog is opened.
    if (executionEnCours_ && executionEnCours_()) {
        avertir(QStringLiteral("Une séquence est en cours : attendez sa fin (ou arrêtez-la avec Échap) avant de "
                               "mesurer sur le banc. Rien n'a été écrit."));
        return;
    }
    if (mesure_) {
        // A measuring dialog that is already open is brought forward instead of opening a second
        // one.
        ramenerAuPremierPlan(mesure_);
        return;
    }
    auto *m = new MesureSurBanc(executionEnCours_, this);
    mesure_ = m;
    // On acceptance, period and ratio are copied under the guard, the measures mode is checked,
    // and the predictions are recomputed once.
    connect(m, &QDialog::accepted, this, [this, m] {
        // Read from the measures from now on, until the user chooses otherwise.
        actualisation_ = true;
        periode_->setText(m->periode());
        rapport_->setText(m->rapport());
        mesurees_->setChecked(true);
        actualisation_ = false;
        actualiser();
    });
    // Deleted after any ending, accepted or not.
    connect(m, &QDialog::finished, m, &QObject::deleteLater);
    // open() is window-modal and does not block, so the code after it returns at once.
    m->open();
}

void FenetreReglages::avertir(const QString &message)
{
    BoiteMessage boite(QMessageBox::NoIcon, QStringLiteral("Avertissement"), message, QMessageBox::Ok, this);
    boite.exec();
}

void relierReglages(Form1 &form1, BancSimule &banc, FenetreReglages::OuvrirReglages ouvrir)
{
    // The values kept from an earlier session, from the start.
    const ParametresBanc gardes = lireReglagesBanc(*ouvrir());
    // Both views get the kept values before any dialog is opened.
    form1.reglerBanc(gardes);
    banc.reglerBanc(gardes);
    // Shared by every call of the lambda below, so each request sees the same dialog, and null
    // once it has been deleted.
    auto fenetre = std::make_shared<QPointer<FenetreReglages>>();
    // The bench view is the connection's context, so requests stop with it.
    QObject::connect(&banc, &BancSimule::reglagesDemandes, &banc, [&form1, &banc, ouvrir, fenetre] {
        if (*fenetre) {
            ramenerAuPremierPlan(*fenetre);
            return;
        }
        auto *f = new FenetreReglages(
            ouvrir,
            [&form1] {
                const Commande *c = form1.commande();
                return c && c->executionEnCours();
            },
            &banc);
        *fenetre = f;
        // Applied parameters reach both the main window's model and the bench view.
        QObject::connect(f, &FenetreReglages::reglagesAcceptes, &banc, [&form1, &banc](const ParametresBanc &p) {
            form1.reglerBanc(p);
            banc.reglerBanc(p);
        });
        // Built again at each opening from what is kept, as the other windows.
        QObject::connect(f, &QDialog::finished, f, &QObject::deleteLater);
        // A new dialog is brought forward the same way an existing one is at the top of this
        // lambda.
        ramenerAuPremierPlan(f);
    });
}

} // namespace moteur
