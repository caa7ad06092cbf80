// Test helper of a user's deletion: the real two-factor service, which
// deletes the user's devices, and recording stand-ins of the other sibling
// services the deletion calls (sender information, application
// notifications), registered with the family-relations stand-in of the group
// tests in the registry of a TBancUtilisateursDeTest, beside its real
// assignment, template and identifier-source services; or the real services
// throughout. Each stand-in writes its call into the shared journal with the
// transaction that was open ("Notifications.SupprimerTableauCible([7;], #0) T1"),
// then deletes the records as the real service would; the one operation
// named in Echec raises instead.
//
//   TBancUtilisateursDeTest banc;
//   TCascadeUtilisateurDeTest cascade(banc);
//   cascade.Voisins.Echec = "Notifications.SupprimerTableau";
//   banc.Service->Supprimer(utilisateur);   // raises kEchecServiceVoisinDeTest, nothing deleted
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/expediteurs/I_ServicesExpediteurs.h"
#include "controller/baseutilisateurs/expediteurs/TablesExpediteurs.h"
#include "controller/baseutilisateurs/notifications/I_ServicesNotificationsApplicatives.h"
#include "controller/baseutilisateurs/notifications/TablesNotificationsApplicatives.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/servicesuti/expediteurs/ServiceCompteExpediteur.h"
#include "controller/servicesuti/expediteurs/ServiceInformationsExpediteur.h"
#include "controller/servicesuti/notifications/ServiceNotificationApplicative.h"
#include "controller/servicesuti/references/ServiceRelationFamilleBU.h"
#include "controller/servicesuti/securite/ServiceGestionDoubleAuthentification.h"
#include "tests/controller/baseutilisateurs/contrats/ServicesBUDeTest.h"
#include "tests/controller/servicesuti/groupes/ServicesGroupesDeTest.h"
#include "tests/controller/servicesuti/utilisateurs/ServiceUtilisateurDeTest.h"

namespace ql::test {

// Writes down each call of IServiceInformationsExpediteur.
struct TServiceInformationsExpediteurEnregistreur : virtual IServiceInformationsExpediteur {
  void Creer(TypeInformationsExpediteur& AInformationsExpediteur, uint32_t& ANumeroCree) override {
    Noter("Creer", {TexteArgument(AInformationsExpediteur.NumeroUtilisateur)});
    ANumeroCree = kNumeroCreeDeTest;
  }
  void Modifier(uint32_t ANumeroInformationsExpediteur, TypeInformationsExpediteur&) override {
    Noter("Modifier", {TexteArgument(ANumeroInformationsExpediteur)});
  }
  void Supprimer(uint32_t ANumeroInformationsExpediteur) override {
    Noter("Supprimer", {TexteArgument(ANumeroInformationsExpediteur)});
  }
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauInformationsExpediteur,
                                                 TypeOptionOperationTableau AOption) override {
    Noter("SupprimerTableau", {TexteArgument(ATableauInformationsExpediteur), TexteArgument(AOption)});
    return nullptr;
  }

 protected:
  virtual void Noter(const char* AOperation, std::vector<std::string> AArguments) = 0;
};

// Writes down each call of IServiceNotificationApplicative.
struct TServiceNotificationApplicativeEnregistreur : virtual IServiceNotificationApplicative {
  void Creer(TypeGenreNotificationApplicative AGenreNotifApp, const TypeChaineChiffree&, const TypeChaineChiffree&,
             TDateTime, std::span<const uint32_t> ACiblesNotifApp, const TypeTableauContexteNotifApp&,
             uint32_t& ANumeroCree) override {
    Noter("Creer", {TexteArgument(AGenreNotifApp), TexteArgument(ACiblesNotifApp)});
    ANumeroCree = kNumeroCreeDeTest;
  }
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauNotifApp,
                                                 TypeOptionOperationTableau AOption) override {
    Noter("SupprimerTableau", {TexteArgument(ATableauNotifApp), TexteArgument(AOption)});
    return nullptr;
  }
  [[nodiscard]] IPtr<IResultat> SupprimerNotifsDeGenreAvantDate(TypeGenreNotificationApplicative AGenreNotifApp,
                                                                TDateTime) override {
    Noter("SupprimerNotifsDeGenreAvantDate", {TexteArgument(AGenreNotifApp)});
    return nullptr;
  }
  [[nodiscard]] IPtr<IResultat> SupprimerTableauCible(std::span<const uint32_t> ATableauNotifApp,
                                                      TypeOptionOperationTableau AOption) override {
    Noter("SupprimerTableauCible", {TexteArgument(ATableauNotifApp), TexteArgument(AOption)});
    return nullptr;
  }
  [[nodiscard]] IPtr<IResultat> SupprimerTableauContexte(std::span<const uint32_t> ATableauNotifApp,
                                                         TypeOptionOperationTableau AOption) override {
    Noter("SupprimerTableauContexte", {TexteArgument(ATableauNotifApp), TexteArgument(AOption)});
    return nullptr;
  }

 protected:
  virtual void Noter(const char* AOperation, std::vector<std::string> AArguments) = 0;
};

