// The communication service whose channels are those of a network
// communicant, and its connector for the interlocutor layer. Everything runs
// on the main thread: the communicant's notifications are pushed onto the
// service's own stack and played at idle time, without a lock.
#pragma once

#include <cstdint>
#include <vector>

#include "comm/tcp/CommuniquantReseau.h"
#include "comm/transport/ConnecteurServiceCommunication.h"
#include "comm/transport/ServiceCommunication.h"
#include "framework/containers/ObjetEmpilable.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

class TServiceCommVclCS : public TServiceCommunication {
  QL_CLASSE(TServiceCommVclCS, TServiceCommunication)

 public:
  TServiceCommVclCS(IPtr<ICommuniquantReseau> ACommuniquant, IPtr<IAttente> AAttente);
  // The communicant no longer tells this service anything.
  ~TServiceCommVclCS() override;

 protected:
  void DemarrerThread() override;
  void DemanderArretThread(bool AForcerFermeture) override;
  void DemanderEnvoiDonneesThread(uint64_t ACanal, std::vector<uint8_t>& ADonnees, int32_t AIdEchange) override;
  void DemanderFermetureCanalThread(uint64_t ACanal, const String& ARaison, int32_t AGravite) override;
  void EmpilerActionAbonne(std::unique_ptr<TActionAbonneCommunication> AAction) override;
  void TraiterActionsEmpilees() override;
  bool ExisteTraitementEnCours() override;

 private:
  IPtr<ICommuniquantReseau> FCommuniquant;
  TPileObjetsEmpilables FPile;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

class TConnecteurVclCS final : public TConnecteurServiceCommunication {
  QL_CLASSE(TConnecteurVclCS, TConnecteurServiceCommunication)

 public:
  // Exchange format 17.
  TConnecteurVclCS(IPtr<ICommuniquantReseau> ACommuniquant, IPtr<IAttente> AAttente,
                   IPtr<IFabriqueInvocateursInterlocuteurs> AFabriqueInvocateurs);
};

}  // namespace ql
