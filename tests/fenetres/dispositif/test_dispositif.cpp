#include "commun/faux_dorsal.h"
#include "fenetres/commun.h"
#include "fenetres/dispositif/dispositif.h"
#include "fenetres/form1/form1.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace moteur;

namespace {

const QRect ZONE_CLIENT(183, 70, 321, 356);
const QStringList CONTROLES = {QStringLiteral("Image1"), QStringLiteral("Label1"), QStringLiteral("Label2"),
                               QStringLiteral("Label3"), QStringLiteral("Label4"), QStringLiteral("Image2"),
                               QStringLiteral("Label5")};

QLabel *controle(const Dispositif &d, const QString &nom)
{
    return d.findChild<QLabel *>(nom);
}

// The offscreen platform cannot raise a window, and says so at each show.
QtMessageHandler gestionnairePrecedent = nullptr;
void filtrerMessages(QtMsgType type, const QMessageLogContext &contexte, const QString &message)
{
    if (message == QLatin1String("This plugin does not support raise()"))
        return;
    gestionnairePrecedent(type, contexte, message);
}

// The controls of a closed window go at the next turn of the event loop.
void supprimerDiffere()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestDispositif : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void fenetre();
    void controles_data();
    void controles();
    void images_data();
    void images();
    void niChevauchementNiFocus();
    void clics_data();
    void clics();
    void caseDeFermeture();
    void reconstruiteALaPositionMemorisee();
    void ouverteSeulementRamenee();
    void instanceUniqueDepuisLaFenetrePrincipale();
    void garderLeProgrammeEnVie();
};

void TestDispositif::initTestCase()
{
    appliquerApparence();
    gestionnairePrecedent = qInstallMessageHandler(filtrerMessages);
}

void TestDispositif::cleanup()
{
    installerDorsal(nullptr);
    supprimerDiffere();
}

void TestDispositif::fenetre()
{
    Dispositif d;
    d.afficherFenetre();
    QVERIFY(QTest::qWaitForWindowExposed(&d));

    QCOMPARE(d.windowTitle(), QStringLiteral("Dispositif"));
    QCOMPARE(d.geometry(), ZONE_CLIENT);
    // Fixed dialog: not resizable, no minimise or maximise, a close box.
    QCOMPARE(d.minimumSize(), ZONE_CLIENT.size());
    QCOMPARE(d.maximumSize(), ZONE_CLIENT.size());
    const Qt::WindowFlags f = d.windowFlags();
    QCOMPARE(d.windowType(), Qt::Tool); // no taskbar entry, with no owner
    QVERIFY(f & Qt::WindowCloseButtonHint);
    QVERIFY(f & Qt::WindowTitleHint);
    QVERIFY(!(f & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(f & Qt::WindowMaximizeButtonHint));
    QVERIFY(d.isWindow());
    QVERIFY(!d.parentWidget());
    QVERIFY(d.windowIcon().isNull());
    // Button face, as the labels: they show no box of their own.
    QCOMPARE(d.backgroundRole(), QPalette::Button);
    QVERIFY(d.autoFillBackground());
    QVERIFY(d.isVisible());
    QVERIFY(d.estCharge());
}

// The layout: kind, place, text, font and colour of every control.
void TestDispositif::controles_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QRect>("zone");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("famille");
    QTest::addColumn<bool>("gras");
    QTest::addColumn<bool>("bleu");

    // The installed look-alikes of MS Sans Serif and Comic Sans MS.
    const QString sans = QStringLiteral("Liberation Sans");
    const QString comic = QStringLiteral("Comic Neue");
    QTest::newRow("Label1") << "Label1" << QRect(56, 168, 193, 17) << "Module TOUK4  KX40322" << sans << true << false;
    QTest::newRow("Label2") << "Label2" << QRect(56, 192, 193, 17) << "Module LUXIN4  KX40321" << sans << true << false;
    QTest::newRow("Label3") << "Label3" << QRect(64, 216, 193, 17) << "Module DUOKAP  KX40320" << sans << true << true;
    QTest::newRow("Label4") << "Label4" << QRect(56, 248, 201, 25) << "Module Moteur Pas à Pas  KX40318" << sans << true
                            << true;
    QTest::newRow("Label5") << "Label5" << QRect(120, 336, 81, 17) << "" << comic << false << false;
}

