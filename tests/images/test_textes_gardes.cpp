/*
 * Checks that TextesGardes::ecrire puts text where QPainter::drawText puts it. Each case paints
 * the same text onto two white images, one with drawText and one with ecrire, and compares the
 * bounding boxes of their dark pixels. commeDrawText covers alignments, scales, and texts with and
 * without digits. It also checks that largeur agrees with QFontMetricsF. nombresQuiDefilent sends
 * several numbers through one TextesGardes and requires identical boxes.
 */
#include "images/images.h"
#include "images/textes_gardes.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace moteur;

class TestTextesGardes : public QObject
{
    Q_OBJECT

private slots:
    void commeDrawText_data();
    void commeDrawText();
    void nombresQuiDefilent();
};

namespace {

// The ink's bounding box: where the text landed.
QRect encre(const QImage &image)
{
    // Uniting an empty QRect with a pixel's rect yields that rect, so r grows pixel by pixel. It
    // stays empty when no pixel is darker than gray 200.
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200)
                r |= QRect(x, y, 1, 1);
    return r;
}

template <class F>
QImage peint(double echelle, F dessin)
{
    // The 320x60 logical area is multiplied by the scale and truncated, so 0.65 gives 208x39 and
    // 1.37 gives 438x82. The painter's scale then maps the same logical box onto it.
    QImage image(int(320 * echelle), int(60 * echelle), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(echelle, echelle);
    p.setPen(Qt::black);
    dessin(p);
    return image;
}

} // namespace

void TestTextesGardes::commeDrawText_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<int>("alignement");
    QTest::addColumn<double>("echelle");
    const int gauche = Qt::AlignLeft | Qt::AlignVCenter;
    QTest::newRow("mots et nombre") << QStringLiteral("pas envoyés : 12345") << gauche << 1.0;
    QTest::newRow("nombre seul, à droite") << QStringLiteral("907") << int(Qt::AlignRight | Qt::AlignVCenter) << 1.0;
    QTest::newRow("centré, degré") << QStringLiteral("aiguille : 270°") << int(Qt::AlignCenter) << 1.0;
    QTest::newRow("octet et binaire") << QStringLiteral("octet 12 (1100)") << gauche << 1.0;
    QTest::newRow("en haut, décimale") << QStringLiteral("Δt = 12,5 ms") << int(Qt::AlignLeft | Qt::AlignTop) << 1.0;
    QTest::newRow("en bas") << QStringLiteral("écritures : 0") << int(Qt::AlignHCenter | Qt::AlignBottom) << 1.0;
    // Non-integer scales put glyph edges between device pixels, which the one-pixel tolerance
    // below absorbs.
    QTest::newRow("réduit") << QStringLiteral("pas perdus : 4096") << gauche << 0.65;
    QTest::newRow("agrandi") << QStringLiteral("pas effectués : 31") << gauche << 1.37;
    QTest::newRow("sans chiffre") << QStringLiteral("Les écritures manquées") << gauche << 1.0;
}

// Where drawText() would put it, at any scale, within a pixel.
void TestTextesGardes::commeDrawText()
{
    QFETCH(QString, texte);
    QFETCH(int, alignement);
    QFETCH(double, echelle);
    const QFont police = policeInterface(16);
    const QRectF boite(10, 8, 300, 40);
    TextesGardes gardes;
    const QImage attendue = peint(echelle, [&](QPainter &p) {
        p.setFont(police);
        p.drawText(boite, alignement, texte);
    });
    // Twice: laid out, then from what was kept.
    for (int fois = 0; fois < 2; ++fois) {
        const QImage obtenue = peint(
            echelle, [&](QPainter &p) { gardes.ecrire(p, police, boite, Qt::Alignment(alignement), texte); });
        const QRect a = encre(attendue), b = encre(obtenue);
        // Without ink from drawText, the box comparison would measure nothing.
        QVERIFY(!a.isEmpty());
        // Each edge may differ by one pixel at most. On failure, the message shows the box
        // obtained, then the box expected.
        QVERIFY2(qAbs(a.left() - b.left()) <= 1 && qAbs(a.right() - b.right()) <= 1 && qAbs(a.top() - b.top()) <= 1
                     && qAbs(a.bottom() - b.bottom()) <= 1,
                 qPrintable(QStringLiteral("%1,%2 %3x%4 au lieu de %5,%6 %7x%8")
                                .arg(b.x())
                                .arg(b.y())
                                .arg(b.width())
                                .arg(b.height())
                                .arg(a.x())
                                .arg(a.y())
                                .arg(a.width())
                                .arg(a.height())));
    }
    // The width from TextesGardes must stay within one unit of Qt's advance for the whole string.
    QVERIFY(qAbs(gardes.largeur(police, texte) - QFontMetricsF(police).horizontalAdvance(texte)) < 1.0);
}

// A count that runs on: every number drawn right, though its digits were
// never laid out together.
void TestTextesGardes::nombresQuiDefilent()
{
    const QFont police = policeInterface(14);
    TextesGardes gardes;
    const QRectF boite(0, 0, 300, 30);
    // These counts run from one to nine digits, including the step from 999 to 1000.
    for (int n : {0, 7, 19, 999, 1000, 123456789}) {
        const QString texte = QStringLiteral("pas envoyés : %1").arg(n);
        const QImage attendue = peint(1.0, [&](QPainter &p) {
            p.setFont(police);
            p.drawText(boite, Qt::AlignLeft | Qt::AlignVCenter, texte);
        });
        const QImage obtenue = peint(
            1.0, [&](QPainter &p) { gardes.ecrire(p, police, boite, Qt::AlignLeft | Qt::AlignVCenter, texte); });
        // Here the boxes must match exactly, with no one-pixel tolerance.
        QCOMPARE(encre(obtenue), encre(attendue));
    }
}

QTEST_MAIN(TestTextesGardes)
#include "test_textes_gardes.moc"
