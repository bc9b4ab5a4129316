/*
 * Tests the guide pages built into the program. pagesGuide lists the pages, adressePage makes a
 * page's address, texteGuide gives its text or an empty one, and actionGuide turns an "action:"
 * link into a kind and an argument. The tests check every page's heading, marks, links and images.
 * They also check that each mode page matches modesLecon and the diagram's phase rows, and that
 * some program texts appear in the pages word for word.
 */
#include "modele/modes_pas.h"
#include "modele/phases.h"
#include "texte/pages_guide.h"

#include <QRegularExpression>
#include <QtTest>

using namespace moteur;

class TestPagesGuide : public QObject
{
    Q_OBJECT
private slots:
    void pages_data();
    void pages();
    void phasesDesModes();
    void actions_data();
    void actions();
    void textesDuProgramme_data();
    void textesDuProgramme();
};

void TestPagesGuide::pages_data()
{
    QTest::addColumn<QString>("fichier");
    // One row per listed page, named after its file.
    for (const PageGuide &page : pagesGuide())
        QTest::newRow(qPrintable(page.fichier)) << page.fichier;
}

// Every page is there, with a heading, every mark filled in, and links that
// lead to a page of the guide or to an action the guide knows.
void TestPagesGuide::pages()
{
    QFETCH(QString, fichier);
    const QString page = texteGuide(adressePage(fichier));
    QVERIFY(!page.isEmpty());
    QVERIFY(page.contains(QStringLiteral("<h1>")));
    // On failure it shows 40 characters from the first "{{", the unfilled mark.
    QVERIFY2(!page.contains(QStringLiteral("{{")), qPrintable(page.mid(page.indexOf(QStringLiteral("{{")), 40)));
    // Static, so each pattern is compiled once for all rows.
    static const QRegularExpression LIEN(QStringLiteral("href=\"([^\"]*)\""));
    for (auto it = LIEN.globalMatch(page); it.hasNext();) {
        // A relative link is resolved against the page's own address before it is checked.
        const QUrl lien = adressePage(fichier).resolved(QUrl(it.next().captured(1)));
        // An action link must parse to a known action, and any other link must lead to a page with
        // text.
        if (lien.scheme() == QLatin1String("action"))
            QVERIFY2(actionGuide(lien).genre != ActionGuide::Aucune, qPrintable(lien.toString()));
        else
            QVERIFY2(!texteGuide(lien).isEmpty(), qPrintable(lien.toString()));
    }
    static const QRegularExpression IMAGE(QStringLiteral("<img src=\"([^\"]*)\""));
    for (auto it = IMAGE.globalMatch(page); it.hasNext();)
        QVERIFY(it.next().captured(1).startsWith(QStringLiteral("image:")));
    // An unknown page gives empty text, which is what gives the non-empty checks their meaning.
    QVERIFY(texteGuide(adressePage(QStringLiteral("absente.html"))).isEmpty());
}

// Each mode's page gives its cycle, its table of phases as the diagram's
// "Phases" tab lists it, and the link that fills the sequence window.
void TestPagesGuide::phasesDesModes()
{
    // Exactly three modes are taught, each with a page named after its key.
    QCOMPARE(int(modesLecon().size()), 3);
    for (const ModeLecon &m : modesLecon()) {
        const QString cle = QString::fromStdString(m.cle);
        const QString page = texteGuide(adressePage(cle + QStringLiteral(".html")));
        QStringList valeurs;
        // The mode's values, joined by ", " and in bold, form the cycle shown on the page.
        for (std::uint8_t v : m.pas)
            valeurs << QString::number(v);
        QVERIFY(page.contains(QStringLiteral("<b>%1</b>").arg(valeurs.join(QStringLiteral(", ")))));
        QVERIFY(page.contains(QStringLiteral("href=\"action:remplir/%1\"").arg(cle)));
        // Each phase row, built from cellulesPhase into centred cells, must appear on the page as
        // one run.
        for (const LignePhase &l : lignesPhases(m.pas)) {
            QString ligne;
            for (const std::string &c : cellulesPhase(l))
                ligne += QStringLiteral("<td align=\"center\">%1</td>").arg(QString::fromStdString(c));
            QVERIFY2(page.contains(ligne), qPrintable(ligne));
        }
    }
}

