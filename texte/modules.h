#pragma once
// Parts of the program that a start need not load: the workbook's library
// (with the compression and cryptography it brings) and printing cost a few
// milliseconds to map and bind before the first window, for features a
// lesson may never use. Each is a module of its own, loaded the first time
// it is asked for and kept until the end.

#include <QString>
#include <QStringList>

namespace moteur {

// Folders looked in, in order: the one named by MOTEUR_PAS_A_PAS_MODULES
// (the tests' build tree), the installed one beside the program's folder,
// then `modules` in the program's folder (the build tree).
QStringList dossiersModules();

// The file of module `nom` ("classeur" -> "moteur-classeur.so").
QString fichierModule(const QString &nom);

// The table of module `nom`, as its entry point gives it for this version of
// the program; nullptr, with the reason in French in `erreur`, when no folder
// holds it, it does not load, or it was built for another version. Any
// thread; a module that loaded is not looked for again.
const void *chargerModule(const QString &nom, QString *erreur = nullptr);

} // namespace moteur

// The entry point each module exports: its table when `version` is the one
// it was built for, nullptr otherwise.
#define MOTEUR_POINT_ENTREE_MODULE "moteur_module"
