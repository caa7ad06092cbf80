#include "controller/baseutilisateurs/serveurs/I_ServicesServeursDonnees.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "controller/baseutilisateurs/I_NotifieurCSModificationDonneesRAMUTI.h"
#include "controller/baseutilisateurs/serveurs/I_NotifieurCSChangementEtatServeursUTI.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "tests/comm/interlocuteurs/ClientBoucleLocale.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"

namespace ql::test_ServicesServeursDonnees {
namespace {

constexpr uint32_t kTypeClient = 0x4;
using TJournal = std::vector<std::string>;

// ---- Each parameter as text, so that one line shows a whole call

std::string TexteValeur(const String& AValeur) { return "'" + StringVersUtf8(AValeur) + "'"; }
std::string TexteValeur(const TGUID& AValeur) {
  std::string texte = std::to_string(AValeur.D1) + "-" + std::to_string(AValeur.D2) + "-" + std::to_string(AValeur.D3);
  for (const uint8_t octet : AValeur.D4) texte += "-" + std::to_string(octet);
  return texte;
}
template <class T>
std::string TexteValeur(const T& AValeur) {
  if constexpr (std::is_enum_v<T>) {
    return "#" + std::to_string(static_cast<int>(AValeur));
  } else if constexpr (std::is_same_v<T, bool>) {
    return AValeur ? "true" : "false";
  } else {
    return std::to_string(AValeur);
  }
}
template <class T>
std::string TexteValeur(const std::vector<T>& AValeurs) {
  std::string texte = "[";
  for (const T& valeur : AValeurs) texte += (texte.size() > 1 ? "," : "") + TexteValeur(valeur);
  return texte + "]";
}
template <class... T>
std::string Appel(const char* AOperation, const T&... AParametres) {
  std::string texte;
  ((texte += (texte.empty() ? "" : ", ") + TexteValeur(AParametres)), ...);
  return std::string(AOperation) + "(" + texte + ")";
}

// ---- Test implementations: each call is written down; an out number
// answers 40 plus the operation's position

template <class I>
class TServiceDeTest : public TImplemente<TServiceInvocable, I> {
 public:
  TServiceDeTest(TListeProxiesServicesInvocables* AListe, TJournal& AJournal)
      : TImplemente<TServiceInvocable, I>(AListe), FJournal(AJournal) {}

 protected:
  void DeclarerProxies() override {
    this->DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<I>(), kTypeClient, false));
  }
  template <class... T>
  void Noter(const char* AOperation, const T&... AParametres) {
    FJournal.push_back(Appel(AOperation, AParametres...));
  }

 private:
  TJournal& FJournal;
};

class TServeurDonnees : public TServiceDeTest<IServiceServeurDonnees> {
 public:
  using TServiceDeTest::TServiceDeTest;
  void Creer(const String& A, bool B, uint32_t& ANumero) override { Noter("Creer", A, B), ANumero = 41; }
  void CreerSansNom(uint32_t& ANumero) override { Noter("CreerSansNom"), ANumero = 42; }
  void CreerAvecGUID(const String& A, uint32_t& ANumero) override { Noter("CreerAvecGUID", A), ANumero = 43; }
  void Dupliquer(uint32_t A, bool B, uint32_t& ANumero) override { Noter("Dupliquer", A, B), ANumero = 44; }
  void ModifierNomSysteme(uint32_t A, const String& B) override { Noter("ModifierNomSysteme", A, B); }
  void ModifierNomPublie(uint32_t A, const String& B) override { Noter("ModifierNomPublie", A, B); }
  void ModifierAdresseIpEcoute(uint32_t A, const String& B) override { Noter("ModifierAdresseIpEcoute", A, B); }
  void ModifierPortTcpEcoute(uint32_t A, uint16_t B) override { Noter("ModifierPortTcpEcoute", A, B); }
  void ModifierAdresseIpEcouteAdmin(uint32_t A, const String& B) override {
    Noter("ModifierAdresseIpEcouteAdmin", A, B);
  }
  void ModifierPortTcpEcouteAdmin(uint32_t A, uint16_t B) override { Noter("ModifierPortTcpEcouteAdmin", A, B); }
  void ModifierAdressesIpLocales(uint32_t A, const std::vector<String>& B) override {
    Noter("ModifierAdressesIpLocales", A, B);
  }
  void ModifierNomMachineLocale(uint32_t A, const String& B) override { Noter("ModifierNomMachineLocale", A, B); }
  void ModifierAdressePublique(uint32_t A, const String& B) override { Noter("ModifierAdressePublique", A, B); }
  void ModifierPortTcpPublic(uint32_t A, uint16_t B) override { Noter("ModifierPortTcpPublic", A, B); }
  void SupprimerAssociationPosteHote(uint32_t A) override { Noter("SupprimerAssociationPosteHote", A); }
  void Supprimer(uint32_t A) override { Noter("Supprimer", A); }
  void SupprimerTableau(const std::vector<uint32_t>& A) override { Noter("SupprimerTableau", A); }
  void AppliquerUnModele(uint32_t A, uint32_t B) override { Noter("AppliquerUnModele", A, B); }
};

