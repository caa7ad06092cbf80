/*
 * Drives the routing between interlocutors A, B and sometimes C, joined by in-memory channels and
 * timed by a manual clock. A call takes an exchange number from A's response manager, crosses the
 * channel, runs the target's service proxy and brings the response or the exception back to the
 * waiting subscriber before it returns, so the tests check results at once. Routes are needed in
 * both directions, since a response is routed like a request. Each channel end records what it
 * transmits, and Injecter puts a hand-made message on the channel, for cases that RouterRequete
 * would not produce.
 */
#include "comm/Interlocuteur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "comm/InvocateurBoucleLocale.h"
#include "framework/base/ValeurJson.h"
#include "framework/invocation/I_ProxyServiceInvocable.h"
#include "framework/invocation/Interlocuteurs.h"
#include "framework/invocation/ProxyServiceInvocable.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/ObjetSerialisable.h"
#include "framework/serialisation/resultats/RefJsonObject.h"
#include "tests/comm/CanalMemoire.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/MessageLeve.h"
#include "tests/framework/serialisation/resultats/OctetsBinaires.h"

namespace ql::test_InterlocuteurTest {
namespace {

using test::TBoutCanalMemoire;
using test::TCanalMemoire;
using test::THorlogeManuelle;

constexpr TGUID kGuidService = QL_GUID("{4F1B3C2A-8E6D-4A7B-9C10-2D3E4F5A6B7C}");
// Has no route and names no service in these tests, so it serves as an unknown source or target.
constexpr TGUID kGuidInconnu = QL_GUID("{0A0B0C0D-1111-2222-3333-444455556666}");

// A service that records who called it (as the interlocutor running it
// names the caller) and answers two bytes, or raises Echec when set.
class TProxyEssai : public TProxyServiceInvocable {
  QL_CLASSE(TProxyEssai, TProxyServiceInvocable)

 public:
  TProxyEssai() : TProxyServiceInvocable(kGuidService, kTousTypesClients, false) {}

  bool EstSansSortie() override { return false; }
  std::vector<uint8_t> Invoquer(int32_t, const IPtr<IContexteSerialisation>& AContexte,
                                const std::vector<uint8_t>& AParametres, uint32_t AAutorisations,
                                const IPtr<IJournalInvocationsServices>&) override {
    // Gives null when the context's interlocutor is not a TInterlocuteur; the caller is then
    // recorded as the null GUID.
    auto* interlocuteur = dynamic_cast<TInterlocuteur*>(InterlocuteurDuContexte(AContexte).Get());
    Appelants.push_back(interlocuteur ? interlocuteur->GetIdAppelant() : TGUID{});
    Parametres = AParametres;
    Autorisations = AAutorisations;
    // Comes after the recording, so a refused call still leaves its trace in Appelants. The
    // exception thrown here becomes the exchange's response.
    if (VerifierContraintes && interlocuteur) interlocuteur->VerifierContraintesApplicatives();
    if (Echec) throw EArgumentException(*Echec);
    return {0xAB, 0xCD};
  }

  std::vector<TGUID> Appelants;
  std::vector<uint8_t> Parametres;
  uint32_t Autorisations = 0;
  std::optional<String> Echec;
  bool VerifierContraintes = false;
};

// What a waiting caller received.
class TAbonneEssai : public TImplemente<TObjetInterfacable, IAbonneReponseServiceInvocable> {
 public:
  TAbonneEssai() : TImplemente(true) {}
  void SurReponse(int32_t, int64_t, const std::vector<uint8_t>& AReponse, uint32_t,
                  const IPtr<IContexteSerialisation>&) override {
    Reponses.push_back(AReponse);
  }
  // The exception is destroyed when this method returns, so its class name and message are copied.
  void SurException(std::unique_ptr<Exception> AException) override {
    ClasseException = AException->ClassName();
    MessageException = AException->Message();
  }
  void SurFin(bool AEchec, StringView AMessage) override {
    Fini = true;
    Echec = AEchec;
    MessageFin = String(AMessage);
  }

