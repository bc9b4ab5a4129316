// Loaded with LD_PRELOAD into a program under measurement (the real program,
// unchanged, or bench_minimal): once the first window shown has been painted
// and flushed, prints the CLOCK_MONOTONIC time on standard output as
// "premiere-image <ns>" and ends the program.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {

class Sonde : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        if (fini_ || !objet->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(objet);
        if (evenement->type() == QEvent::Show && w->isWindow() && !fenetre_) {
            fenetre_ = w;
        } else if (evenement->type() == QEvent::Paint && w == fenetre_) {
            fini_ = true;
            // Queued: the children are painted and the frame flushed first.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [] {
                    timespec t{};
                    clock_gettime(CLOCK_MONOTONIC, &t);
                    std::printf("premiere-image %lld\n", static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget *fenetre_ = nullptr;
    bool fini_ = false;
};

void installerSonde()
{
    QCoreApplication::instance()->installEventFilter(new Sonde(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installerSonde)
