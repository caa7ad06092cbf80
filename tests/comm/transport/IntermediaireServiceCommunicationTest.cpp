#include "comm/transport/IntermediaireServiceCommunication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/administration/ImplNotifAS_AdministrationApplicatifServeur.h"
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"
#include "comm/transport/InterlocuteurServiceCommunication.h"
#include "comm/transport/PointDAttacheSockets.h"
#include "comm/transport/PointDAttacheTubesNommes.h"
#include "framework/base/AccesNonAligne.h"
#include "framework/boucle/Attente.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/invocation/interlocuteurs/AbonneInterlocuteurSansEffet.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "platform/reseau/CanauxOverlapped.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "tests/comm/transport/BancSequenceur.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_IntermediaireServiceCommunication {
namespace {

constexpr char16_t kEchecChiffrement[] = u"Échec de l'opération de chiffrement";

using test::ServeurTcpLocal;
using test::ServeurTube;
using test::TTubeDeTest;

constexpr TGUID kGuidServiceEssai = QL_GUID("{6B1E2F40-92C3-4D87-A51E-3C0F7D2B9E14}");
const std::vector<uint8_t> kCleCanal = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

std::string Hexa(const std::vector<uint8_t>& AOctets) {
  std::string texte;
  for (uint8_t octet : AOctets) texte += {"0123456789abcdef"[octet >> 4], "0123456789abcdef"[octet & 0xF]};
  return texte;
}

// A service that records the parameters of each call and answers them back,
// or raises Echec when set; with NumeroCallback, it first calls the caller's
// callback of that number once, then ends it.
class TProxyEcho : public TProxyServiceInvocable {
  QL_CLASSE(TProxyEcho, TProxyServiceInvocable)

 public:
  TProxyEcho() : TProxyServiceInvocable(kGuidServiceEssai, kTousTypesClients, false) {}

  bool EstSansSortie() override { return false; }
  void Invoquer(std::vector<uint8_t>& AReponse, int32_t, const IPtr<IContexteSerialisation>& AContexte,
                std::span<const uint8_t> AParametres, uint32_t, const IPtr<IJournalInvocationsServices>&) override {
    Appels.emplace_back(AParametres.begin(), AParametres.end());
    if (NumeroCallback != 0) {
      std::vector<uint8_t> ignore;
      const std::vector<uint8_t> valeur = {5};
      const IPtr<IInterlocuteur> ici = InterlocuteurDuContexte(AContexte);
      ici->CreerInvocateurCallback(NumeroCallback)->Invoquer(ignore, kGuidServiceEssai, 4, valeur, 0, false);
      ici->CreerInvocateurCallback(NumeroCallback)
          ->Invoquer(ignore, kGuidServiceEssai, kIndiceFinAbonnementCallback, {}, 0, false);
    }
    if (Echec) throw EArgumentException(*Echec);
    AReponse.assign(AParametres.begin(), AParametres.end());
  }

  std::vector<std::vector<uint8_t>> Appels;
  std::optional<String> Echec;
  int32_t NumeroCallback = 0;
};

// What a waiting caller received.
class TAbonneReponse : public TImplemente<TObjetInterfacable, IAbonneReponseServiceInvocable> {
 public:
  TAbonneReponse() : TImplemente(true) {}
  void SurReponse(int32_t, int64_t, const std::vector<uint8_t>& AReponse, uint32_t,
                  const IPtr<IContexteSerialisation>&) override {
    Reponses.push_back(AReponse);
  }
  void SurException(std::unique_ptr<Exception> AException) override { MessageException = AException->Message(); }
  void SurFin(bool, StringView) override { Fini = true; }

  std::vector<std::vector<uint8_t>> Reponses;
  String MessageException;
  bool Fini = false;
};

// The errors an interlocutor reports to its subscribers.
class TAbonneErreurs : public TAbonneInterlocuteurSansEffet {
 public:
  void SurErreur(const IPtr<IInterlocuteur>&, const String& AMessage, bool AFatale) override {
    Erreurs.push_back({AMessage, AFatale});
  }
  std::vector<std::pair<String, bool>> Erreurs;
};

// Copies what a channel receives, before the intermediary takes it.
class TEspionReceptions : public TImplemente<TObjetInterfacable, IAbonneCommunication> {
 public:
  TEspionReceptions() : TImplemente(true) {}
  void TraiterActivation() override {}
  void TraiterDesactivation() override {}
  void TraiterOuvertureCanal(uint64_t, const String&) override {}
  void TraiterFermetureCanal(uint64_t) override {}
  void TraiterEnvoiDonnees(uint64_t, int32_t AIdEchange) override { Envois.push_back(AIdEchange); }
  void TraiterReceptionDonnees(uint64_t, std::vector<uint8_t>& ADonnees) override { Receptions.push_back(ADonnees); }
  void TraiterErreur(uint64_t, const String& AMessage, int32_t AGravite) override {
    Erreurs.push_back({AMessage, AGravite});
  }
  void TraiterTrace(const String&) override {}

