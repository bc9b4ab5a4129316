// Build-time tool: writes the painted program icon as PNG files, one folder
// per size, for the desktop entry.
#include "images/images.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: outil_icones FOLDER NAME SIZE...\n");
        return 2;
    }
    for (const QString &taille : arguments.mid(3)) {
        const int pixels = taille.toInt();
        const QString dossier = arguments[1] + QLatin1Char('/') + taille;
        if (pixels <= 0 || !QDir().mkpath(dossier))
            return 1;
        if (!moteur::imageIconeProgramme(pixels).save(dossier + QLatin1Char('/') + arguments[2]
                                                      + QStringLiteral(".png")))
            return 1;
    }
    return 0;
}