class TServeurDonneesAsync : public TServiceDeTest<IServiceServeurDonneesAsync> {
 public:
  using TServiceDeTest::TServiceDeTest;
  void ModifierNomBaseAssociee(uint32_t A, const String& B) override { Noter("ModifierNomBaseAssociee", A, B); }
};

class TServeurSecondaire : public TServiceDeTest<IServiceServeurSecondaire> {
 public:
  using TServiceDeTest::TServiceDeTest;
  void Creer(uint32_t A, TypeGenreServeurSecondaire B, const String& C, const String& D, uint32_t& ANumero) override {
    Noter("Creer", A, B, C, D), ANumero = 41;
  }
  void CreerAvecGUID(uint32_t A, const String& B, TypeGenreServeurSecondaire C, const String& D, const String& E,
                     uint32_t& ANumero) override {
    Noter("CreerAvecGUID", A, B, C, D, E), ANumero = 42;
  }
  void ModifierNomPublie(uint32_t A, const String& B) override { Noter("ModifierNomPublie", A, B); }
  void ModifierAdresseIpEcouteDonnees(uint32_t A, const String& B) override {
    Noter("ModifierAdresseIpEcouteDonnees", A, B);
  }
  void ModifierPortTcpEcouteDonnees(uint32_t A, uint16_t B) override { Noter("ModifierPortTcpEcouteDonnees", A, B); }
  void ModifierAdresseIpEcouteAdminDonnees(uint32_t A, const String& B) override {
    Noter("ModifierAdresseIpEcouteAdminDonnees", A, B);
  }
  void ModifierPortTcpEcouteAdminDonnees(uint32_t A, uint16_t B) override {
    Noter("ModifierPortTcpEcouteAdminDonnees", A, B);
  }
  void ModifierChiffre(uint32_t A, bool B) override { Noter("ModifierChiffre", A, B); }
  void ModifierRacine(uint32_t A, const String& B) override { Noter("ModifierRacine", A, B); }
  void ModifierAdressesIpLocalesDonnees(uint32_t A, const std::vector<String>& B) override {
    Noter("ModifierAdressesIpLocalesDonnees", A, B);
  }
  void ModifierNomMachineLocaleDonnees(uint32_t A, const String& B) override {
    Noter("ModifierNomMachineLocaleDonnees", A, B);
  }
  void ModifierUrlPubliqueDonnees(uint32_t A, const String& B) override { Noter("ModifierUrlPubliqueDonnees", A, B); }
  void ModifierPortTcpPublicDonnees(uint32_t A, uint16_t B) override { Noter("ModifierPortTcpPublicDonnees", A, B); }
  void SupprimerAssociationPosteHote(uint32_t A) override { Noter("SupprimerAssociationPosteHote", A); }
  void Supprimer(uint32_t A) override { Noter("Supprimer", A); }
  void SupprimerTableau(const std::vector<uint32_t>& A) override { Noter("SupprimerTableau", A); }
};

class TEtatServeurDonnees : public TServiceDeTest<IServiceEtatServeurDonnees> {
 public:
  using TServiceDeTest::TServiceDeTest;
  void ServeurDonneesArrete(uint32_t A, int32_t B) override { Noter("ServeurDonneesArrete", A, B); }
  void ServeurDonneesLance(uint32_t A, const String& B, const std::vector<String>& C) override {
    Noter("ServeurDonneesLance", A, B, C);
  }
  void ServeurDonneesEnService(uint32_t A, uint16_t B) override { Noter("ServeurDonneesEnService", A, B); }
};

class TEtatServeurSecondaire : public TServiceDeTest<IServiceEtatServeurSecondaire> {
 public:
  using TServiceDeTest::TServiceDeTest;
  void ServeurSecondaireArrete(uint32_t A, int32_t B) override { Noter("ServeurSecondaireArrete", A, B); }
  void ServeurSecondaireLance(uint32_t A, bool B, const String& C, const std::vector<String>& D) override {
    Noter("ServeurSecondaireLance", A, B, C, D);
  }
  void ServeurSecondaireEnService(uint32_t A, int32_t B) override { Noter("ServeurSecondaireEnService", A, B); }
};

