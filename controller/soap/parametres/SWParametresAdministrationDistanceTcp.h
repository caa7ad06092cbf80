// TSWParametresAdministrationDistanceTcp: the service class of the SOAP port
// ParametresAdministrationDistanceTcp, over the remote administration
// manager. A block text is bounded (kLongueurMaxBlocAdministrationDistanceTcp)
// and parsed by the framework's helpers; the merged list is refused past
// kNombreMaxBlocsAdministrationDistanceTcp blocks.
#pragma once

#include <cstddef>

#include "comm/administration/I_GestionAdministrationADistance.h"
#include "controller/soap/SWInvokableClass.h"
#include "controller/soap/parametres/ComposantParametres.h"
#include "controller/soap/parametres/I_SWParametresAdministrationDistanceTcp.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(SWParametresAdministrationDistanceTcp_RS_AdresseTropLongue_D,
                  u"Adresse d'écoute trop longue (au plus %d caractères)")

// An IPv6 address with a zone and a prefix fits well within this.
inline constexpr size_t kLongueurMaxBlocAdministrationDistanceTcp = 64;
inline constexpr size_t kLongueurMaxAdresseEcouteAdministrationDistanceTcp = 255;
inline constexpr size_t kNombreMaxBlocsAdministrationDistanceTcp = 4096;

struct TComposantsSWParametresAdministrationDistanceTcp {
  IPtr<IGestionAdministrationADistance> GestionAdministrationADistance;
};

class TSWParametresAdministrationDistanceTcp final
    : public TImplemente<TSWInvokableClassAvec<TSWParametresAdministrationDistanceTcp,
                                               TComposantsSWParametresAdministrationDistanceTcp>,
                         ISWParametresAdministrationDistanceTcp> {
  QL_CLASSE(TSWParametresAdministrationDistanceTcp, TSWInvokableClass)

 public:
  static void AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants);

  void SetParametresAdministrationDistanceTcp(TInfosAdministrationDistanceTcp* AParametres) override;
  bool AjouterBlocAdresseIPAutorise(const String& ABlocAdresseIP) override;

 private:
  IGestionAdministrationADistance& Composant() { return ComposantOuActionNonSupportee(Composants().GestionAdministrationADistance); }
};

}  // namespace ql
