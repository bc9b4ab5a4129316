// Loaded with LD_PRELOAD into a program under measurement (the real program,
// unchanged, or bench_minimal): once the first window shown has been painted
// and flushed, prints the CLOCK_MONOTONIC time, the resident memory and the
// processor time used so far (all threads) on standard output as
// "premiere-image <ns> <kB> <µs>" and ends the program: through its event
// loop, or with SONDE_ARRET_NET set, at once (nothing after the first paint
// runs, for counting what comes before it, fonts for instance).
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <cstdio>
#include <ctime>

#include <sys/resource.h>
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

// User + system time of the whole process so far, in microseconds.
long long processeurUs()
{
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000000LL + r.ru_utime.tv_usec + r.ru_stime.tv_usec;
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
                    std::printf("premiere-image %lld %ld %lld\n",
                                static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec, residentKo(),
                                processeurUs());
                    std::fflush(stdout);
                    if (qEnvironmentVariableIsSet("SONDE_ARRET_NET")) {
                        std::fflush(stderr);
                        _exit(0);
                    }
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
