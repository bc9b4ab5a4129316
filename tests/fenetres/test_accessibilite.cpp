/*
 * A Qt Test suite that checks what the accessibility layer reports for the program's windows. It
 * covers control names from a table of window, object and expected text, and the descriptions of
 * Form1's toggles and schematic after clicks. It also covers the label buddies and value of
 * Commande's boxes, and the simulated bench's state text after one journal write. Each test
 * function gets a fresh FauxDorsal from init, which cleanup removes. `lu` reads the accessible
 * text and `trouver` looks up a child by object name.
 */
#include "commun/faux_dorsal.h"
#include "fenetres/banc/banc_simule.h"
#include "fenetres/commande/commande.h"
#include "fenetres/commun.h"
#include "fenetres/dispositif/dispositif.h"
#include "fenetres/form1/form1.h"
#include "port/journal.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace moteur;

namespace {

// What a screen reader is told of a control.
QString lu(QObject *o, QAccessible::Text t = QAccessible::Name)
{
    QAccessibleInterface *i = QAccessible::queryAccessibleInterface(o);
    // With no accessible interface, a fixed marker string is returned instead of dereferencing
    // null, so the QCOMPARE that follows fails and prints a readable value.
    return i ? i->text(t) : QStringLiteral("(sans interface)");
}

QWidget *trouver(QWidget &fenetre, const QString &nom)
{
    // Returns null when the name is absent; the warning carries the name so the failing QVERIFY
    // that follows shows which control was missing.
    QWidget *w = fenetre.findChild<QWidget *>(nom);
    if (!w)
        qWarning("control %s not found", qPrintable(nom));
    return w;
}

} // namespace

// Every control whose text alone means nothing is named, and the state of
// the lines, the schematic and the bench reaches a screen reader as text.
class TestAccessibilite : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void noms_data();
    void noms();
    void etatDeLaFenetrePrincipale_data();
    void etatDeLaFenetrePrincipale();
    void etiquettesDesBoites();
    void etatDuBanc_data();
    void etatDuBanc();

private:
    // Taken in init before the unique_ptr is handed to installerDorsal, so the test keeps a handle
    // on the instance that backs the current test.
    FauxDorsal *dorsal = nullptr;
};

void TestAccessibilite::initTestCase()
{
    appliquerApparence();
}

void TestAccessibilite::init()
{
    auto d = std::make_unique<FauxDorsal>();
    // The raw pointer must be read before the move, because after std::move `d` no longer holds
    // the object.
    dorsal = d.get();
    installerDorsal(std::move(d));
}

void TestAccessibilite::cleanup()
{
    // Clearing the backend after each test means the next init starts from a new FauxDorsal rather
    // than state left by this one.
    installerDorsal(nullptr);
}

void TestAccessibilite::noms_data()
{
    QTest::addColumn<QString>("fenetre");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("attendu");
    // Row names join window and object name (e.g. "Form1 D0"), so the same object name in two
    // windows, such as Image1, still gives distinct rows.
    const auto ligne = [](const char *fenetre, const char *nom, const QString &attendu) {
        QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(fenetre), QLatin1String(nom))))
            << QString::fromLatin1(fenetre) << QString::fromLatin1(nom) << attendu;
    };
    ligne("Form1", "D0", QStringLiteral("D0, relais 1"));
    ligne("Form1", "D1", QStringLiteral("D1, bobine 1"));
    ligne("Form1", "D2", QStringLiteral("D2, bobine 2"));
    ligne("Form1", "D3", QStringLiteral("D3, relais 2"));
    ligne("Form1", "Text1_0", QStringLiteral("D0 du mot binaire"));
    ligne("Form1", "Text1_3", QStringLiteral("D3 du mot binaire"));
    ligne("Form1", "Label3", QStringLiteral("Mot binaire D3 D2 D1 D0 : 0000"));
    ligne("Form1", "Image1", QStringLiteral("Schéma du banc"));
    ligne("Form1", "Command2", QStringLiteral("Remise à zéro"));
    // The eight step boxes are numbered from 0 in their names but from 1 in what is read: Text1_0
    // reads "Pas 1 du cycle", Text1_7 reads "Pas 8 du cycle".
    for (int n = 0; n < 8; ++n)
        QTest::newRow(qPrintable(QStringLiteral("Commande Text1_%1").arg(n)))
            << "Commande" << QStringLiteral("Text1_%1").arg(n) << QStringLiteral("Pas %1 du cycle").arg(n + 1);
    ligne("Commande", "Text2", QStringLiteral("temporisation (ms)"));
    ligne("Commande", "Text3", QStringLiteral("nombre de cycles"));
    ligne("Commande", "Arreter", QStringLiteral("Arrêter"));
    ligne("Dispositif", "Image1", QStringLiteral("Photographie du banc de démonstration"));
    ligne("Dispositif", "Image2", QStringLiteral("Logo BANC DIDACTIQUE"));
}

