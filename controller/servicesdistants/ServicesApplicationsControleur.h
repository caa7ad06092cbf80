// The controller's remote services to the product's applications and the
// console: the user base sent whole to an application, the mail profiles,
// whether the controller can send mail, the operations journal's text and
// the remote file system. The composition root creates each on the
// controller's interlocutor's service list, with the current session.
//
// Until their operations are served, each is a local-only service
// (TServiceLocalSeulement): no remote client reaches a service that would
// not answer it, and a local call is refused.
#pragma once

#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/messagerie/I_GestionEnvoiMail.h"
#include "controller/messagerie/I_GestionProfilsMessagerie.h"
#include "framework/base/GUID.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "framework/invocation/services/ServiceLocalSeulement.h"
#include "framework/objets/Interface.h"

namespace ql {

struct IServiceRecupBaseUtilisateurs : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{36EB0F29-70FF-42FF-953B-CBBAC0981170}");
};

struct IServiceProfilsMessagerie : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1330864F-3299-43DA-BD1D-46D3CA183B87}");
};

struct IServiceFournisseurJournalEvenements : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C1EEFDEE-FE5F-4295-B9A7-D6C9F3F5ED68}");
};

struct IServiceSystemeFichiersADistance : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{21B5CCA4-1369-4869-A92C-C17EE073BEC6}");
};

struct IServiceCapaciteEnvoiMailServeur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{ABC0174B-450F-444D-A3B7-0AB0EC44FEC0}");
};

class TServiceRecupBaseUtilisateurs
    : public TServiceLocalSeulement<
          TDependancesService<IPtr<IGestionBaseUtilisateurs>, IPtr<IFabriqueInvocateursInterlocuteurs>>,
          IServiceRecupBaseUtilisateurs> {
  QL_CLASSE(TServiceRecupBaseUtilisateurs, TServiceInvocableAvecSession)

 public:
  using TServiceLocalSeulement::TServiceLocalSeulement;
};

class TServiceProfilsMessagerie
    : public TServiceLocalSeulement<TDependancesService<IPtr<IGestionProfilsMessagerie>>, IServiceProfilsMessagerie> {
  QL_CLASSE(TServiceProfilsMessagerie, TServiceInvocableAvecSession)

 public:
  using TServiceLocalSeulement::TServiceLocalSeulement;
};

class TServiceFournisseurJournalEvenements
    : public TServiceLocalSeulement<TDependancesService<>, IServiceFournisseurJournalEvenements> {
  QL_CLASSE(TServiceFournisseurJournalEvenements, TServiceInvocableAvecSession)

 public:
  using TServiceLocalSeulement::TServiceLocalSeulement;
};

// The persistence: the settings of level NDS_Societe.
class TServiceSystemeFichiersADistance
    : public TServiceLocalSeulement<
          TDependancesService<IPtr<IFabriqueInvocateursInterlocuteurs>, IPtr<IPersistanceParametresApplicatif>>,
          IServiceSystemeFichiersADistance> {
  QL_CLASSE(TServiceSystemeFichiersADistance, TServiceInvocableAvecSession)

 public:
  using TServiceLocalSeulement::TServiceLocalSeulement;
};

class TServiceCapaciteEnvoiMailServeur
    : public TServiceLocalSeulement<TDependancesService<IPtr<IGestionEnvoiMail>>, IServiceCapaciteEnvoiMailServeur> {
  QL_CLASSE(TServiceCapaciteEnvoiMailServeur, TServiceInvocableAvecSession)

 public:
  using TServiceLocalSeulement::TServiceLocalSeulement;
};

}  // namespace ql