  std::vector<std::vector<uint8_t>> Receptions;
  std::vector<int32_t> Envois;
  std::vector<std::pair<String, int32_t>> Erreurs;
};

// One side: a connector over an attach point and its interlocutor, with
// spies on both.
struct TCote {
  IPtr<TConnecteurPointDAttache> Connecteur;
  IPtr<TInterlocuteurServiceCommunication> Interlocuteur;
  IPtr<TEspionReceptions> Espion = Creer<TEspionReceptions>();
  IPtr<TAbonneErreurs> Evenements = Creer<TAbonneErreurs>();

  TCote(IPtr<IPointDAttacheCanauxCommunication> APointDAttache, const IPtr<IAttente>& AAttente, uint32_t ARoles,
        int32_t AVersion = kVersionPaquetIntermediaire) {
    Connecteur = Creer<TConnecteurPointDAttache>(APointDAttache, AAttente, nullptr, AVersion);
    Interlocuteur =
        Creer<TInterlocuteurServiceCommunication>(ARoles, Connecteur, nullptr, false, std::nullopt, nullptr);
    // After the interlocutor's subscriber, before any intermediary's.
    Connecteur->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(Espion));
    Interlocuteur->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(Evenements));
  }
  TGUID Id() const { return Interlocuteur->GetIdentifiant(); }
  IPtr<TIntermediaireServiceCommunication> Intermediaire() const {
    const auto ouverts = Interlocuteur->IntermediairesOuverts();
    return ouverts.empty() ? nullptr : ouverts.front();
  }
  void Arreter() {
    if (!Interlocuteur) return;
    Connecteur->SetActif(false);
    Interlocuteur->GetAbonnes()->RetirerAbonne(IPtr<IInterface>(Evenements));
    Interlocuteur->Fermer();
    Interlocuteur = nullptr;
    Connecteur = nullptr;
  }
};

class IntermediaireServiceCommunication : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { TServicesApplication::Finaliser(); }
  void TearDown() override {
    if (Client) Client->Arreter();
    if (Serveur) Serveur->Arreter();
    TServicesApplication::Finaliser();
  }

  // Server and client over TCP on 127.0.0.1 (parameter false) or a local
  // socket in byte mode (true), each active.
  void Connecter(int32_t AVersion = kVersionPaquetIntermediaire) {
    IPtr<IPointDAttacheCanauxCommunication> pointServeur, pointClient;
    if (GetParam()) {
      Tube.emplace();
      pointServeur = ServeurTube(Tube->Nom);
      pointClient = Creer<TPointDAttacheClientTubeNomme>(Utf8VersString(Tube->Nom), kGenericReadWrite, 0);
    } else {
      auto serveurTcp = ServeurTcpLocal();
      pointServeur = serveurTcp;
      Serveur = std::make_unique<TCote>(pointServeur, FAttente, 0x2000, AVersion);
      Serveur->Interlocuteur->ActiverConnecteur(true);
      pointClient = Creer<TPointDAttacheClientSocket>(serveurTcp->AdresseEcoute());
    }
    if (!Serveur) {
      Serveur = std::make_unique<TCote>(pointServeur, FAttente, 0x2000, AVersion);
      Serveur->Interlocuteur->ActiverConnecteur(true);
    }
    Client = std::make_unique<TCote>(pointClient, FAttente, 0x8, AVersion);
    Service = Creer<TProxyEcho>();
    Serveur->Interlocuteur->GetServices()->AjouterProxy(Service);
    Client->Interlocuteur->ActiverConnecteur(true);
    ASSERT_TRUE(Pomper([&] {
      return Client->Interlocuteur->ARoute(Serveur->Id()) && Serveur->Interlocuteur->ARoute(Client->Id());
    })) << Diagnostic();
    // The tables' announcements settle before the test counts messages.
    Patienter();
  }
  std::string Diagnostic() const {
    std::string texte;
    for (TCote* cote : {Serveur.get(), Client.get()}) {
      texte += "[ouverts " + std::to_string(cote->Interlocuteur->IntermediairesOuverts().size()) + " recus " +
               std::to_string(cote->Espion->Receptions.size());
      for (const auto& [message, gravite] : cote->Espion->Erreurs)
        texte += " canal:" + StringVersUtf8(message) + "/" + std::to_string(gravite);
      for (const auto& [message, fatale] : cote->Evenements->Erreurs) texte += " interlocuteur:" + StringVersUtf8(message);
      texte += "] ";
    }
    return texte;
  }
  void Deconnecter() {
    if (Client) Client->Arreter();
    if (Serveur) Serveur->Arreter();
    Client.reset();
    Serveur.reset();
    Tube.reset();
  }
  // The errors the server's interlocutor reported with AMessage.
  size_t ErreursServeur(const String& AMessage, bool AFatale) const {
    size_t nombre = 0;
    for (const auto& erreur : Serveur->Evenements->Erreurs) nombre += erreur == std::make_pair(AMessage, AFatale);
    return nombre;
  }
  // The fatal errors of a block under another key: it fails to decipher,
  // but now and then its padding comes out valid by chance and its
  // content is then refused as malformed.
  size_t ErreursAutreCleServeur() const {
    return ErreursServeur(u"Échec de l'opération de chiffrement", true) +
           ErreursServeur(u"Les données reçues ont un format incorrect", true);
  }
  // Both ends of the channel take the key.
  void Chiffrer() {
    Client->Intermediaire()->DefinirCleChiffrement(kCleCanal);
    Serveur->Intermediaire()->DefinirCleChiffrement(kCleCanal);
  }

  // Runs passes of both services until APret; false when 10 s passed first.
  bool Pomper(const std::function<bool()>& APret) {
    const auto echeance = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!APret()) {
      if (std::chrono::steady_clock::now() > echeance) return false;
      Passe();
    }
    return true;
  }
  void Passe() {
    for (TCote* cote : {Serveur.get(), Client.get()})
      if (cote && cote->Connecteur && cote->Connecteur->GetService()) cote->Connecteur->GetService()->Executer();
    TBouclePrincipale::ExecuterTour(10);
  }
  // A few passes, for what must not happen.
  void Patienter() {
    for (int i = 0; i < 20; ++i) Passe();
  }

  // A request to the test service carrying AParametres.
  static std::vector<uint8_t> Requete(std::vector<uint8_t> AParametres) {
    return EcrireRequeteInterlocuteur(kGuidServiceEssai, 3, AParametres, {});
  }

  IPtr<IAttente> FAttente = Creer<TAttenteBloquante>();
  std::optional<TTubeDeTest> Tube;
  std::unique_ptr<TCote> Serveur, Client;
  IPtr<TProxyEcho> Service;
};

