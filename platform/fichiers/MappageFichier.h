// A file mapped read-only into memory: its bytes read in place, without a
// copy, for as long as the mapping lives. Paths are the system's native UTF-8
// bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace ql::platform {

class TMappageFichier {
 public:
  // Maps the whole of AChemin, read-only and private to the process. Raises
  // ErreurPlateforme ("CreateFile" when the file cannot be opened, with
  // ERROR_ACCESS_DENIED at once for what is not a regular file: a FIFO, a
  // device, a folder; "MapViewOfFile" when it cannot be mapped). An empty
  // file gives an empty mapping.
  explicit TMappageFichier(const std::string& AChemin);
  ~TMappageFichier();
  TMappageFichier(const TMappageFichier&) = delete;
  TMappageFichier& operator=(const TMappageFichier&) = delete;

  // The file's bytes as they were mapped. A file shortened meanwhile by
  // another program makes reads past its new end fault: the files mapped
  // here are replaced by rename, never rewritten in place.
  std::span<const uint8_t> Octets() const { return {FDebut, FTaille}; }

 private:
  const uint8_t* FDebut = nullptr;
  size_t FTaille = 0;
};

}  // namespace ql::platform
