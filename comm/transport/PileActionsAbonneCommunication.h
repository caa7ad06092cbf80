// Events of a communication thread on their way to the main thread: each
// notification of IAbonneCommunication becomes an action that holds its own
// copy of the arguments (received bytes are moved in), is pushed by the
// thread and executed later, on the main thread, against the subscriber.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "comm/transport/I_AbonneCommunication.h"
#include "framework/containers/ObjetEmpilable.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

class TActionAbonneCommunication : public TObjetEmpilable {
 public:
  virtual void Executer(IAbonneCommunication& AAbonne) = 0;
};

class TActionTraiterActivation final : public TActionAbonneCommunication {
 public:
  void Executer(IAbonneCommunication& AAbonne) override;
};

class TActionTraiterDesactivation final : public TActionAbonneCommunication {
 public:
  void Executer(IAbonneCommunication& AAbonne) override;
};

class TActionTraiterOuvertureCanal final : public TActionAbonneCommunication {
 public:
  TActionTraiterOuvertureCanal(uint64_t ACanal, const String& ANomCanal) : FCanal(ACanal), FNomCanal(ANomCanal) {}
  void Executer(IAbonneCommunication& AAbonne) override;

 private:
  uint64_t FCanal;
  String FNomCanal;
};

class TActionTraiterFermetureCanal final : public TActionAbonneCommunication {
 public:
  explicit TActionTraiterFermetureCanal(uint64_t ACanal) : FCanal(ACanal) {}
  void Executer(IAbonneCommunication& AAbonne) override;

 private:
  uint64_t FCanal;
};

class TActionTraiterEnvoiDonnees final : public TActionAbonneCommunication {
 public:
  TActionTraiterEnvoiDonnees(uint64_t ACanal, int32_t AIdEchange) : FCanal(ACanal), FIdEchange(AIdEchange) {}
  void Executer(IAbonneCommunication& AAbonne) override;

 private:
  uint64_t FCanal;
  int32_t FIdEchange;
};

class TActionTraiterReceptionDonnees final : public TActionAbonneCommunication {
 public:
  // Takes the bytes: ADonnees is left empty.
  TActionTraiterReceptionDonnees(uint64_t ACanal, std::vector<uint8_t>& ADonnees);
  void Executer(IAbonneCommunication& AAbonne) override;

 private:
  uint64_t FCanal;
  std::vector<uint8_t> FDonnees;
};

class TActionTraiterErreur final : public TActionAbonneCommunication {
 public:
  TActionTraiterErreur(uint64_t ACanal, const String& AMessage, int32_t AGravite)
      : FCanal(ACanal), FMessage(AMessage), FGravite(AGravite) {}
  void Executer(IAbonneCommunication& AAbonne) override;

 private:
  uint64_t FCanal;
  String FMessage;
  int32_t FGravite;
};

class TActionTraiterTrace final : public TActionAbonneCommunication {
 public:
  explicit TActionTraiterTrace(const String& ATrace) : FTrace(ATrace) {}
  void Executer(IAbonneCommunication& AAbonne) override;

 private:
  String FTrace;
};

// Where the thread side pushes its actions (the service, on any thread).
struct IAvecPileActionsAbonneCommunication : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{1BA3A6E5-9BAB-4563-9F4A-62A2F0EE4B20}");

  virtual void EmpilerAction(std::unique_ptr<TActionAbonneCommunication> AAction) = 0;
};

// The subscriber given to the communication thread: each notification
// becomes the matching action, pushed into the receiver.
class TProxyAbonneCommunication final : public TImplemente<TObjetInterfacable, IAbonneCommunication> {
 public:
  explicit TProxyAbonneCommunication(IPtr<IAvecPileActionsAbonneCommunication> ARecepteur);

  void TraiterActivation() override;
  void TraiterDesactivation() override;
  void TraiterOuvertureCanal(uint64_t ACanal, const String& ANomCanal) override;
  void TraiterFermetureCanal(uint64_t ACanal) override;
  void TraiterEnvoiDonnees(uint64_t ACanal, int32_t AIdEchange) override;
  void TraiterReceptionDonnees(uint64_t ACanal, std::vector<uint8_t>& ADonnees) override;
  void TraiterErreur(uint64_t ACanal, const String& AMessage, int32_t AGravite) override;
  void TraiterTrace(const String& ATrace) override;

 private:
  IPtr<IAvecPileActionsAbonneCommunication> FRecepteur;
};

}  // namespace ql
