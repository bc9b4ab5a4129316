/*
 * Serves the guide's HTML pages from Qt resources and fills their {{name}} or {{name:key}} marks
 * with figures computed from the lesson's modes and the bench model. texteGuide reads a qrc page,
 * finds the marks with one regular expression and asks remplacement for the text of each.
 * remplacement builds that text with valeurs, tableauPhases, tableauLimites or a number of the
 * mode. pagesGuide and adressePage give the fixed page list and its addresses, and actionGuide
 * separately decodes "action:" links into a kind and an argument. The only state is function-local
 * statics built on first use.
 */
#include "texte/pages_guide.h"

#include "modele/essai_vitesse.h"
#include "modele/modes_pas.h"
#include "modele/phases.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

namespace moteur {

// adressePage prefixes every file name with this, so "banc.html" becomes "qrc:/guide/banc.html".
const QString DOSSIER_GUIDE = QStringLiteral("qrc:/guide/");

namespace {

// Model text is escaped so that a character such as < or & shows as text instead of opening markup
// in the page.
QString echapper(const std::string &texte)
{
    return QString::fromStdString(texte).toHtmlEscaped();
}

// The mode's step bytes as decimals joined by commas, e.g. bytes 1, 2, 4, 8 give "1, 2, 4, 8".
QString valeurs(const ModeLecon &mode)
{
    QStringList v;
    for (std::uint8_t octet : mode.pas)
        v << QString::number(octet);
    return v.join(QStringLiteral(", "));
}

// The mode's table of phases, as the timing diagram's "Phases" tab lists it.
QString tableauPhases(const ModeLecon &mode)
{
    // One header row from colonnesPhases, then one row per phase line of mode.pas with cells from
    // cellulesPhase, every cell escaped.
    QString t = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\"><tr>");
    for (const std::string &colonne : colonnesPhases())
        t += QStringLiteral("<th>%1</th>").arg(echapper(colonne));
    t += QStringLiteral("</tr>");
    for (const LignePhase &ligne : lignesPhases(mode.pas)) {
        t += QStringLiteral("<tr>");
        for (const std::string &cellule : cellulesPhase(ligne))
            t += QStringLiteral("<td align=\"center\">%1</td>").arg(echapper(cellule));
        t += QStringLiteral("</tr>");
    }
    return t + QStringLiteral("</table>");
}

// French decimal comma with one decimal, then a trailing ",0" is dropped: 61.5 gives "61,5" and
// 62.0 gives "62".
QString nombre(double valeur)
{
    return QLocale(QLocale::French, QLocale::France).toString(valeur, 'f', 1).replace(QStringLiteral(",0"), QString());
}

// The model's own limit for each mode, in milliseconds: the shortest step
// period from rest with the bench's default constants. Worked out once.
double limiteDuModeleMs(const ModeLecon &m)
{
    // Built in the order UnePhase, DeuxPhases, DemiPas and matched by index below, so limites[i]
    // is taken as the limit of modesLecon()[i].
    static const std::vector<double> limites = [] {
        std::vector<double> l;
        for (ModePas mode : {ModePas::UnePhase, ModePas::DeuxPhases, ModePas::DemiPas})
            l.push_back(1000.0 * periodeMinimaleDepuisRepos(mode, ParametresBanc{}));
        return l;
    }();
    const auto &modes = modesLecon();
    for (std::size_t i = 0; i < modes.size() && i < limites.size(); ++i)
        if (modes[i].cle == m.cle)
            return limites[i];
    // 0 for a key not found among the first limites.size() modes; tableauLimites then shows 0 for
    // the limit, the frequency and the speed.
    return 0.0;
}

QString tableauLimites()
{
    QString t = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\"><tr><th>mode</th>"
                               "<th>suit à</th><th>perd des pas à</th><th>limite du modèle</th>"
                               "<th>fréquence de décrochage</th><th>vitesse maximale</th></tr>");
    for (const ModeLecon &m : modesLecon()) {
        // The stall rate is the model's limit; the two delays around it keep
        // a margin that a loaded computer cannot flip.
        const double limite = limiteDuModeleMs(m);
        // Period in ms to step rate: a 20 ms limit gives 1000 / 20 = 50 Hz; a zero limit gives 0
        // instead of a division by zero.
        const double frequence = limite > 0 ? 1000.0 / limite : 0.0;
        // The last column is 60 × frequency / steps per revolution: 50 Hz with 48 steps per
        // revolution gives 62,5 tr/min.
        t += QStringLiteral("<tr><td>%1</td><td>%2 ms</td><td>%3 ms</td><td>%4 ms</td><td>%5 Hz</td>"
                            "<td>%6 tr/min</td></tr>")
                 .arg(echapper(m.nom))
                 .arg(m.suitMs)
                 .arg(m.perdMs)
                 .arg(nombre(limite))
                 .arg(nombre(frequence))
                 .arg(nombre(60.0 * frequence / m.pasParTour()));
    }
    return t + QStringLiteral("</table>");
}

