/*
 * Checks the service that tells a client which service proxies it is offered, and the loader that
 * fills a client's list from the answer. A test registers services in a list, opens a loop-back
 * connection of a chosen client kind on it, then calls RecupererProxies through a proxy or lets
 * ChargerProxiesDistants fetch the answer. What is offered depends on the kinds a proxy is
 * declared for, the kind of the connection and the kinds asked for. Later tests alter the bytes of
 * the answer, or make it very large, and expect the loader to refuse it.
 */
#include "comm/interlocuteurs/ImplServiceGestionProxies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "framework/invocation/GestionDonneesAnnexesComposee.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/commun/MessageLeve.h"
#include "tests/framework/serialisation/resultats/OctetsBinaires.h"

namespace ql::test_ImplServiceGestionProxies {
namespace {

struct IServicePublic : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{2E9C71B4-58A0-4F3D-96C2-A1B7E04D5F86}");
  virtual int32_t Valeur() = 0;
};
QL_SERVICE_INVOCABLE(IServicePublic, (Valeur))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServicePublic)

struct IServiceReserve : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6B1F3A27-94C5-4E08-B2D9-3C7E8A15F460}");
  virtual int32_t Valeur() = 0;
};
QL_SERVICE_INVOCABLE(IServiceReserve, (Valeur))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceReserve)

// Serves I to the kinds of client of AMasque.
template <class I, uint32_t AMasque>
class TServiceOffert : public TImplemente<TServiceInvocable, I> {
 public:
  using TImplemente<TServiceInvocable, I>::TImplemente;
  int32_t Valeur() override { return 12; }

 protected:
  void DeclarerProxies() override {
    this->DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<I>(), AMasque, false));
  }
};
using TServicePublic = TServiceOffert<IServicePublic, kTousTypesClients>;
using TServiceReserve = TServiceOffert<IServiceReserve, 0x8>;

// What RecupererProxies answers, asked for AAsked over a connection whose
// client is of kind AConnexion.
std::vector<TGUID> ProxiesRecus(TListeProxiesServicesInvocables& AServices, uint32_t AConnexion, uint32_t AAsked) {
  IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(AConnexion, &AServices);
  IPtr<TProxyGeneriqueServiceInvocable> proxy = CreerProxyServiceGestionProxies();
  proxy->SetInvocateur(connexion->GetInvocateur());
  IPtr<IServiceGestionProxies> gestionProxies = Interroger<IServiceGestionProxies>(IPtr<IProxyServiceInvocable>(proxy));
  // Fatal ASSERT macros return without a value and cannot be used in a function that returns one,
  // hence an expectation followed by an early return.
  EXPECT_TRUE(gestionProxies);
  if (!gestionProxies) return {};
  // Both arrays start with a null entry: it must be gone after the call, or the empty check fails
  // and the loop below dereferences null.
  TypeTableauProxies proxies{nullptr};
  TypeTableauProxies notifications{nullptr};
  IPtr<IGestionDonneesAnnexes> gestion;
  gestionProxies->RecupererProxies(AAsked, proxies, gestion, notifications);
  EXPECT_TRUE(notifications.empty());
  EXPECT_FALSE(gestion);
  std::vector<TGUID> recus;
  // The order received is kept, so the expected lists must follow the order in which the services
  // were created.
  for (const auto& recu : proxies) recus.push_back(recu->GetGuidService());
  return recus;
}

