#include "fenetres/banc/banc_simule.h"
#include "fenetres/disposition.h"
#include "fenetres/placement_fenetres.h"

#include <QtTest>

using namespace moteur;

namespace {

// The diagram as it asks to be placed: its usual size, and a minimum near
// its controls' (the test does not build the window).
const FenetreAPlacer CHRONOGRAMME{QSize(900, 560), QSize(420, 330), false, 10};

bool surLEcran(const QRect &ecran, const QRect &zone)
{
    return ecran.contains(zone.marginsAdded(CADRE_FENETRE));
}

bool auMoins(const QRect &zone, const QSize &minimum)
{
    return zone.width() >= minimum.width() && zone.height() >= minimum.height();
}

bool proportionsGardees(const QRect &zone)
{
    return qAbs(zone.width() * BancSimule::HAUTEUR - zone.height() * BancSimule::LARGEUR) < BancSimule::LARGEUR;
}

QString texte(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestDisposition : public QObject
{
    Q_OBJECT
private slots:
    void disposer_data();
    void disposer();
    void seulementLaPrincipaleEtLeBanc_data();
    void seulementLaPrincipaleEtLeBanc();
    void sansCouvrir_data();
    void sansCouvrir();
    void auMieuxCouvreLeMoinsImportant();
};

// Screens by their available area, with or without a task bar: where the
// three windows fit side by side, none overlaps; where they cannot, the
// bench view still stays uncovered. Always on the screen, never below a
// minimum size.
void TestDisposition::disposer_data()
{
    QTest::addColumn<QRect>("ecran");
    QTest::addColumn<bool>("tiennent");
    QTest::newRow("1024x768 à l'échelle 2") << QRect(0, 0, 512, 384) << false;
    QTest::newRow("800x600") << QRect(0, 0, 800, 600) << false;
    QTest::newRow("1024x768") << QRect(0, 0, 1024, 768) << false;
    QTest::newRow("1024x768, barre des tâches") << QRect(0, 0, 1024, 738) << false;
    QTest::newRow("1152x864") << QRect(0, 0, 1152, 864) << false;
    QTest::newRow("1280x720") << QRect(0, 0, 1280, 720) << false;
    QTest::newRow("1280x800") << QRect(0, 0, 1280, 800) << true;
    QTest::newRow("1280x1024") << QRect(0, 0, 1280, 1024) << true;
    QTest::newRow("1366x768") << QRect(0, 0, 1366, 768) << true;
    QTest::newRow("1366x768, barre en haut") << QRect(0, 27, 1366, 741) << false;
    QTest::newRow("1440x900") << QRect(0, 0, 1440, 900) << true;
    QTest::newRow("1600x900") << QRect(0, 0, 1600, 900) << true;
    QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080) << true;
    QTest::newRow("1920x1080, barre des tâches") << QRect(0, 0, 1920, 1040) << true;
    QTest::newRow("second écran à droite") << QRect(1920, 0, 1280, 1024) << true;
}

void TestDisposition::disposer()
{
    QFETCH(QRect, ecran);
    QFETCH(bool, tiennent);
    const std::vector<FenetreAPlacer> fenetres = {principaleAPlacer(), BancSimule::aPlacer(), CHRONOGRAMME};
    const std::vector<QRect> zones = moteur::disposer(ecran, fenetres);
    QCOMPARE(zones.size(), fenetres.size());
    const QSize dedans = ecran.size().shrunkBy(CADRE_FENETRE);
    for (std::size_t i = 0; i < zones.size(); ++i) {
        QVERIFY2(surLEcran(ecran, zones[i]), qPrintable(texte(zones[i])));
        // A minimum larger than the screen gives way to it: the window fills
        // the screen one way.
        if (auMoins(QRect(QPoint(0, 0), dedans), fenetres[i].minimum))
            QVERIFY2(auMoins(zones[i], fenetres[i].minimum), qPrintable(texte(zones[i])));
        else
            QVERIFY2(zones[i].width() >= dedans.width() - 1 || zones[i].height() >= dedans.height() - 1,
                     qPrintable(texte(zones[i])));
        QVERIFY(zones[i].width() <= fenetres[i].voulue.width() && zones[i].height() <= fenetres[i].voulue.height());
    }
    // The main window in the top-left corner.
    QCOMPARE(zones[0].topLeft(), ecran.topLeft() + QPoint(CADRE_FENETRE.left(), CADRE_FENETRE.top()));
    QVERIFY(proportionsGardees(zones[1]));
    QCOMPARE(!chevauchement(zones), tiennent);
    // The bench view, which the students watch, is never covered where the
    // screen leaves room for it and the diagram at their minimum sizes.
    if (ecran.height() >= 600)
        QVERIFY(!chevauchement({zones[1], zones[2]}));
    QVERIFY(!chevauchement({zones[0], zones[1]}) || !tiennent);
}

// Without the diagram, the main window and the bench view share the screen
// from 1024 x 768 up, the bench's texts at least 9 pixels high.
void TestDisposition::seulementLaPrincipaleEtLeBanc_data()
{
    QTest::addColumn<QRect>("ecran");
    QTest::addColumn<bool>("tiennent");
    QTest::newRow("800x600") << QRect(0, 0, 800, 600) << false;
    QTest::newRow("1024x768") << QRect(0, 0, 1024, 768) << true;
    QTest::newRow("1280x800") << QRect(0, 0, 1280, 800) << true;
    QTest::newRow("1366x768") << QRect(0, 0, 1366, 768) << true;
    QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080) << true;
}

