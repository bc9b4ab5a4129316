#pragma once
// "Fiche de TP": the worksheet, two A4 pages laid out by fiche_tp_geometrie:
// the circuit, blank tables of phases for the three modes, a timing diagram
// to complete and questions on resolution, speed and the stall rate. The
// teacher's version has the tables, the diagram and the answers filled in.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QPainter;

namespace moteur {

struct QuestionFiche
{
    QString question;
    QString reponse; // the teacher's version only
};

// The questions, in order, their figures taken from the lesson's modes.
QList<QuestionFiche> questionsFiche();

// Paints both pages on `page`, through `p` begun on it, at its resolution.
void peindreFicheTP(QPainter &p, QPagedPaintDevice &page, bool corrigee);

// The worksheet as a PDF file, French A4; empty if it could not be made.
QByteArray pdfFicheTP(bool corrigee);

} // namespace moteur