TEST(ServiceGestionProxies, AnswersOnlyWhatTheConnectionsOwnKindIsOffered) {
  TListeProxiesServicesInvocables services;
  // The second argument is the annex-data manager handed to clients; it is null here, which is why
  // ProxiesRecus expects none back.
  CreerService<TServiceGestionProxies>(&services, nullptr);
  CreerService<TServicePublic>(&services);
  CreerService<TServiceReserve>(&services);
  IPtr<TProxyGeneriqueServiceInvocable> proxy = CreerProxyServiceGestionProxies();
  EXPECT_EQ(proxy->GetInfoService()->GetAutorisationsSpeciales(), 0x8100u);
  // This mask is why the management service is listed only when both the connection and the
  // request carry 0x80000000.
  EXPECT_EQ(proxy->GetTypesClients(), 0x80000000u);

  const TGUID gestion = IServiceGestionProxies::IID;
  const TGUID publicGuid = IServicePublic::IID;
  const TGUID reserve = IServiceReserve::IID;
  const struct {
    uint32_t Connexion;
    uint32_t Demande;
    std::vector<TGUID> Attendus;
  } cas[] = {
      // Legitimate clients ask for their own kind.
      {0x4, 0x4, {publicGuid}},
      {0xC, 0xC, {publicGuid, reserve}},
      {0x80000004u, 0x80000004u, {gestion, publicGuid}},
      // A kind-4 client claiming every kind learns nothing offered to others.
      {0x4, 0xFFFFFFFFu, {publicGuid}},
      {0x4, 0x80000008u, {}},
      // Asking for less than its own kind narrows the answer.
      {0x80000004u, 0x4, {publicGuid}},
      {0x4, 0, {}},
  };
  // Each row amounts to a bitwise AND of the proxy's mask, the connection and the request. For
  // connection 0x4 asking 0x80000008 no bit is left, so nothing comes back; for 0xC asking 0xC,
  // bits 0x4 and 0x8 remain, which reach the public service and, through 0x8, the reserved one,
  // but not the management service.
  for (const auto& c : cas) {
    SCOPED_TRACE(testing::Message() << std::hex << c.Connexion << " " << c.Demande);
    EXPECT_EQ(ProxiesRecus(services, c.Connexion, c.Demande), c.Attendus);
  }
}

TEST(ServiceGestionProxies, ACallNotServedForAConnectionIsOfferedNothing) {
  TListeProxiesServicesInvocables services;
  IPtr<TServiceGestionProxies> service = CreerService<TServiceGestionProxies>(&services, nullptr);
  CreerService<TServicePublic>(&services);
  TypeTableauProxies proxies{nullptr};
  TypeTableauProxies notifications;
  IPtr<IGestionDonneesAnnexes> gestion;
  // Called on the object directly, with no connection to give the caller a kind: asking for all
  // kinds does not make up for it, and the null entry put in proxies must be cleared.
  service->RecupererProxies(0xFFFFFFFFu, proxies, gestion, notifications);
  EXPECT_TRUE(proxies.empty());
}

TEST(ServiceGestionProxies, LoadedProxiesCallThroughTheConnection) {
  TListeProxiesServicesInvocables services;
  CreerService<TServiceGestionProxies>(&services, nullptr);
  CreerService<TServicePublic>(&services);
  IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(0x4, &services);
  TListeProxiesServicesInvocables proxies;
  EXPECT_FALSE(ChargerProxiesDistants(proxies, connexion->GetInvocateur()));
  ASSERT_TRUE(proxies.ProxyRecense(IServicePublic::IID));
  EXPECT_TRUE(proxies.GetProxy(IServicePublic::IID)->GetInvocateur());
  // There is no local implementation behind the loaded proxy, so the 12 obtained below has to come
  // through the connection's invoker.
  EXPECT_FALSE(proxies.GetProxy(IServicePublic::IID)->GetService());
  EXPECT_EQ(proxies.GetService<IServicePublic>()->Valeur(), 12);
  proxies.Vider();
}

// A contract with every parameter mode: its description received is the
// one declared, byte for byte, and stays as the fixture records it.
struct IContratDecrit : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{9D4E2B70-15C3-4A86-B7F1-0C52E8A3D694}");
  virtual int32_t Compter(std::span<const int32_t> AValeurs, String& ATexte, int64_t& ATotal) = 0;
  virtual void Nommer(const TGUID& AGuid, const String& ANom) = 0;
};
// ATexte and ATotal are both non-const references, so the signature alone cannot tell their modes
// apart; the word out in this list marks ATexte, and ATotal stays without it.
QL_SERVICE_INVOCABLE(IContratDecrit, (Compter, "AValeurs, out ATexte, ATotal"), (Nommer, "AGuid, ANom"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IContratDecrit)

class TContratDecrit : public TImplemente<TServiceInvocable, IContratDecrit> {
 public:
  using TImplemente::TImplemente;
  int32_t Compter(std::span<const int32_t>, String&, int64_t&) override { return 0; }
  void Nommer(const TGUID&, const String&) override {}

 protected:
  void DeclarerProxies() override {
    // Offered to kind 0x4 alone, which the last check of the test relies on by asking as 0x8.
    DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<IContratDecrit>(), 0x4, false));
  }
};