void TestDisposition::seulementLaPrincipaleEtLeBanc()
{
    QFETCH(QRect, ecran);
    QFETCH(bool, tiennent);
    const std::vector<QRect> zones = moteur::disposer(ecran, {principaleAPlacer(), BancSimule::aPlacer()});
    QCOMPARE(!chevauchement(zones), tiennent);
    QVERIFY(surLEcran(ecran, zones[1]));
    const double echelle = zones[1].height() / double(BancSimule::HAUTEUR);
    QVERIFY2(banc_simule::pixelsMin * echelle >= BancSimule::PIXELS_LISIBLES - 0.05, qPrintable(texte(zones[1])));
    if (tiennent)
        QCOMPARE(zones[1].size(), placerSansCouvrir(ecran, {zones[0]}, BancSimule::aPlacer()).size());
}

// "Place this window where it covers none of these": beside or below them,
// as large as fits up to its size; none where nothing fits.
void TestDisposition::sansCouvrir_data()
{
    QTest::addColumn<QRect>("ecran");
    QTest::addColumn<QRect>("occupee");
    QTest::addColumn<QRect>("attendue");
    const QRect principale(9, 28, 825, 532);
    QTest::newRow("à droite, entière") << QRect(0, 0, 1920, 1080) << principale << QRect(850, 32, 900, 560);
    QTest::newRow("dessous, réduite en hauteur") << QRect(0, 0, 1024, 1024) << principale << QRect(8, 600, 900, 416);
    QTest::newRow("à droite, réduite en largeur") << QRect(0, 0, 1280, 800) << principale << QRect(850, 32, 422, 560);
    QTest::newRow("aucune place") << QRect(0, 0, 1024, 768) << principale << QRect();
    QTest::newRow("écran vide") << QRect(100, 50, 1000, 700) << QRect() << QRect(108, 82, 900, 560);
}

void TestDisposition::sansCouvrir()
{
    QFETCH(QRect, ecran);
    QFETCH(QRect, occupee);
    QFETCH(QRect, attendue);
    const QRect zone = placerSansCouvrir(ecran, {occupee}, CHRONOGRAMME);
    QCOMPARE(zone, attendue);
    if (zone.isValid()) {
        QVERIFY(surLEcran(ecran, zone));
        QVERIFY(!occupee.isValid() || !chevauchement({zone, occupee}));
    }
}

// No room on a 1024 x 768 screen under the main window and the bench view:
// the diagram opens over the main window, never over the bench view, at its
// minimum size.
void TestDisposition::auMieuxCouvreLeMoinsImportant()
{
    const QRect ecran(0, 0, 1024, 768);
    const QRect principale = moteur::disposer(ecran, {principaleAPlacer()})[0];
    const QRect banc = placerSansCouvrir(ecran, {principale}, BancSimule::aPlacer());
    QVERIFY(banc.isValid());
    const QRect zone = placerAuMieux(ecran, {{principale, 1}, {banc, 100}}, CHRONOGRAMME);
    QVERIFY(surLEcran(ecran, zone));
    QCOMPARE(zone.size(), CHRONOGRAMME.minimum);
    QVERIFY(!chevauchement({zone, banc}));
    QVERIFY(chevauchement({zone, principale}));
    // Where it fits, it covers nothing.
    const QRect large(0, 0, 1920, 1080);
    const QRect libre = placerAuMieux(large, {{principale, 1}, {banc, 100}}, CHRONOGRAMME);
    QVERIFY(!chevauchement({libre, principale}) && !chevauchement({libre, banc}));
}

QTEST_MAIN(TestDisposition)
#include "test_disposition.moc"