void TestAccessibilite::noms()
{
    QFETCH(QString, fenetre);
    QFETCH(QString, nom);
    QFETCH(QString, attendu);
    std::unique_ptr<QWidget> f;
    // Form1 is only constructed, while Commande and Dispositif are first shown through
    // afficherFenetre before their children are looked up.
    if (fenetre == QLatin1String("Form1")) {
        f = std::make_unique<Form1>();
    } else if (fenetre == QLatin1String("Commande")) {
        auto c = std::make_unique<Commande>();
        c->afficherFenetre();
        f = std::move(c);
    } else {
        // Any window name other than Form1 and Commande falls to Dispositif.
        auto d = std::make_unique<Dispositif>();
        d->afficherFenetre();
        f = std::move(d);
    }
    QWidget *w = trouver(*f, nom);
    QVERIFY(w);
    QCOMPARE(lu(w), attendu);
}

// The toggles' states, the binary word and the schematic shown, in words,
// after each click.
void TestAccessibilite::etatDeLaFenetrePrincipale_data()
{
    QTest::addColumn<QList<int>>("clics");
    QTest::addColumn<QString>("mot");
    QTest::addColumn<QString>("schema");
    using L = QList<int>;
    // The word lists D3 to D0 from left to right: clicking D2 and D3 gives "1100", and clicking D0
    // twice toggles it back to "0000".
    QTest::newRow("au repos") << L{} << "0000"
                              << "RELAIS 1 au repos, RELAIS 2 au repos";
    QTest::newRow("D0") << L{0} << "0001"
                        << "RELAIS 1 excité, RELAIS 2 au repos";
    QTest::newRow("D2 D3") << L{2, 3} << "1100"
                           << "RELAIS 1 au repos, RELAIS 2 excité";
    QTest::newRow("tout") << L{0, 1, 2, 3} << "1111"
                          << "RELAIS 1 excité, RELAIS 2 excité";
    QTest::newRow("D0 deux fois") << L{0, 0} << "0000"
                                  << "RELAIS 1 au repos, RELAIS 2 au repos";
}

void TestAccessibilite::etatDeLaFenetrePrincipale()
{
    QFETCH(QList<int>, clics);
    QFETCH(QString, mot);
    QFETCH(QString, schema);
    Form1 f;
    f.show();
    // Clicks run in list order, and each click toggles the line named D<n>.
    for (int ligne : clics)
        f.findChild<QPushButton *>(QStringLiteral("D%1").arg(ligne))->click();
    QCOMPARE(lu(trouver(f, QStringLiteral("Label3"))), QStringLiteral("Mot binaire D3 D2 D1 D0 : %1").arg(mot));
    // Line n's state is character 3 - n of the word: for "1100", D3 reads mot[0] = '1' and D0
    // reads mot[3] = '0'.
    for (int ligne = 0; ligne < 4; ++ligne)
        QCOMPARE(lu(trouver(f, QStringLiteral("D%1").arg(ligne)), QAccessible::Description),
                 QStringLiteral("état %1").arg(mot[3 - ligne]));
    // The schematic on screen says which relays it shows energised.
    QWidget *visible = nullptr;
    // Of Image1 to Image4, the last one visible is kept, and the test requires that at least one
    // is shown.
    for (int n = 1; n <= 4; ++n)
        if (QWidget *image = trouver(f, QStringLiteral("Image%1").arg(n)); image->isVisible())
            visible = image;
    QVERIFY(visible);
    QCOMPARE(lu(visible, QAccessible::Description), schema);

    // "Remise à zéro" says it too.
    f.findChild<QPushButton *>(QStringLiteral("Command2"))->click();
    // After Command2, both the word label and D0's description must read zero again, whatever the
    // clicks set.
    QCOMPARE(lu(trouver(f, QStringLiteral("Label3"))), QStringLiteral("Mot binaire D3 D2 D1 D0 : 0000"));
    QCOMPARE(lu(trouver(f, QStringLiteral("D0")), QAccessible::Description), QStringLiteral("état 0"));
}

