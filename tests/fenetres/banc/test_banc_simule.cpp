#include "commun/angles.h"
#include "fenetres/banc/banc_simule.h"
#include "fenetres/commun.h"
#include "port/registre_simule.h"

#include <QApplication>
#include <QLineEdit>
#include <QPaintEvent>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <cmath>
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
    void suitLeRegistre();
    void repeintQuandLeRegistreChange();
    void immobileSansRepeindre();
    void nePrendPasLeFocus();
    void fermerNeChangeRien();
    void neRetientPasLeProgramme();
    void lectureSansGenerLEcrivain();
};

void TestBancSimule::initTestCase()
{
    appliquerApparence();
}

void TestBancSimule::fenetre()
{
    RegistreSimule registre;
    BancSimule banc(registre);
    QCOMPARE(banc.windowTitle(), QStringLiteral("Banc simulé"));
    QVERIFY(banc.isWindow());
    QVERIFY(banc.windowFlags() & Qt::WindowDoesNotAcceptFocus);
    QVERIFY(banc.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(banc.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(banc.testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(banc.focusPolicy(), Qt::NoFocus);
    QCOMPARE(banc.minimumSize(), QSize(BancSimule::LARGEUR, BancSimule::HAUTEUR));
    QCOMPARE(banc.maximumSize(), banc.minimumSize());
    QVERIFY(!banc.suiviActif()); // the timer runs only while it is shown
}

// Beside the main window (client area 9, 28, 825 x 532): to its right when
// the screen is wide enough, else below, else in the screen's bottom-right
// corner, clear of the main window's title bar.
void TestBancSimule::position_data()
{
    QTest::addColumn<QRect>("ecran");
    QTest::addColumn<QPoint>("attendu");

    const int l = BancSimule::LARGEUR;
    const int h = BancSimule::HAUTEUR;
    QTest::newRow("1920x1080, a droite") << QRect(0, 0, 1920, 1040) << QPoint(850, 28);
    QTest::newRow("1366x768 avec barre en haut") << QRect(0, 27, 1366, 741) << QPoint(850, 28);
    QTest::newRow("juste assez large") << QRect(0, 0, 850 + l, 768) << QPoint(850, 28);
    QTest::newRow("1280x1024, dessous") << QRect(0, 0, 1280, 1024) << QPoint(9, 600);
    QTest::newRow("1280x800, coin") << QRect(0, 0, 1280, 800) << QPoint(1280 - l, 800 - h);
    QTest::newRow("1024x768, coin") << QRect(0, 0, 1024, 768) << QPoint(1024 - l, 768 - h);
    QTest::newRow("800x600") << QRect(0, 0, 800, 600) << QPoint(800 - l, 600 - h);
    QTest::newRow("plus petit que la fenetre") << QRect(10, 20, 300, 200) << QPoint(10, 20);
}

void TestBancSimule::position()
{
    QFETCH(QRect, ecran);
    QFETCH(QPoint, attendu);
    const QSize taille(BancSimule::LARGEUR, BancSimule::HAUTEUR);
    const QPoint coin = BancSimule::positionPres(ecran, QRect(9, 28, 825, 532), taille);
    QCOMPARE(coin, attendu);
    if (ecran.width() >= taille.width() && ecran.height() >= taille.height())
        QVERIFY(ecran.contains(QRect(coin, taille)));
}

void TestBancSimule::suitLeRegistre()
{
    RegistreSimule registre;
    BancSimule banc(registre);
    QCOMPARE(banc.modele().octet(), std::uint8_t(0));

    registre.ecrireDonnees(4);
    banc.avancer(2.0);
    QCOMPARE(banc.modele().octet(), std::uint8_t(4));
    QCOMPARE(banc.ecrituresVues(), std::uint64_t(1));
    QVERIFY2(std::abs(ecartAngles(banc.modele().angle(), 90.0)) < 2.0, qPrintable(QString::number(banc.modele().angle())));

    // A short delay: the view's needle is still on its way.
    registre.ecrireDonnees(3);
    banc.avancer(0.02);
    QVERIFY(std::abs(ecartAngles(banc.modele().angle(), 180.0)) > 45.0);
    banc.avancer(2.0);
    QVERIFY(std::abs(ecartAngles(banc.modele().angle(), 180.0)) < 2.0);
    QCOMPARE(banc.ecrituresVues(), std::uint64_t(2));
}

void TestBancSimule::repeintQuandLeRegistreChange()
{
    RegistreSimule registre;
    BancSimule banc(registre);
    banc.show();
    QVERIFY(QTest::qWaitForWindowExposed(&banc));
    QVERIFY(banc.suiviActif());
    CompteurPeintures peintures(&banc);

    registre.ecrireDonnees(6);
    QTRY_COMPARE(banc.modele().octet(), std::uint8_t(6));
    QTRY_VERIFY(peintures.nombre > 0);

    // The same byte written again: only the count of writes changes, and
    // that shows too.
    QTRY_VERIFY(std::abs(banc.modele().vitesse()) < 0.5 && std::abs(ecartAngles(banc.modele().angle(), 44.2)) < 1.0);
    QTest::qWait(3 * BancSimule::PERIODE_MS);
    peintures.nombre = 0;
    registre.ecrireDonnees(6);
    QTRY_COMPARE(banc.ecrituresVues(), std::uint64_t(2));
    QTRY_VERIFY(peintures.nombre > 0);
}

void TestBancSimule::immobileSansRepeindre()
{
    // All lines clear and the needle north from the start: nothing moves,
    // so nothing is repainted at each tick.
    RegistreSimule registre;
    BancSimule banc(registre);
    banc.show();
    QVERIFY(QTest::qWaitForWindowExposed(&banc));
    QTest::qWait(3 * BancSimule::PERIODE_MS);
    CompteurPeintures peintures(&banc);
    QTest::qWait(10 * BancSimule::PERIODE_MS);
    QCOMPARE(peintures.nombre, 0);
    QVERIFY(banc.suiviActif());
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

    RegistreSimule registre;
    BancSimule banc(registre);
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
    RegistreSimule registre;
    registre.ecrireDonnees(5);
    {
        BancSimule banc(registre);
        banc.show();
        QVERIFY(QTest::qWaitForWindowExposed(&banc));
        QTRY_COMPARE(banc.modele().octet(), std::uint8_t(5));
        QVERIFY(banc.close());
        QVERIFY(!banc.suiviActif());
        QTest::qWait(3 * BancSimule::PERIODE_MS);
    }
    // Only ever read: the lines and the count of writes are as they were.
    QCOMPARE(registre.valeur(), std::uint8_t(5));
    QCOMPARE(registre.nombreEcritures(), std::uint64_t(1));
}

void TestBancSimule::neRetientPasLeProgramme()
{
    // The main window's close box ends the program when no other window of
    // the program is open, even with the view still on screen.
    QVERIFY(QGuiApplication::quitOnLastWindowClosed());
    QWidget principale;
    principale.resize(200, 100);
    principale.show();
    RegistreSimule registre;
    BancSimule banc(registre);
    banc.show();
    QVERIFY(QTest::qWaitForWindowExposed(&banc));

    QObject contexte; // the timers die with the test
    QTimer::singleShot(0, &contexte, [&] { principale.close(); });
    QTimer::singleShot(5000, &contexte, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
}

void TestBancSimule::lectureSansGenerLEcrivain()
{
    // A run's thread writes while the view samples: every write lands, and
    // the view ends on the last byte.
    RegistreSimule registre;
    BancSimule banc(registre);
    constexpr int ECRITURES = 20000;
    std::thread ecrivain([&] {
        for (int i = 0; i < ECRITURES; ++i)
            registre.ecrireDonnees(std::uint8_t(i % 16));
    });
    while (registre.nombreEcritures() < ECRITURES)
        banc.avancer(0.001);
    ecrivain.join();
    banc.avancer(0.001);
    QCOMPARE(registre.nombreEcritures(), std::uint64_t(ECRITURES));
    QCOMPARE(banc.ecrituresVues(), std::uint64_t(ECRITURES));
    QCOMPARE(banc.modele().octet(), std::uint8_t((ECRITURES - 1) % 16));
}

QTEST_MAIN(TestBancSimule)
#include "test_banc_simule.moc"
