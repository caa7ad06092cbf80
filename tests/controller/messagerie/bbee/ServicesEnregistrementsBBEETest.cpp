/*
 * Exercises the BBEE record services against a test base: cascading deletes, array deletes,
 * creation, refusals, and the transactions that tie the records to a single-file store. Most tests
 * build a fresh TBaseServicesBBEE, fill it through its helpers, act through a service fetched with
 * GetServiceBBEE, then compare record counts or lookups with those taken before. Counting the
 * journal writer's entries shows how many commits an operation cost. Deletion runs from a sender
 * to its mails and from a mail to its recipients, and a failure on the way must leave both counts
 * and journal as they were.
 */
#include "controller/messagerie/bbee/ServicesEnregistrementsBBEE.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "controller/messagerie/bbee/NetBaseBBEE.h"
#include "data/resultats/I_ResultatOperationTableau.h"
#include "framework/base/Exception.h"
#include "data/monofichier/MonoFichierTransactionnel.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/controller/messagerie/bbee/BaseServicesBBEEDeTest.h"

namespace ql::test_ServicesEnregistrementsBBEE {
namespace {

using test::TBaseServicesBBEE;

TEST(ServicesEnregistrementsBBEE, DeletingASenderRemovesEverythingHangingFromItInOneTransaction) {
  TBaseServicesBBEE b;
  const uint32_t expediteur = b.ExpediteurComplet(u"un@x.fr", u"m1");
  b.ExpediteurComplet(u"deux@x.fr", u"m2");
  // Each complete sender adds 1, 2, 2, 6 and 2 records, so two senders give these figures. The
  // third figure counts mails and the fourth recipients, three to a mail.
  ASSERT_EQ(b.Compte(), (std::vector<int32_t>{2, 4, 4, 12, 4}));
  // Taken after the setup, which writes to the journal too, so that the difference measured below
  // belongs to the deletion alone.
  const size_t ecritures = b.Ecrivain->Ecritures.size();
  GetServiceBBEE<IServiceExpediteur>(*b.Base)->Supprimer(expediteur);
  EXPECT_EQ(b.Compte(), (std::vector<int32_t>{1, 2, 2, 6, 2}));
  // One commit journalled the whole cascade.
  EXPECT_EQ(b.Ecrivain->Ecritures.size(), ecritures + 1);
  EXPECT_EQ(b.Base->Expediteurs().ChercherNumeroParAdresse(TypeLoginOffusque(u"un@x.fr")), 0u);
  EXPECT_EQ(b.Base->Emails().ChercherNumeroParMessageId(u"m1-1"), 0u);
  EXPECT_NE(b.Base->Emails().ChercherNumeroParMessageId(u"m2-1"), 0u);
}

// The question service fails once the keys and mails are gone: the whole
// cascade comes back.
class TServiceQuestionSecreteEnEchec : public TServiceQuestionSecrete {
  QL_CLASSE(TServiceQuestionSecreteEnEchec, TServiceQuestionSecrete)