INSTANTIATE_TEST_SUITE_P(Canaux, IntermediaireServiceCommunication, ::testing::Values(false, true),
                         [](const auto& AInfo) { return AInfo.param ? "TubeOctets" : "Tcp"; });

TEST_P(IntermediaireServiceCommunication, AnnonceRequeteReponseEtExceptionAvecLaCleDuCanal) {
  Connecter();
  EXPECT_TRUE(Client->Interlocuteur->IntermediairesNonConfirmes().empty());
  // Before the key: only the fixed-key exchanges (the lists) passed.
  auto intermediaire = Client->Intermediaire();
  ASSERT_TRUE(intermediaire);
  EXPECT_EQ(MessageLeve([&] { intermediaire->Transmettre(nullptr, Client->Id(), Serveur->Id(), 0, kMessageRequete, Requete({1})); }),
            u"Clé de chiffrement non définie.");
  // A notification that may be dropped without key is dropped silently.
  intermediaire->Transmettre(nullptr, Client->Id(), Serveur->Id(), 0,
                             kMessageNotificationCS | kEchangeAbandonnableSansCle, {1, 2, 3});

  Chiffrer();
  auto abonne = Creer<TAbonneReponse>();
  const int32_t numero = Client->Interlocuteur->GetGestionnaireReponses()->Abonner(abonne);
  Client->Interlocuteur->RouterRequete(Client->Id(), Serveur->Id(), numero, 0, kGuidServiceEssai, 3, {7, 8}, {});
  ASSERT_TRUE(Pomper([&] { return abonne->Fini; }));
  ASSERT_EQ(abonne->Reponses.size(), 1u);
  EXPECT_EQ(abonne->Reponses[0], (std::vector<uint8_t>{7, 8}));

  Service->Echec = u"refusé par le service";
  auto echec = Creer<TAbonneReponse>();
  const int32_t numeroEchec = Client->Interlocuteur->GetGestionnaireReponses()->Abonner(echec);
  Client->Interlocuteur->RouterRequete(Client->Id(), Serveur->Id(), numeroEchec, 0, kGuidServiceEssai, 3, {9}, {});
  ASSERT_TRUE(Pomper([&] { return echec->Fini; }));
  EXPECT_EQ(echec->MessageException, u"refusé par le service");
  EXPECT_TRUE(Serveur->Evenements->Erreurs.empty());

  // An empty key removes the channel cipher.
  intermediaire->DefinirCleChiffrement({});
  EXPECT_EQ(MessageLeve([&] { intermediaire->Transmettre(nullptr, Client->Id(), Serveur->Id(), 0, kMessageRequete, Requete({1})); }),
            u"Clé de chiffrement non définie.");
}