// What a {{nom}} or {{nom:mode}} of a page stands for; null if nothing.
QString remplacement(const QString &nom, const QString &cle)
{
    // version and limites take no key; with a key they return a null string, so texteGuide leaves
    // the mark as written.
    if (nom == QLatin1String("version"))
        return cle.isEmpty() ? QStringLiteral(MOTEUR_VERSION) : QString();
    if (nom == QLatin1String("limites"))
        return cle.isEmpty() ? tableauLimites() : QString();
    // Every other name needs the key of a known mode; an unknown key or name returns a null
    // QString, which texteGuide tells apart from an empty one with isNull.
    const ModeLecon *mode = modeLecon(cle.toStdString());
    if (!mode)
        return QString();
    if (nom == QLatin1String("valeurs"))
        return valeurs(*mode);
    if (nom == QLatin1String("phases"))
        return tableauPhases(*mode);
    if (nom == QLatin1String("delai"))
        return QString::number(mode->delaiMs);
    if (nom == QLatin1String("cycles"))
        return QString::number(mode->cycles);
    if (nom == QLatin1String("suit"))
        return QString::number(mode->suitMs);
    if (nom == QLatin1String("perd"))
        return QString::number(mode->perdMs);
    return QString();
}

} // namespace

const QList<PageGuide> &pagesGuide()
{
    static const QList<PageGuide> pages{
        {QStringLiteral("sommaire.html"), QStringLiteral("Sommaire")},
        {QStringLiteral("banc.html"), QStringLiteral("Le banc et son circuit")},
        {QStringLiteral("pas.html"), QStringLiteral("Qu'est-ce qu'un pas ?")},
        {QStringLiteral("une-phase.html"), QStringLiteral("Pas entier, une phase")},
        {QStringLiteral("deux-phases.html"), QStringLiteral("Pas entier, deux phases")},
        {QStringLiteral("demi-pas.html"), QStringLiteral("Demi-pas")},
        {QStringLiteral("observer.html"), QStringLiteral("Que regarder")},
        {QStringLiteral("pas-perdus.html"), QStringLiteral("Les pas perdus")},
        {QStringLiteral("exports.html"), QStringLiteral("Les exports")},
        {QStringLiteral("fiche.html"), QStringLiteral("Fiche de TP")},
        {QStringLiteral("carte.html"), QStringLiteral("Une carte Arduino")},
        {QStringLiteral("port-parallele.html"), QStringLiteral("Un port parallèle")},
        {QStringLiteral("messages.html"), QStringLiteral("Les messages")},
        {QStringLiteral("a-propos.html"), QStringLiteral("À propos")},
    };
    return pages;
}

QUrl adressePage(const QString &fichier)
{
    return QUrl(DOSSIER_GUIDE + fichier);
}

QString texteGuide(const QUrl &adresse)
{
    // Only qrc addresses are read; any other scheme gets the same empty result as a missing file.
    if (adresse.scheme() != QLatin1String("qrc"))
        return QString();
    // "qrc:/guide/pas.html" has the path "/guide/pas.html", and the leading ':' makes it the
    // resource path QFile opens.
    QFile fichier(QLatin1Char(':') + adresse.path());
    if (!fichier.open(QIODevice::ReadOnly))
        return QString();
    QString page = QString::fromUtf8(fichier.readAll());
    // A lowercase name, optionally followed by ':' and a key of lowercase letters and hyphens:
    // "{{phases:demi-pas}}" captures "phases" and "demi-pas", and "{{version}}" leaves capture 2
    // empty.
    static const QRegularExpression MARQUE(QStringLiteral("\\{\\{([a-z]+)(?::([a-z-]+))?\\}\\}"));
    QString resultat;
    // fin is the end of the text already copied; each match appends the text between fin and the
    // match, then its replacement.
    qsizetype fin = 0;
    for (auto it = MARQUE.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        resultat += QStringView(page).mid(fin, m.capturedStart() - fin);
        const QString texte = remplacement(m.captured(1), m.captured(2));
        // An unknown mark stays as it is: the tests find it.
        resultat += texte.isNull() ? m.captured(0) : texte;
        fin = m.capturedEnd();
    }
    // The text after the last mark, or the whole page when there is no mark.
    resultat += QStringView(page).mid(fin);
    return resultat;
}

// "action:remplir/une-phase" has the path "remplir/une-phase", which splits into exactly the two
// parts this needs; any other shape returns Aucune.
ActionGuide actionGuide(const QUrl &lien)
{
    ActionGuide a;
    if (lien.scheme() != QLatin1String("action"))
        return a;
    const QStringList parties = lien.path().split(QLatin1Char('/'));
    if (parties.size() != 2)
        return a;
    const QString &verbe = parties[0];
    const QString &argument = parties[1];
    // The two fiche verbs accept only "eleve" or "corrigee", and remplir only the key of a known
    // mode.
    const bool version = argument == QLatin1String("eleve") || argument == QLatin1String("corrigee");
    if (verbe == QLatin1String("remplir") && modeLecon(argument.toStdString()))
        a.genre = ActionGuide::Remplir;
    else if (verbe == QLatin1String("fiche-pdf") && version)
        a.genre = ActionGuide::FichePdf;
    else if (verbe == QLatin1String("fiche-imprimer") && version)
        a.genre = ActionGuide::FicheImprimer;
    // The argument is kept only for a recognised action, so Aucune always comes with an empty
    // argument.
    if (a.genre != ActionGuide::Aucune)
        a.argument = argument;
    return a;
}

} // namespace moteur
