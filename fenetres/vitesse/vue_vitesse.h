#pragma once
// The speed experiment's plot on screen: painted by peindreCourbeVitesse()
// from the last sweep; a click picks the nearest point.

#include "images/courbe_vitesse.h"

#include <QWidget>

namespace moteur {

class VueVitesse : public QWidget
{
    Q_OBJECT
public:
    explicit VueVitesse(QWidget *parent = nullptr);

    void definirResultat(const ResultatBalayage *resultat);
    void definirPertes(bool pertes);
    bool pertes() const { return options_.pertes; }
    QSize sizeHint() const override { return QSize(620, 400); }

signals:
    // The point nearest to a click, by its index.
    void pointClique(int indice);

protected:
    void paintEvent(QPaintEvent *evenement) override;
    void mousePressEvent(QMouseEvent *evenement) override;

private:
    const ResultatBalayage *resultat_ = nullptr;
    OptionsCourbeVitesse options_;
};

} // namespace moteur