void TestDispositif::controles()
{
    QFETCH(QString, nom);
    QFETCH(QRect, zone);
    QFETCH(QString, texte);
    QFETCH(QString, famille);
    QFETCH(bool, gras);
    QFETCH(bool, bleu);

    Dispositif d;
    d.afficherFenetre();
    QLabel *l = controle(d, nom);
    QVERIFY(l);
    QCOMPARE(l->geometry(), zone);
    QCOMPARE(l->text(), texte);
    QCOMPARE(l->textFormat(), Qt::PlainText);
    QCOMPARE(l->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(QFontInfo(l->font()).family(), famille);
    QCOMPARE(l->font().pixelSize(), 11); // 8.25 pt
    QCOMPARE(l->font().bold(), gras);
    QVERIFY(!l->font().italic());
    QVERIFY(!l->font().underline());
    QCOMPARE(l->frameShape(), QFrame::NoFrame);
    QVERIFY(l->autoFillBackground());
    QCOMPARE(l->palette().color(l->backgroundRole()), d.palette().color(d.backgroundRole()));
    const QColor encre = l->palette().color(l->foregroundRole());
    if (bleu)
        QCOMPARE(encre, QColor(0, 0, 255));
    else
        QCOMPARE(encre, d.palette().color(QPalette::ButtonText));
    QVERIFY(!l->isHidden());
}

void TestDispositif::images_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QRect>("zone");
    QTest::addColumn<QSize>("image");
    QTest::newRow("Image1, le banc") << "Image1" << QRect(32, 0, 260, 166) << QSize(256, 162);
    QTest::newRow("Image2, le logo") << "Image2" << QRect(48, 288, 223, 47) << QSize(219, 43);
}

void TestDispositif::images()
{
    QFETCH(QString, nom);
    QFETCH(QRect, zone);
    QFETCH(QSize, image);

    Dispositif d;
    d.afficherFenetre();
    QLabel *l = controle(d, nom);
    QVERIFY(l);
    QCOMPARE(l->geometry(), zone);
    // Natural size inside a 2-pixel sunken border, never stretched.
    QCOMPARE(l->frameWidth(), 2);
    QCOMPARE(l->frameShadow(), QFrame::Sunken);
    QCOMPARE(l->pixmap().size(), image);
    QCOMPARE(l->contentsRect(), QRect(QPoint(2, 2), image));
    QVERIFY(!l->hasScaledContents());
}

void TestDispositif::niChevauchementNiFocus()
{
    Dispositif d;
    d.afficherFenetre();
    QList<QWidget *> vus;
    for (const QString &nom : CONTROLES) {
        QWidget *w = controle(d, nom);
        QVERIFY2(w, qPrintable(nom));
        QCOMPARE(w->focusPolicy(), Qt::NoFocus);
        for (QWidget *autre : vus)
            QVERIFY2(!w->geometry().intersects(autre->geometry()),
                     qPrintable(nom + QStringLiteral(" / ") + autre->objectName()));
        vus << w;
    }
}

// A left click on either picture closes (unloads) the window; a click on
// a label, on the background or with another button does nothing.
void TestDispositif::clics_data()
{
    QTest::addColumn<QString>("cible");
    QTest::addColumn<QPoint>("point"); // in the window
    QTest::addColumn<int>("bouton");
    QTest::addColumn<bool>("ferme");

    const int gauche = Qt::LeftButton;
    QTest::newRow("Image1") << "Image1" << QPoint(160, 80) << gauche << true;
    QTest::newRow("Image1 sur le cadre") << "Image1" << QPoint(33, 1) << gauche << true;
    QTest::newRow("Image2") << "Image2" << QPoint(150, 310) << gauche << true;
    QTest::newRow("Image1 bouton droit") << "Image1" << QPoint(160, 80) << int(Qt::RightButton) << false;
    for (int n = 1; n <= 5; ++n) {
        const QString nom = QStringLiteral("Label%1").arg(n);
        QTest::newRow(qPrintable(nom)) << nom << QPoint() << gauche << false;
    }
    QTest::newRow("fond haut gauche") << "" << QPoint(5, 5) << gauche << false;
    QTest::newRow("fond entre les lignes") << "" << QPoint(160, 187) << gauche << false;
    QTest::newRow("fond bas droit") << "" << QPoint(315, 350) << gauche << false;
}

void TestDispositif::clics()
{
    QFETCH(QString, cible);
    QFETCH(QPoint, point);
    QFETCH(int, bouton);
    QFETCH(bool, ferme);

    auto dorsal = std::make_unique<FauxDorsal>();
    FauxDorsal *port = dorsal.get();
    installerDorsal(std::move(dorsal));

    Dispositif d;
    d.afficherFenetre();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QPointer<QLabel> label1 = controle(d, QStringLiteral("Label1"));

    const QPoint dansFenetre = point.isNull() ? controle(d, cible)->geometry().center() : point;
    QWidget *recoit = d.childAt(dansFenetre);
    QVERIFY(recoit);
    if (!cible.isEmpty())
        QCOMPARE(recoit->objectName(), cible);
    else
        QVERIFY(!CONTROLES.contains(recoit->objectName()));
    const QPoint local = recoit->mapFrom(&d, dansFenetre);
    QTest::mouseClick(recoit, Qt::MouseButton(bouton), Qt::NoModifier, local);

    QCOMPARE(d.isVisible(), !ferme);
    QCOMPARE(d.estCharge(), !ferme);
    supprimerDiffere();
    // Unloaded: the controls are gone; left open, they are the same ones.
    QCOMPARE(label1.isNull(), ferme);
    QVERIFY(port->traces().empty()); // never touches the port
}

