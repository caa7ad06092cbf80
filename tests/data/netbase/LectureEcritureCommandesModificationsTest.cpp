/*
 * Plays blocks of serialised commands through a reader and checks three things: what reaches the
 * items, what the subscribers hear, and which blocks stay buffered. The fixture serialises with
 * the same FLecteur that reads the bytes back, and its context carries a list that finds the two
 * journal items by name. Both items write to one FJournal, so its order is the playing order
 * across them. A block can be played at once, wait for an unlocking, wait behind the block being
 * played, or wait for the end of a transaction; other failures surface as
 * EExceptionArretClientNecessaire.
 */
#include "data/netbase/LectureEcritureCommandesModifications.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "data/netdonnees/CommandeNotification.h"
#include "data/netdonnees/CustomNetDonnee.h"
#include "data/netdonnees/NetException.h"
#include "data/netdonnees/Type_EvenementExecutionCommandes.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "tests/commun/MessageLeve.h"
#include "tests/data/netdonnees/NetDonneeSansDonnees.h"

namespace ql::test_LectureEcritureCommandesModifications {
namespace {

using TOctets = std::vector<uint8_t>;

// Lies outside the operations the tests use, 1 to 9 and 99, so a -1 in the journal can only come
// from a command that is not a parameter command.
constexpr int32_t kNotification = -1;
constexpr int32_t kPanne = 99;

// An item that records the commands played on it: a parameter command by
// its operation, a notification by kNotification. Operation kPanne fails;
// the operation FOperationSousTransaction meets an open transaction while
// FTransaction.
class TNetDonneeJournal : public TNetDonneeSansDonnees<> {
  QL_CLASSE(TNetDonneeJournal, TCustomNetDonnee)

 public:
  TNetDonneeJournal(String ANom, std::vector<int32_t>& AJournal)
      : TNetDonneeSansDonnees(nullptr, std::move(ANom)), FJournal(AJournal) {}

  // Both failures are raised before the journal is written, so a failing command leaves no entry:
  // a block of 1, 99, 3 leaves only 1. The exception type matters to the reader, which keeps the
  // block for the transaction one and stops the client for the other.
  IPtr<IResultat> TraiterCommande(TCommandeModification& ACommande) override {
    auto* parametre = dynamic_cast<TCommandeModificationParametreBase*>(&ACommande);
    const int32_t operation = parametre != nullptr ? parametre->GetOperation() : kNotification;
    if (operation == kPanne) throw EArgumentException(u"panne");
    if (Transaction && operation == OperationSousTransaction)
      throw EExceptionTraitementCommandeSousTransaction(Creer<TErreur>(String(u"transaction ouverte")));
    FJournal.push_back(operation);
    return nullptr;
  }

  bool Transaction = false;
  int32_t OperationSousTransaction = 0;

 private:
  // Refers to the fixture's vector, which is declared before the items and therefore outlives
  // them.
  std::vector<int32_t>& FJournal;
};

class TListeDonnees : public TImplemente<TObjetInterfacable, IListeNetDonnees> {
  QL_CLASSE(TListeDonnees, TObjetInterfacable)

 public:
  explicit TListeDonnees(std::vector<TCustomNetDonnee*> ADonnees) : TImplemente(true), FDonnees(std::move(ADonnees)) {}
  TCustomNetDonnee* TrouverNetDonnee(StringView ANom) override {
    for (TCustomNetDonnee* donnee : FDonnees)
      if (donnee->GetNom() == ANom) return donnee;
    return nullptr;
  }

 private:
  // The items are not owned: they belong to the fixture, which declares them before FContexte and
  // so destroys them after it.
  std::vector<TCustomNetDonnee*> FDonnees;
};

// Records the notifications around each block ("avant"/"apres" with the
// emitter flag) and runs AuPremierAvant once, at the first "avant".
class TAbonneExecution : public TImplemente<TObjetInterfacable, IAbonneExecutionCommandesSurClient> {
 public:
  TAbonneExecution() : TImplemente(true) {}
  void SurAvantExecutionCommandes(bool AEstEmetteur) override {
    Appels.push_back({u"avant", AEstEmetteur});
    // The hook is emptied before it is called, so an "avant" raised while it runs cannot start it
    // a second time.
    if (AuPremierAvant) std::exchange(AuPremierAvant, nullptr)();
  }
  void SurApresExecutionCommandes(bool AEstEmetteur) override { Appels.push_back({u"apres", AEstEmetteur}); }

  std::vector<std::pair<String, bool>> Appels;
  std::function<void()> AuPremierAvant;
};

class LectureEcritureCommandesModifications : public ::testing::Test {
 protected:
  LectureEcritureCommandesModifications() {
    const std::vector<TCustomNetDonnee*> donnees{FParametres.get(), FNotifications.get()};
    FContexte->SetInterface(kNomContexteNetBase, Creer<TListeDonnees>(donnees));
    FGestionnaire.GetInvocateur<IAbonneExecutionCommandesSurClient>()->AjouterAbonne(FAbonne);
  }