class TModeleServeurDonnees : public TServiceDeTest<IServiceModeleServeurDonnees> {
 public:
  using TServiceDeTest::TServiceDeTest;
  void Creer(const String& A, uint32_t& ANumero) override { Noter("Creer", A), ANumero = 41; }
  void CreerDepuisServeurDonnees(uint32_t A, uint32_t& ANumero) override {
    Noter("CreerDepuisServeurDonnees", A), ANumero = 42;
  }
  void CreerDepuisServeurDonneesEtNom(uint32_t A, const String& B, uint32_t& ANumero) override {
    Noter("CreerDepuisServeurDonneesEtNom", A, B), ANumero = 43;
  }
  void Supprimer(uint32_t A) override { Noter("Supprimer", A); }
};

class TUtilisateurServeurDonnees : public TServiceDeTest<IServiceUtilisateurServeurDonnees> {
 public:
  using TServiceDeTest::TServiceDeTest;
  void Creer(const TGUID& A, const String& B, uint32_t C, uint32_t& ANumero) override {
    Noter("Creer", A, B, C), ANumero = 41;
  }
  void Supprimer(uint32_t A) override { Noter("Supprimer", A); }
};

class TUtilisateurServeurDonneesAsync : public TServiceDeTest<IServiceUtilisateurServeurDonneesAsync> {
 public:
  using TServiceDeTest::TServiceDeTest;
  void Supprimer(uint32_t A) override { Noter("Supprimer", A); }
};

// The subscribers of the two notifications.
class TAbonneModificationDonneesRAM : public TServiceDeTest<INotifieurCSModificationDonneesRAMUTI> {
 public:
  using TServiceDeTest::TServiceDeTest;
  void SurModificationEtatServeurDonnees(uint32_t A, TypeEtatServeur B, const std::vector<uint8_t>& C) override {
    Noter("SurModificationEtatServeurDonnees", A, B, C);
  }
  void SurModificationEtatServeurSecondaire(uint32_t A, TypeEtatServeur B, const std::vector<uint8_t>& C) override {
    Noter("SurModificationEtatServeurSecondaire", A, B, C);
  }
};

class TAbonneChangementEtatServeurs : public TServiceDeTest<INotifieurCSChangementEtatServeursUTI> {
 public:
  using TServiceDeTest::TServiceDeTest;
  void SurChangementEtatServeursUTI() override { Noter("SurChangementEtatServeursUTI"); }
};

// Every contract served to one client over the in-process connection.
struct TBanc {
  TBanc() {
    CreerService<TServeurDonnees>(&Client.Services, Journal);
    CreerService<TServeurDonneesAsync>(&Client.Services, Journal);
    CreerService<TServeurSecondaire>(&Client.Services, Journal);
    CreerService<TEtatServeurDonnees>(&Client.Services, Journal);
    CreerService<TEtatServeurSecondaire>(&Client.Services, Journal);
    CreerService<TModeleServeurDonnees>(&Client.Services, Journal);
    CreerService<TUtilisateurServeurDonnees>(&Client.Services, Journal);
    CreerService<TUtilisateurServeurDonneesAsync>(&Client.Services, Journal);
    CreerService<TAbonneModificationDonneesRAM>(&Client.Services, Journal);
    CreerService<TAbonneChangementEtatServeurs>(&Client.Services, Journal);
  }
  TJournal Journal;
  test::TClientBoucleLocale Client{kTypeClient};
};

struct TContrat {
  TGUID IID;
  const char* Fixture;
};

const TContrat kContrats[] = {
    {IServiceServeurDonnees::IID, "contrats/ServiceServeurDonnees.bin"},
    {IServiceServeurDonneesAsync::IID, "contrats/ServiceServeurDonneesAsync.bin"},
    {IServiceServeurSecondaire::IID, "contrats/ServiceServeurSecondaire.bin"},
    {IServiceEtatServeurDonnees::IID, "contrats/ServiceEtatServeurDonnees.bin"},
    {IServiceEtatServeurSecondaire::IID, "contrats/ServiceEtatServeurSecondaire.bin"},
    {IServiceModeleServeurDonnees::IID, "contrats/ServiceModeleServeurDonnees.bin"},
    {IServiceUtilisateurServeurDonnees::IID, "contrats/ServiceUtilisateurServeurDonnees.bin"},
    {IServiceUtilisateurServeurDonneesAsync::IID, "contrats/ServiceUtilisateurServeurDonneesAsync.bin"},
    {INotifieurCSModificationDonneesRAMUTI::IID, "contrats/NotifieurCSModificationDonneesRAMUTI.bin"},
    {INotifieurCSChangementEtatServeursUTI::IID, "contrats/NotifieurCSChangementEtatServeursUTI.bin"},
};

