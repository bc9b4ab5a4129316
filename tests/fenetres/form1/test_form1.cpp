/*
 * Tests the main window Form1 with QtTest, each case building a fresh window through Banc over a
 * FauxDorsal that records every port read and write. Banc installs the recording back end before
 * the window is built, so the write the window makes at construction is captured, and it
 * uninstalls the back end when it goes. Most checks follow one path: click or key a toggle, then
 * compare the recorded accesses, the captions, the binary-word boxes and which schematic picture
 * is shown. Other cases grab rendered pixels to check fonts, contrast, focus frames and labels
 * painted from kept pixels.
 */
#include "commun/faux_dorsal.h"
#include "fenetres/commande/commande.h"
#include "fenetres/commun.h"
#include "fenetres/dispositif/dispositif.h"
#include "fenetres/form1/bouton_graphique.h"
#include "fenetres/form1/form1.h"
#include "images/images.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace moteur;

// Contrast ratio of two colours, as the accessibility guidelines define it.
double contraste(QRgb a, QRgb b)
{
    // Relative luminance: each sRGB channel is linearised (a straight division up to 0.04045, the
    // 2.4 power curve above) and the three are weighted green most, blue least, so white gives 1.0
    // and black 0.0.
    const auto luminance = [](QRgb c) {
        const auto canal = [](int v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * canal(qRed(c)) + 0.7152 * canal(qGreen(c)) + 0.0722 * canal(qBlue(c));
    };
    const double la = luminance(a), lb = luminance(b);
    // The lighter luminance goes on top, so the ratio runs from 1 for equal colours up to 21:
    // black on white gives (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Each test gets a fresh window over a recording back end whose register
// starts at `initial`.
struct Banc
{
    // The back end is installed before Form1 is made, so the write the window does at construction
    // lands in the recording; `dorsal` keeps a plain pointer to it after ownership has moved to
    // installerDorsal.
    explicit Banc(std::uint8_t initial = 0)
    {
        auto d = std::make_unique<FauxDorsal>(initial);
        dorsal = d.get();
        installerDorsal(std::move(d));
        fenetre = std::make_unique<Form1>();
    }
    // Uninstalls the back end once the test is done, so the next test starts over a back end of
    // its own or none.
    ~Banc() { installerDorsal(nullptr); }

    QPushButton *bouton(const QString &nom) const { return fenetre->findChild<QPushButton *>(nom); }
    // Caption of toggle Di, which reads "0" or "1"; boite(i) gives the digit shown in box Text1_i
    // of the binary word.
    QString ligne(int i) const { return bouton(QStringLiteral("D%1").arg(i))->text(); }
    QString boite(int i) const { return fenetre->findChild<QLineEdit *>(QStringLiteral("Text1_%1").arg(i))->text(); }
    QLabel *image(int n) const { return fenetre->findChild<QLabel *>(QStringLiteral("Image%1").arg(n)); }
    // Names of the schematic labels not hidden, comma-joined, e.g. "Image1" at start; isHidden
    // rather than isVisible so the answer holds before the window is shown.
    QString imageVisible() const
    {
        QStringList visibles;
        for (int n = 1; n <= 4; ++n)
            if (!fenetre->findChild<QLabel *>(QStringLiteral("Image%1").arg(n))->isHidden())
                visibles << QStringLiteral("Image%1").arg(n);
        return visibles.join(',');
    }

    // Non-owning: the object belongs to what installerDorsal received.
    FauxDorsal *dorsal = nullptr;
    std::unique_ptr<Form1> fenetre;
};

// QtTest runs the slots in declaration order, and each *_data slot supplies the rows of the slot
// named like it without the suffix.
class TestForm1 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fenetre();
    void controles_data();
    void controles();
    void polices_data();
    void polices();
    void empilement();
    void ordreTabulation();
    void demarrage();
    void bascules_data();
    void bascules();
    void legendeDeConceptionCompteCommeActive();
    void remiseAZero_data();
    void remiseAZero();
    void quitterNEcritRien();
    void fermetureLaisseVivreLesAutresFenetres();
    void fenetresSecondairesUniques();
    void defautDuPortNeChangeRien();
    void entreeBasculeD3_data();
    void entreeBasculeD3();
    void entreeClique_data();
    void entreeClique();
    void faceD3MontreLeMilieuDuFond();
    void etiquettesGardees_data();
    void etiquettesGardees();
    void motBinaireLisible_data();
    void motBinaireLisible();
    void cadreDeFocus_data();
    void cadreDeFocus();
};

void TestForm1::initTestCase()
{
    appliquerApparence();
}

void TestForm1::fenetre()
{
    Banc b;
    Form1 &f = *b.fenetre;
    QCOMPARE(f.windowTitle(), QStringLiteral("Moteur pas à pas"));
    // Geometry is compared exactly here, unlike the one-pixel slack allowed in controles.
    QCOMPARE(f.geometry(), QRect(9, 28, 825, 532));
    QCOMPARE(f.palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(f.autoFillBackground());
    // Given once the window is first painted.
    QVERIFY(f.windowIcon().isNull());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QTRY_VERIFY(!f.windowIcon().isNull());
    // The icon arrives only after the first paint, hence the polling QTRY; once there it must
    // carry seven sizes.
    QCOMPARE(f.windowIcon().availableSizes().size(), 7);
    // Either the minimise and maximise buttons are asked for, or the flags are left at plain
    // Qt::Window.
    QVERIFY(f.windowFlags() & Qt::WindowMinMaxButtonsHint || f.windowFlags() == Qt::Window);
}

void TestForm1::controles_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QRect>("zone");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("actif");

    // Each row names the widget, the class it must inherit, its text, its place, and by default
    // visible and enabled; only the Text1_ boxes are disabled and only Image2 to Image4 hidden.
    const auto ligne = [](const char *nom, const char *classe, const QString &texte, QRect zone, bool visible = true,
                          bool actif = true) {
        QTest::newRow(nom) << QString::fromLatin1(nom) << QString::fromLatin1(classe) << texte << zone << visible
                           << actif;
    };
    ligne("Command2", "QPushButton", "Remise à zéro", {8, 336, 97, 33});
    ligne("Command4", "QPushButton", "Dispositif", {8, 392, 65, 25});
    ligne("Command5", "QPushButton", "Chronogramme", {680, 496, 96, 25});
    ligne("aide", "QPushButton", "?", {768, 8, 25, 25});
    ligne("Command1", "QPushButton", "Enregistrer une séquence", {8, 432, 137, 33});
    ligne("Command3", "QPushButton", "Quitter", {8, 480, 65, 25});
    ligne("D3", "QPushButton", "0", {16, 216, 33, 25});
    ligne("D2", "QPushButton", "0", {16, 264, 33, 25});
    ligne("D0", "QPushButton", "0", {208, 432, 33, 25});
    ligne("D1", "QPushButton", "0", {208, 472, 33, 25});
    ligne("Label1_3", "QLabel", "D3", {464, 456, 33, 17});
    ligne("Label1_2", "QLabel", "D2", {504, 456, 33, 17});
    ligne("Label1_1", "QLabel", "D1", {544, 456, 33, 17});
    ligne("Label1_0", "QLabel", "D0", {584, 456, 33, 17});
    ligne("Text1_3", "QLineEdit", "0", {464, 480, 33, 25}, true, false);
    ligne("Text1_2", "QLineEdit", "0", {504, 480, 33, 25}, true, false);
    ligne("Text1_1", "QLineEdit", "0", {544, 480, 33, 25}, true, false);
    ligne("Text1_0", "QLineEdit", "0", {584, 480, 33, 25}, true, false);
    ligne("Label3", "QLabel", "mot binaire", {472, 512, 153, 17});
    ligne("Label2", "QLabel", "Modélisation d'un moteur pas à pas", {80, 8, 537, 33});
    ligne("Label5", "QLabel", "800x600", {16, 8, 105, 17});
    ligne("Label4", "QLabel", "Win XP / 98", {8, 32, 89, 17});
    ligne("Image1", "QLabel", "", {64, 48, 706, 448});
    ligne("Image2", "QLabel", "", {64, 48, 706, 448}, false);
    ligne("Image3", "QLabel", "", {64, 48, 706, 448}, false);
    ligne("Image4", "QLabel", "", {64, 48, 706, 448}, false);
}

void TestForm1::controles()
{
    QFETCH(QString, nom);
    QFETCH(QString, classe);
    QFETCH(QString, texte);
    QFETCH(QRect, zone);
    QFETCH(bool, visible);
    QFETCH(bool, actif);

    Banc b;
    b.fenetre->show();
    QWidget *w = b.fenetre->findChild<QWidget *>(nom);
    QVERIFY2(w, qPrintable(nom));
    // inherits() takes a class name, so a subclass of QPushButton or QLabel still passes.
    QVERIFY(w->inherits(classe.toLatin1()));
    if (auto *bouton = qobject_cast<QPushButton *>(w))
        QCOMPARE(bouton->text(), texte);
    else if (auto *boite = qobject_cast<QLineEdit *>(w))
        QCOMPARE(boite->text(), texte);
    else if (auto *etiquette = qobject_cast<QLabel *>(w))
        QCOMPARE(etiquette->text(), texte);
    // Each of x, y, width and height may differ by one pixel from the layout; on failure the
    // message prints the actual geometry.
    const QRect g = w->geometry();
    QVERIFY2(
        qAbs(g.x() - zone.x()) <= 1 && qAbs(g.y() - zone.y()) <= 1 && qAbs(g.width() - zone.width()) <= 1
            && qAbs(g.height() - zone.height()) <= 1,
        qPrintable(QStringLiteral("%1: %2,%3 %4x%5").arg(nom).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())));
    QCOMPARE(w->isVisible(), visible);
    QCOMPARE(w->isEnabled(), actif);
}

