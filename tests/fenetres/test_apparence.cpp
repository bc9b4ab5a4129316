/*
 * Grabs every window and dialog under the program's own appearance, then sets a dark palette and a
 * bold, italic, widened font for the whole application and for many control classes. It then
 * checks that each window, built again, has the same font resolution, palette colours and pixels.
 * `fenetres` maps each name to a builder that constructs, grabs and destroys its window.
 * initTestCase fills the references before switching the theme, and the theme is never undone, so
 * that order is required. Modal dialogs are grabbed from a zero-delay timer that runs while they
 * are open and then closes them.
 */
#include "commun/faux_dorsal.h"
#include "fenetres/banc/banc_simule.h"
#include "fenetres/carte/choix_carte.h"
#include "fenetres/chronogramme/export_en_fond.h"
#include "fenetres/chronogramme/fenetre_chronogramme.h"
#include "fenetres/chronogramme/vue_chronogramme.h"
#include "fenetres/commande/commande.h"
#include "fenetres/commun.h"
#include "fenetres/dispositif/dispositif.h"
#include "fenetres/form1/form1.h"
#include "fenetres/lancement.h"
#include "fenetres/guide/guide.h"
#include "fenetres/vitesse/fenetre_vitesse.h"
#include "port/journal.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace moteur;

namespace {

// A dark desktop theme: light text on dark grounds in every group, for the
// whole program and for some kinds of control on their own, as platform
// themes give them.
QPalette paletteSombre()
{
    // The colour given to the constructor seeds every role, and the loop then overrides the main
    // roles identically in the three groups.
    QPalette p(QColor(53, 53, 53));
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Window, QColor(40, 40, 40));
        p.setColor(g, QPalette::WindowText, Qt::white);
        p.setColor(g, QPalette::Base, QColor(25, 25, 25));
        p.setColor(g, QPalette::AlternateBase, QColor(53, 53, 53));
        p.setColor(g, QPalette::Text, Qt::white);
        p.setColor(g, QPalette::Button, QColor(60, 60, 60));
        p.setColor(g, QPalette::ButtonText, Qt::white);
        p.setColor(g, QPalette::Highlight, QColor(255, 140, 0));
        p.setColor(g, QPalette::HighlightedText, Qt::black);
        p.setColor(g, QPalette::Light, QColor(90, 90, 90));
        p.setColor(g, QPalette::Midlight, QColor(70, 70, 70));
        p.setColor(g, QPalette::Dark, QColor(20, 20, 20));
        p.setColor(g, QPalette::Mid, QColor(30, 30, 30));
        p.setColor(g, QPalette::Shadow, Qt::black);
    }
    return p;
}

// A theme's font: another family, larger, bold and italic, widened.
QFont policeTheme()
{
    // Family, pixel size, weight, style, stretch and spacing all differ from a plain font, so any
    // attribute a window leaves unset would show up in the grab or the resolve mask.
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(17);
    f.setBold(true);
    f.setItalic(true);
    f.setStretch(QFont::Expanded);
    f.setLetterSpacing(QFont::PercentageSpacing, 120);
    return f;
}

void appliquerThemeSombre()
{
    const QPalette sombre = paletteSombre();
    QApplication::setPalette(sombre);
    QApplication::setFont(policeTheme());
    for (const char *classe : {"QPushButton", "QLineEdit", "QLabel", "QRadioButton", "QGroupBox", "QMessageBox",
                               "QCheckBox", "QTabWidget", "QTabBar", "QTableWidget", "QHeaderView", "QComboBox",
                               "QFileDialog", "QDialog", "QTreeWidget", "QTreeView", "QProgressDialog"}) {
        // Class-specific palettes and fonts apply to widgets of those classes in addition to the
        // application-wide setting, so each listed kind of control meets the theme directly.
        QApplication::setPalette(sombre, classe);
        QApplication::setFont(policeTheme(), classe);
    }
}

// Each window as it first shows, grabbed.
struct Vue
{
    QImage image;
    QFont police;
    QPalette palette;
};

Vue saisir(QWidget &fenetre)
{
    // The font and palette are those of the top-level window at grab time, and the image covers it
    // with all its children.
    return {fenetre.grab().toImage(), fenetre.font(), fenetre.palette()};
}

// One shared empty journal lets the bench and the timing diagram show no recorded writes in every
// build.
const JournalEcritures journalVide(16);

// The timing diagram on an empty journal, its axis set, so that two
// openings show the same.
struct Chronogramme
{
    // Declared before `fenetre`, because members initialise in declaration order and the window's
    // initializer reads `origine`.
    std::int64_t origine = JournalEcritures::maintenantNs();
    FenetreChronogramme fenetre{journalVide, nullptr, true, origine};

