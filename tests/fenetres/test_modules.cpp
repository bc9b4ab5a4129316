// The modules a start does not load: found where the program looks, loaded
// once, and refused with a French reason when missing, broken or built for
// another version, without the program's state changing.
#include "classeur/module_classeur.h"
#include "fenetres/guide/module_impression.h"
#include "texte/modules.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace moteur;

class TestModules : public QObject
{
    Q_OBJECT
private slots:
    void modulesDuProgramme();
    void refus_data();
    void refus();
    void impressionAnnulee();
    void programmeSansBibliothequesDesModules();
};

void TestModules::modulesDuProgramme()
{
    QString erreur;
    const auto *classeur = static_cast<const ModuleClasseur *>(chargerModule(QStringLiteral("classeur"), &erreur));
    QVERIFY2(classeur, qPrintable(erreur));
    QVERIFY(classeur->ecrire);
    const auto *impression = static_cast<const ModuleImpression *>(
        chargerModule(QStringLiteral("impression"), &erreur));
    QVERIFY2(impression, qPrintable(erreur));
    QVERIFY(impression->imprimer);
    // Loaded once: the same table again.
    QCOMPARE(chargerModule(QStringLiteral("classeur")), static_cast<const void *>(classeur));

    // The workbook written through the module, as the export does.
    QTemporaryDir dossier;
    HistoriqueChronogramme historique;
    const std::string chemin = QFile::encodeName(dossier.filePath(QStringLiteral("c.xlsx"))).toStdString();
    const ResultatClasseur r = classeur->ecrire(chemin, historique, DonneesClasseur(), Avancement());
    QVERIFY2(r.ecrit(), r.raison.c_str());
    QFile f(QString::fromStdString(chemin));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.read(4).startsWith("PK"));
}

void TestModules::refus_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QByteArray>("contenu"); // of moteur-<nom>.so in the folder named; empty: none
    QTest::addColumn<QString>("raison");
    QTest::newRow("absent") << "absent" << QByteArray() << "du programme est introuvable";
    QTest::newRow("pas une bibliothèque") << "faux" << QByteArray("pas un module") << "n'a pas pu être chargé";
    QTest::newRow("autre version") << "autre_version" << QByteArray() << "n'est pas celui de cette version";
}

void TestModules::refus()
{
    QFETCH(QString, nom);
    QFETCH(QByteArray, contenu);
    QFETCH(QString, raison);
    QTemporaryDir dossier;
    if (!contenu.isEmpty()) {
        QFile f(dossier.filePath(fichierModule(nom)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenu);
    }
    const QByteArray avant = qgetenv("MOTEUR_PAS_A_PAS_MODULES");
    const QString dossierNomme = nom == QLatin1String("autre_version") ? QStringLiteral(MODULES_ESSAI) : dossier.path();
    qputenv("MOTEUR_PAS_A_PAS_MODULES", QFile::encodeName(dossierNomme));
    QString erreur;
    const void *table = chargerModule(nom, &erreur);
    // Asked again, the same answer: nothing half-loaded was kept.
    QString encore;
    const void *table2 = chargerModule(nom, &encore);
    qputenv("MOTEUR_PAS_A_PAS_MODULES", avant);
    QVERIFY(!table);
    QVERIFY(!table2);
    QVERIFY2(erreur.contains(raison), qPrintable(erreur));
    QVERIFY2(erreur.contains(fichierModule(nom)), qPrintable(erreur));
    QVERIFY2(erreur.endsWith(QStringLiteral("réinstallez le programme")), qPrintable(erreur));
    QCOMPARE(encore, erreur);
    // The program's own modules still load.
    QVERIFY(chargerModule(QStringLiteral("classeur")));
}

// The print dialog comes from the module, dressed by the caller; closed
// without printing, nothing is painted.
void TestModules::impressionAnnulee()
{
    const auto *impression = static_cast<const ModuleImpression *>(chargerModule(QStringLiteral("impression")));
    QVERIFY(impression);
    QWidget parent;
    QString titre;
    bool peint = false;
    QTimer::singleShot(0, [] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            d->reject();
    });
    const auto resultat = impression->imprimer(
        &parent, QStringLiteral("Fiche de TP"), QStringLiteral("Imprimer la fiche de TP"),
        [&titre](QDialog &d) { titre = d.windowTitle(); }, [&peint](QPainter &, QPagedPaintDevice &) { peint = true; });
    QCOMPARE(int(resultat), int(ModuleImpression::Resultat::Annule));
    QCOMPARE(titre, QStringLiteral("Imprimer la fiche de TP"));
    QVERIFY(!peint);
}

// What the modules bring is not mapped by a start of the program.
void TestModules::programmeSansBibliothequesDesModules()
{
    QFile programme(QStringLiteral(PROGRAMME));
    QVERIFY(programme.open(QIODevice::ReadOnly));
    const QByteArray octets = programme.readAll();
    for (const char *bibliotheque : {"libxlsxwriter.so", "libQt6PrintSupport.so"})
        QVERIFY2(!octets.contains(bibliotheque), bibliotheque);
}

QTEST_MAIN(TestModules)
#include "test_modules.moc"
