/*
 * Exercises how a transactional base journals its changes: a change in a table becomes a
 * serialised command that is written and broadcast at once, or gathered until the outermost
 * transaction commits. The tests up to the reopened-file section use TBaseEssai, whose writer and
 * notifier keep in memory what they receive, so counts, order and bytes can be compared. The later
 * ones use TBaseTransSurFichier and judge the real file by its size and by replaying its journal
 * into a fresh base. The writing base is gone, or its file closed, before another object opens the
 * same file.
 */
#include "data/transactions/NetBaseTrans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "data/netbase/LectureEcritureCommandesModifications.h"
#include "data/netdonnees/NetException.h"
#include "data/netbase/NetXi.h"
#include "data/bases/PublisherBaseXi.h"
#include "data/tables/XiCS.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/serialisation/ContexteSerialisation.h"
#include "tests/commun/MessageLeve.h"
#include "tests/data/bases/BaseXiVide.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/data/netbase/InterlocuteurEnregistreur.h"
#include "tests/data/transactions/NetBaseTransDeTest.h"
#include "tests/data/transactions/NetBaseTransFichierDeTest.h"

namespace ql::test_NetBaseTrans {
namespace {

using tests::TEcrivainTrans;
using tests::TNotifiantTrans;
using tests::TPersonnalisationTrans;

using TOctets = std::vector<uint8_t>;

using tests::TArt;
using tests::TNetXiArt;
using tests::TXiArt;

// A Xi base that a test declares remote.
class TBaseXiEssai : public TBaseXiVide {
  QL_CLASSE(TBaseXiEssai, TBaseXiVide)

 public:
  using TBaseXiVide::TBaseXiVide;
  // Reads the field at each call, so a test can turn the base remote after TBaseEssai has built it
  // as a local one.
  bool EstBaseDistante() const override { return Distante; }
  bool Distante = false;
};

// Extra information of a transaction whose end raises.
class TInfoEchec : public TInfosTransactionSupplementaire {
 public:
  TInfoEchec() : TInfosTransactionSupplementaire(u"Echec") {}
  // The two ends raise different texts, so a test that compares the message also knows which end
  // ran.
  void Rollback(TypeCasSimuRollback) override { throw Exception(u"rollback raté"); }
  void Commit() override { throw Exception(u"commit raté"); }
};

// The transaction takes over the failing information through the move and calls it when it ends.
// To raise, it must be added before the Commit or Rollback under test.
void AjouterEchec(const IPtr<ITransactionBase>& ATransaction) {
  TableauInfosTransactionSupplementaires infos;
  infos.push_back(std::make_unique<TInfoEchec>());
  ATransaction->AjouterInfosSupplementaires(std::move(infos));
}

// The size is compared first: without it, a stream shorter than AFin would make the iterator start
// before the beginning. Bytes are compared with plain chars, so AFin should stay ASCII; where char
// is signed, an accented letter's byte would never match.
bool FinitPar(const TOctets& AOctets, std::string_view AFin) {
  return AOctets.size() >= AFin.size() && std::equal(AFin.begin(), AFin.end(), AOctets.end() - AFin.size());
}

// Looks for the bytes at whatever position, for parts such as a class alias or a set name whose
// offset in the stream is not fixed by the test. The same ASCII limit applies as for FinitPar.
bool Contient(const TOctets& AOctets, std::string_view APartie) {
  return std::search(AOctets.begin(), AOctets.end(), APartie.begin(), APartie.end()) != AOctets.end();
}

// A loaded transactional base with one table body "Arts", its command
// writer and broadcaster attached and writing active.
struct TBaseEssai {
  // Builds the base in the order it needs: the Xi base, the base over it, the table's item, then
  // the loaded state and the writer. A change made in the table after this is journalled.
  TBaseEssai() {
    auto baseXi = CreerBaseXi<TBaseXiEssai>(0);
    // The plain pointer is taken before the move on the next statement empties baseXi; the tests
    // then use it to reach the Xi base, which the base holds.
    BaseXi = baseXi.get();
    Base = CreerNetBase<TNetBaseTrans>(0, std::move(baseXi), false, Personnalisation, nullptr);
    Base->AjouterNetDonnee(CreerPossede<TNetXiArt>(Base.Get(), BaseXi, Table.Get(), String(u"Arts"), nullptr,
                                                   std::vector<uint32_t>{1}, 40, false, TypeInfosArticle{}));
    // No file is read here, so the loaded state is set by hand. Without it DoitJournaliser answers
    // false and the writer would receive nothing.
    Base->InclureEtat(kEtatNetBaseChargee);
    Base->SetEcrivainDirect(Ecrivain, Notifiant);
    Base->SetEcritureCommandesActive(true);
  }
  // A failed ASSERT leaves a test early, possibly with a transaction still open. The base's
  // current transaction is cleared here, before the members are destroyed.
  ~TBaseEssai() { Base->SetTransactionCourante(nullptr); }

