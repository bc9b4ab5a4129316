/*
 * Writes the timing diagram's history as an .xlsx workbook through libxlsxwriter, into a new
 * temporary file beside the target that is then renamed over it. ecrireClasseur first counts the
 * rows of "écritures" against the sheet limit, then has remplir fill a Composition. Composition
 * wraps the workbook, shares one number format per format code and keeps the first library error
 * of any write. The progress bar is split 0–0.8 for writes, 0.8–0.9 for the needle and 0.9–0.95
 * for steps, and cancellation is checked between these parts. Once the temporary file exists, each
 * failure or cancellation path deletes it.
 */
#include "classeur/classeur.h"

#include "modele/modele_banc.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <new>
#include <random>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#ifndef O_CLOEXEC
// Defined as 0, the flag drops out of the open() flags in fichierTemporaire without changing them.
#define O_CLOEXEC 0 // where descriptors are not inherited across exec anyway
#endif

namespace moteur {

namespace {

namespace fs = std::filesystem;

// The tables below are indexed by column position, so their order must match the column numbers
// remplir writes to.
struct Colonne
{
    const char *titre;
    double largeur;      // in characters
    const char *nombres; // number format, none for integers
};

// The columns of "écritures", those of the CSV.
const Colonne COLONNES_ECRITURES[] = {
    {"temps (ms)", 12, "0.000"},
    {"octet", 7, nullptr},
    {"D3", 5, nullptr},
    {"D2", 5, nullptr},
    {"D1", 5, nullptr},
    {"D0", 5, nullptr},
    {"courant bobine 1", 25, "0.00"},
    {"courant bobine 2", 25, "0.00"},
    {"champ (°)", 10, "0.0"},
    {"aiguille (°)", 12, "0.0"},
    {"pas envoyés", 12, nullptr},
    {"pas effectués", 13, nullptr},
};
// This table and the simulated one must both have four entries: remplir sizes either of them with
// std::size(COLONNES_AIGUILLE).
const Colonne COLONNES_AIGUILLE[] = {
    {"temps (ms)", 12, "0.000"},
    {"aiguille (°)", 12, "0.0"},
    {"courant bobine 1", 17, "0.000"},
    {"courant bobine 2", 17, "0.000"},
};
// On a real port the needle is the model's only.
const Colonne COLONNES_AIGUILLE_SIMULEE[] = {
    {"temps (ms)", 12, "0.000"},
    {"aiguille simulée (°)", 20, "0.0"},
    {"courant bobine 1", 25, "0.000"},
    {"courant bobine 2", 25, "0.000"},
};

// The step table's: widths and formats, in the order of colonnesPas().
const Colonne COLONNES_PAS[] = {
    {"n", 6, nullptr},
    {"temps (ms)", 12, "0.000"},
    {"octet", 7, nullptr},
    {"sens", 13, nullptr},
    {"mode", 12, nullptr},
    {"durée (ms)", 11, "0.000"},
    {"cadence (pas/s)", 15, "0.0"},
    {"effectué ou perdu", 17, nullptr},
};

// Several errno values share one French message, and any value not listed gives the generic
// creation message.
std::string raisonErrno(int erreur)
{
    switch (erreur) {
    case EACCES:
    case EPERM:
    case EROFS:
        return "permission refusée";
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return "disque plein";
    case ENOENT:
    case ENOTDIR:
        return "le dossier n'existe pas";
    case ENOMEM:
        return "mémoire insuffisante";
    default:
        return "impossible de créer le fichier";
    }
}

// A code not listed is shown by its numeric lxw_error value.
std::string raisonBibliotheque(lxw_error erreur)
{
    switch (erreur) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return "mémoire insuffisante";
    case LXW_ERROR_CREATING_XLSX_FILE:
        return "impossible de créer le fichier";
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
        return "les fichiers temporaires du classeur n'ont pas pu être écrits (disque plein ?)";
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return "erreur d'écriture (disque plein ?)";
    default:
        return "le classeur n'a pas pu être composé (erreur " + std::to_string(int(erreur)) + ")";
    }
}

// A new empty file beside `cible`, with the permissions a new file gets
// (or those of the file it will replace); its path, empty on failure.
fs::path fichierTemporaire(const fs::path &cible, int *erreur)
{
    std::random_device hasard;
    for (int essai = 0; essai < 100; ++essai) {
        char suffixe[16];
        // An eight-digit hex suffix, e.g. "mesures.xlsx.0a1b2c3d"; 16 bytes hold the dot, the
        // digits and the terminator.
        std::snprintf(suffixe, sizeof suffixe, ".%08x", unsigned(hasard()));
        const fs::path chemin = fs::path(cible).concat(suffixe);
        // O_EXCL fails with EEXIST when the name is taken, so a collision retries with a new
        // suffix instead of reusing a file. Mode 0666 is reduced by the umask, and any other errno
        // ends the search at once.
        const int fd = ::open(chemin.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            *erreur = errno;
            return {};
        }
        ::close(fd);
        std::error_code ignore;
        // Errors are ignored here. When the target is missing or not a regular file, the new file
        // keeps its umask-derived mode; otherwise the target's permission bits are copied so the
        // rename keeps them.
        const fs::file_status existant = fs::status(cible, ignore);
        if (fs::is_regular_file(existant))
            fs::permissions(chemin, existant.permissions(), ignore);
        return chemin;
    }
    *erreur = EEXIST;
    return {};
}

// The workbook being made; failed writes are kept, the first one said.
class Composition
{
public:
    // When workbook_new_opt fails, pret() is false, and callers must check it before any other
    // call.
    explicit Composition(const fs::path &chemin)
    {
        lxw_workbook_options options{};
        // Rows go to a temporary file as they are written: a full history
        // would otherwise take a gigabyte of cells.
        options.constant_memory = LXW_TRUE;
        // Lets the archive grow past the size limit of plain zip.
        options.use_zip64 = LXW_TRUE;
        classeur_ = workbook_new_opt(chemin.c_str(), &options);
        if (!classeur_)
            return;
        titre_ = workbook_add_format(classeur_);
        format_set_bold(titre_);
        format_set_text_wrap(titre_);
        format_set_align(titre_, LXW_ALIGN_CENTER);
        format_set_align(titre_, LXW_ALIGN_VERTICAL_CENTER);
    }
    // Closes a workbook that fermer has not closed, e.g. on an early return. fermer nulls
    // classeur_ so the workbook is not closed twice.
    ~Composition()
    {
        if (classeur_)
            workbook_close(classeur_);
    }

