/*
 * Exercises the path of a notification from one program to another: a manager's multiple invoker
 * calls its subscribers in order, a proxy among them turns its call into bytes for an
 * IInvocateurService, and a proxy linked the other way replays those bytes on a second manager's
 * subscribers. Recorders stand in for the transport, so a test can inspect the GUID, method index,
 * parameters and authorisation word, or feed them back in. The tests also cover how proxies are
 * listed, replaced and shared between managers, and when a proxy may drop a call that would reach
 * nobody instead of sending it.
 */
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

// A notification that brings a value back.
struct INotifCompteEssai : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3B6E2D41-7C95-4A0F-8E21-D6A94F0B5C73}");
  virtual void Compter(int32_t& ANombre) = 0;
};
// The word out marks ANombre as a value the call returns. The last test relies on this: a caller
// waits for the result, so the call may not be dropped.
QL_SERVICE_INVOCABLE(INotifCompteEssai, (Compter, "out ANombre"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotifCompteEssai)

namespace {

using TOctets = std::vector<uint8_t>;

// Records the calls the proxies send.
class TInvocateurEnregistreur : public TImplemente<TObjetInterfacable, IInvocateurService> {
 public:
  TInvocateurEnregistreur() : TImplemente(true) {}

  uint32_t GetTypeClient() override { return 1; }
  uint32_t GetValeurConnexion() override { return 0; }
  const IPtr<IContexteSerialisation>& GetContexteSerialisation() override { return Contexte; }
  // Nothing is executed here. The parameters are copied because a span does not own its bytes,
  // which need not outlive the call. The answer is left empty, which suits notifications that
  // return nothing.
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
  // The first test also hands this context to the receiving side, so the bytes are read back with
  // the context they were written with.
  IPtr<IContexteSerialisation> Contexte = Creer<TContexteSerialisation>();
  std::vector<TAppel> Appels;
};

// A recorder that may also settle a call as reaching no one: answers
// SansDestinataire, or raises Refus when it is not empty, and records what it
// was asked.
class TInvocateurSansDestinataire : public TImplemente<TInvocateurEnregistreur, IAppelSansDestinataire> {
 public:
  bool TraiterAppelSansDestinataire(int32_t AIndiceMethode, uint32_t AAutorisations) override {
    // Recorded before the possible throw, so a refused question still counts as asked.
    Questions.emplace_back(AIndiceMethode, AAutorisations);
    if (!Refus.empty()) throw Exception(Refus);
    return SansDestinataire;
  }
  // Read only when Refus is empty, since the exception takes precedence over the answer.
  bool SansDestinataire = true;
  String Refus;
  std::vector<std::pair<int32_t, uint32_t>> Questions;
};

// Keeps each message in order of arrival, so a test can check both the content and how many times
// it was delivered.
class TAbonneMessages : public TImplemente<TObjetInterfacable, INotifMessageEssai> {
 public:
  TAbonneMessages() : TImplemente(true) {}
  void SurMessage(int32_t ANumero, const String& ATexte) override { Recus.emplace_back(ANumero, ATexte); }
  std::vector<std::pair<int32_t, String>> Recus;
};

// AMasque holds the client kinds the proxy is offered to, as bits. TableauProxies filters on it: a
// proxy made with 128 is absent from the list for kind 1.
IPtr<TProxyGeneriqueServiceInvocable> ProxyDe(const IPtr<IInfoServiceInvocable>& ADescription, uint32_t AMasque) {
  return TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(ADescription, AMasque, true);
}

// A proxy of INotifMessageEssai sending through AInvocateur, subscribed to
// AGestion's invoker.
IPtr<TProxyGeneriqueServiceInvocable> ProxyMessagesAbonne(TGestionnaireInvocateursMultiplesCS& AGestion,
                                                          const IPtr<IInvocateurService>& AInvocateur) {
  auto proxy = ProxyDe(TInfoServiceInvocableAuto::Create<INotifMessageEssai>(), kTousTypesClients);
  // The invoker belongs to the proxy, not to the subscription: it can still be replaced once the
  // proxy is in the manager's list.
  proxy->SetInvocateur(AInvocateur);
  AGestion.AjouterProxy(proxy, apiInvocateurDelencheProxy);
  return proxy;
}

// The declaration of the notification proxies of a console.
class TDeclProxiesEssai : public TDeclProxyNotification {
 public:
  // The counter is held by reference and decremented in the destructor, so the caller's variable
  // must outlive the declaration.
  TDeclProxiesEssai(TGestionnaireInvocateursMultiplesCS& AGestion, IPtr<IInvocateurService> AInvocateur,
                    int& ADeclarationsVivantes)
      : TDeclProxyNotification(AGestion, std::move(AInvocateur)), FVivantes(ADeclarationsVivantes) {
    ++FVivantes;
  }
  ~TDeclProxiesEssai() override { --FVivantes; }

 private:
  // The two masks differ on purpose: kind 128 matches both proxies, kind 1 only the first.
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
  // Zero shows that the declaration object is already destroyed when the function returns, while
  // the proxies it declared stay in the manager, as the next checks confirm.
  EXPECT_EQ(vivantes, 0);
  // -1 has all its bits set, so it selects proxies whatever their mask.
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
  // SurMessage is the only method the interface declares, yet its index is 3 and not 0: numbering
  // starts after the three indices below it.
  EXPECT_EQ(appel.Indice, 3);
  ASSERT_EQ(local->Recus.size(), 1u);

  // The receiving program: a proxy that triggers its invoker takes the
  // serialized call to its own subscribers.
  TGestionnaireInvocateursMultiplesCS recepteur;
  auto proxyRecepteur = ProxyDe(TInfoServiceInvocableAuto::Create<INotifMessageEssai>(), kTousTypesClients);
  // The opposite direction from the sender: here an incoming call on the proxy triggers the
  // manager's invoker. No SetInvocateur is needed, since this proxy sends nothing.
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
  // The test still holds the proxy, so the object survives its removal from the list; only its
  // link to the implementation is cut. That is why the call below goes straight to the proxy.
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
  // The invoker itself still works: the local subscriber gets its second message, 42 then 43,
  // while the recorder stays at one call.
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
  // Adding the same proxy again must change nothing. Subscribed twice, it would send the single
  // message below twice and the recorder would hold two calls.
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
  // Putting the first proxy back replaces the replacement in turn, so the list still holds one
  // entry, now the original.
  proprietaire.AjouterProxy(proxy, apiInvocateurDelencheProxy);
  EXPECT_EQ(invocateur->NombreAbonnes(), 1);
  ASSERT_EQ(proprietaire.TableauProxies(-1).size(), 1u);
  EXPECT_EQ(proprietaire.TableauProxies(-1)[0], IPtr<IProxyServiceInvocable>(proxy));

  // Another manager (another interlocutor) subscribes the same proxies to
  // its own invokers, and withdraws them.
  TGestionnaireInvocateursMultiplesCS autre;
  // The proxies keep their own invoker, so a message raised on the second manager reaches the same
  // recorder and takes its count from 1 to 2.
  autre.AbonnerProxies(proprietaire, apiInvocateurDelencheProxy);
  autre.GetInvocateur<INotifMessageEssai>()->InvocateurDe<INotifMessageEssai>()->SurMessage(2, u"deux");
  EXPECT_EQ(enregistreur->Appels.size(), 2u);
  autre.DesabonnerProxies(proprietaire);
  EXPECT_EQ(autre.GetInvocateur<INotifMessageEssai>()->NombreAbonnes(), 0);
  // Withdrawing the proxies from the second manager leaves the owner's list intact.
  EXPECT_EQ(proprietaire.TableauProxies(-1).size(), 1u);

  // A proxy that cannot reach its program stops the notification and the
  // sender receives its exception (geiAbandonner).
  proxy->SetInvocateur(nullptr);
  EXPECT_EQ(MessageLeve([&] { invocateur->InvocateurDe<INotifMessageEssai>()->SurMessage(3, u"trois"); }),
            u"Le proxy du service INotifMessageEssai n'a pas d'invocateur : l'appel ne peut pas être transmis.");
}

TEST(InvocateurMultipleCS, ACallSettledAsReachingNoOneIsNotSerialisedAndTheOthersStillReceiveIt) {
  // The same notification, with a plain recorder behind the proxy, gives the
  // bytes and the word a proxy sends.
  auto temoin = Creer<TInvocateurEnregistreur>();
  {
    TGestionnaireInvocateursMultiplesCS gestion;
    ProxyMessagesAbonne(gestion, temoin);
    // The number and text must stay the same as in the cases below, since the serialized
    // parameters are compared byte for byte.
    gestion.GetInvocateur<INotifMessageEssai>()->InvocateurDe<INotifMessageEssai>()->SurMessage(7, u"sept");
    gestion.ViderListeProxies();
  }
  ASSERT_EQ(temoin->Appels.size(), 1u);

  struct TCas {
    bool SansDestinataire;
    const char16_t* Refus;
  };
  // In order: the call is settled and never sent, the call is not settled and goes out normally,
  // and the question raises. In the third case true has no effect, because the exception comes
  // first.
  for (const TCas& cas : {TCas{true, u""}, TCas{false, u""}, TCas{true, u"Refusé en chemin"}}) {
    SCOPED_TRACE(cas.SansDestinataire);
    SCOPED_TRACE(StringVersUtf8(cas.Refus));
    TGestionnaireInvocateursMultiplesCS gestion;
    auto invocateurMultiple = gestion.GetInvocateur<INotifMessageEssai>();
    auto avant = Creer<TAbonneMessages>();
    auto apres = Creer<TAbonneMessages>();
    invocateurMultiple->AjouterAbonne(avant);
    auto sansDestinataire = Creer<TInvocateurSansDestinataire>();
    sansDestinataire->SansDestinataire = cas.SansDestinataire;
    sansDestinataire->Refus = cas.Refus;
    // Subscribed between avant and apres. Subscribers are called in list order, so avant shows
    // what happens before the proxy's turn and apres whether the notification goes on after it.
    ProxyMessagesAbonne(gestion, sansDestinataire);
    invocateurMultiple->AjouterAbonne(apres);

    const bool refuse = cas.Refus[0] != u'\0';
    const auto notifier = [&] { invocateurMultiple->InvocateurDe<INotifMessageEssai>()->SurMessage(7, u"sept"); };
    // Raised as the call would raise: the sender gets it.
    if (refuse) {
      EXPECT_EQ(MessageLeve(notifier), cas.Refus);
    } else {
      notifier();
    }
    // Asked once, in its turn, with the word the call would carry.
    ASSERT_EQ(sansDestinataire->Questions.size(), 1u);
    // 3 is the index of SurMessage, and the expected word is the one the plain recorder received
    // for the same notification.
    EXPECT_EQ(sansDestinataire->Questions[0], std::make_pair(3, temoin->Appels[0].Autorisations));
    ASSERT_EQ(avant->Recus.size(), 1u);
    EXPECT_EQ(avant->Recus[0], std::make_pair(7, String(u"sept")));
    if (refuse) {
      // The subscribers after the proxy get nothing (geiAbandonner).
      EXPECT_TRUE(sansDestinataire->Appels.empty());
      EXPECT_TRUE(apres->Recus.empty());
      gestion.ViderListeProxies();
      // The checks below expect apres to have been served, which does not hold after a refusal.
      continue;
    }
    // Holds whether or not the call was settled: settling concerns the proxy's own share, not the
    // rest of the list.
    ASSERT_EQ(apres->Recus.size(), 1u);
    EXPECT_EQ(apres->Recus[0], avant->Recus[0]);
    if (cas.SansDestinataire) {
      EXPECT_TRUE(sansDestinataire->Appels.empty());
    } else {
      // Not settled: sent as ever, byte for byte.
      ASSERT_EQ(sansDestinataire->Appels.size(), 1u);
      EXPECT_EQ(sansDestinataire->Appels[0].Guid, temoin->Appels[0].Guid);
      EXPECT_EQ(sansDestinataire->Appels[0].Indice, temoin->Appels[0].Indice);
      EXPECT_EQ(sansDestinataire->Appels[0].Parametres, temoin->Appels[0].Parametres);
      EXPECT_EQ(sansDestinataire->Appels[0].Autorisations, temoin->Appels[0].Autorisations);
    }
    gestion.ViderListeProxies();
  }
}

TEST(InvocateurMultipleCS, AProxyNeverSettlesACallThatBringsSomethingBackNorOneWithoutInvoker) {
  auto sansDestinataire = Creer<TInvocateurSansDestinataire>();
  auto compte = ProxyDe(TInfoServiceInvocableAuto::Create<INotifCompteEssai>(), kTousTypesClients);
  compte->SetInvocateur(sansDestinataire);
  // The proxy answers by itself: the invoker would have said true, but the empty Questions list
  // shows it was not consulted.
  EXPECT_FALSE(compte->TraiterAppelSansDestinataire(3, 0));
  EXPECT_TRUE(sansDestinataire->Questions.empty());

  auto message = ProxyDe(TInfoServiceInvocableAuto::Create<INotifMessageEssai>(), kTousTypesClients);
  // Without an invoker there is nobody to ask, so the answer is false and the call would follow
  // its ordinary path.
  EXPECT_FALSE(message->TraiterAppelSansDestinataire(3, 0));
  message->SetInvocateur(sansDestinataire);
  EXPECT_TRUE(message->TraiterAppelSansDestinataire(3, 0));
  EXPECT_EQ(sansDestinataire->Questions.size(), 1u);
  // Replaced by an invoker that cannot tell, the proxy settles nothing more.
  message->SetInvocateur(Creer<TInvocateurEnregistreur>());
  EXPECT_FALSE(message->TraiterAppelSansDestinataire(3, 0));
  EXPECT_EQ(sansDestinataire->Questions.size(), 1u);
}

}  // namespace
}  // namespace ql::test_InvocateurMultipleCS