// A callback the caller lends is called by the server while it runs the
// request: the call comes back through the channel to the caller's
// subscriber of that number.
TEST_P(IntermediaireServiceCommunication, CallbackRevientParLeCanal) {
  Connecter();
  Chiffrer();
  auto callback = Creer<TAbonneReponse>();
  Service->NumeroCallback = Client->Interlocuteur->GetGestionnaireReponses()->Abonner(callback);
  auto abonne = Creer<TAbonneReponse>();
  const int32_t numero = Client->Interlocuteur->GetGestionnaireReponses()->Abonner(abonne);
  Client->Interlocuteur->RouterRequete(Client->Id(), Serveur->Id(), numero, 0, kGuidServiceEssai, 3, {3}, {});
  ASSERT_TRUE(Pomper([&] { return abonne->Fini && callback->Fini; })) << Diagnostic();
  EXPECT_EQ(callback->Reponses, (std::vector<std::vector<uint8_t>>{{5}}));
  EXPECT_EQ(abonne->Reponses, (std::vector<std::vector<uint8_t>>{{3}}));
}

// A time-out interrupts a call whose response has not come yet: the
// interruption comes back to the caller as a reflected response and never
// crosses the channel; the late response is then dropped.
TEST_P(IntermediaireServiceCommunication, InterruptionRenvoyeeSansTraverserLeCanal) {
  Connecter();
  Chiffrer();
  auto abonne = Creer<TAbonneReponse>();
  const int32_t numero = Client->Interlocuteur->GetGestionnaireReponses()->Abonner(abonne);
  Client->Interlocuteur->RouterRequete(Client->Id(), Serveur->Id(), numero, 0, kGuidServiceEssai, 3, {4}, {});
  const size_t recus = Serveur->Espion->Receptions.size();
  Client->Interlocuteur->InterrompreAttente(Client->Id(), Serveur->Id(), numero, 0, u"délai dépassé");
  EXPECT_TRUE(abonne->Fini);
  EXPECT_EQ(abonne->MessageException, u"délai dépassé");
  ASSERT_TRUE(Pomper([&] { return Service->Appels.size() == 1; }));
  Patienter();
  EXPECT_TRUE(abonne->Reponses.empty());
  // Only the request itself reached the server.
  EXPECT_EQ(Serveur->Espion->Receptions.size(), recus + 1);
}

// Three batched exchanges then one without: one channel message of four
// items, in order.
TEST_P(IntermediaireServiceCommunication, TroisEnLotPuisUnEnUnSeulPaquet) {
  Connecter();
  Chiffrer();
  const size_t recus = Serveur->Espion->Receptions.size();
  const auto intermediaire = Client->Intermediaire();
  for (uint8_t i = 0; i < 3; ++i)
    intermediaire->Transmettre(nullptr, Client->Id(), Serveur->Id(), 0, kMessageRequete | kEchangeEnLot, Requete({i}));
  intermediaire->Transmettre(nullptr, Client->Id(), Serveur->Id(), 0, kMessageRequete, Requete({3}));
  ASSERT_TRUE(Pomper([&] { return Service->Appels.size() >= 4; }));
  EXPECT_EQ(Service->Appels, (std::vector<std::vector<uint8_t>>{{0}, {1}, {2}, {3}}));
  ASSERT_EQ(Serveur->Espion->Receptions.size(), recus + 1);
  EXPECT_EQ(LirePaquetIntermediaire(Serveur->Espion->Receptions.back()).size(), 4u);
}

// A batched exchange alone leaves at the next idle pass, alone in its packet,
// written with the number 0 (no write confirmation).
TEST_P(IntermediaireServiceCommunication, LotSeulPartAuPassageSuivantAvecLeNumero0) {
  Connecter();
  Chiffrer();
  const size_t recus = Serveur->Espion->Receptions.size();
  Client->Intermediaire()->Transmettre(nullptr, Client->Id(), Serveur->Id(), 55, kMessageRequete | kEchangeEnLot,
                                       Requete({42}));
  ASSERT_TRUE(Pomper([&] { return !Service->Appels.empty(); }));
  ASSERT_EQ(Serveur->Espion->Receptions.size(), recus + 1);
  EXPECT_EQ(LirePaquetIntermediaire(Serveur->Espion->Receptions.back()).size(), 1u);
  Patienter();
  EXPECT_EQ(std::count(Client->Espion->Envois.begin(), Client->Espion->Envois.end(), 55), 0);
}

