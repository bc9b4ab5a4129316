/*
 * Checks the printable lab sheet in its student and teacher versions by reading the produced PDF
 * back with poppler's command-line tools rather than with the writer that made it. lire() saves
 * the bytes to a temporary file, runs pdftotext and pdfinfo, and returns whitespace-collapsed text
 * with a page count, appending an [A4] marker when pdfinfo reports that paper size. The tests look
 * for expected headings, questions and answers in that text, compare it with a rendering at 300
 * dpi, and check the guide's pictures from imageGuide at several pixel ratios.
 */
#include "images/fiche_tp.h"
#include "images/images_guide.h"
#include "modele/modes_pas.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace moteur;

namespace {

// What an independent PDF reader (poppler) finds in `pdf`: its text, and its
// page count. Words joined whatever the line breaks.
struct Lecture
{
    QString texte;
    int pages = 0;
};

// Returns an empty Lecture, with no text and zero pages, when the file is written short or when
// pdftotext fails, is missing or does not finish; callers then fail on the page count.
Lecture lire(const QByteArray &pdf)
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("fiche.pdf"));
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size())
        return {};
    f.close();
    Lecture l;
    QProcess texte;
    texte.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-enc"), QStringLiteral("UTF-8"), chemin, QStringLiteral("-")});
    if (!texte.waitForFinished(60000) || texte.exitCode() != 0)
        return {};
    // simplified() turns line breaks and runs of spaces into single spaces, so expected phrases
    // match wherever the PDF wraps them.
    l.texte = QString::fromUtf8(texte.readAllStandardOutput()).simplified();
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {chemin});
    if (!info.waitForFinished(60000))
        return {};
    const QString sortie = QString::fromUtf8(info.readAllStandardOutput());
    // Multiline so that ^ matches the Pages line anywhere in pdfinfo's output; with no such line
    // the empty capture converts to 0.
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    l.pages = pages.match(sortie).captured(1).toInt();
    // The marker lets versions() check the paper size through the text alone.
    if (sortie.contains(QStringLiteral("(A4)")))
        l.texte += QStringLiteral(" [A4]");
    return l;
}

} // namespace

class TestFicheTP : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void versions_data();
    void versions();
    void resolutionDuPeripherique();
    void imagesDuGuide_data();
    void imagesDuGuide();
};

void TestFicheTP::initTestCase()
{
    // Fails rather than skips, since every test here needs pdftotext; if pdfinfo cannot start,
    // lire() returns an empty result instead.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext is missing: run scripts/deps (poppler-utils)");
}

void TestFicheTP::versions_data()
{
    QTest::addColumn<bool>("corrigee");
    QTest::newRow("élève") << false;
    QTest::newRow("corrigé") << true;
}

// Both versions: two A4 pages with the circuit, the three tables, the
// diagram and the questions; the answers only in the teacher's.
void TestFicheTP::versions()
{
    QFETCH(bool, corrigee);
    const QByteArray pdf = pdfFicheTP(corrigee);
    QVERIFY(pdf.startsWith("%PDF-"));
    const Lecture l = lire(pdf);
    QCOMPARE(l.pages, 2);
    const QString &t = l.texte;
    QVERIFY2(t.contains(QStringLiteral("[A4]")), "not an A4 page");
    for (const QString &attendu :
         {QStringLiteral("Fiche de TP — Moteur pas à pas"), QStringLiteral("1. Le circuit"),
          QStringLiteral("2. Tables des phases"), QStringLiteral("Pas entier, une phase (4 pas par cycle)"),
          QStringLiteral("Pas entier, deux phases (4 pas par cycle)"), QStringLiteral("Demi-pas (8 pas par cycle)"),
          QStringLiteral("3. Chronogramme à compléter"), QStringLiteral("D0 — RELAIS 1"),
          QStringLiteral("courant BOBINE 2"), QStringLiteral("4. Questions"), QStringLiteral("(360/N)"),
          QStringLiteral("n = 60·f/N"), QStringLiteral("décrochage")})
        QVERIFY2(t.contains(attendu), qPrintable(attendu));
    // Each question is looked for by its first 40 characters only.
    for (const QuestionFiche &q : questionsFiche())
        QVERIFY2(t.contains(q.question.left(40)), qPrintable(q.question));

    // The answers, and what only the filled tables hold (a byte's row, a
    // field's direction, the version's title).
    const QStringList reponses{
        QStringLiteral("360/4 = 90°"), QStringLiteral("360/8 = 45°"), QStringLiteral("n = 60 × 5 / 4 = 75 tr/min"),
        QStringLiteral("16,7 Hz"),     QStringLiteral("(corrigé)"),   QStringLiteral(" SO "),
        QStringLiteral(" NE ")};
    // Each answer must be present in the corrected sheet and absent from the student's; the spaces
    // around SO and NE keep them from matching inside longer words.
    for (const QString &r : reponses)
        QVERIFY2(t.contains(r) == corrigee, qPrintable(r));
}

// Painted on a device of another resolution (a printer's), the pages hold
// the same texts.
void TestFicheTP::resolutionDuPeripherique()
{
    QByteArray octets;
    {
        QBuffer tampon(&octets);
        QVERIFY(tampon.open(QIODevice::WriteOnly));
        // The painter is destroyed at the end of the block, which ends painting and completes the
        // PDF in octets before lire() reads it.
        QPdfWriter pdf(&tampon);
        // A page at 300 dpi, so an equal text shows that the layout does not depend on the
        // device's resolution.
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        pdf.setResolution(300);
        QPainter p(&pdf);
        peindreFicheTP(p, pdf, true);
    }
    const Lecture a = lire(octets);
    const Lecture b = lire(pdfFicheTP(true));
    QCOMPARE(a.pages, 2);
    // The texts are compared after simplified(): the same words in the same order, whatever the
    // spacing.
    QCOMPARE(a.texte, b.texte);
}

void TestFicheTP::imagesDuGuide_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QSize>("taille");
    QTest::addColumn<qreal>("dpr");
    QTest::newRow("schéma") << "schema" << QSize(706, 448) << 1.0;
    QTest::newRow("schéma ×2") << "schema-relais1" << QSize(706, 448) << 2.0;
    // A 0×0 size means only that the image must exist at its ratio; its size is not checked.
    QTest::newRow("banc") << "banc-6" << QSize(0, 0) << 1.5;
    for (const ModeLecon &m : modesLecon())
        QTest::newRow(m.cle.c_str()) << QStringLiteral("chronogramme-") + QString::fromStdString(m.cle)
                                     << QSize(560, 400) << 2.0;
    // A -1×-1 size marks names that must give a null image: an unknown lesson mode and an
    // out-of-range bench number.
    QTest::newRow("inconnue") << "chronogramme-quart" << QSize(-1, -1) << 1.0;
    QTest::newRow("banc hors limites") << "banc-16" << QSize(-1, -1) << 1.0;
}

// The pictures the pages name, at their logical size at any ratio.
void TestFicheTP::imagesDuGuide()
{
    QFETCH(QString, nom);
    QFETCH(QSize, taille);
    QFETCH(qreal, dpr);
    const QImage image = imageGuide(nom, dpr);
    if (taille == QSize(-1, -1)) {
        QVERIFY(image.isNull());
        return;
    }
    QVERIFY(!image.isNull());
    QCOMPARE(image.devicePixelRatio(), dpr);
    // isEmpty() holds for 0×0, so the bench row skips the size check.
    if (!taille.isEmpty())
        QCOMPARE(image.deviceIndependentSize().toSize(), taille);
}

QTEST_MAIN(TestFicheTP)
#include "test_fiche_tp.moc"