TEST(ServicesServeursDonnees, EachContractsReceivedDescriptionIsItsFixture) {
  TBanc banc;
  for (const TContrat& contrat : kContrats) {
    SCOPED_TRACE(contrat.Fixture);
    test::VerifierDescriptionContrat(banc.Client.Services, contrat.IID, contrat.Fixture, kTypeClient);
  }
}

// One call of an operation through the client's proxy: the line the test
// implementation writes, and the out number it answers (0: none).
struct TCas {
  const char* Nom;
  std::function<uint32_t(test::TClientBoucleLocale&)> Appeler;
  std::string Attendu;
  uint32_t NumeroCree;
};

TEST(ServicesServeursDonnees, CallsReachTheImplementationsWithEveryParameter) {
  const std::vector<String> adresses{u"10.0.0.1", u"fe80::1", u"hôte-é"};
  TGUID guid;
  guid.D1 = 0xA1B2C3D4;
  guid.D2 = 0xE5F6;
  guid.D3 = 0x0718;
  guid.D4 = {1, 2, 3, 4, 5, 6, 7, 0xFF};
  const std::vector<TCas> cas = {
      {"IServiceServeurDonnees.Creer",
       [](auto& c) {
         uint32_t n = 0;
         c.template Service<IServiceServeurDonnees>()->Creer(u"Serveur é", true, n);
         return n;
       },
       "Creer('Serveur é', true)", 41},
      {"IServiceServeurDonnees.Dupliquer",
       [](auto& c) {
         uint32_t n = 0;
         c.template Service<IServiceServeurDonnees>()->Dupliquer(7, false, n);
         return n;
       },
       "Dupliquer(7, false)", 44},
      {"IServiceServeurDonnees.ModifierAdressesIpLocales",
       [&](auto& c) {
         c.template Service<IServiceServeurDonnees>()->ModifierAdressesIpLocales(4000000000u, adresses);
         return 0u;
       },
       "ModifierAdressesIpLocales(4000000000, ['10.0.0.1','fe80::1','hôte-é'])", 0},
      {"IServiceServeurDonnees.ModifierPortTcpPublic",
       [](auto& c) {
         c.template Service<IServiceServeurDonnees>()->ModifierPortTcpPublic(3, 65535);
         return 0u;
       },
       "ModifierPortTcpPublic(3, 65535)", 0},
      {"IServiceServeurDonnees.SupprimerTableau",
       [](auto& c) {
         c.template Service<IServiceServeurDonnees>()->SupprimerTableau({5, 0, 4294967295u});
         return 0u;
       },
       "SupprimerTableau([5,0,4294967295])", 0},
      {"IServiceServeurDonnees.AppliquerUnModele",
       [](auto& c) {
         c.template Service<IServiceServeurDonnees>()->AppliquerUnModele(2, 9);
         return 0u;
       },
       "AppliquerUnModele(2, 9)", 0},
      {"IServiceServeurDonneesAsync.ModifierNomBaseAssociee",
       [](auto& c) {
         c.template Service<IServiceServeurDonneesAsync>()->ModifierNomBaseAssociee(6, u"Base 2026");
         return 0u;
       },
       "ModifierNomBaseAssociee(6, 'Base 2026')", 0},
      {"IServiceServeurSecondaire.CreerAvecGUID",
       [](auto& c) {
         uint32_t n = 0;
         c.template Service<IServiceServeurSecondaire>()->CreerAvecGUID(3, u"{G}", GSS_ClientEchangeData, u"pub",
                                                                         u"/racine", n);
         return n;
       },
       "CreerAvecGUID(3, '{G}', #3, 'pub', '/racine')", 42},
      {"IServiceServeurSecondaire.ModifierChiffre",
       [](auto& c) {
         c.template Service<IServiceServeurSecondaire>()->ModifierChiffre(8, true);
         return 0u;
       },
       "ModifierChiffre(8, true)", 0},
      {"IServiceServeurSecondaire.ModifierAdressesIpLocalesDonnees",
       [](auto& c) {
         c.template Service<IServiceServeurSecondaire>()->ModifierAdressesIpLocalesDonnees(8, {});
         return 0u;
       },
       "ModifierAdressesIpLocalesDonnees(8, [])", 0},
      {"IServiceEtatServeurDonnees.ServeurDonneesLance",
       [&](auto& c) {
         c.template Service<IServiceEtatServeurDonnees>()->ServeurDonneesLance(1, u"poste", adresses);
         return 0u;
       },
       "ServeurDonneesLance(1, 'poste', ['10.0.0.1','fe80::1','hôte-é'])", 0},
      {"IServiceEtatServeurDonnees.ServeurDonneesArrete",
       [](auto& c) {
         c.template Service<IServiceEtatServeurDonnees>()->ServeurDonneesArrete(1, -5);
         return 0u;
       },
       "ServeurDonneesArrete(1, -5)", 0},
      {"IServiceEtatServeurSecondaire.ServeurSecondaireLance",
       [](auto& c) {
         c.template Service<IServiceEtatServeurSecondaire>()->ServeurSecondaireLance(2, true, u"h", {u"a"});
         return 0u;
       },
       "ServeurSecondaireLance(2, true, 'h', ['a'])", 0},
      {"IServiceModeleServeurDonnees.CreerDepuisServeurDonneesEtNom",
       [](auto& c) {
         uint32_t n = 0;
         c.template Service<IServiceModeleServeurDonnees>()->CreerDepuisServeurDonneesEtNom(4, u"Modèle", n);
         return n;
       },
       "CreerDepuisServeurDonneesEtNom(4, 'Modèle')", 43},
      {"IServiceUtilisateurServeurDonnees.Creer",
       [&](auto& c) {
         uint32_t n = 0;
         c.template Service<IServiceUtilisateurServeurDonnees>()->Creer(guid, u"Compte", 12, n);
         return n;
       },
       "Creer(" + TexteValeur(guid) + ", 'Compte', 12)", 41},
      {"IServiceUtilisateurServeurDonneesAsync.Supprimer",
       [](auto& c) {
         c.template Service<IServiceUtilisateurServeurDonneesAsync>()->Supprimer(77);
         return 0u;
       },
       "Supprimer(77)", 0},
      {"INotifieurCSModificationDonneesRAMUTI.SurModificationEtatServeurSecondaire",
       [](auto& c) {
         c.template Service<INotifieurCSModificationDonneesRAMUTI>()->SurModificationEtatServeurSecondaire(
             5, ES_EnService, {0, 1, 254, 255});
         return 0u;
       },
       "SurModificationEtatServeurSecondaire(5, #2, [0,1,254,255])", 0},
      {"INotifieurCSChangementEtatServeursUTI.SurChangementEtatServeursUTI",
       [](auto& c) {
         c.template Service<INotifieurCSChangementEtatServeursUTI>()->SurChangementEtatServeursUTI();
         return 0u;
       },
       "SurChangementEtatServeursUTI()", 0},
  };
  TBanc banc;
  for (const TCas& un : cas) {
    SCOPED_TRACE(un.Nom);
    banc.Journal.clear();
    EXPECT_EQ(un.Appeler(banc.Client), un.NumeroCree);
    EXPECT_EQ(banc.Journal, TJournal{un.Attendu});
  }
}

