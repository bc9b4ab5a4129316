#pragma once
// Texts laid out once and drawn as glyphs afterwards: a view repainted at
// every frame lays out none of its texts again. A number in a text takes its
// digits from the font's glyphs, so a count that runs on makes no new layout
// either.

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <QVarLengthArray>

#include <memory>
#include <vector>

class QPainter;

namespace moteur {

class TextesGardes
{
public:
    // As QPainter::drawText(boite, alignement, texte) for one line, in the
    // painter's pen.
    void ecrire(QPainter &p, const QFont &police, const QRectF &boite, Qt::Alignment alignement, const QString &texte);
    // Its width as ecrire() draws it.
    double largeur(const QFont &police, const QString &texte);
    // The interface font at `pixels` (policeInterface()), made once: a font
    // made afresh at each frame looks its engine up again. Copies share it.
    QFont policeInterface(int pixels, bool gras = false);

private:
    struct Morceau
    {
        QList<QGlyphRun> glyphes; // from the line's top left
        double avance = 0;        // to where the next piece starts
        double largeur = 0;       // without trailing spaces
    };
    struct Police
    {
        QFont font;
        QRawFont brute;
        quint32 chiffres[10] = {};
        double avances[10] = {};
        double ascendante = 0, hauteur = 0;
        QHash<QString, Morceau> morceaux;
    };
    Police &police(const QFont &f);
    const Morceau &morceau(Police &police, const QString &texte);
    // The text's pieces in order, each laid out once: its words from the
    // cache, its numbers from the digits' glyphs.
    QVarLengthArray<Morceau, 8> morceaux(Police &police, const QString &texte);
    static double largeur(const QVarLengthArray<Morceau, 8> &pieces);
    // Runs `faire(debut, longueur, chiffres)` over the text's pieces: runs
    // of ASCII digits and the rest.
    template <class F>
    static void decouper(const QString &texte, F faire);

    // Found by comparing fonts: QFont::key() builds a string at each call.
    std::vector<std::unique_ptr<Police>> polices_;
    struct PoliceInterface
    {
        int pixels;
        bool gras;
        QFont font;
    };
    std::vector<PoliceInterface> policesInterface_;
};

} // namespace moteur
