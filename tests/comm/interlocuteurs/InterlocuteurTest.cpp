#include "comm/interlocuteurs/Interlocuteur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/ImplServiceVerificationContraintesApplicatives.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "comm/interlocuteurs/TypeClientAppelant.h"
#include "framework/base/ValeurJson.h"
#include "framework/invocation/services/I_ProxyServiceInvocable.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/interlocuteurs/Interlocuteurs.h"
#include "framework/invocation/services/ProxyServiceInvocable.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/ObjetSerialisable.h"
#include "framework/serialisation/resultats/RefJsonObject.h"
#include "tests/comm/interlocuteurs/CanalMemoire.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/JsonDeTest.h"
#include "tests/commun/MessageLeve.h"
#include "tests/framework/serialisation/resultats/OctetsBinaires.h"

namespace ql::test_InterlocuteurTest {
namespace {

using test::TBoutCanalMemoire;
using test::TCanalMemoire;
using test::THorlogeManuelle;

constexpr TGUID kGuidService = QL_GUID("{4F1B3C2A-8E6D-4A7B-9C10-2D3E4F5A6B7C}");
constexpr TGUID kGuidInconnu = QL_GUID("{0A0B0C0D-1111-2222-3333-444455556666}");

// A service that records who called it (as the interlocutor running it
// names the caller) and answers two bytes, or raises Echec when set.
class TProxyEssai : public TProxyServiceInvocable {
  QL_CLASSE(TProxyEssai, TProxyServiceInvocable)

 public:
  TProxyEssai() : TProxyServiceInvocable(kGuidService, kTousTypesClients, false) {}

  bool EstSansSortie() override { return false; }
  void Invoquer(std::vector<uint8_t>& AReponse, int32_t, const IPtr<IContexteSerialisation>& AContexte,
                std::span<const uint8_t> AParametres, uint32_t AAutorisations,
                const IPtr<IJournalInvocationsServices>&) override {
    auto* interlocuteur = dynamic_cast<TInterlocuteur*>(InterlocuteurDuContexte(AContexte).Get());
    Appelants.push_back(interlocuteur ? interlocuteur->GetIdAppelant() : TGUID{});
    Parametres.assign(AParametres.begin(), AParametres.end());
    Autorisations = AAutorisations;
    TypesClients.push_back(TypeClientAppelantCourant());
    if (PendantAppel) PendantAppel();
    if (VerifierContraintes && interlocuteur) interlocuteur->VerifierContraintesApplicatives();
    if (Echec) throw EArgumentException(*Echec);
    AReponse = {0xAB, 0xCD};
  }

  std::vector<TGUID> Appelants;
  std::vector<uint8_t> Parametres;
  uint32_t Autorisations = 0;
  std::optional<String> Echec;
  bool VerifierContraintes = false;
  // The kind of client current while each call ran, and what a call does
  // before it answers.
  std::vector<uint32_t> TypesClients;
  std::function<void()> PendantAppel;
};

// What a waiting caller received.
class TAbonneEssai : public TImplemente<TObjetInterfacable, IAbonneReponseServiceInvocable> {
 public:
  TAbonneEssai() : TImplemente(true) {}
  void SurReponse(int32_t, int64_t, const std::vector<uint8_t>& AReponse, uint32_t,
                  const IPtr<IContexteSerialisation>&) override {
    Reponses.push_back(AReponse);
  }
  void SurException(std::unique_ptr<Exception> AException) override {
    ClasseException = AException->ClassName();
    MessageException = AException->Message();
    Recue = std::move(AException);
  }
  void SurFin(bool AEchec, StringView AMessage) override {
    Fini = true;
    Echec = AEchec;
    MessageFin = String(AMessage);
  }

  std::vector<std::vector<uint8_t>> Reponses;
  String ClasseException;
  String MessageException;
  std::unique_ptr<Exception> Recue;
  bool Fini = false;
  bool Echec = false;
  String MessageFin;
};

std::vector<uint8_t> Octets(std::initializer_list<uint8_t> AOctets) { return AOctets; }

class InterlocuteurTest : public ::testing::Test {
 protected:
  // A — channel — B, B offering the test service.
  void SetUp() override {
    Horloge = Creer<THorlogeManuelle>();
    A = Creer<TInterlocuteur>(0x8, nullptr, Horloge);
    B = Creer<TInterlocuteur>(0x2000, nullptr, Horloge);
    Service = Creer<TProxyEssai>();
    B->GetServices()->AjouterProxy(Service);
    CanalAB = std::make_unique<TCanalMemoire>(A.Get(), B.Get());
    A->AjouterRoute(B->GetIdentifiant(), CanalAB->CoteA);
    B->AjouterRoute(A->GetIdentifiant(), CanalAB->CoteB);
  }
  void TearDown() override {
    for (auto& interlocuteur : {A, B, C}) if (interlocuteur) interlocuteur->Fermer();
  }

  // A new exchange of A awaited by a new subscriber.
  int32_t Attendre(IPtr<TAbonneEssai>& AAbonne) {
    AAbonne = Creer<TAbonneEssai>();
    return A->GetGestionnaireReponses()->Abonner(AAbonne);
  }
  void Appeler(const TGUID& ACible, int32_t ANumero, uint32_t AFlags = 0) {
    A->RouterRequete(A->GetIdentifiant(), ACible, ANumero, AFlags, kGuidService, 3, Octets({1, 2, 3}), {});
  }
  // Adds C behind B: A — B — C, with A knowing C through its channel to B.
  void AjouterC() {
    C = Creer<TInterlocuteur>(0x100, nullptr, Horloge);
    C->GetServices()->AjouterProxy(Service);
    CanalBC = std::make_unique<TCanalMemoire>(B.Get(), C.Get());
    B->AjouterRoute(C->GetIdentifiant(), CanalBC->CoteA);
    C->AjouterRoute(B->GetIdentifiant(), CanalBC->CoteB);
    C->AjouterRoute(A->GetIdentifiant(), CanalBC->CoteB);
    A->AjouterRoute(C->GetIdentifiant(), CanalAB->CoteA);
  }

  IPtr<THorlogeManuelle> Horloge;
  IPtr<TInterlocuteur> A, B, C;
  IPtr<TProxyEssai> Service;
  std::unique_ptr<TCanalMemoire> CanalAB, CanalBC;
};

TEST_F(InterlocuteurTest, RequeteEtReponseTraversentLesCanauxEtNommentLAppelant) {
  AjouterC();
  for (const IPtr<TInterlocuteur>& cible : {B, C}) {
    IPtr<TAbonneEssai> abonne;
    Appeler(cible->GetIdentifiant(), Attendre(abonne));
    ASSERT_EQ(abonne->Reponses.size(), 1u);
    EXPECT_EQ(abonne->Reponses[0], Octets({0xAB, 0xCD}));
    EXPECT_TRUE(abonne->Fini);
    EXPECT_EQ(Service->Appelants.back(), A->GetIdentifiant());
    EXPECT_EQ(Service->Parametres, Octets({1, 2, 3}));
    // Received from a channel: the request bit is off, the channel bit on.
    EXPECT_EQ(Service->Autorisations, kMessageVenuDUnCanal);
  }
  const auto& requete = CanalAB->CoteA->Transmis.front();
  EXPECT_EQ(requete.Flags, kMessageRequete);
  EXPECT_EQ(requete.Donnees, EcrireRequeteInterlocuteur(kGuidService, 3, Octets({1, 2, 3}), {}));
}

// Each end point serves what arrives over its channels under the kind of
// client it declares, also a request that arrives while another end point's
// request waits on the same thread; an end point that declares none offers
// nothing to its callers, whatever kind the waiting request runs under.
TEST_F(InterlocuteurTest, ChaqueRequeteVenueDUnCanalPrendLeGenreDeSonPointDAttache) {
  const struct {
    const char* Nom;
    uint32_t GenreSecond;
  } cas[] = {{"declared kind", 8196}, {"no kind declared", 0}};
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    B->SetTypeClientCanaux(128);
    Service->TypesClients.clear();
    const IPtr<TInterlocuteur> client = Creer<TInterlocuteur>(0x8, nullptr, Horloge);
    const IPtr<TInterlocuteur> second = Creer<TInterlocuteur>(0x2000, nullptr, Horloge);
    second->SetTypeClientCanaux(c.GenreSecond);
    const IPtr<TProxyEssai> serviceSecond = Creer<TProxyEssai>();
    second->GetServices()->AjouterProxy(serviceSecond);
    TCanalMemoire canal(client.Get(), second.Get());
    client->AjouterRoute(second->GetIdentifiant(), canal.CoteA);
    second->AjouterRoute(client->GetIdentifiant(), canal.CoteB);
    // While B serves A, the second end point's client calls it.
    Service->PendantAppel = [&] {
      client->RouterRequete(client->GetIdentifiant(), second->GetIdentifiant(), 0, 0, kGuidService, 3,
                            Octets({4}), {});
    };
    IPtr<TAbonneEssai> abonne;
    Appeler(B->GetIdentifiant(), Attendre(abonne));
    Service->PendantAppel = nullptr;
    EXPECT_EQ(Service->TypesClients, std::vector<uint32_t>{128});
    EXPECT_EQ(serviceSecond->TypesClients, std::vector<uint32_t>{c.GenreSecond});
    EXPECT_EQ(TypeClientAppelantCourant(), 0u);
    client->Fermer();
    second->Fermer();
  }
}

TEST_F(InterlocuteurTest, LeGenreEstLePremierBitDansLOrdreFixe) {
  EXPECT_EQ(GenreMessage(0x4 | 0x1), 0x1u);
  EXPECT_EQ(GenreMessage(0x4 | 0x4000), 0x4000u);
  EXPECT_EQ(GenreMessage(0x8 | 0x200000), 0x8u);
  EXPECT_EQ(GenreMessage(0x400000 | 0x200000), 0x200000u);
  EXPECT_EQ(GenreMessage(0x1000 | 0x10), 0u);
}

TEST_F(InterlocuteurTest, LongueursDesMessagesVerifiees) {
  const String requeteIncorrecte = u"La requête a un format incorrect.";
  const String reponseIncorrecte = u"La réponse a un format incorrect.";
  std::vector<uint8_t> requeteVide = EcrireRequeteInterlocuteur(kGuidService, 3, {}, {});
  ASSERT_EQ(requeteVide.size(), 28u);
  std::vector<uint8_t> plusUn = requeteVide;
  plusUn.push_back(0);
  std::vector<uint8_t> moinsUn(requeteVide.begin(), requeteVide.end() - 1);
  std::vector<uint8_t> longueurMensongere = EcrireRequeteInterlocuteur(kGuidService, 3, Octets({1}), {});
  longueurMensongere[20] = 0xFF;
  longueurMensongere[23] = 0xFF;
  std::vector<uint8_t> reponseCourte = EcrireReponseInterlocuteur(0, {});
  reponseCourte.pop_back();
  std::vector<uint8_t> reponseLongue = EcrireReponseInterlocuteur(0, {});
  reponseLongue.push_back(7);
  const struct {
    uint32_t Flags;
    std::vector<uint8_t> Donnees;
    String Erreur;  // empty: accepted
  } cas[] = {
      {kMessageRequete, requeteVide, u""},
      {kMessageRequete, plusUn, requeteIncorrecte},
      {kMessageRequete, moinsUn, requeteIncorrecte},
      {kMessageRequete, longueurMensongere, requeteIncorrecte},
      {kMessageReponse, EcrireReponseInterlocuteur(0, Octets({9})), u""},
      {kMessageReponse, reponseCourte, reponseIncorrecte},
      {kMessageReponse, reponseLongue, reponseIncorrecte},
      {kMessageSignalCanal, std::vector<uint8_t>(15), reponseIncorrecte},
      {kMessageDonneesCanal, std::vector<uint8_t>(19), reponseIncorrecte},
      {0x10, {}, requeteIncorrecte},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Flags);
    const size_t appels = Service->Appelants.size();
    String leve;
    try {
      CanalAB->CoteA->Injecter(A->GetIdentifiant(), B->GetIdentifiant(), 0, c.Flags, c.Donnees);
    } catch (const EExceptionSerialisable& e) {
      leve = e.Message();
    }
    EXPECT_EQ(leve, c.Erreur);
    if (c.Flags == kMessageRequete) {
      EXPECT_EQ(Service->Appelants.size(), appels + (c.Erreur.empty() ? 1 : 0));
    }
  }
}