  std::vector<std::vector<uint8_t>> Reponses;
  String ClasseException;
  String MessageException;
  // Stays false while the exchange is pending, which is how the tests tell a dropped message from
  // an answered one.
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
    // Both share the manual clock, so a timed block expires only when a test moves the time.
    A = Creer<TInterlocuteur>(0x8, nullptr, Horloge);
    B = Creer<TInterlocuteur>(0x2000, nullptr, Horloge);
    Service = Creer<TProxyEssai>();
    B->GetServices()->AjouterProxy(Service);
    // CoteA is the end A sends into and CoteB the end B sends into. So CoteA->Transmis lists what
    // A sent, and CoteA->Injecter delivers a message to B as if it came from A's side.
    CanalAB = std::make_unique<TCanalMemoire>(A.Get(), B.Get());
    A->AjouterRoute(B->GetIdentifiant(), CanalAB->CoteA);
    B->AjouterRoute(A->GetIdentifiant(), CanalAB->CoteB);
  }
  void TearDown() override {
    // C exists only in the tests that call AjouterC.
    for (auto& interlocuteur : {A, B, C}) if (interlocuteur) interlocuteur->Fermer();
  }

  // A new exchange of A awaited by a new subscriber.
  int32_t Attendre(IPtr<TAbonneEssai>& AAbonne) {
    AAbonne = Creer<TAbonneEssai>();
    // The number returned ties the subscriber to its exchange: it must go into the request, and
    // the response finds the subscriber by it.
    return A->GetGestionnaireReponses()->Abonner(AAbonne);
  }
  // Sends method index 3, three parameter bytes and no annex data.
  void Appeler(const TGUID& ACible, int32_t ANumero, uint32_t AFlags = 0) {
    A->RouterRequete(A->GetIdentifiant(), ACible, ANumero, AFlags, kGuidService, 3, Octets({1, 2, 3}), {});
  }
  // Adds C behind B: A — B — C, with A knowing C through its channel to B.
  void AjouterC() {
    C = Creer<TInterlocuteur>(0x100, nullptr, Horloge);
    // C offers the same proxy object as B, so Service records the calls made to either.
    C->GetServices()->AjouterProxy(Service);
    CanalBC = std::make_unique<TCanalMemoire>(B.Get(), C.Get());
    B->AjouterRoute(C->GetIdentifiant(), CanalBC->CoteA);
    C->AjouterRoute(B->GetIdentifiant(), CanalBC->CoteB);
    // Without this route C could run A's request but not answer it. The response goes to B first,
    // which passes it on along its own route to A.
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
    // The exchange is already over here: nothing has to be pumped.
    ASSERT_EQ(abonne->Reponses.size(), 1u);
    EXPECT_EQ(abonne->Reponses[0], Octets({0xAB, 0xCD}));
    EXPECT_TRUE(abonne->Fini);
    // C also names A, not the B that relayed the request: the source travels with the message.
    EXPECT_EQ(Service->Appelants.back(), A->GetIdentifiant());
    EXPECT_EQ(Service->Parametres, Octets({1, 2, 3}));
    // Received from a channel: the request bit is off, the channel bit on.
    EXPECT_EQ(Service->Autorisations, kMessageVenuDUnCanal);
  }
  // The first message A sent is its request to B. It leaves with the request bit alone; the
  // receiving side adds the channel bit seen above.
  const auto& requete = CanalAB->CoteA->Transmis.front();
  EXPECT_EQ(requete.Flags, kMessageRequete);
  EXPECT_EQ(requete.Donnees, EcrireRequeteInterlocuteur(kGuidService, 3, Octets({1, 2, 3}), {}));
}

TEST_F(InterlocuteurTest, LeGenreEstLePremierBitDansLOrdreFixe) {
  EXPECT_EQ(GenreMessage(0x4 | 0x1), 0x1u);
  // Neither the lowest nor the highest bit wins by its value: 0x4000 comes before 0x4 here, yet
  // 0x8 comes before 0x200000 below.
  EXPECT_EQ(GenreMessage(0x4 | 0x4000), 0x4000u);
  EXPECT_EQ(GenreMessage(0x8 | 0x200000), 0x8u);
  EXPECT_EQ(GenreMessage(0x400000 | 0x200000), 0x200000u);
  // Bits that name no kind give 0, which the receiver rejects as an incorrect request.
  EXPECT_EQ(GenreMessage(0x1000 | 0x10), 0u);
}

TEST_F(InterlocuteurTest, LongueursDesMessagesVerifiees) {
  const String requeteIncorrecte = u"La requête a un format incorrect.";
  const String reponseIncorrecte = u"La réponse a un format incorrect.";
  std::vector<uint8_t> requeteVide = EcrireRequeteInterlocuteur(kGuidService, 3, {}, {});
  // The service GUID takes 16 bytes and the method index 4, which puts the first length field at
  // byte 20.
  ASSERT_EQ(requeteVide.size(), 28u);
  std::vector<uint8_t> plusUn = requeteVide;
  plusUn.push_back(0);
  std::vector<uint8_t> moinsUn(requeteVide.begin(), requeteVide.end() - 1);
  std::vector<uint8_t> longueurMensongere = EcrireRequeteInterlocuteur(kGuidService, 3, Octets({1}), {});
  // Overwrites both ends of the length field, giving FF 00 00 FF. That reads the same in either
  // byte order: negative when signed, over four billion when not, and in both cases far from the
  // single byte present.
  longueurMensongere[20] = 0xFF;
  longueurMensongere[23] = 0xFF;
  // The content of a response starts at byte 5, so an empty one is five bytes long; the two cases
  // have four and six.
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
    // Service keeps its records from one case to the next, so each case compares with the count
    // before it.
    const size_t appels = Service->Appelants.size();
    String leve;
    try {
      // The exchange number is 0, which is not answered, so a format error can only show as an
      // exception thrown back through Injecter.
      CanalAB->CoteA->Injecter(A->GetIdentifiant(), B->GetIdentifiant(), 0, c.Flags, c.Donnees);
    } catch (const EExceptionSerialisable& e) {
      leve = e.Message();
    }
    EXPECT_EQ(leve, c.Erreur);
    // An accepted request runs the service exactly once, and a malformed one must be refused
    // before it reaches the service.
    if (c.Flags == kMessageRequete) {
      EXPECT_EQ(Service->Appelants.size(), appels + (c.Erreur.empty() ? 1 : 0));
    }
  }
}

