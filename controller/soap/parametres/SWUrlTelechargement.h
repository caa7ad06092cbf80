// TSWUrlTelechargement: the service class of the SOAP port
// UrlTelechargement, over the client-installation addresses
// (IAuxSWUrlTelechargement, required). A kind of product is mapped to its
// product code; a kind without one answers an empty text.
#pragma once

#include <optional>

#include "controller/administration/I_AuxSWUrlTelechargement.h"
#include "controller/soap/SWInvokableClass.h"
#include "controller/soap/parametres/I_SWUrlTelechargement.h"

namespace ql {

struct TComposantsSWUrlTelechargement {
  IPtr<IAuxSWUrlTelechargement> AuxSWUrlTelechargement;
};

class TSWUrlTelechargement final
    : public TImplemente<TSWInvokableClassAvec<TSWUrlTelechargement, TComposantsSWUrlTelechargement>,
                         ISWUrlTelechargement> {
  QL_CLASSE(TSWUrlTelechargement, TSWInvokableClass)

 public:
  static void AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants);
  // The product code of AGenre: GP_ZTB 2, GP_SCRIVANE 3, GP_KX 4 (PQL_KX),
  // GP_SCRIVANEPRIM 11; none for any other ordinal.
  static std::optional<TypeProduitQuorlane> ProduitDuGenre(TypeGenreProduit AGenre);

  String GetURLInstallClientPreConfigure(TypeGenreProduit AProduit) override;
  String GetURLInstallClient(TypeGenreProduit AProduit) override;
};

}  // namespace ql
