/*
 * Draws one-line texts as cached glyph runs, one cache per font. decouper splits a text into runs
 * of ASCII digits and runs of everything else. Each non-digit run is laid out once with
 * QTextLayout and kept in its font's hash. Digit runs are built on each call from the font's ten
 * digit glyphs and advances, so a changing number adds no hash entries. ecrire() places the pieces
 * side by side from the aligned start, and largeur() measures them the same way.
 */
#include "images/textes_gardes.h"

#include "images/images.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <limits>

namespace moteur {

namespace {

// Bounded: the pieces are the texts' fixed words; the numbers are digits.
constexpr int MORCEAUX_MAX = 512;

// Only ASCII digits count: other Unicode digits stay inside the word pieces and are laid out like
// text.
bool estChiffre(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

template <class F>
void TextesGardes::decouper(const QString &texte, F faire)
{
    // Each call gets one maximal run of the same kind. For example, "Pas 12" gives (0, 4, false)
    // and then (4, 2, true). An empty text gives no call.
    int debut = 0;
    while (debut < texte.size()) {
        const bool chiffres = estChiffre(texte.at(debut));
        int fin = debut + 1;
        while (fin < texte.size() && estChiffre(texte.at(fin)) == chiffres)
            ++fin;
        faire(debut, fin - debut, chiffres);
        debut = fin;
    }
}

// A linear search over at most 16 entries; once full, the list is emptied rather than trimmed.
QFont TextesGardes::policeInterface(int pixels, bool gras)
{
    for (const PoliceInterface &p : policesInterface_)
        if (p.pixels == pixels && p.gras == gras)
            return p.font;
    // Bounded as the pieces: a view uses a few sizes, more as it is resized.
    if (policesInterface_.size() >= 16)
        policesInterface_.clear();
    policesInterface_.push_back({pixels, gras, moteur::policeInterface(pixels, gras)});
    return policesInterface_.back().font;
}

TextesGardes::Police &TextesGardes::police(const QFont &f)
{
    // Fonts are kept behind unique_ptr, so a returned Police stays at the same address as the
    // vector grows, until the next clear.
    for (const auto &p : polices_)
        if (p->font == f)
            return *p;
    auto police = std::make_unique<Police>();
    police->font = f;
    police->brute = QRawFont::fromFont(f);
    const QFontMetricsF mesure(f);
    const QList<quint32> chiffres = police->brute.glyphIndexesForString(QStringLiteral("0123456789"));
    for (int k = 0; k < 10; ++k) {
        // If the raw font returns fewer than ten indexes, the missing digits get glyph 0.
        police->chiffres[k] = k < chiffres.size() ? chiffres[k] : 0;
        police->avances[k] = mesure.horizontalAdvance(QChar(u'0' + k));
    }
    // The ascent is the baseline of the digit runs, measured from the line's top. The height is
    // used for vertical alignment.
    police->ascendante = mesure.ascent();
    police->hauteur = mesure.height();
    // Bounded as the pieces: a view uses a few fonts.
    if (polices_.size() >= 16)
        polices_.clear();
    polices_.push_back(std::move(police));
    return *polices_.back();
}

const TextesGardes::Morceau &TextesGardes::morceau(Police &police, const QString &texte)
{
    auto it = police.morceaux.find(texte);
    if (it != police.morceaux.end())
        return *it;
    // The whole hash is cleared, so references to earlier pieces die here; this is why morceaux()
    // copies them.
    if (police.morceaux.size() >= MORCEAUX_MAX)
        police.morceaux.clear();
    QTextLayout mise(texte, police.font);
    mise.beginLayout();
    QTextLine ligne = mise.createLine();
    // The width is large enough that the line never wraps, so the piece stays on one line.
    ligne.setLineWidth(std::numeric_limits<int>::max() / 4);
    mise.endLayout();
    Morceau m;
    m.glyphes = mise.glyphRuns();
    m.avance = ligne.horizontalAdvance();
    m.largeur = ligne.naturalTextWidth();
    return *police.morceaux.insert(texte, m);
}

QVarLengthArray<TextesGardes::Morceau, 8> TextesGardes::morceaux(Police &p, const QString &texte)
{
    // Copies (their glyph runs are shared): making a piece may empty the
    // cache of those made before.
    QVarLengthArray<Morceau, 8> pieces;
    decouper(texte, [&](int debut, int longueur, bool chiffres) {
        if (!chiffres) {
            pieces.append(morceau(p, texte.mid(debut, longueur)));
            return;
        }
        QList<quint32> glyphes;
        QList<QPointF> positions;
        double dx = 0;
        for (int k = debut; k < debut + longueur; ++k) {
            // c is in 0..9 because decouper only marks ASCII digit runs.
            const int c = texte.at(k).unicode() - u'0';
            glyphes << p.chiffres[c];
            positions << QPointF(dx, p.ascendante);
            dx += p.avances[c];
        }
        QGlyphRun run;
        run.setRawFont(p.brute);
        run.setGlyphIndexes(glyphes);
        run.setPositions(positions);
        // A digit run has no trailing space, so its advance and its width are both dx.
        pieces.append(Morceau{{run}, dx, dx});
    });
    return pieces;
}

double TextesGardes::largeur(const QVarLengthArray<Morceau, 8> &pieces)
{
    // The width is where the last piece starts plus its own width without trailing spaces. For
    // example, "Pas " (advance 30, width 25) then "12" (14, 14) gives 44. No pieces gives 0.
    double x = 0, w = 0;
    for (const Morceau &m : pieces) {
        w = x + m.largeur;
        x += m.avance;
    }
    return w;
}

double TextesGardes::largeur(const QFont &f, const QString &texte)
{
    return largeur(morceaux(police(f), texte));
}

void TextesGardes::ecrire(QPainter &p, const QFont &f, const QRectF &boite, Qt::Alignment alignement,
                          const QString &texte)
{
    Police &pol = police(f);
    const QVarLengthArray<Morceau, 8> pieces = morceaux(pol, texte);
    const double w = largeur(pieces);
    // For a box at left 10, width 100 and w = 44, centring gives x = 10 + 28 = 38.
    double x = boite.left();
    if (alignement & Qt::AlignRight)
        x = boite.right() - w;
    else if (alignement & Qt::AlignHCenter)
        x = boite.left() + (boite.width() - w) / 2;
    // Vertical placement uses the font's full height, not the ink of the text.
    double y = boite.top();
    if (alignement & Qt::AlignBottom)
        y = boite.bottom() - pol.hauteur;
    else if (alignement & Qt::AlignVCenter)
        y = boite.top() + (boite.height() - pol.hauteur) / 2;
    for (const Morceau &m : pieces) {
        for (const QGlyphRun &run : m.glyphes)
            p.drawGlyphRun(QPointF(x, y), run);
        x += m.avance;
    }
}

} // namespace moteur
