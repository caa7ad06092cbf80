// The response codings of the HTTP server: raw DEFLATE ("deflate", no zlib
// header nor checksum) and gzip, both at zlib's fastest level with its
// largest memory level, the whole body in one pass. Their base holds the
// coding's name and answers the client's wildcard. Used on the main thread
// by the compressor manager; a coding keeps no state between bodies.
#pragma once

#include <cstdint>
#include <vector>

#include "comm/http/FormatsCompressionHttp.h"
#include "data/utilitaires/CompressionOctets.h"
#include "framework/base/Chaine.h"
#include "framework/objets/ObjetInterfacable.h"
#include "web/http/I_CompresseurHttp.h"

namespace ql {

class TCompresseurHttp : public TImplemente<TObjetInterfacable, ICompresseurHttp> {
  QL_CLASSE(TCompresseurHttp, TObjetInterfacable)

 public:
  // False: the base handles no coding; each coding answers for its name.
  [[nodiscard]] bool GereFormat(StringView AFormat) override;
  // False when an entry of AFormats other than "*" names a coding this one
  // handles, whatever its weight (a refused "gzip;q=0" counts): the client
  // then chose for it, and "*" does not stand for it.
  [[nodiscard]] bool PeutRepondreJoker(const TListeFormatsCompressionHttp& AFormats) override;
  // Replaces AOctets by their coded form. Raises "Erreur de compression."
  // when zlib fails, leaving them unchanged.
  void Compresser(std::vector<uint8_t>& AOctets) override;
  [[nodiscard]] String GetNomFormat() override { return FNom; }

 protected:
  TCompresseurHttp(String ANom, TypeFormatCompressionOctets AFormatFlux);
  // Whether AFormat is this coding's name (any case) or the wildcard.
  [[nodiscard]] bool EstNomOuJoker(StringView AFormat) const;

 private:
  String FNom;
  TypeFormatCompressionOctets FFormatFlux;
};

// "deflate": raw DEFLATE data (window bits -15).
class TCompresseurDeflate : public TCompresseurHttp {
  QL_CLASSE(TCompresseurDeflate, TCompresseurHttp)

 public:
  static constexpr char16_t kNom[] = u"deflate";

  TCompresseurDeflate() : TCompresseurHttp(kNom, fcoDeflateBrut) {}
  // "deflate" in any case, and "*".
  [[nodiscard]] bool GereFormat(StringView AFormat) override { return EstNomOuJoker(AFormat); }
};

// "gzip": the gzip format, header and CRC-32 trailer (window bits 31).
class TCompresseurGZip : public TCompresseurHttp {
  QL_CLASSE(TCompresseurGZip, TCompresseurHttp)

 public:
  static constexpr char16_t kNom[] = u"gzip";

  TCompresseurGZip() : TCompresseurHttp(kNom, fcoGZip) {}
  // "gzip" in any case, and "*".
  [[nodiscard]] bool GereFormat(StringView AFormat) override { return EstNomOuJoker(AFormat); }
};

}  // namespace ql
