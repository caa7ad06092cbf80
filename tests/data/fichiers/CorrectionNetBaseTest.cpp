#include "data/fichiers/CorrectionNetBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/bases/I_GestionnaireArticlesInitiaux.h"
#include "data/fichiers/EcritureNetBase.h"
#include "data/fichiers/OuvertureNetBase.h"
#include "data/netbase/CommandesArticlesNetXi.h"
#include "data/netdonnees/NetException.h"
#include "tests/data/fichiers/NetBaseSurFichierDeTest.h"
#include "tests/data/transactions/NetBaseTransDeTest.h"

namespace ql::test_CorrectionNetBase {
namespace {

constexpr uint32_t Bit(int32_t AEtat) { return 1u << AEtat; }

// The commands' item: a replayed creation conflicts with the base's initial
// records unless the commands are replayed as a correction.
class TNetDonneeCommandesEnConflit : public tests::TNetDonneeCommandesDeTest {
  QL_CLASSE(TNetDonneeCommandesEnConflit, tests::TNetDonneeCommandesDeTest)

 public:
  explicit TNetDonneeCommandesEnConflit(TNetBase* ANetBase) : FBaseCorrigee(ANetBase) {}
  int32_t Conflits = 0;
  bool ToujoursEnConflit = false;
  IPtr<IResultat> TraiterCommande(TCommandeModification& ACommande) override {
    if (ToujoursEnConflit || !FBaseCorrigee->RejeuCommandesEnCours()) {
      ++Conflits;
      throw EExceptionLectureConflitCommandeCreationArticleInitial(Creer<TErreur>(u"conflit"));
    }
    return TNetDonneeCommandesDeTest::TraiterCommande(ACommande);
  }

