#include "images/images_guide.h"

#include "images/banc_simule_dessin.h"
#include "images/chronogramme.h"
#include "images/images.h"
#include "modele/enregistreur.h"
#include "modele/registre_executions.h"
#include "port/journal.h"

#include <QPainter>

namespace moteur {

namespace {

constexpr std::int64_t MS = 1'000'000;
// Any zero on the steady clock: the picture's axis starts there.
constexpr std::int64_t ORIGINE = 1000 * MS;
// Room before the run's first write, on the axis.
constexpr int MARGE_MS = 40;

} // namespace

QImage imageChronogrammeMode(const ModeLecon &mode, int largeur, int hauteur, qreal dpr)
{
    constexpr int CYCLES = 2;
    JournalEcritures journal(256);
    RegistreExecutions executions;
    EnregistreurChronogramme enregistreur(journal, &executions, {}, ORIGINE);
    // The run as "Exécuter" plays it: the cycles, the first step once more, then 0.
    std::vector<std::uint8_t> ecritures;
    for (int c = 0; c < CYCLES; ++c)
        ecritures.insert(ecritures.end(), mode.pas.begin(), mode.pas.end());
    ecritures.push_back(mode.pas.front());
    ecritures.push_back(0);
    executions.debut(journal.total(), mode.pas);
    std::int64_t t = ORIGINE + MARGE_MS * MS;
    for (std::uint8_t octet : ecritures) {
        journal.consigner(octet, t);
        t += mode.delaiMs * MS;
    }
    executions.fin(journal.total());
    // The closing 0 held for a step, as the others, and its number shown whole.
    const std::int64_t finNs = t;
    enregistreur.avancerJusqua(finNs);

    const QSize taille(largeur, hauteur);
    QImage image = toile(taille, dpr, QImage::Format_RGB32);
    VueTemps vue;
    vue.debutMs = 0;
    vue.msParPixel = double(finNs - ORIGINE) / MS / std::max(1.0, largeur - chronogramme::largeurEtiquettes);
    OptionsPeinture options;
    options.origineNs = ORIGINE;
    QPainter p(&image);
    peindreChronogramme(p, QSizeF(taille), enregistreur.historique(), vue, options);
    return image;
}

QImage imageBancAuRepos(std::uint8_t octet, qreal dpr)
{
    ModeleBanc modele;
    modele.appliquerOctet(octet);
    // Long enough for any step to settle (about 0.4 s).
    modele.avancer(2.0);
    EtatBancSimule etat;
    etat.octet = octet;
    etat.circuit = modele.circuit();
    etat.aiguille = modele.angle();
    etat.champ = modele.champ();
    return imageBancSimule(etat, dpr);
}

QImage imageGuide(const QString &nom, qreal dpr)
{
    if (nom == QLatin1String("schema"))
        return imageSchema(false, false, dpr);
    if (nom == QLatin1String("schema-relais1"))
        return imageSchema(true, false, dpr);
    if (nom.startsWith(QLatin1String("banc-"))) {
        bool ok = false;
        const int octet = nom.mid(5).toInt(&ok);
        return ok && octet >= 0 && octet <= 15 ? imageBancAuRepos(std::uint8_t(octet), dpr) : QImage();
    }
    if (nom.startsWith(QLatin1String("chronogramme-"))) {
        if (const ModeLecon *mode = modeLecon(nom.mid(13).toStdString()))
            return imageChronogrammeMode(*mode, 560, 400, dpr);
    }
    return QImage();
}

} // namespace moteur
