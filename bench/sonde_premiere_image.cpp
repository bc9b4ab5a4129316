// Loaded with LD_PRELOAD into a program under measurement (the real program,
// unchanged, or bench_minimal): once the first window shown has been painted
// and flushed, prints the CLOCK_MONOTONIC time and the resident memory on
// standard output as "premiere-image <ns> <kB>" and ends the program.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <ctime>

#include <unistd.h>

namespace {

// Resident set of the process, in kB (Linux); -1 if unknown.
long residentKo()
{
    long pages = -1, residentes = -1;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &residentes) != 2)
            residentes = -1;
        std::fclose(f);
    }
    return residentes < 0 ? -1 : residentes * (sysconf(_SC_PAGESIZE) / 1024);
}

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
                    std::printf("premiere-image %lld %ld\n", static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec,
                                residentKo());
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
