// IParametresPublicationServeurHttp: where a published HTTP server listens,
// as its manager reads it at each start.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"
#include "framework/objets/ObjetInterfacable.h"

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

// Fixed listen settings, given at creation.
class TParametresPublicationServeurHttpSimples final
    : public TImplemente<TObjetInterfacable, IParametresPublicationServeurHttp> {
  QL_CLASSE(TParametresPublicationServeurHttpSimples, TObjetInterfacable)

 public:
  TParametresPublicationServeurHttpSimples(bool AChiffre, uint16_t APortTcp, String AAdresseEcoute, String ARacine,
                                           String AComplement = {}, String ANomMachineLocal = {})
      : TImplemente(true),
        FChiffre(AChiffre),
        FPortTcp(APortTcp),
        FAdresseEcoute(std::move(AAdresseEcoute)),
        FRacine(std::move(ARacine)),
        FComplement(std::move(AComplement)),
        FNomMachineLocal(std::move(ANomMachineLocal)) {}

  void GetParametresEcoute(bool& AChiffre, uint16_t& APortTcp, String& AAdresseEcoute, String& ARacine,
                           String& AComplement, String& ANomMachineLocal) override {
    AChiffre = FChiffre;
    APortTcp = FPortTcp;
    AAdresseEcoute = FAdresseEcoute;
    ARacine = FRacine;
    AComplement = FComplement;
    ANomMachineLocal = FNomMachineLocal;
  }

 private:
  const bool FChiffre;
  const uint16_t FPortTcp;
  const String FAdresseEcoute;
  const String FRacine;
  const String FComplement;
  const String FNomMachineLocal;
};

}  // namespace ql