void TestForm1::polices_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("famille");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("gras");
    QTest::addColumn<bool>("italique");
    QTest::addColumn<QColor>("texte");
    QTest::addColumn<QColor>("fond"); // invalid: transparent

    // A default QColor is invalid: in the text column it skips the ink check, in the fond column
    // it means no background of its own.
    const QColor transparent;
    QTest::newRow("Label1_3") << "Label1_3"
                              << "Liberation Sans" << 11 << true << false << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("Label1_0") << "Label1_0"
                              << "Liberation Sans" << 11 << true << false << QColor(Qt::black) << QColor(Qt::white);
    QTest::newRow("Text1_2") << "Text1_2"
                             << "Liberation Sans" << 13 << false << false << QColor() << QColor();
    QTest::newRow("Label3") << "Label3"
                            << "Liberation Sans" << 13 << false << false << QColor(Qt::black) << transparent;
    QTest::newRow("Label2") << "Label2"
                            << "Liberation Sans" << 24 << true << false << QColor(192, 64, 0) << transparent;
    QTest::newRow("Label5") << "Label5"
                            << "Liberation Serif" << 10 << false << true << QColor(128, 128, 128) << QColor(Qt::white);
    QTest::newRow("Label4") << "Label4"
                            << "Comic Neue" << 10 << false << true << QColor(Qt::black) << QColor(255, 224, 192);
    QTest::newRow("D0") << "D0"
                        << "Liberation Sans" << 11 << false << false << QColor() << QColor(255, 255, 192);
    QTest::newRow("Command2") << "Command2"
                              << "Liberation Sans" << 11 << false << false << QColor() << QColor();
}

