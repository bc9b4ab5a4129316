#include "images/polices.h"

#include "images/images.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace moteur {

namespace {

// The first of a layout family's look-alikes that is installed, alone: a
// family that is not installed costs a font-configuration search at every
// lookup, and a font given more than one family has its fallbacks sorted
// by the font configuration when loaded, for each family and style (2 ms
// at start for three of them); one family gets them only if a character
// is missing. The font database is asked once for its families (not
// through hasFamily(), which has the font configuration resolve each name
// as an alias); without any of the list installed, the whole list.
QStringList famillesInstallees(const QString &famille)
{
    static QStringList installees;
    static QHash<QString, QStringList> connues;
    QStringList familles = QFont::substitutes(famille);
    if (familles.isEmpty())
        familles = QStringList{famille};
    const QString cle = familles.join(QLatin1Char('\n'));
    auto it = connues.constFind(cle);
    if (it == connues.constEnd()) {
        if (installees.isEmpty())
            installees = QFontDatabase::families();
        QStringList choix = familles;
        for (const QString &f : familles) {
            // "Family [Foundry]" where two foundries make one family.
            const auto memeFamille = [&f](const QString &i) {
                return i.compare(f, Qt::CaseInsensitive) == 0
                       || i.startsWith(f + QStringLiteral(" ["), Qt::CaseInsensitive);
            };
            if (std::any_of(installees.cbegin(), installees.cend(), memeFamille)) {
                choix = QStringList{f};
                break;
            }
        }
        it = connues.insert(cle, choix);
    }
    return *it;
}

} // namespace

QFont police(const QString &famille, double points, bool gras, bool italique)
{
    // Asked for by the installed look-alike's name. Every attribute is set:
    // the desktop's font settings change none of them.
    QFont f = policeDessin(famillesInstallees(famille));
    f.setPixelSize(static_cast<int>(std::lround(points * 96.0 / 72.0)));
    f.setBold(gras);
    f.setItalic(italique);
    return f;
}

void installerSubstitutionsPolices()
{
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                               {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    QFont::insertSubstitutions(QStringLiteral("Comic Sans MS"),
                               {QStringLiteral("Comic Neue"), QStringLiteral("DejaVu Sans")});
}

} // namespace moteur
