// A short session for memcheck: start headless on the simulated register,
// set one line, play a short sequence, quit with "Quitter".
#include "fenetres/commun.h"
#include "fenetres/form1/form1.h"
#include "fenetres/commande/commande.h"
#include "port/registre_simule.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace moteur;

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    appliquerApparence();
    auto dorsal = std::make_unique<RegistreSimule>();
    RegistreSimule *registre = dorsal.get();
    installerDorsal(std::move(dorsal));

    int code = 1;
    {
        Form1 form1;
        form1.show();
        form1.findChild<QPushButton *>(QStringLiteral("D0"))->click();
        form1.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
        Commande *commande = form1.commande();
        commande->findChild<QLineEdit *>(QStringLiteral("Text2"))->setText(QStringLiteral("5"));
        commande->findChild<QLineEdit *>(QStringLiteral("Text3"))->setText(QStringLiteral("2"));
        QPushButton *executer = commande->findChild<QPushButton *>(QStringLiteral("Command1"));
        executer->click();

        QTimer attente;
        QObject::connect(&attente, &QTimer::timeout, [&] {
            if (!executer->isEnabled())
                return;
            attente.stop();
            form1.findChild<QPushButton *>(QStringLiteral("Command3"))->click();
        });
        attente.start(20);
        QTimer::singleShot(120000, [] { QCoreApplication::exit(3); }); // never hang CI
        code = QApplication::exec();
    }
    // The run plays 4 steps twice, the closing step and 0 (plus start-up's 0
    // and the toggle): 1 + 1 + 8 + 1 + 1 writes.
    const bool attendu = registre->valeur() == 0 && registre->nombreEcritures() == 12;
    std::printf("scenario: %d writes, register %02X\n", int(registre->nombreEcritures()), registre->valeur());
    installerDorsal(nullptr);
    return code == 0 && attendu ? 0 : 1;
}