 private:
  TNetBase* FBaseCorrigee;
};

// A base file with two journalled commands, the base's commands item in conflict.
struct TBaseEnConflit {
  TBaseEnConflit() {
    EXPECT_EQ(t.Fichier().CreerFichier(GOF_LectureEcriture), nullptr);
    EXPECT_EQ(t.Fichier().EcrireBase(nullptr, 2, 0, 0, false), nullptr);
    tailleComplete = t.Fichier().Taille();
    t.Fichier().EcrireCommandes({t.Fichiers.Commande(1), t.Fichiers.Commande(2)});
    tailleAvecJournal = t.Fichier().Taille();
    t.Fichier().FermerFichier();
    t.Fichiers.base->Autres = {commandes.get()};
    t.Fichiers.table->Valeurs.clear();
  }
  tests::TNetBaseFichierDeTest t;
  TObjetPossede<TNetDonneeCommandesEnConflit> commandes = CreerPossede<TNetDonneeCommandesEnConflit>(t.NetBase.Get());
  int64_t tailleComplete = 0;
  int64_t tailleAvecJournal = 0;
};

TEST(CorrectionNetBase, AConflictingJournalIsCorrectedAndStaysInTheFileUntilTheNextFullWrite) {
  TBaseEnConflit b;
  tests::TNetBaseFichierDeTest& t = b.t;
  const IPtr<tests::TProgressionEnregistreuse> progression = Creer<tests::TProgressionEnregistreuse>();
  EXPECT_EQ(LireBaseDepuisFichiers(*t.NetBase, t.Fichier(), t.Nom, {}, false, progression.Get()), nullptr);

  EXPECT_EQ(b.commandes->Conflits, 1);
  EXPECT_EQ(b.commandes->Appliquees, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(t.Fichiers.table->Valeurs, (std::vector<int32_t>{3, 1, 4}));
  EXPECT_TRUE(t.NetBase->EstChargee());
  // The three reads: the open that met the conflict, the open as a
  // correction, the load of the corrected base from memory.
  std::vector<uint32_t> lectures;
  for (size_t i = 0, n = 0; i < t.Journal.Lignes.size(); ++i) {
    const std::string& ligne = t.Journal.Lignes[i];
    if (ligne[0] != 'e' || ligne.size() > 3) continue;
    if (ligne == "e2") lectures.push_back(t.Journal.EtatsEvenements[n]);
    ++n;
  }
  const uint32_t correction =
      Bit(kEtatNetBaseLectureCorrection) | Bit(kEtatNetBaseOuvertureCorrection) | Bit(kEtatNetBaseCorrectionEnCours);
  const uint32_t rechargement = Bit(kEtatNetBaseRechargementCorrection) | Bit(kEtatNetBaseRechargementInterne) |
                                Bit(kEtatNetBaseRechargementCorrige);
  ASSERT_EQ(lectures.size(), 3u);
  EXPECT_EQ(lectures[0] & (correction | rechargement), 0u);
  EXPECT_EQ(lectures[1] & (correction | rechargement), correction);
  EXPECT_EQ(lectures[2] & (correction | rechargement), rechargement);
  EXPECT_EQ(t.NetBase->GetEtatsNumerotes() & (correction | rechargement), 0u);
  EXPECT_EQ(progression->Textes,
            (std::vector<String>{u"Lecture de la base " + t.Nom, u"Chargement base en cours ...",
                                 u"Lecture de la base " + t.Nom, u"Ecriture base en cours ...",
                                 u"Chargement base en cours ..."}));
  EXPECT_EQ(progression->Titres, std::vector<String>{u"Détection problèmes. Correction en cours ..."});
  EXPECT_TRUE(progression->Options.Contient(QLPOInfoSecondaire));

  // The file keeps its journal; the next full write of the own file removes it.
  EXPECT_EQ(t.Fichier().Taille(), b.tailleAvecJournal);
  EnregistrerNetBase(*t.NetBase, t.Fichier(), 2, nullptr);
  EXPECT_EQ(t.Fichier().Taille(), b.tailleComplete);
}

TEST(CorrectionNetBase, AConflictThatTheCorrectionMeetsAgainEndsTheOpenWithTheBaseClosed) {
  TBaseEnConflit b;
  b.commandes->ToujoursEnConflit = true;
  tests::TNetBaseFichierDeTest& t = b.t;
  EXPECT_THROW((void)LireBaseDepuisFichiers(*t.NetBase, t.Fichier(), t.Nom, {}, false),
               EExceptionLectureConflitCommandeCreationArticleInitial);
  EXPECT_EQ(b.commandes->Conflits, 2);
  EXPECT_FALSE(t.NetBase->EstChargee());
  // Only state 14 is left: the file does hold journalled commands.
  EXPECT_EQ(t.NetBase->GetEtatsNumerotes(), Bit(kEtatNetBaseJournalDepuisEcriture));
  EXPECT_EQ(t.Fichier().GetFichierReseau(), nullptr);
  // Opened again once the conflict is gone.
  b.commandes->ToujoursEnConflit = false;
  EXPECT_EQ(LireBaseDepuisFichiers(*t.NetBase, t.Fichier(), t.Nom, {}, false), nullptr);
  EXPECT_TRUE(t.NetBase->EstChargee());
}

// Gives the table the article "initial" when it lacks it, unless asked only
// to check.
class TGestionnaireArtInitial : public TGestionnaireArticlesInitiaux {
  QL_CLASSE(TGestionnaireArtInitial, TGestionnaireArticlesInitiaux)

 public:
  explicit TGestionnaireArtInitial(tests::TXiArt* ATable) : FTable(ATable) {}
  void AssurerArticlesInitiaux(bool AVerifierSeulement) override {
    if (AVerifierSeulement) return;
    for (uint32_t numero : FTable->GetNumerosArticles()) {
      tests::TArt article;
      FTable->LireArticle(numero, article);
      if (article.Nom == u"initial") return;
    }
    FTable->CreerArticle(tests::TArt{0, u"initial"});
  }

 private:
  tests::TXiArt* FTable;
};

// A file whose real table "Arts" holds "a" without its initial article, and
// whose journal creates "b" there: the first read gives the table its
// initial article, and the journalled creation then conflicts with it.
struct TBaseArtsEnConflit {
  static std::unique_ptr<TBaseXi> BaseXiArts(const IPtr<tests::TXiArt>& ATable) {
    std::unique_ptr<TBaseXi> baseXi = CreerBaseXi<TBaseXiVide>(0);
    baseXi->AjouterTable(ATable);
    baseXi->DeclarerGestionnaireArticlesInitiaux(typeid(tests::TXiArt), Creer<TGestionnaireArtInitial>(ATable.Get()));
    return baseXi;
  }
  TBaseArtsEnConflit() {
    t.Fichiers.base->Items.push_back(corps.get());
    t.Fichiers.fichier->InscrireNetDonnee(corps.get());
    table->CreerArticle(tests::TArt{0, u"a"});
    EXPECT_EQ(t.Fichier().CreerFichier(GOF_LectureEcriture), nullptr);
    EXPECT_EQ(t.Fichier().EcrireBase(nullptr, 2, 0, 0, false), nullptr);
    tailleComplete = t.Fichier().Taille();
    TCommandeModificationArticleElementaire creation(corps.get(), table->CreerArticle(tests::TArt{0, u"b"}), true);
    TMemoryStream flux;
    tests::TFormateurNetDeTest f(flux, *t.Fichiers.base);
    EXPECT_EQ(f->EcrireBlocCommande(creation), nullptr);
    TypeCommandeSerialisee serialisee;
    serialisee.Flux = flux.Bytes();
    serialisee.Actions.Inclure(ACS_EcritureDansFichier);
    t.Fichier().EcrireCommandes({serialisee});
    tailleAvecJournal = t.Fichier().Taille();
    t.Fichier().FermerFichier();
  }
  std::vector<String> Noms() const {
    std::vector<String> noms;
    for (uint32_t numero : table->GetNumerosArticles()) {
      tests::TArt article;
      table->LireArticle(numero, article);
      noms.push_back(article.Nom);
    }
    std::sort(noms.begin(), noms.end());
    return noms;
  }

  // Before the base: its body is the table's persistence until the base goes.
  IPtr<tests::TXiArt> table = Creer<tests::TXiArt>();
  tests::TNetBaseFichierDeTest t{{3, 1, 4}, BaseXiArts(table)};
  TObjetPossede<tests::TNetXiArt> corps = CreerPossede<tests::TNetXiArt>(
      t.NetBase.Get(), t.NetBase->GetBase(), table.Get(), String(u"Arts"), nullptr, std::vector<uint32_t>{1}, 40, false,
      TypeInfosArticle{});
  int64_t tailleComplete = 0;
  int64_t tailleAvecJournal = 0;
};

TEST(CorrectionNetBase, AJournalledCreationOverARealTablesInitialArticleIsCorrected) {
  TBaseArtsEnConflit b;
  tests::TNetBaseFichierDeTest& t = b.t;
  EXPECT_EQ(LireBaseDepuisFichiers(*t.NetBase, t.Fichier(), t.Nom, {}, false), nullptr);
  EXPECT_TRUE(t.NetBase->EstChargee());
  // The correction's reread replays "b" without the initial article; the
  // load of the corrected base from memory then adds it.
  EXPECT_EQ(b.Noms(), (std::vector<String>{u"a", u"b", u"initial"}));
  size_t lectures = 0;
  for (const std::string& evenement : t.Journal.Evenements()) lectures += evenement == "e2";
  EXPECT_EQ(lectures, 3u);
  EXPECT_EQ(t.Fichier().Taille(), b.tailleAvecJournal);

  // Once fully written, the file opens without a correction and keeps all three.
  EnregistrerNetBase(*t.NetBase, t.Fichier(), 2, nullptr);
  EXPECT_LT(t.Fichier().Taille(), b.tailleAvecJournal);
  t.Fichier().FermerFichier();
  t.Journal.Lignes.clear();
  t.Journal.EtatsEvenements.clear();
  EXPECT_EQ(LireBaseDepuisFichiers(*t.NetBase, t.Fichier(), t.Nom, {}, false), nullptr);
  EXPECT_EQ(b.Noms(), (std::vector<String>{u"a", u"b", u"initial"}));
  lectures = 0;
  for (const std::string& evenement : t.Journal.Evenements()) lectures += evenement == "e2";
  EXPECT_EQ(lectures, 1u);
}

}  // namespace
}  // namespace ql::test_CorrectionNetBase