TEST_F(InterlocuteurTest, EchangeZeroOuSansReponseJamaisRepondu) {
  for (const auto& [numero, flags] : {std::pair{0, 0u}, std::pair{5, kAutorisationSansReponse}}) {
    const size_t reponses = CanalAB->CoteB->Transmis.size();
    Service->Echec = u"refusé";
    CanalAB->CoteA->Injecter(A->GetIdentifiant(), B->GetIdentifiant(), numero, kMessageRequete | flags,
                             EcrireRequeteInterlocuteur(kGuidService, 3, {}, {}));
    Service->Echec.reset();
    CanalAB->CoteA->Injecter(A->GetIdentifiant(), kGuidInconnu, numero, kMessageRequete | flags,
                             EcrireRequeteInterlocuteur(kGuidService, 3, {}, {}));
    EXPECT_EQ(CanalAB->CoteB->Transmis.size(), reponses);
  }
}

TEST_F(InterlocuteurTest, SourceInconnueVenueDUnCanalReponduAussitotParLeMemeCanal) {
  CanalAB->CoteA->Injecter(kGuidInconnu, B->GetIdentifiant(), 7, kMessageRequete | 0x20,
                           EcrireRequeteInterlocuteur(kGuidService, 3, {}, {}));
  ASSERT_EQ(CanalAB->CoteB->Transmis.size(), 1u);
  const auto& reponse = CanalAB->CoteB->Transmis[0];
  EXPECT_EQ(reponse.Source, B->GetIdentifiant());
  EXPECT_EQ(reponse.Cible, kGuidInconnu);
  EXPECT_EQ(reponse.Numero, 7);
  EXPECT_EQ(reponse.Flags, 0x28u);
  ASSERT_EQ(reponse.Donnees[0], 1);
  auto exception = ExceptionDepuisOctets(std::vector<uint8_t>(reponse.Donnees.begin() + 5, reponse.Donnees.end()));
  EXPECT_EQ(exception->ClassName(), u"ERoutageImpossibleSilencieux");
  EXPECT_EQ(exception->Message(), u"Routage impossible depuis " + kGuidInconnu.EnTexte());
  EXPECT_TRUE(Service->Appelants.empty());
}

TEST_F(InterlocuteurTest, CibleInconnueReponduLeLongDeLaRouteDeLaSource) {
  // Made here: the caller receives ERoutageImpossible as the error of its call.
  IPtr<TAbonneEssai> local;
  Appeler(kGuidInconnu, Attendre(local));
  EXPECT_EQ(local->ClasseException, u"ERoutageImpossible");
  EXPECT_EQ(local->MessageException, u"Routage impossible vers " + kGuidInconnu.EnTexte());
  // Through a channel: the silent class comes back along A's route.
  IPtr<TAbonneEssai> distant;
  const int32_t numero = Attendre(distant);
  A->RouterRequete(A->GetIdentifiant(), B->GetIdentifiant(), numero, 0, kGuidService, 3, {}, {});
  ASSERT_EQ(distant->Reponses.size(), 1u);
  IPtr<TAbonneEssai> viaB;
  CanalAB->CoteA->Injecter(A->GetIdentifiant(), kGuidInconnu, Attendre(viaB), kMessageRequete,
                           EcrireRequeteInterlocuteur(kGuidService, 3, {}, {}));
  EXPECT_EQ(viaB->ClasseException, u"ERoutageImpossibleSilencieux");
  EXPECT_EQ(viaB->MessageException, u"Routage impossible vers " + kGuidInconnu.EnTexte());
}

TEST_F(InterlocuteurTest, ReponseSansRouteAbandonnee) {
  IPtr<TAbonneEssai> abonne;
  const int32_t numero = Attendre(abonne);
  EXPECT_NO_THROW(B->RouterReponse(B->GetIdentifiant(), kGuidInconnu, numero, 0, 0, Octets({1})));
  A->RetirerRoute(B->GetIdentifiant());
  EXPECT_NO_THROW(CanalAB->CoteB->Injecter(B->GetIdentifiant(), A->GetIdentifiant(), numero, kMessageReponse,
                                           EcrireReponseInterlocuteur(0, Octets({1}))));
  // Only the source is unknown to A now: the response still reaches its caller.
  EXPECT_EQ(abonne->Reponses.size(), 1u);
  IPtr<TAbonneEssai> autre;
  const int32_t numeroAutre = Attendre(autre);
  B->RetirerRoute(A->GetIdentifiant());
  B->RouterReponse(B->GetIdentifiant(), A->GetIdentifiant(), numeroAutre, 0, 0, Octets({1}));
  EXPECT_FALSE(autre->Fini);
}

TEST_F(InterlocuteurTest, InterruptionRenvoyeeSansTraverserLeCanal) {
  IPtr<TAbonneEssai> abonne;
  const int32_t numero = Attendre(abonne);
  A->InterrompreAttente(A->GetIdentifiant(), B->GetIdentifiant(), numero, 0, u"Trop long");
  EXPECT_TRUE(CanalAB->CoteA->Transmis.empty());
  EXPECT_EQ(abonne->ClasseException, u"EInterruptionAttenteReponse");
  EXPECT_EQ(abonne->MessageException, u"Trop long");
  // At its destination it is sent back too.
  IPtr<TAbonneEssai> local;
  const int32_t numeroLocal = Attendre(local);
  A->InterrompreAttente(A->GetIdentifiant(), A->GetIdentifiant(), numeroLocal, 0, u"Ici");
  EXPECT_EQ(local->MessageException, u"Ici");
}

TEST_F(InterlocuteurTest, BlocagesPermanentsEtTemporaires) {
  const auto MessageRecu = [&] {
    IPtr<TAbonneEssai> abonne;
    Appeler(B->GetIdentifiant(), Attendre(abonne));
    return abonne->MessageException;
  };
  B->BloquerSource(A->GetIdentifiant(), 2, u"Deux minutes");
  EXPECT_EQ(MessageRecu(), u"Deux minutes");
  Horloge->Maintenant += 120000;
  EXPECT_EQ(MessageRecu(), u"Deux minutes");
  Horloge->Maintenant += 1;
  EXPECT_EQ(MessageRecu(), u"");
  B->BloquerSource(A->GetIdentifiant(), 0, u"Toujours");
  Horloge->Maintenant += int64_t{1} << 40;
  EXPECT_EQ(MessageRecu(), u"Toujours");
  EXPECT_EQ(MessageRecu(), u"Toujours");
}

TEST_F(InterlocuteurTest, DesactivationTermineLesEchangesEnAttente) {
  IPtr<TAbonneEssai> premier, second;
  Attendre(premier);
  Attendre(second);
  A->Activer(false);
  for (const auto& abonne : {premier, second}) {
    EXPECT_TRUE(abonne->Fini);
    EXPECT_TRUE(abonne->Echec);
    EXPECT_EQ(abonne->MessageFin, u"Le canal de communication a été fermé.");
  }
  EXPECT_FALSE(A->EstActif());
  EXPECT_EQ(MessageLeve([&] { Appeler(B->GetIdentifiant(), 1); }), u"Le canal de communication a été fermé.");
}