void TestDispositif::caseDeFermeture()
{
    Dispositif d;
    d.afficherFenetre();
    QPointer<QLabel> image = controle(d, QStringLiteral("Image1"));
    QVERIFY(d.close()); // what the title bar's close box asks
    QVERIFY(!d.isVisible());
    QVERIFY(!d.estCharge());
    supprimerDiffere();
    QVERIFY(image.isNull());
    QVERIFY(d.findChildren<QLabel *>().isEmpty());
    // Closing again is harmless.
    QVERIFY(d.close());
}

void TestDispositif::reconstruiteALaPositionMemorisee()
{
    Dispositif d;
    d.afficherFenetre();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QPointer<QLabel> ancien = controle(d, QStringLiteral("Label4"));
    d.move(400, 300); // the user drags it away
    QTRY_COMPARE(d.pos(), QPoint(400, 300));
    // A label's text changed in the meantime does not survive either.
    ancien->setText(QStringLiteral("autre"));

    QTest::mouseClick(controle(d, QStringLiteral("Image2")), Qt::LeftButton);
    QVERIFY(!d.isVisible());

    d.afficherFenetre(); // before the deferred deletion has run
    QVERIFY(d.isVisible());
    QCOMPARE(d.geometry(), ZONE_CLIENT);
    QVERIFY(ancien.isNull());
    supprimerDiffere();
    QCOMPARE(d.findChildren<QLabel *>().size(), CONTROLES.size());
    QCOMPARE(controle(d, QStringLiteral("Label4"))->text(), QStringLiteral("Module Moteur Pas à Pas  KX40318"));
    QCOMPARE(controle(d, QStringLiteral("Label4"))->geometry(), QRect(56, 248, 201, 25));
}

void TestDispositif::ouverteSeulementRamenee()
{
    Dispositif d;
    d.afficherFenetre();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QPointer<QLabel> label = controle(d, QStringLiteral("Label1"));
    d.move(300, 200);
    QTRY_COMPARE(d.pos(), QPoint(300, 200));

    d.afficherFenetre();
    QVERIFY(d.isVisible());
    QCOMPARE(d.pos(), QPoint(300, 200)); // left where the user put it
    QVERIFY(!label.isNull());            // the same controls
    QCOMPARE(d.findChildren<QLabel *>().size(), CONTROLES.size());

    // Minimised by the window manager (no taskbar entry to restore it):
    // asked again, it comes back, still the same.
    d.setWindowState(Qt::WindowMinimized);
    QVERIFY(d.isMinimized());
    d.afficherFenetre();
    QVERIFY(!d.isMinimized());
    QVERIFY(d.isVisible());
    QVERIFY(!label.isNull());
}

void TestDispositif::instanceUniqueDepuisLaFenetrePrincipale()
{
    auto dorsal = std::make_unique<FauxDorsal>();
    FauxDorsal *port = dorsal.get();
    installerDorsal(std::move(dorsal));
    Form1 principale;
    principale.show();
    const auto accesAuChargement = port->traces().size();

    auto *bouton = principale.findChild<QPushButton *>(QStringLiteral("Command4"));
    QVERIFY(bouton);
    QVERIFY(!principale.dispositif());
    bouton->click();
    Dispositif *premier = principale.dispositif();
    QVERIFY(premier);
    bouton->click();
    QCOMPARE(principale.dispositif(), premier);

    int visibles = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<Dispositif *>(w) && w->isVisible())
            ++visibles;
    QCOMPARE(visibles, 1);

    // Closed, then asked again: the same object, shown again.
    premier->close();
    bouton->click();
    QCOMPARE(principale.dispositif(), premier);
    QVERIFY(premier->isVisible());
    QCOMPARE(port->traces().size(), accesAuChargement);
}

// The program goes on while the device window is open after the main
// window's close box, and ends when it closes too (a tool window would not
// keep it alive by default).
void TestDispositif::garderLeProgrammeEnVie()
{
    QVERIFY(QGuiApplication::quitOnLastWindowClosed());
    QWidget principale;
    principale.resize(200, 100);
    principale.show();
    Dispositif d;
    d.afficherFenetre();
    QVERIFY(QTest::qWaitForWindowExposed(&d));

    bool vivanteApresPrincipale = false;
    QObject contexte; // the timers die with the test
    QTimer::singleShot(0, &contexte, [&] { principale.close(); });
    QTimer::singleShot(50, &contexte, [&] {
        vivanteApresPrincipale = true;
        d.close();
    });
    QTimer::singleShot(5000, &contexte, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(vivanteApresPrincipale);
    QVERIFY(!d.isVisible());
}

QTEST_MAIN(TestDispositif)
#include "test_dispositif.moc"
