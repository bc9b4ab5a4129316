/*
 * Runs the guided measurement as three stacked pages, one for each step, whose buttons montrer
 * shows or hides. commencer reads and keeps the port's byte, then writes BOBINE 1's byte. suivant
 * writes BOBINE 2's byte, and recommencer writes BOBINE 1's byte again. valider checks the two
 * figures with the settings' own rules before it accepts. A failed port read or write rejects the
 * dialog. Accepting and rejecting reach done, which gives the lines their kept byte back once; the
 * destructor does the same if done never did.
 */
#include "fenetres/reglages/mesure_banc.h"

#include "fenetres/commun.h"
#include "port/port.h"
#include "texte/reglages_banc.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace moteur {

namespace {

// Word-wrapped instructions for one page, in plain text so that no character of the French text is
// read as rich text.
QLabel *texteDePage(const QString &texte)
{
    auto *l = new QLabel(texte);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

MesureSurBanc::MesureSurBanc(std::function<bool()> executionEnCours, QWidget *parent)
    : QDialog(parent), executionEnCours_(std::move(executionEnCours))
{
    setObjectName(QStringLiteral("MesureSurBanc"));
    setWindowTitle(QStringLiteral("Mesurer sur le banc"));
    appliquerApparenceFenetre(this);
    // The lines are the measurement's until it ends: no toggle, no run meanwhile.
    setWindowModality(Qt::ApplicationModal);

    // The pages are added in the order of Etape's values; etape() and montrer both rely on a
    // page's index being its step's value.
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("etapes"));
    pages_->addWidget(texteDePage(
        QStringLiteral("Le programme va alimenter BOBINE 1 seule (ligne D1), puis BOBINE 2 seule (ligne D2), sur le "
                       "port utilisé : l'aiguille se placera vers le nord, puis oscillera autour de l'est dans le "
                       "champ d'une bobine. À la fin de la mesure, les lignes D0 à D3 reprendront l'état qu'elles "
                       "ont maintenant.\n\nCliquez sur « Commencer » pour alimenter BOBINE 1.")));
    pages_->addWidget(texteDePage(
        QStringLiteral("BOBINE 1 est alimentée : l'aiguille se place vers le nord.\n\nAttendez qu'elle soit "
                       "immobile, puis cliquez sur « Suivant » : BOBINE 2 sera alimentée à sa place et l'aiguille "
                       "oscillera autour de l'est.")));
    // The last page holds its instructions and the two boxes. The boxes are named after the champs
    // constants, so that valider can match the field named by a refusal to its box.
    auto *mesures = new QWidget;
    auto *colonne = new QVBoxLayout(mesures);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->addWidget(texteDePage(
        QStringLiteral("BOBINE 2 est alimentée : l'aiguille oscille autour de l'est.\n\nMesurez la période des "
                       "petites oscillations (par exemple la durée de dix oscillations, divisée par dix) et les "
                       "amplitudes de deux élongations successives, de part et d'autre de l'est. « Recommencer » "
                       "ramène l'aiguille au nord pour une nouvelle oscillation.")));
    auto *formulaire = new QFormLayout;
    periode_ = new QLineEdit;
    periode_->setObjectName(QLatin1String(champs::periode));
    periode_->setAccessibleName(QStringLiteral("Période des petites oscillations, en millisecondes"));
    rapport_ = new QLineEdit;
    rapport_->setObjectName(QLatin1String(champs::rapport));
    rapport_->setAccessibleName(
        QStringLiteral("Rapport de deux élongations successives, la première divisée par la seconde"));
    formulaire->addRow(QStringLiteral("Période des petites oscillations (ms) :"), periode_);
    formulaire->addRow(QStringLiteral("Rapport de deux élongations successives\n(la première divisée par la "
                                      "seconde) :"),
                       rapport_);
    colonne->addLayout(formulaire);
    pages_->addWidget(mesures);

    // Shows refusals under the page; montrer clears it at each step.
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("message"));
    message_->setWordWrap(true);
    message_->setTextFormat(Qt::PlainText);

    auto *boutons = new QDialogButtonBox(this);
    recommencer_ = boutons->addButton(QStringLiteral("Recommencer"), QDialogButtonBox::ActionRole);
    recommencer_->setObjectName(QStringLiteral("recommencer"));
    commencer_ = boutons->addButton(QStringLiteral("Commencer"), QDialogButtonBox::ActionRole);
    commencer_->setObjectName(QStringLiteral("commencer"));
    suivant_ = boutons->addButton(QStringLiteral("Suivant"), QDialogButtonBox::ActionRole);
    suivant_->setObjectName(QStringLiteral("suivant"));
    valider_ = boutons->addButton(QStringLiteral("Valider"), QDialogButtonBox::ActionRole);
    valider_->setObjectName(QStringLiteral("valider"));
    QPushButton *annuler = boutons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    annuler->setObjectName(QStringLiteral("annuler"));
    // Only "Annuler" has the reject role. Its click goes through reject and so through done, which
    // gives the lines back their byte.
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The other buttons have the action role, so a click never closes the dialog by itself; each
    // handler decides whether to move on, refuse or end.
    connect(commencer_, &QPushButton::clicked, this, &MesureSurBanc::commencer);
    connect(suivant_, &QPushButton::clicked, this, &MesureSurBanc::suivant);
    connect(valider_, &QPushButton::clicked, this, &MesureSurBanc::valider);
    connect(recommencer_, &QPushButton::clicked, this, &MesureSurBanc::recommencer);