    bool pret() const { return classeur_ != nullptr; }

    // A sheet with its columns' titles and widths at `ligneTitres`.
    lxw_worksheet *feuille(const char *nom, const Colonne *colonnes, std::size_t n, lxw_row_t ligneTitres)
    {
        lxw_worksheet *f = workbook_add_worksheet(classeur_, nom);
        if (!f) {
            // A missing sheet is recorded as a memory failure, so fermer later reports it.
            noter(LXW_ERROR_MEMORY_MALLOC_FAILED);
            return nullptr;
        }
        for (std::size_t c = 0; c < n; ++c)
            noter(
                worksheet_set_column(f, lxw_col_t(c), lxw_col_t(c), colonnes[c].largeur, format(colonnes[c].nombres)));
        // The titles stay in view while the rows scroll.
        worksheet_freeze_panes(f, ligneTitres + 1, 0);
        return f;
    }
    // Rows are written in order: the titles after what comes above them.
    // `courantsSimules`: on a real port the currents are the model's, like
    // the needle, and their titles say so.
    void titres(lxw_worksheet *f, const Colonne *colonnes, std::size_t n, lxw_row_t ligne, bool courantsSimules)
    {
        for (std::size_t c = 0; c < n; ++c) {
            std::string t = colonnes[c].titre;
            // A prefix test: "courant bobine 1" becomes "courant bobine 1 (simulé)".
            if (courantsSimules && t.rfind("courant", 0) == 0)
                t += " (simulé)";
            noter(worksheet_write_string(f, ligne, lxw_col_t(c), t.c_str(), titre_));
        }
    }

    void nombre(lxw_worksheet *f, lxw_row_t ligne, lxw_col_t colonne, double valeur, const char *nombres = nullptr)
    {
        // With no format code, format() returns null and the cell keeps the general format, as
        // used for integers.
        noter(worksheet_write_number(f, ligne, colonne, valeur, format(nombres)));
    }
    void texte(lxw_worksheet *f, lxw_row_t ligne, lxw_col_t colonne, const std::string &valeur)
    {
        noter(worksheet_write_string(f, ligne, colonne, valeur.c_str(), nullptr));
    }

    // Writes the file; the first failure, if any.
    lxw_error fermer()
    {
        lxw_error e = LXW_NO_ERROR;
        if (classeur_)
            e = workbook_close(classeur_);
        // Nulled so the destructor does not close the workbook a second time.
        classeur_ = nullptr;
        // A write error recorded earlier takes precedence over the result of closing.
        return erreur_ != LXW_NO_ERROR ? erreur_ : e;
    }

private:
    lxw_format *format(const char *nombres)
    {
        if (!nombres)
            return nullptr;
        // The search compares the format text, so every cell using "0.000" on any sheet shares one
        // lxw_format.
        for (const auto &[code, f] : formats_) {
            if (code == nombres)
                return f;
        }
        lxw_format *f = workbook_add_format(classeur_);
        format_set_num_format(f, nombres);
        formats_.push_back({nombres, f});
        return f;
    }
    void noter(lxw_error e)
    {
        // Only the earliest error is kept, so the reason reported is that of the first failure.
        if (e != LXW_NO_ERROR && erreur_ == LXW_NO_ERROR)
            erreur_ = e;
    }

