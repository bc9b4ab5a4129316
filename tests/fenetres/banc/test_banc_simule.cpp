#include "commun/temps_journal.h"
#include "commun/angles.h"
#include "fenetres/banc/banc_simule.h"
#include "fenetres/commande/commande.h"
#include "fenetres/commun.h"
#include "images/banc_simule_dessin.h"
#include "images/banc_simule_geometrie.h"
#include "fenetres/reveil_journal.h"
#include "fenetres/suivi_affichage.h"
#include "port/journal.h"
#include "port/port.h"
#include "port/registre_simule.h"

#include <QApplication>
#include <QLineEdit>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <memory>
#include <thread>

using namespace moteur;

namespace {

// Counts the paint events of a widget.
class CompteurPeintures : public QObject
{
public:
    explicit CompteurPeintures(QWidget *w) { w->installEventFilter(this); }
    int nombre = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++nombre;
        return false;
    }
};

} // namespace

class TestBancSimule : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fenetre();
    void position_data();
    void position();
    void evitLaFenetreDeSequence();
    void reduitMontreToutLeBanc();
    void bordDroitReduit_data();
    void bordDroitReduit();
    void controlesReduitsAvecLImage_data();
    void controlesReduitsAvecLImage();
    void placeeDesSaConstruction();
    void repeintsPartielsCommeLImageEntiere_data();
    void repeintsPartielsCommeLImageEntiere();
    void suitLeJournal();
    void chaqueEcritureASonInstant_data();
    void chaqueEcritureASonInstant();
    void repeintQuandUneEcritureArrive();
    void unOctetNeRepeintPasLesCommandes();
    void cadenceMoindreQuandLesEcrituresDepassentLesImages();
    void immobileSansRepeindreNiVeiller();
    void nePrendPasLeFocus();
    void fermerNeChangeRien();
    void neRetientPasLeProgramme();
    void lectureSansGenerLEcrivain();
    void uneImageLitDansSonBudget_data();
    void uneImageLitDansSonBudget();
};

void TestBancSimule::initTestCase()
{
    appliquerApparence();
}

