#include "fenetres/form1/form1.h"

#include "fenetres/chronogramme/fenetre_chronogramme.h"
#include "fenetres/vitesse/fenetre_vitesse.h"
#include "fenetres/commande/commande.h"
#include "fenetres/commun.h"
#include "fenetres/dispositif/dispositif.h"
#include "fenetres/disposition.h"
#include "fenetres/guide/guide.h"
#include "fenetres/form1/bouton_graphique.h"
#include "fenetres/placement_fenetres.h"
#include "images/images.h"
#include "modele/modes_pas.h"
#include "port/journal.h"
#include "port/port.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>

namespace moteur {

namespace {

const QString BIT_CLAIR = QStringLiteral("0");
const QString BIT_ACTIF = QStringLiteral("1");

// Per line: the bit that sets it, and the four-bit mask that clears it (which
// also clears D4 to D7, as the bench always had it).
constexpr std::uint8_t MASQUE_MISE[4] = {0x01, 0x02, 0x04, 0x08};
constexpr std::uint8_t MASQUE_EFFACEMENT[4] = {0x0E, 0x0D, 0x0B, 0x07};

// What each line drives on the bench, for screen readers.
const QString NOMS_ACCESSIBLES[4] = {QStringLiteral("D0, relais 1"), QStringLiteral("D1, bobine 1"),
                                     QStringLiteral("D2, bobine 2"), QStringLiteral("D3, relais 2")};

} // namespace

Form1::Form1(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Moteur pas à pas"));
    // Its seven sizes go to the display server as one large property: once
    // the window is on the screen, so that the first frame does not wait.
    apresPremiereImage(this, this, [this] { setWindowIcon(iconeFenetre()); });
    appliquerApparenceFenetre(this);
    colorerFond(this, Qt::white);
    placerZoneClient(this, zoneClient());

    construireControles();
    Form_Load();
}

Form1::~Form1() = default;

QRect Form1::zoneClient()
{
    return rectTwips(135, 420, 12375, 7980);
}

void Form1::construireControles()
{
    // Created from the bottom of the stack up: a later sibling is drawn above.
    // Only Image1 shows at start; the others are painted by affichage() when
    // first needed.
    for (int n = 0; n < 4; ++n) {
        auto *image = new QLabel(this);
        image->setObjectName(QStringLiteral("Image%1").arg(n + 1));
        image->setGeometry(rectTwips(960, 720, 10590, 6720));
        image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        image->setVisible(n == 0);
        // What a screen reader says of the picture: which relays it shows energised.
        image->setAccessibleName(QStringLiteral("Schéma du banc"));
        image->setAccessibleDescription(QStringLiteral("RELAIS 1 %1, RELAIS 2 %2")
                                            .arg(n & 1 ? QStringLiteral("excité") : QStringLiteral("au repos"),
                                                 n & 2 ? QStringLiteral("excité") : QStringLiteral("au repos")));
        Image[n] = image;
    }
    // At the screen's pixel ratio: sharp on a scaled screen, same logical size.
    Image[0]->setPixmap(QPixmap::fromImage(imageSchema(false, false, devicePixelRatioF())));

    const QFont gras825 = police(QStringLiteral("MS Sans Serif"), 8.25, true);
    const int gaucheMot[4] = {8760, 8160, 7560, 6960}; // D0 at the right: D3 D2 D1 D0
    for (int n = 0; n < 4; ++n) {
        Label1[n] = creerEtiquette(this, nomIndice("Label1", n), QStringLiteral("D%1").arg(n),
                                   rectTwips(gaucheMot[n], 6840, 495, 255), gras825, Qt::AlignHCenter);
        colorerFond(Label1[n], Qt::white);
    }

    auto *label2 = creerEtiquette(this, QStringLiteral("Label2"), QStringLiteral("Modélisation d'un moteur pas à pas"),
                                  rectTwips(1200, 120, 8052, 492), police(QStringLiteral("MS Sans Serif"), 18, true),
                                  Qt::AlignHCenter);
    colorerTexte(label2, rgb(192, 64, 0));

    Label3 = creerEtiquette(this, QStringLiteral("Label3"), QStringLiteral("mot binaire"),
                            rectTwips(7080, 7680, 2295, 255), police(QStringLiteral("MS Sans Serif"), 9.75),
                            Qt::AlignHCenter);

    auto *label4 = creerEtiquette(this, QStringLiteral("Label4"), QStringLiteral("Win XP / 98"),
                                  rectTwips(120, 480, 1332, 252),
                                  police(QStringLiteral("Comic Sans MS"), 7.5, false, true), Qt::AlignHCenter);
    colorerFond(label4, rgb(255, 224, 192));
    label4->setFrameStyle(QFrame::Box | QFrame::Plain);
    label4->setLineWidth(1);

    auto *label5 = creerEtiquette(this, QStringLiteral("Label5"), QStringLiteral("800x600"),
                                  rectTwips(240, 120, 1572, 252),
                                  police(QStringLiteral("Times New Roman"), 7.5, false, true), Qt::AlignLeft);
    colorerFond(label5, Qt::white);
    colorerTexte(label5, rgb(128, 128, 128));

    // Toggles, stacked D3, D2, D0, D1 from the bottom up.
    const struct
    {
        int ligne, gauche, haut;
    } toggles[4] = {{3, 240, 3240}, {2, 240, 3960}, {0, 3120, 6480}, {1, 3120, 7080}};
    for (const auto &t : toggles) {
        auto *b = new BoutonGraphique(rgb(255, 255, 192), this);
        b->setObjectName(QStringLiteral("D%1").arg(t.ligne));
        b->setText(QStringLiteral("Command1")); // the design caption, replaced at load
        b->setGeometry(rectTwips(t.gauche, t.haut, 492, 372));
        b->setAutoDefault(false);
        // Its caption alone, "0" or "1", says nothing of what it drives.
        b->setAccessibleName(NOMS_ACCESSIBLES[t.ligne]);
        D[t.ligne] = b;
        connect(b, &QPushButton::clicked, this, [this, ligne = t.ligne] { basculer(ligne); });
    }
    D[3]->setImage(imageFondD3(D[3]->face().size(), devicePixelRatioF()));

    Command1 = creerBouton(this, QStringLiteral("Command1"), QStringLiteral("Enregistrer une séquence"),
                           rectTwips(120, 6480, 2052, 492));

    const QFont police975 = police(QStringLiteral("MS Sans Serif"), 9.75);
    for (int n = 0; n < 4; ++n) {
        auto *t = new QLineEdit(this);
        t->setObjectName(nomIndice("Text1", n));
        t->setGeometry(rectTwips(gaucheMot[n], 7200, 492, 372));
        t->setFont(police975);
        t->setAlignment(Qt::AlignCenter);
        t->setFocusPolicy(Qt::NoFocus);
        t->setAccessibleName(QStringLiteral("D%1 du mot binaire").arg(n));
        // Disabled, yet the figure the lesson is about: black on white, and
        // the sunken border's light edges grey enough to show on the white
        // window.
        QPalette p = t->palette();
        p.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
        p.setColor(QPalette::Disabled, QPalette::Base, Qt::white);
        p.setColor(QPalette::Light, rgb(160, 160, 160));
        p.setColor(QPalette::Midlight, rgb(212, 208, 200));
        t->setPalette(p);
        Text1[n] = t;
    }

    Command2 = creerBouton(this, QStringLiteral("Command2"), QStringLiteral("Remise à zéro"),
                           rectTwips(120, 5040, 1452, 492));
    Command3 = creerBouton(this, QStringLiteral("Command3"), QStringLiteral("Quitter"), rectTwips(120, 7200, 972, 372));
    Command4 = creerBouton(this, QStringLiteral("Command4"), QStringLiteral("Dispositif"),
                           rectTwips(120, 5880, 972, 372));

    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form1::Command4_Click);

