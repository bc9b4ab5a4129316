/*
 * Drives the automatic command window with QtTest against a fake back end whose journal records,
 * in order, each byte written to the port and each wait asked of the test clock. init installs a
 * fresh back end before every test function and data row, and cleanup removes it, so the journal
 * helpers and the test clock may only run in between. CommandeEssai notes warnings instead of
 * showing a modal box, and CadenceEssai makes waits instant, so a run ends up as a plain list of
 * texts to compare. The helpers reach controls by object name, fill the entries, delay and cycle
 * count by clicking the mode first, and read back all ten texts. Data-driven tests cover layout in
 * twips, the bytes and waits of a run, the warning for each bad input, and every way a run is
 * stopped.
 */
#include "commun/faux_dorsal.h"
#include "fenetres/commande/commande.h"
#include "fenetres/commun.h"
#include "fenetres/form1/form1.h"
#include "port/port.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <algorithm>
#include <mutex>

using namespace moteur;

namespace {

// The current test's fake back end, set by init and cleared by cleanup; journal() and CadenceEssai
// dereference it without a check.
FauxDorsal *dorsal = nullptr;

// The back end's journal: the bytes written ("5", or "5!" for a write that
// failed) and the waits of the test clock ("t250"), in the order they happen.
QStringList journal()
{
    QStringList j;
    // Entries are copied in the order the back end noted them, so comparisons check the order of
    // writes and waits as well as their values.
    for (const std::string &entree : dorsal->journal())
        j << QString::fromStdString(entree);
    return j;
}

QString texteJournal()
{
    // For example, byte 1, a 250 ms wait, then byte 0 read "1 t250 0"; an empty journal gives an
    // empty string.
    return journal().join(QLatin1Char(' '));
}

// A clock that never sleeps and notes each wait it is asked for, in
// milliseconds.
class CadenceEssai : public Cadence
{
public:
    // The clock starts an hour past steady_clock's epoch and moves only when a wait is asked for.
    std::chrono::steady_clock::time_point maintenant() override { return instant_; }
    bool attendreJusqua(std::chrono::steady_clock::time_point echeance, ArretSequence &arret) override
    {
        // The wait is noted as the gap from the current fake instant to the deadline, truncated to
        // whole milliseconds: at 1 h with a deadline of 1 h + 250 ms this notes "t250".
        dorsal->noter(
            "t" + std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(echeance - instant_).count()));
        // std::max keeps the clock from running backward when the deadline has already passed;
        // such a wait is noted with a negative count and leaves the instant where it was.
        instant_ = std::max(instant_, echeance);
        // No time really passes, so a stop requested before the wait is reported here at once:
        // true lets the run go on, false tells it a stop was asked.
        return !arret.demande();
    }

private:
    std::chrono::steady_clock::time_point instant_{std::chrono::hours(1)};
};

// Waits noted in the journal instead of slept; `synchrone` plays the run
// inside the click.
OptionsExecution attentesNotees(bool synchrone)
{
    // Each call makes a new clock, so every test's waits are measured from the same starting
    // instant. Without synchrone the run goes on another thread, and the tests wait for
    // executionTerminee.
    return {std::make_shared<CadenceEssai>(), synchrone};
}

// The window with its warnings noted instead of shown; the system's clock
// unless told otherwise.
class CommandeEssai : public Commande
{
public:
    // No parent, so the window is top-level, as fenetre checks.
    explicit CommandeEssai(OptionsExecution execution = {}) : Commande(nullptr, std::move(execution)) {}
    QStringList avertissements;

protected:
    // Each message is appended, so a test sees how many warnings one click raised;
    // boiteDAvertissement uses a plain Commande to check the real box.
    void avertir(const QString &message) override { avertissements << message; }
};

// Looks up a descendant by object name; if none matches it returns null after a warning naming the
// control, so a misspelt name shows in the test log before any failure that follows.
template <typename T = QWidget>
T *trouver(QWidget &fenetre, const QString &nom)
{
    T *w = fenetre.findChild<T *>(nom);
    if (!w)
        qWarning("control %s not found", qPrintable(nom));
    return w;
}

QLineEdit *entree(QWidget &fenetre, int n)
{
    // Entry n, from 0 to 7, is the line edit named Text1_n.
    return trouver<QLineEdit>(fenetre, QStringLiteral("Text1_%1").arg(n));
}

QString texteControle(QWidget *w)
{
    // Returns what the control shows: a label's or edit's text, a group box's title, a button's
    // caption; any other class gives a null string.
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *t = qobject_cast<QLineEdit *>(w))
        return t->text();
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return g->title();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    return QString();
}

Qt::Alignment alignementHorizontal(QWidget *w)
{
    // The vertical bits are masked off, so AlignRight | AlignVCenter compares equal to AlignRight;
    // classes other than labels and edits give no flags.
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->alignment() & Qt::AlignHorizontal_Mask;
    if (auto *t = qobject_cast<QLineEdit *>(w))
        return t->alignment() & Qt::AlignHorizontal_Mask;
    return {};
}

// Sets the mode by a click on its option button, then the texts.
void remplir(CommandeEssai &c, bool demiPas, const QStringList &entrees, const QString &delai, const QString &cycles)
{
    // The mode is chosen by a real click so the window's handler shows or hides entries 4 to 7
    // before any text is set.
    QTest::mouseClick(trouver(c, demiPas ? QStringLiteral("Option1_1") : QStringLiteral("Option1_0")), Qt::LeftButton);
    // Entries are filled from 0 in order; a shorter list leaves the remaining entries as they
    // were.
    for (int n = 0; n < entrees.size(); ++n)
        entree(c, n)->setText(entrees[n]);
    // A null string leaves the box as it is, while an empty one clears it, as the "compte vide"
    // and "délai vide" rows need.
    if (!delai.isNull())
        trouver<QLineEdit>(c, QStringLiteral("Text2"))->setText(delai);
    if (!cycles.isNull())
        trouver<QLineEdit>(c, QStringLiteral("Text3"))->setText(cycles);
}

QStringList textes(QWidget &c)
{
    QStringList t;
    // All eight entries are read, hidden ones too, so a reset or mode change is checked on them as
    // well.
    for (int n = 0; n < 8; ++n)
        t << entree(c, n)->text();
    t << trouver<QLineEdit>(c, QStringLiteral("Text2"))->text()
      << trouver<QLineEdit>(c, QStringLiteral("Text3"))->text();
    return t;
}