void TestBancSimule::fenetre()
{
    JournalEcritures journal(16);
    BancSimule banc(journal);
    QCOMPARE(banc.windowTitle(), QStringLiteral("Banc simulé"));
    QVERIFY(banc.isWindow());
    QVERIFY(banc.windowFlags() & Qt::WindowDoesNotAcceptFocus);
    QVERIFY(banc.windowFlags() & Qt::WindowCloseButtonHint);
    // Resizable, up to a projector's whole screen, from a fresh size at
    // every start.
    QVERIFY(banc.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(banc.testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(banc.focusPolicy(), Qt::NoFocus);
    QCOMPARE(banc.size(), QSize(BancSimule::LARGEUR, BancSimule::HAUTEUR));
    QCOMPARE(banc.minimumSize(), BancSimule::tailleMinimum());
    QCOMPARE(banc.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    // At its minimum size, its smallest text is still 9 pixels high.
    QVERIFY(banc_simule::pixelsMin * BancSimule::tailleMinimum().height() / double(BancSimule::HAUTEUR) >= 9);
    QVERIFY(banc_simule::pixelsMin * BancSimule::tailleMinimum().width() / double(BancSimule::LARGEUR) >= 9);
    QVERIFY(!banc.suiviActif()); // the timer runs only while it is shown
}

// Beside the main window (client area 9, 28, 825 x 532) and clear of it
// with the frames: to its right, else below, shrunk if need be down to its
// minimum size; null where even that does not fit.
void TestBancSimule::position_data()
{
    QTest::addColumn<QRect>("ecran");
    QTest::addColumn<QRect>("attendu");

    const int l = BancSimule::LARGEUR;
    const int h = BancSimule::HAUTEUR;
    QTest::newRow("1920x1080, a droite") << QRect(0, 0, 1920, 1040) << QRect(850, 32, l, h);
    QTest::newRow("1280x1024, dessous") << QRect(0, 0, 1280, 1024) << QRect(8, 600, l, h);
    QTest::newRow("1366x768, reduit dessous") << QRect(0, 0, 1366, 768) << QRect(8, 600, 693, 160);
    QTest::newRow("1024x768, reduit dessous") << QRect(0, 0, 1024, 768) << QRect(8, 600, 693, 160);
    QTest::newRow("1024x768 avec barre en bas") << QRect(0, 0, 1024, 738) << QRect();
    QTest::newRow("800x600") << QRect(0, 0, 800, 600) << QRect();
    QTest::newRow("plus petit que la fenetre") << QRect(10, 20, 300, 200) << QRect();
}

void TestBancSimule::position()
{
    QFETCH(QRect, ecran);
    QFETCH(QRect, attendu);
    const QRect principale(9, 28, 825, 532);
    const QRect place = placerSansCouvrir(ecran, {principale, QRect(197, 82, 249, 339)}, BancSimule::aPlacer());
    QCOMPARE(place, attendu);
    if (place.isValid()) {
        QVERIFY(ecran.contains(place));
        QVERIFY(!place.adjusted(-8, -32, 8, 8).intersects(principale.adjusted(-8, -32, 8, 8)));
        // The picture keeps its proportions.
        QVERIFY(qAbs(place.width() * BancSimule::HAUTEUR - place.height() * BancSimule::LARGEUR) < BancSimule::LARGEUR);
    }
}

// The sequence window's stored place is kept clear as well, wherever it is.
void TestBancSimule::evitLaFenetreDeSequence()
{
    const QRect principale(9, 28, 825, 532);
    // Moved to the right of the main window: the view goes below it.
    QCOMPARE(placerSansCouvrir(QRect(0, 0, 1920, 1040), {principale, QRect(900, 100, 249, 339)}, BancSimule::aPlacer()),
             QRect(850, 479, BancSimule::LARGEUR, BancSimule::HAUTEUR));
    // Both ways blocked.
    QCOMPARE(placerSansCouvrir(QRect(0, 0, 1280, 1024), {principale, QRect(300, 20, 960, 990)}, BancSimule::aPlacer()),
             QRect());
}

// Shrunk, the view shows the whole bench, not its top-left corner.
void TestBancSimule::reduitMontreToutLeBanc()
{
    JournalEcritures journal(16);
    BancSimule banc(journal);
    banc.show();
    const QImage entier = banc.grab().toImage().convertToFormat(QImage::Format_RGB32);
    banc.placer(QRect(0, 0, 676, 156));
    QCOMPARE(banc.size(), QSize(676, 156));
    const QImage reduit = banc.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(reduit.size(), QSize(676, 156));
    const QImage attendu = entier.scaled(reduit.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage coin = entier.copy(QRect(QPoint(0, 0), reduit.size()));
    const auto ecart = [&reduit](const QImage &autre) {
        double somme = 0;
        for (int y = 0; y < reduit.height(); ++y)
            for (int x = 0; x < reduit.width(); ++x) {
                const QRgb a = reduit.pixel(x, y), b = autre.pixel(x, y);
                somme += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) + qAbs(qBlue(a) - qBlue(b));
            }
        return somme / (3.0 * reduit.width() * reduit.height());
    };
    QVERIFY2(ecart(attendu) < 0.5 * ecart(coin),
             qPrintable(QStringLiteral("%1 / %2").arg(ecart(attendu)).arg(ecart(coin))));
}

void TestBancSimule::bordDroitReduit_data()
{
    QTest::addColumn<QSize>("taille");
    QTest::newRow("86 %") << QSize(894, 206);
    QTest::newRow("72 %") << QSize(749, 173);
    QTest::newRow("65 %") << QSize(676, 156);
    QTest::newRow("plus large que l'image") << QSize(900, 170);
}

// Shrunk, the picture's right edge is its plain ground, the same from one
// view to the next: nothing of a pixmap's unpainted memory shows there.
void TestBancSimule::bordDroitReduit()
{
    QFETCH(QSize, taille);
    JournalEcritures journal(16);
    for (int essai = 0; essai < 3; ++essai) {
        BancSimule banc(journal);
        banc.placer(QRect(QPoint(0, 0), taille));
        const QImage image = banc.grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            QCOMPARE(QColor(image.pixel(image.width() - 1, y)), QColor(246, 243, 234));
    }
}

// The child widgets lie where the table puts them, scaled with the picture
// and moved with it when the view is not of its proportions.
void TestBancSimule::controlesReduitsAvecLImage_data()
{
    QTest::addColumn<QSize>("taille");
    QTest::newRow("100 %") << QSize(BancSimule::LARGEUR, BancSimule::HAUTEUR);
    QTest::newRow("86 %") << QSize(894, 206);
    QTest::newRow("65 %") << QSize(676, 156);
    QTest::newRow("150 %") << QSize(1560, 360);
    QTest::newRow("plus haute que l'image") << QSize(1040, 600);
    QTest::newRow("plus large que l'image") << QSize(1500, 240);
}

void TestBancSimule::controlesReduitsAvecLImage()
{
    QFETCH(QSize, taille);
    JournalEcritures journal(16);
    BancSimule banc(journal);
    banc.placer(QRect(QPoint(0, 0), taille));
    QCOMPARE(banc.size(), taille);
    const double e = std::min(taille.width() / double(BancSimule::LARGEUR),
                              taille.height() / double(BancSimule::HAUTEUR));
    const auto reduit = [e](int v) { return int(std::lround(v * e)); };
    const int x0 = (taille.width() - reduit(BancSimule::LARGEUR)) / 2;
    const int y0 = (taille.height() - reduit(BancSimule::HAUTEUR)) / 2;
    QCOMPARE(int(banc_simule::controles().size()), 7);
    for (const banc_simule::Controle &c : banc_simule::controles()) {
        auto *w = banc.findChild<QWidget *>(QLatin1String(c.nom));
        QVERIFY2(w, c.nom);
        QVERIFY(qAbs(w->x() - x0 - reduit(c.zone.x())) <= 1 && qAbs(w->y() - y0 - reduit(c.zone.y())) <= 1);
        QCOMPARE(w->size(), QSize(reduit(c.zone.width()), reduit(c.zone.height())));
        QCOMPARE(w->font().pixelSize(), std::max(7, reduit(c.pixels)));
        QVERIFY(banc.rect().contains(w->geometry()));
    }
}

// Given the main window's client area, the view places itself beside it
// at once, its controls shrunk with it, where the screen has room.
void TestBancSimule::placeeDesSaConstruction()
{
    const QRect ecran = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect principale(9, 28, 825, 532);
    const QRect attendu = placerSansCouvrir(ecran, {principale, Commande::zoneClient()}, BancSimule::aPlacer());
    if (!attendu.isValid())
        QSKIP("no room beside the main window on this screen");
    JournalEcritures journal(16);
    BancSimule banc(journal, principale);
    QCOMPARE(banc.geometry(), attendu);
    auto *bouton = banc.findChild<QPushButton *>(QStringLiteral("chronogramme"));
    QVERIFY(banc.rect().contains(bouton->geometry()));
    QVERIFY(banc.findChild<QLabel *>(QStringLiteral("carte")));
}

// Between changes of the byte only the count of writes, the compass or the
// steps are repainted: what the screen then shows is still the whole
// picture of the bench's state, at any size of the view.
void TestBancSimule::repeintsPartielsCommeLImageEntiere_data()
{
    QTest::addColumn<QSize>("taille");
    QTest::newRow("100 %") << QSize(BancSimule::LARGEUR, BancSimule::HAUTEUR);
    QTest::newRow("65 %") << QSize(676, 156);
    QTest::newRow("137 %") << QSize(1425, 329);
    QTest::newRow("plus haute que l'image") << QSize(800, 500);
}

void TestBancSimule::repeintsPartielsCommeLImageEntiere()
{
    QFETCH(QSize, taille);
    JournalEcritures journal(64);
    BancSimule banc(journal);
    banc.placer(QRect(QPoint(0, 0), taille));
    banc.show();
    QVERIFY(QTest::qWaitForWindowExposed(&banc));
    // The screen, with the buttons and the label over the picture left out.
    const auto sansControles = [&banc](QImage image) {
        QPainter p(&image);
        for (QWidget *w : banc.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            p.fillRect(w->geometry(), Qt::magenta);
        return image;
    };
    const auto ecran = [&] {
        return sansControles(banc.screen()->grabWindow(banc.winId()).toImage().convertToFormat(QImage::Format_RGB32));
    };
    const auto attendue = [&] {
        EtatBancSimule e;
        e.octet = banc.modele().octet();
        e.circuit = banc.modele().circuit();
        e.aiguille = banc.modele().angle();
        e.champ = banc.modele().champ();
        e.ecritures = banc.ecrituresVues();
        e.envoyes = banc.compteur().envoyes();
        e.effectues = banc.compteur().effectues();
        e.perdus = banc.compteur().perdus();
        e.enRetard = banc.pasEnRetard();
        e.manquees = banc.ecrituresPerdues();
        return sansControles(imageBancSimule(e, 1.0, banc.size()));
    };
    // Shrunk, the kept pictures are smoothed down, which may round an edge's
    // pixel a little differently when only a part is repainted: what is
    // stale would differ far more.
    const auto pareilles = [](const QImage &a, const QImage &b) {
        if (a.size() != b.size())
            return false;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                if (qAbs(qRed(p) - qRed(q)) > 24 || qAbs(qGreen(p) - qGreen(q)) > 24 || qAbs(qBlue(p) - qBlue(q)) > 24)
                    return false;
            }
        return true;
    };
    // A byte (-1: none) then the time to let pass: new bytes, the needle
    // swinging on alone, the same byte written again.
    const std::pair<int, int> etapes[] = {{2, 5000}, {6, 30}, {-1, 5000}, {6, 5000}, {4, 20}, {-1, 15}, {-1, 5000}};
    std::int64_t t = plusTard();
    for (const auto &[octet, ms] : etapes) {
        if (octet >= 0)
            journal.consigner(std::uint8_t(octet), t);
        t += ms * MS;
        banc.avancerJusqua(t);
        QTRY_VERIFY2(pareilles(ecran(), attendue()), qPrintable(QStringLiteral("octet %1, %2 ms").arg(octet).arg(ms)));
    }
    // A late step of a run, the same byte: only its count changes.
    journal.consigner(4, t, RetardPas{2, 3 * MS});
    t += 20 * MS;
    banc.avancerJusqua(t);
    QCOMPARE(banc.pasEnRetard(), std::uint64_t(1));
    QTRY_VERIFY(pareilles(ecran(), attendue()));
    // More writes at once than the journal holds: the count of those missed.
    for (int i = 0; i < 100; ++i)
        journal.consigner(4, t + i * 1000);
    t += 20 * MS;
    banc.avancerJusqua(t);
    QCOMPARE(banc.ecrituresPerdues(), std::uint64_t(36));
    QTRY_VERIFY(pareilles(ecran(), attendue()));
    // The counts' reset: late steps back to 0, not the writes missed (the
    // journal's, as the count of writes).
    banc.findChild<QPushButton *>(QStringLiteral("remiseAZeroPas"))->click();
    QCOMPARE(banc.pasEnRetard(), std::uint64_t(0));
    QCOMPARE(banc.ecrituresPerdues(), std::uint64_t(36));
    QTRY_VERIFY(pareilles(ecran(), attendue()));
}

void TestBancSimule::suitLeJournal()
{
    JournalEcritures journal(64);
    journal.consigner(5, JournalEcritures::maintenantNs());
    BancSimule banc(journal);
    // The byte on the lines when the view opens.
    QCOMPARE(banc.modele().octet(), std::uint8_t(5));
    QCOMPARE(banc.ecrituresVues(), std::uint64_t(1));

    const std::int64_t t = plusTard();
    journal.consigner(4, t);
    banc.avancerJusqua(t + 2000 * MS);
    QCOMPARE(banc.modele().octet(), std::uint8_t(4));
    QCOMPARE(banc.ecrituresVues(), std::uint64_t(2));
    QVERIFY2(std::abs(ecartAngles(banc.modele().angle(), 90.0)) < 2.0,
             qPrintable(QString::number(banc.modele().angle())));

    // A short delay: the needle is still on its way.
    journal.consigner(3, t + 2000 * MS);
    banc.avancerJusqua(t + 2020 * MS);
    QVERIFY(std::abs(ecartAngles(banc.modele().angle(), 180.0)) > 45.0);
    banc.avancerJusqua(t + 4000 * MS);
    QVERIFY(std::abs(ecartAngles(banc.modele().angle(), 180.0)) < 2.0);
    QCOMPARE(banc.ecrituresVues(), std::uint64_t(3));
    QCOMPARE(banc.ecrituresPerdues(), std::uint64_t(0));
}

// A run's writes come to the view once a frame, but the needle takes each
// at the time it was written: the motion, and so whether steps are lost, do
// not depend on the display rate. Wave drive follows at 80 ms a step and
// loses steps at 50 ms; half step follows at 30 ms (the needle settled on
// the first step, and left to settle on the last).
void TestBancSimule::chaqueEcritureASonInstant_data()
{
    QTest::addColumn<QList<int>>("octets");
    QTest::addColumn<int>("delaiMs");
    QTest::addColumn<double>("pasDegres");
    QTest::addColumn<bool>("suit");
    const QList<int> onde{2, 4, 3, 12};
    const QList<int> demi{2, 6, 4, 7, 3, 15, 12, 14};
    QTest::newRow("onde 80 ms") << onde << 80 << 90.0 << true;
    QTest::newRow("onde 50 ms") << onde << 50 << 90.0 << false;
    QTest::newRow("demi-pas 30 ms") << demi << 30 << 45.0 << true;
    QTest::newRow("demi-pas 20 ms") << demi << 20 << 45.0 << false;
}

void TestBancSimule::chaqueEcritureASonInstant()
{
    QFETCH(QList<int>, octets);
    QFETCH(int, delaiMs);
    QFETCH(double, pasDegres);
    QFETCH(bool, suit);
    constexpr int CYCLES = 5;
    const int pas = CYCLES * int(octets.size());
    double angles[3] = {};
    const std::int64_t images[3] = {1 * MS, 16 * MS, 100 * MS};
    for (int k = 0; k < 3; ++k) {
        // The needle first settled on the first step.
        JournalEcritures journal(1024);
        BancSimule banc(journal);
        const std::int64_t t0 = plusTard();
        journal.consigner(std::uint8_t(octets.front()), t0);
        banc.avancerJusqua(t0 + 3000 * MS);
        const double depart = banc.modele().angleCumule();
        const std::int64_t debut = t0 + 3000 * MS;
        for (int i = 1; i <= pas; ++i)
            journal.consigner(std::uint8_t(octets[i % octets.size()]), debut + (i - 1) * delaiMs * MS);
        const std::int64_t fin = debut + pas * delaiMs * MS;
        // Frames of 1, 16 or 100 ms, then the needle at rest.
        for (std::int64_t t = debut; t < fin; t += images[k])
            banc.avancerJusqua(t);
        banc.avancerJusqua(fin + 3000 * MS);
        QCOMPARE(banc.ecrituresVues(), std::uint64_t(pas + 1));
        angles[k] = banc.modele().angleCumule() - depart;
    }
    QCOMPARE(angles[1], angles[0]);
    QCOMPARE(angles[2], angles[0]);
    const double perte = pas * pasDegres - angles[0];
    if (suit)
        QVERIFY2(std::abs(perte) < pasDegres / 2, qPrintable(QString::number(perte)));
    else
        QVERIFY2(perte > pasDegres, qPrintable(QString::number(perte)));
}

void TestBancSimule::repeintQuandUneEcritureArrive()
{
    installerDorsal(std::make_unique<RegistreSimule>());
    ReveilJournal reveil;
    BancSimule banc(journalEcritures(), QRect(), &reveil);
    banc.show();
    QVERIFY(QTest::qWaitForWindowExposed(&banc));
    CompteurPeintures peintures(&banc);

    DlPortWritePortUchar(ADRESSE_PORT, 6);
    QTRY_COMPARE(banc.modele().octet(), std::uint8_t(6));
    QTRY_VERIFY(peintures.nombre > 0);

    // At rest the view sleeps; the same byte written again wakes it and the
    // count of writes shows the change.
    QTRY_VERIFY_WITH_TIMEOUT(!banc.suiviActif(), 10000);
    const std::uint64_t vues = banc.ecrituresVues();
    peintures.nombre = 0;
    DlPortWritePortUchar(ADRESSE_PORT, 6);
    QTRY_VERIFY(banc.suiviActif() || banc.ecrituresVues() == vues + 1);
    QTRY_COMPARE(banc.ecrituresVues(), vues + 1);
    QTRY_VERIFY(peintures.nombre > 0);
    installerDorsal(nullptr);
}

// In wave drive every write is a new byte: repainting the whole window at
// each frame painted its ground and its six commands again for nothing.
void TestBancSimule::unOctetNeRepeintPasLesCommandes()
{
    JournalEcritures journal(64);
    BancSimule banc(journal);
    banc.show();
    QVERIFY(QTest::qWaitForWindowExposed(&banc));
    std::int64_t t = plusTard();
    banc.avancerJusqua(t);
    QTest::qWait(50);
    CompteurPeintures peintures(&banc);
    std::vector<std::unique_ptr<CompteurPeintures>> commandes;
    const QList<QWidget *> enfants = banc.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(enfants.size() >= 6);
    for (QWidget *w : enfants)
        commandes.push_back(std::make_unique<CompteurPeintures>(w));
    for (int octet : {2, 4, 3, 12, 2, 4}) {
        journal.consigner(std::uint8_t(octet), t);
        t += 10 * MS;
        banc.avancerJusqua(t);
        QTRY_COMPARE(banc.modele().octet(), std::uint8_t(octet));
        const int avant = peintures.nombre;
        QTRY_VERIFY(peintures.nombre > avant);
    }
    for (std::size_t k = 0; k < commandes.size(); ++k)
        QVERIFY2(commandes[k]->nombre == 0, qPrintable(enfants[int(k)]->objectName()));
}

// Writes faster than the frames: the frames come half as often, and again
// at display rate once the run slows down.
void TestBancSimule::cadenceMoindreQuandLesEcrituresDepassentLesImages()
{
    JournalEcritures journal(16);
    QWidget vue;
    int parImage = 0, images = 0;
    SuiviAffichage suivi(&vue, journal, nullptr,
                         {[&](std::int64_t, const BudgetLecture &) {
                              ++images;
                              return std::uint64_t(parImage);
                          },
                          [] { return false; }, [] { return std::uint64_t(0); }},
                         BancSimule::PERIODE_MS, BancSimule::PERIODE_RAPIDE_MS);
    vue.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vue));
    QCOMPARE(suivi.periode(), BancSimule::PERIODE_MS);
    parImage = 1;
    int avant = images;
    QTRY_VERIFY(images > avant + 2);
    QCOMPARE(suivi.periode(), BancSimule::PERIODE_MS);
    parImage = 16;
    QTRY_COMPARE(suivi.periode(), BancSimule::PERIODE_RAPIDE_MS);
    parImage = 0;
    QTRY_COMPARE(suivi.periode(), BancSimule::PERIODE_MS);
    // Hidden then shown again: at display rate from the start.
    parImage = 16;
    QTRY_COMPARE(suivi.periode(), BancSimule::PERIODE_RAPIDE_MS);
    vue.hide();
    vue.show();
    QCOMPARE(suivi.periode(), BancSimule::PERIODE_MS);
}

void TestBancSimule::immobileSansRepeindreNiVeiller()
{
    // All lines clear and the needle north from the start: nothing moves,
    // so nothing is repainted and the timer sleeps.
    JournalEcritures journal(16);
    ReveilJournal reveil;
    BancSimule banc(journal, QRect(), &reveil);
    banc.show();
    QVERIFY(QTest::qWaitForWindowExposed(&banc));
    QTRY_VERIFY(!banc.suiviActif());
    CompteurPeintures peintures(&banc);
    QTest::qWait(10 * BancSimule::PERIODE_MS);
    QCOMPARE(peintures.nombre, 0);
    QVERIFY(!banc.suiviActif());
    // Without a waker there is no sleeping: the view keeps looking.
    BancSimule sansReveil(journal);
    sansReveil.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sansReveil));
    QTest::qWait(3 * BancSimule::PERIODE_MS);
    QVERIFY(sansReveil.suiviActif());
}

