#include "controller/baseutilisateurs/NetBaseUTI.h"

#include <utility>

#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"

namespace ql {

TNetBaseUTI::TNetBaseUTI(int32_t AGenre, std::unique_ptr<TBaseXiUTI> ABase, bool AInterditPublication,
                         IPtr<IPersonnalisationNetBase> APersonnalisation, IPtr<IInformationApplication> AInformation)
    : TNetBaseTrans(AGenre, std::move(ABase), AInterditPublication, std::move(APersonnalisation),
                    std::move(AInformation)) {}

void TNetBaseUTI::DeclarerProduit(TypeProduitQuorlane AProduit, TypeVersion AVersionFormat,
                                  std::vector<TypeProduitQuorlane> AAutresProduitsAcceptes) {
  FProduit = AProduit;
  FVersionFormat = std::move(AVersionFormat);
  FAutresProduitsAcceptes = std::move(AAutresProduitsAcceptes);
}

void TNetBaseUTI::SetGestionnaireServeursDonnees(IPtr<IGestionnaireArticlesInitiaux> AGestionnaire) {
  FServeursDonnees = std::move(AGestionnaire);
  GetBase()->DeclarerGestionnaireArticlesInitiaux(typeid(TXiServeurDonnees), FServeursDonnees);
}

void TNetBaseUTI::SetGestionnaireUtilisateurs(IPtr<IGestionnaireArticlesInitiaux> AGestionnaire) {
  FUtilisateurs = std::move(AGestionnaire);
  GetBase()->DeclarerGestionnaireArticlesInitiaux(typeid(TXiUtilisateur), FUtilisateurs);
}

void TNetBaseUTI::SetGestionnaireGroupes(IPtr<IGestionnaireArticlesInitiaux> AGestionnaire) {
  FGroupes = std::move(AGestionnaire);
  GetBase()->DeclarerGestionnaireArticlesInitiaux(typeid(TXiGroupeUtilisateurs), FGroupes);
}

void TNetBaseUTI::SetGestionnairePolitiqueSecurite(IPtr<IGestionnaireArticlesInitiaux> AGestionnaire) {
  FPolitiqueSecurite = std::move(AGestionnaire);
  GetBase()->DeclarerGestionnaireArticlesInitiaux(typeid(TXiPolitiqueSecurite), FPolitiqueSecurite);
}

}  // namespace ql
