#pragma once
// What the process sets up before anything else: standard descriptors that
// cannot be mistaken for others, no death by SIGPIPE, and the end signals
// (SIGTERM, SIGINT, SIGHUP) turned into bytes on a pipe that the event loop
// reads, so that a run is stopped cleanly instead of cut off mid-step.

namespace moteur {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// nothing the program opens later takes their place, and ignores SIGPIPE: a
// closed pipe is then an error of the write, never the end of the program.
void preparerProcessus();

// Installs the handlers of the end signals. Returns the read end of the pipe
// on which each signal received writes its number (one byte), or -1 where
// the system has no such signals or the pipe cannot be made.
int installerSignauxDeFin();

// Reads one signal number from `descripteur`; 0 when none is waiting.
int lireSignalDeFin(int descripteur);

// The handlers back to the system's defaults, the pipe closed.
void retirerSignauxDeFin();

} // namespace moteur
