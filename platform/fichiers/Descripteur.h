// File descriptors that code above the platform layer holds by their number
// (the handle of an IHandle): opening one, telling whether it is open, and
// closing it.
#pragma once

#include <string>

namespace ql::platform {

// Opens an existing file for reading; the descriptor is closed on exec.
// Raises ErreurPlateforme ("CreateFile") when the file cannot be opened.
int OuvrirDescripteurLecture(const std::string& AChemin);

// Opens an existing regular file for reading, as OuvrirDescripteurLecture
// does. Anything else under the name (a FIFO, a device, a folder, a socket)
// is refused at once with ERROR_ACCESS_DENIED, never waited on: the opening
// does not block, and the kind is read from the opened descriptor itself, so
// nothing can take the name's place between the check and the reads. Every
// reader of a whole settings or store file opens it this way.
int OuvrirFichierOrdinaireLecture(const std::string& AChemin);

// Makes ADescripteur, just opened without waiting (O_NONBLOCK), an ordinary
// descriptor of a regular file, which never waits. Anything else is refused
// with ERROR_ACCESS_DENIED: the descriptor is then closed and
// ErreurPlateforme("CreateFile") raised, as for any other failure.
void ExigerFichierOrdinaire(int ADescripteur);

// True when ADescripteur is an open descriptor of the process.
bool DescripteurOuvert(int ADescripteur) noexcept;

// Closes ADescripteur; a negative one is left alone. A failure of close is
// not reported: Linux releases the number whatever close answers, so there
// is nothing a caller could retry.
void FermerDescripteur(int ADescripteur) noexcept;

}  // namespace ql::platform
