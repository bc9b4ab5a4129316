// The yardsticks of the start-up benchmark: the least a Qt Widgets program
// does to show a window of the main window's client size (825 x 532); with
// --texte, the same window holding one line of text, which is what starting
// the font system costs; with --bouton, one line of text and one push
// button, the least a window a user can act on shows.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <cstring>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget fenetre;
    fenetre.resize(825, 532);
    const bool bouton = argc > 1 && std::strcmp(argv[1], "--bouton") == 0;
    if (bouton || (argc > 1 && std::strcmp(argv[1], "--texte") == 0))
        (new QLabel(QStringLiteral("Modélisation d'un moteur pas à pas"), &fenetre))->move(80, 8);
    if (bouton)
        (new QPushButton(QStringLiteral("Remise à zéro"), &fenetre))->move(8, 336);
    fenetre.show();
    return QApplication::exec();
}
