#include "fenetres/banc/banc_simule.h"

#include "fenetres/commande/commande.h"
#include "fenetres/commun.h"
#include "fenetres/disposition.h"
#include "fenetres/reveil_journal.h"
#include "fenetres/suivi_affichage.h"
#include "images/images.h"
#include "images/palette.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace moteur {

using namespace banc_simule;

BancSimule::BancSimule(const JournalEcritures &journal, const QRect &principale, ReveilJournal *reveil, QWidget *parent)
    : QWidget(parent), journal_(journal), suiviBanc_(journal)
{
    setObjectName(QStringLiteral("BancSimule"));
    setWindowTitle(QStringLiteral("Banc simulé"));
    appliquerApparenceFenetre(this);
    // A view only: it never takes the focus from the main window. It may
    // fill a projector's screen.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing the program's windows ends it as before: this view alone does
    // not keep it running.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    // Its painting covers all it is asked to repaint, its margins too: the
    // window's own background under it would be filled for nothing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(QStringLiteral("Banc simulé"));
    // On a screen smaller than that (a large scale factor), the whole
    // picture on the screen first.
    QSize minimum = tailleMinimum();
    if (const QScreen *s = QGuiApplication::primaryScreen()) {
        const QSize dispo = s->availableGeometry().size().shrunkBy(CADRE_FENETRE);
        if (!dispo.isEmpty() && (minimum.width() > dispo.width() || minimum.height() > dispo.height()))
            minimum.scale(dispo, Qt::KeepAspectRatio);
    }
    setMinimumSize(minimum);
    resize(QSize(LARGEUR, HAUTEUR).expandedTo(minimum));

    setAccessibleDescription(etatTexte());

    // In the steps column the counts' reset; above the relays the timing
    // diagram and the placement of the windows (Ctrl+D in every window).
    auto *remise = new QPushButton(QStringLiteral("Remise à zéro"), this);
    remise->setObjectName(QStringLiteral("remiseAZeroPas"));
    remise->setAccessibleName(QStringLiteral("Remettre à zéro les pas envoyés, effectués, perdus et en retard"));
    auto *chronogramme = new QPushButton(QStringLiteral("Chronogramme"), this);
    chronogramme->setObjectName(QStringLiteral("chronogramme"));
    auto *essaiVitesse = new QPushButton(QStringLiteral("Essai de vitesse"), this);
    essaiVitesse->setObjectName(QStringLiteral("essaiVitesse"));
    auto *reglages = new QPushButton(QStringLiteral("Réglages du banc"), this);
    reglages->setObjectName(QStringLiteral("reglages"));
    reglages->setAccessibleName(QStringLiteral("Réglages du banc : constantes de l'aiguille, bobines et relais"));
    auto *disposer = new QPushButton(QStringLiteral("Disposer les fenêtres"), this);
    disposer->setObjectName(QStringLiteral("disposer"));
    disposer->setToolTip(QStringLiteral("Ctrl+D"));
    for (QPushButton *b : {remise, chronogramme, disposer, essaiVitesse, reglages}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setFont(policeInterface(11));
    }
    connect(remise, &QPushButton::clicked, this, [this] {
        suiviBanc_.remettreAZero();
        update();
    });
    connect(chronogramme, &QPushButton::clicked, this, &BancSimule::chronogrammeDemande);
    connect(essaiVitesse, &QPushButton::clicked, this, &BancSimule::essaiVitesseDemande);
    connect(reglages, &QPushButton::clicked, this, &BancSimule::reglagesDemandes);
    connect(disposer, &QPushButton::clicked, this, &BancSimule::dispositionDemandee);

    rythme_ = new SuiviAffichage(this, journal_, reveil,
                                 {[this](std::int64_t t, const BudgetLecture &budget) {
                                      const std::uint64_t avant = suiviBanc_.ecrituresLues();
                                      avancerJusqua(t, budget);
                                      return suiviBanc_.ecrituresLues() - avant;
                                  },
                                  [this] { return suiviBanc_.auRepos(); }, [this] { return suiviBanc_.prochaine(); }},
                                 PERIODE_MS, PERIODE_RAPIDE_MS);

    // A board instead of the simulated register, for those who start the
    // program from the desktop menu and cannot type --port. In the free
    // bottom-left corner, over the painting.
    boutonCarte_ = new QPushButton(QStringLiteral("Utiliser une carte…"), this);
    boutonCarte_->setObjectName(QStringLiteral("boutonCarte"));
    boutonCarte_->setFocusPolicy(Qt::NoFocus);
    connect(boutonCarte_, &QPushButton::clicked, this, &BancSimule::carteDemandee);
    carte_ = new QLabel(this);
    carte_->setObjectName(QStringLiteral("carte"));
    carte_->setWordWrap(true);
    carte_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Placed once its controls exist: placing shrinks them with the picture.
    if (!parent && principale.isValid()) {
        QRect ecran(0, 0, 800, 600);
        if (const QScreen *s = QGuiApplication::primaryScreen())
            ecran = s->availableGeometry();
        const QRect place = placerSansCouvrir(ecran, {principale, Commande::zoneClient()}, aPlacer());
        if (place.isValid())
            placer(place);
    }
    placerControles();
}