void TestForm1::polices()
{
    QFETCH(QString, nom);
    QFETCH(QString, famille);
    QFETCH(int, pixels);
    QFETCH(bool, gras);
    QFETCH(bool, italique);
    QFETCH(QColor, texte);
    QFETCH(QColor, fond);

    Banc b;
    QWidget *w = b.fenetre->findChild<QWidget *>(nom);
    QVERIFY(w);
    // The installed look-alike of the layout's font.
    QCOMPARE(QFontInfo(w->font()).family(), famille);
    QCOMPARE(w->font().pixelSize(), pixels);
    QCOMPARE(w->font().bold(), gras);
    QCOMPARE(w->font().italic(), italique);
    if (texte.isValid())
        QCOMPARE(w->palette().color(QPalette::WindowText), texte);
    // Graphic buttons hold their background in fond(), compared even when invalid; other widgets
    // with a colour must fill it from the Window role, and labels without one must leave autofill
    // off so the white window shows through.
    if (auto *bouton = qobject_cast<BoutonGraphique *>(w))
        QCOMPARE(bouton->fond(), fond);
    else if (fond.isValid()) {
        QVERIFY(w->autoFillBackground());
        QCOMPARE(w->palette().color(QPalette::Window), fond);
    } else if (qobject_cast<QLabel *>(w)) {
        QVERIFY(!w->autoFillBackground());
    }
}

void TestForm1::empilement()
{
    Banc b;
    // Qt keeps a widget's children list in stacking order, the last one on top; prepending
    // reverses it, so the list starts with the topmost, aide, and ends with Image1 at the bottom.
    QStringList duBasEnHaut;
    for (QObject *o : b.fenetre->children())
        if (o->isWidgetType())
            duBasEnHaut.prepend(o->objectName());
    const QStringList attendu = {"aide",     "Command5", "Command4", "Command3", "Command2", "Text1_3",  "Text1_2",
                                 "Text1_1",  "Text1_0",  "Command1", "D1",       "D0",       "D2",       "D3",
                                 "Label5",   "Label4",   "Label3",   "Label2",   "Label1_3", "Label1_2", "Label1_1",
                                 "Label1_0", "Image4",   "Image3",   "Image2",   "Image1"};
    QCOMPARE(duBasEnHaut, attendu);
}

