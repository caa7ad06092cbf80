/*
 * Sends calls from one interlocutor to another over in-memory channels, and checks what leaves,
 * what comes back and what is raised. For ordinary calls, A calls B through a bench whose relay
 * can hold messages back and whose wait runs a hook, so a test can act in the middle of a blocking
 * call and then release the response. For callbacks the direction turns round: B invokes, and a
 * subscriber registered on A under an exchange number receives. Notifications use interlocutors
 * built in the test, since they need several images and a subscriber that can refuse one.
 */
#include "comm/interlocuteurs/InvocateursInterlocuteur.h"

#include <gtest/gtest.h>

#include "comm/interlocuteurs/GestionAttenteMaxInterlocuteur.h"
#include "framework/invocation/interlocuteurs/AbonneInterlocuteurSansEffet.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/serialisation/MetaInfo.h"
#include "tests/comm/interlocuteurs/BancInvocateurs.h"
#include "tests/comm/interlocuteurs/InterlocuteurAvecImages.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test {
QL_SERVICE_INVOCABLE_IMPLEMENTATION(IServiceDistant)
}  // namespace ql::test

namespace ql::test_InvocateursInterlocuteurTest {
namespace {

using test::IServiceDistant;
using test::TBancInvocateurs;
using test::TCanalMemoire;

// The constructor of this namespace-scope constant runs during static initialisation, so the
// exception class is declared before the tests start. The call to Echouer(1) depends on it: it
// expects EDistantSerialisable back under its own name.
struct TInitialisationEssais {
  TInitialisationEssais() { QL_DECLARER_META_INFO_CLASSE(test::EDistantSerialisable); }
} const InitialisationEssais;

// The message and class of what AAppel raises.
struct TLeve {
  String Classe;
  String Message;
};
// The exception is caught by reference, so ClassName answers for the class really raised and not
// for the base. If nothing is raised, a failure is recorded and two empty strings are returned, so
// the test goes on. An exception that does not derive from Exception is not caught here.
template <class F>
TLeve Lever(F AAppel) {
  try {
    AAppel();
  } catch (const Exception& e) {
    return {e.ClassName(), e.Message()};
  }
  ADD_FAILURE() << "nothing raised";
  return {};
}

// Googletest builds a new fixture for each test, so the counters, the held messages and the hooks
// of the bench never pass from one test to the next.
class InvocateursInterlocuteurTest : public ::testing::Test {
 protected:
  // The parameters of Doubler(21), as a proxy writes them.
  void SetUp() override {
    // The result of this call is not checked here. It is made for the request it leaves as the
    // last message sent by A's end of the channel.
    Banc.Client(Banc.Fabrique())->Doubler(21);
    const std::vector<uint8_t>& requete = Banc.Canal.CoteA->Transmis.back().Donnees;
    // Invoquer is given the parameters without a request header, so the header is cut off the
    // captured message. What remains can be replayed by Envoyer with flags that a proxy would not
    // set.
    ParametresDoubler.assign(requete.begin() + kTailleEnTeteRequete, requete.end());
    // The capture above already counted as one call on the service. Without this reset, a test
    // expecting Appels to be 1 after its own call would find 2.
    Banc.Service->Appels = 0;
  }
  // Doubler(21) sent through a service invoker of A toward B.
  std::vector<uint8_t> Envoyer(const IPtr<IInvocateurService>& AInvocateur, uint32_t AFlags, bool AUnSens) {
    // The vector starts with one marker byte so that an empty result proves that Invoquer cleared
    // it, and not merely that it was left alone.
    std::vector<uint8_t> reponse{0xEE};
    AInvocateur->Invoquer(reponse, IServiceDistant::IID, test::kSlotDoubler, ParametresDoubler, AFlags, AUnSens);
    return reponse;
  }

  std::vector<uint8_t> ParametresDoubler;