TEST(ServiceGestionProxies, AContractsDescriptionIsReceivedAsDeclared) {
  TListeProxiesServicesInvocables services;
  CreerService<TServiceGestionProxies>(&services, nullptr);
  CreerService<TContratDecrit>(&services);

  TBytesStream flux;
  {
    IPtr<IBinaryFormatter> ecrivain = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
    TFSTout::Classe()->Serialiser(IPtr<IInterface>(TInfoServiceInvocableAuto::Create<IContratDecrit>()), *ecrivain);
  }
  EXPECT_EQ(test::DescriptionRecue(services, IContratDecrit::IID, 0x4), flux.Bytes());
  // The recorded file catches a change that alters the declared and the received description
  // alike, which the comparison above would miss.
  test::VerifierDescriptionContrat(services, IContratDecrit::IID, "contrats/ContratDecritDeTest.bin", 0x4);
  // Not offered to another kind of client: nothing to describe.
  EXPECT_TRUE(test::DescriptionRecue(services, IContratDecrit::IID, 0x8).empty());
}

// Hands the calls to AReel and alters the answers it gets, as a hostile
// server would.
class TInvocateurAltere : public TImplemente<TObjetInterfacable, IInvocateurService> {
 public:
  using TAlteration = std::function<void(std::vector<uint8_t>&)>;
  TInvocateurAltere(IPtr<IInvocateurService> AReel, TAlteration AAlteration)
      : TImplemente(true), FReel(std::move(AReel)), FAlteration(std::move(AAlteration)) {}

  uint32_t GetTypeClient() override { return FReel->GetTypeClient(); }
  uint32_t GetValeurConnexion() override { return FReel->GetValeurConnexion(); }
  const IPtr<IContexteSerialisation>& GetContexteSerialisation() override { return FReel->GetContexteSerialisation(); }
  void Invoquer(std::vector<uint8_t>& AReponse, const TGUID& AGuidService, int32_t AIndiceMethode,
                std::span<const uint8_t> AParametres, uint32_t AAutorisations, bool AAsynchronePossible) override {
    // The real invoker fills AReponse first; the alteration then edits those bytes in place,
    // before the client reads them. If the real call raises, nothing is altered.
    FReel->Invoquer(AReponse, AGuidService, AIndiceMethode, AParametres, AAutorisations, AAsynchronePossible);
    FAlteration(AReponse);
  }

 private:
  IPtr<IInvocateurService> FReel;
  TAlteration FAlteration;
};

TEST(ServiceGestionProxies, AnAnswerNestingObjectsWithoutEndIsRefused) {
  // The server's annex-data manager, an empty composite, becomes 100000
  // composites each holding the next in the answer.
  TListeProxiesServicesInvocables services;
  CreerService<TServiceGestionProxies>(
      &services, Creer<TGestionDonneesAnnexesComposee>(std::vector<IPtr<IGestionDonneesAnnexes>>{}));
  CreerService<TServicePublic>(&services);
  IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(0x4, &services);
  // Set only once the bytes were found and replaced; without it the test could not tell a refusal
  // caused by the alteration from another read error.
  bool altere = false;
  IPtr<IInvocateurService> invocateur =
      Creer<TInvocateurAltere>(connexion->GetInvocateur(), [&](std::vector<uint8_t>& AReponse) {
        const tests::TOctets vide = tests::ObjetsImbriques("TGESTIONDONNEESANNEXESCOMPOSEE", 1);
        const auto position = std::search(AReponse.begin(), AReponse.end(), vide.begin(), vide.end());
        if (position == AReponse.end()) return;
        const tests::TOctets profond = tests::ObjetsImbriques("TGESTIONDONNEESANNEXESCOMPOSEE", 100000);
        // Erasing invalidates the iterators at and after the removed range, so the insertion
        // starts from the iterator that erase returns.
        const auto debut = AReponse.erase(position, position + static_cast<std::ptrdiff_t>(vide.size()));
        AReponse.insert(debut, profond.begin(), profond.end());
        altere = true;
      });
  TListeProxiesServicesInvocables proxies;
  // The reader has to stop by raising a read error; recursing through all 100000 levels could
  // exhaust the stack.
  EXPECT_EQ(MessageLeve<EReadError>([&] { ChargerProxiesDistants(proxies, invocateur); }),
            u"Erreur de lecture du flux");
  EXPECT_TRUE(altere);
  proxies.Vider();
}

