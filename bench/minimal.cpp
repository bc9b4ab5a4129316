// The yardstick of the start-up benchmark: the least a Qt Widgets program
// does to show a window of the main window's client size (825 x 532).
#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget fenetre;
    fenetre.resize(825, 532);
    fenetre.show();
    return QApplication::exec();
}