  TBancInvocateurs Banc;
};

// Both failures cross the channel as responses and are raised again at the caller. Echouer(1)
// raises the class declared at the top and keeps its name, while the class raised by Echouer(2) is
// replaced by EExceptionRendueSerialisable, with its message kept.
TEST_F(InvocateursInterlocuteurTest, UnAppelBloquantRendSonResultatOuLExceptionDeLAppele) {
  IPtr<IServiceDistant> distant = Banc.Client(Banc.Fabrique());
  EXPECT_EQ(distant->Doubler(21), 42);
  EXPECT_EQ(Banc.Service->Appels, 1);
  // Without a supervisor the wait has no wake-up period; the response came
  // during the send, so it did not have to wait at all.
  EXPECT_TRUE(Banc.Attente->Periodes.empty());

  const TLeve serialisable = Lever([&] { distant->Echouer(1); });
  EXPECT_EQ(serialisable.Classe, u"EDistantSerialisable");
  EXPECT_EQ(serialisable.Message, u"Quota dépassé");
  const TLeve etrangere = Lever([&] { distant->Echouer(2); });
  EXPECT_EQ(etrangere.Classe, u"EExceptionRendueSerialisable");
  EXPECT_EQ(etrangere.Message, u"panne");
  // Every exchange is over.
  EXPECT_TRUE(Banc.A->GetGestionnaireReponses()->AucunAbonne());
}

TEST_F(InvocateursInterlocuteurTest, UnAppelSansRetourPartAvecLEchangeZeroEtNAttendRien) {
  IPtr<IInvocateurService> invocateur = Banc.Fabrique()->CreerInvocateur(Banc.A, Banc.B->GetIdentifiant(), 0, 0);
  // The relay holds back from here on, so a response to the one-way call, if there were one, would
  // stay counted in NombreRetenus. The zero read at the end therefore shows that B sent none.
  Banc.Relais->Retenir = true;
  EXPECT_TRUE(Envoyer(invocateur, 0, true).empty());
  EXPECT_EQ(Banc.Service->Appels, 1);
  EXPECT_EQ(Banc.Canal.CoteA->Transmis.back().Numero, 0);
  EXPECT_TRUE(Banc.A->GetGestionnaireReponses()->AucunAbonne());
  EXPECT_EQ(Banc.Relais->NombreRetenus(), 0u);
}

// The identifier passed to Client replaces B as the target. No route leads to it, and the failure
// must reach the caller of Doubler as an exception whose text names the target.
TEST_F(InvocateursInterlocuteurTest, UneCibleInconnueLeveRoutageImpossibleChezLAppelant) {
  const TGUID inconnue = QL_GUID("{0A0B0C0D-1111-2222-3333-444455556666}");
  IPtr<IServiceDistant> distant = Banc.Client(Banc.Fabrique(), &inconnue);
  const TLeve leve = Lever([&] { distant->Doubler(1); });
  EXPECT_EQ(leve.Classe, u"ERoutageImpossible");
  EXPECT_EQ(leve.Message, u"Routage impossible vers " + inconnue.EnTexte());
}

TEST_F(InvocateursInterlocuteurTest, UneInterruptionDeLAttenteLeveEAbortSaufAppelNonInterruptible) {
  IPtr<IInvocateurService> invocateur = Banc.Fabrique()->CreerInvocateur(Banc.A, Banc.B->GetIdentifiant(), 0, 0);
  Banc.Relais->Retenir = true;
  // Forcer stays set for both calls of this test. The flag passed to the second one is thus what
  // makes the difference between an interrupted wait and one that goes on.
  Banc.Attente->Forcer = true;
  // The response is held by the relay, so something must release it from within the wait.
  // Otherwise the call that cannot be interrupted would have nothing to end it.
  Banc.Attente->Pas = [&] { Banc.Relais->Liberer(); };
  EXPECT_EQ(MessageLeve<EAbort>([&] { Envoyer(invocateur, 0, false); }),
            u"L'attente a été interrompue avant d'obtenir une réponse.");
  // The interrupted exchange is forgotten: its late response is dropped.
  EXPECT_TRUE(Banc.A->GetGestionnaireReponses()->AucunAbonne());
  Banc.Relais->Liberer();

  // Not interruptible: the wait goes on until the response, here the
  // callee's refusal of a word its method does not expect.
  EXPECT_EQ(MessageLeve([&] { Envoyer(invocateur, kAutorisationAttenteNonInterrompue, false); }),
            u"Accès refusé, les options de sécurité de communication n'ont pas les valeurs attendues.");
}

TEST_F(InvocateursInterlocuteurTest, UneDesactivationPendantLAttenteFinitLAppelCanalFerme) {
  IPtr<IInvocateurService> invocateur = Banc.Fabrique()->CreerInvocateur(Banc.A, Banc.B->GetIdentifiant(), 0, 0);
  Banc.Relais->Retenir = true;
  // A is deactivated from inside its own wait, while the response is still held. The call must
  // then end through the closing, as no response will arrive.
  Banc.Attente->Pas = [&] { Banc.A->Activer(false); };
  EXPECT_EQ(MessageLeve([&] { Envoyer(invocateur, 0, false); }), u"Le canal de communication a été fermé.");
  // A closed interlocutor refuses at once.
  EXPECT_EQ(MessageLeve([&] { Envoyer(invocateur, 0, false); }), u"Le canal de communication a été fermé.");
}

TEST_F(InvocateursInterlocuteurTest, UnAppelSuperviseSInscritPendantSonAttenteEtSeRetire) {
  IPtr<TGestionAttenteMaxInterlocuteur> supervision;
  // The inactivity tick is emptied, so that the number of exchanges read below changes through the
  // call alone.
  struct TSupervision : TGestionAttenteMaxInterlocuteur {
    void TickInactivite() override {}
  };
  supervision = Creer<TSupervision>();
  IPtr<IInvocateurService> invocateur =
      Banc.Fabrique(supervision)->CreerInvocateur(Banc.A, Banc.B->GetIdentifiant(), 0, 0);
  Banc.Relais->Retenir = true;
  size_t inscritsPendantLAttente = 0;
  // The exchange is registered only for as long as the call waits, so it has to be counted from
  // the hook. The count is taken before the release, because the response lets the call finish and
  // withdraw.
  Banc.Attente->Pas = [&] {
    inscritsPendantLAttente = supervision->NombreEchanges();
    Banc.Relais->Liberer();
  };
  EXPECT_FALSE(Envoyer(invocateur, 0, false).empty());
  EXPECT_EQ(inscritsPendantLAttente, 1u);
  EXPECT_EQ(supervision->NombreEchanges(), 0u);
  // With a supervisor the wait gets a wake-up period, 500 here, and a single wait was made.
  // Compare the first test, which has no supervisor and records no period.
  EXPECT_EQ(Banc.Attente->Periodes, std::vector<int64_t>{500});
}

// The third argument of CreerInvocateur decides the kind of invoker: exchange number 0 gives a
// service invoker, and 5 gives a callback invoker.
TEST_F(InvocateursInterlocuteurTest, LaFabriqueDonneUnInvocateurDeCallbackPourUnNumeroDEchange) {
  IPtr<IFabriqueInvocateursInterlocuteurs> fabrique = Banc.Fabrique();
  IPtr<IInvocateurService> service = fabrique->CreerInvocateur(Banc.A, Banc.B->GetIdentifiant(), 0, 0);
  EXPECT_NE(dynamic_cast<TInvocateurServiceInterlocuteur*>(service.Get()), nullptr);
  EXPECT_EQ(service->GetTypeClient(), 8196u);
  EXPECT_EQ(service->GetContexteSerialisation(), Banc.A->ContexteSerialisationEffectif());
  IPtr<IInvocateurService> callback = fabrique->CreerInvocateur(Banc.A, Banc.B->GetIdentifiant(), 5, 0x100000);
  auto* invocateurCallback = dynamic_cast<TInvocateurCallbackInterlocuteur*>(callback.Get());
  ASSERT_NE(invocateurCallback, nullptr);
  // The invoker keeps the word it was given and adds bits of its own: 0x100000 becomes 0x181000,
  // that is 0x100000, 0x80000 and 0x1000 together.
  EXPECT_EQ(invocateurCallback->GetFlags(), 0x181000u);
  EXPECT_TRUE(invocateurCallback->SansAttente());
}

// Callback invokers on B's side call back A, which lent callbacks under
// exchange numbers: what A's subscriber receives.
class TAbonneCallback : public TImplemente<TObjetInterfacable, IAbonneReponseServiceInvocable> {
 public:
  TAbonneCallback() : TImplemente(true) {}
  void SurReponse(int32_t AStatut, int64_t, const std::vector<uint8_t>& AReponse, uint32_t AInfo,
                  const IPtr<IContexteSerialisation>&) override {
    Appels.push_back(AStatut);
    Donnees = AReponse;
    Flags = AInfo;
  }
  void SurException(std::unique_ptr<Exception>) override {}
  void SurFin(bool, StringView) override { ++Fins; }
  // Each response adds its status here, while Donnees and Flags are overwritten and describe the
  // last one. Fins counts the ends, so that a release sent twice would show as 2.
  std::vector<int32_t> Appels;
  std::vector<uint8_t> Donnees;
  uint32_t Flags = 0;
  int Fins = 0;
};

// The slot number given to Invoquer arrives as the status and the parameters arrive as the
// response data: slot 4 with {7, 8} gives AStatut 4 and the same two bytes.
TEST_F(InvocateursInterlocuteurTest, UnCallbackRevientSousSonNumeroPuisSeLibereASaDestruction) {
  IPtr<TAbonneCallback> abonne = Creer<TAbonneCallback>();
  const int32_t numero = Banc.A->GetGestionnaireReponses()->Abonner(abonne);
  IPtr<IInvocateurService> callback =
      Banc.Fabrique()->CreerInvocateur(Banc.B, Banc.A->GetIdentifiant(), numero, kAutorisationAppelCallback);
  // Two rounds are needed to show that a response does not use up the subscription, as it would
  // for an ordinary call. The number must still be registered on A for the second one.
  for (int i = 0; i < 2; ++i) {
    std::vector<uint8_t> reponse{1};
    callback->Invoquer(reponse, ICallbackStatutOperation::IID, 4, std::vector<uint8_t>{7, 8}, 0, false);
    EXPECT_TRUE(reponse.empty());
  }
  EXPECT_EQ(abonne->Appels, (std::vector<int32_t>{4, 4}));
  EXPECT_EQ(abonne->Donnees, (std::vector<uint8_t>{7, 8}));
  // Arrived from the channel: one-way, callback, channel bits.
  EXPECT_EQ(abonne->Flags & 0x181000u, 0x181000u);
  EXPECT_EQ(abonne->Fins, 0);
  // This drops the last reference, and the destruction of the invoker sends the release. A's
  // subscriber then gets its SurFin and the number is forgotten, so the channel must still be open
  // at this point.
  callback = nullptr;
  EXPECT_EQ(abonne->Fins, 1);
  EXPECT_FALSE(Banc.A->GetGestionnaireReponses()->EstAbonne(numero));
}

// Once A's image is gone from B, the invoker must stay silent both when it is called and when it
// is destroyed. A release sent at that moment would be addressed to an interlocutor that B no
// longer knows.
TEST_F(InvocateursInterlocuteurTest, UnCallbackDontLaCibleADispareNEnvoieNiAppelNiLiberation) {
  IPtr<TAbonneCallback> abonne = Creer<TAbonneCallback>();
  const int32_t numero = Banc.A->GetGestionnaireReponses()->Abonner(abonne);
  IPtr<IInvocateurService> callback =
      Banc.Fabrique()->CreerInvocateur(Banc.B, Banc.A->GetIdentifiant(), numero, kAutorisationAppelCallback);
  // Another image going changes nothing.
  Banc.B->GetAbonnes()->InvocateurDe<IAbonneInterlocuteur>()->SurSuppressionIdentifiantImage(CreerGUID());
  EXPECT_FALSE(dynamic_cast<TInvocateurCallbackInterlocuteur*>(callback.Get())->CibleDisparue());
  Banc.B->GetAbonnes()->InvocateurDe<IAbonneInterlocuteur>()->SurSuppressionIdentifiantImage(
      Banc.A->GetIdentifiant());
  // The count is taken before the call and compared after the destruction, so a single comparison
  // covers both the call and the release.
  const size_t envoyes = Banc.Canal.CoteB->Transmis.size();
  std::vector<uint8_t> reponse{1};
  callback->Invoquer(reponse, ICallbackStatutOperation::IID, 4, std::vector<uint8_t>{7}, 0, false);
  EXPECT_TRUE(reponse.empty());
  callback = nullptr;
  EXPECT_EQ(Banc.Canal.CoteB->Transmis.size(), envoyes);
  EXPECT_TRUE(abonne->Appels.empty());
  EXPECT_EQ(abonne->Fins, 0);
  // Its subscription to B's events went with it.
  Banc.B->GetAbonnes()->InvocateurDe<IAbonneInterlocuteur>()->SurSuppressionIdentifiantImage(
      Banc.A->GetIdentifiant());
}

using test::TInterlocuteurAvecImages;

// Refuses notifications to one identifier.
class TAbonneRefus : public TAbonneInterlocuteurSansEffet {
 public:
  explicit TAbonneRefus(TGUID ARefuse) : FRefuse(ARefuse) {}
  void SurEnvoiNotification(const IPtr<IInterlocuteur>&, const TGUID& AIdCible, int32_t, bool& AAutoriser) override {
    // The flag is only ever lowered and never set to true, so a refusal already made by another
    // subscriber is kept.
    if (AIdCible == FRefuse) AAutoriser = false;
  }