void TestForm1::ordreTabulation()
{
    Banc b;
    b.fenetre->show();
    QApplication::setActiveWindow(b.fenetre.get());
    QVERIFY(QTest::qWaitForWindowActive(b.fenetre.get()));
    // On activation the focus goes to D3, where the walk below starts and stops.
    QCOMPARE(QApplication::focusWidget(), b.bouton("D3"));

    QStringList ordre;
    QWidget *w = b.bouton("D3");
    // Walks the whole focus chain once, from D3 back round to D3, keeping only widgets Tab can
    // reach: enabled, visible and with TabFocus in their policy.
    do {
        if (w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus))
            ordre << w->objectName();
        w = w->nextInFocusChain();
    } while (w != b.bouton("D3"));
    QCOMPARE(ordre,
             (QStringList{"D3", "Command2", "D2", "D0", "D1", "Command1", "Command3", "Command4", "Command5", "aide"}));

    // The display boxes and the labels never take the focus.
    for (QWidget *enfant : b.fenetre->findChildren<QWidget *>())
        if (qobject_cast<QLabel *>(enfant) || qobject_cast<QLineEdit *>(enfant))
            QCOMPARE(enfant->focusPolicy(), Qt::NoFocus);
}

void TestForm1::demarrage()
{
    Banc b(0x5A);
    // Built over a register holding 0x5A: the only access at start-up is a write of 0, with no
    // read, so the window clears the port whatever was on it.
    const auto traces = b.dorsal->traces();
    QCOMPARE(int(traces.size()), 1);
    QVERIFY(traces[0].acces == FauxDorsal::Acces::Ecriture);
    QCOMPARE(int(traces[0].octet), 0);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(b.ligne(i), QStringLiteral("0"));
        QCOMPARE(b.boite(i), QStringLiteral("0"));
    }
    QCOMPARE(b.imageVisible(), QStringLiteral("Image1"));
    // The hidden schematics are painted when first shown, not at start.
    for (int n = 2; n <= 4; ++n)
        QVERIFY(b.image(n)->pixmap().isNull());
}

void TestForm1::bascules_data()
{
    // Each row: register value before the clicks, the toggles clicked in order, the byte each
    // click writes, then the word and the schematic expected. The picture follows D0 and D3 only:
    // neither gives Image1, D0 alone Image2, D3 alone Image3, both Image4.
    QTest::addColumn<int>("initial");
    QTest::addColumn<QList<int>>("clics");
    QTest::addColumn<QList<int>>("ecrits"); // bytes written by the clicks
    QTest::addColumn<QString>("mot");       // captions D3 D2 D1 D0 after
    QTest::addColumn<QString>("image");

    using L = QList<int>;
    QTest::newRow("D2 seul ne change pas l'image") << 0 << L{2} << L{0x04} << "0100"
                                                   << "Image1";
    QTest::newRow("D2 deux fois") << 0 << L{2, 2} << L{0x04, 0x00} << "0000"
                                  << "Image1";
    QTest::newRow("D0 D1 D2 D3") << 0 << L{0, 1, 2, 3} << L{0x01, 0x03, 0x07, 0x0F} << "1111"
                                 << "Image4";
    QTest::newRow("D0 puis D3") << 0 << L{0, 3} << L{0x01, 0x09} << "1001"
                                << "Image4";
    QTest::newRow("D0") << 0 << L{0} << L{0x01} << "0001"
                        << "Image2";
    QTest::newRow("D3") << 0 << L{3} << L{0x08} << "1000"
                        << "Image3";
    // The third click reads 0x09 and clears bit 0, writing 0x08; D3 alone is left, so Image3.
    QTest::newRow("D0 D3 puis D0 effacé") << 0 << L{0, 3, 0} << L{0x01, 0x09, 0x08} << "1000"
                                          << "Image3";
    QTest::newRow("D0 D3 D0 D3 tout effacé") << 0 << L{0, 3, 0, 3} << L{0x01, 0x09, 0x08, 0x00} << "0000"
                                             << "Image1";
    // After 0x0F, clearing D1 writes 0x0F with bit 1 cleared, 0x0D; D0 and D3 stay on, so Image4
    // remains.
    QTest::newRow("tout puis D1") << 0 << L{0, 1, 2, 3, 1} << L{0x01, 0x03, 0x07, 0x0F, 0x0D} << "1101"
                                  << "Image4";
    QTest::newRow("D1 D2 ne touchent pas aux relais")
        << 0 << L{0, 1, 2, 1, 2} << L{0x01, 0x03, 0x07, 0x05, 0x01} << "0001"
        << "Image2";
    // Setting keeps D4-D7 as read; clearing forces them to 0.
    QTest::newRow("haut conservé puis effacé") << 0xF0 << L{0, 0} << L{0xF1, 0x00} << "0000"
                                               << "Image1";
    // From 0xF0, setting D0 writes 0xF1; the next click reads 0xF1 and, clearing, writes 0x00 with
    // the high nibble dropped. From 0xA0, setting D3 writes 0xA0 | 0x08 = 0xA8.
    QTest::newRow("haut conservé D3") << 0xA0 << L{3} << L{0xA8} << "1000"
                                      << "Image3";
}