// A peer speaks only for itself and what lies beyond its channel: forging the
// source of another peer, or of an interlocutor of the receiving process, is
// refused, and the routes of those it named stay as they were.
TEST_F(InterlocuteurTest, SourceUsurpeeRefusee) {
  AjouterC();  // C is a second peer of B
  IPtr<TInterlocuteur> local = Creer<TInterlocuteur>(0x2, nullptr, Horloge);
  B->AjouterRoute(local->GetIdentifiant(), local);
  for (const TGUID& usurpe : {C->GetIdentifiant(), local->GetIdentifiant(), B->GetIdentifiant()}) {
    const size_t envois = CanalAB->CoteB->Transmis.size();
    CanalAB->CoteA->Injecter(usurpe, B->GetIdentifiant(), 9, kMessageRequete,
                             EcrireRequeteInterlocuteur(kGuidService, 3, {}, {}));
    EXPECT_TRUE(Service->Appelants.empty());
    ASSERT_EQ(CanalAB->CoteB->Transmis.size(), envois + 1);
    const auto& refus = CanalAB->CoteB->Transmis.back();
    EXPECT_EQ(refus.Cible, usurpe);
    auto exception = ExceptionDepuisOctets(std::vector<uint8_t>(refus.Donnees.begin() + 5, refus.Donnees.end()));
    EXPECT_EQ(exception->Message(), u"Routage impossible depuis " + usurpe.EnTexte());
    // A forged response is dropped.
    CanalAB->CoteA->Injecter(usurpe, B->GetIdentifiant(), 9, kMessageReponse, EcrireReponseInterlocuteur(0, {}));
  }
  EXPECT_TRUE(CanalBC->CoteA->Transmis.empty());
  EXPECT_EQ(B->GetInterlocuteursConnectes().size(), 1u);
  IPtr<TAbonneEssai> abonne;
  Appeler(C->GetIdentifiant(), Attendre(abonne));
  EXPECT_EQ(abonne->Reponses.size(), 1u);
  EXPECT_EQ(Service->Appelants.back(), A->GetIdentifiant());
  local->Fermer();
}

TEST_F(InterlocuteurTest, DescripteurDUnInterlocuteur) {
  auto* donne = new TValeurJson(TValeurJson::object());
  (*donne)["canal"] = "tube";
  IPtr<TInterlocuteur> interlocuteur = Creer<TInterlocuteur>(0x2000, CreerRefJsonObject(donne, true));
  const TValeurJson& descripteur = *interlocuteur->GetInfoProtection()->GetJsonObject();
  EXPECT_EQ(descripteur["type"], "endpoint");
  EXPECT_EQ(descripteur["id"], StringVersUtf8(interlocuteur->GetIdentifiant().EnTexte()));
  EXPECT_EQ(descripteur["roles"], 8192);
  EXPECT_EQ(descripteur["canal"], "tube");
  EXPECT_EQ(descripteur.size(), 4u);
  interlocuteur->Fermer();
}

// While it runs, calls the callback its caller lent under Numero, then
// releases it.
class TProxyAppelantCallback : public TProxyEssai {
  QL_CLASSE(TProxyAppelantCallback, TProxyEssai)

 public:
  int32_t Numero = 0;
  void Invoquer(std::vector<uint8_t>& AReponse, int32_t AIndice, const IPtr<IContexteSerialisation>& AContexte,
                std::span<const uint8_t> AParametres, uint32_t AAutorisations,
                const IPtr<IJournalInvocationsServices>& AJournal) override {
    std::vector<uint8_t> ignore;
    IPtr<IInterlocuteur> ici = InterlocuteurDuContexte(AContexte);
    ici->CreerInvocateurCallback(Numero)->Invoquer(ignore, kGuidService, 4, Octets({5}), 0, false);
    ici->CreerInvocateurCallback(Numero)->Invoquer(ignore, kGuidService, kIndiceFinAbonnementCallback, {}, 0, false);
    TProxyEssai::Invoquer(AReponse, AIndice, AContexte, AParametres, AAutorisations, AJournal);
  }
};

// A callback lent by A is called by B while B runs A's request: the call goes
// back through the channel to the subscriber A registered under its number.
TEST_F(InterlocuteurTest, CallbackRevientALAbonneDeLAppelant) {
  IPtr<TAbonneEssai> callback;
  const int32_t numeroCallback = Attendre(callback);
  auto proxy = Creer<TProxyAppelantCallback>();
  proxy->Numero = numeroCallback;
  B->GetServices()->AjouterProxy(proxy);
  IPtr<TAbonneEssai> abonne;
  Appeler(B->GetIdentifiant(), Attendre(abonne));
  ASSERT_EQ(callback->Reponses.size(), 1u);
  EXPECT_EQ(callback->Reponses[0], Octets({5}));
  EXPECT_TRUE(callback->Fini);
  EXPECT_FALSE(callback->Echec);
  EXPECT_EQ(abonne->Reponses.size(), 1u);
  const auto& appel = CanalAB->CoteB->Transmis.front();
  EXPECT_EQ(appel.Flags,
            kMessageRequete | kAutorisationAppelCallback | kAutorisationSansReponse | kMessageVenuDUnCanal);
}

// Refuses every notification when asked to, and the callers named in
// Refuses.
class TAbonneInterlocuteurEssai : public TImplemente<TObjetInterfacable, IAbonneInterlocuteur> {
 public:
  TAbonneInterlocuteurEssai() : TImplemente(true) {}
  void SurConnexion(const IPtr<IInterlocuteur>&) override {}
  void SurDeconnexion(const IPtr<IInterlocuteur>&) override {}
  void SurVerificationContraintesApplicatives(const TGUID& AIdInterlocuteurImage,
                                              std::vector<uint8_t>& AException) override {
    Verifies.push_back(AIdInterlocuteurImage);
    if (AException.empty() && std::find(Refuses.begin(), Refuses.end(), AIdInterlocuteurImage) != Refuses.end())
      AException = ExceptionEnOctets(EExceptionSerialisable(u"contraintes non respectées"));
  }
  void SurAjoutIdentifiantImage(const TGUID&) override {}
  void SurSuppressionIdentifiantImage(const TGUID&) override {}
  void SurTrace(const String&) override {}
  void SurErreur(const IPtr<IInterlocuteur>&, const String&, bool) override {}
  void SurEnvoiNotification(const IPtr<IInterlocuteur>&, const TGUID&, int32_t, bool& AAutoriserEnvoi) override {
    ++Demandes;
    if (Refuser) AAutoriserEnvoi = false;
  }
  void SurActivationConnecteur() override {}
  void SurDesactivationConnecteur() override {}

  bool Refuser = false;
  int Demandes = 0;
  std::vector<TGUID> Refuses;
  std::vector<TGUID> Verifies;
};

TEST_F(InterlocuteurTest, NotificationCibleeEtRefusParLesAbonnes) {
  auto abonne = Creer<TAbonneInterlocuteurEssai>();
  A->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(abonne));
  const TGUID autre = kGuidInconnu;
  EXPECT_TRUE(A->AutoriserEnvoiNotification(autre, kMessageNotificationCiblee));  // no target set
  A->SetIdCibleNotification(B->GetIdentifiant());
  EXPECT_FALSE(A->AutoriserEnvoiNotification(autre, kMessageNotificationCiblee));
  EXPECT_TRUE(A->AutoriserEnvoiNotification(B->GetIdentifiant(), kMessageNotificationCiblee));
  EXPECT_TRUE(A->AutoriserEnvoiNotification(autre, 0));
  EXPECT_EQ(abonne->Demandes, 3);
  abonne->Refuser = true;
  EXPECT_FALSE(A->AutoriserEnvoiNotification(B->GetIdentifiant(), 0));
  A->GetAbonnes()->RetirerAbonne(IPtr<IInterface>(abonne));
}

// A service checking the constraints fails for a refused caller: the refusal
// goes back to it as the exchange's exception; other callers are served.
TEST_F(InterlocuteurTest, ContraintesApplicativesVerifieesPourLAppelantCourant) {
  auto accepte = Creer<TAbonneInterlocuteurEssai>();
  auto refuse = Creer<TAbonneInterlocuteurEssai>();
  refuse->Refuses = {A->GetIdentifiant()};
  for (const auto& abonne : {accepte, refuse}) B->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(abonne));
  Service->VerifierContraintes = true;

  IPtr<TAbonneEssai> appelA;
  Appeler(B->GetIdentifiant(), Attendre(appelA));
  EXPECT_TRUE(appelA->Reponses.empty());
  EXPECT_EQ(appelA->ClasseException, u"EExceptionSerialisable");
  EXPECT_EQ(appelA->MessageException, u"contraintes non respectées");

  // Outside a request the caller is null, and nobody refuses it.
  EXPECT_NO_THROW(B->VerifierContraintesApplicatives());
  EXPECT_EQ(refuse->Verifies, (std::vector<TGUID>{A->GetIdentifiant(), TGUID{}}));
  EXPECT_EQ(accepte->Verifies, refuse->Verifies);
  for (const auto& abonne : {accepte, refuse}) B->GetAbonnes()->RetirerAbonne(IPtr<IInterface>(abonne));
}

// An annex-data manager that fails while writing.
class TDonneesAnnexesEnEchec : public TImplemente<TObjetInterfacable, IGestionDonneesAnnexes> {
 public:
  TDonneesAnnexesEnEchec() : TImplemente(true) {}
  void Ecrire(IFormatter&, uint32_t) override { throw EArgumentException(u"annexes illisibles"); }
  IPtr<ITransactionBackendServices> Lire(IFormatter&, uint32_t) override { return nullptr; }
};