void BancSimule::placerControles()
{
    // Scaled with the painting.
    const double e = echelle();
    const QPointF o = origine();
    const auto reduit = [e](int v) { return int(std::lround(v * e)); };
    for (const Controle &c : controles()) {
        QWidget *w = findChild<QWidget *>(QLatin1String(c.nom), Qt::FindDirectChildrenOnly);
        if (!w)
            continue;
        w->setGeometry(int(std::lround(o.x())) + reduit(c.zone.x()), int(std::lround(o.y())) + reduit(c.zone.y()),
                       reduit(c.zone.width()), reduit(c.zone.height()));
        const int pixels = std::max(7, reduit(c.pixels));
        if (w == carte_) {
            // The board's name is part of the picture: in its font.
            carte_->setFont(policeInterface(pixels));
        } else {
            QFont f = w->font();
            f.setPixelSize(pixels);
            w->setFont(f);
        }
    }
}

void BancSimule::indiquerCarte(const QString &texte)
{
    carte_->setText(texte);
    carte_->setToolTip(texte);
}

bool BancSimule::reglerBanc(const ParametresBanc &parametres)
{
    if (!suiviBanc_.reglerBanc(parametres))
        return false;
    // The needle moves otherwise from now on: the view follows it again.
    rythme_->reveiller();
    return true;
}

BancSimule::~BancSimule() = default;

bool BancSimule::suiviActif() const
{
    return rythme_->actif();
}

QSize BancSimule::tailleMinimum()
{
    return QSize(int(std::ceil(LARGEUR * ECHELLE_MIN - 1e-9)), int(std::ceil(HAUTEUR * ECHELLE_MIN - 1e-9)));
}

FenetreAPlacer BancSimule::aPlacer()
{
    // The view the students watch during a run: covering it costs most.
    return {QSize(LARGEUR, HAUTEUR), tailleMinimum(), true, 100};
}

void BancSimule::placer(const QRect &zone)
{
    placerZoneClient(this, zone);
    // A hidden window gets its resize event only when shown.
    placerControles();
}

void BancSimule::resizeEvent(QResizeEvent *evenement)
{
    QWidget::resizeEvent(evenement);
    placerControles();
    update();
}

void BancSimule::avancerJusqua(std::int64_t instantNs, const BudgetLecture &budget)
{
    suiviBanc_.avancerJusqua(instantNs, budget);
    const ModeleBanc &modele = suiviBanc_.modele();
    const CompteurPas &compteur = suiviBanc_.compteur();
    const std::uint64_t ecritures = suiviBanc_.prochaine();

    const std::uint64_t pas = compteur.envoyes() + compteur.effectues() + compteur.perdus();
    const bool octetChange = !dessine_ || modele.octet() != octetDessine_;
    const bool aiguilleBouge = std::abs(modele.angleCumule() - angleDessine_) > 0.05;
    if (aiguilleBouge || pas != pasDessines_)
        update(versEcran(Pas));
    if (suiviBanc_.pasEnRetard() != retardsDessines_ || suiviBanc_.ecrituresPerdues() != manqueesDessinees_)
        update(versEcran(Retards));
    if (!dessine_) {
        update();
    } else {
        // Not the whole window: its ground and its commands stay as they
        // are. What a new byte changes holds the compass.
        if (octetChange)
            update(regionOctet());
        else if (aiguilleBouge)
            update(versEcran(Boussole));
        if (ecritures != ecrituresDessinees_)
            update(versEcran(Ecritures));
    }
    if (octetChange || aiguilleBouge) {
        // Said again only when it changes: a screen reader announces each change.
        const QString etat = etatTexte();
        if (etat != accessibleDescription())
            setAccessibleDescription(etat);
    }
}

