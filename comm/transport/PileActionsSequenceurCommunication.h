// Requests of the main thread on their way to a communication thread: each
// holds its own copy of the arguments, is pushed by the main thread and
// executed later against the sequencer, on the communication thread. A
// request still queued when the thread goes is cancelled instead: a write
// that carried an exchange number is then reported as interrupted.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "comm/transport/I_AbonneCommunication.h"
#include "framework/base/ChaineRessource.h"
#include "framework/containers/ObjetEmpilable.h"
#include "framework/objets/Interface.h"

namespace ql {

QL_RESOURCESTRING(PileActionsSequenceurCommunication_RS_CommunicationInterrompue,
                  u"La communication a dû être interrompue.")

class TSequenceurCommunication;

class TActionSequenceurCommunication : public TObjetEmpilable {
 public:
  virtual void Executer(TSequenceurCommunication& ASequenceur) = 0;
  // The request will never run; AAbonne hears of it when it matters.
  virtual void Annuler(IAbonneCommunication& AAbonne);
};

class TActionDemanderEnvoiDonnees final : public TActionSequenceurCommunication {
 public:
  TActionDemanderEnvoiDonnees(uint64_t ACanal, std::vector<uint8_t> ADonnees, int32_t AIdEchange)
      : FCanal(ACanal), FDonnees(std::move(ADonnees)), FIdEchange(AIdEchange) {}
  void Executer(TSequenceurCommunication& ASequenceur) override;
  void Annuler(IAbonneCommunication& AAbonne) override;

 private:
  uint64_t FCanal;
  std::vector<uint8_t> FDonnees;
  int32_t FIdEchange;
};

class TActionDemanderFermetureCanal final : public TActionSequenceurCommunication {
 public:
  TActionDemanderFermetureCanal(uint64_t ACanal, const String& ARaison, int32_t AGravite)
      : FCanal(ACanal), FRaison(ARaison), FGravite(AGravite) {}
  void Executer(TSequenceurCommunication& ASequenceur) override;

 private:
  uint64_t FCanal;
  String FRaison;
  int32_t FGravite;
};

class TActionDemanderArret final : public TActionSequenceurCommunication {
 public:
  explicit TActionDemanderArret(bool AForcerFermeture) : FForcerFermeture(AForcerFermeture) {}
  void Executer(TSequenceurCommunication& ASequenceur) override;

 private:
  bool FForcerFermeture;
};

// Takes the first request off APile; nil when it is empty.
std::unique_ptr<TActionSequenceurCommunication> DepilerActionSequenceur(TPileObjetsEmpilables& APile);

// Where the main thread pushes its requests (the communication thread).
struct IAvecPileActionsSequenceurCommunication : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{E22C73A7-001B-419F-A14D-FC935FC500E3}");

  virtual void EmpilerAction(std::unique_ptr<TActionSequenceurCommunication> AAction) = 0;
};

// Turns the sequencer's requests into actions pushed into the receiver.
class TProxySequenceurCommunication {
 public:
  explicit TProxySequenceurCommunication(IPtr<IAvecPileActionsSequenceurCommunication> ARecepteur);

  // Copies the caller's bytes.
  void DemanderEnvoiDonnees(uint64_t ACanal, const std::vector<uint8_t>& ADonnees, int32_t AIdEchange);
  void DemanderFermetureCanal(uint64_t ACanal, const String& ARaison, int32_t AGravite);
  void DemanderArret(bool AForcerFermeture);

 private:
  IPtr<IAvecPileActionsSequenceurCommunication> FRecepteur;
};

}  // namespace ql
