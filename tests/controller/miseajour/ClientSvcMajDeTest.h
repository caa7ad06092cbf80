// Test helper: an update client that keeps its subscribers for the test to
// tell, and answers MajProgrammee from a notifier the test gives it.
#pragma once

#include <vector>

#include "controller/miseajour/NotificateurMajProgrammee.h"
#include "framework/application/I_ClientSvcMaj.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql::test {

// The answers are fixed, except for the subscribers and MajProgrammee: connected, download service
// reachable, no update made, default parameters and version. The setters keep nothing, so what is
// given to SetMeilleureVersion does not come back from GetMeilleureVersion.
class TClientSvcMajDeTest : public TImplemente<TObjetInterfacable, IClientSvcMaj> {
 public:
  TClientSvcMajDeTest() : TImplemente(true) {}
  bool EstConnecte() override { return true; }
  TypeParamClientSvcMaj GetParam() override { return {}; }
  void SetParam(const TypeParamClientSvcMaj&) override {}
  IPtr<IInformationApplication> GetInformationApplication() override { return nullptr; }
  TypeVersion GetMeilleureVersion() override { return {}; }
  void SetMeilleureVersion(const TypeVersion&) override {}
  bool ServiceTelechargementAccessible() override { return true; }
  void Demarrer() override {}
  void Arreter() override {}
  void AttendreConnexion() override {}
  bool MettreAJour() override { return false; }
  void AjouterAbonne(const IPtr<IAbonneClientSvcMaj>& AAbonne) override { Abonnes.push_back(AAbonne); }
  // Removes each entry equal to AAbonne, so a subscriber added twice is gone after one call;
  // removing an unknown one changes nothing.
  void EnleverAbonne(const IPtr<IAbonneClientSvcMaj>& AAbonne) override { std::erase(Abonnes, AAbonne); }
  bool MajProgrammee(TypeProduitQuorlane& AProduit, TypeGenreApplicationQuorlane& AGenreApp, TypeVersion& AVersion,
                     int32_t& ANbSecondesAvantMaj, TypeNatureDelaiAvantMaj& ANatureDelai) override {
    TMajProgrammee maj;
    // Without a notifier, or when it has nothing to announce, the answer is false and the five
    // output parameters keep what the caller had in them.
    if (!Notificateur || !Notificateur->MajProgrammee(maj)) return false;
    AProduit = maj.Produit;
    AGenreApp = maj.GenreApp;
    AVersion = maj.Version;
    ANbSecondesAvantMaj = maj.NbSecondesAvantMaj;
    ANatureDelai = maj.NatureDelai;
    return true;
  }
  IPtr<IClientBasNiveauSvcMaj> GetClientBasNiveau() override { return nullptr; }

  std::vector<IPtr<IAbonneClientSvcMaj>> Abonnes;
  // Not owned: the test sets it, and must put it back to null or stop calling MajProgrammee before
  // the notifier is destroyed.
  TNotificateurMajProgrammee* Notificateur = nullptr;
};

}  // namespace ql::test