 public:
  using TServiceQuestionSecrete::TServiceQuestionSecrete;
  // Throws whatever numbers and option it receives, so the sender's deletion is bound to break off
  // at this step.
  [[nodiscard]] IPtr<IResultat> SupprimerTableau(std::span<const uint32_t>, TypeOptionOperationTableau) override {
    throw Exception(u"échec des questions");
  }
};

TEST(ServicesEnregistrementsBBEE, AFailureInTheCascadeRollsAllOfItBack) {
  TBaseServicesBBEE b;
  const uint32_t expediteur = b.ExpediteurComplet(u"un@x.fr", u"m1");
  // Created after the sender's records, so the setup runs with the ordinary service and the
  // deletion below meets the failing one.
  CreerService<TServiceQuestionSecreteEnEchec>(b.Services, b.Base);
  const std::vector<int32_t> avant = b.Compte();
  const size_t ecritures = b.Ecrivain->Ecritures.size();
  // Comparing the text proves that the injected failure reached the caller unchanged, and that no
  // other error stopped the deletion earlier.
  EXPECT_EQ(MessageLeve([&] { GetServiceBBEE<IServiceExpediteur>(*b.Base)->Supprimer(expediteur); }),
            u"échec des questions");
  EXPECT_EQ(b.Compte(), avant);
  EXPECT_EQ(b.Ecrivain->Ecritures.size(), ecritures);
  // A transaction left current here would enclose the next operation, whose commit would then no
  // longer be the outermost one.
  EXPECT_FALSE(static_cast<bool>(b.NetBase->GetTransactionCourante()));
  // A mail's own cascade: its recipients, then the mail.
  GetServiceBBEE<IServiceEmail>(*b.Base)->Supprimer(b.Base->Emails().ChercherNumeroParMessageId(u"m1-1"));
  EXPECT_EQ(b.Compte(), (std::vector<int32_t>{1, 2, 1, 3, 2}));
}

// One valid and one absent number under each option of each service.
TEST(ServicesEnregistrementsBBEE, ArrayDeletionHonoursEachOption) {
  // What an option must produce: whether the call throws, whether the valid record is gone
  // afterwards, and whether a result object comes back.
  struct TCas {
    TypeOptionOperationTableau Option;
    bool Leve;
    bool Supprime;
    bool Resultat;
  };
  const TCas cas[] = {
      {OOT_AnnulerSiErreur, true, false, false},
      {OOT_ContinuerSiErreur, false, true, true},
      {OOT_ContinuerSiErreurRetourSucces, false, true, true},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(static_cast<int>(c.Option));
    // A new base for each option, since the loop below ends with all of its records deleted.
    TBaseServicesBBEE b;
    const uint32_t expediteur = b.Expediteur(u"un@x.fr");
    const uint32_t email = b.Email(expediteur, u"m");
    struct TTable {
      TXiClientServeur_* Table;
      uint32_t Numero;
      std::function<IPtr<IResultat>(std::span<const uint32_t>, TypeOptionOperationTableau)> Supprimer;
    };
    // The order matters: dependent records come before the mail or sender they hang from. With the
    // sender first, its cascade would remove the other four records, and their own numbers would
    // no longer be valid ones. The initialisers create every record before the first deletion
    // runs.
    const TTable tables[] = {
        {&b.Base->ClesChiffrement(), b.Cle(expediteur, u"AA"),
         [&](auto n, auto o) { return GetServiceBBEE<IServiceCleChiffrement>(*b.Base)->SupprimerTableau(n, o); }},
        {&b.Base->QuestionsSecretes(), b.Question(expediteur, u"Q"),
         [&](auto n, auto o) { return GetServiceBBEE<IServiceQuestionSecrete>(*b.Base)->SupprimerTableau(n, o); }},
        {&b.Base->Destinataires(), b.Destinataire(email, u"d@x.fr"),
         [&](auto n, auto o) { return GetServiceBBEE<IServiceDestinataire>(*b.Base)->SupprimerTableau(n, o); }},
        {&b.Base->Emails(), email,
         [&](auto n, auto o) { return GetServiceBBEE<IServiceEmail>(*b.Base)->SupprimerTableau(n, o); }},
        {&b.Base->Expediteurs(), expediteur,
         [&](auto n, auto o) { return GetServiceBBEE<IServiceExpediteur>(*b.Base)->SupprimerTableau(n, o); }},
    };
    for (const TTable& t : tables) {
      SCOPED_TRACE(&t - tables);
      // The valid number comes first, so its survival under OOT_AnnulerSiErreur shows that an
      // error on a later number also spares the earlier one.
      const std::vector<uint32_t> numeros = {t.Numero, 999};
      IPtr<IResultat> resultat;
      bool leve = false;
      try {
        resultat = t.Supprimer(numeros, c.Option);
      } catch (const Exception&) {
        leve = true;
      }
      EXPECT_EQ(leve, c.Leve);
      // A null object means that the number no longer has a record.
      EXPECT_EQ(t.Table->GetObjetArticle(t.Numero, absRien) == nullptr, c.Supprime);
      EXPECT_EQ(static_cast<bool>(resultat), c.Resultat);
      // The result stays null when the call threw, hence the guard. Both continuing options must
      // report the absent number as an error.
      if (resultat) EXPECT_TRUE(resultat->EstErreur());
      if (!c.Supprime) {
        // Delete it for the next table's references, which need it gone.
        const std::vector<uint32_t> seul = {t.Numero};
        EXPECT_FALSE(static_cast<bool>(t.Supprimer(seul, OOT_ContinuerSiErreur)));
      }
    }
  }
  // With no failure, only OOT_ContinuerSiErreurRetourSucces answers a result.
  TBaseServicesBBEE b;
  const std::vector<uint32_t> deux = {b.Expediteur(u"a@x.fr"), b.Expediteur(u"b@x.fr")};
  const IPtr<IResultat> succes =
      GetServiceBBEE<IServiceExpediteur>(*b.Base)->SupprimerTableau(deux, OOT_ContinuerSiErreurRetourSucces);
  ASSERT_TRUE(succes);
  EXPECT_FALSE(succes->EstErreur());
  EXPECT_TRUE(b.Base->EstVide());
}

TEST(ServicesEnregistrementsBBEE, CreatedRecordsReadBackAsTheServicesSetThem) {
  TBaseServicesBBEE b;
  const uint32_t expediteur = b.Expediteur(u"un@x.fr");
  uint32_t email = 0;
  // The new number comes back through the last argument. Only one boolean is passed while two
  // flags are expected true below, so the service sets at least one of them itself.
  GetServiceBBEE<IServiceEmail>(*b.Base)->Creer(expediteur, u"<id@x.fr>", u"Bonjour", 45000.25, u"Jean", true, email);
  const TypeEmail lu = b.Base->Emails().GetArticle(email);
  EXPECT_TRUE(lu.EstCompresse);
  EXPECT_TRUE(lu.AUnePieceJointe);
  EXPECT_TRUE(lu.Sujet.MemeValeurQue(TypeLoginOffusque(u"BONJOUR")));
  EXPECT_EQ(lu.MessageId, u"<id@x.fr>");
  const TypeDestinataire destinataire = b.Base->Destinataires().GetArticle(b.Destinataire(email, u"Marie@X.fr"));
  EXPECT_EQ(destinataire.Statut, sdInconnu);
  EXPECT_EQ(destinataire.GenreDestinataire, gdeEnCopie);
  EXPECT_TRUE(destinataire.DerniereErreur.empty());
  // A second sender of the same address in another case, a second mail of
  // the same MessageId: refused.
  EXPECT_THROW(b.Expediteur(u"UN@x.fr"), Exception);
  EXPECT_THROW(b.Email(expediteur, u"<id@x.fr>"), Exception);
  // Deleting an absent record is refused before anything changes.
  const std::vector<int32_t> avant = b.Compte();
  EXPECT_THROW(GetServiceBBEE<IServiceExpediteur>(*b.Base)->Supprimer(999), Exception);
  // 0 is what the searches answer when they find nothing, so an unchecked search result passed on
  // to Supprimer throws.
  EXPECT_THROW(GetServiceBBEE<IServiceEmail>(*b.Base)->Supprimer(0), Exception);
  EXPECT_EQ(b.Compte(), avant);
}

// The base's transactions hold its single-file store: the outermost one
// forbids the store's writing until it ends, its commit commits the store,
// and its rollback undoes what was written to the store meanwhile, the
// records with it.
TEST(NetTransactionBBEE, TheOutermostTransactionHoldsTheStoreAndRollsItBack) {
  // The order of these locals matters: they are destroyed in reverse, so the base goes before the
  // store it points to, and the store before the folder holding its file.
  TDossierTemporaireTest dossier;
  TMonoFichierTransactionnel store(mftAutonome, "", (dossier.Chemin() / "emails.bee").string(), 0);
  TBaseServicesBBEE b;
  b.NetBase->SetMonoFichier(&store);
  const int32_t corps = store.NouvelIdent(0);
  const std::vector<uint8_t> avant = {1, 2, 3};
  store.EcrireContenu(corps, 0, avant);
  // Fixes {1, 2, 3} as the committed content, the state the first rollback must return to.
  store.Commit();

  EXPECT_FALSE(store.GetEcritureInterdite());
  {
    const IPtr<ITransactionBase> transaction = b.NetBase->DemarrerTransaction(false);
    EXPECT_TRUE(store.GetEcritureInterdite());
    const IPtr<ITransactionBase> imbriquee = transaction->DemarrerTransaction();
    b.Expediteur(u"un@x.fr");
    // Ending the nested transaction neither frees the store nor makes the sender final: the outer
    // rollback still removes it.
    imbriquee->Commit();
    EXPECT_TRUE(store.GetEcritureInterdite());
    // The store still takes content while GetEcritureInterdite answers true. These two bytes
    // replace the three committed ones until the rollback brings those back.
    store.EcrireContenu(corps, 0, std::vector<uint8_t>{9, 9});
    transaction->Rollback();
  }
  EXPECT_FALSE(store.GetEcritureInterdite());
  EXPECT_EQ(store.LireContenu(corps, 0), avant);
  EXPECT_TRUE(b.Base->EstVide());

  {
    const IPtr<ITransactionBase> transaction = b.NetBase->DemarrerTransaction(false);
    b.Expediteur(u"deux@x.fr");
    store.EcrireContenu(corps, 0, std::vector<uint8_t>{7});
    // A nested rollback leaves what the enclosing transaction wrote.
    const IPtr<ITransactionBase> imbriquee = transaction->DemarrerTransaction();
    imbriquee->Rollback();
    EXPECT_TRUE(store.GetEcritureInterdite());
    transaction->Commit();
  }
  EXPECT_FALSE(store.GetEcritureInterdite());
  EXPECT_EQ(store.LireContenu(corps, 0), std::vector<uint8_t>{7});
  EXPECT_FALSE(b.Base->EstVide());
  // The commit took the store's writes with it: a later rollback keeps them.
  {
    const IPtr<ITransactionBase> transaction = b.NetBase->DemarrerTransaction(false);
    transaction->Rollback();
  }
  EXPECT_EQ(store.LireContenu(corps, 0), std::vector<uint8_t>{7});
  // A transaction dropped unended gives the store back too.
  { const IPtr<ITransactionBase> oubliee = b.NetBase->DemarrerTransaction(false); }
  // The block has released the test's own pointer; this clears the base's current transaction as
  // well before the state is read.
  b.NetBase->SetTransactionCourante(nullptr);
  EXPECT_FALSE(store.GetEcritureInterdite());
  // The base was given a pointer to a local of this test, so it is detached before the locals are
  // destroyed.
  b.NetBase->SetMonoFichier(nullptr);
}

TEST(ServicesEnregistrementsBBEE, AServiceNeedsTheBaseJournal) {
  TBaseServicesBBEE b;
  // The journal is looked up among the base's extensions, so it must be registered there before a
  // service is created: the creation itself throws, without waiting for a first use.
  b.Base->GetDictionnaireExtensions().SupprimerExtension(IJournalisationBEE::IID);
  EXPECT_THROW(CreerService<TServiceExpediteur>(b.Services, b.Base), Exception);
}

}  // namespace
}  // namespace ql::test_ServicesEnregistrementsBBEE
