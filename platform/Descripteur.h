// File descriptors that code above the platform layer holds by their number
// (the handle of an IHandle): opening one, telling whether it is open, and
// closing it.
#pragma once

#include <string>

namespace ql::platform {

// Opens an existing file for reading; the descriptor is closed on exec.
// Raises ErreurPlateforme ("CreateFile") when the file cannot be opened.
int OuvrirDescripteurLecture(const std::string& AChemin);

// True when ADescripteur is an open descriptor of the process.
bool DescripteurOuvert(int ADescripteur) noexcept;

// Closes ADescripteur; a negative one is left alone. A failure of close is
// not reported: Linux releases the number whatever close answers, so there
// is nothing a caller could retry.
void FermerDescripteur(int ADescripteur) noexcept;

}  // namespace ql::platform