TEST_F(InterlocuteurTest, EchecDesDonneesAnnexesTermineLesCallbacksDeLAppel) {
  IPtr<TAbonneEssai> ancien, recent;
  Attendre(ancien);
  EXPECT_TRUE(A->SerialiserDonneesAnnexes(0).empty());  // no manager: nothing, and the list is reset
  Attendre(recent);
  A->SetGestionDonneesAnnexes(Creer<TDonneesAnnexesEnEchec>());
  EXPECT_EQ(MessageLeve([&] { A->SerialiserDonneesAnnexes(0); }), u"annexes illisibles");
  EXPECT_TRUE(recent->Fini);
  EXPECT_EQ(recent->MessageFin, u"annexes illisibles");
  EXPECT_FALSE(ancien->Fini);
}

// Counts its instances: a response must never make one.
class TObjetCompteInterlocuteur : public TObjetSerialisable {
  QL_CLASSE(TObjetCompteInterlocuteur, TObjetSerialisable)

 public:
  explicit TObjetCompteInterlocuteur(bool ALiberer = true) : TObjetSerialisable(ALiberer) { ++Instances; }
  static inline int Instances = 0;
};

struct TInitialisationInterlocuteurTest {
  TInitialisationInterlocuteurTest() { QL_DECLARER_META_INFO_CLASSE(TObjetCompteInterlocuteur); }
} const InitialisationInterlocuteurTest;

// The payload of an error response names its class: one that is not an
// exception is refused before anything is made, and the caller gets nothing.
TEST_F(InterlocuteurTest, ExceptionDUneClasseNonExceptionRefusee) {
  IPtr<TAbonneEssai> abonne;
  const int32_t numero = Attendre(abonne);
  TObjetCompteInterlocuteur::Instances = 0;
  CanalAB->CoteB->Injecter(B->GetIdentifiant(), A->GetIdentifiant(), numero, kMessageReponse,
                           EcrireReponseInterlocuteur(1, tests::Chaine("TOBJETCOMPTEINTERLOCUTEUR")));
  EXPECT_EQ(TObjetCompteInterlocuteur::Instances, 0);
  EXPECT_EQ(abonne->ClasseException, u"");
  EXPECT_FALSE(abonne->Fini);
}


// ---- Connected-interlocutor tables

using tests::Chaine;
using tests::Entier;
using tests::TOctets;
using tests::operator+;

TOctets OctetsRepetes(uint8_t AOctet, size_t ANombre) { return TOctets(ANombre, AOctet); }

TGUID GuidRepete(uint8_t AOctet) {
  std::array<uint8_t, 16> octets;
  octets.fill(AOctet);
  return TGUID::DepuisOctets(octets);
}

// The records of a list a channel end carried.
TypeInfoInterlocuteursConnectesPortableEtDeclarant ListeTransmise(const test::TMessageCanalMemoire& AMessage) {
  return TypeInfoInterlocuteursConnectesPortableEtDeclarant::Deserialiser(AMessage.Donnees);
}

// Records the events of an interlocutor.
class TAbonneEvenements : public TImplemente<TObjetInterfacable, IAbonneInterlocuteur> {
 public:
  TAbonneEvenements() : TImplemente(true) {}
  void SurConnexion(const IPtr<IInterlocuteur>& A) override { Connexions.push_back(A->GetIdentifiantDistant()); }
  void SurDeconnexion(const IPtr<IInterlocuteur>& A) override {
    Deconnexions.push_back(A->GetIdentifiantDistant());
  }
  void SurVerificationContraintesApplicatives(const TGUID&, std::vector<uint8_t>&) override {}
  void SurAjoutIdentifiantImage(const TGUID& A) override { ImagesAjoutees.push_back(A); }
  void SurSuppressionIdentifiantImage(const TGUID& A) override { ImagesRetirees.push_back(A); }
  void SurTrace(const String&) override {}
  void SurErreur(const IPtr<IInterlocuteur>&, const String&, bool) override {}
  void SurEnvoiNotification(const IPtr<IInterlocuteur>&, const TGUID&, int32_t, bool&) override {}
  void SurActivationConnecteur() override {}
  void SurDesactivationConnecteur() override {}

  std::vector<TGUID> Connexions, Deconnexions, ImagesAjoutees, ImagesRetirees;
};

// Interlocutors of several "processes" joined by in-memory channels that
// announce their tables as a channel opening does.
class InterlocuteurTablesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    for (auto it = Interlocuteurs.rbegin(); it != Interlocuteurs.rend(); ++it) (*it)->Fermer();
  }
  IPtr<TInterlocuteur> Nouveau(uint32_t ARoles, bool AIsolation = false) {
    TypeCreationInterlocuteur creation;
    creation.Roles = ARoles;
    creation.Isolation = AIsolation;
    creation.Connecteur = Connecteur;
    Interlocuteurs.push_back(Creer<TInterlocuteur>(creation));
    return Interlocuteurs.back();
  }
  TCanalMemoire& Joindre(const IPtr<TInterlocuteur>& X, const IPtr<TInterlocuteur>& Y) {
    Canaux.push_back(std::make_unique<TCanalMemoire>(X.Get(), Y.Get()));
    TCanalMemoire& canal = *Canaux.back();
    X->AnnoncerInterlocuteursConnectes(canal.CoteA);
    Y->AnnoncerInterlocuteursConnectes(canal.CoteB);
    return canal;
  }
  // The local object X's table gives for AId (nil without route).
  static IPtr<IInterlocuteur> CibleVers(const IPtr<TInterlocuteur>& X, const TGUID& AId) {
    for (const auto& info : X->ListerInterlocuteursConnectes(nullptr, false))
      if (info.Identifiant == AId) return info.Cible;
    return nullptr;
  }
  static TGUID IsolationVers(const IPtr<TInterlocuteur>& X, const TGUID& AId) {
    for (const auto& info : X->ListerInterlocuteursConnectes(nullptr, false))
      if (info.Identifiant == AId) return info.IdIsolation;
    return {};
  }
  // A list of additions as a peer would send it.
  static std::vector<uint8_t> ListeAjouts(const TGUID& ADeclarant,
                                          std::vector<TypeInfoInterlocuteurConnectePortable> AInfos) {
    return TypeInfoInterlocuteursConnectesPortableEtDeclarant::Create(ADeclarant, std::move(AInfos)).Serialiser();
  }
  static TypeInfoInterlocuteurConnectePortable Info(const TGUID& AId, const TGUID& AOrigine, uint32_t ARoles = 0x4) {
    TypeInfoInterlocuteurConnectePortable info;
    info.Identifiant = AId;
    info.IdCible = AId;
    info.IdInterlocuteurOrig = AOrigine;
    info.Roles = ARoles;
    // Announced by its own interlocutor through a channel.
    TypeInfoEtapeItineraire etape;
    etape.EstInterlocuteur = true;
    etape.IDInterlocuteur = AId;
    info.InfoItineraire = {etape, TypeInfoEtapeItineraire{}};
    return info;
  }

  IPtr<IConnecteurInterlocuteur> Connecteur;
  std::vector<IPtr<TInterlocuteur>> Interlocuteurs;
  std::vector<std::unique_ptr<TCanalMemoire>> Canaux;
};

TEST_F(InterlocuteurTablesTest, ListePortableOctetsDeReference) {
  TypeInfoInterlocuteurConnectePortable info;
  info.Identifiant = GuidRepete(0x22);
  info.IdCible = GuidRepete(0x33);
  info.IdInterlocuteurOrig = GuidRepete(0x44);
  info.IdInterlocuteurDeclarant = GuidRepete(0x55);
  info.Roles = 0x2000;
  info.InfoProtection = RefJsonObjectDepuisChaine(u"{\"a\":1}");
  TypeInfoEtapeItineraire etapeInterlocuteur;
  etapeInterlocuteur.EstInterlocuteur = true;
  etapeInterlocuteur.IDInterlocuteur = GuidRepete(0x66);
  info.InfoItineraire = {etapeInterlocuteur, TypeInfoEtapeItineraire{}};
  const auto liste = TypeInfoInterlocuteursConnectesPortableEtDeclarant::Create(
      QL_GUID("{00112233-4455-6677-8899-AABBCCDDEEFF}"), {info});
  const TOctets attendu =
      Entier(2) +
      TOctets{0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF} +
      Entier(1) + OctetsRepetes(0x22, 16) + OctetsRepetes(0x33, 16) + OctetsRepetes(0x44, 16) +
      OctetsRepetes(0x55, 16) + Entier(0x2000) + Chaine("{\"a\":1}") + OctetsRepetes(0, 16) + Entier(2) +
      Entier(0) + TOctets{1} + OctetsRepetes(0x66, 16) + Entier(0) + TOctets{0};
  ASSERT_EQ(liste.Serialiser(), attendu);
  const auto relue = TypeInfoInterlocuteursConnectesPortableEtDeclarant::Deserialiser(attendu);
  EXPECT_EQ(relue.IdInterlocuteurDeclarant, liste.IdInterlocuteurDeclarant);
  ASSERT_EQ(relue.InfoConnectes.size(), 1u);
  EXPECT_EQ(relue.InfoConnectes[0].IdInterlocuteurOrig, info.IdInterlocuteurOrig);
  EXPECT_EQ(relue.InfoConnectes[0].Roles, 0x2000u);
  ASSERT_EQ(relue.InfoConnectes[0].InfoItineraire.size(), 2u);
  EXPECT_EQ(relue.InfoConnectes[0].InfoItineraire[0].IDInterlocuteur, GuidRepete(0x66));
  EXPECT_FALSE(relue.InfoConnectes[0].InfoItineraire[1].EstInterlocuteur);
}

