// The controller's instantiator of its user base: a base of the product
// (writing 10.0.0.1 as PQL_KX, opening only files of its own product) with the
// initial users, groups and security policy made sure of, and no initial
// data server. It holds the collaborators the base's services will use; the
// base is not published yet (publication comes with the publication
// administration), and the base's own journals, tasks and notifiers come
// with the components that make them. Its formatter registry's secret
// source is the controller's secret-wrapping service, so that the base's
// file keeps its keys wrapped by the base-key certificates.
#pragma once

#include "comm/http/I_SessionsClientsHttp.h"
#include "controller/baseutilisateurs/InstanciateurBaseUTI.h"
#include "controller/journaux/I_JournalChangementsMdP.h"
#include "controller/journaux/I_JournalException.h"
#include "controller/messagerie/I_GestionEnvoiMail.h"
#include "controller/parametres/I_InfosHebergement.h"
#include "data/sessions/I_GestionDeconnexions.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/traces/I_FournisseurLogStatistiques.h"
#include "framework/traces/I_Journal.h"

namespace ql {

// The collaborators of the controller's user base.
struct TypeCollaborateursBaseUTIControleur {
  IPtr<IGestionChiffrementAsymSecretChiffrementSymetrique> ChiffrementSecrets;
  IPtr<IGestionDeconnexions> GestionDeconnexions;
  IPtr<IInfosHebergement> InfosHebergement;
  IPtr<IJournalChangementsMdP> JournalChangementsMdP;
  IPtr<ICustomJournal> JournalGestionJetons;
  IPtr<IDossierSpecial> DossierSpecial;
  IPtr<IGestionEnvoiMail> GestionEnvoiMail;
  IPtr<IJournalException> JournalException;
  IPtr<IListeFournisseurLogStatistiques> ListeFournisseursLogStatistiques;
  IPtr<ISessionsClientsHttp> SessionsHttp;
};

class TInstanciateurBaseUTIKXControleur : public TInstanciateurBaseUTI {
  QL_CLASSE(TInstanciateurBaseUTIKXControleur, TInstanciateurBaseUTI)

 public:
  TInstanciateurBaseUTIKXControleur(IPtr<IInformationApplication> AInformation,
                                    IPtr<IGestionSessionsUtilisateurs> AGestionSessions,
                                    IPtr<INotifieurEventImpactantSession> ANotifieurEvents,
                                    TypeCollaborateursBaseUTIControleur ACollaborateurs);

  void InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) override;
  IPtr<IInterlocuteur> GetInterlocuteurPublication() override { return nullptr; }
  IPtr<IListeNetFormatterClass> GetListeNetFormatterClass() override { return FListeFormatters; }

  const TypeCollaborateursBaseUTIControleur& GetCollaborateurs() const { return FCollaborateurs; }

 private:
  TypeCollaborateursBaseUTIControleur FCollaborateurs;
  IPtr<IListeNetFormatterClass> FListeFormatters;
};

}  // namespace ql
