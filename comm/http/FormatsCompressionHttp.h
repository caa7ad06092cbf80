// The compressions a client of the HTTP server accepts, with their weights
// (the "q" values of Accept-Encoding), in the order of preference.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "framework/base/Chaine.h"

namespace ql {

struct TFormatCompressionHttp {
  String FNom;  // as the client wrote it: "gzip", "br", "identity", "*"...
  double FPoids = 1.0;

  static TFormatCompressionHttp Create(String ANom, double APoids) { return {std::move(ANom), APoids}; }
};

// An ordered list that owns its formats.
class TListeFormatsCompressionHttp {
 public:
  int32_t Count() const { return static_cast<int32_t>(FFormats.size()); }
  const TFormatCompressionHttp& operator[](int32_t AIndex) const { return FFormats.at(static_cast<size_t>(AIndex)); }

  void Ajouter(TFormatCompressionHttp AFormat) { FFormats.push_back(std::move(AFormat)); }
  // Inserts at AIndex (0 to Count()); another index raises EListError.
  void Inserer(int32_t AIndex, TFormatCompressionHttp AFormat);
  // Whether a format is named ANom, ignoring case, whatever its weight.
  [[nodiscard]] bool Contient(StringView ANom) const;

  auto begin() const { return FFormats.begin(); }
  auto end() const { return FFormats.end(); }

 private:
  std::vector<TFormatCompressionHttp> FFormats;
};

}  // namespace ql
