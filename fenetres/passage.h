#pragma once
// Work handed from another thread to an object's thread, through its event
// queue.

#include <QMetaObject>
#include <QObject>

#include <mutex>
#include <utility>

namespace moteur {

std::mutex &verrouPassage();

// Runs `f` later on `cible`'s thread. The hand-over also goes through a lock
// of the standard library, which the thread sanitizer follows (the toolkit's
// own queue lock it cannot see): what the caller did before happens before
// `f` runs, for it as for the machine.
template <class Fonction>
void confierAuFil(QObject *cible, Fonction f)
{
    std::lock_guard<std::mutex> garde(verrouPassage());
    QMetaObject::invokeMethod(
        cible,
        [f = std::move(f)]() mutable {
            {
                std::lock_guard<std::mutex> passage(verrouPassage());
            }
            f();
        },
        Qt::QueuedConnection);
}

} // namespace moteur