void TestForm1::bascules()
{
    QFETCH(int, initial);
    QFETCH(QList<int>, clics);
    QFETCH(QList<int>, ecrits);
    QFETCH(QString, mot);
    QFETCH(QString, image);

    Banc b;
    // Another writer left `initial` on the register after start-up.
    DlPortWritePortUchar(ADRESSE_PORT, std::uint8_t(initial));
    // Clears the recording of start-up and of that direct write, so the traces below hold only the
    // clicks' accesses.
    b.dorsal->oublier();

    for (int i : clics)
        b.bouton(QStringLiteral("D%1").arg(i))->click();

    // Each click: one read, then one write, nothing in between.
    const auto traces = b.dorsal->traces();
    // Two accesses per click: four clicks give eight traces, reads at even indexes and writes at
    // odd ones.
    QCOMPARE(int(traces.size()), 2 * clics.size());
    QList<int> octets;
    for (size_t k = 0; k < traces.size(); ++k) {
        QVERIFY(traces[k].acces == (k % 2 == 0 ? FauxDorsal::Acces::Lecture : FauxDorsal::Acces::Ecriture));
        if (k % 2)
            octets << traces[k].octet;
    }
    QCOMPARE(octets, ecrits);
    QString captions, boites;
    // Built from D3 down to D0, matching the order of `mot`, so "1001" means D3 and D0 set.
    for (int i = 3; i >= 0; --i) {
        captions += b.ligne(i);
        boites += b.boite(i);
    }
    QCOMPARE(captions, mot);
    QCOMPARE(boites, mot);
    QCOMPARE(b.imageVisible(), image);
    // The label shown holds the schematic of the relays' state: RELAIS 1 on
    // D0, RELAIS 2 on D3.
    const QImage affichee = b.image(image.back().digitValue())->pixmap().toImage();
    // digitValue turns the last character of "Image4" into 4 to fetch that label; mot[3] is D0 and
    // mot[0] is D3, the two relay inputs given to imageSchema, and the pixmap is converted to
    // RGB32 before the comparison.
    QCOMPARE(affichee.convertToFormat(QImage::Format_RGB32), imageSchema(mot[3] == '1', mot[0] == '1'));
}

void TestForm1::legendeDeConceptionCompteCommeActive()
{
    Banc b;
    // The register holds 0x0F and D0's caption is neither "0" nor "1": the click takes it as set
    // and clears it, writing 0x0F with bit 0 cleared, 0x0E, then shows 0.
    DlPortWritePortUchar(ADRESSE_PORT, 0x0F);
    b.bouton("D0")->setText(QStringLiteral("Command1"));
    b.bouton("D0")->click();
    QCOMPARE(b.dorsal->registre(), std::uint8_t(0x0E));
    QCOMPARE(b.ligne(0), QStringLiteral("0"));
    QCOMPARE(b.boite(0), QStringLiteral("0"));
}

void TestForm1::remiseAZero_data()
{
    QTest::addColumn<QList<int>>("clics");
    QTest::addColumn<int>("registre"); // left by another writer
    // Each row: toggles clicked first, then the value another writer leaves on the register before
    // the reset.
    QTest::newRow("déjà clair") << QList<int>{} << 0;
    QTest::newRow("tout actif") << QList<int>{0, 1, 2, 3} << 0x0F;
    QTest::newRow("après une séquence") << QList<int>{0, 3} << 0x06;
}

void TestForm1::remiseAZero()
{
    QFETCH(QList<int>, clics);
    QFETCH(int, registre);
    Banc b;
    for (int i : clics)
        b.bouton(QStringLiteral("D%1").arg(i))->click();
    DlPortWritePortUchar(ADRESSE_PORT, std::uint8_t(registre));
    b.dorsal->oublier();

    // The reset makes exactly one access, a write of 0 with no read first, whatever the clicks or
    // the register held; the boxes stay disabled.
    b.bouton("Command2")->click();
    QCOMPARE(b.dorsal->ecritures(), std::vector<int>{0});
    QCOMPARE(int(b.dorsal->traces().size()), 1);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(b.ligne(i), QStringLiteral("0"));
        QCOMPARE(b.boite(i), QStringLiteral("0"));
        QVERIFY(!b.fenetre->findChild<QLineEdit *>(QStringLiteral("Text1_%1").arg(i))->isEnabled());
    }
    QCOMPARE(b.imageVisible(), QStringLiteral("Image1"));
}

void TestForm1::quitterNEcritRien()
{
    Banc b;
    b.bouton("D0")->click();
    b.bouton("D3")->click();
    b.dorsal->oublier();
    // Outside a running event loop exit() has nothing to stop; the point is
    // that the click itself touches neither the port nor the captions.
    b.bouton("Command3")->click();
    QVERIFY(b.dorsal->traces().empty());
    // D0 then D3 from 0 left 0x09, still there after Quitter.
    QCOMPARE(b.dorsal->registre(), std::uint8_t(0x09));
}

