// Rights on the data files and folders: the service's own user owns them,
// folders with mode 0700 and files with mode 0600, whatever rights another
// system would open to all local users.
#pragma once

#include <cstdint>
#include <string>

namespace ql::platform {

// Makes the path owned by the process's user with mode 0700 (a folder) or
// 0600 (anything else). Without AForcer a path that is so already is left
// untouched; AForcer writes owner and mode again. A symbolic link is never
// followed (ERROR_INVALID_PARAMETER). Answers 0, or the code of the errno
// of the call that failed.
int32_t ReserverAuProprietaire(const std::string& AChemin, bool AForcer);

}  // namespace ql::platform
