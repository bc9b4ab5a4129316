#include "fenetres/reveil_journal.h"

#include "port/port.h"

namespace moteur {

ReveilJournal::ReveilJournal(QObject *parent) : QObject(parent)
{
    definirReveilLecteurs([this] {
        QMetaObject::invokeMethod(this, &ReveilJournal::ecritureArrivee, Qt::QueuedConnection);
    });
}

ReveilJournal::~ReveilJournal()
{
    // Returns once no writer is still calling the lambda above.
    definirReveilLecteurs({});
}

} // namespace moteur