// Counts and versions a peer may lie about are refused before anything is
// made for them (a count of 2^31 records would not fit under the sanitizer).
TEST_F(InterlocuteurTablesTest, ListePortableHostileRefusee) {
  const TOctets enTete = Entier(2) + OctetsRepetes(0x11, 16);
  const TOctets unRecord =
      OctetsRepetes(0x22, 64) + Entier(0) + Entier(0) + OctetsRepetes(0, 16) + Entier(0);
  const struct {
    const char* Cas;
    TOctets Octets;
  } cas[] = {
      {"version 3", Entier(3) + OctetsRepetes(0x11, 16) + Entier(0)},
      {"nombre énorme", enTete + Entier(0x7FFFFFFF)},
      {"nombre négatif", enTete + Entier(-1)},
      {"nombre au-delà des octets", enTete + Entier(2) + unRecord},
      {"étapes au-delà des octets", enTete + Entier(1) + OctetsRepetes(0x22, 64) + Entier(0) + Entier(0) +
                                        OctetsRepetes(0, 16) + Entier(0x7FFFFFFF)},
      {"descripteur tronqué", enTete + Entier(1) + OctetsRepetes(0x22, 64) + Entier(0) + Entier(0x10000)},
      {"octets en trop", enTete + Entier(1) + unRecord + TOctets{0}},
      {"tronqué", TOctets{2, 0}},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Cas);
    EXPECT_EQ(MessageLeve([&] { TypeInfoInterlocuteursConnectesPortableEtDeclarant::Deserialiser(c.Octets); }),
              u"Les informations de routage ont un format incorrect");
  }
  EXPECT_NO_THROW(TypeInfoInterlocuteursConnectesPortableEtDeclarant::Deserialiser(enTete + Entier(1) + unRecord));

  // Received from a channel, the refusal goes to the channel layer and the
  // table stays as it was.
  IPtr<TInterlocuteur> A = Nouveau(0x8);
  Canaux.push_back(std::make_unique<TCanalMemoire>(A.Get(), nullptr));
  for (uint32_t flags : {kFlagsListeAjouts, kFlagsListeRetraits})
    EXPECT_EQ(MessageLeve([&] {
                Canaux.back()->CoteB->Injecter(GuidRepete(0x11), kIdVoisinInterlocuteurs, 0, flags, cas[0].Octets);
              }),
              u"Les informations de routage ont un format incorrect");
  EXPECT_EQ(A->ListerInterlocuteursConnectes(nullptr, false).size(), 1u);
}

// A new channel: one list of additions, flags 0x521, exchange 0, to the
// neighbour address, each itinerary ending with the announcer and the
// channel; the peer makes an image of what it learns and routes through it.
TEST_F(InterlocuteurTablesTest, AnnonceAUnNouveauCanalEtImages) {
  IPtr<TInterlocuteur> A = Nouveau(0x8);
  IPtr<TInterlocuteur> B = Nouveau(0x2000);
  auto evenementsA = Creer<TAbonneEvenements>();
  A->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(evenementsA));
  Canaux.push_back(std::make_unique<TCanalMemoire>(A.Get(), B.Get()));
  TCanalMemoire& canal = *Canaux.back();
  A->AnnoncerInterlocuteursConnectes(canal.CoteA);
  ASSERT_FALSE(canal.CoteA->Transmis.empty());
  const auto& annonce = canal.CoteA->Transmis[0];
  EXPECT_EQ(annonce.Flags, 0x521u);
  EXPECT_EQ(annonce.Numero, 0);
  EXPECT_EQ(annonce.Source, A->GetIdentifiant());
  EXPECT_EQ(annonce.Cible, kIdVoisinInterlocuteurs);
  const auto liste = ListeTransmise(annonce);
  EXPECT_EQ(liste.IdInterlocuteurDeclarant, A->GetIdentifiant());
  ASSERT_EQ(liste.InfoConnectes.size(), 1u);
  const auto& propre = liste.InfoConnectes[0];
  EXPECT_EQ(propre.Identifiant, A->GetIdentifiant());
  EXPECT_EQ(propre.IdInterlocuteurOrig, A->GetIdentifiant());
  EXPECT_EQ(propre.Roles, 0x8u);
  ASSERT_EQ(propre.InfoItineraire.size(), 2u);
  EXPECT_TRUE(propre.InfoItineraire[0].EstInterlocuteur);
  EXPECT_EQ(propre.InfoItineraire[0].IDInterlocuteur, A->GetIdentifiant());
  EXPECT_FALSE(propre.InfoItineraire[1].EstInterlocuteur);

  // B stands for A by an image, linked to B.
  const IPtr<IInterlocuteur> imageDeA = CibleVers(B, A->GetIdentifiant());
  ASSERT_TRUE(imageDeA);
  auto* image = dynamic_cast<TInterlocuteur*>(imageDeA.Get());
  ASSERT_TRUE(image);
  EXPECT_TRUE(image->EstImage());
  EXPECT_EQ(image->GetIdOrigine(), A->GetIdentifiant());
  EXPECT_EQ(image->GetIdDeclarant(), A->GetIdentifiant());
  EXPECT_EQ(image->GetRoles(), 0x8u);
  // An image keeps the descriptor it was announced with.
  EXPECT_EQ(RefJsonObjectEnChaine(image->GetInfoProtection()), RefJsonObjectEnChaine(A->GetInfoProtection()));
  EXPECT_FALSE(image->ProxiesCharges());
  EXPECT_EQ(B->GetInterlocuteursConnectes(), std::vector<IPtr<IInterlocuteur>>{imageDeA});
  // B told A of the image: A's subscribers hear of its new image identifier.
  EXPECT_EQ(evenementsA->ImagesAjoutees, std::vector<TGUID>{image->GetIdentifiant()});
  EXPECT_EQ(A->IdentifiantsImages(), std::vector<TGUID>{image->GetIdentifiant()});

  B->AnnoncerInterlocuteursConnectes(canal.CoteB);
  const IPtr<IInterlocuteur> imageDeB = CibleVers(A, B->GetIdentifiant());
  ASSERT_TRUE(imageDeB);
  EXPECT_EQ(evenementsA->Connexions, std::vector<TGUID>{B->GetIdentifiant()});
  // The itinerary to B: B, its channel end, then A's completed with its reference.
  const auto itineraire = A->GetItineraire(B->GetIdentifiant());
  ASSERT_GE(itineraire.size(), 3u);
  EXPECT_EQ(itineraire[0].IDInterlocuteur, B->GetIdentifiant());
  EXPECT_EQ(itineraire[0].Interlocuteur, imageDeB);
  EXPECT_TRUE(A->GetItineraire(kGuidInconnu).empty());

  // Requests go through the learnt routes, and the caller is named.
  auto service = Creer<TProxyEssai>();
  B->GetServices()->AjouterProxy(service);
  auto abonne = Creer<TAbonneEssai>();
  const int32_t numero = A->GetGestionnaireReponses()->Abonner(abonne);
  A->RouterRequete(A->GetIdentifiant(), B->GetIdentifiant(), numero, 0, kGuidService, 3, {}, {});
  ASSERT_EQ(abonne->Reponses.size(), 1u);
  EXPECT_EQ(service->Appelants, std::vector<TGUID>{A->GetIdentifiant()});

  // B goes: A's subscribers hear of it once the removal reaches A.
  canal.CoteB->Injecter(B->GetIdentifiant(), kIdVoisinInterlocuteurs, 0, kFlagsListeRetraits,
                        ListeAjouts(B->GetIdentifiant(), {Info(B->GetIdentifiant(), B->GetIdentifiant())}));
  EXPECT_FALSE(imageDeB->EstActif());
  EXPECT_FALSE(CibleVers(A, B->GetIdentifiant()));
  EXPECT_EQ(evenementsA->Deconnexions, std::vector<TGUID>{B->GetIdentifiant()});
  A->GetAbonnes()->RetirerAbonne(IPtr<IInterface>(evenementsA));
}

// A — B — C: A reaches C through the middle process, and C's departure from
// B reaches A.
TEST_F(InterlocuteurTablesTest, TroisProcessusParUnIntermediaire) {
  IPtr<TInterlocuteur> A = Nouveau(0x8);
  IPtr<TInterlocuteur> B = Nouveau(0x2000);
  IPtr<TInterlocuteur> C = Nouveau(0x100);
  Joindre(A, B);
  TCanalMemoire& canalBC = Joindre(B, C);
  ASSERT_TRUE(CibleVers(A, C->GetIdentifiant()));
  ASSERT_TRUE(CibleVers(C, A->GetIdentifiant()));
  auto service = Creer<TProxyEssai>();
  C->GetServices()->AjouterProxy(service);
  auto abonne = Creer<TAbonneEssai>();
  const int32_t numero = A->GetGestionnaireReponses()->Abonner(abonne);
  A->RouterRequete(A->GetIdentifiant(), C->GetIdentifiant(), numero, 0, kGuidService, 3, {}, {});
  ASSERT_EQ(abonne->Reponses.size(), 1u);
  EXPECT_EQ(service->Appelants, std::vector<TGUID>{A->GetIdentifiant()});
  // C's itinerary seen from A: C, two channel ends, B, two channel ends.
  const auto itineraire = A->GetItineraire(C->GetIdentifiant());
  ASSERT_EQ(itineraire.size(), 6u);
  EXPECT_EQ(itineraire[0].IDInterlocuteur, C->GetIdentifiant());
  EXPECT_EQ(itineraire[3].IDInterlocuteur, B->GetIdentifiant());
  EXPECT_FALSE(itineraire[4].EstInterlocuteur);

  // The channel B — C closes: B removes what it reached through it, as the
  // channel layer does.
  B->RetirerInterlocuteursConnectes(B->ListerInterlocuteursConnectes(nullptr, false), canalBC.CoteA);
  EXPECT_FALSE(CibleVers(B, C->GetIdentifiant()));
  EXPECT_FALSE(CibleVers(A, C->GetIdentifiant()));
  EXPECT_TRUE(CibleVers(A, B->GetIdentifiant()));
}

