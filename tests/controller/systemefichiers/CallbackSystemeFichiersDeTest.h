// Test helper: a callback of the remote file access that takes every answer,
// records the calls in order and checks that each arrives on the main
// thread; and the wait for a threaded answer, running the idle processing.
//
//   IPtr<TCallbackSystemeFichiersDeTest> callback = Creer<TCallbackSystemeFichiersDeTest>();
//   worker->GetRepertoiresFils(u"/tmp", false, IPtr<ICallbackListeRepertoire>(callback));
//   AttendreReponse(*callback);
//   EXPECT_EQ(callback->Appels, (std::vector<std::string>{"SetRepertoires", "SignalerSucces"}));
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "controller/systemefichiers/I_CallbackWorkerServiceSystemeFichiersADistance.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql::test {

class TCallbackSystemeFichiersDeTest
    : public TImplemente<TObjetInterfacable, ICallbackStatutOperation, ICallbackInfoServeur, ICallbackPartageMemorises,
                         ICallbackAccesChemin, ICallbackListeRepertoire, ICallbackListeRepertoiresEtFichiers,
                         ICallbackContenuFichier> {
 public:
  TCallbackSystemeFichiersDeTest() : TImplemente(true) {}

  void SignalerSucces() override {
    Noter("SignalerSucces");
    Fini = true;
  }
  void SignalerEchec(const String& AMessage) override {
    Noter("SignalerEchec");
    Erreur = AMessage;
    Fini = true;
  }
  void SignalerEchecCode(int32_t, const String& AMessage) override { SignalerEchec(AMessage); }
  void SetNomUtilisateur(const String& ANom) override {
    Noter("SetNomUtilisateur");
    Utilisateur = ANom;
  }
  void SetNomDomaine(const String& ANom) override {
    Noter("SetNomDomaine");
    Domaine = ANom;
  }
  void SetNomMachineServeur(const String& ANom) override {
    Noter("SetNomMachineServeur");
    Machine = ANom;
  }
  void SetDisquesLocaux(const TDisqueOuPartageDynArray& ADisques) override {
    Noter("SetDisquesLocaux");
    Disques = ADisques;
  }
  void SetPartagesMemorises(const TDisqueOuPartageDynArray& APartages) override {
    Noter("SetPartagesMemorises");
    Partages = APartages;
  }
  void SetEstAccessible(bool AEstAccessible) override {
    Noter("SetEstAccessible");
    Accessible = AEstAccessible;
  }
  void SetRepertoires(const std::vector<String>& ARepertoires) override {
    Noter("SetRepertoires");
    Repertoires = ARepertoires;
  }
  void SetRepertoires(const TFichierOuRepertoireDynArray& AEntrees) override {
    Noter("SetRepertoires");
    Entrees = AEntrees;
  }
  void SetContenu(const std::vector<uint8_t>& AContenu) override {
    Noter("SetContenu");
    Contenu = AContenu;
  }

  std::vector<std::string> Appels;
  bool Fini = false;
  String Erreur;
  String Utilisateur, Domaine, Machine;
  TDisqueOuPartageDynArray Disques, Partages;
  bool Accessible = false;
  std::vector<String> Repertoires;
  TFichierOuRepertoireDynArray Entrees;
  std::vector<uint8_t> Contenu;

 private:
  void Noter(const char* AAppel) {
    // Every answer reaches the caller on the main thread.
    QL_VERIFIER_THREAD_PRINCIPAL();
    EXPECT_TRUE(TBouclePrincipale::EstThreadPrincipal()) << AAppel;
    Appels.emplace_back(AAppel);
  }
};

// Runs the idle processing until the callback has its end (success or
// failure); a minute at most, as a safety net rather than a measure.
inline void AttendreReponse(const TCallbackSystemeFichiersDeTest& ACallback) {
  const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!ACallback.Fini && std::chrono::steady_clock::now() < limite) {
    TServicesApplication::Invoquer(dsiIdle);
    if (!ACallback.Fini) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(ACallback.Fini) << "no answer";
}

}  // namespace ql::test