// The user base calls the notifiers on every subscriber through its multicast
// invokers: each subscriber gets the call with its parameters, in order.
TEST(ServicesServeursDonnees, TheNotifiersReachEverySubscriberThroughAMulticastInvoker) {
  TListeProxiesServicesInvocables services;
  TJournal journal;
  const IPtr<IInvocateurMultipleInterface> ram =
      TInvocateurMultiple::CreerInvocateur<INotifieurCSModificationDonneesRAMUTI>(geiAbandonner);
  const IPtr<IInvocateurMultipleInterface> etats =
      TInvocateurMultiple::CreerInvocateur<INotifieurCSChangementEtatServeursUTI>(geiAbandonner);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(ram->AjouterAbonne(IPtr<IInterface>(CreerService<TAbonneModificationDonneesRAM>(&services, journal))));
    ASSERT_TRUE(
        etats->AjouterAbonne(IPtr<IInterface>(CreerService<TAbonneChangementEtatServeurs>(&services, journal))));
  }
  ram->InvocateurDe<INotifieurCSModificationDonneesRAMUTI>()->SurModificationEtatServeurDonnees(9, ES_Lance,
                                                                                                 {16, 0, 255});
  etats->InvocateurDe<INotifieurCSChangementEtatServeursUTI>()->SurChangementEtatServeursUTI();
  EXPECT_EQ(journal, (TJournal{"SurModificationEtatServeurDonnees(9, #1, [16,0,255])",
                               "SurModificationEtatServeurDonnees(9, #1, [16,0,255])",
                               "SurChangementEtatServeursUTI()", "SurChangementEtatServeursUTI()"}));
  services.Vider();
}

}  // namespace
}  // namespace ql::test_ServicesServeursDonnees