// A descriptor nested deeper than any real one is not kept: passing the
// record on must not recurse through it.
TEST_F(InterlocuteurTablesTest, DescripteurTropProfondNonConserve) {
  IPtr<TInterlocuteur> A = Nouveau(0x8);
  IPtr<TInterlocuteur> B = Nouveau(0x2000);
  Joindre(A, B);
  Canaux.push_back(std::make_unique<TCanalMemoire>(A.Get(), nullptr));
  const TGUID pair = GuidRepete(0x70);
  const size_t profondeur = 1000;
  const std::string texte = "{\"a\":" + std::string(profondeur, '[') + std::string(profondeur, ']') + "}";
  std::vector<uint8_t> liste = ListeAjouts(pair, {Info(pair, pair)});
  // The descriptor's place in the record: after four GUIDs and the roles.
  const size_t position = 4 + 16 + 4 + 16 * 4 + 4;
  std::vector<uint8_t> avecDescripteur(liste.begin(), liste.begin() + static_cast<ptrdiff_t>(position));
  const TOctets descripteur = Chaine(texte);
  avecDescripteur.insert(avecDescripteur.end(), descripteur.begin(), descripteur.end());
  avecDescripteur.insert(avecDescripteur.end(), liste.begin() + static_cast<ptrdiff_t>(position + 4), liste.end());
  Canaux.back()->CoteB->Injecter(pair, kIdVoisinInterlocuteurs, 0, kFlagsListeAjouts, avecDescripteur);
  ASSERT_TRUE(CibleVers(A, pair));
  EXPECT_EQ(RefJsonObjectEnChaine(CibleVers(A, pair)->GetInfoProtection()), u"{}");
  ASSERT_TRUE(CibleVers(B, pair));
  EXPECT_EQ(RefJsonObjectEnChaine(CibleVers(B, pair)->GetInfoProtection()), u"{}");
}

// Two interlocutors of one process (a main one and a base's) linked in
// process: a peer joined to the main one reaches the base's through it, and
// learns of its departure.
TEST_F(InterlocuteurTablesTest, InterlocuteursDUnMemeProcessus) {
  IPtr<TInterlocuteur> principal = Nouveau(0xA000A8);
  IPtr<TInterlocuteur> base = Nouveau(0x2000);
  RelierInterlocuteurs(principal, base);
  EXPECT_EQ(principal->GetInterlocuteursConnectes(), std::vector<IPtr<IInterlocuteur>>{base});
  IPtr<TInterlocuteur> pair = Nouveau(0x4);
  Joindre(pair, principal);
  ASSERT_TRUE(CibleVers(pair, base->GetIdentifiant()));
  // The base knows the peer too, through the main interlocutor.
  ASSERT_TRUE(CibleVers(base, pair->GetIdentifiant()));
  auto service = Creer<TProxyEssai>();
  base->GetServices()->AjouterProxy(service);
  auto abonne = Creer<TAbonneEssai>();
  pair->RouterRequete(pair->GetIdentifiant(), base->GetIdentifiant(), pair->GetGestionnaireReponses()->Abonner(abonne),
                      0, kGuidService, 3, {}, {});
  ASSERT_EQ(abonne->Reponses.size(), 1u);
  EXPECT_EQ(service->Appelants, std::vector<TGUID>{pair->GetIdentifiant()});
  // Itinerary from the base: the peer, two channel ends, the main one.
  const auto itineraire = base->ItineraireVers(pair->GetIdentifiant());
  ASSERT_EQ(itineraire.size(), 4u);
  EXPECT_EQ(itineraire[3].Interlocuteur, IPtr<IInterlocuteur>(principal));

  base->Activer(false);
  EXPECT_FALSE(CibleVers(principal, base->GetIdentifiant()));
  EXPECT_FALSE(CibleVers(pair, base->GetIdentifiant()));
  EXPECT_TRUE(CibleVers(pair, principal->GetIdentifiant()));
}

// Two peers of an isolated interlocutor never learn of each other; a record
// without isolation identifier takes its declarant's.
TEST_F(InterlocuteurTablesTest, IsolationEntrePairs) {
  IPtr<TInterlocuteur> X = Nouveau(0xA000A8, true);
  IPtr<TInterlocuteur> P1 = Nouveau(0x4);
  IPtr<TInterlocuteur> P2 = Nouveau(0x4);
  Joindre(P1, X);
  Joindre(P2, X);
  EXPECT_TRUE(CibleVers(X, P1->GetIdentifiant()));
  EXPECT_TRUE(CibleVers(X, P2->GetIdentifiant()));
  EXPECT_EQ(IsolationVers(X, P1->GetIdentifiant()), P1->GetIdentifiant());
  EXPECT_TRUE(CibleVers(P1, X->GetIdentifiant()));
  EXPECT_TRUE(CibleVers(P2, X->GetIdentifiant()));
  EXPECT_FALSE(CibleVers(P1, P2->GetIdentifiant()));
  EXPECT_FALSE(CibleVers(P2, P1->GetIdentifiant()));
  for (const auto& pair : {P1, P2}) {
    for (const auto& info : pair->ListerInterlocuteursConnectes(nullptr, false)) {
      if (auto* image = dynamic_cast<TInterlocuteur*>(info.Cible.Get())) {
        EXPECT_NE(image->GetIdOrigine(), (pair == P1 ? P2 : P1)->GetIdentifiant());
      }
    }
  }
}

// A list through a second channel naming an interlocutor still reached
// through the first is refused: the first is probed, what the list added is
// undone and its images deactivated.
TEST_F(InterlocuteurTablesTest, SecondCanalRefuseTantQueLePremierEstOuvert) {
  IPtr<TInterlocuteur> A = Nouveau(0x8);
  IPtr<TInterlocuteur> B = Nouveau(0x2000);
  TCanalMemoire& premier = Joindre(A, B);
  const auto connectes = A->GetInterlocuteursConnectes();
  Canaux.push_back(std::make_unique<TCanalMemoire>(A.Get(), B.Get()));
  TCanalMemoire& second = *Canaux.back();
  const TGUID nouveau = GuidRepete(0x77);
  const size_t envois = premier.CoteA->Transmis.size();
  EXPECT_NO_THROW(second.CoteB->Injecter(
      B->GetIdentifiant(), kIdVoisinInterlocuteurs, 0, kFlagsListeAjouts,
      ListeAjouts(B->GetIdentifiant(), {Info(nouveau, nouveau), Info(B->GetIdentifiant(), B->GetIdentifiant())})));
  const auto sonde = std::find_if(premier.CoteA->Transmis.begin() + static_cast<ptrdiff_t>(envois),
                                  premier.CoteA->Transmis.end(), [](const auto& m) { return m.Flags == 0x4100u; });
  ASSERT_NE(sonde, premier.CoteA->Transmis.end());
  EXPECT_EQ(sonde->Source, A->GetIdentifiant());
  EXPECT_EQ(sonde->Cible, B->GetIdentifiant());
  EXPECT_TRUE(sonde->Donnees.empty());
  EXPECT_FALSE(CibleVers(A, nouveau));
  EXPECT_EQ(A->GetInterlocuteursConnectes(), connectes);
  EXPECT_TRUE(second.CoteA->Transmis.empty());

  // Asked directly, the refusal is raised, and nothing of the list is taken.
  const TableauInfosInterlocuteursConnectes infos{
      TypeInfoInterlocuteurConnecte::Create(nouveau, CibleVers(A, B->GetIdentifiant()), {}, {}, false),
      TypeInfoInterlocuteurConnecte::Create(B->GetIdentifiant(), CibleVers(A, B->GetIdentifiant()), {}, {}, false)};
  EXPECT_EQ(MessageLeve([&] { A->AjouterInterlocuteursConnectes(infos, second.CoteA, true); }),
            u"Le canal de communication utilisé précédemment n'est pas encore fermé. Veuillez retenter de vous "
            u"connecter ultérieurement.");
  EXPECT_FALSE(CibleVers(A, nouveau));
  // Without the check, what is new is taken and the rest ignored.
  A->AjouterInterlocuteursConnectes(infos, second.CoteA, false);
  EXPECT_TRUE(CibleVers(A, nouveau));
}

