// ICompresseurHttp: one response coding of the HTTP server ("gzip",
// "deflate"), asked by the compressor manager in the order it was added.
#pragma once

#include <cstdint>
#include <vector>

#include "comm/http/FormatsCompressionHttp.h"
#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct ICompresseurHttp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{2615A157-454E-4ABE-B696-9FCBF8977EEB}");

  // Whether this compressor applies the coding named AFormat (any case).
  [[nodiscard]] virtual bool GereFormat(StringView AFormat) = 0;
  // Whether it may answer a "*" entry of AFormats: only when the client
  // named none of the codings it applies.
  [[nodiscard]] virtual bool PeutRepondreJoker(const TListeFormatsCompressionHttp& AFormats) = 0;
  // Replaces AOctets by their compressed form, always the same for the
  // same bytes (the manager keeps the last forms it made).
  virtual void Compresser(std::vector<uint8_t>& AOctets) = 0;
  // The coding it applies, as sent in Content-Encoding.
  [[nodiscard]] virtual String GetNomFormat() = 0;
};

}  // namespace ql
