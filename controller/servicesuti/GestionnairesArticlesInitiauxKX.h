// The product's managers of a new user base's groups and security policies.
// Both act only when the storage engine creates initial articles (flag
// false: a new base, or a table an existing file does not hold); while the
// journal's commands are replayed (flag true) they leave the base alone.
// They create through the base's services, under the session current at
// the time (the application's own while the controller opens its base), and
// never change what exists.
//
//   netBase->SetGestionnaireGroupes(Creer<TGestionnaireGroupesUtilisateursInitiauxKX>(base));
//   netBase->SetGestionnairePolitiqueSecurite(Creer<TGestionnairePolitiqueSecuriteKX>(base));
#pragma once

#include <cstdint>
#include <vector>

#include "controller/baseutilisateurs/GestionnairesArticlesInitiauxUTI.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

QL_RESOURCESTRING(GestionnairesArticlesInitiauxKX_RS_Modification, u"Modification")
QL_RESOURCESTRING(GestionnairesArticlesInitiauxKX_RS_Consultation, u"Consultation")

// The groups' manager: the common step ("Administration"), then the groups
// "Modification" (GA_Modif) and "Consultation" (GA_Consult), each allowed
// from GCM_ZTB clients and not from GCM_VIESCOLAIRE ones, created with the
// default rights of its authorisation when no group has its name. A failed
// creation leaves the group missing.
class TGestionnaireGroupesUtilisateursInitiauxKX : public TGestionnaireGroupesUtilisateursInitiaux {
  QL_CLASSE(TGestionnaireGroupesUtilisateursInitiauxKX, TGestionnaireGroupesUtilisateursInitiaux)

 public:
  using TGestionnaireGroupesUtilisateursInitiaux::TGestionnaireGroupesUtilisateursInitiaux;
  void AssurerArticlesInitiaux(bool AMode) override;

 protected:
  // The 32 bytes of DroitsFonctionnelsAdminParDefaut(AAutorisation).
  std::vector<uint8_t> GetDroitsGroupe(TypeGenreAutorisation AAutorisation) const override;
};

// The security policies' manager: each kind of the default policies without
// a policy gets its default one through IServicePolitiqueSecurite; a failed
// creation leaves the kind without policy.
class TGestionnairePolitiqueSecuriteKX : public TGestionnaireArticlesInitiauxUTI {
  QL_CLASSE(TGestionnairePolitiqueSecuriteKX, TGestionnaireArticlesInitiauxUTI)

 public:
  using TGestionnaireArticlesInitiauxUTI::TGestionnaireArticlesInitiauxUTI;
  void AssurerArticlesInitiaux(bool AMode) override;
};

}  // namespace ql