// Records of one origin make one image; a record the receiver declared
// itself and cannot resolve is answered with a removal naming its origin; a
// control message for an unknown target is answered with a removal naming
// it, one for a known target goes on to its next hop. The peer is a raw
// channel end: what A sends it is recorded, not answered.
TEST_F(InterlocuteurTablesTest, ImagesRetraitsEtControle) {
  IPtr<TInterlocuteur> A = Nouveau(0x8);
  Canaux.push_back(std::make_unique<TCanalMemoire>(A.Get(), nullptr));
  TCanalMemoire& canal = *Canaux.back();
  const TGUID pair = GuidRepete(0x70);
  const TGUID origine = GuidRepete(0x71);
  const TGUID autreId = GuidRepete(0x72);
  canal.CoteB->Injecter(pair, kIdVoisinInterlocuteurs, 0, kFlagsListeAjouts,
                        ListeAjouts(pair, {Info(pair, pair), Info(origine, origine), Info(autreId, origine)}));
  ASSERT_TRUE(CibleVers(A, origine));
  EXPECT_EQ(CibleVers(A, origine), CibleVers(A, autreId));
  EXPECT_EQ(A->GetInterlocuteursConnectes().size(), 2u);  // the images of the peer and of origine
  const IPtr<IInterlocuteur> imageDOrigine = CibleVers(A, origine);
  auto* image = dynamic_cast<TInterlocuteur*>(imageDOrigine.Get());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetIdOrigine(), origine);
  EXPECT_EQ(image->GetIdDeclarant(), pair);

  const TGUID disparu = GuidRepete(0x73);
  TypeInfoInterlocuteurConnectePortable declareIci = Info(GuidRepete(0x74), disparu);
  declareIci.IdInterlocuteurDeclarant = A->GetIdentifiant();
  const size_t envois = canal.CoteA->Transmis.size();
  canal.CoteB->Injecter(pair, kIdVoisinInterlocuteurs, 0, kFlagsListeAjouts, ListeAjouts(pair, {declareIci}));
  EXPECT_FALSE(CibleVers(A, disparu));
  ASSERT_EQ(canal.CoteA->Transmis.size(), envois + 1);
  EXPECT_EQ(canal.CoteA->Transmis.back().Flags, 0x122u);
  const auto oubli = ListeTransmise(canal.CoteA->Transmis.back());
  EXPECT_EQ(oubli.IdInterlocuteurDeclarant, A->GetIdentifiant());
  ASSERT_EQ(oubli.InfoConnectes.size(), 1u);
  EXPECT_EQ(oubli.InfoConnectes[0].Identifiant, disparu);
  EXPECT_EQ(oubli.InfoConnectes[0].IdCible, disparu);

  const TGUID inconnu = GuidRepete(0x75);
  canal.CoteB->Injecter(pair, inconnu, 0, kFlagsSondeCanal, {});
  ASSERT_EQ(canal.CoteA->Transmis.size(), envois + 2);
  const auto& reponse = canal.CoteA->Transmis.back();
  EXPECT_EQ(reponse.Flags, 0x122u);
  EXPECT_EQ(reponse.Cible, kIdVoisinInterlocuteurs);
  EXPECT_EQ(ListeTransmise(reponse).InfoConnectes[0].Identifiant, inconnu);
  // Known and reached through the channel: passed on.
  canal.CoteB->Injecter(pair, origine, 0, kFlagsSondeCanal, {});
  ASSERT_EQ(canal.CoteA->Transmis.size(), envois + 3);
  EXPECT_EQ(canal.CoteA->Transmis.back().Cible, origine);
  EXPECT_EQ(canal.CoteA->Transmis.back().Flags, kFlagsSondeCanal);
  // Known here: nothing.
  canal.CoteB->Injecter(pair, A->GetIdentifiant(), 0, kFlagsSondeCanal, {});
  EXPECT_EQ(canal.CoteA->Transmis.size(), envois + 3);

  // The removal of the origin takes the image with it.
  canal.CoteB->Injecter(pair, kIdVoisinInterlocuteurs, 0, kFlagsListeRetraits, ListeAjouts(pair, {Info(origine, origine)}));
  EXPECT_FALSE(image->EstActif());
  EXPECT_FALSE(CibleVers(A, autreId));
  EXPECT_TRUE(CibleVers(A, pair));
}


// ---- Channel data and signals

// A — B — C: a key sent toward C for B is taken by B's channel end toward C;
// for A, by A's own end; a signal closes the channel the same way.
TEST_F(InterlocuteurTablesTest, DonneesEtSignauxDeCanal) {
  IPtr<TInterlocuteur> A = Nouveau(0x8);
  IPtr<TInterlocuteur> B = Nouveau(0x2000);
  IPtr<TInterlocuteur> C = Nouveau(0x100);
  TCanalMemoire& canalAB = Joindre(A, B);
  TCanalMemoire& canalBC = Joindre(B, C);
  const std::vector<uint8_t> cle = Octets({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  A->ActiverChiffrement(A->GetIdentifiant(), C->GetIdentifiant(), B->GetIdentifiant(), cle);
  EXPECT_EQ(canalBC.CoteA->Cles, std::vector<std::vector<uint8_t>>{cle});
  EXPECT_TRUE(canalAB.CoteA->Cles.empty());
  const auto& donnees = canalAB.CoteA->Transmis.back();
  EXPECT_EQ(donnees.Flags, kMessageDonneesCanal);
  EXPECT_EQ(donnees.Numero, 0);
  EXPECT_EQ(donnees.Donnees.size(), 16u + 4u + cle.size());

  A->RouterDonneesCanal(A->GetIdentifiant(), C->GetIdentifiant(), A->GetIdentifiant(), {});
  EXPECT_EQ(canalAB.CoteA->Cles, std::vector<std::vector<uint8_t>>{{}});
  A->RouterSignalCanal(A->GetIdentifiant(), C->GetIdentifiant(), B->GetIdentifiant());
  EXPECT_EQ(canalBC.CoteA->Fermetures, 1);
  EXPECT_EQ(canalAB.CoteA->Transmis.back().Flags, kMessageSignalCanal);
  EXPECT_EQ(canalAB.CoteA->Transmis.back().Donnees.size(), 16u);
  // Nowhere to go, or arrived: nothing, and no error.
  EXPECT_NO_THROW(A->RouterSignalCanal(A->GetIdentifiant(), kGuidInconnu, B->GetIdentifiant()));
  EXPECT_NO_THROW(A->RouterSignalCanal(C->GetIdentifiant(), A->GetIdentifiant(), A->GetIdentifiant()));
  EXPECT_EQ(canalAB.CoteA->Fermetures + canalBC.CoteA->Fermetures, 1);

  C->Activer(false);
  EXPECT_EQ(MessageLeve([&] { C->ActiverChiffrement(C->GetIdentifiant(), A->GetIdentifiant(), B->GetIdentifiant(), cle); }),
            u"Le canal de communication a été fermé.");
}

// ---- Connector and proxies of an image

class TConnecteurEssai : public TImplemente<TObjetInterfacable, IConnecteurInterlocuteur> {
 public:
  TConnecteurEssai() : TImplemente(true) {}
  bool GetActif() override { return Actif; }
  void SetActif(bool AActif) override { Actif = AActif; ++Bascules; }
  IPtr<IFabriqueInvocateursInterlocuteurs> GetFabriqueInvocateurs() override { return Fabrique; }

  bool Actif = false;
  int Bascules = 0;
  IPtr<IFabriqueInvocateursInterlocuteurs> Fabrique;
};

// An invoker whose calls leave through an interlocutor toward one target.
class TInvocateurVersInterlocuteurEssai : public TImplemente<TObjetInterfacable, IInvocateurService> {
 public:
  TInvocateurVersInterlocuteurEssai(IPtr<TInterlocuteur> AInterlocuteur, const TGUID& ACible)
      : TImplemente(true), FInterlocuteur(std::move(AInterlocuteur)), FCible(ACible) {}
  uint32_t GetTypeClient() override { return 8196; }
  uint32_t GetValeurConnexion() override { return 0; }
  const IPtr<IContexteSerialisation>& GetContexteSerialisation() override {
    return FInterlocuteur->ContexteSerialisationEffectif();
  }

 protected:
  IPtr<TInterlocuteur> FInterlocuteur;
  TGUID FCible;
};

// Calls and waits for the answer, which the in-memory channels bring back
// before RouterRequete returns.
class TInvocateurSynchroneEssai : public TInvocateurVersInterlocuteurEssai {
 public:
  using TInvocateurVersInterlocuteurEssai::TInvocateurVersInterlocuteurEssai;
  void Invoquer(std::vector<uint8_t>& AReponse, const TGUID& AGuidService, int32_t AIndiceMethode,
                std::span<const uint8_t> AParametres, uint32_t AAutorisations, bool) override {
    auto abonne = Creer<TAbonneEssai>();
    const int32_t numero = FInterlocuteur->GetGestionnaireReponses()->Abonner(abonne);
    FInterlocuteur->RouterRequete(FInterlocuteur->GetIdentifiant(), FCible, numero, AAutorisations, AGuidService,
                                  AIndiceMethode, std::vector<uint8_t>(AParametres.begin(), AParametres.end()),
                                  FInterlocuteur->SerialiserDonneesAnnexes(AAutorisations));
    if (abonne->Recue) LeverException(*abonne->Recue);
    if (abonne->Reponses.empty()) throw Exception(u"pas de réponse");
    AReponse = abonne->Reponses[0];
  }
};

class TFabriqueEssai : public TImplemente<TObjetInterfacable, IFabriqueInvocateursInterlocuteurs> {
 public:
  TFabriqueEssai() : TImplemente(true) {}
  IPtr<IInvocateurService> CreerInvocateur(const IPtr<IInterlocuteur>& AInterlocuteur, const TGUID& AIdCible, int32_t,
                                           uint32_t) override {
    return Creer<TInvocateurSynchroneEssai>(IPtr<TInterlocuteur>(dynamic_cast<TInterlocuteur*>(AInterlocuteur.Get())),
                                            AIdCible);
  }
};

// Sends each notification of a proxy to one interlocutor, as a one-way
// client-server notification.
class TInvocateurNotificationEssai : public TInvocateurVersInterlocuteurEssai {
 public:
  using TInvocateurVersInterlocuteurEssai::TInvocateurVersInterlocuteurEssai;
  void Invoquer(std::vector<uint8_t>& AReponse, const TGUID& AGuidService, int32_t AIndiceMethode,
                std::span<const uint8_t> AParametres, uint32_t AAutorisations, bool) override {
    AReponse.clear();
    FInterlocuteur->RouterRequete(FInterlocuteur->GetIdentifiant(), FCible, 0,
                                  AAutorisations | kMessageNotificationCS | kAutorisationSansReponse, AGuidService,
                                  AIndiceMethode, std::vector<uint8_t>(AParametres.begin(), AParametres.end()), {});
  }
};

}  // namespace

struct INotifInterlocuteurEssai : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C6A4E1F2-3B57-4D89-A0E2-6F1B9C3D7A58}");
  virtual void SurValeur(int32_t AValeur) = 0;
};
QL_SERVICE_INVOCABLE(INotifInterlocuteurEssai, (SurValeur, "AValeur"))
QL_SERVICE_INVOCABLE_IMPLEMENTATION(INotifInterlocuteurEssai)

