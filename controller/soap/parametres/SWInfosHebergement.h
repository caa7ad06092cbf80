// TSWInfosHebergement: the service class of the SOAP port InfosHebergement.
// The hosted-customer number is one "NUMEROHEBERGE" element under the
// application settings file's root; the publication information goes
// through the hosting information (a fault "Action non supportée" when the
// server has none). Texts are bounded (kLongueurMaxTexteInfosHebergement).
#pragma once

#include <cstddef>

#include "controller/parametres/I_InfosHebergement.h"
#include "controller/parametres/NoeudsParametres.h"
#include "controller/soap/SWInvokableClass.h"
#include "controller/soap/parametres/ComposantParametres.h"
#include "controller/soap/parametres/I_SWInfosHebergement.h"
#include "framework/base/ChaineRessource.h"
#include "framework/configuration/ListePersistanceParametresApplicatif.h"

namespace ql {

QL_RESOURCESTRING(SWInfosHebergement_RS_TypePublicationInconnue_S, u"TypePublication %s inconnue")
QL_RESOURCESTRING(SWInfosHebergement_RS_TexteTropLong_D, u"Texte trop long (au plus %d caractères)")

inline constexpr size_t kLongueurMaxTexteInfosHebergement = 1024;

struct TComposantsSWInfosHebergement {
  IPtr<IListePersistanceParametresApplicatif> ListePersistance;
  IPtr<IInfosHebergement> InfosHebergement;  // optional
};

class TSWInfosHebergement final
    : public TImplemente<TSWInvokableClassAvec<TSWInfosHebergement, TComposantsSWInfosHebergement>,
                         ISWInfosHebergement> {
  QL_CLASSE(TSWInfosHebergement, TSWInvokableClass)

 public:
  static void AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants);

  void SetNumeroHeberge(const String& ANumeroHeberge) override;
  void AffecterInformationsPublicationHebergement(const String& ATypePublication, const String& AValeur) override;
};

}  // namespace ql
