// The broadcaster of the scheduled updates to the connected applications.
// For now it holds the update client and the interlocutor it will broadcast
// through, and broadcasts nothing.
#pragma once

#include "framework/application/I_ClientSvcMaj.h"
#include "framework/invocation/interlocuteurs/I_Interlocuteur.h"

namespace ql {

class TDiffuseurMajProgrammee {
 public:
  TDiffuseurMajProgrammee(IPtr<IClientSvcMaj> AClientSvcMaj, IPtr<IInterlocuteur> AInterlocuteur)
      : FClientSvcMaj(std::move(AClientSvcMaj)), FInterlocuteur(std::move(AInterlocuteur)) {}

 private:
  IPtr<IClientSvcMaj> FClientSvcMaj;
  IPtr<IInterlocuteur> FInterlocuteur;
};

}  // namespace ql