// The ten texts of a freshly opened window, in the order textes() returns them: eight entries,
// then the delay and the cycle count.
const QStringList defauts = {"0", "0", "0", "0", "0", "0", "0", "0", "1000", "1"};

// How a run is stopped from outside its thread.
enum class FaconDArreter { EchapDansLaFenetre, EchapAilleurs, ParLeProgramme, BoutonArreter, EntreeSurArreter };

} // namespace

// Lets addColumn and QFETCH carry FaconDArreter in arret's data table.
Q_DECLARE_METATYPE(FaconDArreter)

class TestCommande : public QObject
{
    Q_OBJECT
private slots:
    // initTestCase runs once before everything; init and cleanup run around each test function,
    // and around each row of a data-driven one.
    void initTestCase();
    void init();
    void cleanup();

    void controles_data();
    void controles();
    void fenetre();
    void couleursEtEmpilement();
    void ordreTabulation();

    void execution_data();
    void execution();
    void executionSurLeFil();
    void controle_data();
    void controle();
    void boiteDAvertissement();

    void changementDeMode();
    void remiseAZero();
    void fin();
    void finQuandLEcritureEchoue();
    void fermetureParLaBarreDeTitre();
    void reouvertureSansChangement();
    void uneSeuleFenetre();

    void arret_data();
    void arret();
    void echecDEcriturePendantUneExecution();
    void destructionPendantUneExecution();
};

void TestCommande::initTestCase()
{
    // Sets the look shared by the program's windows, which couleursEtEmpilement compares against
    // through paletteProgramme().
    appliquerApparence();
    // The data rows rely on French number formats: "2,5" and "250,6" are read with the comma as
    // the decimal separator, while "2.5" is refused.
    QLocale::setDefault(QLocale(QLocale::French));
}

void TestCommande::init()
{
    // A fresh back end per test keeps the journal and the register from carrying over; the raw
    // pointer is kept while ownership passes to installerDorsal.
    auto d = std::make_unique<FauxDorsal>();
    dorsal = d.get();
    installerDorsal(std::move(d));
}

void TestCommande::cleanup()
{
    // Two tests set handlers that capture their locals by reference, so the default handler is
    // reset before the back end goes, and no later test reports into them.
    definirGestionnaireDefaut({});
    installerDorsal(nullptr);
    dorsal = nullptr;
}

void TestCommande::controles_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("texte");
    // The expected geometry in twips, as the layout gives it; controles converts it to pixels.
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("gras");
    QTest::addColumn<int>("taille"); // font size in pixels
    QTest::addColumn<int>("alignement");

    // An expected alignment of 0 means none is checked, as for the group box, the option buttons
    // and the push buttons.
    const int gauche = Qt::AlignLeft, droite = Qt::AlignRight, centre = Qt::AlignHCenter;
    QTest::newRow("Label4") << "Label4"
                            << "QLabel"
                            << "Saisir en décimal les valeurs successives " << QRect(120, 120, 3612, 252) << true
                            << true << 12 << gauche;
    QTest::newRow("Label5") << "Label5"
                            << "QLabel"
                            << "pour réaliser un cycle" << QRect(120, 360, 3492, 252) << true << true << 10 << centre;
    for (int n = 0; n < 8; ++n) {
        const QString nom = QStringLiteral("Text1_%1").arg(n);
        // Entries sit 480 twips apart from 720: entry 3 at 2160 twips, 144 pixels. Only the first
        // four are visible when the window opens in full step.
        QTest::newRow(qPrintable(nom)) << nom << "QLineEdit"
                                       << "0" << QRect(720, 720 + 480 * n, 372, 372) << (n < 4) << false << 11
                                       << droite;
    }
    QTest::newRow("Frame1") << "Frame1"
                            << "QGroupBox"
                            << "Mode" << QRect(1920, 960, 1332, 1212) << true << true << 11 << 0;
    QTest::newRow("Option1_0") << "Option1_0"
                               << "QRadioButton"
                               << "pas entier" << QRect(2040, 1200, 1092, 372) << true << true << 11 << 0;
    QTest::newRow("Option1_1") << "Option1_1"
                               << "QRadioButton"
                               << "demi pas" << QRect(2040, 1680, 1092, 372) << true << true << 11 << 0;
    QTest::newRow("Label1") << "Label1"
                            << "QLabel"
                            << "temporisation (ms)" << QRect(1320, 2520, 1692, 252) << true << true << 11 << gauche;
    QTest::newRow("Text2") << "Text2"
                           << "QLineEdit"
                           << "1000" << QRect(3000, 2520, 492, 288) << true << false << 11 << droite;
    QTest::newRow("Label2") << "Label2"
                            << "QLabel"
                            << "nombre de cycles" << QRect(1320, 3000, 1812, 252) << true << true << 11 << gauche;
    QTest::newRow("Text3") << "Text3"
                           << "QLineEdit"
                           << "1" << QRect(3000, 3000, 492, 288) << true << false << 11 << droite;
    QTest::newRow("Command1") << "Command1"
                              << "QPushButton"
                              << "Exécuter" << QRect(2040, 3600, 1092, 372) << true << false << 11 << 0;
    QTest::newRow("Command3") << "Command3"
                              << "QPushButton"
                              << "Remise à zéro" << QRect(240, 4680, 1212, 372) << true << false << 11 << 0;
    QTest::newRow("Command2") << "Command2"
                              << "QPushButton"
                              << "Fin" << QRect(2040, 4680, 1092, 372) << true << false << 11 << 0;
    QTest::newRow("aide") << "aide"
                          << "QPushButton"
                          << "?" << QRect(3252, 4680, 372, 372) << true << false << 11 << 0;
}