TEST_F(InterlocuteurTest, EchangeZeroOuSansReponseJamaisRepondu) {
  // Two ways of asking for no answer: exchange number 0, or a real number with the no-response
  // flag.
  for (const auto& [numero, flags] : {std::pair{0, 0u}, std::pair{5, kAutorisationSansReponse}}) {
    const size_t reponses = CanalAB->CoteB->Transmis.size();
    // The service fails here, and even its exception must not produce a response.
    Service->Echec = u"refusé";
    CanalAB->CoteA->Injecter(A->GetIdentifiant(), B->GetIdentifiant(), numero, kMessageRequete | flags,
                             EcrireRequeteInterlocuteur(kGuidService, 3, {}, {}));
    Service->Echec.reset();
    // The same holds for a routing failure: the target is unknown, and B stays silent.
    CanalAB->CoteA->Injecter(A->GetIdentifiant(), kGuidInconnu, numero, kMessageRequete | flags,
                             EcrireRequeteInterlocuteur(kGuidService, 3, {}, {}));
    EXPECT_EQ(CanalAB->CoteB->Transmis.size(), reponses);
  }
}

TEST_F(InterlocuteurTest, SourceInconnueVenueDUnCanalReponduAussitotParLeMemeCanal) {
  // B has no route to this source, so the refusal can only go back through the channel that
  // brought the request.
  CanalAB->CoteA->Injecter(kGuidInconnu, B->GetIdentifiant(), 7, kMessageRequete | 0x20,
                           EcrireRequeteInterlocuteur(kGuidService, 3, {}, {}));
  ASSERT_EQ(CanalAB->CoteB->Transmis.size(), 1u);
  const auto& reponse = CanalAB->CoteB->Transmis[0];
  EXPECT_EQ(reponse.Source, B->GetIdentifiant());
  EXPECT_EQ(reponse.Cible, kGuidInconnu);
  EXPECT_EQ(reponse.Numero, 7);
  // The request's 0x20 comes back, with 0x8 added.
  EXPECT_EQ(reponse.Flags, 0x28u);
  // A first byte of 1 announces an exception; its serialised form starts at byte 5.
  ASSERT_EQ(reponse.Donnees[0], 1);
  auto exception = ExceptionDepuisOctets(std::vector<uint8_t>(reponse.Donnees.begin() + 5, reponse.Donnees.end()));
  EXPECT_EQ(exception->ClassName(), u"ERoutageImpossibleSilencieux");
  EXPECT_EQ(exception->Message(), u"Routage impossible depuis " + kGuidInconnu.EnTexte());
  // The source is checked before the service runs.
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
  // Shows that the channel works for a known target, so the refusal below comes from the target
  // alone.
  A->RouterRequete(A->GetIdentifiant(), B->GetIdentifiant(), numero, 0, kGuidService, 3, {}, {});
  ASSERT_EQ(distant->Reponses.size(), 1u);
  IPtr<TAbonneEssai> viaB;
  // The source is A, for which B has a route: the refusal follows it and reaches the subscriber
  // registered under this number.
  CanalAB->CoteA->Injecter(A->GetIdentifiant(), kGuidInconnu, Attendre(viaB), kMessageRequete,
                           EcrireRequeteInterlocuteur(kGuidService, 3, {}, {}));
  EXPECT_EQ(viaB->ClasseException, u"ERoutageImpossibleSilencieux");
  EXPECT_EQ(viaB->MessageException, u"Routage impossible vers " + kGuidInconnu.EnTexte());
}

