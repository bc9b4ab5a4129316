/*
 * Implements the "Commande automatique" window: up to eight step values, a delay and a number of
 * cycles, with buttons to run, stop, reset and end. In full-step mode only the first four steps
 * are shown; in half-step mode all eight are. A click on Exécuter goes through test_des_donnees,
 * which warns and clears donnees_valides on bad input. remplir_tableau then copies the step texts
 * into tableau, preparerPlan reads them with the delay and cycles into a PlanSequence, and
 * demarrerExecution hands it to pilote_. The pilot's terminee signal leads to finExecution, which
 * restores the buttons. The controls are built by charger on the first show or fill, and built
 * again after each close.
 */
#include "fenetres/commande/commande.h"

#include "texte/lecture_nombre.h"
#include "fenetres/commun.h"
#include "port/port.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

#include <limits>

namespace moteur {

namespace {

const QString TITRE = QStringLiteral("Commande automatique");
const QString TITRE_AVERTISSEMENT = QStringLiteral("Avertissement");
const QString MESSAGE_TEMPORISATION = QStringLiteral("la temporisation doit être comprise entre 0 et 2147483647 ms !");

// Places the field at a fixed position inside the parent, right-aligned like a number, with the
// given initial text.
QLineEdit *zoneTexte(QWidget *parent, const QString &nom, const QString &texte, const QRect &zone)
{
    auto *t = new QLineEdit(texte, parent);
    t->setObjectName(nom);
    t->setGeometry(zone);
    t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return t;
}

} // namespace

// The pilot is built with this window. The connection below is made once, since pilote_ survives
// every rebuild of the controls.
Commande::Commande(QWidget *parent, OptionsExecution execution) : QWidget(parent), pilote_(this, std::move(execution))
{
    setObjectName(QStringLiteral("Commande"));
    setWindowTitle(TITRE);
    appliquerApparenceFenetre(this);
    // Only the window's own ground: the boxes and buttons keep the standard colours.
    QPalette p = palette();
    p.setColor(QPalette::Window, rgb(192, 255, 255));
    setPalette(p);
    setAutoFillBackground(true);
    connect(&pilote_, &PiloteExecution::terminee, this, &Commande::finExecution);
}

void Commande::afficherFenetre()
{
    // Controls are built on the first show and again after a close, which clears charge_.
    if (!charge_)
        charger();
    ramenerAuPremierPlan(this);
}

QRect Commande::zoneClient()
{
    return rectTwips(2955, 1230, 3735, 5085);
}

void Commande::charger()
{
    // Built afresh from the layout: nothing typed before an unload survives.
    const QList<QWidget *> anciens = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // Every direct child goes, old controls included. The member pointers are set again by
    // construireControles right below, before any of them is used.
    qDeleteAll(anciens);
    construireControles();
    setWindowTitle(TITRE);
    setWindowState(Qt::WindowNoState);
    placerZoneClient(this, zoneClient());
    // Form_Load needs the new fields: it resets them to 0 and hides steps 5 to 8.
    Form_Load();
    Text1[0]->setFocus();
    // Set last, so afficherFenetre and remplir build the controls only when they are missing.
    charge_ = true;
}

void Commande::construireControles()
{
    // Created from the bottom of the stack up: the labels lie beneath every
    // other control, the option buttons in front of the frame.
    const QFont gras825 = police(QStringLiteral("MS Sans Serif"), 8.25, true);

    Label4 = creerEtiquette(
        this, QStringLiteral("Label4"), QStringLiteral("Saisir en décimal les valeurs successives "),
        rectTwips(120, 120, 3612, 252), police(QStringLiteral("Comic Sans MS"), 9, true), Qt::AlignLeft);
    colorerTexte(Label4, rgb(0, 0, 255));
    Label5 = creerEtiquette(this, QStringLiteral("Label5"), QStringLiteral("pour réaliser un cycle"),
                            rectTwips(120, 360, 3492, 252), police(QStringLiteral("Comic Sans MS"), 7.5, true),
                            Qt::AlignHCenter);
    colorerTexte(Label5, rgb(0, 0, 192));
    Label1 = creerEtiquette(this, QStringLiteral("Label1"), QStringLiteral("temporisation (ms)"),
                            rectTwips(1320, 2520, 1692, 252), gras825, Qt::AlignLeft);
    Label2 = creerEtiquette(this, QStringLiteral("Label2"), QStringLiteral("nombre de cycles"),
                            rectTwips(1320, 3000, 1812, 252), gras825, Qt::AlignLeft);

    Frame1 = new QGroupBox(QStringLiteral("Mode"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(rectTwips(1920, 960, 1332, 1212));
    Frame1->setFont(gras825);
    Frame1->setFocusPolicy(Qt::NoFocus);
    colorerFond(Frame1, rgb(192, 192, 255));

    const QString legendes[2] = {QStringLiteral("pas entier"), QStringLiteral("demi pas")};
    for (int n = 0; n < 2; ++n) {
        auto *option = new QRadioButton(legendes[n], this);
        option->setObjectName(nomIndice("Option1", n));
        option->setGeometry(rectTwips(2040, 1200 + 480 * n, 1092, 372));
        option->setFont(gras825);
        colorerFond(option, rgb(192, 192, 255));
        Option1[n] = option;
        // Each button's lambda captures its own index. Option1_Click ignores the index and reads
        // the checked state instead.
        connect(option, &QRadioButton::clicked, this, [this, n] { Option1_Click(n); });
    }
    // Full step is checked by default, matching the pas_entier = true that Form_Load sets.
    Option1[0]->setChecked(true);

    for (int n = 0; n < 8; ++n) {
        // The eight fields are stacked 480 twips apart, each starting at "0".
        Text1[n] = zoneTexte(this, nomIndice("Text1", n), QStringLiteral("0"), rectTwips(720, 720 + 480 * n, 372, 372));
        // No label of their own: named for screen readers.
        Text1[n]->setAccessibleName(QStringLiteral("Pas %1 du cycle").arg(n + 1));
        Text1[n]->setAccessibleDescription(QStringLiteral("Valeur écrite sur le port, en décimal, de 0 à 15"));
    }
    Text2 = zoneTexte(this, QStringLiteral("Text2"), QStringLiteral("1000"), rectTwips(3000, 2520, 492, 288));
    Text3 = zoneTexte(this, QStringLiteral("Text3"), QStringLiteral("1"), rectTwips(3000, 3000, 492, 288));
    // Each label is tied to its field, so the label's shortcut focuses that field.
    Label1->setBuddy(Text2);
    Label2->setBuddy(Text3);

    Command1 = creerBouton(this, QStringLiteral("Command1"), QStringLiteral("Exécuter"),
                           rectTwips(2040, 3600, 1092, 372));
    Command3 = creerBouton(this, QStringLiteral("Command3"), QStringLiteral("Remise à zéro"),
                           rectTwips(240, 4680, 1212, 372));
    Command2 = creerBouton(this, QStringLiteral("Command2"), QStringLiteral("Fin"), rectTwips(2040, 4680, 1092, 372));
    // In the free room between "Exécuter" and "Fin", as wide as "Exécuter":
    // the mouse's way to stop a run, the one control that takes input then.
    Arreter = creerBouton(this, QStringLiteral("Arreter"), QStringLiteral("Arrêter"), rectTwips(2040, 4080, 1092, 372));
    Arreter->hide();
    pilote_.exempter(Arreter);
    // In the corner right of "Fin".
    aide_ = creerBouton(this, QStringLiteral("aide"), QStringLiteral("?"), rectTwips(3252, 4680, 372, 372));
    aide_->setAccessibleName(QStringLiteral("Guide"));
    aide_->setToolTip(QStringLiteral("Ouvrir le guide (F1)"));
    connect(aide_, &QPushButton::clicked, this, &Commande::guideDemande);
    // Arrêter goes straight to the pilot, with no method of the window in between.
    connect(Arreter, &QPushButton::clicked, &pilote_, &PiloteExecution::arreter);
    connect(Command1, &QPushButton::clicked, this, &Commande::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Commande::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Commande::Command3_Click);

    QList<QWidget *> ordre;
    for (QLineEdit *t : Text1)
        ordre << t;
    ordre << Command1 << Arreter << Command2 << Command3 << Option1[0] << Option1[1] << Text2 << Text3 << aide_;
    // The chain links each widget to the next: steps, buttons, options, delay, cycles, then the
    // guide. Hidden, disabled steps are passed over by Tab.
    for (int i = 0; i + 1 < ordre.size(); ++i)
        setTabOrder(ordre[i], ordre[i + 1]);
}

void Commande::Form_Load()
{
    // Steps 5 to 8 are reset too, although they are then hidden and disabled: full step uses only
    // the first four.
    for (int n = 0; n < 8; ++n)
        Text1[n]->setText(QStringLiteral("0"));
    for (int n = 4; n < 8; ++n) {
        Text1[n]->setEnabled(false);
        Text1[n]->hide();
    }
    pas_entier = true;
}

void Commande::Option1_Click(int /*Index*/)
{
    // The checked state decides, not the index, so both buttons share one handler.
    if (Option1[0]->isChecked()) {
        efface4_7();
        pas_entier = true;
    } else {
        affiche4_7();
        pas_entier = false;
    }
}

void Commande::affiche4_7()
{
    for (int n = 4; n < 8; ++n) {
        Text1[n]->setEnabled(true);
        Text1[n]->show();
    }
}

void Commande::efface4_7()
{
    for (int n = 4; n < 8; ++n) {
        Text1[n]->setEnabled(false);
        Text1[n]->hide();
    }
}

bool Commande::remplir(const std::vector<std::uint8_t> &valeurs, int delaiMs, int cycles)
{
    // Refused during a run. The size chooses the mode: 4 values mean full step and 8 mean half
    // step, and any other size is refused.
    if (pilote_.enCours() || (valeurs.size() != 4 && valeurs.size() != 8))
        return false;
    if (!charge_)
        charger();
    // As a click on the mode's option does.
    const int mode = valeurs.size() == 8 ? 1 : 0;
    Option1[mode]->setChecked(true);
    Option1_Click(mode);
    // Fields beyond the values get "0". For example, with 4 values, fields 5 to 8 get "0" and stay
    // hidden.
    for (std::size_t n = 0; n < Text1.size(); ++n)
        Text1[n]->setText(n < valeurs.size() ? QString::number(valeurs[n]) : QStringLiteral("0"));
    // Only the texts are set here. They are checked when Exécuter is clicked, like typed ones.
    Text2->setText(QString::number(delaiMs));
    Text3->setText(QString::number(cycles));
    return true;
}

void Commande::Command3_Click()
{
    // Only the steps are reset; the delay and the cycles keep their values.
    for (int n = 0; n < 8; ++n)
        Text1[n]->setText(QStringLiteral("0"));
}

void Commande::Command2_Click()
{
    // Kept open when the write fails: the fault was reported, and closing
    // would suggest that the lines are clear.
    if (!DlPortWritePortUchar(ADRESSE_PORT, 0))
        return;
    close();
}

void Commande::closeEvent(QCloseEvent *evenement)
{
    // A close during a run is refused, so the controls the pilot uses stay alive.
    if (pilote_.enCours()) {
        evenement->ignore();
        return;
    }
    // Unloaded without a write: the port keeps its last byte.
    charge_ = false;
    evenement->accept();
}

void Commande::avertir(const QString &message)
{
    BoiteMessage boite(QMessageBox::NoIcon, TITRE_AVERTISSEMENT, message, QMessageBox::Ok, this);
    // exec is modal: the check goes on only once the warning has been closed.
    boite.exec();
}

void Commande::avertirEtInvalider(const QString &message)
{
    avertir(message);
    // Command1_Click reads this flag once test_des_donnees has returned.
    donnees_valides = false;
}

void Commande::test_des_donnees()
{
    const std::optional<double> delai = lireNombre(Text2->text());
    if (!delai) {
        avertirEtInvalider(message_non_numerique);
        return;
    }
    // Below 0 the wait would have no end; beyond, no 32-bit count holds it.
    const std::optional<std::int32_t> delaiMs = versEntier32(*delai);
    if (!delaiMs || *delaiMs < 0) {
        avertirEtInvalider(MESSAGE_TEMPORISATION);
        return;
    }
    // The number of cycles is only required to be a number here.
    if (!lireNombre(Text3->text())) {
        avertirEtInvalider(message_non_numerique);
        return;
    }
    // L is the last index, so 4 steps are checked in full step and 8 in half step.
    const int L = pas_entier ? 3 : 7;
    for (int n = 0; n <= L; ++n) {
        const std::optional<double> v = lireNombre(Text1[n]->text());
        if (!v) {
            avertirEtInvalider(message_non_numerique);
            return;
        }
        // The bounds are tested on the value as typed, so 15.4 and -0.2 are refused. The first bad
        // field stops the check, so only one warning appears.
        if (*v > 15 || *v < 0) {
            avertirEtInvalider(message_hors_limites);
            return;
        }
    }
}

void Commande::remplir_tableau()
{
    const int L = pas_entier ? 3 : 7;
    // tableau keeps the texts that passed the check. preparerPlan reads them back, so this step
    // must come between the two.
    for (int n = 0; n <= L; ++n)
        tableau[n] = Text1[n]->text();
}

std::optional<std::vector<std::uint8_t>> Commande::sequenceSaisie() const
{
    // Reads the fields as they stand, not tableau, and gives nullopt at the first value that
    // fails, without any warning.
    std::vector<std::uint8_t> pas;
    const int L = pas_entier ? 3 : 7;
    for (int n = 0; n <= L; ++n) {
        // The bounds of the check, before the rounding.
        const std::optional<double> v = lireNombre(Text1[n]->text());
        // For example, 15.3 is refused here, even though rounding might give 15.
        const std::optional<std::uint8_t> octet = v && *v >= 0 && *v <= 15 ? versOctet(*v) : std::nullopt;
        if (!octet)
            return std::nullopt;
        pas.push_back(*octet);
    }
    return pas;
}

std::optional<PlanSequence> Commande::preparerPlan() const
{
    // The same reading as the check: every text here has passed it.
    PlanSequence plan;
    const int L = pas_entier ? 3 : 7;
    for (int n = 0; n <= L; ++n) {
        const std::optional<double> v = lireNombre(tableau[n]);
        // No bounds are tested here: they rely on test_des_donnees having passed the same texts.
        const std::optional<std::uint8_t> octet = v ? versOctet(*v) : std::nullopt;
        if (!octet)
            return std::nullopt;
        plan.pas.push_back(*octet);
    }
    const std::optional<double> delai = lireNombre(Text2->text());
    const std::optional<double> cycles = lireNombre(Text3->text());
    // -1 stands for "no delay" and is refused like a negative one.
    const std::int32_t delaiMs = delai ? versEntier32(*delai).value_or(-1) : -1;
    if (delaiMs < 0 || !cycles)
        return std::nullopt;
    plan.delai = std::chrono::milliseconds(delaiMs);
    plan.cycles = *cycles;
    return plan;
}

void Commande::Command1_Click()
{
    // A click during a run is ignored.
    if (pilote_.enCours())
        return;
    message_non_numerique = QStringLiteral("entrée non numérique !");
    message_hors_limites = QStringLiteral("l'entier doit être compris entre 0 et 15 !");
    // The flag starts true for each click, and any failed check clears it.
    donnees_valides = true;
    test_des_donnees();
    if (!donnees_valides)
        return;
    remplir_tableau();
    std::optional<PlanSequence> plan = preparerPlan();
    if (!plan)
        return;
    demarrerExecution(std::move(*plan));
}

void Commande::demarrerExecution(PlanSequence plan)
{
    // Disabling the focused button moves the focus on; it comes back after.
    focusSurExecuter_ = focusWidget() == Command1;
    // The button is shown first, because a hidden widget cannot take the focus.
    Arreter->show();
    if (focusSurExecuter_)
        Arreter->setFocus();
    // Disabled after the focus has moved, so the focus lands on Arrêter and not wherever Qt would
    // send it.
    Command1->setEnabled(false);
    pilote_.demarrer(std::move(plan));
}

void Commande::finExecution()
{
    // Enabled again before setFocus, since a disabled button cannot take the focus.
    Command1->setEnabled(true);
    Arreter->hide();
    if (focusSurExecuter_)
        Command1->setFocus();
    // Emitted once the buttons are back in their idle state.
    emit executionTerminee();
}

} // namespace moteur
