// IParametresPublicationServeurHttp: where a published HTTP server listens,
// as its manager reads it at each start.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IParametresPublicationServeurHttp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3528796A-745F-4C5D-A5E8-C0F8726B7A7C}");

  // AChiffre: https; AAdresseEcoute: empty or "0.0.0.0" for every address;
  // ARacine: the publication root, without surrounding "/" ("" for none);
  // AComplement: a further text of the publication; ANomMachineLocal: the
  // machine's name as the publication shows it.
  virtual void GetParametresEcoute(bool& AChiffre, uint16_t& APortTcp, String& AAdresseEcoute, String& ARacine,
                                   String& AComplement, String& ANomMachineLocal) = 0;
};

}  // namespace ql