namespace {

class TAbonneValeurs : public TImplemente<TObjetInterfacable, INotifInterlocuteurEssai> {
 public:
  TAbonneValeurs() : TImplemente(true) {}
  void SurValeur(int32_t AValeur) override { Recues.push_back(AValeur); }
  std::vector<int32_t> Recues;
};

class InterlocuteurImagesTest : public InterlocuteurTablesTest {
 protected:
  void SetUp() override {
    auto connecteur = Creer<TConnecteurEssai>();
    connecteur->Fabrique = Creer<TFabriqueEssai>();
    ConnecteurEssai = connecteur;
    Connecteur = connecteur;
    A = Nouveau(0x8);
    B = Nouveau(0x2000);
    Joindre(A, B);
    ImageDeB = IPtr<TInterlocuteur>(dynamic_cast<TInterlocuteur*>(CibleVers(A, B->GetIdentifiant()).Get()));
    ASSERT_TRUE(ImageDeB);
    ASSERT_EQ(B->IdentifiantsImages(), std::vector<TGUID>{ImageDeB->GetIdentifiant()});
  }
  // B's notifications go to A's image of B.
  void OffrirNotifications() {
    auto proxy = TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<INotifInterlocuteurEssai>(), kTousTypesClients, true);
    proxy->SetInvocateur(Creer<TInvocateurNotificationEssai>(B, ImageDeB->GetIdentifiant()));
    B->GetNotificationsCS()->AjouterProxy(proxy, apiInvocateurDelencheProxy);
  }
  void Notifier(int32_t AValeur) {
    B->GetNotificationsCS()->GetInvocateur<INotifInterlocuteurEssai>()->InvocateurDe<INotifInterlocuteurEssai>()->SurValeur(
        AValeur);
  }
  void Charger(TGestionnaireInvocateursMultiplesCS* AGlobal) {
    // B serves its channels' callers as controller-kind clients.
    B->SetTypeClientCanaux(8196);
    ImageDeB->ChargerProxies(AGlobal);
  }

  IPtr<TConnecteurEssai> ConnecteurEssai;
  IPtr<TInterlocuteur> A, B, ImageDeB;
};

TEST_F(InterlocuteurImagesTest, NotificationsEnAttenteExecuteesApresChargement) {
  OffrirNotifications();
  TGestionnaireInvocateursMultiplesCS global;
  auto abonne = Creer<TAbonneValeurs>();
  global.GetInvocateur<INotifInterlocuteurEssai>()->AjouterAbonne(abonne);
  Notifier(1);
  Notifier(2);
  EXPECT_EQ(ImageDeB->NombreNotificationsEnAttente(), 2u);
  EXPECT_TRUE(abonne->Recues.empty());

  Charger(&global);
  EXPECT_TRUE(ImageDeB->ProxiesCharges());
  EXPECT_EQ(abonne->Recues, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(ImageDeB->NombreNotificationsEnAttente(), 0u);
  EXPECT_EQ(ImageDeB->GetNotificationsCS()->TableauProxies(-1).size(), 1u);
  Notifier(3);
  EXPECT_EQ(abonne->Recues, (std::vector<int32_t>{1, 2, 3}));
  // Never answered.
  EXPECT_TRUE(std::none_of(Canaux[0]->CoteA->Transmis.begin(), Canaux[0]->CoteA->Transmis.end(),
                           [](const auto& m) { return (m.Flags & kMessageReponse) != 0; }));

  // Unloaded: the proxies go, and notifications wait again.
  ImageDeB->DechargerProxies(&global);
  EXPECT_FALSE(ImageDeB->ProxiesCharges());
  EXPECT_TRUE(ImageDeB->GetNotificationsCS()->TableauProxies(-1).empty());
  Notifier(4);
  EXPECT_EQ(abonne->Recues, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(ImageDeB->NombreNotificationsEnAttente(), 1u);
  ImageDeB->ViderNotificationsCSEnAttente();
  EXPECT_EQ(ImageDeB->NombreNotificationsEnAttente(), 0u);
}

TEST_F(InterlocuteurImagesTest, ServicesIntegresEtContraintesAuChargement) {
  // Every interlocutor but an image offers its two built-in services.
  for (const auto& interlocuteur : {A, B}) {
    EXPECT_TRUE(interlocuteur->GetServices()->ProxyRecense(IServiceGestionProxies::IID));
    EXPECT_TRUE(interlocuteur->GetServices()->ProxyRecense(IServiceVerificationContraintesApplicatives::IID));
  }
  EXPECT_FALSE(ImageDeB->GetServices()->ProxyRecense(IServiceGestionProxies::IID));
  const IPtr<IProxyServiceInvocable> contraintes =
      B->GetServices()->GetProxy(IServiceVerificationContraintesApplicatives::IID);
  EXPECT_EQ(contraintes->GetTypesClients(), kTousTypesClients);
  auto* generique = dynamic_cast<TProxyGeneriqueServiceInvocable*>(contraintes.Get());
  ASSERT_TRUE(generique);
  EXPECT_EQ(generique->GetInfoService()->MethodeParNom(u"VerifierContraintesApplicatives")->AutorisationsSpeciales,
            256u);
  EXPECT_EQ(B->GetServices()->GetProxy(IServiceGestionProxies::IID)->GetTypesClients(), 0x80000000u);

  auto abonne = Creer<TAbonneInterlocuteurEssai>();
  B->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(abonne));
  // Kind 8196 matches no service but the constraint one, which is called
  // once loaded, by the calling process's image of B.
  Charger(nullptr);
  EXPECT_TRUE(ImageDeB->ProxiesCharges());
  EXPECT_EQ(ImageDeB->GetServices()->TableauProxies(kTousTypesClients).size(), 1u);
  EXPECT_TRUE(ImageDeB->GetServices()->ProxyRecense(IServiceVerificationContraintesApplicatives::IID));
  EXPECT_EQ(abonne->Verifies, std::vector<TGUID>{ImageDeB->GetIdentifiant()});
  // Loading again, refused this time.
  ImageDeB->DechargerProxies(nullptr);
  abonne->Refuses = {ImageDeB->GetIdentifiant()};
  OffrirNotifications();
  Notifier(1);
  String classe;
  try {
    Charger(nullptr);
    ADD_FAILURE() << "loading accepted";
  } catch (const Exception& e) {
    classe = NomClasseException(e);
    EXPECT_EQ(e.Message(), u"contraintes non respectées");
  }
  EXPECT_EQ(classe, u"EExceptionSerialisable");
  EXPECT_FALSE(ImageDeB->ProxiesCharges());
  EXPECT_TRUE(ImageDeB->GetServices()->TableauProxies(kTousTypesClients).empty());
  EXPECT_TRUE(ImageDeB->GetNotificationsCS()->TableauProxies(-1).empty());
  EXPECT_EQ(ImageDeB->NombreNotificationsEnAttente(), 1u);
  B->GetAbonnes()->RetirerAbonne(IPtr<IInterface>(abonne));
}

TEST_F(InterlocuteurImagesTest, ChargementEnEchecLaisseLesListesVides) {
  // B offers no service, not even its proxy-management one.
  B->GetServices()->Vider();
  OffrirNotifications();
  Notifier(1);
  EXPECT_FALSE(MessageLeve([&] { Charger(nullptr); }).empty());
  EXPECT_FALSE(ImageDeB->ProxiesCharges());
  EXPECT_TRUE(ImageDeB->GetNotificationsCS()->TableauProxies(-1).empty());
  EXPECT_EQ(ImageDeB->NombreNotificationsEnAttente(), 1u);
  // Not an image, or no longer active: nothing to load.
  EXPECT_NO_THROW(A->ChargerProxies(nullptr));
  ImageDeB->Activer(false);
  EXPECT_NO_THROW(Charger(nullptr));
  EXPECT_FALSE(ImageDeB->ProxiesCharges());
}

TEST_F(InterlocuteurImagesTest, ConnecteurDeLInterlocuteurEtDeSesImages) {
  EXPECT_FALSE(A->ConnecteurConnecte());
  A->ActiverConnecteur(true);
  EXPECT_TRUE(A->ConnecteurConnecte());
  EXPECT_EQ(A->GetFabriqueInvocateurs(), ConnecteurEssai->Fabrique);
  // The image uses its creator's connector for its invoker factory only.
  EXPECT_FALSE(ImageDeB->ConnecteurConnecte());
  EXPECT_FALSE(ImageDeB->GetConnecteur());
  EXPECT_EQ(ImageDeB->GetFabriqueInvocateurs(), ConnecteurEssai->Fabrique);
  const int bascules = ConnecteurEssai->Bascules;
  ImageDeB->ActiverConnecteur(false);
  EXPECT_EQ(ConnecteurEssai->Bascules, bascules);
  EXPECT_TRUE(ConnecteurEssai->Actif);
  // Deactivated, A switches its connector off; switched on, it is active again.
  A->Activer(false);
  EXPECT_FALSE(ConnecteurEssai->Actif);
  A->ActiverConnecteur(true);
  EXPECT_TRUE(A->EstActif());
  A->Fermer();
  EXPECT_FALSE(A->GetConnecteur());
  EXPECT_FALSE(A->GetFabriqueInvocateurs());
}

}  // namespace
}  // namespace ql::test_InterlocuteurTest
