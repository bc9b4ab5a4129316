// Writes images/donnees_etiquettes.cpp on standard output: the pixels of the
// text of the main window's labels that never change, each painted by a
// plain label in the same state, over its ground. Run it again when such a
// label's text, font, colours or place changes:
//   cmake --build build --target outil_etiquettes_gardees
//   QT_QPA_PLATFORM=offscreen build/fenetres/outil_etiquettes_gardees > images/donnees_etiquettes.cpp
#include "fenetres/commun.h"
#include "fenetres/form1/form1.h"
#include "port/port.h"
#include "port/registre_simule.h"

#include <QApplication>

#include <cstdio>
#include <memory>

using namespace moteur;

namespace {

// The labels whose fonts the main window would load for them alone: the
// title, "800x600", "Win XP / 98" and D3 to D0 over the binary word (its
// boxes change, and keep their font).
const char *const ETIQUETTES[] = {"Label2", "Label5", "Label4", "Label1_3", "Label1_2", "Label1_1", "Label1_0"};

// What `etiquette` shows, painted by a plain label with the same text,
// font, colours, frame and size, on its ground.
QImage peinte(const EtiquetteGardee &etiquette, const QString &texte)
{
    QWidget fond;
    fond.setAutoFillBackground(true);
    QPalette p = fond.palette();
    const QWidget *sol = etiquette.autoFillBackground() ? static_cast<const QWidget *>(&etiquette)
                                                        : etiquette.parentWidget();
    p.setColor(QPalette::Window, sol->palette().color(sol->backgroundRole()));
    fond.setPalette(p);
    fond.resize(etiquette.size());
    QLabel simple(texte, &fond);
    simple.setTextFormat(etiquette.textFormat());
    simple.setPalette(etiquette.palette());
    simple.setFont(etiquette.font());
    simple.setAutoFillBackground(etiquette.autoFillBackground());
    simple.setFrameStyle(etiquette.frameStyle());
    simple.setLineWidth(etiquette.lineWidth());
    simple.setMidLineWidth(etiquette.midLineWidth());
    simple.setAlignment(etiquette.alignment());
    simple.setMargin(etiquette.margin());
    simple.setIndent(etiquette.indent());
    simple.setWordWrap(etiquette.wordWrap());
    simple.setGeometry(etiquette.rect());
    return fond.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    appliquerApparence();
    installerDorsal(std::make_unique<RegistreSimule>());
    int code = 0;
    {
        Form1 form1;
        std::printf("// Written by outil_etiquettes_gardees (fenetres/outil_etiquettes_gardees.cpp): do not edit.\n"
                    "// clang-format off\n"
                    "#include \"images/donnees_images.h\"\n\n#include <iterator>\n\n"
                    "namespace moteur::donnees {\n\nconst PixelsEtiquette pixelsEtiquettes[] = {\n");
        for (const char *nom : ETIQUETTES) {
            const auto *etiquette = form1.findChild<EtiquetteGardee *>(QLatin1String(nom));
            const QString signature = etiquette ? etiquette->signature() : QString();
            if (signature.isEmpty()) {
                std::fprintf(stderr, "%s: no such label, or nothing to keep\n", nom);
                code = 1;
                continue;
            }
            const QImage avec = peinte(*etiquette, etiquette->text());
            const QImage sans = peinte(*etiquette, QString());
            QRect boite;
            for (int y = 0; y < avec.height(); ++y)
                for (int x = 0; x < avec.width(); ++x)
                    if (avec.pixel(x, y) != sans.pixel(x, y))
                        boite |= QRect(x, y, 1, 1);
            QByteArray octets;
            for (int y = boite.top(); y <= boite.bottom(); ++y) {
                for (int x = boite.left(); x <= boite.right(); ++x) {
                    const QRgb c = avec.pixel(x, y);
                    octets.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
                }
            }
            const QByteArray base64 = qCompress(octets, 9).toBase64();
            QString litteral = signature;
            litteral.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
            std::printf("    // %s\n    {u\"%s\",\n     %d, %d, %d, %d,\n", nom, litteral.toUtf8().constData(),
                        boite.x(), boite.y(), boite.width(), boite.height());
            for (qsizetype i = 0; i < base64.size(); i += 96)
                std::printf("     \"%s\"%s\n", base64.mid(i, 96).constData(), i + 96 < base64.size() ? "" : "},");
        }
        std::printf("};\nconst std::size_t nombrePixelsEtiquettes = std::size(pixelsEtiquettes);\n\n"
                    "} // namespace moteur::donnees\n");
    }
    installerDorsal(nullptr);
    return code;
}