TEST(ServiceGestionProxies, AnAnswerNamingAnotherClassForAProxyIsRefused) {
  // The offered proxy's class becomes a registered serializable class that
  // is not a proxy.
  TListeProxiesServicesInvocables services;
  CreerService<TServiceGestionProxies>(&services, nullptr);
  CreerService<TServicePublic>(&services);
  IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(0x4, &services);
  bool altere = false;
  IPtr<IInvocateurService> invocateur =
      Creer<TInvocateurAltere>(connexion->GetInvocateur(), [&](std::vector<uint8_t>& AReponse) {
        const tests::TOctets proxy = tests::Chaine("TPROXYGENERIQUESERVICEINVOCABLE");
        const auto position = std::search(AReponse.begin(), AReponse.end(), proxy.begin(), proxy.end());
        if (position == AReponse.end()) return;
        const tests::TOctets autre = tests::Chaine("TGESTIONDONNEESANNEXESCOMPOSEE");
        // The two class names have 31 and 30 letters, so the old bytes are cut out and the new
        // ones inserted; overwriting in place would leave one byte behind.
        const auto debut = AReponse.erase(position, position + static_cast<std::ptrdiff_t>(proxy.size()));
        AReponse.insert(debut, autre.begin(), autre.end());
        altere = true;
      });
  TListeProxiesServicesInvocables proxies;
  // Refused by the expected-interface check, before the object is used.
  const String message = MessageLeve([&] { ChargerProxiesDistants(proxies, invocateur); });
  // Only part of the message is compared. It names the class in mixed case though the answer
  // carried capitals, which shows that the name was resolved to a registered class before the
  // refusal.
  EXPECT_NE(message.find(u"TGestionDonneesAnnexesComposee n'implémente pas l'interface attendue"), String::npos)
      << StringVersUtf8(message);
  EXPECT_TRUE(altere);
  EXPECT_TRUE(proxies.TableauProxies(kTousTypesClients).empty());
}

// A server offering descriptions of AMethodes empty methods each (one
// element a method): the list of proxies answered is one message, whose
// descriptions each keep their own budget and together the message's.
TEST(ServiceGestionProxies, TheListOfProxiesIsBoundedAsAWholeEachDescriptionByItself) {
  constexpr int32_t kDescription = kNombreMaxElementsDescriptionLue;
  // Integer division: how many descriptions at their full individual budget fit in one message.
  constexpr size_t kPleines = kNombreMaxElementsDescriptionsMessage / kDescription;
  const struct {
    const char* Nom;
    std::vector<int32_t> Methodes;
    bool Charge;
  } cas[] = {
      {"past the former shared budget", {10000, 10000, 10000}, true},
      {"one description past its budget", {kDescription + 1}, false},
      // With the proxy-management service's description, one element past.
      {"past the message's budget", std::vector<int32_t>(kPleines, kDescription - 1), false},
  };
  // The first row loads because each description of 10000 stays within its own budget and their
  // total of 30000 within the message's. The second is one method too long by itself. The third
  // keeps each description one method below its own limit, so only the sum can cause the refusal.
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    TListeProxiesServicesInvocables services;
    CreerService<TServiceGestionProxies>(&services, nullptr);
    std::vector<TGUID> offerts;
    for (const int32_t methodes : c.Methodes) {
      auto info = Creer<TInfoServiceInvocable>(true);
      // All descriptions share one name, so a fresh GUID is what makes each proxy distinct in the
      // list.
      info->GuidService = CreerGUID();
      info->NomService = u"IGrand";
      info->DimensionnerMethodes(methodes);
      services.AjouterProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(info, kTousTypesClients, false));
      offerts.push_back(info->GuidService);
    }
    // Carries 0x80000000, so the management service's own description is in the answer and counts
    // toward the message's budget; with 0x4 alone it would be left out.
    IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(0x80000004u, &services);
    TListeProxiesServicesInvocables proxies;
    if (c.Charge) {
      EXPECT_NO_THROW(ChargerProxiesDistants(proxies, connexion->GetInvocateur()));
      for (const TGUID& offert : offerts) EXPECT_TRUE(proxies.ProxyRecense(offert));
    } else {
      EXPECT_EQ(MessageLeve<EReadError>([&] { ChargerProxiesDistants(proxies, connexion->GetInvocateur()); }),
                u"Erreur de lecture du flux");
      // The answer is refused whole: descriptions read before the limit was passed leave no proxy
      // behind.
      EXPECT_TRUE(proxies.TableauProxies(kTousTypesClients).empty());
    }
    proxies.Vider();
    services.Vider();
  }
}

}  // namespace
}  // namespace ql::test_ImplServiceGestionProxies
