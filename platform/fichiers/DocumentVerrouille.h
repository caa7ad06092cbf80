// The documents of the platform's small file-backed stores (the registry's
// stand-in, the HTTP server's configuration): one file read whole within a
// bounded size, changed by a read-modify-write under an exclusive lock on a
// lock file beside it ("<file>.verrou"), and replaced atomically
// (RemplacerFichier), so that readers, which take no lock, and a writer
// killed at any point see the old document or the new one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ql::platform {

// The file's bytes; nothing when it does not exist. A file larger than
// ATailleMax, or one that shrinks while read, raises
// ErreurPlateforme(AOperation, ERROR_BADDB); anything but a regular file in
// its place (a FIFO, a device, a folder) is refused at once with
// ERROR_ACCESS_DENIED (OuvrirFichierOrdinaireLecture); another failure
// raises as the file layer does.
std::optional<std::string> LireDocumentBorne(const std::string& AChemin, int64_t ATailleMax, const char* AOperation);

// Under the lock of AChemin (its folder ADossier created, mode 0700, when
// missing): removes the temporary files a killed writer left, reads the
// document (LireDocumentBorne) and hands it to AModification, which answers
// the new content, or nothing to leave the file as it is. A new content
// larger than ATailleMax raises ErreurPlateforme(AOperation, ERROR_DISK_FULL).
void ModifierDocumentVerrouille(
    const std::string& ADossier, const std::string& AChemin, int64_t ATailleMax, const char* AOperation,
    const std::function<std::optional<std::string>(const std::optional<std::string>&)>& AModification);

// Bytes as lower-case hexadecimal digits, two a byte, and back: nothing for
// an odd count, another character than a digit, or more than ATailleMax
// bytes.
std::string OctetsEnHexaDocument(const uint8_t* AOctets, std::size_t ACompte);
std::optional<std::vector<uint8_t>> HexaEnOctetsDocument(std::string_view AHexa, std::size_t ATailleMax);

}  // namespace ql::platform