    lxw_workbook *classeur_ = nullptr;
    lxw_format *titre_ = nullptr;
    std::vector<std::pair<std::string, lxw_format *>> formats_;
    lxw_error erreur_ = LXW_NO_ERROR;
};

ResultatClasseur echec(const std::string &raison)
{
    ResultatClasseur r;
    r.raison = raison;
    return r;
}

ResultatClasseur annule()
{
    ResultatClasseur r;
    r.annule = true;
    return r;
}

// Fills the workbook; false when asked to stop.
bool remplir(Composition &c, const HistoriqueChronogramme &h, const DonneesClasseur &d, const Avancement &avancement)
{
    const auto ms = [&](std::int64_t instantNs, std::int64_t origineNs) {
        return double(microsecondes(instantNs, origineNs)) / 1000.0;
    };

    // With a run start, row 0 holds that start, the titles move to row 1 and the data start at row
    // 2.
    const lxw_row_t ligneTitres = d.debutExecutionNs ? 1 : 0;
    lxw_worksheet *ecritures = c.feuille("écritures", COLONNES_ECRITURES, std::size(COLONNES_ECRITURES), ligneTitres);
    // Returning true without a sheet lets ecrireClasseur go on to fermer, which reports the
    // recorded memory failure.
    if (!ecritures)
        return true;
    if (d.debutExecutionNs) {
        c.texte(ecritures, 0, 0, "début de l'exécution (ms depuis le démarrage du programme)");
        c.nombre(ecritures, 0, 1, ms(*d.debutExecutionNs, d.origineProgrammeNs), "0.000");
    }
    c.titres(ecritures, COLONNES_ECRITURES, std::size(COLONNES_ECRITURES), ligneTitres, !d.aiguille);
    lxw_row_t ligne = ligneTitres + 1;
    // parcourirEcritures returns false when asked to stop. A row without an ecriture is a gap: it
    // holds only its time and the celluleLacune text.
    const bool fini = parcourirEcritures(h, d.plage, avancement.partie(0.0, 0.8), [&](const LigneEcritures &l) {
        c.nombre(ecritures, ligne, 0, ms(l.instantNs, d.origineNs), "0.000");
        if (!l.ecriture) {
            c.texte(ecritures, ligne++, 1, celluleLacune(l.manquees));
            return;
        }
        const PointChronogramme &p = *l.ecriture;
        c.nombre(ecritures, ligne, 1, p.octet);
        for (int bit = 3; bit >= 0; --bit)
            c.nombre(ecritures, ligne, lxw_col_t(5 - bit), (p.octet >> bit) & 1);
        c.nombre(ecritures, ligne, 6, p.courant1(), "0.00");
        c.nombre(ecritures, ligne, 7, p.courant2(), "0.00");
        c.nombre(ecritures, ligne, 8, capArrondi(p.champ, 1), "0.0");
        // On a real port, column 9 stays empty.
        if (d.aiguille)
            c.nombre(ecritures, ligne, 9, capArrondi(p.aiguille, 1), "0.0");
        c.nombre(ecritures, ligne, 10, l.envoyes);
        // ligne is incremented on the row's last cell, so each full row advances exactly once.
        c.nombre(ecritures, ligne++, 11, l.effectues);
    });
    if (!fini)
        return false;

    const Colonne *colonnesAiguille = d.aiguille ? COLONNES_AIGUILLE : COLONNES_AIGUILLE_SIMULEE;
    lxw_worksheet *aiguille = c.feuille("aiguille", colonnesAiguille, std::size(COLONNES_AIGUILLE), 0);
    if (!aiguille)
        return true;
    c.titres(aiguille, colonnesAiguille, std::size(COLONNES_AIGUILLE), 0, !d.aiguille);
    const Avancement partie = avancement.partie(0.8, 0.9);
    const std::size_t n = h.aiguille.taille();
    ligne = 1;
    // Starts at the index premierNonAvant gives for plage.debutNs and stops at the first sample
    // after finNs, which is therefore included.
    for (std::size_t i = h.aiguille.premierNonAvant(d.plage.debutNs,
                                                    [](const EchantillonAiguille &e) { return e.instantNs; });
         i < n && h.aiguille[i].instantNs <= d.plage.finNs; ++i) {
        // partie.point returns true once cancellation is requested.
        if (partie.point(i, n))
            return false;
        c.nombre(aiguille, ligne, 0, ms(h.aiguille[i].instantNs, d.origineNs), "0.000");
        c.nombre(aiguille, ligne, 1, capArrondi(h.aiguille[i].angle, 1), "0.0");
        c.nombre(aiguille, ligne, 2, h.aiguille[i].courant1(), "0.000");
        c.nombre(aiguille, ligne++, 3, h.aiguille[i].courant2(), "0.000");
    }

    // The step table, as its CSV: durations from the table's own times.
    const std::vector<LignePas> pas = lignesPas(h, d.plage, avancement.partie(0.9, 0.95));
    // lignesPas's result is discarded on cancellation, checked only after it returns.
    if (avancement.annule())
        return false;
    lxw_worksheet *feuillePas = c.feuille("pas", COLONNES_PAS, std::size(COLONNES_PAS), 0);
    if (!feuillePas)
        return true;
    c.titres(feuillePas, COLONNES_PAS, std::size(COLONNES_PAS), 0, false);
    ligne = 1;
    for (const LignePas &l : pas) {
        const EvenementPas &e = l.pas;
        const std::int64_t us = microsecondes(e.instantNs, d.origineNs);
        c.nombre(feuillePas, ligne, 0, e.numero);
        c.nombre(feuillePas, ligne, 1, double(us) / 1000.0, "0.000");
        c.nombre(feuillePas, ligne, 2, e.octet);
        c.texte(feuillePas, ligne, 3, libelle(e.sens));
        c.texte(feuillePas, ligne, 4, libelle(e.mode));
        // A negative dureeNs leaves the cell empty. Otherwise the duration is the difference of
        // two microsecond-rounded times, so it matches the difference between the displayed start
        // times.
        if (e.dureeNs >= 0)
            c.nombre(feuillePas, ligne, 5, double(us - microsecondes(e.instantNs - e.dureeNs, d.origineNs)) / 1000.0,
                     "0.000");
        if (e.cadence() > 0)
            c.nombre(feuillePas, ligne, 6, std::round(e.cadence() * 10.0) / 10.0, "0.0");
        // An Inconnue issue leaves column 7 empty.
        if (l.issue != IssuePas::Inconnue)
            c.texte(feuillePas, ligne, 7, libelle(l.issue));
        ++ligne;
    }
    return true;
}

} // namespace

