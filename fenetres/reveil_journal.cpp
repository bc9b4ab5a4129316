#include "fenetres/reveil_journal.h"
#include "port_serie/passage.h"

#include "port/port.h"

namespace moteur {

ReveilJournal::ReveilJournal(QObject *parent) : QObject(parent)
{
    definirReveilLecteurs([this] { confierAuFil(this, [this] { emit ecritureArrivee(); }); });
}

ReveilJournal::~ReveilJournal()
{
    // Returns once no writer is still calling the lambda above.
    definirReveilLecteurs({});
}

} // namespace moteur