    // In the free bottom-right corner, under the schematic, clear of the word,
    // and within 800 pixels: maximised on an 800 x 600 screen the client
    // area is narrower than the layout's 825.
    Command5 = creerBouton(this, QStringLiteral("Command5"), QStringLiteral("Chronogramme"),
                           rectTwips(10200, 7440, 1440, 375));
    connect(Command5, &QPushButton::clicked, this, &Form1::ouvrirChronogramme);

    // In the top-right corner, above the schematic, within 800 pixels too.
    auto *aide = creerBouton(this, QStringLiteral("aide"), QStringLiteral("?"), rectTwips(11520, 120, 372, 372));
    aide->setAccessibleName(QStringLiteral("Guide"));
    aide->setToolTip(QStringLiteral("Ouvrir le guide (F1)"));
    connect(aide, &QPushButton::clicked, this, [this] { ouvrirGuide(); });
    // F1 in every window of the program; a run refuses it as any key.
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::ApplicationShortcut);
    connect(f1, &QShortcut::activated, this, [this] {
        // The page about what the active window shows.
        const QWidget *active = QApplication::activeWindow();
        QString page;
        if (commande_ && active == commande_.get())
            page = QStringLiteral("pas.html");
        else if (chronogramme_ && active == chronogramme_.get())
            page = QStringLiteral("observer.html");
        ouvrirGuide(page);
    });

    const QList<QWidget *> ordre = {D[3], Command2, D[2], D[0], D[1], Command1, Command3, Command4, Command5, aide};
    for (int i = 0; i + 1 < ordre.size(); ++i)
        setTabOrder(ordre[i], ordre[i + 1]);
    D[3]->setFocus();
}

