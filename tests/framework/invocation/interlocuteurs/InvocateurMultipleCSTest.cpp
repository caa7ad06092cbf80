#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"

#include <gtest/gtest.h>

#include <span>
#include <utility>
#include <vector>

#include "framework/invocation/services/DeclProxyNotification.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_InvocateurMultipleCS {

struct INotifMessageEssai : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5F1A3C8E-92D4-4B07-A6E3-0C8B7D2E9F41}");
  virtual void SurMessage(int32_t ANumero, const String& ATexte) = 0;
};
QL_SERVICE_INVOCABLE(INotifMessageEssai, (SurMessage, "ANumero, ATexte"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotifMessageEssai)

// Offered to one client kind only (128).
struct INotifAdministrationEssai : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A3D90B27-4E6C-4F18-8B52-71E0C9D4A6B3}");
  virtual void SurArret() = 0;
};
QL_SERVICE_INVOCABLE(INotifAdministrationEssai, (SurArret))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotifAdministrationEssai)

namespace {

using TOctets = std::vector<uint8_t>;

// Records the calls the proxies send.
class TInvocateurEnregistreur : public TImplemente<TObjetInterfacable, IInvocateurService> {
 public:
  TInvocateurEnregistreur() : TImplemente(true) {}

  uint32_t GetTypeClient() override { return 1; }
  uint32_t GetValeurConnexion() override { return 0; }
  const IPtr<IContexteSerialisation>& GetContexteSerialisation() override { return Contexte; }
  void Invoquer(TOctets& AReponse, const TGUID& AGuidService, int32_t AIndiceMethode,
                std::span<const uint8_t> AParametres, uint32_t AAutorisations, bool) override {
    Appels.push_back({AGuidService, AIndiceMethode, TOctets(AParametres.begin(), AParametres.end()), AAutorisations});
    AReponse.clear();
  }

  struct TAppel {
    TGUID Guid;
    int32_t Indice;
    TOctets Parametres;
    uint32_t Autorisations;
  };
  IPtr<IContexteSerialisation> Contexte = Creer<TContexteSerialisation>();
  std::vector<TAppel> Appels;
};

class TAbonneMessages : public TImplemente<TObjetInterfacable, INotifMessageEssai> {
 public:
  TAbonneMessages() : TImplemente(true) {}
  void SurMessage(int32_t ANumero, const String& ATexte) override { Recus.emplace_back(ANumero, ATexte); }
  std::vector<std::pair<int32_t, String>> Recus;
};

IPtr<TProxyGeneriqueServiceInvocable> ProxyDe(const IPtr<IInfoServiceInvocable>& ADescription, uint32_t AMasque) {
  return TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(ADescription, AMasque, true);
}

// The declaration of the notification proxies of a console.
class TDeclProxiesEssai : public TDeclProxyNotification {
 public:
  TDeclProxiesEssai(TGestionnaireInvocateursMultiplesCS& AGestion, IPtr<IInvocateurService> AInvocateur,
                    int& ADeclarationsVivantes)
      : TDeclProxyNotification(AGestion, std::move(AInvocateur)), FVivantes(ADeclarationsVivantes) {
    ++FVivantes;
  }
  ~TDeclProxiesEssai() override { --FVivantes; }

 private:
  void DefinirProxies() override {
    DeclarerProxyNotification(ProxyDe(TInfoServiceInvocableAuto::Create<INotifMessageEssai>(), kTousTypesClients));
    DeclarerProxyNotification(ProxyDe(TInfoServiceInvocableAuto::Create<INotifAdministrationEssai>(), 128));
  }