// A reflected exchange (0x40) is never written: it comes back to the local
// interlocutor at the next idle pass, with the bit cleared.
TEST_P(IntermediaireServiceCommunication, RenvoiEnBoucleJamaisEcrit) {
  Connecter();
  const size_t recus = Serveur->Espion->Receptions.size();
  auto abonne = Creer<TAbonneReponse>();
  const int32_t numero = Client->Interlocuteur->GetGestionnaireReponses()->Abonner(abonne);
  Client->Intermediaire()->Transmettre(nullptr, Serveur->Id(), Client->Id(), numero,
                                       kMessageReponse | kMessageReponseRenvoyee, EcrireReponseInterlocuteur(0, {5}));
  EXPECT_FALSE(abonne->Fini) << "delivered at the next idle pass, not at once";
  ASSERT_TRUE(Pomper([&] { return abonne->Fini; }));
  EXPECT_EQ(abonne->Reponses, (std::vector<std::vector<uint8_t>>{{5}}));
  Patienter();
  EXPECT_EQ(Serveur->Espion->Receptions.size(), recus);
}

// A channel signal (0x400000) is written with the number -1, then the
// channel closes with the negotiated-close text.
TEST_P(IntermediaireServiceCommunication, FermetureNegociee) {
  Connecter();
  Chiffrer();
  const auto intermediaire = Client->Intermediaire();
  Client->Interlocuteur->RouterSignalCanal(Client->Id(), Serveur->Id(), Serveur->Id());
  ASSERT_TRUE(Pomper([&] { return intermediaire->EstFerme() && !Serveur->Interlocuteur->ARoute(Client->Id()); }))
      << Diagnostic();
  EXPECT_EQ(std::count(Client->Espion->Envois.begin(), Client->Espion->Envois.end(), -1), 1);
  EXPECT_FALSE(Client->Interlocuteur->ARoute(Serveur->Id()));
  EXPECT_EQ(Client->Evenements->Erreurs,
            (std::vector<std::pair<String, bool>>{{u"Fermeture négociée du canal de communication.", false}}));
  EXPECT_EQ(MessageLeve([&] { intermediaire->Transmettre(nullptr, Client->Id(), Serveur->Id(), 0, kMessageRequete, {}); }),
            u"Le canal de communication a été fermé.");
  // A withdrawal on a closed channel is dropped.
  intermediaire->Transmettre(nullptr, Client->Id(), Serveur->Id(), 0, kMessageRetraitsInterlocuteurs, {});
}

