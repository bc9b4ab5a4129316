// Writes images/donnees_images.cpp on standard output: the pixels of the
// picture parts kept as data, painted here by the pictures' own code with
// their fonts. Run it again when a text, a font or the face of D3 changes:
//   cmake --build build --target outil_donnees_images
//   QT_QPA_PLATFORM=offscreen build/images/outil_donnees_images > images/donnees_images.cpp
#include "images/images.h"
#include "images/schema_geometrie.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSet>

#include <cstdio>

using namespace moteur;

namespace {

// What the toggle D3 shows of its face in the program's style: its 33 x 25
// button less the bevel.
constexpr QSize FACE_D3(29, 21);

QString litteral(const QString &texte)
{
    QString s;
    for (const QChar c : texte) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            s += QLatin1Char('\\');
        s += c;
    }
    return QStringLiteral("u\"%1\"").arg(s);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    std::printf("// Written by outil_donnees_images (images/outil_donnees_images.cpp): do not edit.\n"
                "// clang-format off\n"
                "#include \"images/donnees_images.h\"\n\n#include <iterator>\n\n"
                "namespace moteur::donnees {\n\nnamespace {\n\n");

    // Each text of the schematic painted alone by the font, its size
    // searched as for a system without the kept sizes, and cut to its ink.
    QStringList entrees;
    QSet<QString> vus;
    int n = 0;
    for (const schema::Element &e : schema::elements()) {
        for (const schema::Primitive &p : e.primitives) {
            if (p.trace != schema::Trace::Texte)
                continue;
            const QString cle = QStringLiteral("%1|%2").arg(p.texte).arg(p.pixels);
            if (vus.contains(cle))
                continue;
            vus.insert(cle);
            if (schema::tailleAjustee(p.texte, p.zone.size()) != p.pixels) {
                std::fprintf(stderr, "%s: the font found gives %d pixels, the table keeps %d\n", qPrintable(p.texte),
                             schema::tailleAjustee(p.texte, p.zone.size()), p.pixels);
                return 1;
            }
            QImage image(schema::largeur, schema::hauteur, QImage::Format_RGB32);
            image.fill(QColor(schema::blanc));
            {
                QPainter peintre(&image);
                schema::Primitive cherchee = p;
                cherchee.pixels = 0;
                schema::peindre(peintre, cherchee);
            }
            QRect encre;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) != schema::blanc)
                        encre |= QRect(x, y, 1, 1);
            std::printf("// %s at %d pixels\nconst char *const encre%d[] = {\n", qPrintable(p.texte), p.pixels, n);
            for (int y = encre.top(); y <= encre.bottom(); ++y) {
                QByteArray ligne;
                for (int x = encre.left(); x <= encre.right(); ++x)
                    ligne += image.pixel(x, y) == schema::noir ? '#' : '.';
                std::printf("    \"%s\",\n", ligne.constData());
            }
            std::printf("};\n\n");
            entrees << QStringLiteral("    {%1, %2, %3, %4, encre%5},\n")
                           .arg(litteral(p.texte))
                           .arg(p.pixels)
                           .arg(encre.width())
                           .arg(encre.height())
                           .arg(n);
            ++n;
        }
    }
    std::printf("} // namespace\n\nconst EncreTexte encresTextes[] = {\n%s};\n"
                "const std::size_t nombreEncresTextes = std::size(encresTextes);\n\n",
                qPrintable(entrees.join(QString())));

    // The middle of the whole face, as the button centres it.
    const QImage tout = imageFondD3();
    const QImage face = tout.copy(QRect(tout.rect().center() - QRect(QPoint(0, 0), FACE_D3).center(), FACE_D3));
    std::printf("const QSize tailleFaceD3(%d, %d);\n\nconst std::uint32_t pixelsFaceD3[] = {\n", FACE_D3.width(),
                FACE_D3.height());
    for (int y = 0; y < face.height(); ++y) {
        std::printf("    // row %d\n", y);
        for (int x = 0; x < face.width(); ++x)
            std::printf("%s0x%08X,%s", x % 8 == 0 ? "    " : " ", face.pixel(x, y),
                        x % 8 == 7 || x + 1 == face.width() ? "\n" : "");
    }
    std::printf("};\n\n} // namespace moteur::donnees\n");
    return 0;
}