  // A block of parameter commands of those operations, then a notification
  // when AAvecNotification.
  TOctets Bloc(std::initializer_list<int32_t> AOperations, bool AAvecNotification = false) {
    // A block is the commands' streams laid end to end, with no count or separator added here.
    // Parameter commands go to FParametres and the notification to FNotifications, so one block
    // can address two items.
    TOctets bloc;
    auto ajouter = [&](TCommandeModification& ACommande) {
      const TOctets octets = FLecteur.SerialiserCommande(ACommande).Flux;
      bloc.insert(bloc.end(), octets.begin(), octets.end());
    };
    for (const int32_t operation : AOperations) {
      TCommandeModificationParametreBase commande(FParametres.get(), u"Options", operation, {});
      ajouter(commande);
    }
    if (AAvecNotification) {
      TCommandeNotification notification(FNotifications.get(), TGUID{}, 3, {}, {}, 0x10, {}, 0);
      ajouter(notification);
    }
    return bloc;
  }
  void Lire(const TOctets& ABloc, bool AEstEmetteur = false) {
    FLecteur.LireCommandes(ABloc, &FGestionnaire, AEstEmetteur);
  }

  std::vector<int32_t> FJournal;
  TObjetPossede<TNetDonneeJournal> FParametres = CreerPossede<TNetDonneeJournal>(u"PARAMBASE", FJournal);
  TObjetPossede<TNetDonneeJournal> FNotifications = CreerPossede<TNetDonneeJournal>(u"NOTIFICATIONS", FJournal);
  IPtr<IContexteSerialisation> FContexte = Creer<TContexteSerialisation>();
  TLectureEcritureCommandesModifications FLecteur{FContexte};
  TGestionnaireInvocateursMultiples FGestionnaire{geiAbandonner};
  IPtr<TAbonneExecution> FAbonne = Creer<TAbonneExecution>();
};

TEST_F(LectureEcritureCommandesModifications, ABlockIsPlayedInOrderBetweenItsSubscribersNotifications) {
  TCommandeModificationParametreBase commande(FParametres.get(), u"Options", 7, {});
  const TypeCommandeSerialisee serialisee = FLecteur.SerialiserCommande(commande);
  EXPECT_EQ(serialisee.Actions, (TypeActionsCommandeSerialisee{ACS_EcritureDansFichier, ACS_DiffusionClient}));
  // The stream opens with the number 3 on four bytes, low byte first, followed by the three
  // letters it announces.
  EXPECT_EQ(TOctets(serialisee.Flux.begin(), serialisee.Flux.begin() + 7), (TOctets{3, 0, 0, 0, 'C', 'M', 'D'}));
  EXPECT_FALSE(FLecteur.EnCoursDeJeu());

  Lire(Bloc({1, 2}, true), true);
  EXPECT_EQ(FJournal, (std::vector<int32_t>{1, 2, kNotification}));
  EXPECT_EQ(FAbonne->Appels, (std::vector<std::pair<String, bool>>{{u"avant", true}, {u"apres", true}}));
  EXPECT_FALSE(FLecteur.EnCoursDeJeu());
  // An empty block plays nothing and tells no one; without manager no one
  // is told.
  Lire({});
  // Without a manager the commands are still played: the journal gains 3 while the subscriber
  // stays at its two earlier calls.
  FLecteur.LireCommandes(Bloc({3}), nullptr, false);
  EXPECT_EQ(FJournal, (std::vector<int32_t>{1, 2, kNotification, 3}));
  EXPECT_EQ(FAbonne->Appels.size(), 2u);
}

TEST_F(LectureEcritureCommandesModifications, ABlockReceivedWhileLockedIsPlayedAtUnlockingWithoutItsNotifications) {
  FLecteur.VerrouillerMAJ();
  // While locked, each block is kept as its own entry. At unlocking only operations 1 and 2 reach
  // the journal, without any -1, and the subscriber hears false for both blocks although the first
  // was received with true.
  Lire(Bloc({1}, true), true);
  Lire(Bloc({2}, true));
  EXPECT_TRUE(FJournal.empty());
  EXPECT_EQ(FLecteur.GetBufferCommandes().size(), 2u);
  FLecteur.DeverrouillerMAJ(&FGestionnaire);
  EXPECT_EQ(FJournal, (std::vector<int32_t>{1, 2}));
  EXPECT_FALSE(FLecteur.MajVerrouillee());
  EXPECT_TRUE(FLecteur.GetBufferCommandes().empty());
  EXPECT_EQ(FAbonne->Appels, (std::vector<std::pair<String, bool>>{
                                 {u"avant", false}, {u"apres", false}, {u"avant", false}, {u"apres", false}}));
}

TEST_F(LectureEcritureCommandesModifications, ABlockReceivedWhileAnotherIsPlayedFollowsItInTheSameCall) {
  const TOctets second = Bloc({2});
  TypeCommandeSerialisee ecrite;
  // The hook runs inside the first block's "avant", when the reader is already busy. The nested
  // reading only queues its block, as the call order shows: the first "apres" comes before the
  // second "avant".
  FAbonne->AuPremierAvant = [&] {
    Lire(second);
    // Written apart from the block being played.
    TCommandeModificationParametreBase commande(FParametres.get(), u"Options", 9, {});
    ecrite = FLecteur.SerialiserCommande(commande);
  };
  Lire(Bloc({1}), true);
  EXPECT_EQ(FJournal, (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(FLecteur.GetBufferCommandes().empty());
  EXPECT_EQ(FAbonne->Appels, (std::vector<std::pair<String, bool>>{
                                 {u"avant", true}, {u"apres", true}, {u"avant", false}, {u"apres", false}}));
  Lire(ecrite.Flux);
  EXPECT_EQ(FJournal, (std::vector<int32_t>{1, 2, 9}));
}

TEST_F(LectureEcritureCommandesModifications, ABlockMeetingATransactionWaitsWholeForItsEnd) {
  FParametres->Transaction = true;
  FParametres->OperationSousTransaction = 2;
  // Operation 1 is played, operation 2 meets the transaction and 3 is not reached. The exception
  // does not come out of the reader, and the block is kept whole, not just from operation 2 on.
  EXPECT_NO_THROW(Lire(Bloc({1, 2, 3})));
  EXPECT_EQ(FJournal, std::vector<int32_t>{1});
  EXPECT_EQ(FLecteur.GetBufferCommandesNonJoueesCarTransaction().size(), 1u);
  // Still open: the kept-back block is tried first, and the new one waits
  // behind it.
  EXPECT_NO_THROW(Lire(Bloc({4})));
  EXPECT_EQ(FLecteur.GetBufferCommandesNonJoueesCarTransaction().size(), 2u);
  EXPECT_FALSE(FLecteur.EnCoursDeJeu());

  FParametres->Transaction = false;
  // The journal reads 1 from the first attempt, 1 from the retry made when block 4 arrived, then
  // 1, 2, 3 from this call and 4 from the block behind. Commands placed before a blocked one must
  // therefore bear being played again.
  FLecteur.ExecuterCommandesNonTraiteesCarTransaction(&FGestionnaire);
  // The commands before the failing one ran again with their block.
  EXPECT_EQ(FJournal, (std::vector<int32_t>{1, 1, 1, 2, 3, 4}));
  EXPECT_TRUE(FLecteur.GetBufferCommandesNonJoueesCarTransaction().empty());
}

TEST_F(LectureEcritureCommandesModifications, AnyOtherFailureStopsTheClientAndKeepsTheWaitingBlocks) {
  // The original message survives the change of exception type, and operation 3 is not played
  // after the failure.
  EXPECT_EQ(MessageLeve<EExceptionArretClientNecessaire>([&] { Lire(Bloc({1, kPanne, 3})); }), u"panne");
  EXPECT_EQ(FJournal, std::vector<int32_t>{1});
  EXPECT_FALSE(FLecteur.EnCoursDeJeu());

  FLecteur.VerrouillerMAJ();
  Lire(Bloc({kPanne}));
  Lire(Bloc({5}));
  // The failing block is not removed and the one behind it is not tried, so both entries remain
  // and 5 never reaches the journal.
  EXPECT_THROW(FLecteur.DeverrouillerMAJ(&FGestionnaire), EExceptionArretClientNecessaire);
  EXPECT_EQ(FLecteur.GetBufferCommandes().size(), 2u);
  EXPECT_EQ(FJournal, std::vector<int32_t>{1});
}

TEST_F(LectureEcritureCommandesModifications, BytesThatAreNotCommandsStopTheClient) {
  // The first sample is shorter than the four-byte length that opens a command. The second has a
  // valid opening followed by four bytes that read 2147483647, low byte first, with nothing behind
  // them.
  for (const TOctets& hostile : {TOctets{1, 2, 3}, TOctets{3, 0, 0, 0, 'C', 'M', 'D', 0xFF, 0xFF, 0xFF, 0x7F}}) {
    EXPECT_THROW(Lire(hostile), EExceptionArretClientNecessaire);
    EXPECT_FALSE(FLecteur.EnCoursDeJeu());
  }
  TOctets tronque = Bloc({1});
  tronque.pop_back();
  EXPECT_THROW(Lire(tronque), EExceptionArretClientNecessaire);
  // The reader stays usable after the three refusals. The journal holding 2 alone also shows that
  // the truncated operation 1 was not played.
  Lire(Bloc({2}));
  EXPECT_EQ(FJournal, std::vector<int32_t>{2});
}

}  // namespace
}  // namespace ql::test_LectureEcritureCommandesModifications
