#pragma once
// Work handed from another thread to an object's thread, through its event
// queue.

#include <QMetaObject>
#include <QObject>

#include <utility>

// The event queue orders the hand-over with locks inside the toolkit's
// library, which the thread sanitizer does not see; under it, the parcel
// states that order itself, through two entry points of its runtime.
#if defined(__SANITIZE_THREAD__)
#define MOTEUR_PASSAGE_ANNOTE 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define MOTEUR_PASSAGE_ANNOTE 1
#endif
#endif
#ifdef MOTEUR_PASSAGE_ANNOTE
extern "C" void __tsan_acquire(void *adresse);
extern "C" void __tsan_release(void *adresse);
#endif

namespace moteur {

namespace detail {

// `f`, moved into the call object that the toolkit allocates on the heap and
// queues. That last move is the poster's last write into the object, so it
// publishes there, on the parcel's own address; the receiving thread takes
// the publication before it reads or frees anything of it, whether the call
// runs or is dropped with its target. The call publishes again once done:
// the poster may hold the last reference to the object, and free it.
template <class Fonction>
class Colis
{
public:
    explicit Colis(Fonction f) : f_(std::move(f)) {}
    Colis(Colis &&autre) : f_(std::move(autre.f_)) { publier(); }
    Colis(const Colis &) = delete;
    Colis &operator=(const Colis &) = delete;
    Colis &operator=(Colis &&) = delete;
    ~Colis() { recevoir(); }

    void operator()()
    {
        recevoir();
        f_();
        publier();
    }

private:
    void publier()
    {
#ifdef MOTEUR_PASSAGE_ANNOTE
        __tsan_release(this);
#endif
    }
    void recevoir()
    {
#ifdef MOTEUR_PASSAGE_ANNOTE
        __tsan_acquire(this);
#endif
    }

    Fonction f_;
};

} // namespace detail

// Runs `f` later on `cible`'s thread: what the caller did before happens
// before `f` runs.
template <class Fonction>
void confierAuFil(QObject *cible, Fonction f)
{
    QMetaObject::invokeMethod(cible, detail::Colis<Fonction>(std::move(f)), Qt::QueuedConnection);
}

} // namespace moteur
