#include "port_serie/dorsal_firmata.h"

#include "port/ecriture_confiee.h"

#include <QByteArray>
#include <QString>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#ifndef _WIN32
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace moteur {

namespace {

using Horloge = std::chrono::steady_clock;
using std::chrono::milliseconds;

const char *const A_L_OUVERTURE = "à l'ouverture de";
const char *const AU_REGLAGE = "au réglage (57600 bauds, 8N1) de";
const char *const A_L_ECRITURE = "à l'écriture sur";
const char *const A_L_ATTENTE = "pendant l'attente de la carte sur";

// What the user reads, as for the parallel port: the kind, the step and the
// device, then a French detail of our own in brackets.
std::string raison(ErreurPort erreur, const char *etape, const std::string &chemin, const std::string &detail)
{
    // The port's wording speaks of the parallel port's claim here.
    const std::string genre = erreur == ErreurPort::DelaiDepasse ? "délai dépassé" : texteErreur(erreur);
    std::string texte = genre + " " + etape + " " + chemin;
    if (!detail.empty())
        texte += " (" + detail + ")";
    return texte;
}

const char *const DEBRANCHEE = "la carte a été débranchée ou ne répond plus";
const char *const NE_LIT_PLUS = "la carte ne lit plus ce qui lui est envoyé";
const char *const NIVEAUX_GARDES = " ; ses broches gardent leurs derniers niveaux";

// How long past its limit a write's writer still waits for the serial
// thread, in case a system call holds it.
constexpr milliseconds MARGE_SYSTEME{500};

std::string texteDuree(milliseconds d)
{
    return d.count() % 1000 == 0 ? std::to_string(d.count() / 1000) + " s" : std::to_string(d.count()) + " ms";
}

milliseconds reste(Horloge::time_point jusqua)
{
    const auto d = std::chrono::duration_cast<milliseconds>(jusqua - Horloge::now());
    return d.count() > 0 ? d : milliseconds(0);
}

} // namespace

AccesPeripherique accesPeripherique(const std::string &chemin)
{
#ifdef _WIN32
    // Windows denies a COM port that another program holds: a port that is
    // listed may always be opened when free.
    (void)chemin;
    return AccesPeripherique::Permis;
#else
    if (::access(chemin.c_str(), F_OK) != 0)
        return AccesPeripherique::Absent;
    return ::access(chemin.c_str(), R_OK | W_OK) == 0 ? AccesPeripherique::Permis : AccesPeripherique::Refuse;
#endif
}

ErreurSerie traduireErreurSerie(QSerialPort::SerialPortError erreur, AccesPeripherique acces)
{
    switch (erreur) {
    case QSerialPort::NoError:
        return {ErreurPort::AucuneErreur, ""};
    case QSerialPort::DeviceNotFoundError:
        return {ErreurPort::PeripheriqueIntrouvable, "le périphérique n'existe pas"};
    case QSerialPort::PermissionError:
        switch (acces) {
        case AccesPeripherique::Absent:
            return {ErreurPort::PeripheriqueIntrouvable, "le périphérique n'existe pas"};
        case AccesPeripherique::Refuse:
            return {ErreurPort::PermissionRefusee,
                    "ce compte n'a pas le droit de lire et d'écrire sur le périphérique"};
        case AccesPeripherique::Permis:
            break;
        }
        return {ErreurPort::PortOccupe, "un autre programme l'a déjà ouvert"};
    case QSerialPort::OpenError:
        return {ErreurPort::PortOccupe, "il est déjà ouvert"};
    case QSerialPort::TimeoutError:
        return {ErreurPort::DelaiDepasse, "la carte ne lit plus ce qui lui est envoyé"};
    case QSerialPort::WriteError:
        return {ErreurPort::ErreurEntreeSortie, "l'écriture a échoué"};
    case QSerialPort::ReadError:
        return {ErreurPort::ErreurEntreeSortie, "la lecture a échoué"};
    case QSerialPort::ResourceError:
        return {ErreurPort::ErreurEntreeSortie, "le périphérique a disparu"};
    case QSerialPort::NotOpenError:
        return {ErreurPort::PeripheriqueNonOuvert, "le port n'est pas ouvert"};
    case QSerialPort::UnsupportedOperationError:
        return {ErreurPort::ErreurInconnue, "le périphérique refuse les réglages d'une liaison série"};
    case QSerialPort::UnknownError:
        break;
    }
    return {ErreurPort::ErreurInconnue, "erreur inconnue de la liaison série"};
}

// The serial port lives on a thread of its own, the only one that touches
// it. A QSerialPort belongs to the thread that made it, while the writes
// come from the interface thread (toggles) and from a run's worker thread
// (no event loop there); the writes are queued under a std::mutex, in the
// order the port's lock gives them, and their writers wait for them after
// that lock (ecriture_confiee.h), so a board that stops reading never holds
// up another access, and the same code serves Linux and Windows. The thread
// runs no event loop: it uses the port's blocking calls only.
class FilSerie : public QThread
{
public:
    // What the tasks share, on the serial thread only.
    struct Etat
    {
        QSerialPort port;
        // The byte on the pins, once one was written since the opening.
        std::optional<std::uint8_t> surBroches;
    };
    using Tache = std::function<void(Etat &)>;

    // The board is of no more use: the first cause, given to every later
    // write.
    struct Perte
    {
        ErreurPort erreur = ErreurPort::AucuneErreur;
        std::string raison;
    };

    // Runs `tache` on the serial thread and waits for it. False when it had
    // not finished after `delai`: it then runs later, alone with what it
    // captured.
    bool executer(Tache tache, milliseconds delai)
    {
        auto travail = std::make_shared<Travail>();
        travail->tache = std::move(tache);
        std::unique_lock<std::mutex> garde(verrou_);
        if (fin_ || termine_)
            return false;
        file_.push_back(travail);
        change_.notify_all();
        return change_.wait_for(garde, delai, [&] { return travail->fini; });
    }

    // Queues `tache` without waiting. False, with the cause in `perte`, once
    // the board is lost or the thread ends.
    bool confier(Tache tache, Perte &perte)
    {
        auto travail = std::make_shared<Travail>();
        travail->tache = std::move(tache);
        std::lock_guard<std::mutex> garde(verrou_);
        if (perte_) {
            perte = *perte_;
            return false;
        }
        if (fin_ || termine_) {
            perte = {ErreurPort::PeripheriqueNonOuvert, texteErreur(ErreurPort::PeripheriqueNonOuvert)};
            return false;
        }
        file_.push_back(travail);
        change_.notify_all();
        return true;
    }

    // The board is lost for good; the first cause stays.
    void perdre(ErreurPort erreur, std::string raison)
    {
        std::lock_guard<std::mutex> garde(verrou_);
        if (!perte_)
            perte_ = Perte{erreur, std::move(raison)};
    }
    std::optional<Perte> perte() const
    {
        std::lock_guard<std::mutex> garde(verrou_);
        return perte_;
    }

    // The byte last put on the pins (0 before the first write).
    std::uint8_t dernier() const
    {
        std::lock_guard<std::mutex> garde(verrou_);
        return dernier_;
    }
    void definirDernier(std::uint8_t octet)
    {
        std::lock_guard<std::mutex> garde(verrou_);
        dernier_ = octet;
    }

    // Asks the thread to end once its tasks are done; true when it ended
    // within `delai`.
    bool terminer(milliseconds delai)
    {
        {
            std::unique_lock<std::mutex> garde(verrou_);
            fin_ = true;
            change_.notify_all();
            if (!change_.wait_for(garde, delai, [&] { return termine_; }))
                return false;
        }
        wait();
        return true;
    }

protected:
    void run() override
    {
        {
            Etat etat;
            for (;;) {
                std::shared_ptr<Travail> travail;
                {
                    std::unique_lock<std::mutex> garde(verrou_);
                    change_.wait(garde, [&] { return fin_ || !file_.empty(); });
                    if (file_.empty())
                        break;
                    travail = file_.front();
                    file_.pop_front();
                }
                travail->tache(etat);
                std::lock_guard<std::mutex> garde(verrou_);
                travail->fini = true;
                change_.notify_all();
            }
            // Closed without writing: the pins keep their levels.
            if (etat.port.isOpen())
                etat.port.close();
        }
        std::lock_guard<std::mutex> garde(verrou_);
        termine_ = true;
        change_.notify_all();
    }

private:
    struct Travail
    {
        Tache tache;
        bool fini = false;
    };

    mutable std::mutex verrou_;
    std::condition_variable change_;
    std::deque<std::shared_ptr<Travail>> file_;
    bool fin_ = false;
    bool termine_ = false;
    std::optional<Perte> perte_;
    std::uint8_t dernier_ = 0;
};

namespace {

// The outcome of a task, shared with the caller, who reads it only once the
// task is known to have finished.
struct Resultat
{
    ErreurPort erreur = ErreurPort::AucuneErreur;
    std::string raison;
    std::string micrologiciel;
};

// A failure of the port, taken when it happened (clearing the port after
// it may change what the port says).
struct EchecPort
{
    QSerialPort::SerialPortError erreur = QSerialPort::NoError;
};

EchecPort echecDe(const QSerialPort &port)
{
    return {port.error()};
}

void echecSerie(Resultat &r, const EchecPort &echec, const char *etape, const std::string &chemin)
{
    ErreurSerie e = traduireErreurSerie(echec.erreur, accesPeripherique(chemin));
    if (e.erreur == ErreurPort::AucuneErreur)
        e = traduireErreurSerie(QSerialPort::UnknownError, AccesPeripherique::Permis);
    r.erreur = e.erreur;
    r.raison = raison(r.erreur, etape, chemin, e.texte);
}

// How long one wait for the port lasts at most, so that an interruption
// is seen soon.
constexpr milliseconds TRANCHE{20};

bool interrompue(const Interruption *interruption)
{
    return interruption && interruption->demandee();
}

// Writes `octets` and waits until the system has them all, by `jusqua`;
// the failure, if any, in `echec`. An interruption gives up as a time-out
// does: nothing of the write leaves later.
bool envoyer(QSerialPort &port, const Octets &octets, Horloge::time_point jusqua, EchecPort &echec,
             const Interruption *interruption = nullptr)
{
    const qint64 n = qint64(octets.size());
    if (port.write(reinterpret_cast<const char *>(octets.data()), n) != n) {
        echec = echecDe(port);
        return false;
    }
    while (port.bytesToWrite() > 0) {
        const milliseconds attente = std::min(reste(jusqua), TRANCHE);
        if (attente.count() > 0 && !interrompue(interruption)) {
            if (port.waitForBytesWritten(int(attente.count())))
                continue;
            if (port.error() == QSerialPort::TimeoutError || port.error() == QSerialPort::NoError) {
                // One slice over: the limit decides.
                port.clearError();
                continue;
            }
        }
        // Out of time, interrupted, or the port failed.
        echec = echecDe(port);
        if (echec.erreur == QSerialPort::NoError)
            echec.erreur = QSerialPort::TimeoutError;
        // Nothing of a failed write may leave later.
        port.clear(QSerialPort::Output);
        port.clearError();
        return false;
    }
    return true;
}

// Reads what came, waiting one slice at most before `jusqua`. False on a
// failure other than the wait running out.
bool recevoir(QSerialPort &port, firmata::LecteurFirmata &lecteur, Horloge::time_point jusqua)
{
    if (port.bytesAvailable() == 0) {
        const milliseconds attente = std::min(reste(jusqua), TRANCHE);
        if (attente.count() == 0)
            return true;
        if (!port.waitForReadyRead(int(attente.count()))) {
            if (port.error() == QSerialPort::TimeoutError || port.error() == QSerialPort::NoError) {
                port.clearError();
                return true;
            }
            return false;
        }
    }
    const QByteArray lus = port.readAll();
    lecteur.ajouter(reinterpret_cast<const std::uint8_t *>(lus.constData()), std::size_t(lus.size()));
    return true;
}

// The device that `chemin` names, through its links (/dev/serial/by-id/…):
// it must be a character device under /dev. Opening a serial port resets
// what is behind it, and a file elsewhere must never be opened as one.
// False with `r` filled otherwise.
bool peripheriqueReel(const std::string &chemin, std::string &reel, Resultat &r)
{
#ifdef _WIN32
    reel = chemin;
    (void)r;
    return true;
#else
    const auto refuser = [&](ErreurPort erreur, const std::string &detail) {
        r.erreur = erreur;
        r.raison = raison(erreur, A_L_OUVERTURE, chemin, detail);
        return false;
    };
    char *resolu = ::realpath(chemin.c_str(), nullptr);
    if (!resolu) {
        if (errno == EACCES)
            return refuser(ErreurPort::PermissionRefusee, "un dossier du chemin est fermé à ce compte");
        return refuser(ErreurPort::PeripheriqueIntrouvable, "le périphérique n'existe pas");
    }
    reel = resolu;
    std::free(resolu);
    struct stat etat = {};
    if (::stat(reel.c_str(), &etat) != 0)
        return refuser(ErreurPort::PeripheriqueIntrouvable, "le périphérique n'existe pas");
    const std::string prefixe = "/dev/";
    if (reel.compare(0, prefixe.size(), prefixe) != 0 || !S_ISCHR(etat.st_mode)) {
        const char *genre = S_ISREG(etat.st_mode)    ? "un fichier ordinaire"
                            : S_ISDIR(etat.st_mode)  ? "un dossier"
                            : S_ISFIFO(etat.st_mode) ? "un tube"
                            : S_ISCHR(etat.st_mode)  ? "un périphérique hors de /dev"
                                                     : "autre chose qu'un périphérique";
        return refuser(ErreurPort::PeripheriqueIntrouvable, (reel == chemin ? "c'est " : "il mène à " + reel + ", ")
                                                                + genre + ", pas un périphérique série");
    }
    return true;
#endif
}

const char *const INTERROMPUE = "ouverture interrompue";

void ouvrirSurLeFil(FilSerie::Etat &e, const std::string &chemin, const Broches &broches, const DelaisCarte &delais,
                    const Interruption *interruption, Resultat &r)
{
    QSerialPort &port = e.port;
    const auto debut = Horloge::now();
    const auto limite = debut + delais.ouverture;
    const auto refuser = [&](const std::string &texte) {
        r.erreur = ErreurPort::ReponseInattendue;
        r.raison = texte;
        port.close();
    };
    // Asked to stop: nothing more is sent, the port is let go.
    const auto arreter = [&] {
        if (!interrompue(interruption))
            return false;
        r.erreur = ErreurPort::ErreurInconnue;
        r.raison = std::string(INTERROMPUE) + " (" + chemin + ")";
        port.close();
        return true;
    };

    // Opened by its own name, so that Qt's lock file is the same whatever
    // link led to it.
    std::string reel;
    if (arreter() || !peripheriqueReel(chemin, reel, r))
        return;
    port.setPortName(QString::fromStdString(reel));
    if (!port.open(QIODevice::ReadWrite)) {
        echecSerie(r, echecDe(port), A_L_OUVERTURE, chemin);
        return;
    }
    if (!port.setBaudRate(57600) || !port.setDataBits(QSerialPort::Data8) || !port.setParity(QSerialPort::NoParity)
        || !port.setStopBits(QSerialPort::OneStop) || !port.setFlowControl(QSerialPort::NoFlowControl)) {
        echecSerie(r, echecDe(port), AU_REGLAGE, chemin);
        port.close();
        return;
    }
    // Boards with the USB interface in the microcontroller send only while
    // DTR is set; a pseudo-terminal has no such line.
    if (!port.setDataTerminalReady(true))
        port.clearError();

    firmata::LecteurFirmata lecteur;
    // Sends `octets` unless asked to stop; false with `r` filled otherwise.
    const auto envoyerOuArreter = [&](const Octets &octets) {
        EchecPort echec;
        if (arreter())
            return false;
        if (envoyer(port, octets, limite, echec, interruption))
            return true;
        if (!arreter()) {
            echecSerie(r, echec, A_L_ATTENTE, chemin);
            port.close();
        }
        return false;
    };
    // Reads a slice of what comes; false with `r` filled when the port
    // failed or the opening is asked to stop.
    const auto recevoirOuArreter = [&](Horloge::time_point jusqua) {
        if (arreter())
            return false;
        if (recevoir(port, lecteur, jusqua))
            return true;
        echecSerie(r, echecDe(port), A_L_ATTENTE, chemin);
        port.close();
        return false;
    };

    // The version report, asked for if the board has not sent it by itself.
    bool demandee = false;
    while (!lecteur.version()) {
        const auto demande = debut + delais.demandeVersion;
        if (!demandee && Horloge::now() >= demande) {
            if (!envoyerOuArreter(firmata::DEMANDE_VERSION))
                return;
            demandee = true;
        }
        if (Horloge::now() >= limite)
            return refuser("aucune réponse Firmata en " + texteDuree(delais.ouverture));
        if (!recevoirOuArreter(demandee ? limite : std::min(demande, limite)))
            return;
    }
    const auto v = *lecteur.version();
    if (v.majeure < firmata::VERSION_MAJEURE_MIN
        || (v.majeure == firmata::VERSION_MAJEURE_MIN && v.mineure < firmata::VERSION_MINEURE_MIN))
        return refuser("la carte parle la version " + std::to_string(v.majeure) + "." + std::to_string(v.mineure)
                       + " du protocole Firmata, il faut la " + std::to_string(firmata::VERSION_MAJEURE_MIN) + "."
                       + std::to_string(firmata::VERSION_MINEURE_MIN) + " ou une plus récente");

    // Its name comes right after the version at a restart; asked for otherwise.
    if (demandee && !lecteur.micrologiciel() && !envoyerOuArreter(firmata::DEMANDE_MICROLOGICIEL))
        return;
    while (!lecteur.micrologiciel()) {
        if (Horloge::now() >= limite)
            return refuser("la carte n'a pas donné le nom de son programme Firmata");
        if (!recevoirOuArreter(limite))
            return;
    }

    // Its pins: the four must be digital outputs there.
    if (!envoyerOuArreter(firmata::DEMANDE_CAPACITES))
        return;
    while (!lecteur.sorties()) {
        if (Horloge::now() >= limite)
            return refuser("la carte n'a pas décrit ses broches");
        if (!recevoirOuArreter(limite))
            return;
    }
    const std::vector<bool> &sorties = *lecteur.sorties();
    for (std::size_t n = 0; n < broches.size(); ++n) {
        const std::size_t b = std::size_t(broches[n]);
        if (b < sorties.size() && sorties[b])
            continue;
        // A board of another kind, or pins that do not suit it: it says
        // which it has, so the user can choose among them.
        const std::string liste = firmata::texteSorties(sorties);
        r.erreur = ErreurPort::BrocheAbsente;
        r.raison = "la broche " + std::to_string(b) + " (ligne D" + std::to_string(n)
                   + ") n'est pas une sortie numérique de la carte ; "
                   + (liste == "aucune" ? std::string("elle n'en a aucune")
                                        : "ses sorties numériques sont les broches " + liste);
        port.close();
        return;
    }

    if (!envoyerOuArreter(firmata::modesSortie(broches)))
        return;
    r.micrologiciel = *lecteur.micrologiciel() + " " + std::to_string(lecteur.versionMicrologiciel()->majeure) + "."
                      + std::to_string(lecteur.versionMicrologiciel()->mineure);
}

// A board that stopped reading, or that was pulled out: what every later
// write is told.
std::string perdue(const char *cause, const std::string &chemin)
{
    return std::string(cause) + " (" + chemin + ")" + NIVEAUX_GARDES;
}

// One write, on the serial thread, in the order the writes were handed over.
void ecrireSurLeFil(FilSerie &fil, FilSerie::Etat &e, EcritureConfiee &ecriture, const std::string &chemin,
                    const Broches &broches)
{
    if (!ecriture.commencer()) {
        // Its writer gave up before it began: this thread was held past the
        // write's limit. Nothing of it is sent, and nothing more will be.
        fil.perdre(ErreurPort::DelaiDepasse, perdue(NE_LIT_PLUS, chemin));
        return;
    }
    if (const std::optional<FilSerie::Perte> p = fil.perte()) {
        ecriture.terminer(false, p->erreur, p->raison);
        return;
    }
    QSerialPort &port = e.port;
    EchecPort echec;
    if (envoyer(port, firmata::messagesEcriture(ecriture.octet(), broches, e.surBroches), ecriture.limite(), echec)) {
        e.surBroches = ecriture.octet();
        fil.definirDernier(ecriture.octet());
        // Nothing the board says is needed now; its bytes must not pile up.
        port.readAll();
        // Taken by the board after its writer stopped waiting (a system call
        // held this thread): the writer reported a failure; nothing more.
        if (!ecriture.terminer(true))
            fil.perdre(ErreurPort::DelaiDepasse, perdue(NE_LIT_PLUS, chemin));
        return;
    }
    if (echec.erreur == QSerialPort::TimeoutError) {
        // What was not sent has been dropped, but part of a message may have
        // reached the board, which would read the next one wrong: no more
        // writes, as for a board pulled out.
        fil.perdre(ErreurPort::DelaiDepasse, perdue(NE_LIT_PLUS, chemin));
    } else if (echec.erreur == QSerialPort::ResourceError || echec.erreur == QSerialPort::WriteError
               || echec.erreur == QSerialPort::ReadError) {
        // A serial line that fails to read or write while in use has lost
        // its device (a USB board pulled out): the port is of no more use.
        fil.perdre(ErreurPort::ErreurEntreeSortie, perdue(DEBRANCHEE, chemin));
        port.close();
    } else {
        Resultat r;
        echecSerie(r, echec, A_L_ECRITURE, chemin);
        ecriture.terminer(false, r.erreur, r.raison);
        return;
    }
    const FilSerie::Perte p = *fil.perte();
    ecriture.terminer(false, p.erreur, p.raison);
}

} // namespace

DorsalFirmata::DorsalFirmata(std::string chemin, Broches broches, DelaisCarte delais,
                             std::shared_ptr<const Interruption> interruption)
    : chemin_(std::move(chemin)), broches_(broches), delais_(delais), interruption_(std::move(interruption))
{
}

DorsalFirmata::~DorsalFirmata()
{
    fermer();
}

bool DorsalFirmata::ouvrir()
{
    if (ouvert_)
        return true;
    if (interrompue(interruption_.get())) {
        definirErreur(ErreurPort::ErreurInconnue, std::string(INTERROMPUE) + " (" + chemin_ + ")");
        return false;
    }
    fil_ = std::make_unique<FilSerie>();
    fil_->setObjectName(QStringLiteral("carte Firmata"));
    fil_->start();

    auto r = std::make_shared<Resultat>();
    const bool fini = fil_->executer(
        [r, chemin = chemin_, broches = broches_, delais = delais_, interruption = interruption_](FilSerie::Etat &e) {
            ouvrirSurLeFil(e, chemin, broches, delais, interruption.get(), *r);
        },
        delais_.ouverture + delais_.ecriture);
    if (!fini) {
        arreterFil();
        definirErreur(ErreurPort::DelaiDepasse,
                      raison(ErreurPort::DelaiDepasse, A_L_OUVERTURE, chemin_, "le système ne répond pas"));
        return false;
    }
    if (r->erreur != ErreurPort::AucuneErreur) {
        arreterFil();
        definirErreur(r->erreur, r->raison);
        return false;
    }
    micrologiciel_ = r->micrologiciel;
    ouvert_ = true;
    effacerErreur();
    return true;
}

bool DorsalFirmata::lireDonnees(std::uint8_t &octet)
{
    if (!ouvert_) {
        definirErreur(ErreurPort::PeripheriqueNonOuvert, "");
        return false;
    }
    octet = fil_->dernier();
    effacerErreur();
    return true;
}

std::shared_ptr<EcritureConfiee> DorsalFirmata::confierEcriture(std::uint8_t octet)
{
    // Its limit counts from now, whatever is queued before it: a write never
    // waits longer than DelaisCarte::ecriture for the board.
    auto ecriture = std::make_shared<EcritureConfiee>(octet, Horloge::now() + delais_.ecriture, MARGE_SYSTEME,
                                                      ErreurPort::DelaiDepasse, perdue(NE_LIT_PLUS, chemin_));
    if (!ouvert_) {
        ecriture->terminer(false, ErreurPort::PeripheriqueNonOuvert,
                           raison(ErreurPort::PeripheriqueNonOuvert, A_L_ECRITURE, chemin_, ""));
        return ecriture;
    }
    FilSerie::Perte perte;
    FilSerie *fil = fil_.get();
    if (!fil->confier([fil, ecriture, chemin = chemin_,
                       broches = broches_](FilSerie::Etat &e) { ecrireSurLeFil(*fil, e, *ecriture, chemin, broches); },
                      perte))
        ecriture->terminer(false, perte.erreur, perte.raison);
    return ecriture;
}

bool DorsalFirmata::ecrireDonnees(std::uint8_t octet)
{
    const std::shared_ptr<EcritureConfiee> ecriture = confierEcriture(octet);
    ecriture->attendre();
    if (!ecriture->reussie()) {
        definirErreur(ecriture->erreur(), ecriture->raison());
        return false;
    }
    effacerErreur();
    return true;
}

void DorsalFirmata::fermer()
{
    ouvert_ = false;
    arreterFil();
}

void DorsalFirmata::arreterFil()
{
    if (!fil_)
        return;
    // A thread stuck in a system call is left to end with the program
    // rather than make it hang.
    if (!fil_->terminer(delais_.ecriture + milliseconds(1000)))
        static_cast<void>(fil_.release());
    fil_.reset();
}

} // namespace moteur