void TestBancSimule::nePrendPasLeFocus()
{
    QWidget principale;
    auto *saisie = new QLineEdit(&principale);
    principale.show();
    principale.activateWindow();
    saisie->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&principale));
    QTRY_COMPARE(QApplication::focusWidget(), saisie);

    JournalEcritures journal(16);
    BancSimule banc(journal);
    banc.show();
    QVERIFY(QTest::qWaitForWindowExposed(&banc));
    // The offscreen platform activates every window it shows, whatever the
    // window asks; a window manager honours the request not to.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        principale.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&principale));
    }
    QVERIFY(banc.windowHandle()->flags() & Qt::WindowDoesNotAcceptFocus);
    // Even asked explicitly, the view does not take the focus.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("requestActivate.*WindowDoesNotAcceptFocus")));
    banc.activateWindow();
    QTest::qWait(3 * BancSimule::PERIODE_MS);
    QCOMPARE(QApplication::activeWindow(), &principale);
    QCOMPARE(QApplication::focusWidget(), saisie);
}

void TestBancSimule::fermerNeChangeRien()
{
    auto r = std::make_unique<RegistreSimule>();
    RegistreSimule *registre = r.get();
    installerDorsal(std::move(r));
    DlPortWritePortUchar(ADRESSE_PORT, 5);
    {
        BancSimule banc(journalEcritures());
        banc.show();
        QVERIFY(QTest::qWaitForWindowExposed(&banc));
        QTRY_COMPARE(banc.modele().octet(), std::uint8_t(5));
        QVERIFY(banc.close());
        QVERIFY(!banc.suiviActif());
        QTest::qWait(3 * BancSimule::PERIODE_MS);
    }
    // Only ever read: the lines and the count of writes are as they were.
    QCOMPARE(registre->valeur(), std::uint8_t(5));
    QCOMPARE(registre->nombreEcritures(), std::uint64_t(1));
    installerDorsal(nullptr);
}