void TestForm1::fermetureLaisseVivreLesAutresFenetres()
{
    // The close box only closes this window: no handler writes the port, and
    // the program lives on while another window of it is open.
    Banc b;
    QWidget autre;
    b.fenetre->show();
    autre.show();
    b.dorsal->oublier();
    // Without delete-on-close the Form1 object outlives close(), and Banc still owns it.
    QVERIFY(!b.fenetre->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(b.fenetre->close());
    QVERIFY(autre.isVisible());
    QVERIFY(QGuiApplication::quitOnLastWindowClosed());
    QVERIFY(b.dorsal->traces().empty());
}

void TestForm1::fenetresSecondairesUniques()
{
    Banc b;
    // Both secondary windows exist only after the first click of their button; later clicks give
    // back the same object, made without a parent so each is its own top-level window.
    QVERIFY(!b.fenetre->commande());
    QVERIFY(!b.fenetre->dispositif());
    b.bouton("Command1")->click();
    Commande *commande = b.fenetre->commande();
    QVERIFY(commande);
    b.bouton("Command1")->click();
    QCOMPARE(b.fenetre->commande(), commande);
    QVERIFY(commande->isVisible());
    QVERIFY(!commande->parentWidget());

    b.bouton("Command4")->click();
    Dispositif *dispositif = b.fenetre->dispositif();
    QVERIFY(dispositif);
    b.bouton("Command4")->click();
    QCOMPARE(b.fenetre->dispositif(), dispositif);
    QVERIFY(!dispositif->parentWidget());
    // Opening them changes nothing in the main window.
    QCOMPARE(b.ligne(0), QStringLiteral("0"));
    QCOMPARE(b.imageVisible(), QStringLiteral("Image1"));
}

void TestForm1::defautDuPortNeChangeRien()
{
    Banc b;
    int defauts = 0;
    // Counts each port failure passed to the handler; the empty handler set afterwards keeps this
    // lambda, which captures a local, from being called once the test is over.
    definirGestionnaireDefaut([&](ErreurPort, const std::string &, const std::string &) { ++defauts; });
    b.dorsal->echouerAPartirDe(0); // the read fails
    b.bouton("D0")->click();
    b.dorsal->echouerAPartirDe(1); // the write fails
    b.bouton("D3")->click();
    definirGestionnaireDefaut({});
    // After a failed read on D0 and a failed write on D3 the handler has run twice and nothing
    // shown has moved: captions, box and picture keep their start state.
    QCOMPARE(defauts, 2);
    QCOMPARE(b.ligne(0), QStringLiteral("0"));
    QCOMPARE(b.ligne(3), QStringLiteral("0"));
    QCOMPARE(b.boite(3), QStringLiteral("0"));
    QCOMPARE(b.imageVisible(), QStringLiteral("Image1"));
}

// Return, and the keypad's Enter alike.
void TestForm1::entreeBasculeD3_data()
{
    QTest::addColumn<int>("touche");
    QTest::addColumn<int>("modificateurs");
    QTest::newRow("Entrée") << int(Qt::Key_Return) << 0;
    QTest::newRow("Entrée du pavé") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

void TestForm1::entreeBasculeD3()
{
    QFETCH(int, touche);
    QFETCH(int, modificateurs);
    Banc b;
    b.fenetre->show();
    QApplication::setActiveWindow(b.fenetre.get());
    QVERIFY(QTest::qWaitForWindowActive(b.fenetre.get()));
    // Space first sets D3, so the Enter key has a 1 to toggle back.
    QTest::keyClick(b.bouton("D3"), Qt::Key_Space);
    QCOMPARE(b.ligne(3), QStringLiteral("1"));
    QTest::keyClick(b.bouton("D3"), Qt::Key(touche), Qt::KeyboardModifiers(modificateurs));
    // QTRY polls the event loop until the caption reads 0; the register then confirms that 0 was
    // written.
    QTRY_COMPARE(b.ligne(3), QStringLiteral("0"));
    QCOMPARE(b.dorsal->registre(), std::uint8_t(0));
}

// Every push button of the window clicks on Return and on the keypad's
// Enter, and on neither with Ctrl or Shift held.
void TestForm1::entreeClique_data()
{
    QTest::addColumn<int>("touche");
    QTest::addColumn<int>("modificateurs");
    QTest::addColumn<bool>("clique");
    QTest::newRow("Entrée") << int(Qt::Key_Return) << 0 << true;
    QTest::newRow("Entrée du pavé") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("Ctrl+Entrée") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
    QTest::newRow("Maj+Entrée du pavé") << int(Qt::Key_Enter) << int(Qt::KeypadModifier | Qt::ShiftModifier) << false;
}

void TestForm1::entreeClique()
{
    QFETCH(int, touche);
    QFETCH(int, modificateurs);
    QFETCH(bool, clique);
    Banc b;
    b.fenetre->show();
    QApplication::setActiveWindow(b.fenetre.get());
    QVERIFY(QTest::qWaitForWindowActive(b.fenetre.get()));
    for (QPushButton *bouton : b.fenetre->findChildren<QPushButton *>()) {
        if (bouton->objectName() == QLatin1String("Command3"))
            continue; // Quitter would end the test's event loops
        // Each button gets its own spy and the focus before the key; QTRY allows a click delivered
        // later through the event loop, and isDown checks that no button is left pressed.
        QSignalSpy clics(bouton, &QPushButton::clicked);
        bouton->setFocus();
        QTest::keyClick(bouton, Qt::Key(touche), Qt::KeyboardModifiers(modificateurs));
        QTRY_COMPARE(clics.count(), clique ? 1 : 0);
        QVERIFY2(!bouton->isDown(), qPrintable(bouton->objectName()));
    }
}

void TestForm1::faceD3MontreLeMilieuDuFond()
{
    // D3 is given only the part of its face that shows: on screen, the same
    // pixels as the whole picture, and not a plain button.
    Banc b;
    auto *d3 = b.fenetre->findChild<BoutonGraphique *>(QStringLiteral("D3"));
    // Grabs D3 as laid out, then with the whole background picture given to it: equal pixels show
    // that only the middle part appears; with no image at all the face must differ.
    const QImage face = d3->grab().toImage();
    d3->setImage(imageFondD3());
    QCOMPARE(d3->grab().toImage(), face);
    d3->setImage(QImage());
    QVERIFY(d3->grab().toImage() != face);
}

void TestForm1::etiquettesGardees_data()
{
    QTest::addColumn<QString>("nom");
    QTest::newRow("titre") << "Label2";
    QTest::newRow("800x600") << "Label5";
    QTest::newRow("Win XP / 98") << "Label4";
    for (int n = 0; n < 4; ++n)
        QTest::newRow(qPrintable(QStringLiteral("D%1 du mot binaire").arg(n))) << QStringLiteral("Label1_%1").arg(n);
}

void TestForm1::etiquettesGardees()
{
    // The labels that never change paint from kept pixels, so that the
    // window loads no font for them at start, and show exactly what a plain
    // label in their place shows; changed, they paint as any label.
    QFETCH(QString, nom);
    Banc b;
    // Only EtiquetteGardee labels are fetched, and each must start out painting from kept pixels.
    auto *etiquette = b.fenetre->findChild<EtiquetteGardee *>(nom);
    QVERIFY(etiquette);
    QVERIFY(etiquette->pixelsGardes());
    const QRect zone = etiquette->geometry();
    const QImage gardee = b.fenetre->grab(zone).toImage();

    // A plain QLabel with the same text, font, palette, fill, frame, line width and alignment is
    // placed on the same zone; with the kept label hidden, the window must grab identically.
    auto *simple = new QLabel(etiquette->text(), b.fenetre.get());
    simple->setTextFormat(Qt::PlainText);
    simple->setFont(etiquette->font());
    simple->setPalette(etiquette->palette());
    simple->setAutoFillBackground(etiquette->autoFillBackground());
    simple->setFrameStyle(etiquette->frameStyle());
    simple->setLineWidth(etiquette->lineWidth());
    simple->setAlignment(etiquette->alignment());
    simple->setGeometry(zone);
    etiquette->hide();
    QCOMPARE(b.fenetre->grab(zone).toImage(), gardee);

    etiquette->show();
    simple->hide();
    // Changing the text drops the kept pixels: the label then paints its new text and the grab
    // differs.
    etiquette->setText(etiquette->text() + QStringLiteral(" !"));
    QVERIFY(!etiquette->pixelsGardes());
    QVERIFY(b.fenetre->grab(zone).toImage() != gardee);
}

void TestForm1::motBinaireLisible_data()
{
    // Two rows per box, digit 0 and digit 1, for boxes Text1_0 to Text1_3.
    QTest::addColumn<int>("boite");
    QTest::addColumn<bool>("active");
    for (int n = 0; n < 4; ++n) {
        QTest::newRow(qPrintable(QStringLiteral("Text1_%1 à 0").arg(n))) << n << false;
        QTest::newRow(qPrintable(QStringLiteral("Text1_%1 à 1").arg(n))) << n << true;
    }
}

void TestForm1::motBinaireLisible()
{
    // Each box of the binary word, disabled as ever: its digit at least
    // 4.5:1 against the box, and its whole border showing on the window.
    QFETCH(int, boite);
    QFETCH(bool, active);
    Banc b;
    // Clicking Di sets the digit of box Text1_i to 1.
    if (active)
        b.bouton(QStringLiteral("D%1").arg(boite))->click();
    b.fenetre->show();
    auto *t = b.fenetre->findChild<QLineEdit *>(QStringLiteral("Text1_%1").arg(boite));
    QVERIFY(!t->isEnabled());
    QCOMPARE(t->text(), active ? QStringLiteral("1") : QStringLiteral("0"));
    // The box with one pixel of window round it.
    const QImage vue = b.fenetre->grab(t->geometry().adjusted(-1, -1, 1, 1)).toImage();
    // The corner pixel lies in the one-pixel margin grabbed outside the box, so it is the window
    // colour; boiteVue is the box itself inside that margin.
    const QRgb fenetre = vue.pixel(0, 0);
    const QRect boiteVue = vue.rect().adjusted(1, 1, -1, -1);

    // Every pixel of the box's outer ring must reach a 2:1 contrast with the window, so the border
    // shows all the way round.
    QList<QPoint> bord;
    for (int x = boiteVue.left(); x <= boiteVue.right(); ++x)
        bord << QPoint(x, boiteVue.top()) << QPoint(x, boiteVue.bottom());
    for (int y = boiteVue.top(); y <= boiteVue.bottom(); ++y)
        bord << QPoint(boiteVue.left(), y) << QPoint(boiteVue.right(), y);
    for (const QPoint &q : bord)
        QVERIFY2(contraste(vue.pixel(q), fenetre) >= 2.0,
                 qPrintable(QStringLiteral("bord en %1,%2").arg(q.x()).arg(q.y())));

    // Inside the border: the ground is the commonest colour, the digit the
    // one furthest from it.
    const QRect dedans = boiteVue.adjusted(2, 2, -2, -2);
    // Counts colours two pixels in from the border; `fond` starts at 0 and is replaced by any
    // colour counted more often, ending as the commonest.
    QHash<QRgb, int> couleurs;
    for (int y = dedans.top(); y <= dedans.bottom(); ++y)
        for (int x = dedans.left(); x <= dedans.right(); ++x)
            ++couleurs[vue.pixel(x, y)];
    QRgb fond = 0;
    for (auto it = couleurs.cbegin(); it != couleurs.cend(); ++it)
        if (it.value() > couleurs.value(fond))
            fond = it.key();
    // `meilleur` starts at 1, the lowest ratio there is, and ends as the contrast of the colour
    // furthest from the ground, taken as the digit; it must reach 4.5:1 on a white ground.
    double meilleur = 1.0;
    for (auto it = couleurs.cbegin(); it != couleurs.cend(); ++it)
        meilleur = std::max(meilleur, contraste(it.key(), fond));
    QVERIFY2(meilleur >= 4.5, qPrintable(QString::number(meilleur)));
    QCOMPARE(QColor(fond), QColor(Qt::white));
}

void TestForm1::cadreDeFocus_data()
{
    QTest::addColumn<QString>("nom");
    for (const char *nom : {"D3", "D2", "D0", "D1"})
        QTest::newRow(nom) << QString::fromLatin1(nom);
}

void TestForm1::cadreDeFocus()
{
    // A toggle shows that it has the focus, as the plain buttons do, and only
    // on its face: the bevel stays as it is.
    QFETCH(QString, nom);
    Banc b;
    b.fenetre->show();
    QApplication::setActiveWindow(b.fenetre.get());
    QVERIFY(QTest::qWaitForWindowActive(b.fenetre.get()));
    QPushButton *bascule = b.bouton(nom);
    // Focus is parked on Command2 first, so the first grab shows the toggle unfocused.
    b.bouton("Command2")->setFocus();
    const QImage sans = bascule->grab().toImage();
    bascule->setFocus();
    QVERIFY(bascule->hasFocus());
    const QImage avec = bascule->grab().toImage();
    QCOMPARE(avec.size(), sans.size());
    int differents = 0;
    QRect ou;
    // Counts every pixel that changed with the focus and grows `ou` into the rectangle bounding
    // them all.
    for (int y = 0; y < avec.height(); ++y)
        for (int x = 0; x < avec.width(); ++x)
            if (avec.pixel(x, y) != sans.pixel(x, y)) {
                ++differents;
                ou |= QRect(x, y, 1, 1);
            }
    // A frame round the caption: many pixels, none on the two-pixel bevel.
    QVERIFY2(differents >= 20, qPrintable(QString::number(differents)));
    // At least 20 changed pixels, all inside the image inset by 2 on each side, so the two-pixel
    // bevel is untouched; moving the focus away must bring back the exact first image.
    QVERIFY(avec.rect().adjusted(2, 2, -2, -2).contains(ou));
    b.bouton("Command2")->setFocus();
    QCOMPARE(bascule->grab().toImage(), sans);
}

QTEST_MAIN(TestForm1)
#include "test_form1.moc"