  int& FVivantes;
};

TEST(InvocateurMultipleCS, LocalNotificationsReachRemoteProgramsAndBack) {
  auto enregistreur = Creer<TInvocateurEnregistreur>();
  TGestionnaireInvocateursMultiplesCS emetteur;
  int vivantes = 0;
  DeclarerProxiesNotification<TDeclProxiesEssai>(emetteur, enregistreur, vivantes);
  EXPECT_EQ(vivantes, 0);
  EXPECT_EQ(emetteur.TableauProxies(-1).size(), 2u);
  ASSERT_EQ(emetteur.TableauProxies(128).size(), 2u);
  ASSERT_EQ(emetteur.TableauProxies(1).size(), 1u);
  EXPECT_EQ(emetteur.TableauProxies(1)[0]->GetGuidService(), INotifMessageEssai::IID);

  // A local subscriber and the proxy both receive the notification; the
  // proxy's share goes out serialized through its invoker.
  auto local = Creer<TAbonneMessages>();
  auto invocateur = emetteur.GetInvocateur<INotifMessageEssai>();
  invocateur->AjouterAbonne(local);
  invocateur->InvocateurDe<INotifMessageEssai>()->SurMessage(42, u"Poste « atelier » arrêté");
  ASSERT_EQ(enregistreur->Appels.size(), 1u);
  const TInvocateurEnregistreur::TAppel appel = enregistreur->Appels[0];
  EXPECT_EQ(appel.Guid, INotifMessageEssai::IID);
  EXPECT_EQ(appel.Indice, 3);
  ASSERT_EQ(local->Recus.size(), 1u);

  // The receiving program: a proxy that triggers its invoker takes the
  // serialized call to its own subscribers.
  TGestionnaireInvocateursMultiplesCS recepteur;
  auto proxyRecepteur = ProxyDe(TInfoServiceInvocableAuto::Create<INotifMessageEssai>(), kTousTypesClients);
  recepteur.AjouterProxy(proxyRecepteur, apiProxyDelencheInvocateur);
  auto distant = Creer<TAbonneMessages>();
  recepteur.GetInvocateur<INotifMessageEssai>()->AjouterAbonne(distant);
  recepteur.InvoquerService(appel.Guid, appel.Indice, appel.Parametres, {}, nullptr, enregistreur->Contexte,
                            appel.Autorisations);
  ASSERT_EQ(distant->Recus.size(), 1u);
  EXPECT_EQ(distant->Recus[0], std::make_pair(42, String(u"Poste « atelier » arrêté")));

  // Emptied, the list leaves the proxy without implementation: what it
  // receives reaches nobody.
  recepteur.ViderListeProxies();
  EXPECT_TRUE(recepteur.TableauProxies(-1).empty());
  EXPECT_FALSE(proxyRecepteur->GetService());
  EXPECT_EQ(MessageLeve([&] {
              TOctets reponse;
              proxyRecepteur->Invoquer(reponse, appel.Indice, enregistreur->Contexte, appel.Parametres,
                                       appel.Autorisations, nullptr);
            }),
            u"Aucun objet n'implémente le service INotifMessageEssai.");
  EXPECT_EQ(distant->Recus.size(), 1u);

  // Unsubscribed, the sender's proxies no longer send anything.
  emetteur.ViderListeProxies();
  invocateur->InvocateurDe<INotifMessageEssai>()->SurMessage(43, u"");
  EXPECT_EQ(enregistreur->Appels.size(), 1u);
  EXPECT_EQ(local->Recus.size(), 2u);
}

TEST(InvocateurMultipleCS, ProxiesAreSubscribedOnceAndFollowOtherManagers) {
  auto enregistreur = Creer<TInvocateurEnregistreur>();
  TGestionnaireInvocateursMultiplesCS proprietaire;
  auto proxy = ProxyDe(TInfoServiceInvocableAuto::Create<INotifMessageEssai>(), kTousTypesClients);
  proxy->SetInvocateur(enregistreur);
  proprietaire.AjouterProxy(proxy, apiInvocateurDelencheProxy);
  proprietaire.AjouterProxy(proxy, apiInvocateurDelencheProxy);
  auto invocateur = proprietaire.GetInvocateur<INotifMessageEssai>();
  EXPECT_EQ(invocateur->NombreAbonnes(), 1);
  invocateur->InvocateurDe<INotifMessageEssai>()->SurMessage(1, u"un");
  EXPECT_EQ(enregistreur->Appels.size(), 1u);

  // A proxy of the same service replaces it in the list and as subscriber.
  auto remplacant = ProxyDe(TInfoServiceInvocableAuto::Create<INotifMessageEssai>(), kTousTypesClients);
  remplacant->SetInvocateur(enregistreur);
  proprietaire.AjouterProxy(remplacant, apiInvocateurDelencheProxy);
  EXPECT_EQ(invocateur->NombreAbonnes(), 1);
  proprietaire.AjouterProxy(proxy, apiInvocateurDelencheProxy);
  EXPECT_EQ(invocateur->NombreAbonnes(), 1);
  ASSERT_EQ(proprietaire.TableauProxies(-1).size(), 1u);
  EXPECT_EQ(proprietaire.TableauProxies(-1)[0], IPtr<IProxyServiceInvocable>(proxy));

  // Another manager (another interlocutor) subscribes the same proxies to
  // its own invokers, and withdraws them.
  TGestionnaireInvocateursMultiplesCS autre;
  autre.AbonnerProxies(proprietaire, apiInvocateurDelencheProxy);
  autre.GetInvocateur<INotifMessageEssai>()->InvocateurDe<INotifMessageEssai>()->SurMessage(2, u"deux");
  EXPECT_EQ(enregistreur->Appels.size(), 2u);
  autre.DesabonnerProxies(proprietaire);
  EXPECT_EQ(autre.GetInvocateur<INotifMessageEssai>()->NombreAbonnes(), 0);
  EXPECT_EQ(proprietaire.TableauProxies(-1).size(), 1u);

  // A proxy that cannot reach its program stops the notification and the
  // sender receives its exception (geiAbandonner).
  proxy->SetInvocateur(nullptr);
  EXPECT_EQ(MessageLeve([&] { invocateur->InvocateurDe<INotifMessageEssai>()->SurMessage(3, u"trois"); }),
            u"Le proxy du service INotifMessageEssai n'a pas d'invocateur : l'appel ne peut pas être transmis.");
}

}  // namespace
}  // namespace ql::test_InvocateurMultipleCS