    Chronogramme()
    {
        // A fixed size keeps the reference and the themed grab the same dimensions, since images
        // of different sizes never compare equal.
        fenetre.resize(900, 560);
        fenetre.show();
        fenetre.vue()->definirSuivi(false);
        VueTemps v;
        v.debutMs = -10000.0; // the recording, at 0, out of view: its first dot falls where the clock says
        fenetre.vue()->definirVue(v);
    }
    Vue onglet(int n)
    {
        // Index 0 is the main tab and index 1 the phases tab, as the map's keys use them.
        fenetre.findChild<QTabWidget *>(QStringLiteral("onglets"))->setCurrentIndex(n);
        return saisir(fenetre);
    }
};

// The dialog that `ouvrir` opens modally, grabbed then closed. Without
// `image`, its picture is left out (a file dialog lists a folder as it reads it).
Vue dialogue(const std::function<void()> &ouvrir, bool image = true)
{
    Vue vue;
    // The timer fires only once `ouvrir` enters the dialog's modal loop. The lambda grabs the
    // active modal widget and calls done(0), which lets `ouvrir` return, so capturing `vue` by
    // reference is valid. If no modal widget exists, QVERIFY2 records the failure and leaves only
    // the lambda.
    QTimer::singleShot(0, [&] {
        QWidget *d = QApplication::activeModalWidget();
        QVERIFY2(d, "no modal dialog");
        vue = saisir(*d);
        // A cleared image makes both sides null in the pixel comparison, so only font and palette
        // are checked for these rows.
        if (!image)
            vue.image = QImage();
        if (auto *dialog = qobject_cast<QDialog *>(d))
            dialog->done(0);
    });
    ouvrir();
    return vue;
}

std::map<QString, std::function<Vue()>> fenetres()
{
    // Built anew on each call, so every builder constructs its window on the stack and destroys it
    // after the grab.
    return {
        {QStringLiteral("Form1"),
         [] {
             Form1 f;
             f.show();
             return saisir(f);
         }},
        {QStringLiteral("Commande"),
         [] {
             Commande c;
             c.afficherFenetre();
             return saisir(c);
         }},
        {QStringLiteral("Commande en demi pas"),
         [] {
             Commande c;
             c.afficherFenetre();
             // The same window after clicking Option1_1, grabbed as the half-step row.
             c.findChild<QAbstractButton *>(QStringLiteral("Option1_1"))->click();
             return saisir(c);
         }},
        {QStringLiteral("Dispositif"),
         [] {
             Dispositif d;
             d.afficherFenetre();
             return saisir(d);
         }},
        {QStringLiteral("BancSimule"),
         [] {
             BancSimule b(journalVide);
             b.show();
             return saisir(b);
         }},
        {QStringLiteral("Commande, avertissement"),
         [] {
             Commande c;
             c.afficherFenetre();
             // A non-numeric timing in Text2 is what makes Command1 open the warning that
             // `dialogue` grabs.
             c.findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(QStringLiteral("vite"));
             return dialogue([&] { c.findChild<QPushButton *>(QStringLiteral("Command1"))->click(); });
         }},
        {QStringLiteral("Port parallèle, échec d'ouverture"),
         [] {
             return dialogue([] {
                 proposerSimulationBoite(QStringLiteral("Le port parallèle /dev/parport0 n'a pas pu être ouvert."));
             });
         }},
        {QStringLiteral("ChoixCarte"),
         [] {
             ChoixCarte choix([] {
                 // One port with a description, maker and USB ids and one with empty strings and
                 // nullopt ids, so both kinds of entry appear in the list.
                 return std::vector<PortSerie>{
                     {"/dev/ttyACM0", QStringLiteral("ttyACM0"), QStringLiteral("Arduino Uno"),
                      QStringLiteral("Arduino (www.arduino.cc)"), 0x2341, 0x0043},
                     {"/dev/ttyS0", QStringLiteral("ttyS0"), QString(), QString(), std::nullopt, std::nullopt}};
             });
             choix.show();
             return saisir(choix);
         }},
        {QStringLiteral("Chronogramme"), [] { return Chronogramme().onglet(0); }},
        {QStringLiteral("Chronogramme, phases"), [] { return Chronogramme().onglet(1); }},
        {QStringLiteral("Chronogramme, export impossible"),
         [] {
             Chronogramme c;
             return dialogue([&] {
                 // The target folder does not exist, so the export cannot write and the error
                 // dialog is what gets grabbed.
                 c.fenetre.exporterVers(QStringLiteral("/dossier-absent/essai.csv"), FormatExport::Csv,
                                        FenetreChronogramme::Plage::ToutLHistorique);
             });
         }},
        {QStringLiteral("Chronogramme, progression de l'export"),
         [] {
             Chronogramme c;
             // The progress dialog is held by the unique_ptr here and destroyed after the grab;
             // the value 40 shows a partly filled bar.
             std::unique_ptr<QProgressDialog> d(
                 ExportEnFond::nouvelleProgression(&c.fenetre, QStringLiteral("/tmp/chronogramme.png")));
             d->setValue(40);
             return saisir(*d);
         }},
        {QStringLiteral("Guide"),
         [] {
             Guide g;
             g.afficherPage(QStringLiteral("une-phase.html"));
             return saisir(g);
         }},
        {QStringLiteral("Guide, fiche impossible"),
         [] {
             Guide g;
             g.show();
             return dialogue([&] { g.enregistrerFiche(false, QStringLiteral("/dossier-absent/fiche.pdf")); });
         }},
        {QStringLiteral("Guide, dialogue de la fiche"),
         [] {
             Guide g;
             g.show();
             return dialogue([&] { g.suivreLien(QUrl(QStringLiteral("action:fiche-pdf/eleve"))); }, false);
         }},
        {QStringLiteral("Chronogramme, dialogue d'export"),
         [] {
             Chronogramme c;
             return dialogue([&] { c.fenetre.findChild<QPushButton *>(QStringLiteral("exporter"))->click(); }, false);
         }},
        {QStringLiteral("Essai de vitesse"),
         [] {
             FenetreVitesse f(FenetreVitesse::SequenceFenetre{});
             f.resize(900, 560);
             f.show();
             return saisir(f);
         }},
        {QStringLiteral("Essai de vitesse, mauvaise valeur"),
         [] {
             FenetreVitesse f(FenetreVitesse::SequenceFenetre{});
             // A non-numeric point count, so that lancerEssai opens a modal dialog for `dialogue`
             // to grab.
             f.findChild<QLineEdit *>(QStringLiteral("points"))->setText(QStringLiteral("beaucoup"));
             return dialogue([&] { f.lancerEssai(); });
         }},
    };
}

} // namespace