void TestPagesGuide::actions_data()
{
    QTest::addColumn<QString>("lien");
    QTest::addColumn<int>("genre");
    QTest::addColumn<QString>("argument");
    // A link is "action:" followed by a verb and one argument, and the argument comes back as
    // written.
    QTest::newRow("remplir") << "action:remplir/demi-pas" << int(ActionGuide::Remplir) << "demi-pas";
    QTest::newRow("pdf élève") << "action:fiche-pdf/eleve" << int(ActionGuide::FichePdf) << "eleve";
    QTest::newRow("imprimer corrigé") << "action:fiche-imprimer/corrigee" << int(ActionGuide::FicheImprimer)
                                      << "corrigee";
    // An unknown mode, version or verb, or an extra path part, gives Aucune with an empty
    // argument.
    QTest::newRow("mode inconnu") << "action:remplir/quart" << int(ActionGuide::Aucune) << "";
    QTest::newRow("version inconnue") << "action:fiche-pdf/toutes" << int(ActionGuide::Aucune) << "";
    QTest::newRow("verbe inconnu") << "action:effacer/eleve" << int(ActionGuide::Aucune) << "";
    QTest::newRow("trop long") << "action:remplir/demi-pas/x" << int(ActionGuide::Aucune) << "";
    // Links of any other scheme give Aucune too, even when they carry an action's path.
    QTest::newRow("page") << "qrc:/guide/banc.html" << int(ActionGuide::Aucune) << "";
    QTest::newRow("autre schéma") << "https:remplir/demi-pas" << int(ActionGuide::Aucune) << "";
}

void TestPagesGuide::actions()
{
    QFETCH(QString, lien);
    QFETCH(int, genre);
    QFETCH(QString, argument);
    const ActionGuide a = actionGuide(QUrl(lien));
    QCOMPARE(int(a.genre), genre);
    QCOMPARE(a.argument, argument);
}

void TestPagesGuide::textesDuProgramme_data()
{
    QTest::addColumn<QString>("fichier");
    QTest::addColumn<QString>("texte");
    // The sequence window's warnings, word for word.
    QTest::newRow("non numérique") << "messages.html"
                                   << "« entrée non numérique ! »";
    QTest::newRow("0 à 15") << "messages.html"
                            << "« l'entier doit être compris entre 0 et 15 ! »";
    QTest::newRow("temporisation") << "messages.html"
                                   << "« la temporisation doit être comprise entre 0 et 2147483647 ms ! »";
    QTest::newRow("dialout") << "carte.html"
                             << "sudo adduser $USER dialout";
    QTest::newRow("broches") << "carte.html"
                             << "--broches 2,3,4,5";
    QTest::newRow("lp") << "port-parallele.html"
                        << "sudo adduser $USER lp";
    // "version " MOTEUR_VERSION "." joins literals, so the macro must expand to a string literal.
    QTest::newRow("version") << "a-propos.html"
                             << "version " MOTEUR_VERSION ".";
    QTest::newRow("licence") << "a-propos.html"
                             << "GPL-3.0-or-later";
    QTest::newRow("manuel") << "a-propos.html"
                            << "man moteur-pas-a-pas";
    // The row must appear as this exact run of cells, with French decimal commas.
    QTest::newRow("limites") << "pas-perdus.html"
                             << "<td>Pas entier, une phase</td><td>80 ms</td><td>50 ms</td><td>61,5 ms</td>"
                                "<td>16,3 Hz</td><td>243,9 tr/min</td>";
}

void TestPagesGuide::textesDuProgramme()
{
    QFETCH(QString, fichier);
    QFETCH(QString, texte);
    QVERIFY(texteGuide(adressePage(fichier)).contains(texte));
}

QTEST_MAIN(TestPagesGuide)
#include "test_pages_guide.moc"