// What the server cannot read closes the channel with gravity 2; its
// interlocutor's subscribers hear the error as fatal.
TEST_P(IntermediaireServiceCommunication, ReceptionsIllisiblesFermentLeCanalAvecGravite2) {
  const auto entier = [](uint32_t AValeur) {
    std::vector<uint8_t> octets(4);
    EcrirePetitBoutiste32(octets.data(), AValeur);
    return octets;
  };
  const auto concatener = [](std::initializer_list<std::vector<uint8_t>> AParties) {
    std::vector<uint8_t> tout;
    for (const auto& partie : AParties) tout.insert(tout.end(), partie.begin(), partie.end());
    return tout;
  };
  // A 0x100 exchange under a fixed key of another value.
  const IPtr<IChiffreur> autreCleFixe = CreerChiffreurAES(std::vector<uint8_t>(32, 0x77));
  const std::vector<uint8_t> sousAutreCleFixe = EcrirePaquetIntermediaire(
      {EcrireItemEchange({TGUID{}, TGUID{}, 0, kMessageRequete | kEchangeCleFixe, Requete({1})},
                         TProtectionEchanges{nullptr, autreCleFixe.Get(), 1024})});
  const struct {
    const char* Cas;
    std::vector<uint8_t> Octets;
    const char16_t* Message;
  } cas[] = {
      {"autre cle fixe", sousAutreCleFixe, kEchecChiffrement},
      {"nombre au-dela de (taille - 8) / 4", concatener({entier(17), entier(2), entier(0)}),
       u"Les données reçues ont un format incorrect"},
      {"octets en trop", concatener({entier(17), entier(0), {1}}), u"Les données reçues ont un format incorrect"},
      {"autre version", concatener({entier(3), entier(0)}), u"Les données reçues ont un format incorrect"},
      {"trop court", {17, 0}, u"Les données reçues ont un format incorrect"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    Connecter();
    std::vector<uint8_t> octets = c.Octets;
    Client->Connecteur->DemanderEnvoiDonnees(Client->Intermediaire()->GetCanal(), octets, 0);
    ASSERT_TRUE(Pomper([&] { return !Serveur->Interlocuteur->ARoute(Client->Id()); })) << Diagnostic();
    ASSERT_TRUE(Pomper([&] {
      return (c.Message == String(kEchecChiffrement) ? ErreursAutreCleServeur() : ErreursServeur(c.Message, true)) == 1;
    })) << Diagnostic();
    Deconnecter();
  }
}

// A key that differs on the two ends fails as any block that does not
// decipher.
TEST_P(IntermediaireServiceCommunication, CleDifferenteFermeLeCanal) {
  Connecter();
  Client->Intermediaire()->DefinirCleChiffrement(kCleCanal);
  Serveur->Intermediaire()->DefinirCleChiffrement({9, 9, 9});
  Client->Intermediaire()->Transmettre(nullptr, Client->Id(), Serveur->Id(), 0, kMessageRequete, Requete({1}));
  ASSERT_TRUE(Pomper([&] { return ErreursAutreCleServeur() == 1; }))
      << Diagnostic();
  EXPECT_TRUE(Service->Appels.empty());
}

// The peer switched to the channel key before this end (a reply carrying
// the key left it, or it keyed its end as the channel opened): one packet
// holds an item under the fixed key, one under the channel key and another
// under the fixed key. The first is read at once; the second waits for this
// end's key and the third waits behind it, the channel open; once the key
// is set both are read, in their order.
TEST_P(IntermediaireServiceCommunication, ItemsUnderTheChannelKeyWaitForThisEndsKeyInStreamOrder) {
  Connecter();
  const auto client = Client->Intermediaire();
  const auto serveur = Serveur->Intermediaire();
  client->DefinirCleChiffrement(kCleCanal);
  const size_t recus = Serveur->Espion->Receptions.size();
  client->Transmettre(nullptr, Client->Id(), Serveur->Id(), 0, kMessageRequete | kEchangeCleFixe | kEchangeEnLot,
                      Requete({1}));
  client->Transmettre(nullptr, Client->Id(), Serveur->Id(), 0, kMessageRequete | kEchangeEnLot, Requete({2}));
  client->Transmettre(nullptr, Client->Id(), Serveur->Id(), 0, kMessageRequete | kEchangeCleFixe, Requete({3}));
  ASSERT_TRUE(Pomper([&] { return serveur->AttendSaCle(); })) << Diagnostic();
  ASSERT_EQ(Serveur->Espion->Receptions.size(), recus + 1);
  EXPECT_EQ(LirePaquetIntermediaire(Serveur->Espion->Receptions.back()).size(), 3u);
  Patienter();
  EXPECT_EQ(Service->Appels, (std::vector<std::vector<uint8_t>>{{1}}));
  EXPECT_FALSE(serveur->EstFerme());

  serveur->DefinirCleChiffrement(kCleCanal);
  ASSERT_TRUE(Pomper([&] { return Service->Appels.size() >= 3; })) << Diagnostic();
  EXPECT_EQ(Service->Appels, (std::vector<std::vector<uint8_t>>{{1}, {2}, {3}}));
  EXPECT_FALSE(serveur->AttendSaCle());
  EXPECT_TRUE(Serveur->Evenements->Erreurs.empty()) << Diagnostic();
}

// What waits for the key is bounded: an item within the limit waits, the
// one that passes it closes the channel with the error of a missing key,
// and nothing was read.
TEST_P(IntermediaireServiceCommunication, ItemsWaitingForTheKeyPastTheirBoundCloseTheChannel) {
  const uint64_t limite = std::exchange(ParametresIntermediaires().LimiteRetenueSansCle, 4096);
  Connecter();
  ParametresIntermediaires().LimiteRetenueSansCle = limite;
  const auto client = Client->Intermediaire();
  client->DefinirCleChiffrement(kCleCanal);
  client->Transmettre(nullptr, Client->Id(), Serveur->Id(), 0, kMessageRequete, Requete(std::vector<uint8_t>(2000, 0)));
  ASSERT_TRUE(Pomper([&] { return Serveur->Intermediaire()->AttendSaCle(); })) << Diagnostic();
  client->Transmettre(nullptr, Client->Id(), Serveur->Id(), 0, kMessageRequete, Requete(std::vector<uint8_t>(2500, 0)));
  ASSERT_TRUE(Pomper([&] { return ErreursServeur(u"Clé de chiffrement non définie.", true) == 1; })) << Diagnostic();
  EXPECT_FALSE(Serveur->Interlocuteur->ARoute(Client->Id()));
  EXPECT_TRUE(Service->Appels.empty());
}

// A block that inflates past the cap is refused before the memory is used.
TEST_P(IntermediaireServiceCommunication, DecompressionAuDelaDuPlafondFermeLeCanal) {
  const uint64_t limite = std::exchange(ParametresIntermediaires().LimiteDecompression, 4096);
  Connecter();
  Chiffrer();
  Client->Intermediaire()->Transmettre(nullptr, Client->Id(), Serveur->Id(), 0, kMessageRequete | kEchangeCompresse,
                                       Requete(std::vector<uint8_t>(100000, 0)));
  const bool ferme = Pomper([&] { return ErreursServeur(u"Erreur de Decompression.", true) == 1; });
  ParametresIntermediaires().LimiteDecompression = limite;
  EXPECT_TRUE(ferme) << Diagnostic();
  EXPECT_TRUE(Service->Appels.empty());
}

// A peer that opens the channel and leaves without a byte: the rejection is
// reported once, not fatal.
TEST_P(IntermediaireServiceCommunication, CanalOuvertEtFermeSansDonneesSignaleLeRejetUneFois) {
  IPtr<IPointDAttacheCanauxCommunication> pointServeur, pointClient;
  if (GetParam()) {
    Tube.emplace();
    pointServeur = ServeurTube(Tube->Nom);
    pointClient = Creer<TPointDAttacheClientTubeNomme>(Utf8VersString(Tube->Nom), kGenericReadWrite, 0);
    Serveur = std::make_unique<TCote>(pointServeur, FAttente, 0x2000);
    Serveur->Interlocuteur->ActiverConnecteur(true);
  } else {
    auto serveurTcp = ServeurTcpLocal();
    Serveur = std::make_unique<TCote>(serveurTcp, FAttente, 0x2000);
    Serveur->Interlocuteur->ActiverConnecteur(true);
    pointClient = Creer<TPointDAttacheClientSocket>(serveurTcp->AdresseEcoute());
  }
  // A bare connector: it reads what comes and sends nothing.
  auto brut = Creer<TConnecteurPointDAttache>(pointClient, FAttente, nullptr, kVersionPaquetIntermediaire);
  auto espionBrut = Creer<TEspionReceptions>();
  brut->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(espionBrut));
  brut->SetActif(true);
  ASSERT_TRUE(Pomper([&] {
    brut->GetService()->Executer();
    return !espionBrut->Receptions.empty();
  }));
  brut->SetActif(false);
  const String rejet = ChargerChaineRessource(IntermediaireServiceCommunication_RS_ConnexionRejetee);
  ASSERT_TRUE(Pomper([&] { return ErreursServeur(rejet, false) >= 1; })) << Diagnostic();
  Patienter();
  EXPECT_EQ(ErreursServeur(rejet, false), 1u);
  EXPECT_TRUE(Serveur->Interlocuteur->IntermediairesNonConfirmes().empty());
}