void TestCommande::controles()
{
    QFETCH(QString, nom);
    QFETCH(QString, classe);
    QFETCH(QString, texte);
    QFETCH(QRect, twips);
    QFETCH(bool, visible);
    QFETCH(bool, gras);
    QFETCH(int, taille);
    QFETCH(int, alignement);

    CommandeEssai c;
    c.afficherFenetre();
    QWidget *w = trouver(c, nom);
    QVERIFY(w);
    QVERIFY(w->inherits(qPrintable(classe)));
    QCOMPARE(texteControle(w), texte);
    const QRect g = w->geometry();
    // Fifteen twips make a pixel (1440 per inch at 96 dpi); a pixel either way is allowed for
    // rounding, so Label5's 3492 twips, 232.8 pixels, pass as 232 or 233.
    QVERIFY2(qAbs(g.x() - twips.x() / 15.0) <= 1 && qAbs(g.y() - twips.y() / 15.0) <= 1
                 && qAbs(g.width() - twips.width() / 15.0) <= 1 && qAbs(g.height() - twips.height() / 15.0) <= 1,
             qPrintable(QStringLiteral("geometry %1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())));
    QCOMPARE(w->isVisible(), visible);
    QCOMPARE(w->isEnabled(), visible); // entries 4 to 7 are hidden and disabled alike
    QCOMPARE(w->font().bold(), gras);
    QCOMPARE(w->font().pixelSize(), taille);
    // Skipped where the row expects 0, since alignementHorizontal returns no flags for those
    // classes.
    if (alignement)
        QCOMPARE(int(alignementHorizontal(w)), alignement);
}

void TestCommande::fenetre()
{
    CommandeEssai c;
    c.afficherFenetre();
    QCOMPARE(c.windowTitle(), QStringLiteral("Commande automatique"));
    QVERIFY(c.isWindow());
    QVERIFY(!c.parentWidget());
    QCOMPARE(c.windowModality(), Qt::NonModal);
    QCOMPARE(c.geometry(), QRect(197, 82, 249, 339));
    QVERIFY(trouver<QRadioButton>(c, QStringLiteral("Option1_0"))->isChecked());
    QVERIFY(!trouver<QRadioButton>(c, QStringLiteral("Option1_1"))->isChecked());
    // Opening puts the focus on the first entry.
    QCOMPARE(c.focusWidget(), entree(c, 0));
    // Opening writes nothing.
    QCOMPARE(texteJournal(), QString());
}

void TestCommande::couleursEtEmpilement()
{
    CommandeEssai c;
    c.afficherFenetre();
    // Reads the colour of whichever role the widget fills its background with, so the check holds
    // for frames and option buttons alike.
    const auto fond = [](QWidget *w) { return w->palette().color(w->backgroundRole()); };
    QCOMPARE(c.palette().color(QPalette::Window), QColor(192, 255, 255));
    QVERIFY(c.autoFillBackground());
    for (const char *nom : {"Frame1", "Option1_0", "Option1_1"}) {
        QWidget *w = trouver(c, QLatin1String(nom));
        QCOMPARE(fond(w), QColor(192, 192, 255));
        QVERIFY(w->autoFillBackground());
    }
    QCOMPARE(trouver(c, QStringLiteral("Label4"))->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(trouver(c, QStringLiteral("Label5"))->palette().color(QPalette::WindowText), QColor(0, 0, 192));
    const QPalette standard = paletteProgramme();
    QCOMPARE(trouver(c, QStringLiteral("Label1"))->palette().color(QPalette::WindowText),
             standard.color(QPalette::WindowText));
    for (const char *nom : {"Label1", "Label2", "Label4", "Label5"})
        QVERIFY(!trouver(c, QLatin1String(nom))->autoFillBackground());
    // The boxes and buttons keep the standard colours, not the window's.
    for (const char *nom : {"Text1_0", "Text2", "Text3"})
        QCOMPARE(trouver(c, QLatin1String(nom))->palette().color(QPalette::Base), standard.color(QPalette::Base));
    for (const char *nom : {"Command1", "Command2", "Command3"})
        QCOMPARE(trouver(c, QLatin1String(nom))->palette().color(QPalette::Button), standard.color(QPalette::Button));

    // The option buttons are drawn in front of the frame; the labels beneath
    // the boxes they reach under.
    for (const char *nom : {"Option1_0", "Option1_1"}) {
        QWidget *option = trouver(c, QLatin1String(nom));
        // The option buttons are children of the window, not of Frame1, and childAt at their
        // centre finds them, so they lie above the frame.
        QVERIFY(option->parentWidget() == &c);
        QCOMPARE(c.childAt(option->geometry().center()), option);
    }
    for (const char *nom : {"Text2", "Text3"}) {
        QWidget *boite = trouver(c, QLatin1String(nom));
        // Five pixels below the box's top-left corner both the box and a label reach: Label1 runs
        // from 1320 to 3012 twips and Text2 starts at 3000, Label2 runs to 3132. childAt must find
        // the box.
        QCOMPARE(c.childAt(boite->geometry().topLeft() + QPoint(0, 5)), boite);
    }
}

void TestCommande::ordreTabulation()
{
    CommandeEssai c;
    c.afficherFenetre();
    const QStringList attendu = {"Text1_0",   "Text1_1",   "Text1_2",  "Text1_3", "Text1_4",  "Text1_5",
                                 "Text1_6",   "Text1_7",   "Command1", "Arreter", "Command2", "Command3",
                                 "Option1_0", "Option1_1", "Text2",    "Text3",   "aide"};
    QStringList chaine;
    // Walks the focus chain from entry 0 until it comes back, keeping only widgets that take Tab
    // focus; the hidden entries and the hidden Arreter button are still in the chain, so the
    // expected order lists them.
    QWidget *w = entree(c, 0);
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            chaine << w->objectName();
        w = w->nextInFocusChain();
    } while (w != entree(c, 0));
    QCOMPARE(chaine, attendu);
    for (const char *nom : {"Frame1", "Label1", "Label2", "Label4", "Label5"})
        QCOMPARE(trouver(c, QLatin1String(nom))->focusPolicy(), Qt::NoFocus);

    // Tab skips the hidden entries in full step.
    QApplication::setActiveWindow(&c);
    entree(c, 3)->setFocus();
    QTest::keyClick(entree(c, 3), Qt::Key_Tab);
    // Tab from entry 3 passes over the hidden entries 4 to 7 and lands on Command1.
    QCOMPARE(c.focusWidget(), trouver(c, QStringLiteral("Command1")));
}

void TestCommande::execution_data()
{
    QTest::addColumn<bool>("demiPas");
    QTest::addColumn<QStringList>("entrees");
    QTest::addColumn<QString>("delai");  // null: as opened
    QTest::addColumn<QString>("cycles"); // null: as opened
    QTest::addColumn<QList<int>>("octets");
    QTest::addColumn<qint64>("attente");

    const QStringList abcd = {"1", "2", "4", "8"};
    const QString ouvert;
    // A run writes every entry of each cycle, then the first entry once more, then 0: two cycles
    // of four give ten bytes.
    QTest::newRow("exemple, 2 cycles") << false << abcd << "250"
                                       << "2" << QList<int>{1, 2, 4, 8, 1, 2, 4, 8, 1, 0} << qint64(250);
    // With no cycle to play, only the first entry and the closing 0 are written, and a negative
    // count does the same.
    QTest::newRow("0 cycle") << false << abcd << "250"
                             << "0" << QList<int>{1, 0} << qint64(250);
    QTest::newRow("-3 cycles") << false << abcd << "250"
                               << "-3" << QList<int>{1, 0} << qint64(250);
    // A count of 2,5 plays two cycles, as half-way values round to even.
    QTest::newRow("2,5 cycles") << false << abcd << "250"
                                << "2,5" << QList<int>{1, 2, 4, 8, 1, 2, 4, 8, 1, 0} << qint64(250);
    QTest::newRow("demi pas") << true << QStringList{"1", "3", "2", "6", "4", "12", "8", "9"} << "10"
                              << "1" << QList<int>{1, 3, 2, 6, 4, 12, 8, 9, 1, 0} << qint64(10);
    // In full step the hidden entries are neither read nor checked, whatever they hold.
    QTest::newRow("pas entier, entrées cachées invalides")
        << false << QStringList{"1", "2", "4", "8", "x", "99", "-1", ""} << "10"
        << "1" << QList<int>{1, 2, 4, 8, 1, 0} << qint64(10);
    // Half-way values round to the even neighbour, 7,5 to 8 and 6,5 to 6, and surrounding spaces
    // are ignored.
    QTest::newRow("arrondis au pair") << false << QStringList{"7,5", "6,5", "0,4", " 15 "} << "10"
                                      << "1" << QList<int>{8, 6, 0, 15, 8, 0} << qint64(10);
    // With nothing filled in, four zeros, the first entry again and the closing 0 are written,
    // with the default 1000 ms between them.
    QTest::newRow("fenêtre telle qu'ouverte")
        << false << QStringList() << ouvert << ouvert << QList<int>{0, 0, 0, 0, 0, 0} << qint64(1000);
    QTest::newRow("délai 0") << false << abcd << "0"
                             << "1" << QList<int>{1, 2, 4, 8, 1, 0} << qint64(0);
    // The delay also rounds half to even: 250,5 gives 250 and 250,6 gives 251.
    QTest::newRow("délai 250,5") << false << abcd << "250,5"
                                 << "0" << QList<int>{1, 0} << qint64(250);
    QTest::newRow("délai 250,6") << false << abcd << "250,6"
                                 << "0" << QList<int>{1, 0} << qint64(251);
    QTest::newRow("délai -0,4 arrondi à 0") << false << abcd << "-0,4"
                                            << "0" << QList<int>{1, 0} << qint64(0);
    QTest::newRow("délai maximal") << false << abcd << "2147483647"
                                   << "0" << QList<int>{1, 0} << qint64(2147483647);
    // Exponents are accepted: 1e2 reads as 100 ms and 1E0 as one cycle.
    QTest::newRow("exposants") << false << abcd << "1e2"
                               << "1E0" << QList<int>{1, 2, 4, 8, 1, 0} << qint64(100);
}

void TestCommande::execution()
{
    QFETCH(bool, demiPas);
    QFETCH(QStringList, entrees);
    QFETCH(QString, delai);
    QFETCH(QString, cycles);
    QFETCH(QList<int>, octets);
    QFETCH(qint64, attente);

    // Synchronous, so the journal is complete when the click returns.
    CommandeEssai c(attentesNotees(true));
    c.afficherFenetre();
    remplir(c, demiPas, entrees, delai, cycles);
    const QStringList avant = textes(c);
    QSignalSpy fin(&c, &Commande::executionTerminee);

    QTest::mouseClick(trouver(c, QStringLiteral("Command1")), Qt::LeftButton);

    // Each write but the last is followed by its wait.
    QStringList attendu;
    // For octets {1, 0} and attente 250 this builds "1", "t250", "0".
    for (int i = 0; i < octets.size(); ++i) {
        attendu << QString::number(octets[i]);
        if (i + 1 < octets.size())
            attendu << QStringLiteral("t%1").arg(attente);
    }
    QCOMPARE(journal(), attendu);
    QCOMPARE(c.avertissements, QStringList());
    QCOMPARE(fin.count(), 1);
    QCOMPARE(c.derniereFin(), FinSequence::Terminee);
    // Whatever the entries, a run leaves the port at 0.
    QCOMPARE(dorsal->registre(), std::uint8_t(0));
    QVERIFY(trouver(c, QStringLiteral("Command1"))->isEnabled());
    QVERIFY(!c.executionEnCours());
    QCOMPARE(c.windowTitle(), QStringLiteral("Commande automatique"));
    // A run changes none of the texts, and the mode stays as chosen.
    QCOMPARE(textes(c), avant);
    QCOMPARE(entree(c, 4)->isVisible(), demiPas);
}

void TestCommande::executionSurLeFil()
{
    // Not synchronous: the run goes on another thread while the test waits for its end.
    CommandeEssai c(attentesNotees(false));
    c.afficherFenetre();
    remplir(c, false, {"1", "2", "4", "8"}, "250", "2");
    QSignalSpy fin(&c, &Commande::executionTerminee);
    auto *executer = trouver<QPushButton>(c, QStringLiteral("Command1"));
    executer->setFocus();
    // Space on the focused button starts the run as a click does.
    QTest::keyClick(executer, Qt::Key_Space);
    // The run may have finished before this line; QSignalSpy::wait would wait for a further
    // emission, so the count is checked first.
    QVERIFY(fin.count() == 1 || fin.wait());
    QCOMPARE(texteJournal(), QStringLiteral("1 t250 2 t250 4 t250 8 t250 1 t250 2 t250 4 t250 8 t250 1 t250 0"));
    QVERIFY(executer->isEnabled());
    // The focus comes back to the button that started the run.
    QCOMPARE(c.focusWidget(), executer);
    QCOMPARE(c.windowTitle(), QStringLiteral("Commande automatique"));
}

void TestCommande::controle_data()
{
    QTest::addColumn<bool>("demiPas");
    QTest::addColumn<QStringList>("entrees");
    QTest::addColumn<QString>("delai");
    QTest::addColumn<QString>("cycles");
    QTest::addColumn<QString>("message");

    const QString nonNumerique = QStringLiteral("entrée non numérique !");
    const QString horsLimites = QStringLiteral("l'entier doit être compris entre 0 et 15 !");
    const QString temporisation = QStringLiteral("la temporisation doit être comprise entre 0 et 2147483647 ms !");
    const QStringList bons = {"1", "2", "4", "8"};

    // The rows show the order of the checks: the delay first, then the count, then the entries in
    // order, each row's message being that of the first check that fails.
    QTest::newRow("délai vide avant des entrées fausses") << false << QStringList{"x", "99"} << ""
                                                          << "1" << nonNumerique;
    QTest::newRow("délai non numérique avant l'entrée 2 à 99") << false << QStringList{"1", "2", "99", "8"} << "abc"
                                                               << "1" << nonNumerique;
    QTest::newRow("délai NaN") << false << bons << "nan"
                               << "1" << nonNumerique;
    QTest::newRow("délai 1 000 groupé") << false << bons << "1 000"
                                        << "1" << nonNumerique;
    QTest::newRow("délai -1") << false << bons << "-1"
                              << "1" << temporisation;
    // A delay of -0,6 is refused while -0,4 passes as 0, and 2147483647,5 is refused while the
    // maximum itself passes.
    QTest::newRow("délai -0,6") << false << bons << "-0,6"
                                << "1" << temporisation;
    QTest::newRow("délai 2147483648") << false << bons << "2147483648"
                                      << "1" << temporisation;
    QTest::newRow("délai 2147483647,5") << false << bons << "2147483647,5"
                                        << "1" << temporisation;
    QTest::newRow("délai 1e300") << false << bons << "1e300"
                                 << "1" << temporisation;
    QTest::newRow("délai hors bornes avant un compte faux") << false << bons << "-5"
                                                            << "x" << temporisation;
    QTest::newRow("compte vide") << false << bons << "10"
                                 << "" << nonNumerique;
    QTest::newRow("compte inf") << false << bons << "10"
                                << "inf" << nonNumerique;
    QTest::newRow("compte -inf") << false << bons << "10"
                                 << "-inf" << nonNumerique;
    QTest::newRow("compte avant les entrées") << false << QStringList{"20"} << "10"
                                              << "deux" << nonNumerique;
    QTest::newRow("entrée 0 à 20 avant l'entrée 1 lettre") << false << QStringList{"20", "a", "4", "8"} << "10"
                                                           << "1" << horsLimites;
    QTest::newRow("entrée 16") << false << QStringList{"1", "16"} << "10"
                               << "1" << horsLimites;
    QTest::newRow("entrée 15,5") << false << QStringList{"15,5"} << "10"
                                 << "1" << horsLimites;
    QTest::newRow("entrée -1") << false << QStringList{"1", "2", "4", "-1"} << "10"
                               << "1" << horsLimites;
    // For an entry, -0,5 is refused.
    QTest::newRow("entrée -0,5") << false << QStringList{"-0,5"} << "10"
                                 << "1" << horsLimites;
    QTest::newRow("entrée vide") << false << QStringList{"1", ""} << "10"
                                 << "1" << nonNumerique;
    QTest::newRow("entrée NaN") << false << QStringList{"NaN"} << "10"
                                << "1" << nonNumerique;
    QTest::newRow("entrée inf") << false << QStringList{"inf"} << "10"
                                << "1" << nonNumerique;
    QTest::newRow("entrée point décimal") << false << QStringList{"2.5"} << "10"
                                          << "1" << nonNumerique;
    QTest::newRow("entrée hexadécimale") << false << QStringList{"0x1"} << "10"
                                         << "1" << nonNumerique;
    QTest::newRow("demi pas, entrée 5 lettre") << true << QStringList{"1", "2", "4", "8", "1", "x", "4", "8"} << "10"
                                               << "1" << nonNumerique;
    QTest::newRow("demi pas, entrée 7 à 16") << true << QStringList{"1", "2", "4", "8", "1", "2", "4", "16"} << "10"
                                             << "1" << horsLimites;
}

void TestCommande::controle()
{
    QFETCH(bool, demiPas);
    QFETCH(QStringList, entrees);
    QFETCH(QString, delai);
    QFETCH(QString, cycles);
    QFETCH(QString, message);

    // Synchronous, so nothing written by the click would be in the journal before the checks.
    CommandeEssai c(attentesNotees(true));
    c.afficherFenetre();
    remplir(c, demiPas, entrees, delai, cycles);
    const QStringList avant = textes(c);
    QSignalSpy fin(&c, &Commande::executionTerminee);

    QTest::mouseClick(trouver(c, QStringLiteral("Command1")), Qt::LeftButton);

    // Exactly one warning per click, and nothing written, no finish signalled.
    QCOMPARE(c.avertissements, QStringList{message});
    QCOMPARE(journal(), QStringList());
    QCOMPARE(fin.count(), 0);
    QVERIFY(trouver(c, QStringLiteral("Command1"))->isEnabled());
    QCOMPARE(textes(c), avant);

    // The same boxes warn again on the next click: nothing was kept.
    QTest::mouseClick(trouver(c, QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(c.avertissements, (QStringList{message, message}));
    QCOMPARE(journal(), QStringList());
}

void TestCommande::boiteDAvertissement()
{
    // The real Commande shows a modal box inside the click, which blocks until something closes
    // it.
    Commande c; // the real warning
    c.afficherFenetre();
    trouver<QLineEdit>(c, QStringLiteral("Text2"))->setText(QStringLiteral("x"));
    QString titre, texte;
    QMessageBox::Icon icone = QMessageBox::Warning;
    QList<QAbstractButton *> boutons;
    bool modale = false;
    QTimer guetteur;
    // The timer keeps firing inside the box's own event loop; it records the first visible box's
    // title, text, icon, buttons and modality, then closes it by Ok, or by reject if it has none,
    // so the click can return.
    connect(&guetteur, &QTimer::timeout, this, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *boite = qobject_cast<QMessageBox *>(w);
            if (!boite || !boite->isVisible())
                continue;
            titre = boite->windowTitle();
            texte = boite->text();
            icone = boite->icon();
            boutons = boite->buttons();
            modale = boite->isModal();
            if (QAbstractButton *ok = boite->button(QMessageBox::Ok))
                ok->click();
            else
                boite->reject();
        }
    });
    guetteur.start(10);
    QTest::mouseClick(trouver(c, QStringLiteral("Command1")), Qt::LeftButton);
    guetteur.stop();
    QCOMPARE(titre, QStringLiteral("Avertissement"));
    QCOMPARE(texte, QStringLiteral("entrée non numérique !"));
    // The box shows no icon and a single button.
    QCOMPARE(icone, QMessageBox::NoIcon);
    QCOMPARE(boutons.size(), 1);
    QVERIFY(modale);
    QCOMPARE(journal(), QStringList());
    QVERIFY(trouver(c, QStringLiteral("Command1"))->isEnabled());
}

void TestCommande::changementDeMode()
{
    CommandeEssai c;
    c.afficherFenetre();
    QWidget *pasEntier = trouver(c, QStringLiteral("Option1_0"));
    QWidget *demiPas = trouver(c, QStringLiteral("Option1_1"));
    // Per entry 4 to 7: shown and enabled, or hidden and disabled.
    const auto visibles = [&c] {
        QList<QPair<bool, bool>> v;
        for (int n = 4; n < 8; ++n)
            v << qMakePair(entree(c, n)->isVisible(), entree(c, n)->isEnabled());
        return v;
    };
    const QList<QPair<bool, bool>> montrees(4, {true, true}), cachees(4, {false, false});

    QTest::mouseClick(demiPas, Qt::LeftButton);
    QCOMPARE(visibles(), montrees);
    QCOMPARE(textes(c), defauts);
    QTest::mouseClick(demiPas, Qt::LeftButton); // already selected: nothing changes
    QCOMPARE(visibles(), montrees);

    entree(c, 6)->setFocus();
    // The cursor sits after the existing "0", so typing 7 gives "07".
    QTest::keyClicks(entree(c, 6), QStringLiteral("7"));
    QCOMPARE(entree(c, 6)->text(), QStringLiteral("07"));
    // Full step hides and disables entries 4 to 7 but keeps their text, which is there again when
    // half step comes back.
    QTest::mouseClick(pasEntier, Qt::LeftButton);
    QCOMPARE(visibles(), cachees);
    QTest::mouseClick(pasEntier, Qt::LeftButton);
    QCOMPARE(visibles(), cachees);
    QTest::mouseClick(demiPas, Qt::LeftButton);
    QCOMPARE(visibles(), montrees);
    QCOMPARE(entree(c, 6)->text(), QStringLiteral("07"));
    QCOMPARE(journal(), QStringList());
}

void TestCommande::remiseAZero()
{
    CommandeEssai c;
    c.afficherFenetre();
    // A byte written straight to the port, then forgotten by the journal, so only what the window
    // writes would show.
    DlPortWritePortUchar(ADRESSE_PORT, 9);
    dorsal->oublier();

    // Full step: the hidden entries are cleared too.
    remplir(c, true, {"1", "2", "3", "4", "5", "6", "7", "8"}, "5", "3");
    // Back to full step with the texts untouched, so the reset must also clear the hidden entries.
    remplir(c, false, {}, QString(), QString());
    QTest::mouseClick(trouver(c, QStringLiteral("Command3")), Qt::LeftButton);
    QStringList attendu = defauts;
    // The reset keeps the delay and the cycle count; only the entries go back to 0.
    attendu[8] = QStringLiteral("5");
    attendu[9] = QStringLiteral("3");
    QCOMPARE(textes(c), attendu);
    QVERIFY(!entree(c, 4)->isVisible());
    // Switching to half step shows entries 4 to 7 already cleared.
    QTest::mouseClick(trouver(c, QStringLiteral("Option1_1")), Qt::LeftButton);
    QCOMPARE(textes(c), attendu);

    // Half step: the mode stays.
    remplir(c, true, {"1", "2", "3", "4", "5", "6", "7", "8"}, QString(), QString());
    QTest::mouseClick(trouver(c, QStringLiteral("Command3")), Qt::LeftButton);
    QCOMPARE(textes(c), attendu);
    QVERIFY(entree(c, 7)->isVisible());
    QVERIFY(trouver<QRadioButton>(c, QStringLiteral("Option1_1"))->isChecked());
    QCOMPARE(journal(), QStringList());
    // The reset writes nothing: the port keeps the 9 written before.
    QCOMPARE(dorsal->registre(), std::uint8_t(9));
}

void TestCommande::fin()
{
    CommandeEssai c(attentesNotees(true));
    c.afficherFenetre();
    // The port holds 6 before Fin, so the journal reads the direct write then Fin's own.
    DlPortWritePortUchar(ADRESSE_PORT, 6);
    remplir(c, true, {"1", "2", "3", "4", "5", "6", "7", "8"}, "5", "3");
    c.move(400, 300);
    c.resize(300, 400);

    QTest::mouseClick(trouver(c, QStringLiteral("Command2")), Qt::LeftButton);
    // Fin writes 0 to the port and hides the window.
    QCOMPARE(texteJournal(), QStringLiteral("6 0"));
    QCOMPARE(dorsal->registre(), std::uint8_t(0));
    QVERIFY(!c.isVisible());

    // Back with the layout's contents, in full step, where the layout puts it.
    c.afficherFenetre();
    QVERIFY(c.isVisible());
    QCOMPARE(textes(c), defauts);
    QVERIFY(trouver<QRadioButton>(c, QStringLiteral("Option1_0"))->isChecked());
    QVERIFY(!trouver<QRadioButton>(c, QStringLiteral("Option1_1"))->isChecked());
    for (int n = 0; n < 8; ++n)
        QCOMPARE(entree(c, n)->isVisible(), n < 4);
    // The place and size set before Fin are not kept.
    QCOMPARE(c.geometry(), QRect(197, 82, 249, 339));
    QCOMPARE(c.focusWidget(), entree(c, 0));
    QCOMPARE(texteJournal(), QStringLiteral("6 0"));

    // Full step again: a run plays four entries.
    remplir(c, false, {"1", "2", "3", "4"}, "0", "1");
    // Only the run's writes are left to compare.
    dorsal->oublier();
    QTest::mouseClick(trouver(c, QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(texteJournal(), QStringLiteral("1 t0 2 t0 3 t0 4 t0 1 t0 0"));
}

void TestCommande::finQuandLEcritureEchoue()
{
    CommandeEssai c;
    c.afficherFenetre();
    QStringList defautsSignales;
    // Counts each port fault reported through the default handler.
    definirGestionnaireDefaut([&](ErreurPort, const std::string &, const std::string &) { defautsSignales << "x"; });
    entree(c, 0)->setText(QStringLiteral("5"));
    // Every write from the first one fails.
    dorsal->echouerAPartirDe(0);
    QTest::mouseClick(trouver(c, QStringLiteral("Command2")), Qt::LeftButton);
    // The 0 written by Fin is noted as failed.
    QCOMPARE(texteJournal(), QStringLiteral("0!"));
    QCOMPARE(defautsSignales.size(), 1);
    // Still open and as it was: the lines are not known to be clear.
    QVERIFY(c.isVisible());
    QCOMPARE(entree(c, 0)->text(), QStringLiteral("5"));
}

void TestCommande::fermetureParLaBarreDeTitre()
{
    CommandeEssai c;
    c.afficherFenetre();
    DlPortWritePortUchar(ADRESSE_PORT, 6);
    remplir(c, true, {"1", "2"}, "5", "3");
    // The title bar's close is accepted and, unlike Fin, writes nothing: the port keeps 6.
    QVERIFY(c.close());
    QVERIFY(!c.isVisible());
    QCOMPARE(texteJournal(), QStringLiteral("6"));
    QCOMPARE(dorsal->registre(), std::uint8_t(6));

    // Reopening after such a close gives the opening texts and full step.
    c.afficherFenetre();
    QCOMPARE(textes(c), defauts);
    QVERIFY(trouver<QRadioButton>(c, QStringLiteral("Option1_0"))->isChecked());
    QVERIFY(!entree(c, 4)->isVisible());
    QCOMPARE(texteJournal(), QStringLiteral("6"));
}

void TestCommande::reouvertureSansChangement()
{
    CommandeEssai c;
    c.afficherFenetre();
    remplir(c, true, {"1", "2", "3", "4", "5", "6", "7", "8"}, "5", "3");
    c.move(400, 300);
    const QStringList avant = textes(c);
    const QRect place = c.geometry();
    QWidget *focus = entree(c, 5);
    focus->setFocus();
    // Minimized, then shown again: texts, place, mode and focus are all kept, and nothing is
    // written.
    c.showMinimized();

    c.afficherFenetre();
    QVERIFY(c.isVisible());
    QVERIFY(!c.isMinimized());
    QCOMPARE(textes(c), avant);
    QCOMPARE(c.geometry(), place);
    QVERIFY(trouver<QRadioButton>(c, QStringLiteral("Option1_1"))->isChecked());
    QVERIFY(entree(c, 7)->isVisible());
    QCOMPARE(c.focusWidget(), focus);
    QCOMPARE(journal(), QStringList());
}

void TestCommande::uneSeuleFenetre()
{
    Form1 form1;
    form1.show();
    QPushButton *enregistrer = form1.findChild<QPushButton *>(QStringLiteral("Command1"));
    QVERIFY(enregistrer);
    QCOMPARE(enregistrer->text(), QStringLiteral("Enregistrer une séquence"));
    // Form1's Command1 opens the command window; a second click brings back the same window with
    // its text rather than a new one.
    QTest::mouseClick(enregistrer, Qt::LeftButton);
    Commande *premiere = form1.commande();
    QVERIFY(premiere && premiere->isVisible());
    entree(*premiere, 0)->setText(QStringLiteral("3"));
    QTest::mouseClick(enregistrer, Qt::LeftButton);
    QCOMPARE(form1.commande(), premiere);
    QCOMPARE(entree(*premiere, 0)->text(), QStringLiteral("3"));
    int fenetres = 0;
    // Exactly one command window among the top-level widgets, and it has no parent.
    for (QWidget *w : QApplication::topLevelWidgets())
        fenetres += qobject_cast<Commande *>(w) ? 1 : 0;
    QCOMPARE(fenetres, 1);
    QVERIFY(!premiere->parentWidget());
}

void TestCommande::arret_data()
{
    // Each row stops the same run in one way; everything checked afterwards is common to them all.
    QTest::addColumn<FaconDArreter>("facon");
    QTest::newRow("Échap dans la fenêtre") << FaconDArreter::EchapDansLaFenetre;
    QTest::newRow("Échap dans une autre fenêtre") << FaconDArreter::EchapAilleurs;
    QTest::newRow("arreterExecution()") << FaconDArreter::ParLeProgramme;
    QTest::newRow("clic sur Arrêter") << FaconDArreter::BoutonArreter;
    QTest::newRow("Entrée sur Arrêter") << FaconDArreter::EntreeSurArreter;
}

void TestCommande::arret()
{
    QFETCH(FaconDArreter, facon);

    CommandeEssai c; // the system's clock: a minute per step
    c.afficherFenetre();
    // A minute per step and 100 cycles: the run is still in its first wait when it is stopped.
    remplir(c, false, {"1", "2", "4", "8"}, "60000", "100");
    // A second top-level window, to check that input there is held off during the run.
    QPushButton autre(QStringLiteral("autre"));
    autre.show();
    QSignalSpy clicsAutre(&autre, &QPushButton::clicked);
    QSignalSpy fin(&c, &Commande::executionTerminee);
    auto *executer = trouver<QPushButton>(c, QStringLiteral("Command1"));
    auto *arreter = trouver<QPushButton>(c, QStringLiteral("Arreter"));
    QVERIFY(!arreter->isVisible());
    // Keys reach the window and focus moves only once it is active.
    QApplication::setActiveWindow(&c);
    QVERIFY(QTest::qWaitForWindowActive(&c));

    QTest::mouseClick(executer, Qt::LeftButton);
    // The run is on another thread; QTRY retries until its first write shows.
    QTRY_COMPARE(texteJournal(), QStringLiteral("1"));
    QVERIFY(c.executionEnCours());
    QVERIFY(!executer->isEnabled());
    // While running, the title mentions Échap.
    QVERIFY(c.windowTitle().contains(QStringLiteral("Échap")));

    // "Arrêter" under "Exécuter", as wide, clear of every other control, and
    // focused in its place.
    QVERIFY(arreter->isVisible());
    QCOMPARE(arreter->text(), QStringLiteral("Arrêter"));
    QCOMPARE(arreter->x(), executer->x());
    QCOMPARE(arreter->width(), executer->width());
    QVERIFY(arreter->y() > executer->geometry().bottom());
    QVERIFY(c.rect().contains(arreter->geometry()));
    // Only direct children are compared with the Arrêter button.
    for (QWidget *autreControle : c.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (autreControle != arreter && autreControle->isVisible())
            QVERIFY2(!autreControle->geometry().intersects(arreter->geometry()),
                     qPrintable(autreControle->objectName()));
    QCOMPARE(c.focusWidget(), arreter);
    // Keys other than those that click it do nothing.
    QTest::keyClick(arreter, Qt::Key_Tab);
    QCOMPARE(c.focusWidget(), arreter);

    // Nothing else has any effect until the run ends.
    QTest::mouseClick(&autre, Qt::LeftButton);
    QTest::keyClick(&autre, Qt::Key_Space);
    QCOMPARE(clicsAutre.count(), 0);
    // Closing is refused for both windows while the run lasts.
    QVERIFY(!c.close());
    QVERIFY(!autre.close());
    QVERIFY(c.isVisible() && autre.isVisible());
    QTest::mouseClick(trouver(c, QStringLiteral("Option1_1")), Qt::LeftButton);
    // The mode click, the typed 9, Fin and the reset are all ignored: full step stays, entry 0
    // still reads 1 and nothing more is written.
    QVERIFY(trouver<QRadioButton>(c, QStringLiteral("Option1_0"))->isChecked());
    QVERIFY(!entree(c, 4)->isVisible());
    QTest::keyClicks(entree(c, 0), QStringLiteral("9"));
    QCOMPARE(entree(c, 0)->text(), QStringLiteral("1"));
    QTest::mouseClick(trouver(c, QStringLiteral("Command2")), Qt::LeftButton);
    QTest::mouseClick(trouver(c, QStringLiteral("Command3")), Qt::LeftButton);
    QVERIFY(c.isVisible());
    QCOMPARE(texteJournal(), QStringLiteral("1"));
    QCOMPARE(fin.count(), 0);

    if (facon == FaconDArreter::ParLeProgramme)
        c.arreterExecution();
    else if (facon == FaconDArreter::BoutonArreter)
        QTest::mouseClick(arreter, Qt::LeftButton);
    else if (facon == FaconDArreter::EntreeSurArreter) {
        // The clicks above, sent straight to their controls, moved the focus.
        arreter->setFocus();
        // The keypad's Enter, with its modifier, clicks the focused Arrêter button.
        QTest::keyClick(arreter, Qt::Key_Enter, Qt::KeypadModifier);
    } else
        QTest::keyClick(facon == FaconDArreter::EchapAilleurs ? static_cast<QWidget *>(&autre) : entree(c, 0),
                        Qt::Key_Escape);
    // As before, the end may already have been signalled.
    QVERIFY(fin.count() == 1 || fin.wait());
    // The wait is cut short and 0 is written at once, with no wait noted between.
    QCOMPARE(texteJournal(), QStringLiteral("1 0"));
    QCOMPARE(dorsal->registre(), std::uint8_t(0));
    QCOMPARE(c.derniereFin(), FinSequence::Arretee);
    QVERIFY(executer->isEnabled());
    QVERIFY(!arreter->isVisible());
    // The focus goes back to Exécuter and the Arrêter button is hidden again.
    QCOMPARE(c.focusWidget(), executer);
    QVERIFY(!c.executionEnCours());
    QCOMPARE(c.windowTitle(), QStringLiteral("Commande automatique"));

    // With no run, a stop request does nothing.
    c.arreterExecution();
    // Lets any queued finish through, so a second emission would be counted.
    QCoreApplication::processEvents();
    QCOMPARE(fin.count(), 1);
    QCOMPARE(texteJournal(), QStringLiteral("1 0"));

    // Usable again, every window.
    QTest::mouseClick(&autre, Qt::LeftButton);
    QCOMPARE(clicsAutre.count(), 1);
    QTest::mouseClick(trouver(c, QStringLiteral("Option1_1")), Qt::LeftButton);
    QVERIFY(entree(c, 4)->isVisible());
    // The other window can now be closed.
    QVERIFY(autre.close());
}

void TestCommande::echecDEcriturePendantUneExecution()
{
    // The run is on another thread, so the handler may be called from there; the mutex guards the
    // list it appends to.
    CommandeEssai c(attentesNotees(false));
    c.afficherFenetre();
    remplir(c, false, {"1", "2", "4", "8"}, "250", "5");
    QStringList defautsSignales;
    std::mutex verrou;
    definirGestionnaireDefaut([&](ErreurPort, const std::string &, const std::string &) {
        std::lock_guard<std::mutex> garde(verrou);
        defautsSignales << "x";
    });
    dorsal->echouerAPartirDe(2); // the third write
    QSignalSpy fin(&c, &Commande::executionTerminee);

    QTest::mouseClick(trouver(c, QStringLiteral("Command1")), Qt::LeftButton);
    QVERIFY(fin.count() == 1 || fin.wait());
    // The run ends at the failed write: no wait follows it and no 0 is written.
    QCOMPARE(texteJournal(), QStringLiteral("1 t250 2 t250 4!"));
    QCOMPARE(c.derniereFin(), FinSequence::EchecEcriture);
    QCOMPARE(defautsSignales.size(), 1);
    QVERIFY(trouver(c, QStringLiteral("Command1"))->isEnabled());
    QCOMPARE(c.windowTitle(), QStringLiteral("Commande automatique"));
    // With the run over, the window closes normally.
    QVERIFY(c.close());
}

void TestCommande::destructionPendantUneExecution()
{
    // Held in a unique_ptr so the window can be destroyed in the middle of its run.
    auto c = std::make_unique<CommandeEssai>();
    c->afficherFenetre();
    remplir(*c, false, {"1", "2", "4", "8"}, "60000", "1000");
    QTest::mouseClick(trouver(*c, QStringLiteral("Command1")), Qt::LeftButton);
    QTRY_COMPARE(texteJournal(), QStringLiteral("1"));
    // Destroying the window while the run waits stops it and writes 0 before returning, as the
    // journal read straight after shows.
    c.reset();
    // The run was stopped and the lines cleared; the program takes input again.
    QCOMPARE(texteJournal(), QStringLiteral("1 0"));
    QPushButton autre(QStringLiteral("autre"));
    autre.show();
    QSignalSpy clics(&autre, &QPushButton::clicked);
    // Clicks elsewhere work again, so input is no longer held off.
    QTest::mouseClick(&autre, Qt::LeftButton);
    QCOMPARE(clics.count(), 1);
    // Flushes events still pending before the test ends.
    QCoreApplication::processEvents();
}

// Builds the QApplication and runs the private slots in the order they are declared.
QTEST_MAIN(TestCommande)
#include "test_commande.moc"
