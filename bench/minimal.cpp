// The yardsticks of the start-up benchmark: the least a Qt Widgets program
// does to show a window of the main window's client size (825 x 532) and,
// with --texte, the same window holding one line of text, which is what
// starting the font system costs.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget fenetre;
    fenetre.resize(825, 532);
    if (argc > 1 && std::strcmp(argv[1], "--texte") == 0)
        (new QLabel(QStringLiteral("Modélisation d'un moteur pas à pas"), &fenetre))->move(80, 8);
    fenetre.show();
    return QApplication::exec();
}
