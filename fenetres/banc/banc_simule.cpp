#include "fenetres/banc/banc_simule.h"

#include "fenetres/commande/commande.h"
#include "fenetres/commun.h"
#include "fenetres/reveil_journal.h"
#include "fenetres/suivi_affichage.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace moteur {

namespace {

// Parts of the picture, so that a change repaints only its own: the lines
// and the byte, the count of writes, the relays, wires and coils, and the
// compass (its box, the field and the needle).
const QRect ZONE_LIGNES(0, 0, 200, 92);
const QRect ZONE_ECRITURES(10, 92, 180, 16);
const QRect ZONE_CIRCUIT(0, 56, 340, 224);
const QRect ZONE_BOUSSOLE(289, 25, 147, 147);
// The steps sent and made, in a column right of the bench, so that the view
// keeps the height that lets it fit below the main window on a 1024 x 768 screen.
const QRect ZONE_PAS(476, 26, 124, 84);

// Room for the window frames between the two client areas.
constexpr int ECART_DROITE = 16;
constexpr int ECART_BAS = 40;

const QColor FOND(246, 243, 234);
const QColor TRAIT(60, 60, 60);
const QColor ORANGE(0xFF, 0x80, 0x40); // an energised relay, as on the schematic
const QColor CUIVRE(184, 115, 51);
const QColor CUIVRE_TERNE(214, 190, 160);
const QColor COURANT(200, 0, 0);
const QColor CHAMP(40, 90, 200);

QFont policeBanc(int pixels, bool gras)
{
    QFont f = police(QStringLiteral("MS Sans Serif"), 8.25, gras);
    f.setPixelSize(pixels);
    return f;
}

void fleche(QPainter &p, QPointF de, QPointF a, double pointe)
{
    p.drawLine(de, a);
    const double angle = std::atan2(a.y() - de.y(), a.x() - de.x());
    const double ouverture = 0.45;
    QPolygonF tete;
    tete << a << a - pointe * QPointF(std::cos(angle - ouverture), std::sin(angle - ouverture))
         << a - pointe * QPointF(std::cos(angle + ouverture), std::sin(angle + ouverture));
    p.save();
    p.setBrush(p.pen().color());
    p.drawPolygon(tete);
    p.restore();
}

void lampe(QPainter &p, QPointF centre, bool allumee, const QString &nom)
{
    const double r = 11;
    if (allumee) {
        QRadialGradient halo(centre, 2 * r);
        halo.setColorAt(0, QColor(255, 60, 40, 150));
        halo.setColorAt(1, QColor(255, 60, 40, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(centre, 2 * r, 2 * r);
    }
    QRadialGradient verre(centre - QPointF(3, 3), r * 1.4);
    verre.setColorAt(0, allumee ? QColor(255, 230, 200) : QColor(150, 150, 150));
    verre.setColorAt(1, allumee ? QColor(235, 30, 20) : QColor(70, 70, 70));
    p.setPen(QPen(TRAIT, 1.5));
    p.setBrush(verre);
    p.drawEllipse(centre, r, r);
    p.setPen(TRAIT);
    p.setFont(policeBanc(12, true));
    p.drawText(QRectF(centre.x() - 16, centre.y() + r + 3, 32, 16), Qt::AlignCenter, nom);
}

// A relay: its coil (orange when energised) and its changeover, drawn as
// two blades that cross over when it is energised.
void relais(QPainter &p, const QRectF &zone, const QString &nom, const QString &ligne, bool excite)
{
    p.setPen(QPen(TRAIT, 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(zone, 5, 5);

    const QRectF bobine(zone.left() + 10, zone.top() + 12, 34, 20);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(excite ? ORANGE : Qt::white);
    p.drawRect(bobine);
    p.drawLine(bobine.topLeft() + QPointF(8, 0), bobine.bottomRight() - QPointF(8, 0));

    // Changeover: two fixed contacts a side, blades straight at rest, crossed energised.
    const double x0 = zone.left() + 56, x1 = x0 + 24, yh = zone.top() + 14, yb = zone.top() + 30;
    p.setPen(QPen(TRAIT, 2));
    if (excite) {
        p.drawLine(QPointF(x0, yh), QPointF(x1, yb));
        p.drawLine(QPointF(x0, yb), QPointF(x1, yh));
    } else {
        p.drawLine(QPointF(x0, yh), QPointF(x1, yh));
        p.drawLine(QPointF(x0, yb), QPointF(x1, yb));
    }
    p.setBrush(TRAIT);
    for (QPointF c : {QPointF(x0, yh), QPointF(x0, yb), QPointF(x1, yh), QPointF(x1, yb)})
        p.drawEllipse(c, 2.5, 2.5);
    p.setPen(QPen(TRAIT, 1, Qt::DotLine));
    p.drawLine(QPointF(bobine.right(), bobine.center().y()), QPointF(x0 - 4, bobine.center().y()));

    p.setPen(TRAIT);
    p.setFont(policeBanc(12, true));
    const QRectF texte(zone.left() + 92, zone.top() + 4, zone.width() - 96, 18);
    p.drawText(texte, Qt::AlignLeft | Qt::AlignVCenter, nom);
    p.setFont(policeBanc(11, false));
    p.drawText(texte.translated(0, 17), Qt::AlignLeft | Qt::AlignVCenter,
               excite ? QStringLiteral("%1 : excité").arg(ligne) : QStringLiteral("%1 : au repos").arg(ligne));
}

// A coil seen from the side: a copper cylinder whose axis points at the
// compass, with arrows on the front turns for the current's direction.
// A direct current points the field along +axe (towards the compass).
void bobine(QPainter &p, const QRectF &zone, bool axeVertical, int courant)
{
    const QColor corps = courant != 0 ? CUIVRE : CUIVRE_TERNE;
    p.setPen(QPen(corps.darker(150), 1));
    p.setBrush(corps);
    p.drawRoundedRect(zone, 4, 4);
    p.setPen(QPen(corps.darker(170), 1));
    const int spires = 9;
    for (int i = 1; i < spires; ++i) {
        const double t = double(i) / spires;
        if (axeVertical) {
            const double y = zone.top() + t * zone.height();
            p.drawLine(QPointF(zone.left() + 1, y), QPointF(zone.right() - 1, y));
        } else {
            const double x = zone.left() + t * zone.width();
            p.drawLine(QPointF(x, zone.top() + 1), QPointF(x, zone.bottom() - 1));
        }
    }
    if (courant == 0)
        return;
    // Right-hand rule: BOBINE 1 (field north) carries a direct current to the
    // right on its front turns, BOBINE 2 (field east) downwards.
    p.setPen(QPen(COURANT, 2.5));
    const QPointF c = zone.center();
    for (double decalage : {-0.25, 0.25}) {
        if (axeVertical) {
            const double y = c.y() + decalage * zone.height();
            const double dx = courant * (zone.width() / 2 - 6);
            fleche(p, QPointF(c.x() - dx, y), QPointF(c.x() + dx, y), 8);
        } else {
            const double x = c.x() + decalage * zone.width();
            const double dy = courant * (zone.height() / 2 - 6);
            fleche(p, QPointF(x, c.y() - dy), QPointF(x, c.y() + dy), 8);
        }
    }
}

QString texteCourant(int courant)
{
    if (courant > 0)
        return QStringLiteral("courant direct");
    if (courant < 0)
        return QStringLiteral("courant inversé");
    return QStringLiteral("pas de courant");
}

// Bearing in degrees to a screen direction (y grows downwards).
QPointF direction(double degres)
{
    const double a = degres * 3.14159265358979323846 / 180.0;
    return QPointF(std::sin(a), -std::cos(a));
}

// The compass's box and dial, which never change.
void cadranBoussole(QPainter &p, QPointF centre, double rayon)
{
    QRadialGradient boitier(centre, rayon + 6);
    boitier.setColorAt(0.9, QColor(120, 120, 120));
    boitier.setColorAt(1, QColor(70, 70, 70));
    p.setPen(Qt::NoPen);
    p.setBrush(boitier);
    p.drawEllipse(centre, rayon + 6, rayon + 6);
    p.setBrush(Qt::white);
    p.setPen(QPen(TRAIT, 1));
    p.drawEllipse(centre, rayon, rayon);

    for (int graduation = 0; graduation < 360; graduation += 15) {
        const double longueur = graduation % 45 == 0 ? 9 : 4;
        const QPointF d = direction(graduation);
        p.drawLine(centre + d * rayon, centre + d * (rayon - longueur));
    }
    p.setFont(policeBanc(12, true));
    const QString points[4] = {QStringLiteral("N"), QStringLiteral("E"), QStringLiteral("S"), QStringLiteral("O")};
    for (int n = 0; n < 4; ++n) {
        const QPointF c = centre + direction(90.0 * n) * (rayon - 17);
        p.drawText(QRectF(c.x() - 8, c.y() - 8, 16, 16), Qt::AlignCenter, points[n]);
    }
}

void boussole(QPainter &p, QPointF centre, double rayon, double aiguille, const ChampBanc &champ, bool courant)
{
    // The field the needle is drawn to: strong while a coil carries current.
    if (champ.intensite() > 0) {
        QColor bleu = CHAMP;
        bleu.setAlpha(courant ? 170 : 70);
        p.setPen(QPen(bleu, 2, Qt::DashLine));
        fleche(p, centre, centre + direction(champ.angle()) * (rayon - 27), 7);
    }

    // The needle: red north half, pale south half.
    const QPointF d = direction(aiguille);
    const QPointF n(-d.y(), d.x());
    const double longueur = rayon - 27, largeur = 6;
    QPolygonF nord, sud;
    nord << centre + d * longueur << centre + n * largeur << centre - n * largeur;
    sud << centre - d * longueur << centre + n * largeur << centre - n * largeur;
    p.setPen(QPen(TRAIT, 1));
    p.setBrush(QColor(215, 30, 30));
    p.drawPolygon(nord);
    p.setBrush(QColor(235, 235, 235));
    p.drawPolygon(sud);
    p.setBrush(TRAIT);
    p.drawEllipse(centre, 3.5, 3.5);
}

} // namespace

BancSimule::BancSimule(const JournalEcritures &journal, const QRect &principale, ReveilJournal *reveil,
                       QWidget *parent)
    : QWidget(parent),
      journal_(journal),
      suiviBanc_(journal)
{
    setObjectName(QStringLiteral("BancSimule"));
    setWindowTitle(QStringLiteral("Banc simulé"));
    appliquerApparenceFenetre(this);
    // A view only: it never takes the focus from the main window. Fixed
    // size, so no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing the program's windows ends it as before: this view alone does
    // not keep it running.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("Banc simulé"));
    setFixedSize(LARGEUR, HAUTEUR);
    if (!parent && principale.isValid()) {
        QRect ecran(0, 0, 800, 600);
        if (const QScreen *s = QGuiApplication::primaryScreen())
            ecran = s->availableGeometry();
        const QRect place = placePres(ecran, principale, Commande::zoneClient());
        if (place.isValid())
            placer(place);
    }

    setAccessibleDescription(etatTexte());

    // In the steps column: the counts' reset and the timing diagram.
    auto *remise = new QPushButton(QStringLiteral("Remise à zéro"), this);
    remise->setObjectName(QStringLiteral("remiseAZeroPas"));
    remise->setAccessibleName(QStringLiteral("Remettre à zéro les pas envoyés, effectués et perdus"));
    remise->setGeometry(480, 112, 112, 24);
    auto *chronogramme = new QPushButton(QStringLiteral("Chronogramme"), this);
    chronogramme->setObjectName(QStringLiteral("chronogramme"));
    chronogramme->setGeometry(480, 248, 112, 24);
    for (QPushButton *b : {remise, chronogramme}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setFont(policeBanc(11, false));
    }
    connect(remise, &QPushButton::clicked, this, [this] {
        suiviBanc_.remettreAZero();
        update();
    });
    connect(chronogramme, &QPushButton::clicked, this, &BancSimule::chronogrammeDemande);

    rythme_ = new SuiviAffichage(this, journal_, reveil,
                                 {[this](std::int64_t t, const BudgetLecture &budget) {
                                      const std::uint64_t avant = suiviBanc_.ecrituresLues();
                                      avancerJusqua(t, budget);
                                      return suiviBanc_.ecrituresLues() - avant;
                                  },
                                  [this] { return suiviBanc_.auRepos(); },
                                  [this] { return suiviBanc_.prochaine(); }},
                                 PERIODE_MS);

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
    placerControles();
}

void BancSimule::placerControles()
{
    // Shrunk with the painting on a small screen.
    const double e = echelle();
    const auto zone = [e](int x, int y, int l, int h) {
        return QRect(int(std::lround(x * e)), int(std::lround(y * e)), int(std::lround(l * e)), int(std::lround(h * e)));
    };
    const struct
    {
        const char *nom;
        QRect zone;
    } boutons[] = {{"boutonCarte", zone(10, 250, 140, 24)},
                   {"remiseAZeroPas", zone(480, 112, 112, 24)},
                   {"chronogramme", zone(480, 248, 112, 24)}};
    for (const auto &b : boutons) {
        if (auto *bouton = findChild<QPushButton *>(QLatin1String(b.nom), Qt::FindDirectChildrenOnly)) {
            bouton->setGeometry(b.zone);
            QFont f = bouton->font();
            f.setPixelSize(std::max(7, int(std::lround(11 * e))));
            bouton->setFont(f);
        }
    }
    carte_->setGeometry(zone(156, 241, 182, 38));
    carte_->setFont(policeBanc(std::max(7, int(std::lround(10 * e))), false));
}

void BancSimule::indiquerCarte(const QString &texte)
{
    carte_->setText(texte);
    carte_->setToolTip(texte);
}

BancSimule::~BancSimule() = default;

bool BancSimule::suiviActif() const
{
    return rythme_->actif();
}

QRect BancSimule::placePres(const QRect &ecran, const QRect &principale, const QRect &sequence)
{
    // What a frame adds round a client area: the two gaps above are made of it.
    const QMargins cadre(ECART_DROITE / 2, ECART_BAS - ECART_DROITE / 2, ECART_DROITE / 2, ECART_DROITE / 2);
    const QPoint coins[2] = {QPoint(principale.right() + 1 + ECART_DROITE, principale.top()),
                             QPoint(principale.left(), principale.bottom() + 1 + ECART_BAS)};
    QRect place;
    for (QPoint coin : coins) {
        coin = QPoint(std::max(coin.x(), ecran.left()), std::max(coin.y(), ecran.top()));
        const double echelle = std::min({1.0, double(ecran.right() + 1 - coin.x()) / LARGEUR,
                                         double(ecran.bottom() + 1 - coin.y()) / HAUTEUR});
        if (echelle < ECHELLE_MIN - 1e-9)
            continue;
        // Rounded down, so that it stays on the screen.
        const QRect zone(coin, QSize(int(std::floor(LARGEUR * echelle + 1e-9)), int(std::floor(HAUTEUR * echelle + 1e-9))));
        const QRect avecCadre = zone.marginsAdded(cadre);
        if (avecCadre.intersects(principale.marginsAdded(cadre))
            || (sequence.isValid() && avecCadre.intersects(sequence.marginsAdded(cadre))))
            continue;
        if (zone.width() > place.width())
            place = zone;
    }
    return place;
}

void BancSimule::placer(const QRect &zone)
{
    setFixedSize(zone.size());
    placerZoneClient(this, zone);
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
        update(versEcran(ZONE_PAS));
    if (octetChange) {
        update();
    } else {
        if (ecritures != ecrituresDessinees_)
            update(versEcran(ZONE_ECRITURES));
        if (aiguilleBouge)
            update(versEcran(ZONE_BOUSSOLE));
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
    return width() / double(LARGEUR);
}

QRect BancSimule::versEcran(const QRect &zone) const
{
    const double e = echelle();
    return QRectF(zone.x() * e, zone.y() * e, zone.width() * e, zone.height() * e).toAlignedRect().adjusted(-1, -1, 1, 1);
}

QString BancSimule::etatTexte() const
{
    const ModeleBanc &modele = suiviBanc_.modele();
    const CircuitBanc &c = modele.circuit();
    const auto relaisTexte = [](bool excite) { return excite ? QStringLiteral("excité") : QStringLiteral("au repos"); };
    static const char *const points[8] = {"vers le nord", "vers le nord-est", "vers l'est",   "vers le sud-est",
                                          "vers le sud",  "vers le sud-ouest", "vers l'ouest", "vers le nord-ouest"};
    const int huitieme = int(std::lround(modele.angle() / 45.0)) % 8;
    return QStringLiteral("Lignes D3 D2 D1 D0 : %1. RELAIS 1 %2, RELAIS 2 %3. BOBINE 1 : %4, BOBINE 2 : %5. "
                          "Aiguille de la boussole %6.")
        .arg(QStringLiteral("%1").arg(modele.octet() & 0x0F, 4, 2, QLatin1Char('0')), relaisTexte(c.relais1),
             relaisTexte(c.relais2), texteCourant(c.courant1), texteCourant(c.courant2),
             QString::fromLatin1(points[(huitieme + 8) % 8]));
}

// Geometry of the picture: the lamps top left, the relays below them, the
// compass right, BOBINE 2 to its left on the horizontal axis, BOBINE 1 below
// it on the vertical one.
namespace {
const QPointF CENTRE(362, 98);
constexpr double RAYON = 66;
const QRectF BOBINE2(218, 78, 64, 40);
const QRectF BOBINE1(342, 188, 40, 64);
const QRectF RELAIS2(10, 122, 176, 46);
const QRectF RELAIS1(10, 196, 176, 46);
} // namespace

void BancSimule::dessinerFond(QPainter &p)
{
    p.fillRect(QRect(0, 0, LARGEUR, HAUTEUR), FOND);
    p.setPen(TRAIT);
    p.setFont(policeBanc(12, true));
    p.drawText(QRectF(10, 6, 170, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Lignes du port"));

    // Wires from each relay's changeover to its coil, and the coils' axes.
    p.setPen(QPen(QColor(30, 130, 60), 2));
    p.setBrush(Qt::NoBrush);
    QPainterPath fils2;
    fils2.moveTo(RELAIS2.right(), RELAIS2.top() + 14);
    fils2.lineTo(200, RELAIS2.top() + 14);
    fils2.lineTo(200, BOBINE2.bottom() - 8);
    fils2.lineTo(BOBINE2.left(), BOBINE2.bottom() - 8);
    QPainterPath fils1;
    fils1.moveTo(RELAIS1.right(), RELAIS1.top() + 38);
    fils1.lineTo(BOBINE1.left(), RELAIS1.top() + 38);
    p.drawPath(fils2);
    p.drawPath(fils1);
    p.setPen(QPen(TRAIT, 1, Qt::DashLine));
    p.drawLine(QPointF(BOBINE2.right(), CENTRE.y()), QPointF(CENTRE.x() - RAYON - 6, CENTRE.y()));
    p.drawLine(QPointF(CENTRE.x(), BOBINE1.top()), QPointF(CENTRE.x(), CENTRE.y() + RAYON + 6));

    p.setPen(TRAIT);
    p.setFont(policeBanc(12, true));
    p.drawText(QRectF(BOBINE2.left() - 20, BOBINE2.top() - 20, BOBINE2.width() + 40, 16), Qt::AlignCenter,
               QStringLiteral("BOBINE 2"));
    p.drawText(QRectF(BOBINE1.left() - 110, BOBINE1.top() + 2, 104, 16), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("BOBINE 1"));
    cadranBoussole(p, CENTRE, RAYON);
    p.setPen(QPen(TRAIT, 1));
    p.drawLine(QPointF(472, 8), QPointF(472, HAUTEUR - 8));
    p.setPen(TRAIT);
    p.setFont(policeBanc(12, true));
    p.drawText(QRectF(480, 6, 116, 16), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Pas du moteur"));
    p.drawText(QRectF(CENTRE.x() + 26, CENTRE.y() + RAYON + 8, 80, 16), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("BOUSSOLE"));
}

const QPixmap &BancSimule::vignette(const QString &cle, const QRect &zone,
                                    const std::function<void(QPainter &)> &dessin)
{
    const qreal ratio = fond_.devicePixelRatio();
    QPixmap &v = vignettes_[cle];
    if (v.isNull() || v.devicePixelRatio() != ratio) {
        // Over the ground, so that antialiased edges blend as they would on screen.
        v = QPixmap(zone.size() * ratio);
        v.setDevicePixelRatio(ratio);
        v.fill(Qt::transparent);
        QPainter p(&v);
        p.drawPixmap(QRectF(QPointF(0, 0), QSizeF(zone.size())), fond_,
                     QRectF(QPointF(zone.topLeft()) * ratio, QSizeF(zone.size()) * ratio));
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-zone.topLeft());
        dessin(p);
    }
    return v;
}

void BancSimule::paintEvent(QPaintEvent *evenement)
{
    // Only the parts that meet the area to repaint are drawn, over a ground
    // painted once: during a run at a steady byte only the count of writes
    // changes from frame to frame.
    const ModeleBanc &modele = suiviBanc_.modele();
    const CompteurPas &compteur = suiviBanc_.compteur();
    const std::uint64_t ecritures = suiviBanc_.prochaine();
    const QRect zone = evenement->rect();
    const auto montre = [&](const QRect &partie) { return zone.intersects(versEcran(partie)); };
    if (zone.contains(rect()))
        octetDessine_ = modele.octet();
    if (montre(ZONE_ECRITURES))
        ecrituresDessinees_ = ecritures;
    if (montre(ZONE_BOUSSOLE))
        angleDessine_ = modele.angleCumule();
    if (montre(ZONE_PAS))
        pasDessines_ = compteur.envoyes() + compteur.effectues() + compteur.perdus();
    dessine_ = dessine_ || zone.contains(rect());

    // Painted at full scale, in device pixels, shrunk with the view on a
    // small screen.
    const qreal ratio = devicePixelRatioF() * std::max(1.0, 1.0 / echelle());
    if (fond_.isNull() || fond_.devicePixelRatio() != ratio) {
        fond_ = QPixmap(QSize(LARGEUR, HAUTEUR) * ratio);
        fond_.setDevicePixelRatio(ratio);
        QPainter pf(&fond_);
        pf.setRenderHint(QPainter::Antialiasing);
        dessinerFond(pf);
        vignettes_.clear();
    }

    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(echelle(), echelle());
    p.drawPixmap(QPointF(0, 0), fond_);
    p.setRenderHint(QPainter::Antialiasing);
    const CircuitBanc &c = modele.circuit();
    const std::uint8_t octet = modele.octet();

    if (montre(ZONE_LIGNES)) {
        // The lines, D3 to D0 left to right as in the main window's binary word.
        for (int ligne = 3; ligne >= 0; --ligne) {
            const bool allumee = (octet >> ligne) & 1;
            const QPointF centre(28 + (3 - ligne) * 42, 42);
            const QRect zoneLampe = QRectF(centre.x() - 22, centre.y() - 22, 44, 52).toAlignedRect();
            p.drawPixmap(zoneLampe.topLeft(), vignette(QStringLiteral("lampe%1%2").arg(ligne).arg(allumee), zoneLampe,
                                                       [&](QPainter &v) {
                                                           lampe(v, centre, allumee, QStringLiteral("D%1").arg(ligne));
                                                       }));
        }
        p.setPen(TRAIT);
        p.setFont(policeBanc(11, false));
        const QString binaire = QStringLiteral("%1").arg(octet & 0x0F, 4, 2, QLatin1Char('0'));
        p.drawText(QRectF(10, 76, 180, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("octet %1 (%2)").arg(octet).arg(binaire));
    }
    if (montre(ZONE_ECRITURES)) {
        p.setPen(TRAIT);
        p.setFont(policeBanc(11, false));
        p.drawText(QRectF(ZONE_ECRITURES), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("écritures : %1").arg(ecritures));
    }
    if (montre(ZONE_CIRCUIT)) {
        // Each relay and coil has two or three looks: each is painted once.
        const auto relaisVignette = [&](const QRectF &zone, const QString &nom, const QString &ligne, bool excite) {
            const QRect z = zone.toAlignedRect();
            p.drawPixmap(z.topLeft(), vignette(nom + QString::number(excite), z, [&](QPainter &v) {
                             relais(v, zone, nom, ligne, excite);
                         }));
        };
        relaisVignette(RELAIS2, QStringLiteral("RELAIS 2"), QStringLiteral("D3"), c.relais2);
        relaisVignette(RELAIS1, QStringLiteral("RELAIS 1"), QStringLiteral("D0"), c.relais1);
        const QRect zoneBobine2 = QRectF(BOBINE2.left() - 30, BOBINE2.top(), BOBINE2.width() + 60, BOBINE2.height() + 21)
                                      .toAlignedRect();
        p.drawPixmap(zoneBobine2.topLeft(),
                     vignette(QStringLiteral("bobine2%1").arg(c.courant2), zoneBobine2, [&](QPainter &v) {
                         bobine(v, BOBINE2, false, c.courant2);
                         v.setFont(policeBanc(11, false));
                         v.setPen(c.courant2 != 0 ? COURANT : TRAIT);
                         v.drawText(QRectF(BOBINE2.left() - 30, BOBINE2.bottom() + 4, BOBINE2.width() + 60, 16),
                                    Qt::AlignCenter, texteCourant(c.courant2));
                     }));
        const QRect zoneBobine1 = QRectF(BOBINE1.left() - 110, BOBINE1.top(), BOBINE1.right() - BOBINE1.left() + 110,
                                         BOBINE1.height())
                                      .toAlignedRect();
        p.drawPixmap(zoneBobine1.topLeft(),
                     vignette(QStringLiteral("bobine1%1").arg(c.courant1), zoneBobine1, [&](QPainter &v) {
                         bobine(v, BOBINE1, true, c.courant1);
                         v.setFont(policeBanc(11, false));
                         v.setPen(c.courant1 != 0 ? COURANT : TRAIT);
                         v.drawText(QRectF(BOBINE1.left() - 110, BOBINE1.top() + 19, 104, 16),
                                    Qt::AlignRight | Qt::AlignVCenter, texteCourant(c.courant1));
                     }));
    }
    if (montre(ZONE_BOUSSOLE))
        boussole(p, CENTRE, RAYON, modele.angle(), modele.champ(), c.courant1 != 0 || c.courant2 != 0);
    if (montre(ZONE_PAS)) {
        // Steps sent against steps made, and the needle's bearing.
        p.setPen(TRAIT);
        p.setFont(policeBanc(11, false));
        p.drawText(QRectF(480, 28, 116, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("pas envoyés : %1").arg(compteur.envoyes()));
        p.drawText(QRectF(480, 46, 116, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("pas effectués : %1").arg(compteur.effectues()));
        p.setPen(compteur.perdus() ? COURANT : TRAIT);
        p.setFont(policeBanc(11, true));
        p.drawText(QRectF(480, 64, 116, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("pas perdus : %1").arg(compteur.perdus()));
        p.setPen(TRAIT);
        p.setFont(policeBanc(11, false));
        p.drawText(QRectF(480, 88, 116, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("aiguille : %1°").arg(QString::number(modele.angle(), 'f', 0)));
    }
}

} // namespace moteur