void TestBancSimule::neRetientPasLeProgramme()
{
    // The main window's close box ends the program when no other window of
    // the program is open, even with the view still on screen.
    QVERIFY(QGuiApplication::quitOnLastWindowClosed());
    QWidget principale;
    principale.resize(200, 100);
    principale.show();
    JournalEcritures journal(16);
    BancSimule banc(journal);
    banc.show();
    QVERIFY(QTest::qWaitForWindowExposed(&banc));

    QObject contexte; // the timers die with the test
    QTimer::singleShot(0, &contexte, [&] { principale.close(); });
    QTimer::singleShot(5000, &contexte, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
}

void TestBancSimule::lectureSansGenerLEcrivain()
{
    // A run's thread writes while the view reads: the view sees every write
    // (a journal of this size outruns any frame) and ends on the last byte.
    JournalEcritures journal;
    BancSimule banc(journal);
    constexpr int ECRITURES = 20000;
    std::thread ecrivain([&] {
        for (int i = 0; i < ECRITURES; ++i)
            journal.consigner(std::uint8_t(i % 16));
    });
    while (journal.total() < ECRITURES)
        banc.avancerJusqua(JournalEcritures::maintenantNs());
    ecrivain.join();
    banc.avancerJusqua(JournalEcritures::maintenantNs());
    QCOMPARE(banc.ecrituresVues(), std::uint64_t(ECRITURES));
    QCOMPARE(banc.ecrituresPerdues(), std::uint64_t(0));
    QCOMPARE(banc.modele().octet(), std::uint8_t((ECRITURES - 1) % 16));
}

// A frame of the display reads within its budget: far behind a delay-0 run,
// the view skips all but the newest writes of the frame's share, counted as
// missed, instead of reading them all on the interface thread; a run of 1 ms
// steps loses nothing even after seconds of a stalled machine. (What the
// frame then reads depends on its time, so only the skip is checked.)
void TestBancSimule::uneImageLitDansSonBudget_data()
{
    QTest::addColumn<int>("ecritures");
    QTest::addColumn<qint64>("ecartNs");
    QTest::newRow("exécution à 0 ms") << 100'000 << qint64(250);
    QTest::newRow("pas de 1 ms, 4 s arrêté") << 4000 << qint64(MS);
}

void TestBancSimule::uneImageLitDansSonBudget()
{
    QFETCH(int, ecritures);
    QFETCH(qint64, ecartNs);
    JournalEcritures journal;
    BancSimule banc(journal);
    const std::int64_t t = plusTard();
    for (int i = 0; i < ecritures; ++i)
        journal.consigner(std::uint8_t(i % 16), t + i * ecartNs);
    // Shown: its first frame, with the budget of a frame before any is measured.
    const std::uint64_t budget = BudgetImage(SuiviAffichage::TEMPS_LECTURE_NS).ecritures();
    QVERIFY(budget >= BudgetImage::MINIMUM);
    banc.show();
    const std::uint64_t sautees = std::uint64_t(ecritures) > budget ? std::uint64_t(ecritures) - budget : 0;
    QCOMPARE(banc.ecrituresPerdues(), sautees);
    QVERIFY(banc.ecrituresVues() > sautees);
}

QTEST_MAIN(TestBancSimule)
#include "test_banc_simule.moc"