// Under a dark desktop theme that also sets its fonts, every window shows
// exactly what it shows under the default.
class TestApparence : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void themeSansEffet_data();
    void themeSansEffet();

private:
    // Keyed by the same names as `fenetres()`, and filled once in initTestCase under the default
    // appearance.
    std::map<QString, Vue> references_;
};

void TestApparence::initTestCase()
{
    installerDorsal(std::make_unique<FauxDorsal>());
    appliquerApparence();
    for (const auto &[nom, construire] : fenetres()) {
        references_[nom] = construire();
        // A null image is accepted only for rows whose name contains "dialogue", which are the
        // rows grabbed with `image` false.
        QVERIFY2(!references_[nom].image.isNull() || nom.contains(QLatin1String("dialogue")), qPrintable(nom));
    }
    // Once set, the theme stays for the rest of this program.
    appliquerThemeSombre();
}

void TestApparence::cleanupTestCase()
{
    installerDorsal(nullptr);
}

void TestApparence::themeSansEffet_data()
{
    QTest::addColumn<QString>("nom");
    // Rows come from the same map keys, so every reference gets exactly one row and `at` in the
    // test cannot miss.
    for (const auto &[nom, construire] : fenetres())
        QTest::newRow(qPrintable(nom)) << nom;
}

void TestApparence::themeSansEffet()
{
    QFETCH(QString, nom);
    const Vue reference = references_.at(nom);
    const Vue vue = fenetres().at(nom)();
    // Every attribute is the window's own, none left to the theme (the list
    // of families stands for the single family).
    QCOMPARE(vue.police.resolveMask() | QFont::FamilyResolved, uint(QFont::AllPropertiesResolved));
    // Eight text and ground roles are compared in all three colour groups against the default
    // run's colours.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (QPalette::ColorRole r :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Base, QPalette::Window,
              QPalette::Button, QPalette::Highlight, QPalette::HighlightedText})
            QCOMPARE(vue.palette.color(g, r), reference.palette.color(g, r));
    // On a pixel mismatch, both images are written to the temporary folder as theme-<name>.png and
    // defaut-<name>.png before the row fails.
    if (vue.image != reference.image) {
        vue.image.save(QDir::temp().filePath(QStringLiteral("theme-%1.png").arg(nom)));
        reference.image.save(QDir::temp().filePath(QStringLiteral("defaut-%1.png").arg(nom)));
        QFAIL("the window differs under the dark theme (both saved in the temporary folder)");
    }
}

QTEST_MAIN(TestApparence)
#include "test_apparence.moc"
