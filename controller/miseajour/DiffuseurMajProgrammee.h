// The broadcaster of the scheduled updates to the product's applications
// connected to the controller's main interlocutor: it subscribes the
// interlocutor's client-server multicast of IAbonneClientSvcMaj to the
// update client, so that the stop for an update and the announcements
// reach every application, and it tells an application that connects the
// current announcement, to it alone.
#pragma once

#include "framework/application/I_ClientSvcMaj.h"
#include "framework/base/GUID.h"
#include "framework/invocation/interlocuteurs/AbonneInterlocuteurSansEffet.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/invocation/interlocuteurs/I_InvocateurService.h"

namespace ql {

class TDiffuseurMajProgrammee;

// The interlocutor's subscriber: a new identity reachable through it is a
// new application.
class TAbonneNouveauxClients final : public TAbonneInterlocuteurSansEffet {
  QL_CLASSE(TAbonneNouveauxClients, TAbonneInterlocuteurSansEffet)

 public:
  explicit TAbonneNouveauxClients(TDiffuseurMajProgrammee* ADiffuseur) : FDiffuseur(ADiffuseur) {}
  void Oublier() { FDiffuseur = nullptr; }
  void SurAjoutIdentifiantImage(const TGUID& AIdentifiant) override;

 private:
  TDiffuseurMajProgrammee* FDiffuseur;
};

class TDiffuseurMajProgrammee {
 public:
  TDiffuseurMajProgrammee(IPtr<IClientSvcMaj> AClientSvcMaj, IPtr<IInterlocuteur> AInterlocuteurDiffusion);
  ~TDiffuseurMajProgrammee();
  TDiffuseurMajProgrammee(const TDiffuseurMajProgrammee&) = delete;
  TDiffuseurMajProgrammee& operator=(const TDiffuseurMajProgrammee&) = delete;

  // Tells the application of identity AIdentifiant the current
  // announcement, if any.
  void SurNouveauClient(const TGUID& AIdentifiant);

 private:
  IPtr<IAbonneClientSvcMaj> Diffusion() const;

  IPtr<IClientSvcMaj> FClientSvcMaj;
  IPtr<IInterlocuteur> FInterlocuteurDiffusion;
  IPtr<TAbonneNouveauxClients> FAbonneInterlocuteur;
  IPtr<IInvocateurService> FInvocateurNotification;
  IPtr<IInvocateurMultipleInterface> FInvocateurMultiple;
};

}  // namespace ql