// A captured packet read with outside tools: python3's zlib and the openssl
// command, the key and IV taken from `openssl dgst -sha384` of the material.
TEST_P(IntermediaireServiceCommunication, PaquetCaptureLuParDesOutilsExterieurs) {
  Connecter();
  Chiffrer();
  const size_t recus = Serveur->Espion->Receptions.size();
  const auto intermediaire = Client->Intermediaire();
  const std::vector<uint8_t> grand(3000, 0x61);
  intermediaire->Transmettre(nullptr, Client->Id(), Serveur->Id(), 0,
                             kMessageRequete | kEchangeEnLot | kEchangeCompresse, Requete(grand));
  intermediaire->Transmettre(nullptr, Client->Id(), Serveur->Id(), 0, kMessageRequete | kEchangeCleFixe,
                             Requete({0xC0, 0xFF, 0xEE}));
  ASSERT_TRUE(Pomper([&] { return Service->Appels.size() >= 2; }));
  ASSERT_EQ(Serveur->Espion->Receptions.size(), recus + 1);

  TDossierTemporaireTest dossier;
  const auto ecrire = [&](const char* ANom, const std::vector<uint8_t>& AOctets) {
    const std::string chemin = (dossier.Chemin() / ANom).string();
    std::ofstream(chemin, std::ios::binary).write(reinterpret_cast<const char*>(AOctets.data()),
                                                  static_cast<std::streamsize>(AOctets.size()));
    return chemin;
  };
  const std::string script = (DossierFixtures() / "decodeur_paquet_intermediaire.py").string();
  platform::TProcessusEnfant python("/usr/bin/python3", {"python3", script,
                                                     ecrire("paquet", Serveur->Espion->Receptions.back()),
                                                     ecrire("cle", kCleCanal),
                                                     Hexa(ParametresIntermediaires().CleFixe)});
  std::vector<std::string> lignes;
  while (std::optional<std::string> ligne = python.LireLigne()) lignes.push_back(*ligne);
  EXPECT_EQ(python.Attendre(), 0);

  const std::string source = StringVersUtf8(Client->Id().EnTexte());
  const std::string cible = StringVersUtf8(Serveur->Id().EnTexte());
  const auto ligne = [&](const std::string& AFlags, const std::vector<uint8_t>& ACharge) {
    return "flags=" + AFlags + " source=" + source + " cible=" + cible +
           " numero=0 longueur=" + std::to_string(ACharge.size()) + " charge=" + Hexa(ACharge);
  };
  EXPECT_EQ(lignes, (std::vector<std::string>{ligne("0x424", Requete(grand)), ligne("0x104", Requete({0xC0, 0xFF, 0xEE}))}));
}

