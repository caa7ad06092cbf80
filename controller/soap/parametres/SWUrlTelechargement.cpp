/*
 * Answers the SOAP port's two requests for installation addresses by turning the kind of product
 * into a product code, then asking the required address component with that code.
 */
#include "controller/soap/parametres/SWUrlTelechargement.h"

#include <cstdint>

namespace ql {

// Served over SOAP only: the declaration links to nothing generated.
QL_SERVICE_INVOCABLE_DECLARATION(ISWUrlTelechargement)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(ISWUrlTelechargement)
bool QlEnregistrerInterfaceGeneree(const ISWUrlTelechargement*) { return false; }

void TSWUrlTelechargement::AffecterClassVar(const TDictionnaireExtensions& AExtensions,
                                            TComposantsServicesSoap& AComposants) {
  // The component is registered as required here, which is why both getters dereference it with no
  // test of their own.
  DefinirClassVar(AComposants, {ComposantRequis<IAuxSWUrlTelechargement>(AExtensions)});
}

std::optional<TypeProduitQuorlane> TSWUrlTelechargement::ProduitDuGenre(TypeGenreProduit AGenre) {
  switch (AGenre) {
    case GP_ZTB:
      return static_cast<TypeProduitQuorlane>(kProduitEmploiDuTemps);
    case GP_SCRIVANE:
      return PQL_Reserve3;
    case GP_KX:
      return PQL_KX;
    case GP_SCRIVANEPRIM:
      return static_cast<TypeProduitQuorlane>(kProduitVieScolairePrimaire);
  }
  // There is no default case, so a value outside the four listed kinds ends here instead of taking
  // a neighbour's code.
  return std::nullopt;
}

String TSWUrlTelechargement::GetURLInstallClientPreConfigure(TypeGenreProduit AProduit) {
  const std::optional<TypeProduitQuorlane> produit = ProduitDuGenre(AProduit);
  // Without a code the component is not called at all.
  return produit ? Composants().AuxSWUrlTelechargement->GetUrlInstallClientPreConfigure(*produit) : String();
}

String TSWUrlTelechargement::GetURLInstallClient(TypeGenreProduit AProduit) {
  const std::optional<TypeProduitQuorlane> produit = ProduitDuGenre(AProduit);
  return produit ? Composants().AuxSWUrlTelechargement->GetUrlInstallClient(*produit) : String();
}

}  // namespace ql