TEST_F(InterlocuteurTest, ReponseSansRouteAbandonnee) {
  IPtr<TAbonneEssai> abonne;
  const int32_t numero = Attendre(abonne);
  // A response that cannot be routed is dropped without an exception, as nobody waits for an
  // answer to it.
  EXPECT_NO_THROW(B->RouterReponse(B->GetIdentifiant(), kGuidInconnu, numero, 0, 0, Octets({1})));
  // The subscriber is still waiting at this point: the response sent above went to an unknown
  // target.
  A->RetirerRoute(B->GetIdentifiant());
  EXPECT_NO_THROW(CanalAB->CoteB->Injecter(B->GetIdentifiant(), A->GetIdentifiant(), numero, kMessageReponse,
                                           EcrireReponseInterlocuteur(0, Octets({1}))));
  // Only the source is unknown to A now: the response still reaches its caller.
  EXPECT_EQ(abonne->Reponses.size(), 1u);
  IPtr<TAbonneEssai> autre;
  const int32_t numeroAutre = Attendre(autre);
  B->RetirerRoute(A->GetIdentifiant());
  B->RouterReponse(B->GetIdentifiant(), A->GetIdentifiant(), numeroAutre, 0, 0, Octets({1}));
  // The response was dropped at B, so this exchange stays pending instead of ending with an error.
  EXPECT_FALSE(autre->Fini);
}

TEST_F(InterlocuteurTest, InterruptionRenvoyeeSansTraverserLeCanal) {
  IPtr<TAbonneEssai> abonne;
  const int32_t numero = Attendre(abonne);
  // A turns the interruption into an exception for its own subscriber. B is not told that the
  // caller has stopped waiting.
  A->InterrompreAttente(A->GetIdentifiant(), B->GetIdentifiant(), numero, 0, u"Trop long");
  EXPECT_TRUE(CanalAB->CoteA->Transmis.empty());
  EXPECT_EQ(abonne->ClasseException, u"EInterruptionAttenteReponse");
  EXPECT_EQ(abonne->MessageException, u"Trop long");
  // At its destination it is sent back too.
  IPtr<TAbonneEssai> local;
  const int32_t numeroLocal = Attendre(local);
  // Here the target is A itself, so no channel could be involved; the subscriber gets its
  // exception all the same.
  A->InterrompreAttente(A->GetIdentifiant(), A->GetIdentifiant(), numeroLocal, 0, u"Ici");
  EXPECT_EQ(local->MessageException, u"Ici");
}

