// The database object of the user base: the product whose format it writes
// (with the format version and the other products whose files it accepts),
// and its four initial-article managers, each recorded in the base for its
// table.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "data/bases/I_GestionnaireArticlesInitiaux.h"
#include "data/transactions/NetBaseTrans.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/application/Type_Version.h"

namespace ql {

class TNetBaseUTI : public TNetBaseTrans {
  QL_CLASSE(TNetBaseUTI, TNetBaseTrans)

 public:
  TNetBaseUTI(int32_t AGenre, std::unique_ptr<TBaseXiUTI> ABase, bool AInterditPublication,
              IPtr<IPersonnalisationNetBase> APersonnalisation, IPtr<IInformationApplication> AInformation);

  TBaseXiUTI* GetBaseUTI() const { return static_cast<TBaseXiUTI*>(GetBase()); }

  // ---- Product declaration
  void DeclarerProduit(TypeProduitQuorlane AProduit, TypeVersion AVersionFormat,
                       std::vector<TypeProduitQuorlane> AAutresProduitsAcceptes);
  TypeProduitQuorlane GetProduit() const { return FProduit; }
  const TypeVersion& GetVersionFormat() const { return FVersionFormat; }
  const std::vector<TypeProduitQuorlane>& GetAutresProduitsAcceptes() const { return FAutresProduitsAcceptes; }

  // ---- Initial-article managers: kept and recorded for their table
  void SetGestionnaireServeursDonnees(IPtr<IGestionnaireArticlesInitiaux> AGestionnaire);
  void SetGestionnaireUtilisateurs(IPtr<IGestionnaireArticlesInitiaux> AGestionnaire);
  void SetGestionnaireGroupes(IPtr<IGestionnaireArticlesInitiaux> AGestionnaire);
  void SetGestionnairePolitiqueSecurite(IPtr<IGestionnaireArticlesInitiaux> AGestionnaire);
  const IPtr<IGestionnaireArticlesInitiaux>& GetGestionnaireServeursDonnees() const { return FServeursDonnees; }
  const IPtr<IGestionnaireArticlesInitiaux>& GetGestionnaireUtilisateurs() const { return FUtilisateurs; }
  const IPtr<IGestionnaireArticlesInitiaux>& GetGestionnaireGroupes() const { return FGroupes; }
  const IPtr<IGestionnaireArticlesInitiaux>& GetGestionnairePolitiqueSecurite() const { return FPolitiqueSecurite; }

 private:
  TypeProduitQuorlane FProduit = PQL_NONASSIGNE;
  TypeVersion FVersionFormat;
  std::vector<TypeProduitQuorlane> FAutresProduitsAcceptes;
  IPtr<IGestionnaireArticlesInitiaux> FServeursDonnees;
  IPtr<IGestionnaireArticlesInitiaux> FUtilisateurs;
  IPtr<IGestionnaireArticlesInitiaux> FGroupes;
  IPtr<IGestionnaireArticlesInitiaux> FPolitiqueSecurite;
};

}  // namespace ql