void Form1::Form_Load()
{
    DlPortWritePortUchar(ADRESSE_PORT, 0);
    for (int n = 0; n < 4; ++n) {
        Text1[n]->setText(BIT_CLAIR);
        Text1[n]->setEnabled(false);
    }
    montrerSchemaAuRepos();
    for (int n = 0; n < 4; ++n)
        D[n]->setText(BIT_CLAIR);
    decrireEtat();
}

void Form1::Command2_Click()
{
    DlPortWritePortUchar(ADRESSE_PORT, 0);
    for (int n = 0; n < 4; ++n)
        D[n]->setText(BIT_CLAIR);
    for (int n = 0; n < 4; ++n)
        Text1[n]->setText(BIT_CLAIR);
    montrerSchemaAuRepos();
    decrireEtat();
}

void Form1::montrerSchemaAuRepos()
{
    Image[0]->show();
    for (int n = 1; n < 4; ++n)
        Image[n]->hide();
}

Commande &Form1::creerCommande()
{
    if (!commande_) {
        commande_ = std::make_unique<Commande>();
        connect(commande_.get(), &Commande::guideDemande, this, [this] { ouvrirGuide(QStringLiteral("pas.html")); });
    }
    return *commande_;
}

void Form1::Command1_Click()
{
    creerCommande().afficherFenetre();
}

void Form1::ouvrirGuide(const QString &page)
{
    if (!guide_) {
        guide_ = std::make_unique<Guide>();
        connect(guide_.get(), &Guide::remplirDemande, this, &Form1::remplirSequence);
        const QRect banc = banc_ && banc_->isVisible() && !banc_->isMinimized() ? banc_->geometry() : QRect();
        if (const QScreen *ecran = screen()) {
            const QRect place = placeGuide(ecran->availableGeometry(), geometry(), banc, Guide::tailleClient(),
                                           Guide::ECHELLE_MIN);
            if (place.isValid())
                placerZoneClient(guide_.get(), place);
        }
    }
    guide_->afficherPage(page);
}

void Form1::remplirSequence(const QString &cle)
{
    const ModeLecon *mode = modeLecon(cle.toStdString());
    if (!mode || (commande_ && commande_->executionEnCours()))
        return;
    Commande &commande = creerCommande();
    commande.afficherFenetre();
    commande.remplir(mode->pas, mode->delaiMs, mode->cycles);
}

void Form1::Command4_Click()
{
    if (!dispositif_)
        dispositif_ = std::make_unique<Dispositif>();
    dispositif_->afficherFenetre();
}

