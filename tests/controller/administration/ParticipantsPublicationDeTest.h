// Test helpers: participants of the publication of the user base.
//
//   publication->GetAbonnes()->AjouterAbonne(Creer<test::TParticipantRefus>(u"Base indisponible"));
//   IPtr<test::TParticipantEnregistreur> temoin = Creer<test::TParticipantEnregistreur>();
//   ... temoin->Appels == {"SurPreMiseEnService", "QueryActivation", "SurChangementPublication(1)"}
#pragma once

#include <string>
#include <vector>

#include "data/administration/I_AbonneGestionPublication.h"
#include "framework/base/Exception.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql::test {

// Refuses putting into service (QueryActivation) with its message.
class TParticipantRefus : public TImplemente<TObjetInterfacable, IAbonneGestionPublication> {
 public:
  explicit TParticipantRefus(String AMessage) : TImplemente(true), FMessage(std::move(AMessage)) {}
  void SurPreMiseEnService() override {}
  void QueryActivation(const TypeContexteActivation&) override { throw Exception(FMessage); }
  void QueryDesactivation(const TypeContexteDesactivation&) override {}
  void SurChangementPublication(bool) override {}

 private:
  String FMessage;
};

// Notes every call it receives, in order.
class TParticipantEnregistreur : public TImplemente<TObjetInterfacable, IAbonneGestionPublication> {
 public:
  TParticipantEnregistreur() : TImplemente(true) {}
  void SurPreMiseEnService() override { Appels.push_back("SurPreMiseEnService"); }
  void QueryActivation(const TypeContexteActivation&) override { Appels.push_back("QueryActivation"); }
  void QueryDesactivation(const TypeContexteDesactivation&) override { Appels.push_back("QueryDesactivation"); }
  void SurChangementPublication(bool AEnService) override {
    Appels.push_back(std::string("SurChangementPublication(") + (AEnService ? "1" : "0") + ")");
  }

  std::vector<std::string> Appels;
};

}  // namespace ql::test