// A notification declared with option 256 travels under the fixed key: it
// reaches the peer before any channel key is set, and waits there in the
// peer's image until its proxies are loaded.
TEST_P(IntermediaireServiceCommunication, NotificationOption256SansCleDeCanal) {
  Connecter();
  const IPtr<IInterlocuteur> imageDuServeur = Client->Interlocuteur->GetInterlocuteursConnectes().at(0);
  TInterlocuteur& image = InterlocuteurRouteur(imageDuServeur);
  ASSERT_EQ(image.NombreNotificationsEnAttente(), 0u);
  TGestionnaireInvocateursMultiplesCS& notifications = *Serveur->Interlocuteur->GetNotificationsCS();
  DeclarerProxiesNotification<TImplNotifieurCSAdministrationApplicatifServeur>(
      notifications, CreerInvocateurNotificationInterlocuteur(Serveur->Interlocuteur, kTypesClientsAdministration));
  notifications.GetInvocateur<INotifieurCSAdministrationApplicatifServeur>()
      ->InvocateurDe<INotifieurCSAdministrationApplicatifServeur>()
      ->SurChangementsLibelles(u"serveur", u"descriptif");
  ASSERT_TRUE(Pomper([&] { return image.NombreNotificationsEnAttente() == 1; })) << Diagnostic();
  EXPECT_TRUE(Serveur->Evenements->Erreurs.empty());
  EXPECT_TRUE(Client->Evenements->Erreurs.empty());
}

// Version 3 against a python3 peer standing for the update service on a
// message-mode local socket: the request leaves with its marker, the
// response comes back reordered, and the peer is known by a made-up
// identifier announced locally.
TEST(IntermediaireServiceCommunicationV3, RequeteEtReponseAvecUnPairPython) {
  TServicesApplication::Finaliser();
  TTubeDeTest tube;
  const std::string script = (DossierFixtures() / "pair_echange_v3.py").string();
  platform::TProcessusEnfant python("/usr/bin/python3", {"python3", script, platform::CheminSocketTube(tube.Nom),
                                                     Hexa(ParametresIntermediaires().CleFixe)});
  ASSERT_EQ(python.LireLigne(), "pret");

  IPtr<IAttente> attente = Creer<TAttenteBloquante>();
  TCote cote(Creer<TPointDAttacheClientTubeNomme>(Utf8VersString(tube.Nom), kGenericReadWrite, kPipeReadModeMessage),
             attente, 0x8, kVersionEchangeV3);
  cote.Interlocuteur->ActiverConnecteur(true);
  const auto pomper = [&](const std::function<bool()>& APret) {
    const auto echeance = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!APret() && std::chrono::steady_clock::now() < echeance) {
      cote.Connecteur->GetService()->Executer();
      TBouclePrincipale::ExecuterTour(10);
    }
    return APret();
  };
  ASSERT_TRUE(pomper([&] { return !cote.Interlocuteur->GetInterlocuteursConnectes().empty(); }));
  const TGUID pair = cote.Interlocuteur->GetInterlocuteursConnectes()[0]->GetIdentifiantDistant();

  auto abonne = Creer<TAbonneReponse>();
  const int32_t numero = cote.Interlocuteur->GetGestionnaireReponses()->Abonner(abonne);
  cote.Interlocuteur->RouterRequete(cote.Id(), pair, numero, kEchangeCleFixe, kGuidServiceEssai, 3, {1, 2}, {});
  const std::vector<uint8_t> requete = EcrireRequeteInterlocuteur(kGuidServiceEssai, 3, {1, 2}, {});
  EXPECT_EQ(python.LireLigne(), "flags=0x104 numero=" + std::to_string(numero) +
                                    " marqueur=1776caea-eafe-41e1-b08c-067413c03608 charge=" + Hexa(requete));
  ASSERT_TRUE(pomper([&] { return abonne->Fini; }));
  std::vector<uint8_t> attendu = {'p', 'o', 'n', 'g'};
  attendu.insert(attendu.end(), requete.begin(), requete.end());
  EXPECT_EQ(abonne->Reponses, std::vector<std::vector<uint8_t>>{attendu});
  cote.Arreter();
  EXPECT_EQ(python.Attendre(), 0);
  TServicesApplication::Finaliser();
}

TEST(CleFixeIntegree, ReconstruiteSurTrenteDeuxOctets) {
  const std::vector<uint8_t> cle = CleFixeIntegree();
  EXPECT_EQ(cle.size(), 32u);
  EXPECT_EQ(ParametresIntermediaires().CleFixe, cle);
}

}  // namespace
}  // namespace ql::test_IntermediaireServiceCommunication