void TestAccessibilite::etiquettesDesBoites()
{
    Commande c;
    c.afficherFenetre();
    // Each label must be the buddy of its box, so a screen reader announces the label's text with
    // the box.
    QCOMPARE(qobject_cast<QLabel *>(trouver(c, QStringLiteral("Label1")))->buddy(),
             trouver(c, QStringLiteral("Text2")));
    QCOMPARE(qobject_cast<QLabel *>(trouver(c, QStringLiteral("Label2")))->buddy(),
             trouver(c, QStringLiteral("Text3")));
    // The box's value is its text, as typed.
    QCOMPARE(lu(trouver(c, QStringLiteral("Text2")), QAccessible::Value), QStringLiteral("1000"));
}

void TestAccessibilite::etatDuBanc_data()
{
    QTest::addColumn<int>("octet");
    QTest::addColumn<QString>("attendu");
    // The byte's four low bits are written D3 to D0. For example, 2 is 0010, which the expected
    // text reads as direct current in BOBINE 1 only, with the needle north, and 15 sets both
    // relays and reverses both coils.
    QTest::newRow("0") << 0
                       << "Lignes D3 D2 D1 D0 : 0000. RELAIS 1 au repos, RELAIS 2 au repos. BOBINE 1 : pas de courant, "
                          "BOBINE 2 : pas de courant. Aiguille de la boussole vers le nord.";
    QTest::newRow("2, vers le nord")
        << 2
        << "Lignes D3 D2 D1 D0 : 0010. RELAIS 1 au repos, RELAIS 2 au repos. BOBINE 1 : "
           "courant direct, BOBINE 2 : pas de courant. Aiguille de la boussole vers le nord.";
    QTest::newRow("4, vers l'est") << 4
                                   << "Lignes D3 D2 D1 D0 : 0100. RELAIS 1 au repos, RELAIS 2 au repos. BOBINE 1 : pas "
                                      "de courant, BOBINE 2 : courant direct. Aiguille de la boussole vers l'est.";
    QTest::newRow("15, sud-ouest") << 15
                                   << "Lignes D3 D2 D1 D0 : 1111. RELAIS 1 excité, RELAIS 2 excité. BOBINE 1 : courant "
                                      "inversé, BOBINE 2 : courant inversé. Aiguille de la boussole vers le sud-ouest.";
}

void TestAccessibilite::etatDuBanc()
{
    QFETCH(int, octet);
    QFETCH(QString, attendu);
    JournalEcritures journal(16);
    BancSimule banc(journal);
    // The accessible name is checked before any write, so it does not depend on the bench's state.
    QCOMPARE(lu(&banc), QStringLiteral("Banc simulé"));
    // The write is stamped one second ahead of now, and the bench is then advanced two seconds
    // past that stamp.
    const std::int64_t debut = JournalEcritures::maintenantNs() + 1'000'000'000;
    journal.consigner(std::uint8_t(octet), debut);
    // Two seconds: the needle is at rest on the field.
    banc.avancerJusqua(debut + 2'000'000'000);
    QCOMPARE(lu(&banc, QAccessible::Description), attendu);
    // The accessible description and etatTexte must give the very same string.
    QCOMPARE(banc.etatTexte(), attendu);
}

QTEST_MAIN(TestAccessibilite)
#include "test_accessibilite.moc"