    auto *disposition = new QVBoxLayout(this);
    disposition->addWidget(pages_);
    disposition->addWidget(message_);
    disposition->addWidget(boutons);
    setMinimumWidth(460);
    fixerApparenceControles(this);
    // Opens on the confirmation page, with nothing written yet.
    montrer(Etape::Confirmation);
}

MesureSurBanc::~MesureSurBanc()
{
    // A dialog destroyed without done having run still gives the lines their byte back; after done
    // this does nothing.
    restaurer();
}

MesureSurBanc::Etape MesureSurBanc::etape() const
{
    // The current page's index is the step, given the order in which the pages were added.
    return Etape(pages_->currentIndex());
}

QString MesureSurBanc::periode() const
{
    return periode_->text();
}

QString MesureSurBanc::rapport() const
{
    return rapport_->text();
}

void MesureSurBanc::montrer(Etape etape)
{
    // Each step shows only its own buttons: Confirmation shows "Commencer", Bobine1 shows
    // "Suivant", and Bobine2 shows "Valider" and "Recommencer".
    pages_->setCurrentIndex(int(etape));
    commencer_->setVisible(etape == Etape::Confirmation);
    suivant_->setVisible(etape == Etape::Bobine1);
    valider_->setVisible(etape == Etape::Bobine2);
    recommencer_->setVisible(etape == Etape::Bobine2);
    // The step's forward button becomes the default, so Enter moves on. On Bobine2 that is
    // "Valider", while focus goes to the period box so the figures can be typed at once.
    QPushButton *suite = etape == Etape::Confirmation ? commencer_ : etape == Etape::Bobine1 ? suivant_ : valider_;
    suite->setDefault(true);
    if (etape == Etape::Bobine2)
        periode_->setFocus();
    else
        suite->setFocus();
    // Clears a refusal left by an earlier step.
    message_->clear();
}

void MesureSurBanc::commencer()
{
    // The lines belong to a run until it ends.
    if (executionEnCours_ && executionEnCours_()) {
        message_->setText(QStringLiteral("Une séquence est en cours : attendez sa fin (ou arrêtez-la avec Échap) "
                                         "avant de mesurer. Rien n'a été écrit."));
        return;
    }
    // The byte is read before anything is written, so that it can be put back. If the read fails,
    // nothing has been written and the dialog just ends.
    const std::optional<std::uint8_t> lu = DlPortReadPortUchar(ADRESSE_PORT);
    if (!lu) {
        // The port's fault is said by its own message; nothing was written.
        reject();
        return;
    }
    // From here on, any end of the dialog restores this byte, even when the very next write fails.
    octetUtilisateur_ = *lu;
    // A failed write ends the dialog; done then writes back the kept byte.
    if (!DlPortWritePortUchar(ADRESSE_PORT, OCTET_BOBINE_1)) {
        reject();
        return;
    }
    montrer(Etape::Bobine1);
}

void MesureSurBanc::suivant()
{
    // Feeds BOBINE 2 in place of BOBINE 1; the kept byte is left as commencer read it.
    if (!DlPortWritePortUchar(ADRESSE_PORT, OCTET_BOBINE_2)) {
        reject();
        return;
    }
    montrer(Etape::Bobine2);
}

void MesureSurBanc::recommencer()
{
    // Feeds BOBINE 1 again, so that the needle goes back north before a new oscillation. The byte
    // kept by commencer is not read again.
    if (!DlPortWritePortUchar(ADRESSE_PORT, OCTET_BOBINE_1)) {
        reject();
        return;
    }
    montrer(Etape::Bobine1);
}

void MesureSurBanc::valider()
{
    // Builds a whole settings entry from the default parameters, marked as coming from measures,
    // with the two typed figures. lireSaisie then checks them exactly as the settings dialog
    // would.
    SaisieReglages saisie = saisieDepuis(ParametresBanc{});
    saisie.depuisMesures = true;
    saisie.periode = periode_->text();
    saisie.rapport = rapport_->text();
    const LectureReglages lecture = lireSaisie(saisie);
    if (!lecture.valide()) {
        // The lines keep BOBINE 2 fed: the figures can be typed again.
        message_->setText(lecture.erreur);
        (QLatin1String(lecture.champ) == QLatin1String(champs::rapport) ? rapport_ : periode_)->setFocus();
        return;
    }
    // accept goes through done, which restores the lines before the dialog ends.
    accept();
}

void MesureSurBanc::restaurer()
{
    // Nothing kept means the measurement never wrote or has already been restored. So restoring
    // happens at most once, although done and the destructor both call it.
    if (!octetUtilisateur_)
        return;
    const std::uint8_t octet = *octetUtilisateur_;
    // Cleared before the write, so a later call (the destructor after done) writes nothing.
    octetUtilisateur_.reset();
    DlPortWritePortUchar(ADRESSE_PORT, octet);
}

void MesureSurBanc::done(int resultat)
{
    // The lines get their byte back before QDialog::done ends the dialog and the caller reads its
    // result.
    restaurer();
    QDialog::done(resultat);
}

} // namespace moteur