 private:
  TGUID FRefuse;
};

// A notification goes to each image of n that no subscriber refuses. The three channels let the
// test see exactly who was reached, and a target set beforehand narrows one single sending.
TEST(InvocateurNotificationInterlocuteur, VaAChaqueImageAutoriseeEtLeCiblageNeSertQuUneFois) {
  IPtr<TInterlocuteurAvecImages> n = Creer<TInterlocuteurAvecImages>(0x2000);
  IPtr<TInterlocuteur> b = Creer<TInterlocuteur>(0x8);
  IPtr<TInterlocuteur> c = Creer<TInterlocuteur>(0x8);
  IPtr<TInterlocuteur> d = Creer<TInterlocuteur>(0x8);
  TCanalMemoire versB(n.Get(), b.Get()), versC(n.Get(), c.Get()), versD(n.Get(), d.Get());
  n->AjouterRoute(b->GetIdentifiant(), versB.CoteA);
  n->AjouterRoute(c->GetIdentifiant(), versC.CoteA);
  n->AjouterRoute(d->GetIdentifiant(), versD.CoteA);
  IPtr<IInvocateurService> notification = CreerInvocateurNotificationInterlocuteur(n, 0xFFFFFFFF);
  EXPECT_EQ(notification->GetTypeClient(), 0xFFFFFFFFu);
  auto notifier = [&](uint32_t AFlags) {
    // Invoquer must clear this byte, since a notification has no response. When it throws, the
    // exception leaves the lambda before the check.
    std::vector<uint8_t> reponse{1};
    notification->Invoquer(reponse, IServiceDistant::IID, 3, std::vector<uint8_t>{9}, AFlags, false);
    EXPECT_TRUE(reponse.empty());
  };
  // These are running totals since the channels were made, not the messages of the last call. Each
  // expected triple is the former one plus the new sending: {1, 1, 0}, then {1, 2, 0} for C alone,
  // then {2, 3, 0} for B and C.
  auto recus = [&] {
    return std::vector<size_t>{versB.CoteA->Transmis.size(), versC.CoteA->Transmis.size(),
                               versD.CoteA->Transmis.size()};
  };

  // No image: nothing at all.
  notifier(0);
  EXPECT_EQ(recus(), (std::vector<size_t>{0, 0, 0}));

  n->Images = {b->GetIdentifiant(), c->GetIdentifiant(), d->GetIdentifiant()};
  IPtr<TAbonneRefus> refus = Creer<TAbonneRefus>(d->GetIdentifiant());
  n->GetAbonnes()->AjouterAbonne(IPtr<IInterface>(refus));
  notifier(0);
  EXPECT_EQ(recus(), (std::vector<size_t>{1, 1, 0}));
  const test::TMessageCanalMemoire& envoye = versB.CoteA->Transmis.back();
  EXPECT_EQ(envoye.Numero, 0);
  // The caller passed 0, so the bits of 0x1014 found in the message were all added on the way out.
  EXPECT_EQ(envoye.Flags, 0x1010u | 0x4u);
  EXPECT_EQ(envoye.Source, n->GetIdentifiant());

  // Aimed at C: only C, and the next one goes to all again.
  n->SetIdCibleNotification(c->GetIdentifiant());
  notifier(kMessageNotificationCiblee);
  EXPECT_EQ(recus(), (std::vector<size_t>{1, 2, 0}));
  EXPECT_EQ(n->GetIdCibleNotification(), TGUID{});
  // The flag is the same as before, but the target was cleared by the previous sending. With an
  // empty target the flag restricts nothing, and D is still left out because it is refused.
  notifier(kMessageNotificationCiblee);
  EXPECT_EQ(recus(), (std::vector<size_t>{2, 3, 0}));

  // The aim is dropped also when a send fails.
  n->SetIdCibleNotification(b->GetIdentifiant());
  // With n closed the sending raises, which gives the failing path. If the target survived it, the
  // next targeted notification would go to a stale identifier.
  n->Fermer();
  EXPECT_THROW(notifier(kMessageNotificationCiblee), Exception);
  EXPECT_EQ(n->GetIdCibleNotification(), TGUID{});
  n->GetAbonnes()->RetirerAbonne(IPtr<IInterface>(refus));
  // Only the other three are closed here, as n was already closed above.
  for (const auto& i : {b, c, d}) i->Fermer();
}

// Annex data whose writing refuses, as a check on the way refuses a call.
class TAnnexesRefusees : public TImplemente<TObjetInterfacable, IGestionDonneesAnnexes> {
 public:
  TAnnexesRefusees() : TImplemente(true) {}
  void Ecrire(IFormatter&, uint32_t AAutorisations) override {
    // The word is recorded before the throw, so the test can still read which flags the writing
    // was given.
    Mots.push_back(AAutorisations);
    throw Exception(u"Annexes refusées");
  }
  IPtr<ITransactionBackendServices> Lire(IFormatter&, uint32_t) override { return nullptr; }
  std::vector<uint32_t> Mots;
};

// True means that the notification is settled and need not be invoked at all, and false means that
// the caller must still make the call. The shortcut is allowed only when skipping the call would
// change nothing that anyone can see.
TEST(InvocateurNotificationInterlocuteur, SettlesANotificationAsReachingNoOneOnlyWithNoImageNorTarget) {
  IPtr<TInterlocuteurAvecImages> n = Creer<TInterlocuteurAvecImages>(0x2000);
  IPtr<TInterlocuteur> b = Creer<TInterlocuteur>(0x8);
  TCanalMemoire versB(n.Get(), b.Get());
  n->AjouterRoute(b->GetIdentifiant(), versB.CoteA);
  const IPtr<IAppelSansDestinataire> sansDestinataire =
      Interroger<IAppelSansDestinataire>(CreerInvocateurNotificationInterlocuteur(n, 0xFFFFFFFF));
  ASSERT_TRUE(sansDestinataire);

  EXPECT_TRUE(sansDestinataire->TraiterAppelSansDestinataire(3, 0));
  // A target set: the call would clear it, so it is made.
  n->SetIdCibleNotification(b->GetIdentifiant());
  EXPECT_FALSE(sansDestinataire->TraiterAppelSansDestinataire(3, kMessageNotificationCiblee));
  // Asking must not use up the target. It is the real call, still to be made, that clears it.
  EXPECT_EQ(n->GetIdCibleNotification(), b->GetIdentifiant());
  n->SetIdCibleNotification(TGUID{});
  // An image, even one that would refuse it: the call is made.
  n->Images = {b->GetIdentifiant()};
  EXPECT_FALSE(sansDestinataire->TraiterAppelSansDestinataire(3, 0));
  EXPECT_TRUE(versB.CoteA->Transmis.empty());

  // With no image, the annex data are written as the call writes them, and
  // their refusal reaches the caller.
  n->Images.clear();
  IPtr<TAnnexesRefusees> annexes = Creer<TAnnexesRefusees>();
  n->SetGestionDonneesAnnexes(annexes);
  // The returned value is dropped because the refusal is what matters. The 0x4 passed in comes out
  // as 0x1014 in the recorded word, the same flags as a notification really sent.
  EXPECT_EQ(MessageLeve([&] { static_cast<void>(sansDestinataire->TraiterAppelSansDestinataire(3, 0x4)); }),
            u"Annexes refusées");
  EXPECT_EQ(annexes->Mots, (std::vector<uint32_t>{0x1010u | 0x4u}));
  n->SetGestionDonneesAnnexes(nullptr);
  EXPECT_TRUE(versB.CoteA->Transmis.empty());
  n->Fermer();
  b->Fermer();
}

}  // namespace
}  // namespace ql::test_InvocateursInterlocuteurTest