  uint32_t CreerArt(String ANom) { return Table->CreerArticle(TArt{0, std::move(ANom)}); }

  IPtr<TPersonnalisationTrans> Personnalisation = ql::Creer<TPersonnalisationTrans>();
  IPtr<TEcrivainTrans> Ecrivain = ql::Creer<TEcrivainTrans>();
  IPtr<TNotifiantTrans> Notifiant = ql::Creer<TNotifiantTrans>();
  // Before the base: its body is the table's persistence until the base goes.
  IPtr<TXiArt> Table = ql::Creer<TXiArt>();
  // Not owned: valid only as long as Base is.
  TBaseXiEssai* BaseXi = nullptr;
  // Declared last and so destroyed first, while the table, the writer and the notifier it was
  // given are still there.
  IPtr<TNetBaseTrans> Base;
};

// With no transaction open, one creation gives one write holding one command and one broadcast of
// size 1. The rest of the test separates the two outputs: a forced write reaches the writer but
// not the notifier.
TEST(NetBaseTrans, OutsideATransactionEachChangeIsWrittenAndBroadcastAtOnce) {
  TBaseEssai b;
  b.CreerArt(u"A");
  ASSERT_EQ(b.Ecrivain->Ecritures.size(), 1u);
  // The article's name comes last in the command's bytes, which is why a comparison of the end is
  // enough to recognise the article.
  EXPECT_TRUE(FinitPar(b.Ecrivain->Ecritures[0][0].Flux, "A"));
  EXPECT_EQ(b.Notifiant->Notifications, (std::vector<size_t>{1}));
  // An empty array writes and broadcasts nothing.
  b.Base->JournaliserCommandes({}, true);
  EXPECT_EQ(b.Ecrivain->Ecritures.size(), 1u);
  EXPECT_EQ(b.Notifiant->Notifications.size(), 1u);
  // Writing switched off: written only when forced, never broadcast.
  b.Base->SetEcritureCommandesActive(false);
  // A copy of the command, since the forced write below grows the very list it is taken from.
  const std::vector<TypeCommandeSerialisee> une{b.Ecrivain->Ecritures[0][0]};
  b.Base->JournaliserCommandes(une, false);
  EXPECT_EQ(b.Ecrivain->Ecritures.size(), 1u);
  b.Base->JournaliserCommandes(une, true);
  EXPECT_EQ(b.Ecrivain->Ecritures.size(), 2u);
  EXPECT_EQ(b.Notifiant->Notifications.size(), 1u);
}

TEST(NetBaseTrans, TheBroadcastSourceIsTheCallerServedOnTheBaseInterlocutor) {
  TBaseEssai b;
  b.CreerArt(u"sans interlocuteur");
  auto journal = std::make_shared<TJournalInterlocuteurs>();
  const IPtr<TInterlocuteurEnregistreur> interlocuteur = ql::Creer<TInterlocuteurEnregistreur>("base", 0x2000, journal);
  b.Base->SetInterlocuteur(interlocuteur);
  b.CreerArt(u"hors requête");
  const TGUID appelant = CreerGUID();
  // Set only after two creations, so that the broadcasts before and after it can be told apart.
  interlocuteur->SetIdAppelant(appelant);
  const IPtr<ITransactionBase> transaction = b.Base->DemarrerTransaction(false);
  b.CreerArt(u"pendant la requête");
  transaction->Commit();
  // One source for each broadcast: the empty identifier without an interlocutor, the empty one
  // again with an interlocutor serving nobody, then the caller for the change committed in the
  // transaction.
  EXPECT_EQ(b.Notifiant->Sources, (std::vector<TGUID>{TGUID{}, TGUID{}, appelant}));
  // The interlocutor is declared after b, so this handle goes first; the base is detached from it
  // before that.
  b.Base->SetInterlocuteur(nullptr);
}

TEST(NetBaseTrans, NestedCommitsReachTheJournalAsOneArrayInCommitOrderAtTheOutermostCommit) {
  TBaseEssai b;
  const IPtr<ITransactionBase> externe = b.Base->DemarrerTransaction(false);
  for (const char16_t* nom : {u"Un", u"Deux", u"Trois"}) {
    const IPtr<ITransactionBase> interne = externe->DemarrerTransaction();
    // Each inner transaction has ended before the next one starts, so the three are siblings at
    // level 1 and not levels 1, 2 and 3.
    EXPECT_EQ(interne->GetNiveau(), 1);
    b.CreerArt(nom);
    interne->Commit();
  }
  // Three inner commits have passed without a write: each only hands its commands up to the outer
  // transaction.
  EXPECT_TRUE(b.Ecrivain->Ecritures.empty());
  EXPECT_EQ(Interroger<ITransactionNetBase>(IPtr<IInterface>(externe)) != nullptr, true);
  externe->Commit();
  EXPECT_FALSE(b.Base->AUneTransactionEnCours());
  ASSERT_EQ(b.Ecrivain->Ecritures.size(), 1u);
  const std::vector<TypeCommandeSerialisee>& ecrites = b.Ecrivain->Ecritures[0];
  ASSERT_EQ(ecrites.size(), 3u);
  EXPECT_TRUE(FinitPar(ecrites[0].Flux, "Un"));
  EXPECT_TRUE(FinitPar(ecrites[1].Flux, "Deux"));
  EXPECT_TRUE(FinitPar(ecrites[2].Flux, "Trois"));
  // A broadcast is recorded as the size of its array: one entry of 3, where three separate
  // broadcasts would give 1, 1, 1.
  EXPECT_EQ(b.Notifiant->Notifications, (std::vector<size_t>{3}));
}

TEST(NetBaseTrans, ANestedCommitUnderAParentThatRollsBackJournalsNothing) {
  TBaseEssai b;
  const IPtr<ITransactionBase> externe = b.Base->DemarrerTransaction(false);
  const IPtr<ITransactionBase> interne = externe->DemarrerTransaction();
  b.CreerArt(u"A");
  // The inner commit passes the creation of "A" to the parent, whose rollback then drops it; an
  // inner commit alone is therefore never final.
  interne->Commit();
  externe->Rollback();
  EXPECT_TRUE(b.Ecrivain->Ecritures.empty());
  EXPECT_TRUE(b.Notifiant->Notifications.empty());
  // The next transaction starts with nothing gathered.
  const IPtr<ITransactionBase> suivante = b.Base->DemarrerTransaction(false);
  // Commits without a change of its own, so a command left over from the rolled back transaction
  // would show up as a write here.
  suivante->Commit();
  EXPECT_TRUE(b.Ecrivain->Ecritures.empty());
}

TEST(NetBaseTrans, ASimulationForcesTheBaseInterlocutorForItsWholeLifeAndJournalsNothing) {
  TBaseEssai b;
  const IPtr<ITransactionBase> simulation = b.Base->DemarrerTransaction(true);
  // The count of requests follows the open simulations: 1 for the outer, 2 with the inner, 1 after
  // the inner commit, 0 after the outer rollback.
  EXPECT_EQ(b.Base->GetDemandesInterlocuteurBase(), 1);
  EXPECT_TRUE(b.Base->JournalisationSuspendue());
  const IPtr<ITransactionBase> interne = simulation->DemarrerTransaction();
  // The inner transaction is started without saying what it is; it takes the simulation from its
  // parent.
  EXPECT_TRUE(interne->EstSimulation());
  EXPECT_EQ(b.Base->GetDemandesInterlocuteurBase(), 2);
  b.CreerArt(u"A");
  interne->Commit();
  EXPECT_EQ(b.Base->GetDemandesInterlocuteurBase(), 1);
  // Its rollback raises: the interlocutor is released all the same.
  AjouterEchec(simulation);
  // The raised text must still reach the caller, while the checks below show that the release of
  // the interlocutor and the end of the transaction were not skipped on the way out.
  EXPECT_EQ(MessageLeve<Exception>([&] { simulation->Rollback(); }), u"rollback raté");
  EXPECT_EQ(b.Base->GetDemandesInterlocuteurBase(), 0);
  EXPECT_FALSE(b.Base->AUneTransactionEnCours());
  EXPECT_FALSE(b.Base->JournalisationSuspendue());
  EXPECT_TRUE(b.Ecrivain->Ecritures.empty());
}

TEST(NetBaseTrans, FlushRollsBackEveryOpenTransaction) {
  TBaseEssai b;
  const IPtr<ITransactionBase> externe = b.Base->DemarrerTransaction(false);
  b.CreerArt(u"A");
  const IPtr<ITransactionBase> interne = externe->DemarrerTransaction();
  b.CreerArt(u"B");
  int32_t rollbacks = 0;
  // Counts into a variable of the test, through a reference, because the information itself is
  // handed over to the transaction and can't be asked afterwards.
  struct TCompteur : TInfosTransactionSupplementaire {
    explicit TCompteur(int32_t& ANombre) : TInfosTransactionSupplementaire(u"Compteur"), FNombre(ANombre) {}
    void Rollback(TypeCasSimuRollback) override { ++FNombre; }
    int32_t& FNombre;
  };
  // One counter is put on each of the two transactions, so the expected 2 means that both were
  // rolled back, and not only the innermost.
  for (const IPtr<ITransactionBase>& transaction : {externe, interne}) {
    TableauInfosTransactionSupplementaires infos;
    infos.push_back(std::make_unique<TCompteur>(rollbacks));
    transaction->AjouterInfosSupplementaires(std::move(infos));
  }
  // The test never ends the transactions itself; the rollbacks counted below come from this call
  // alone.
  b.Base->Flush();
  EXPECT_EQ(rollbacks, 2);
  EXPECT_FALSE(b.Base->AUneTransactionEnCours());
  EXPECT_TRUE(b.Ecrivain->Ecritures.empty());
}

TEST(NetBaseTrans, AnOrdinaryTransactionOnARemoteBaseIsRefused) {
  TBaseEssai b;
  b.BaseXi->Distante = true;
  EXPECT_EQ(MessageLeve<Exception>([&] { b.Base->DemarrerTransaction(false); }),
            u"Il est impossible de démarrer une transaction sur une base distante.");
  // The refusal must leave no half-started transaction behind, or the simulation started next
  // would be nested in it.
  EXPECT_FALSE(b.Base->AUneTransactionEnCours());
  // A simulation is allowed; a remote base journals nothing.
  const IPtr<ITransactionBase> simulation = b.Base->DemarrerTransaction(true);
  simulation->Rollback();
  // Asked once the simulation has ended, so the answer comes from the base being remote and not
  // from journalling being suspended.
  EXPECT_FALSE(b.Base->DoitJournaliser());
}

TEST(NetBaseTrans, NothingIsJournalledWhileTheBaseLoadsIsWrittenOrIsNotLoaded) {
  // The first two values are states added to a loaded base; -1 is no state but marks the pass
  // where the loaded state is taken away instead.
  for (const int32_t etat : {kEtatNetBaseChargementContenu, kEtatNetBaseEcritureEnCours, -1}) {
    // A new base for each pass, so the state set by one pass can't be the reason for the result of
    // the next.
    TBaseEssai b;
    if (etat >= 0)
      b.Base->InclureEtat(etat);
    else
      b.Base->ExclureEtat(kEtatNetBaseChargee);
    EXPECT_FALSE(b.Base->DoitJournaliser()) << etat;
    b.CreerArt(u"A");
    EXPECT_TRUE(b.Ecrivain->Ecritures.empty()) << etat;
  }
}

// Counts the operations the Xi base publishes.
struct TAbonneOperationsTrans {
  void SurOperation(const TypeOperationXi&) { ++Nombre; }
  // Bound to this object's address, so the subscriber must not move while subscribed.
  // Unsubscribing builds the callback a second time from the same object and method.
  TypeCallbackNotificationXi Callback() {
    return TypeCallbackNotificationXi::De<&TAbonneOperationsTrans::SurOperation>(this);
  }
  int32_t Nombre = 0;
};

TEST(NetBaseTrans, WithoutWriterOrWithWritingOffNothingIsJournalledButChangesArePublished) {
  TBaseEssai b;
  TAbonneOperationsTrans abonne;
  ASSERT_TRUE(b.BaseXi->GetPublisher().Abonner(abonne.Callback(), b.Table.Get()));
  // First pass without a writer although writing is active, second with the writer back but
  // writing off: either condition alone is enough to stop the journal.
  b.Base->SetEcrivainDirect(nullptr, nullptr);
  b.CreerArt(u"A");
  b.Base->SetEcrivainDirect(b.Ecrivain, b.Notifiant);
  b.Base->SetEcritureCommandesActive(false);
  b.CreerArt(u"B");
  EXPECT_TRUE(b.Ecrivain->Ecritures.empty());
  EXPECT_TRUE(b.Notifiant->Notifications.empty());
  EXPECT_EQ(abonne.Nombre, 4);  // before and after each creation
  // The subscriber is declared after the base and so destroyed before it; left subscribed, the
  // publisher would keep a callback on a dead object.
  b.BaseXi->GetPublisher().Desabonner(abonne.Callback(), b.Table.Get());
}

TEST(NetBaseTrans, ParameterModificationsBecomeCommandsOnlyWithACommandWriter) {
  TBaseEssai b;
  b.Base->ModifierParametreBase(u"PSM", 3, {}, false);
  ASSERT_EQ(b.Ecrivain->Ecritures.size(), 1u);
  // The command carries its class alias, "MP", and the name of the set to change, which is what a
  // replay needs to find both.
  EXPECT_TRUE(Contient(b.Ecrivain->Ecritures[0][0].Flux, "MP"));
  EXPECT_TRUE(Contient(b.Ecrivain->Ecritures[0][0].Flux, "PSM"));
  // Inside a transaction it waits for the commit like any command.
  const IPtr<ITransactionBase> transaction = b.Base->DemarrerTransaction(false);
  b.Base->ModifierParametreBase(u"PSM", 4, {}, false);
  EXPECT_EQ(b.Ecrivain->Ecritures.size(), 1u);
  transaction->Commit();
  EXPECT_EQ(b.Ecrivain->Ecritures.size(), 2u);

  // Without writer: no command, the base is not marked modified.
  b.Base->SetEcrivainDirect(nullptr, nullptr);
  b.Base->ModifierParametreBase(u"PSM", 5, {}, true);
  EXPECT_EQ(b.Ecrivain->Ecritures.size(), 2u);
  // This case comes before the one with a writer because nothing in the test resets the mark: once
  // true, it would hide a wrong marking here.
  EXPECT_FALSE(b.Personnalisation->Session->Modifiee);
  // With a writer but not journalling now: the base is marked modified.
  b.Base->SetEcrivainDirect(b.Ecrivain, b.Notifiant);
  // Taking the loaded state away stops the journal while the writer stays in place. The change
  // can't be journalled, so the base must be marked for saving.
  b.Base->ExclureEtat(kEtatNetBaseChargee);
  b.Base->ModifierParametreBase(u"PSM", 6, {}, true);
  EXPECT_EQ(b.Ecrivain->Ecritures.size(), 2u);
  EXPECT_TRUE(b.Personnalisation->Session->Modifiee);
}

// A command received while the copy has transactions open is held back and
// played when the outermost one ends, also when that end raised.
TEST(NetBaseTrans, ACommandReceivedDuringATransactionIsPlayedWhenTheOutermostEnds) {
  // The source base serves only to produce genuine command bytes, one write for "A" and one for
  // "B", which are then fed to a separate copy.
  TBaseEssai source;
  source.CreerArt(u"A");
  source.CreerArt(u"B");
  ASSERT_EQ(source.Ecrivain->Ecritures.size(), 2u);
  // A fresh copy goes through the same steps twice, with an outer commit that succeeds and with
  // one that raises.
  for (const bool finEnEchec : {false, true}) {
    TBaseEssai copie;
    TLectureEcritureCommandesModifications* lecteur = copie.Base->GetLectureEcritureCommandes();
    ASSERT_NE(lecteur, nullptr);
    const IPtr<ITransactionBase> externe = copie.Base->DemarrerTransaction(false);
    const IPtr<ITransactionBase> interne = externe->DemarrerTransaction();
    lecteur->LireCommandes(source.Ecrivain->Ecritures[0][0].Flux, nullptr, false);
    EXPECT_EQ(copie.Table->GetNbArticles(), 0);
    interne->Commit();
    // Read after the inner commit while the outer transaction is still open: the end of an inner
    // one must release neither this command nor the one held before.
    lecteur->LireCommandes(source.Ecrivain->Ecritures[1][0].Flux, nullptr, false);
    EXPECT_EQ(copie.Table->GetNbArticles(), 0);
    if (finEnEchec) {
      AjouterEchec(externe);
      // The exception reaches the caller, yet the held commands have to be played; otherwise the
      // copy would fall behind its source for good.
      EXPECT_THROW(externe->Commit(), Exception);
    } else {
      externe->Commit();
    }
    EXPECT_EQ(copie.Table->GetNbArticles(), 2) << finEnEchec;
    // The buffer must be emptied by the playing, or the next transaction to end would play the
    // same commands again.
    EXPECT_TRUE(lecteur->GetBufferCommandesNonJoueesCarTransaction().empty());
    // Played commands are not journalled again by the copy.
    EXPECT_TRUE(copie.Ecrivain->Ecritures.empty()) << finEnEchec;
  }
}


// ---- Through a reopened base file

// The base file ANom reopened: without error, ACommandes commands of its
// journal replayed, the articles named ANoms in number order.
void AttendreBaseRelue(const String& ANom, int32_t ACommandes, const std::vector<String>& ANoms) {
  // Opens the file with an object of its own, so callers first close the scope of the base that
  // wrote it.
  tests::TBaseTransSurFichier lue(ANom);
  EXPECT_EQ(lue.Ouvrir(), nullptr);
  EXPECT_EQ(lue.Fichier->GetNombreCommandesLues(), ACommandes);
  EXPECT_EQ(lue.Noms(), ANoms);
}

TEST(NetBaseTrans, TheJournalAppendedToTheFileIsReplayedWhenTheBaseIsReopened) {
  TDossierTemporaireTest dossier;
  const String nom = tests::NomBaseTransDansDossier(dossier);
  uint32_t identA = 0;
  {
    tests::TBaseTransSurFichier ecrite(nom);
    ecrite.Creer();
    // The size of the file with the base written whole and no journal yet; growth beyond it comes
    // from appended commands.
    const int64_t tailleComplete = ecrite.Fichier->Taille();
    const uint32_t a = ecrite.CreerArt(u"A");
    const uint32_t b = ecrite.CreerArt(u"B");
    ecrite.CreerArt(u"C");
    identA = ecrite.Table->GetArticle(a).Ident;
    // The identifier read just before is passed back, so the article changes its name but keeps
    // its identity, which is checked again after the replay.
    ASSERT_TRUE(ecrite.Table->ModifierArticle(a, TArt{identA, u"A2"}));
    const std::vector<uint32_t> supprimes{b};
    ecrite.Table->SupprimerArticles(supprimes);
    ecrite.Psm->GetPersistance()->EnregistrerModification(7, {}, false);
    EXPECT_GT(ecrite.Fichier->Taille(), tailleComplete);
    // Three creations, one change, one deletion and one parameter change make 6 broadcasts; the
    // replay below counts the same 6 commands.
    EXPECT_EQ(ecrite.Notifiant->Notifications.size(), 6u);
    // The base's flush syncs what its file object appended.
    EXPECT_TRUE(ecrite.Fichier->GetCommandesAjoutees());
    ecrite.Base->Flush();
    EXPECT_FALSE(ecrite.Fichier->GetCommandesAjoutees());
  }
  tests::TBaseTransSurFichier lue(nom);
  EXPECT_EQ(lue.Ouvrir(), nullptr);
  EXPECT_EQ(lue.Fichier->GetNombreCommandesLues(), 6);
  EXPECT_EQ(lue.Noms(), (std::vector<String>{u"A2", u"C"}));
  // Numbers are listed in order, and "A2" is the first name above, so entry 0 is the renamed
  // article.
  EXPECT_EQ(lue.Table->GetArticle(lue.Table->GetNumerosArticles()[0]).Ident, identA);
  EXPECT_EQ(lue.Psm->Valeurs, (std::vector<int32_t>{7}));
  // Replaying journals nothing again and broadcasts nothing.
  EXPECT_TRUE(lue.Notifiant->Notifications.empty());

  // The reopened base appends after the replayed journal; a third copy
  // replays both.
  lue.CreerArt(u"D");
  lue.Psm->GetPersistance()->EnregistrerModification(8, {}, false);
  // This base stays in scope until the test ends, so its file is closed by hand before the third
  // one opens it.
  lue.Fichier->FermerFichier();
  tests::TBaseTransSurFichier troisieme(nom);
  EXPECT_EQ(troisieme.Ouvrir(), nullptr);
  // "D" may take the number "B" left: compared by name.
  std::vector<String> noms = troisieme.Noms();
  std::sort(noms.begin(), noms.end());
  EXPECT_EQ(noms, (std::vector<String>{u"A2", u"C", u"D"}));
  EXPECT_EQ(troisieme.Psm->Valeurs, (std::vector<int32_t>{7, 8}));
}

// A journal of the three command kinds interleaved: the same article
// changed many times in a row, articles deleted and created between the
// changes, parameter changes among them, and a torn block after the last.
TEST(NetBaseTrans, AJournalOfInterleavedKindsIsReplayedInOrderUpToItsTornTail) {
  // The expected count is 42: 3 creations, 30 renames of "A", 5 parameter changes, 1 deletion, 2
  // for "D" created then renamed, and 1 rename of "C".
  TDossierTemporaireTest dossier;
  const String nom = tests::NomBaseTransDansDossier(dossier);
  int32_t commandes = 0;
  {
    tests::TBaseTransSurFichier ecrite(nom);
    ecrite.Creer();
    const uint32_t a = ecrite.CreerArt(u"A");
    const uint32_t b = ecrite.CreerArt(u"B");
    const uint32_t c = ecrite.CreerArt(u"C");
    commandes = 3;
    const auto renommer = [&](uint32_t ANumero, const String& ANom) {
      // A failing ASSERT returns from this lambda only, before the count is raised; the test
      // itself goes on. That form of ASSERT also requires the lambda to return void.
      ASSERT_TRUE(ecrite.Table->ModifierArticle(ANumero, TArt{ecrite.Table->GetIdent(ANumero), ANom}));
      ++commandes;
    };
    for (int32_t i = 0; i < 30; ++i) {
      renommer(a, Format(u"A%d", i));
      // True for i = 0, 7, 14, 21 and 28, the values the reopened set must have received in that
      // order.
      if (i % 7 == 0) {
        ecrite.Psm->GetPersistance()->EnregistrerModification(i, {}, false);
        ++commandes;
      }
      if (i == 10) {
        ecrite.Table->SupprimerArticles(std::vector<uint32_t>{b});
        ++commandes;
      }
      if (i == 20) {
        // Two commands: the rename counts itself in the lambda, the creation made for its argument
        // is counted on the next line.
        renommer(ecrite.CreerArt(u"D"), u"D1");
        ++commandes;
      }
    }
    renommer(c, u"C1");
    ecrite.Base->Flush();
  }
  // A torn block, as a kill in the middle of an append leaves.
  std::ofstream(StringVersUtf8(nom), std::ios::binary | std::ios::app) << std::string("\x03\x00\x00\x00" "CM", 6);
  tests::TBaseTransSurFichier lue(nom);
  EXPECT_EQ(lue.Ouvrir(), nullptr);
  EXPECT_EQ(lue.Fichier->GetNombreCommandesLues(), commandes);
  // The torn bytes are reported as a tail, not as an error: the opening above returned no result
  // and the 42 commands were still counted.
  EXPECT_GT(lue.Fichier->GetFinJournalLu().LongueurQueue, 0);
  std::vector<String> noms = lue.Noms();
  std::sort(noms.begin(), noms.end());
  // Replayed out of order, "A" would not end at its thirtieth name, A29. "B" was deleted at i =
  // 10, and the sort makes the comparison independent of the number "D" received.
  EXPECT_EQ(noms, (std::vector<String>{u"A29", u"C1", u"D1"}));
  EXPECT_EQ(lue.Psm->Valeurs, (std::vector<int32_t>{0, 7, 14, 21, 28}));
}

// A command whose class name no program knows stops the read with the
// registry's message, whichever names were read before it.
TEST(NetBaseTrans, ACommandOfAnUnknownClassNameStopsTheReplayWithTheRegistrysMessage) {
  TDossierTemporaireTest dossier;
  const String nom = tests::NomBaseTransDansDossier(dossier);
  {
    tests::TBaseTransSurFichier ecrite(nom);
    ecrite.Creer();
    ecrite.CreerArt(u"A");
    ecrite.Psm->GetPersistance()->EnregistrerModification(7, {}, false);
    ecrite.CreerArt(u"B");
    ecrite.Base->Flush();
  }
  // The alias of the parameter command, as written (its length, then its
  // two letters), renamed in place.
  std::string octets;
  {
    std::ifstream fichier(StringVersUtf8(nom), std::ios::binary);
    octets.assign(std::istreambuf_iterator<char>(fichier), std::istreambuf_iterator<char>());
  }
  const std::string alias("\x02\x00\x00\x00" "MP", 6);
  const size_t position = octets.find(alias);
  ASSERT_NE(position, std::string::npos);
  // The alias is searched for together with its length and must occur once, so the bytes changed
  // below can only be those of the parameter command.
  ASSERT_EQ(octets.find(alias, position + 1), std::string::npos);
  // Skips the four bytes of the length and replaces two letters by two, so the length stays true
  // and nothing after it moves.
  octets.replace(position + 4, 2, "ZZ");
  std::ofstream(StringVersUtf8(nom), std::ios::binary | std::ios::trunc) << octets;

  tests::TBaseTransSurFichier lue(nom);
  std::string textes;
  try {
    static_cast<void>(lue.Ouvrir());
  } catch (EResultat& e) {
    // The message may sit below the top result, so the texts of the sub-results are joined and
    // searched. If nothing is raised, textes stays empty and the check after the block fails.
    for (const IPtr<IResultat>& r : e.GetResultat()->GetTousLesSousResultats())
      textes += StringVersUtf8(r->GetTexte()) + "\n";
  }
  EXPECT_NE(textes.find("Les méta-informations de nom \"ZZ\" sont incomplètes ou manquantes."), std::string::npos)
      << textes;
  EXPECT_TRUE(lue.Psm->Valeurs.empty());
}

TEST(NetBaseTrans, NestedCommitsAreReplayedInCommitOrderAndARolledBackParentLeavesNothingInTheFile) {
  TDossierTemporaireTest dossier;
  const String nom = tests::NomBaseTransDansDossier(dossier);
  {
    tests::TBaseTransSurFichier ecrite(nom);
    ecrite.Creer();
    const int64_t tailleComplete = ecrite.Fichier->Taille();
    {
      const IPtr<ITransactionBase> externe = ecrite.Base->DemarrerTransaction(false);
      const IPtr<ITransactionBase> interne = externe->DemarrerTransaction();
      ecrite.CreerArt(u"Perdu");
      interne->Commit();
      externe->Rollback();
    }
    // Equal to the byte: the inner commit and the rollback of its parent appended nothing, not
    // even an empty block.
    EXPECT_EQ(ecrite.Fichier->Taille(), tailleComplete);
    const IPtr<ITransactionBase> externe = ecrite.Base->DemarrerTransaction(false);
    for (const char16_t* nomArt : {u"Un", u"Deux", u"Trois"}) {
      const IPtr<ITransactionBase> interne = externe->DemarrerTransaction();
      ecrite.CreerArt(nomArt);
      interne->Commit();
    }
    // The three inner commits are still only in memory; the file grows at the outer commit alone.
    EXPECT_EQ(ecrite.Fichier->Taille(), tailleComplete);
    externe->Commit();
    EXPECT_GT(ecrite.Fichier->Taille(), tailleComplete);
  }
  AttendreBaseRelue(nom, 3, {u"Un", u"Deux", u"Trois"});
}

TEST(NetBaseTrans, TheWholeBaseWriterRewritesTheFileWithoutJournalOnlyForCommandsToBeWritten) {
  TDossierTemporaireTest dossier;
  const String nom = tests::NomBaseTransDansDossier(dossier);
  {
    tests::TBaseTransSurFichier ecrite(nom);
    ecrite.Creer();
    ecrite.CreerArt(u"A");
    const int64_t avecJournal = ecrite.Fichier->Taille();
    // Installed over the followed reference: the base does not hold itself.
    IPtr<INetBaseTrans> reference;
    ASSERT_TRUE(Supports<INetBaseTrans>(ecrite.Base->GetReferenceSuivie(), reference));
    // Takes the place of the appending writer that TBaseTransSurFichier installed: from here on, a
    // command to be written causes the whole base to be written again.
    const auto ecrivain = Creer<TEcrivainDirectCommandesModificationsNetBaseEntiere>(reference);
    ecrite.Base->SetEcrivainDirect(ecrivain, ecrite.Notifiant);
    // Commands only to be broadcast rewrite nothing.
    ecrivain->EcrireCommandes({{TOctets{1}, TypeActionsCommandeSerialisee{ACS_DiffusionClient}}, {TOctets{2}, {}}});
    EXPECT_EQ(ecrite.Fichier->Taille(), avecJournal);
    ecrite.CreerArt(u"B");
    // The file is smaller although it holds one article more, because the rewrite dropped the
    // journalled command for "A".
    EXPECT_LT(ecrite.Fichier->Taille(), avecJournal);
  }
  AttendreBaseRelue(nom, 0, {u"A", u"B"});
}

TEST(NetBaseTrans, SavingTheBaseCompactsItsJournal) {
  TDossierTemporaireTest dossier;
  const String nom = tests::NomBaseTransDansDossier(dossier);
  {
    tests::TBaseTransSurFichier ecrite(nom);
    ecrite.Creer();
    const int64_t tailleComplete = ecrite.Fichier->Taille();
    ecrite.CreerArt(u"A");
    ecrite.CreerArt(u"B");
    const int64_t avecJournal = ecrite.Fichier->Taille();
    ASSERT_GT(avecJournal, tailleComplete);
    static_cast<INetBaseTrans&>(*ecrite.Base).EnregistrerBase();
    EXPECT_LT(ecrite.Fichier->Taille(), avecJournal);
    // If this state stayed set after the save, DoitJournaliser would answer false and the creation
    // of "C" below would never reach the file.
    EXPECT_FALSE(ecrite.Base->EtatInclus(kEtatNetBaseEcritureEnCours));
    // Appending goes on after the compacted content.
    ecrite.CreerArt(u"C");
  }
  // Only "C" comes from the journal; "A" and "B" are now part of the saved content, hence one
  // command for three names.
  AttendreBaseRelue(nom, 1, {u"A", u"B", u"C"});
}

TEST(NetBaseTrans, TheFileCommandWriterAppendsOnlyCommandsToBeWrittenAndNothingOnceTheBaseIsGone) {
  TDossierTemporaireTest dossier;
  // Both are declared outside the inner scope so that they outlive the base and can be called
  // after it has gone.
  IPtr<IEcrivainDirectCommandesModifications> ecrivain;
  IPtr<INetBaseTrans> reference;
  {
    tests::TBaseTransSurFichier ecrite(tests::NomBaseTransDansDossier(dossier));
    ecrite.Creer();
    ecrivain = ecrite.Base->CreerEcrivainCommandesFichier();
    ASSERT_TRUE(Supports<INetBaseTrans>(ecrite.Base->GetReferenceSuivie(), reference));
    const int64_t tailleComplete = ecrite.Fichier->Taille();
    ecrivain->EcrireCommandes({{TOctets{1, 2, 3}, TypeActionsCommandeSerialisee{ACS_DiffusionClient}},
                               {TOctets{4, 5}, TypeActionsCommandeSerialisee{ACS_EcritureDansFichier}}});
    // Only the second command is marked for the file. Its two bytes are appended as they are, with
    // no framing added, and the three bytes of the first are left out.
    EXPECT_EQ(ecrite.Fichier->Taille(), tailleComplete + 2);
    // A closed file refuses the append.
    ecrite.Fichier->FermerFichier();
    // With the base still alive, a command that can't be stored must raise and not be lost in
    // silence.
    EXPECT_THROW(ecrivain->EcrireCommandes({{TOctets{6}, TypeActionsCommandeSerialisee{ACS_EcritureDansFichier}}}),
                 EExceptionEcritureFichier);
  }
  // Neither the writer nor the reference reach a base that is gone.
  ecrivain->EcrireCommandes({{TOctets{6}, TypeActionsCommandeSerialisee{ACS_EcritureDansFichier}}});
  reference->JournaliserCommandes({{TOctets{6}, TypeActionsCommandeSerialisee{ACS_EcritureDansFichier}}}, true);
  reference->EnregistrerBase();
  reference->ForcerInterlocuteurBase();
  reference->LibererInterlocuteurBase();
  reference->ExecuterCommandesDifferees();
  // Without a base the reference answers that journalling is suspended, so a caller that asks
  // first has no reason to prepare commands.
  EXPECT_TRUE(reference->JournalisationSuspendue());
}

}  // namespace
}  // namespace ql::test_NetBaseTrans