TEST_F(InterlocuteurTest, BlocagesPermanentsEtTemporaires) {
  // Makes a fresh call and returns the message of the refusal, or an empty string when the call
  // was served.
  const auto MessageRecu = [&] {
    IPtr<TAbonneEssai> abonne;
    Appeler(B->GetIdentifiant(), Attendre(abonne));
    return abonne->MessageException;
  };
  // Two minutes are 120000 ms on the manual clock. The limit is inclusive: the source is still
  // blocked at exactly +120000 and free again at +120001.
  B->BloquerSource(A->GetIdentifiant(), 2, u"Deux minutes");
  EXPECT_EQ(MessageRecu(), u"Deux minutes");
  Horloge->Maintenant += 120000;
  EXPECT_EQ(MessageRecu(), u"Deux minutes");
  Horloge->Maintenant += 1;
  EXPECT_EQ(MessageRecu(), u"");
  // A duration of 0 blocks for good. The clock then jumps by 2^40 ms, about 35 years, and the
  // block still holds.
  B->BloquerSource(A->GetIdentifiant(), 0, u"Toujours");
  Horloge->Maintenant += int64_t{1} << 40;
  EXPECT_EQ(MessageRecu(), u"Toujours");
  EXPECT_EQ(MessageRecu(), u"Toujours");
}

TEST_F(InterlocuteurTest, DesactivationTermineLesEchangesEnAttente) {
  IPtr<TAbonneEssai> premier, second;
  // No request is sent for these two: a registered subscriber is enough to be told of the closing.
  Attendre(premier);
  Attendre(second);
  A->Activer(false);
  for (const auto& abonne : {premier, second}) {
    EXPECT_TRUE(abonne->Fini);
    EXPECT_TRUE(abonne->Echec);
    EXPECT_EQ(abonne->MessageFin, u"Le canal de communication a été fermé.");
  }
  EXPECT_FALSE(A->EstActif());
  // Once A is inactive, a new call throws in the caller itself instead of reaching a subscriber.
  EXPECT_EQ(MessageLeve([&] { Appeler(B->GetIdentifiant(), 1); }), u"Le canal de communication a été fermé.");
}

// A peer speaks only for itself and what lies beyond its channel: forging the
// source of another peer, or of an interlocutor of the receiving process, is
// refused, and the routes of those it named stay as they were.
TEST_F(InterlocuteurTest, SourceUsurpeeRefusee) {
  AjouterC();  // C is a second peer of B
  IPtr<TInterlocuteur> local = Creer<TInterlocuteur>(0x2, nullptr, Horloge);
  // This route leads straight to an interlocutor of B's own process, with no channel between.
  B->AjouterRoute(local->GetIdentifiant(), local);
  // The three identities forged from A's side are another peer, an interlocutor local to B, and B
  // itself.
  for (const TGUID& usurpe : {C->GetIdentifiant(), local->GetIdentifiant(), B->GetIdentifiant()}) {
    const size_t envois = CanalAB->CoteB->Transmis.size();
    CanalAB->CoteA->Injecter(usurpe, B->GetIdentifiant(), 9, kMessageRequete,
                             EcrireRequeteInterlocuteur(kGuidService, 3, {}, {}));
    EXPECT_TRUE(Service->Appelants.empty());
    // The refusal goes back down the channel the message came from, although it is addressed to
    // the forged identity, which can be reached by another way.
    ASSERT_EQ(CanalAB->CoteB->Transmis.size(), envois + 1);
    const auto& refus = CanalAB->CoteB->Transmis.back();
    EXPECT_EQ(refus.Cible, usurpe);
    auto exception = ExceptionDepuisOctets(std::vector<uint8_t>(refus.Donnees.begin() + 5, refus.Donnees.end()));
    EXPECT_EQ(exception->Message(), u"Routage impossible depuis " + usurpe.EnTexte());
    // A forged response is dropped.
    CanalAB->CoteA->Injecter(usurpe, B->GetIdentifiant(), 9, kMessageReponse, EcrireReponseInterlocuteur(0, {}));
  }
  // Nothing went to C, although the forged messages named it and B has a route to it.
  EXPECT_TRUE(CanalBC->CoteA->Transmis.empty());
  EXPECT_EQ(B->GetInterlocuteursConnectes().size(), 1u);
  IPtr<TAbonneEssai> abonne;
  // A genuine call from A to C still passes through B, so the forgeries did not divert C's route.
  Appeler(C->GetIdentifiant(), Attendre(abonne));
  EXPECT_EQ(abonne->Reponses.size(), 1u);
  EXPECT_EQ(Service->Appelants.back(), A->GetIdentifiant());
  // TearDown closes only A, B and C.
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
  // Type, identifier and roles come from the interlocutor and "canal" from the object given at
  // construction. The roles are written as a number: 0x2000 is 8192.
  EXPECT_EQ(descripteur.size(), 4u);
  interlocuteur->Fermer();
}