void Form1::preparerChronogramme(ReveilJournal *reveil, bool portSimule, std::int64_t origineNs)
{
    reveil_ = reveil;
    portSimule_ = portSimule;
    origineNs_ = origineNs;
}

void Form1::ouvrirChronogramme()
{
    const bool nouveau = !chronogramme_;
    if (nouveau) {
        chronogramme_ = std::make_unique<FenetreChronogramme>(journalEcritures(), reveil_, portSimule_, origineNs_);
        connect(chronogramme_.get(), &FenetreChronogramme::guideDemande, this,
                [this] { ouvrirGuide(QStringLiteral("observer.html")); });
        connect(chronogramme_.get(), &FenetreChronogramme::essaiVitesseDemande, this, &Form1::ouvrirEssaiVitesse);
        chronogramme_->reglerBanc(parametresBanc_);
        // Beside or below the main window and the bench view when the screen
        // has room, else over the main window rather than the bench view.
        placerSansCouvrirLesVues(chronogramme_.get(), chronogramme_->size());
    }
    chronogramme_->afficherFenetre();
    // Shown, its controls give their real sizes: it may have grown.
    if (nouveau)
        placerSansCouvrirLesVues(chronogramme_.get(), chronogramme_->size());
}

void Form1::ouvrirEssaiVitesse()
{
    if (!vitesse_)
        vitesse_ = std::make_unique<FenetreVitesse>([this]() -> std::optional<std::vector<std::uint8_t>> {
            // Never opened: no values typed.
            if (!commande_)
                return std::nullopt;
            return commande_->sequenceSaisie();
        });
    // The sweep runs the bench as it is set ("Réglages du banc").
    vitesse_->definirParametres(parametresBanc_);
    vitesse_->afficherFenetre();
}

void Form1::Command3_Click()
{
    // At once: no close handler runs and the port keeps its lines.
    QCoreApplication::exit(0);
}

void Form1::reglerBanc(const ParametresBanc &parametres)
{
    if (!parametres.erreur().empty())
        return;
    parametresBanc_ = parametres;
    if (chronogramme_)
        chronogramme_->reglerBanc(parametres);
    if (vitesse_)
        vitesse_->definirParametres(parametres);
}

void Form1::basculer(int ligne)
{
    // The caption, not the port, decides the direction; the read byte only
    // keeps the other lines as they are.
    const bool mettre = D[ligne]->text() == BIT_CLAIR;
    const std::optional<std::uint8_t> lu = DlPortReadPortUchar(ADRESSE_PORT);
    if (!lu)
        return; // the fault was reported; nothing on screen claims a change
    const std::uint8_t octet = mettre ? std::uint8_t(*lu | MASQUE_MISE[ligne])
                                      : std::uint8_t(*lu & MASQUE_EFFACEMENT[ligne]);
    if (!DlPortWritePortUchar(ADRESSE_PORT, octet))
        return;
    const QString &bit = mettre ? BIT_ACTIF : BIT_CLAIR;
    D[ligne]->setText(bit);
    Text1[ligne]->setText(bit);
    affichage();
    decrireEtat();
}

void Form1::decrireEtat()
{
    QString mot;
    for (int n = 3; n >= 0; --n) {
        D[n]->setAccessibleDescription(QStringLiteral("état %1").arg(D[n]->text()));
        mot += Text1[n]->text();
    }
    Label3->setAccessibleName(QStringLiteral("Mot binaire D3 D2 D1 D0 : %1").arg(mot));
}

void Form1::affichage()
{
    for (QLabel *image : Image)
        image->hide();
    const bool relais1 = D[0]->text() == BIT_ACTIF;
    const bool relais2 = D[3]->text() == BIT_ACTIF;
    // Image1 to Image4: at rest, RELAIS 1, RELAIS 2, both.
    QLabel *image = Image[(relais1 ? 1 : 0) + (relais2 ? 2 : 0)];
    if (image->pixmap().isNull())
        image->setPixmap(QPixmap::fromImage(imageSchema(relais1, relais2, devicePixelRatioF())));
    image->show();
}

} // namespace moteur