class TServiceInformationsExpediteurCascadeDeTest
    : public TServiceVoisinGroupesDeTest<IServiceInformationsExpediteur, TServiceInformationsExpediteurEnregistreur> {
 public:
  TServiceInformationsExpediteurCascadeDeTest(TListeProxiesServicesInvocables* AListe,
                                              TEtatServicesVoisinsGroupes* AEtat)
      : TServiceVoisinGroupesDeTest(AListe, AEtat, "InformationsExpediteur") {}
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ANumeros,
                                                 TypeOptionOperationTableau AOption) override {
    static_cast<void>(TServiceInformationsExpediteurEnregistreur::SupprimerTableau(ANumeros, AOption));
    for (const uint32_t numero : ANumeros) Etat.Base->GetTable<TXiInformationsExpediteur>()->SupprimerArticle(numero);
    return nullptr;
  }
};

// Deletes a notification with its contexts and targets, as the real
// service's deletion does.
class TServiceNotificationsCascadeDeTest
    : public TServiceVoisinGroupesDeTest<IServiceNotificationApplicative,
                                         TServiceNotificationApplicativeEnregistreur> {
 public:
  TServiceNotificationsCascadeDeTest(TListeProxiesServicesInvocables* AListe, TEtatServicesVoisinsGroupes* AEtat)
      : TServiceVoisinGroupesDeTest(AListe, AEtat, "Notifications") {}
  [[nodiscard]] IPtr<IResultat> SupprimerTableauCible(std::span<const uint32_t> ANumeros,
                                                      TypeOptionOperationTableau AOption) override {
    static_cast<void>(TServiceNotificationApplicativeEnregistreur::SupprimerTableauCible(ANumeros, AOption));
    for (const uint32_t numero : ANumeros)
      Etat.Base->GetTable<TXiCibleNotificationApplicative>()->SupprimerArticle(numero);
    return nullptr;
  }
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ANumeros,
                                                 TypeOptionOperationTableau AOption) override {
    static_cast<void>(TServiceNotificationApplicativeEnregistreur::SupprimerTableau(ANumeros, AOption));
    auto& contextes = *Etat.Base->GetTable<TXiContexteNotificationApplicative>();
    auto& cibles = *Etat.Base->GetTable<TXiCibleNotificationApplicative>();
    for (const uint32_t numero : ANumeros) {
      for (const uint32_t contexte : contextes.GetNumerosParNotification(numero)) contextes.SupprimerArticle(contexte);
      for (const uint32_t cible : cibles.GetNumerosParNotification(numero)) cibles.SupprimerArticle(cible);
      Etat.Base->GetTable<TXiNotificationApplicative>()->SupprimerArticle(numero);
    }
    return nullptr;
  }
};

// What the bench registers for the siblings of the deletion beside the real
// two-factor service: recording stand-ins of the other three, or the real
// family-relation, sender and notification services.
enum class TVoisinsCascadeDeTest { Enregistreurs, Reels };

// The siblings registered in the bench's registry for as long as it lives.
struct TCascadeUtilisateurDeTest {
  explicit TCascadeUtilisateurDeTest(TBancUtilisateursDeTest& ABanc,
                                     TVoisinsCascadeDeTest AVoisins = TVoisinsCascadeDeTest::Enregistreurs) {
    Voisins.Base = ABanc.Base;
    static_cast<void>(
        CreerService<TServiceGestionDoubleAuthentification>(ABanc.Services, ABanc.Base, ABanc.NetBase.Get()));
    if (AVoisins == TVoisinsCascadeDeTest::Reels) {
      static_cast<void>(CreerService<TServiceRelationFamilleBU>(ABanc.Services, ABanc.Base, ABanc.NetBase.Get()));
      static_cast<void>(CreerService<TServiceCompteExpediteur>(ABanc.Services, ABanc.Base, ABanc.NetBase.Get()));
      static_cast<void>(
          CreerService<TServiceInformationsExpediteur>(ABanc.Services, ABanc.Base, ABanc.NetBase.Get()));
      static_cast<void>(
          CreerService<TServiceNotificationApplicative>(ABanc.Services, ABanc.Base, ABanc.NetBase.Get()));
      return;
    }
    static_cast<void>(CreerService<TServiceRelationsGroupesDeTest>(ABanc.Services, &Voisins));
    static_cast<void>(CreerService<TServiceInformationsExpediteurCascadeDeTest>(ABanc.Services, &Voisins));
    static_cast<void>(CreerService<TServiceNotificationsCascadeDeTest>(ABanc.Services, &Voisins));
  }

  TEtatServicesVoisinsGroupes Voisins;
};

}  // namespace ql::test
