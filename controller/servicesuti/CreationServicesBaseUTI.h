// The services of a user base, created in one fixed order: one object of
// each class of the table, on the base's invocable-services list, the base
// and its database object; creating a service declares it, so that a
// client finds it by its interface's identifier. A row whose class is not
// built yet has no creator and is skipped.
//
//   CreerServicesBaseUtilisateurs(interlocuteur->GetServices(), base, netBase, fabrique, envoiMail);
#pragma once

#include <span>

#include "controller/messagerie/I_GestionEnvoiMail.h"
#include "framework/base/Chaine.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/objets/Interface.h"

namespace ql {

class TBaseXiUTI;
class TNetBase;
class TListeProxiesServicesInvocables;

// What each service is created with; the account-securing service also
// takes the callback invokers' factory and the mail sender.
struct TypeContexteCreationServicesUTI {
  TListeProxiesServicesInvocables* Services = nullptr;
  TBaseXiUTI* Base = nullptr;
  TNetBase* NetBase = nullptr;
  IPtr<IFabriqueInvocateursInterlocuteurs> Fabrique;
  IPtr<IGestionEnvoiMail> EnvoiMail;
};

// One row: the service's class and how it is created (nil: not built yet).
struct TypeLigneServiceBaseUTI {
  StringView Classe;
  void (*Creer)(const TypeContexteCreationServicesUTI& AContexte) = nullptr;
};

// The 31 rows, in creation order.
std::span<const TypeLigneServiceBaseUTI> LignesServicesBaseUtilisateurs();

// Gives AServices the user base's check of declared rights
// (TVerificateurDroitsBaseUTI over ABase's current session), then creates
// the service of each row that has a creator, in the rows' order.
// A failing creation propagates (the services made before it stay in the
// list).
void CreerServicesBaseUtilisateurs(TListeProxiesServicesInvocables* AServices, TBaseXiUTI* ABase, TNetBase* ANetBase,
                                   IPtr<IFabriqueInvocateursInterlocuteurs> AFabrique,
                                   IPtr<IGestionEnvoiMail> AEnvoiMail);

}  // namespace ql