ResultatClasseur ecrireClasseur(const std::string &chemin, const HistoriqueChronogramme &h, const DonneesClasseur &d,
                                const Avancement &avancement)
{
    // A sheet's rows are bounded: said before any work rather than cut short.
    std::size_t lignes = d.debutExecutionNs ? 2 : 1;
    parcourirEcritures(h, d.plage, {}, [&](const LigneEcritures &) { ++lignes; });
    // With a start row, 1048575 writes make 1048577 rows, which is refused.
    if (lignes > LIGNES_MAX_FEUILLE)
        return echec("trop d'écritures pour une feuille de classeur (" + std::to_string(lignes - 1)
                     + " lignes, 1048576 au plus) : exportez une partie plus courte, ou en CSV");

    const fs::path cible(chemin);
    int erreur = 0;
    const fs::path temporaire = fichierTemporaire(cible, &erreur);
    if (temporaire.empty())
        return echec(raisonErrno(erreur));
    // Removes the temporary file, ignoring any error, and passes the result through.
    const auto abandonner = [&](ResultatClasseur r) {
        std::error_code ignore;
        fs::remove(temporaire, ignore);
        return r;
    };

    lxw_error fin = LXW_NO_ERROR;
    {
        Composition c(temporaire);
        if (!c.pret())
            return abandonner(echec("mémoire insuffisante"));
        bool rempli = false;
        try {
            rempli = remplir(c, h, d, avancement);
        } catch (const std::bad_alloc &) {
            return abandonner(echec("mémoire insuffisante"));
        }
        avancement.sansMesure();
        // What was made so far is written, then dropped: the library has
        // no other way out.
        fin = c.fermer();
        // A cancellation during remplir or during closing discards the written file.
        if (!rempli || avancement.annule())
            return abandonner(annule());
    }
    if (fin != LXW_NO_ERROR)
        return abandonner(echec(raisonBibliotheque(fin)));
    // Last moment to give up: the old file stays.
    if (avancement.annule())
        return abandonner(annule());
    // The temporary file lies in the target's folder, so on POSIX the rename replaces the target
    // in one step.
    if (std::rename(temporaire.c_str(), cible.c_str()) != 0) {
        // errno is read at once, before abandonner's filesystem calls can change it.
        const int e = errno;
        return abandonner(echec(raisonErrno(e)));
    }
    avancement.signaler(1.0);
    // An empty reason with annule false: ecrit() is true.
    return {};
}

} // namespace moteur