double BancSimule::echelle() const
{
    return cadrage(size()).echelle;
}

QPointF BancSimule::origine() const
{
    return cadrage(size()).origine;
}

QRect BancSimule::versEcran(Partie partie) const
{
    return versEcran(zone(partie));
}

const QRegion &BancSimule::regionOctet() const
{
    // Asked twice a frame while a run plays: made once per size.
    if (tailleRegionOctet_ != size()) {
        regionOctet_ = QRegion();
        for (const QRect &z : zonesOctet())
            regionOctet_ += versEcran(z);
        tailleRegionOctet_ = size();
    }
    return regionOctet_;
}

QRect BancSimule::versEcran(const QRect &z) const
{
    const double e = echelle();
    const QPointF o = origine();
    return QRectF(o.x() + z.x() * e, o.y() + z.y() * e, z.width() * e, z.height() * e)
        .toAlignedRect()
        .adjusted(-1, -1, 1, 1);
}

EtatBancSimule BancSimule::etat() const
{
    const ModeleBanc &modele = suiviBanc_.modele();
    const CompteurPas &compteur = suiviBanc_.compteur();
    EtatBancSimule e;
    e.octet = modele.octet();
    e.circuit = modele.circuit();
    e.aiguille = modele.angle();
    e.champ = modele.champ();
    e.ecritures = suiviBanc_.prochaine();
    e.envoyes = compteur.envoyes();
    e.effectues = compteur.effectues();
    e.perdus = compteur.perdus();
    e.enRetard = suiviBanc_.pasEnRetard();
    e.manquees = suiviBanc_.ecrituresPerdues();
    return e;
}

QString BancSimule::etatTexte() const
{
    const ModeleBanc &modele = suiviBanc_.modele();
    const CircuitBanc &c = modele.circuit();
    static const char *const points[8] = {"vers le nord", "vers le nord-est",  "vers l'est",   "vers le sud-est",
                                          "vers le sud",  "vers le sud-ouest", "vers l'ouest", "vers le nord-ouest"};
    const int huitieme = int(std::lround(modele.angle() / 45.0)) % 8;
    return QStringLiteral("Lignes D3 D2 D1 D0 : %1. RELAIS 1 %2, RELAIS 2 %3. BOBINE 1 : %4, BOBINE 2 : %5. "
                          "Aiguille de la boussole %6.")
        .arg(QStringLiteral("%1").arg(modele.octet() & 0x0F, 4, 2, QLatin1Char('0')), texteRelais(c.relais1),
             texteRelais(c.relais2), texteCourant(c.courant1), texteCourant(c.courant2),
             QString::fromLatin1(points[(huitieme + 8) % 8]));
}

void BancSimule::paintEvent(QPaintEvent *evenement)
{
    // Only the parts that meet the area to repaint are drawn, over a ground
    // painted once: during a run at a steady byte only the count of writes
    // changes from frame to frame.
    const EtatBancSimule e = etat();
    const QRect aRepeindre = evenement->rect();
    unsigned montrees = 0;
    for (Partie partie : parties) {
        if (aRepeindre.intersects(versEcran(partie)))
            montrees |= partie;
    }
    if ((regionOctet() - evenement->region()).isEmpty())
        octetDessine_ = e.octet;
    if (montrees & Ecritures)
        ecrituresDessinees_ = e.ecritures;
    if (montrees & Boussole)
        angleDessine_ = suiviBanc_.modele().angleCumule();
    if (montrees & Pas)
        pasDessines_ = e.envoyes + e.effectues + e.perdus;
    if (montrees & Retards) {
        retardsDessines_ = e.enRetard;
        manqueesDessinees_ = e.manquees;
    }
    dessine_ = dessine_ || aRepeindre.contains(rect());

    // Painted at full scale and scaled to the view, centred on its ground;
    // what is kept is painted at least at the screen's resolution.
    QPainter p(this);
    const double echelleVue = echelle();
    peintre_.peindreFondVue(p, size(), devicePixelRatioF(), evenement->region());
    p.translate(origine());
    p.scale(echelleVue, echelleVue);
    peintre_.peindre(p, e, montrees, ratioVignettes(devicePixelRatioF(), echelleVue), false);
}

} // namespace moteur