// While it runs, calls the callback its caller lent under Numero, then
// releases it.
class TProxyAppelantCallback : public TProxyEssai {
  QL_CLASSE(TProxyAppelantCallback, TProxyEssai)

 public:
  int32_t Numero = 0;
  std::vector<uint8_t> Invoquer(int32_t AIndice, const IPtr<IContexteSerialisation>& AContexte,
                                const std::vector<uint8_t>& AParametres, uint32_t AAutorisations,
                                const IPtr<IJournalInvocationsServices>& AJournal) override {
    std::vector<uint8_t> ignore;
    IPtr<IInterlocuteur> ici = InterlocuteurDuContexte(AContexte);
    // The call goes to the caller of the current request, so it is made before this method
    // returns, while that caller is known.
    ici->CreerInvocateurCallback(Numero)->Invoquer(ignore, kGuidService, 4, Octets({5}), 0, false);
    // This special index releases the callback: the lender's subscriber is told that it is
    // finished, without failure.
    ici->CreerInvocateurCallback(Numero)->Invoquer(ignore, kGuidService, kIndiceFinAbonnementCallback, {}, 0, false);
    return TProxyEssai::Invoquer(AIndice, AContexte, AParametres, AAutorisations, AJournal);
  }
};

// A callback lent by A is called by B while B runs A's request: the call goes
// back through the channel to the subscriber A registered under its number.
TEST_F(InterlocuteurTest, CallbackRevientALAbonneDeLAppelant) {
  IPtr<TAbonneEssai> callback;
  // A callback number is an ordinary subscription number of A's response manager, the same kind
  // that an exchange uses.
  const int32_t numeroCallback = Attendre(callback);
  auto proxy = Creer<TProxyAppelantCallback>();
  proxy->Numero = numeroCallback;
  // This proxy carries the same GUID as the fixture's service and takes its place in B, so the
  // call below runs this one.
  B->GetServices()->AjouterProxy(proxy);
  IPtr<TAbonneEssai> abonne;
  Appeler(B->GetIdentifiant(), Attendre(abonne));
  ASSERT_EQ(callback->Reponses.size(), 1u);
  // The callback's parameters arrive at the subscriber as if they were a response.
  EXPECT_EQ(callback->Reponses[0], Octets({5}));
  EXPECT_TRUE(callback->Fini);
  EXPECT_FALSE(callback->Echec);
  EXPECT_EQ(abonne->Reponses.size(), 1u);
  // The callback left B while the request was still running, so it comes before the response among
  // B's messages.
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
    // Recorded before the decision, so the list also shows checks that this subscriber did not
    // refuse.
    Verifies.push_back(AIdInterlocuteurImage);
    // AException is shared by the subscribers: one that is already filled is left alone, so the
    // first refusal is the one the caller receives.
    if (AException.empty() && std::find(Refuses.begin(), Refuses.end(), AIdInterlocuteurImage) != Refuses.end())
      AException = ExceptionEnOctets(EExceptionSerialisable(u"contraintes non respectées"));
  }
  void SurAjoutIdentifiantImage(const TGUID&) override {}
  void SurSuppressionIdentifiantImage(const TGUID&) override {}
  void SurTrace(const String&) override {}
  void SurErreur(const IPtr<IInterlocuteur>&, const String&, bool) override {}
  void SurEnvoiNotification(const IPtr<IInterlocuteur>&, const TGUID&, int32_t, bool& AAutoriserEnvoi) override {
    ++Demandes;
    // Only turns the permission off and does not set it to true, so a refusal by another
    // subscriber would stand.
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
  // A targeted notification for anyone but the target set is refused.
  EXPECT_FALSE(A->AutoriserEnvoiNotification(autre, kMessageNotificationCiblee));
  EXPECT_TRUE(A->AutoriserEnvoiNotification(B->GetIdentifiant(), kMessageNotificationCiblee));
  // Without the targeted flag the target is ignored.
  EXPECT_TRUE(A->AutoriserEnvoiNotification(autre, 0));
  // Four questions were asked but only three reached the subscriber: the one refused because of
  // its target stopped before it.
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
  // The accepting subscriber is added first, so its consent must not end the check before the
  // refusing one is asked.
  for (const auto& abonne : {accepte, refuse}) B->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(abonne));
  Service->VerifierContraintes = true;

  IPtr<TAbonneEssai> appelA;
  Appeler(B->GetIdentifiant(), Attendre(appelA));
  EXPECT_TRUE(appelA->Reponses.empty());
  // The exception thrown inside B's service crosses the channel and keeps its class and message.
  EXPECT_EQ(appelA->ClasseException, u"EExceptionSerialisable");
  EXPECT_EQ(appelA->MessageException, u"contraintes non respectées");

  // Outside a request the caller is null, and nobody refuses it.
  EXPECT_NO_THROW(B->VerifierContraintesApplicatives());
  // Two checks in order: the one made during A's request, then the direct call, for which the
  // caller is the null GUID.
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
  // Serialising starts a new list of callbacks, so the older subscription no longer belongs to the
  // next call.
  EXPECT_TRUE(A->SerialiserDonneesAnnexes(0).empty());  // no manager: nothing, and the list is reset
  Attendre(recent);
  A->SetGestionDonneesAnnexes(Creer<TDonneesAnnexesEnEchec>());
  // The failure has two effects: it is thrown to the caller, and it ends the callbacks taken since
  // the last reset, as the request that would have carried them will not leave.
  EXPECT_EQ(MessageLeve([&] { A->SerialiserDonneesAnnexes(0); }), u"annexes illisibles");
  EXPECT_TRUE(recent->Fini);
  EXPECT_EQ(recent->MessageFin, u"annexes illisibles");
  // This callback was lent before the reset and stays usable.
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
  // Registered so that the class can be found by name. With an unknown name the test below could
  // pass without proving that the refusal concerns the kind of class.
  TInitialisationInterlocuteurTest() { QL_DECLARER_META_INFO_CLASSE(TObjetCompteInterlocuteur); }
} const InitialisationInterlocuteurTest;

// The payload of an error response names its class: one that is not an
// exception is refused before anything is made, and the caller gets nothing.
TEST_F(InterlocuteurTest, ExceptionDUneClasseNonExceptionRefusee) {
  IPtr<TAbonneEssai> abonne;
  const int32_t numero = Attendre(abonne);
  // The counter is static, so it is reset before the message is injected.
  TObjetCompteInterlocuteur::Instances = 0;
  // The 1 marks the response as an exception, and its content is a serialised class name, written
  // in upper case.
  CanalAB->CoteB->Injecter(B->GetIdentifiant(), A->GetIdentifiant(), numero, kMessageReponse,
                           EcrireReponseInterlocuteur(1, tests::Chaine("TOBJETCOMPTEINTERLOCUTEUR")));
  EXPECT_EQ(TObjetCompteInterlocuteur::Instances, 0);
  EXPECT_EQ(abonne->ClasseException, u"");
  // The message is dropped without an error, so the exchange stays pending.
  EXPECT_FALSE(abonne->Fini);
}

}  // namespace
}  // namespace ql::test_InterlocuteurTest
