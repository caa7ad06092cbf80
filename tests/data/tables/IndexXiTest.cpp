#include "data/tables/IndexXi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "framework/base/TypeInfoArticle.h"
#include "framework/champs/ComparateurChamps.h"
#include "framework/champs/InfosChamps.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "tests/commun/MessageLeve.h"

namespace ql::test_IndexXi {
namespace {

struct TClient {
  int32_t Cle = 0;
  int32_t Groupe = 0;
  String Nom;
  bool Actif = false;
  int32_t Code = 0;
  bool operator==(const TClient&) const = default;
};
QL_ARTICLE(TClient, Cle, Groupe, Nom, Actif, Code)

using TTable = TXi<TClient>;

// A mode by the article's Actif field: unique when true, non-unique else.
TypeModeIndexation ModeSelonActif(const void*, const void* AContenu) {
  return static_cast<const TClient*>(AContenu)->Actif ? modeUnique : modeNonUnique;
}

TIndexComparaison_* CreerIndex(TTable& ATable, std::initializer_list<String> AChamps, bool AUnique,
                               StringView AFiltre = u"") {
  TFiltreIndexXi filtre = ATable.CreerFiltreChampBool(AFiltre, AUnique);
  return TIndexComparaison_::Creer(&ATable, TComparateurChamps::CreerDepuisChamps(AChamps, *ATable.GetInfosChamps()),
                                   filtre.Procedure, std::move(filtre.Filtre));
}

// Indexes that keep sort keys: on Cle, whose key (the value itself) settles
// every comparison, and on Code by mode, whose key (tens only, none for
// multiples of 7) leaves equal tens to the comparer. Keys hold only while
// GClesEnVigueur.
bool GClesEnVigueur = true;

int32_t ComparerEntiers(int32_t A, int32_t B) { return A < B ? -1 : (A > B ? 1 : 0); }

TIndexComparaison_* CreerIndexAvecCles(TTable& ATable, bool ASurCle) {
  const TComparateurContenu_ comparateur{
      ASurCle ? +[](const void*, const void* A, const void* B, int32_t) {
        return ComparerEntiers(static_cast<const TClient*>(A)->Cle, static_cast<const TClient*>(B)->Cle);
      }
              : +[](const void*, const void* A, const void* B, int32_t) {
                  return ComparerEntiers(static_cast<const TClient*>(A)->Code, static_cast<const TClient*>(B)->Code);
                },
      nullptr};
  const auto enVigueur = [](const void*) { return GClesEnVigueur; };
  const TClesContenu_ cles =
      ASurCle ? TClesContenu_{[](const void*, const void* AContenu, std::wstring& ACle) {
                                ACle.assign(1, static_cast<wchar_t>(static_cast<const TClient*>(AContenu)->Cle + 1));
                                return true;
                              },
                              enVigueur, nullptr, true}
              : TClesContenu_{[](const void*, const void* AContenu, std::wstring& ACle) {
                                const int32_t code = static_cast<const TClient*>(AContenu)->Code;
                                ACle.assign(1, static_cast<wchar_t>(code / 10 + 1));
                                return code % 7 != 0;
                              },
                              enVigueur, nullptr, false};
  return TIndexComparaison_::CreerChampsEtComparateur(
      &ATable, {}, comparateur, nullptr,
      ASurCle ? TAuxDeclIndex::Fixe(true) : TProcModeIndex_{&ModeSelonActif, nullptr}, nullptr, cles);
}

std::vector<uint32_t> Parcourir(const TIndexXi* AIndex) {
  std::vector<uint32_t> numeros;
  TypeParcoursXi parcours;
  parcours.Initialiser(AIndex);
  while (parcours.Suivant()) numeros.push_back(parcours.Numero);
  return numeros;
}

// The model of a table: its live articles by number, with the levels saved
// by each begin.
struct TModele {
  std::map<uint32_t, TClient> Articles;
  std::vector<std::map<uint32_t, TClient>> Niveaux;

  bool CleLibre(int32_t ACle, uint32_t ASauf) const {
    return std::none_of(Articles.begin(), Articles.end(),
                        [&](const auto& AArticle) { return AArticle.first != ASauf && AArticle.second.Cle == ACle; });
  }
  // Accepted by the unique index on Cle and by the mixed one on Code (unique
  // among the Actif articles).
  bool Accepte(const TClient& AClient, uint32_t ASauf) const {
    return CleLibre(AClient.Cle, ASauf) &&
           (!AClient.Actif || std::none_of(Articles.begin(), Articles.end(), [&](const auto& AArticle) {
             return AArticle.first != ASauf && AArticle.second.Actif && AArticle.second.Code == AClient.Code;
           }));
  }
  // The order of an index on one int field: key, mode (unique first), number.
  template <class TCle>
  std::vector<uint32_t> Ordre(TCle&& ACle, bool APartiel) const {
    std::vector<std::tuple<int32_t, uint32_t>> entrees;
    for (const auto& [numero, article] : Articles) {
      if (APartiel && !article.Actif) continue;
      entrees.emplace_back(ACle(article), numero);
    }
    std::sort(entrees.begin(), entrees.end());
    std::vector<uint32_t> numeros;
    for (const auto& entree : entrees) numeros.push_back(std::get<1>(entree));
    return numeros;
  }
  // The mixed index on Code: key, then unique (Actif) before non-unique,
  // then number.
  std::vector<uint32_t> OrdreMixte() const {
    std::vector<std::tuple<int32_t, int32_t, uint32_t>> entrees;
    for (const auto& [numero, article] : Articles) entrees.emplace_back(article.Code, article.Actif ? 1 : 2, numero);
    std::sort(entrees.begin(), entrees.end());
    std::vector<uint32_t> numeros;
    for (const auto& entree : entrees) numeros.push_back(std::get<2>(entree));
    return numeros;
  }
};

void VerifierIndex(const TIndexComparaison_* AIndex, const std::vector<uint32_t>& AAttendus) {
  ASSERT_EQ(AIndex->GetNumeros(), AAttendus);
  ASSERT_EQ(AIndex->GetNbNumeros(), static_cast<int32_t>(AAttendus.size()));
  ASSERT_EQ(Parcourir(AIndex), AAttendus);
  for (std::size_t i = 0; i < AAttendus.size(); ++i) {
    ASSERT_EQ(AIndex->NumeroDeRang(static_cast<int32_t>(i + 1)), AAttendus[i]);
    ASSERT_EQ(AIndex->RangDeNumero(AAttendus[i]), static_cast<int32_t>(i + 1));
  }
  ASSERT_EQ(AIndex->NumeroDeRang(0), 0u);
  ASSERT_EQ(AIndex->NumeroDeRang(static_cast<int32_t>(AAttendus.size() + 1)), 0u);
}

// Sets the option verifindexes for a scope.
class TOptionVerifIndexes {
 public:
  explicit TOptionVerifIndexes(bool AValeur) : FAncienne(OptionsLibrairies().xi.verifindexes) {
    OptionsLibrairies().xi.verifindexes = AValeur;
  }
  ~TOptionVerifIndexes() { OptionsLibrairies().xi.verifindexes = FAncienne; }

 private:
  bool FAncienne;
};

TEST(IndexXi, RandomChangesUnderTransactionsKeepEveryIndexInStepWithTheModel) {
  for (const bool verifier : {false, true}) {
    const TOptionVerifIndexes option(verifier);
    IPtr<TTable> table = Creer<TTable>();
    TModele modele;
    // Articles present before the indexes are placed at their creation.
    for (int32_t i = 0; i < 20; ++i) {
      const TClient client{i * 3, i % 4, u"", i % 2 == 0, i};
      modele.Articles[table->Ajouter(client)] = client;
    }
    TIndexComparaison_* unique = CreerIndex(*table, {u"Cle"}, true);
    TIndexComparaison_* groupe = CreerIndex(*table, {u"Groupe"}, false);
    TIndexComparaison_* partiel = CreerIndex(*table, {u"Groupe"}, false, u"Actif");
    TIndexComparaison_* mixte = TIndexComparaison_::Creer(
        table.Get(), TComparateurChamps::CreerDepuisChamps({u"Code"}, *table->GetInfosChamps()),
        TProcModeIndex_{&ModeSelonActif, nullptr}, nullptr);
    // The same orders, compared by kept keys: a key left stale by a change
    // or a rollback misplaces entries and misses searches.
    TIndexComparaison_* uniqueCles = CreerIndexAvecCles(*table, true);
    TIndexComparaison_* mixteCles = CreerIndexAvecCles(*table, false);
    std::mt19937 alea(verifier ? 7 : 42);
    const int32_t nbEtapes = verifier ? 600 : 3000;
    for (int32_t etape = 0; etape < nbEtapes; ++etape) {
      const int32_t choix = static_cast<int32_t>(alea() % 100);
      const TClient client{static_cast<int32_t>(alea() % 1500), static_cast<int32_t>(alea() % 6), u"",
                           alea() % 3 != 0, static_cast<int32_t>(alea() % 300)};
      std::vector<uint32_t> vivants;
      for (const auto& article : modele.Articles) vivants.push_back(article.first);
      const uint32_t auHasard = vivants.empty() ? 0 : vivants[alea() % vivants.size()];
      if (choix < 35) {
        const bool accepte = modele.Accepte(client, 0);
        // Often searched first, as a creation checks its key is free: the
        // addition then goes where the search ended.
        if (alea() % 2 == 0) static_cast<void>(uniqueCles->ChercherNumero(&client, 0));
        const uint32_t numero = table->Ajouter(client);
        ASSERT_EQ(numero != 0, accepte) << etape;
        if (accepte) {
          modele.Articles[numero] = client;
        } else {
          ASSERT_EQ(table->GetCodeResultat(), TCustomXi::kAjoutRefuse);
          ASSERT_TRUE(table->GetHookRefus() == unique || table->GetHookRefus() == mixte ||
                      table->GetHookRefus() == mixteCles);
        }
      } else if (choix < 65 && auHasard != 0) {
        // Key changes, and changes that keep the key.
        TClient nouveau = client;
        if (alea() % 3 == 0) nouveau.Cle = modele.Articles[auHasard].Cle;
        if (alea() % 3 == 0) nouveau.Code = modele.Articles[auHasard].Code;
        const bool accepte = modele.Accepte(nouveau, auHasard);
        ASSERT_EQ(table->Remplacer(auHasard, nouveau), accepte) << etape;
        if (accepte) modele.Articles[auHasard] = nouveau;
      } else if (choix < 80 && auHasard != 0) {
        ASSERT_TRUE(table->SupprimerArticle(auHasard));
        modele.Articles.erase(auHasard);
      } else if (choix < 88) {
        table->DebutTransaction();
        modele.Niveaux.push_back(modele.Articles);
      } else if (choix < 94 && !modele.Niveaux.empty()) {
        table->ValiderTransaction();
        modele.Niveaux.pop_back();
      } else if (choix < 99 && !modele.Niveaux.empty()) {
        table->AnnulerTransaction();
        modele.Articles = modele.Niveaux.back();
        modele.Niveaux.pop_back();
      } else if (choix == 99 && alea() % 8 == 0) {
        table->ViderTable();
        modele.Articles.clear();
      }
      // Keys out of force for a while: the comparer alone decides.
      if (alea() % 50 == 0) GClesEnVigueur = !GClesEnVigueur;
      const auto porteurDeCle = std::find_if(modele.Articles.begin(), modele.Articles.end(),
                                             [&](const auto& AArticle) { return AArticle.second.Cle == client.Cle; });
      ASSERT_EQ(uniqueCles->ChercherNumero(&client, 0),
                porteurDeCle != modele.Articles.end() ? porteurDeCle->first : 0u)
          << etape;
      // Reads place the pending numbers; skip them sometimes so that
      // batches build up.
      if (alea() % 4 != 0) {
        ASSERT_EQ(unique->GetNbNumeros(), static_cast<int32_t>(modele.Articles.size()));
        ASSERT_NO_FATAL_FAILURE(VerifierIndex(unique, modele.Ordre([](const TClient& A) { return A.Cle; }, false)))
            << etape;
        ASSERT_NO_FATAL_FAILURE(
            VerifierIndex(groupe, modele.Ordre([](const TClient& A) { return A.Groupe; }, false)))
            << etape;
        ASSERT_NO_FATAL_FAILURE(
            VerifierIndex(partiel, modele.Ordre([](const TClient& A) { return A.Groupe; }, true)))
            << etape;
        ASSERT_NO_FATAL_FAILURE(VerifierIndex(mixte, modele.OrdreMixte())) << etape;
        ASSERT_NO_FATAL_FAILURE(
            VerifierIndex(uniqueCles, modele.Ordre([](const TClient& A) { return A.Cle; }, false)))
            << etape;
        ASSERT_NO_FATAL_FAILURE(VerifierIndex(mixteCles, modele.OrdreMixte())) << etape;
      }
    }
    while (!modele.Niveaux.empty()) {
      table->AnnulerTransaction();
      modele.Articles = modele.Niveaux.back();
      modele.Niveaux.pop_back();
      VerifierIndex(groupe, modele.Ordre([](const TClient& A) { return A.Groupe; }, false));
    }
    VerifierIndex(unique, modele.Ordre([](const TClient& A) { return A.Cle; }, false));
    VerifierIndex(partiel, modele.Ordre([](const TClient& A) { return A.Groupe; }, true));
    VerifierIndex(mixte, modele.OrdreMixte());
    VerifierIndex(uniqueCles, modele.Ordre([](const TClient& A) { return A.Cle; }, false));
    VerifierIndex(mixteCles, modele.OrdreMixte());
  }
  GClesEnVigueur = true;
}

// An index opens its level in a transaction at the first change that moves
// one of its entries, in the enclosing levels too: a change that leaves its
// key opens none. Each case is a sequence of steps: D begin, V commit, A
// rollback, gK a new group for article K (the index on Cle left alone), cK
// a new Cle for it (the index on Groupe left alone); both indexes, and the
// searches by the kept keys, must follow every rollback.
TEST(IndexXi, AnIndexLeftAloneByALevelFollowsItsRollbackOnceAChangeReachesIt) {
  for (const char* etapes : {"D g1 A", "D g1 c2 A", "D g1 D c2 V A", "D c1 D g2 A A", "D g1 D g2 A c3 A",
                             "D g1 D g2 D c3 V A A", "D c1 D g1 c2 V A", "D g1 D c1 V D g3 A A", "D g1 c1 g2 V"}) {
    SCOPED_TRACE(etapes);
    IPtr<TTable> table = Creer<TTable>();
    TModele modele;
    for (int32_t i = 1; i <= 3; ++i) {
      const TClient client{i * 10, i % 2, u"", true, i};
      modele.Articles[table->Ajouter(client)] = client;
    }
    TIndexComparaison_* cles = CreerIndexAvecCles(*table, true);
    TIndexComparaison_* groupe = CreerIndex(*table, {u"Groupe"}, false);
    int32_t modification = 0;
    for (const char* etape = etapes; *etape != '\0'; ++etape) {
      if (*etape == ' ') continue;
      if (*etape == 'D') {
        table->DebutTransaction();
        modele.Niveaux.push_back(modele.Articles);
      } else if (*etape == 'V') {
        table->ValiderTransaction();
        modele.Niveaux.pop_back();
      } else if (*etape == 'A') {
        table->AnnulerTransaction();
        modele.Articles = modele.Niveaux.back();
        modele.Niveaux.pop_back();
      } else {
        const bool surCle = *etape == 'c';
        const auto numero = static_cast<uint32_t>(*++etape - '0');
        TClient client = modele.Articles.at(numero);
        ++modification;
        if (surCle) {
          client.Cle = 100 - modification;
        } else {
          client.Groupe += 2 * modification;
        }
        ASSERT_TRUE(table->Remplacer(numero, client));
        modele.Articles[numero] = client;
      }
      ASSERT_NO_FATAL_FAILURE(VerifierIndex(cles, modele.Ordre([](const TClient& A) { return A.Cle; }, false)));
      ASSERT_NO_FATAL_FAILURE(VerifierIndex(groupe, modele.Ordre([](const TClient& A) { return A.Groupe; }, false)));
      for (const auto& [numero, client] : modele.Articles) ASSERT_EQ(cles->ChercherNumero(&client, 0), numero);
    }
    EXPECT_FALSE(table->EnTransaction());
  }
}

// A unique index on Code whose key (tens only, none for multiples of 7)
// leaves equal tens to the comparer.
TIndexComparaison_* CreerIndexUniqueDizaines(TTable& ATable) {
  const TComparateurContenu_ comparateur{[](const void*, const void* A, const void* B, int32_t) {
                                           return ComparerEntiers(static_cast<const TClient*>(A)->Code,
                                                                  static_cast<const TClient*>(B)->Code);
                                         },
                                         nullptr};
  const TClesContenu_ cles{[](const void*, const void* AContenu, std::wstring& ACle) {
                             const int32_t code = static_cast<const TClient*>(AContenu)->Code;
                             ACle.assign(1, static_cast<wchar_t>(code / 10 + 1));
                             return code % 7 != 0;
                           },
                           [](const void*) { return GClesEnVigueur; }, nullptr, false};
  return TIndexComparaison_::CreerChampsEtComparateur(&ATable, {}, comparateur, nullptr, TAuxDeclIndex::Fixe(true),
                                                      nullptr, cles);
}

// A body read whole into an empty table: the unique indexes with keys place
// its entries at its end, and must answer as if placed one by one: the same
// refusals (by the same hook), the same orders, searches and rollbacks in
// between. The cases: additions only; keys that leave ties to the comparer
// or give none; searches, transactions and rollbacks amid the additions;
// articles in the order of an index without keys, which loads them at its
// end while each comes after the one before.
TEST(IndexXi, ABodyReadWholeIsIndexedAsArticlesAddedOneByOne) {
  struct TCas {
    const char* Nom;
    bool Ecartes;  // codes 70 apart: each its own key, never none
    bool Interruptions;
    bool EnOrdre = false;  // Cle rising (an index without keys loads at its end), a few repeated, one below late
    int32_t Annonces = 0;  // the articles the body announces (the loading's table sized by them)
  };
  for (const TCas& cas : {TCas{"additions and refusals", true, false}, TCas{"ties and no keys", false, false},
                          TCas{"searches and transactions", true, true}, TCas{"in Cle's order", true, false, true},
                          TCas{"in Cle's order, searches and transactions", true, true, true},
                          TCas{"announced, searches and transactions", true, true, false, 1500},
                          TCas{"announced fewer than read", true, false, false, 40}}) {
    SCOPED_TRACE(cas.Nom);
    const TOptionVerifIndexes option(false);
    IPtr<TTable> table = Creer<TTable>();
    TIndexComparaison_* uniqueCles = CreerIndexAvecCles(*table, true);
    TIndexComparaison_* unique = CreerIndex(*table, {u"Cle"}, true);
    TIndexComparaison_* dizaines = CreerIndexUniqueDizaines(*table);
    TIndexComparaison_* groupe = CreerIndex(*table, {u"Groupe"}, false);
    TModele modele;
    std::mt19937 alea(11);
    if (cas.Annonces > 0) table->ReserverArticles(cas.Annonces, int64_t{1} << 30);
    table->DebuterLectureCorps();
    for (int32_t etape = 0; etape < 1500; ++etape) {
      const auto code = static_cast<int32_t>(alea() % 400);
      const int32_t cleEnOrdre = etape == 1400 ? -1 : etape - (etape % 97 == 0 ? 1 : 0);
      const TClient client{cas.EnOrdre ? cleEnOrdre : static_cast<int32_t>(alea() % 3000),
                           static_cast<int32_t>(alea() % 6), u"", true, cas.Ecartes ? code * 70 + 1 : code};
      const int32_t choix = static_cast<int32_t>(alea() % 100);
      if (cas.Interruptions && choix < 3) {
        table->DebutTransaction();
        modele.Niveaux.push_back(modele.Articles);
      } else if (cas.Interruptions && choix < 5 && !modele.Niveaux.empty()) {
        table->ValiderTransaction();
        modele.Niveaux.pop_back();
      } else if (cas.Interruptions && choix < 7 && !modele.Niveaux.empty()) {
        table->AnnulerTransaction();
        modele.Articles = modele.Niveaux.back();
        modele.Niveaux.pop_back();
      } else if (cas.Interruptions && choix < 9) {
        const auto porteur = std::find_if(modele.Articles.begin(), modele.Articles.end(),
                                          [&](const auto& AArticle) { return AArticle.second.Code == client.Code; });
        ASSERT_EQ(dizaines->ChercherNumero(&client, 0), porteur != modele.Articles.end() ? porteur->first : 0u)
            << etape;
      }
      const bool cleLibre = modele.CleLibre(client.Cle, 0);
      const bool accepte = modele.Accepte(client, 0);
      const uint32_t numero = table->Ajouter(client);
      ASSERT_EQ(numero != 0, accepte) << etape;
      if (accepte) {
        modele.Articles[numero] = client;
      } else {
        ASSERT_TRUE(table->GetHookRefus() == (cleLibre ? dizaines : uniqueCles)) << etape;
      }
    }
    table->TerminerLectureCorps();
    while (!modele.Niveaux.empty()) {
      table->ValiderTransaction();
      modele.Niveaux.pop_back();
    }
    ASSERT_NO_FATAL_FAILURE(VerifierIndex(unique, modele.Ordre([](const TClient& A) { return A.Cle; }, false)));
    ASSERT_NO_FATAL_FAILURE(VerifierIndex(uniqueCles, modele.Ordre([](const TClient& A) { return A.Cle; }, false)));
    ASSERT_NO_FATAL_FAILURE(VerifierIndex(dizaines, modele.Ordre([](const TClient& A) { return A.Code; }, false)));
    ASSERT_NO_FATAL_FAILURE(VerifierIndex(groupe, modele.Ordre([](const TClient& A) { return A.Groupe; }, false)));
    EXPECT_NO_THROW(dizaines->Verifier());
    for (const auto& [numero, article] : modele.Articles) {
      ASSERT_EQ(uniqueCles->ChercherNumero(&article, 0), numero);
      ASSERT_EQ(dizaines->ChercherNumero(&article, 0), numero);
    }
    // After the body, additions are placed one by one again.
    const TClient suivant{5000, 0, u"", true, 100001};
    const uint32_t numero = table->Ajouter(suivant);
    ASSERT_NE(numero, 0u);
    EXPECT_EQ(table->Ajouter(suivant), 0u);
    EXPECT_EQ(dizaines->ChercherNumero(&suivant, 0), numero);
  }
}

// Keys made to collide in the loading's hash table (a hostile store): past
// the bound of its probes the loading ends and the rest is placed one by
// one, with the same refusals and order, whatever count the body announced
// (none, as many, more; a hostile count is bounded by the bytes given).
TEST(IndexXi, KeysMadeToCollideInTheLoadingAreIndexedPastTheProbeBound) {
  // Cle values whose one-character keys (CreerIndexAvecCles) fall in the same
  // slot of a table of 1024, its smallest size: far more than the probes' bound.
  const auto hachage = [](int32_t ACle) {
    return HachageCleChargement(std::wstring(1, static_cast<wchar_t>(ACle + 1))) & 1023;
  };
  std::vector<int32_t> cles;
  for (int32_t cle = 0; cles.size() < 200; ++cle)
    if (hachage(cle) == hachage(0)) cles.push_back(cle);
  for (const int32_t annonces : {0, 200, 400, 1 << 30}) {
    SCOPED_TRACE(annonces);
    IPtr<TTable> table = Creer<TTable>();
    TIndexComparaison_* uniqueCles = CreerIndexAvecCles(*table, true);
    TModele modele;
    if (annonces > 0) table->ReserverArticles(annonces, int64_t{1} << 20);
    table->DebuterLectureCorps();
    for (size_t i = 0; i < cles.size(); ++i) {
      const TClient client{cles[i], 0, u"", true, static_cast<int32_t>(i)};
      const uint32_t numero = table->Ajouter(client);
      ASSERT_NE(numero, 0u) << i;
      modele.Articles[numero] = client;
      // A key already loaded, before and past the bound: refused.
      if (i % 10 == 9) {
        ASSERT_EQ(table->Ajouter(TClient{cles[i - 5], 1, u"", true, -1}), 0u) << i;
      }
    }
    table->TerminerLectureCorps();
    ASSERT_NO_FATAL_FAILURE(VerifierIndex(uniqueCles, modele.Ordre([](const TClient& A) { return A.Cle; }, false)));
    for (const auto& [numero, article] : modele.Articles) ASSERT_EQ(uniqueCles->ChercherNumero(&article, 0), numero);
  }
}

TEST(IndexXi, UniquenessAndModes) {
  IPtr<TTable> table = Creer<TTable>();
  TIndexComparaison_* unique = CreerIndex(*table, {u"Cle"}, true);
  EXPECT_TRUE(unique->EstModeFixe());
  EXPECT_TRUE(unique->EstModeUnique());
  const uint32_t un = table->Ajouter({5, 0, u"a", false});
  EXPECT_EQ(table->Ajouter({5, 1, u"b", false}), 0u);
  EXPECT_EQ(table->GetCodeResultat(), TCustomXi::kAjoutRefuse);
  EXPECT_EQ(table->GetHookRefus(), unique);
  // Changing an article to its own key moves nothing and is accepted.
  const uint32_t deux = table->Ajouter({3, 0, u"c", false});
  const int64_t compteur = unique->ListeTriee().Compteur();
  EXPECT_TRUE(table->Remplacer(un, {5, 9, u"z", true}));
  EXPECT_EQ(unique->ListeTriee().Compteur(), compteur);
  EXPECT_FALSE(table->Remplacer(deux, {5, 0, u"", false}));
  EXPECT_EQ(table->GetCodeResultat(), TCustomXi::kModificationRefusee);
  EXPECT_EQ(unique->GetNumeros(), (std::vector<uint32_t>{deux, un}));

  // Mixed modes: a non-unique article may take a unique one's key, after it.
  IPtr<TTable> mixte = Creer<TTable>();
  TIndexComparaison_* index = TIndexComparaison_::Creer(
      mixte.Get(), TComparateurChamps::CreerDepuisChamps({u"Cle"}, *mixte->GetInfosChamps()),
      TProcModeIndex_{&ModeSelonActif, nullptr}, nullptr);
  EXPECT_FALSE(index->EstModeFixe());
  const uint32_t nonUnique1 = mixte->Ajouter({7, 0, u"", false});
  const uint32_t uniqueA = mixte->Ajouter({7, 0, u"", true});
  const uint32_t nonUnique2 = mixte->Ajouter({7, 0, u"", false});
  EXPECT_EQ(mixte->Ajouter({7, 1, u"", true}), 0u);
  EXPECT_EQ(index->GetNumeros(), (std::vector<uint32_t>{uniqueA, nonUnique1, nonUnique2}));
  EXPECT_EQ(index->ChercherNumeros(mixte->Contenu(uniqueA), 0),
            (std::vector<uint32_t>{uniqueA, nonUnique1, nonUnique2}));
}

// A hook that reads an index while a change is being authorised, which
// places the index's pending numbers between its two calls for that change.
class THookLecteur : public THookXi {
 public:
  THookLecteur(TCustomXi* AXi, const TIndexXi* AIndex) : THookXi(AXi), FIndex(AIndex) {}
  bool AutoriserModification(uint32_t, const void*, const void*) override {
    FIndex->GetNbNumeros();
    return true;
  }
  std::unique_ptr<TEtatHookXi> OuvertureTransaction() override { return nullptr; }
  void AnnulationTransaction(TEtatHookXi*) override {}
  void ValidationTransaction(TEtatHookXi*) override {}

 private:
  const TIndexXi* FIndex;
};

TEST(IndexXi, ChangeStaysRightWhenAnotherHookReadsTheIndexMeanwhile) {
  IPtr<TTable> table = Creer<TTable>();
  TIndexComparaison_* index = TIndexComparaison_::Creer(
      table.Get(), TComparateurChamps::CreerDepuisChamps({u"Code"}, *table->GetInfosChamps()),
      TProcModeIndex_{&ModeSelonActif, nullptr}, nullptr);
  table->AjouterHook(new THookLecteur(table.Get(), index));
  const uint32_t a = table->Ajouter({1, 0, u"", false, 10});
  const uint32_t b = table->Ajouter({2, 0, u"", false, 20});
  ASSERT_EQ(index->GetNbNumeros(), 2);
  // c waits among the pending numbers; the reading hook places it between
  // the index's two calls for each change below.
  const uint32_t c = table->Ajouter({3, 0, u"", false, 5});
  EXPECT_TRUE(table->Remplacer(b, {2, 0, u"", true, 1}));  // from the list, to unique
  const uint32_t d = table->Ajouter({4, 0, u"", false, 7});
  EXPECT_TRUE(table->Remplacer(d, {4, 0, u"", true, 30}));  // pending, to unique
  EXPECT_TRUE(table->Remplacer(a, {1, 0, u"", false, 0}));  // from the list, non-unique
  // e is pending when the index notes its old place, and placed by the
  // reading hook before the change lands.
  const uint32_t e = table->Ajouter({5, 0, u"", false, 8});
  EXPECT_TRUE(table->Remplacer(e, {5, 0, u"", false, 2}));
  EXPECT_EQ(index->GetNumeros(), (std::vector<uint32_t>{a, b, e, c, d}));
}

TEST(IndexXi, PartialIndexDropsAndTakesBackAnArticle) {
  IPtr<TTable> table = Creer<TTable>();
  TIndexComparaison_* partiel = CreerIndex(*table, {u"Cle"}, true, u"Actif");
  const uint32_t a = table->Ajouter({1, 0, u"", true});
  const uint32_t b = table->Ajouter({1, 0, u"", false});  // left out: no duplicate
  ASSERT_NE(b, 0u);
  EXPECT_EQ(partiel->GetNumeros(), (std::vector<uint32_t>{a}));
  EXPECT_TRUE(table->Remplacer(a, {1, 0, u"", false}));
  EXPECT_TRUE(partiel->GetNumeros().empty());
  EXPECT_EQ(partiel->RangDeNumero(a), 0);
  EXPECT_TRUE(table->Remplacer(a, {1, 0, u"", true}));
  EXPECT_EQ(partiel->GetNumeros(), (std::vector<uint32_t>{a}));
  EXPECT_FALSE(table->Remplacer(b, {1, 0, u"", true}));
}

TEST(IndexXi, WalkFollowsAnArticleThatMoves) {
  IPtr<TTable> table = Creer<TTable>();
  TIndexComparaison_* index = CreerIndex(*table, {u"Cle"}, true);
  for (int32_t cle = 1; cle <= 100; ++cle) table->Ajouter({cle * 10, 0, u"", false});
  struct TCas {
    const char* Nom;
    int32_t NouvelleCle;  // 0: deleted
    std::vector<uint32_t> SuiteAttendue;
  };
  // The walk stands on number 3 (key 30) when the article changes.
  const TCas cas[] = {
      {"moves later", 55, {6, 7}},
      {"moves earlier", 5, {}},
      {"deleted", 0, {}},
      {"same key", 30, {4, 5}},
  };
  for (const TCas& c : cas) {
    IPtr<TTable> t = Creer<TTable>();
    TIndexComparaison_* i = CreerIndex(*t, {u"Cle"}, true);
    for (int32_t cle = 1; cle <= 100; ++cle) t->Ajouter({cle * 10, 0, u"", false});
    TypeParcoursXi parcours;
    parcours.Initialiser(i);
    for (int32_t k = 0; k < 3; ++k) ASSERT_TRUE(parcours.Suivant());
    ASSERT_EQ(parcours.Numero, 3u);
    if (c.NouvelleCle == 0) {
      t->SupprimerArticle(3);
    } else {
      t->Remplacer(3, {c.NouvelleCle, 1, u"", false});
    }
    std::vector<uint32_t> suite;
    while (suite.size() < 2 && parcours.Suivant()) suite.push_back(parcours.Numero);
    EXPECT_EQ(suite, c.SuiteAttendue) << c.Nom;
  }
  EXPECT_EQ(index->GetNbNumeros(), 100);
}

struct TCompte {
  uint32_t Numero = 0;
  String Nom;
};
QL_ARTICLE(TCompte, Numero, Nom)

// An index over one Cardinal field compares its values itself: unsigned,
// ascending; a descending one goes through the field's comparer.
TEST(IndexXi, OneCardinalFieldSortsUnsignedAndRefusesAnEqualValue) {
  using TTableComptes = TXi<TCompte>;
  struct TCas {
    const char* Nom;
    String Champ;
    std::vector<uint32_t> Ordre;  // of the articles added 1, 0xFFFFFFFF, 0x80000000, 7
  };
  const TCas cas[] = {
      {"ascending", u"Numero", {1, 4, 3, 2}},
      {"descending", u"!Numero", {2, 3, 4, 1}},
  };
  for (const TCas& c : cas) {
    IPtr<TTableComptes> table = Creer<TTableComptes>();
    auto comparateur = TComparateurChamps::CreerDepuisChamps({c.Champ}, *table->GetInfosChamps());
    TIndexComparaison_* index =
        TIndexComparaison_::Creer(table.Get(), std::move(comparateur), TAuxDeclIndex::Fixe(true), nullptr);
    for (const uint32_t valeur : {1u, 0xFFFFFFFFu, 0x80000000u, 7u}) table->Ajouter({valeur, u""});
    std::vector<uint32_t> attendus;
    for (const uint32_t rang : c.Ordre) attendus.push_back(table->GetBaseNumeros() + rang);
    EXPECT_EQ(index->GetNumeros(), attendus) << c.Nom;
    // An equal value, after the last entry or among the others.
    for (const uint32_t valeur : {7u, 0xFFFFFFFFu, 1u}) EXPECT_EQ(table->Ajouter({valeur, u""}), 0u) << c.Nom;
    const TCompte cle{0x80000000u, u""};
    EXPECT_EQ(index->ChercherNumero(&cle, 0), table->GetBaseNumeros() + 3) << c.Nom;
  }
}

TEST(IndexXi, SearchesAndSorts) {
  IPtr<TTable> table = Creer<TTable>();
  TIndexComparaison_* index = CreerIndex(*table, {u"Groupe", u"Cle"}, false);
  const uint32_t a = table->Ajouter({2, 1, u"", false});
  const uint32_t b = table->Ajouter({1, 1, u"", false});
  const uint32_t c = table->Ajouter({1, 2, u"", false});
  const uint32_t d = table->Ajouter({1, 1, u"", false});
  const TClient groupe1{0, 1, u"", false};
  EXPECT_EQ(index->ChercherNumeros(&groupe1, 1), (std::vector<uint32_t>{b, d, a}));
  EXPECT_EQ(index->ChercherNumero(&groupe1, 1), b);
  EXPECT_EQ(index->ChercherNumero(&groupe1, 0), 0u);
  const TClient absent{0, 9, u"", false};
  EXPECT_TRUE(index->ChercherNumeros(&absent, 1).empty());
  EXPECT_EQ(index->ChercherArticles(&groupe1, 1).size(), 3u);

  const std::vector<uint32_t> numeros{c, a, 77, d, a, b};
  EXPECT_EQ(index->TrierNumeros(numeros, false), (std::vector<uint32_t>{b, d, a, a, c}));
  EXPECT_EQ(index->TrierNumeros(numeros, true), (std::vector<uint32_t>{b, d, a, c}));
  auto comparateur = TComparateurChamps::CreerDepuisChamps({u"Cle"}, *table->GetInfosChamps());
  const TComparateurContenu_ parCle{[](const void* O, const void* X, const void* Y, int32_t N) {
                                      return static_cast<const TComparateurChamps*>(O)->ComparerArticles(X, Y, N);
                                    },
                                    comparateur.get()};
  EXPECT_EQ(table->TrierNumeros(numeros, parCle, nullptr, nullptr, true),
            (std::vector<uint32_t>{b, c, d, a}));
  const TFiltreNumeroXi groupe1Seul = [](const void*, uint32_t, const void* AContenu) {
    return static_cast<const TClient*>(AContenu)->Groupe == 1;
  };
  EXPECT_EQ(table->TrierNumeros(numeros, parCle, groupe1Seul, nullptr, false),
            (std::vector<uint32_t>{b, d, a, a}));
}

TEST(IndexXi, WalkOnAKeyAndTypedComparers) {
  IPtr<TTable> table = Creer<TTable>();
  // Descending by Groupe, then by Cle, through typed procedures; articles
  // of Groupe 0 are left out.
  TIndexComparaison_* index = CreerIndexType<TClient>(
      table.Get(), {},
      [](const TClient& A, const TClient& B, int32_t ANiveau) {
        if (A.Groupe != B.Groupe) return A.Groupe > B.Groupe ? -1 : 1;
        if (ANiveau == 1) return 0;
        return A.Cle < B.Cle ? -1 : (A.Cle > B.Cle ? 1 : 0);
      },
      [](const TClient& A) { return A.Groupe == 0 ? modeNonIndexe : modeNonUnique; }, false);
  const uint32_t a = table->Ajouter({1, 1, u"", false});
  const uint32_t b = table->Ajouter({2, 2, u"", false});
  const uint32_t c = table->Ajouter({3, 1, u"", false});
  table->Ajouter({4, 0, u"", false});
  const uint32_t e = table->Ajouter({0, 1, u"", false});
  EXPECT_EQ(index->GetNumeros(), (std::vector<uint32_t>{b, e, a, c}));
  const TClient groupe1{0, 1, u"", false};
  TypeParcoursXi parcours;
  parcours.InitialiserSurCle(index, &groupe1, 1);
  std::vector<uint32_t> run;
  while (parcours.Suivant() && parcours.MemeCle(&groupe1, 1)) run.push_back(parcours.Numero);
  EXPECT_EQ(run, (std::vector<uint32_t>{e, a, c}));
  const TClient groupe7{0, 7, u"", false};
  parcours.InitialiserSurCle(index, &groupe7, 1);
  EXPECT_FALSE(parcours.Suivant());
  EXPECT_FALSE(parcours.MemeCle(&groupe7, 1));
}

TEST(IndexXi, IndexOnFieldsPrefersTheFirstThenAUniqueOne) {
  IPtr<TTable> table = Creer<TTable>();
  const TInfosChamps& infos = *table->GetInfosChamps();
  TIndexComparaison_* parGroupe = CreerIndex(*table, {u"Groupe", u"Cle"}, false);
  TIndexComparaison_* partiel = CreerIndex(*table, {u"Cle"}, true, u"Actif");
  TIndexComparaison_* parCle = CreerIndex(*table, {u"Cle", u"Groupe"}, false);
  TIndexComparaison_* uniqueCle = CreerIndex(*table, {u"Cle"}, true);
  TIndexComparaisonInterne_* interne =
      table->CreerIndexInterne(TComparateurChamps::CreerDepuisChamps({u"Nom"}, infos));
  const TInfoChamp* cle = parCle->GetChamps()[0];
  const TInfoChamp* groupe = parGroupe->GetChamps()[0];
  const TInfoChamp* nom = interne->GetChamps()[0];
  EXPECT_EQ(table->ChercherIndexSurChamps(std::vector<const TInfoChamp*>{cle}), uniqueCle);
  EXPECT_EQ(table->ChercherIndexSurChamps(std::vector<const TInfoChamp*>{groupe}), parGroupe);
  EXPECT_EQ(table->ChercherIndexSurChamps(std::vector<const TInfoChamp*>{cle, groupe}), parGroupe);
  EXPECT_EQ(table->ChercherIndexSurChamps(std::vector<const TInfoChamp*>{nom}), interne);
  EXPECT_FALSE(interne->EstModeUnique());
  (void)partiel;
}

TEST(IndexXi, TextFormsNameTheClassAndTheComparer) {
  IPtr<TTable> table = Creer<TTable>();
  TIndexComparaison_* index = CreerIndex(*table, {u"Groupe", u"Cle"}, false);
  TIndexComparaisonInterne_* interne =
      table->CreerIndexInterne(TComparateurChamps::CreerDepuisChamps({u"Nom"}, *table->GetInfosChamps()));
  EXPECT_EQ(index->ToString(), u"TIndexComparaison_ [Groupe, Cle]");
  EXPECT_EQ(interne->ToString(), u"IndexReferencement : TIndexComparaisonInterne_ [Nom]");
  EXPECT_EQ(table->GetIndexCreation().ToString(), u"TIndexCreation_");
}

TEST(IndexXi, RendreCleUniqueAddsTheSuffixBeforeTheExtension) {
  IPtr<TTable> table = Creer<TTable>();
  TIndexComparaison_* index = CreerIndex(*table, {u"Nom"}, true);
  struct TCas {
    String Nom;
    std::vector<String> Existants;
    bool Attendu;
    String NomAttendu;
  };
  const TCas cas[] = {
      {u"liste.csv", {u"liste.csv"}, true, u"liste_dupl.csv"},
      {u"liste.csv", {u"liste.csv", u"liste_dupl.csv"}, true, u"liste_dupl_dupl.csv"},
      {u"liste", {u"liste"}, true, u"liste_dupl"},
      {u"a",
       {u"a", u"a_dupl", u"a_dupl_dupl", u"a_dupl_dupl_dupl", u"a_dupl_dupl_dupl_dupl",
        u"a_dupl_dupl_dupl_dupl_dupl"},
       false,
       u"a_dupl_dupl_dupl_dupl_dupl"},
  };
  for (const TCas& c : cas) {
    table->ViderTable();
    for (const String& existant : c.Existants) ASSERT_NE(table->Ajouter({0, 0, existant, false}), 0u);
    TClient refuse{0, 0, c.Nom, false};
    EXPECT_EQ(table->Ajouter(refuse), 0u);
    EXPECT_EQ(index->RendreCleUnique(&refuse), c.Attendu);
    EXPECT_EQ(refuse.Nom, c.NomAttendu);
  }
  // Without a string key field there is nothing to alter.
  TIndexComparaison_* parCle = CreerIndex(*table, {u"Cle"}, true);
  TClient client;
  EXPECT_FALSE(parCle->RendreCleUnique(&client));
}

TEST(IndexXi, VerificationNamesEachBrokenOrder) {
  IPtr<TTable> table = Creer<TTable>();
  TIndexComparaison_* unique = CreerIndex(*table, {u"Cle"}, true);
  TIndexComparaison_* mixte = TIndexComparaison_::Creer(
      table.Get(), TComparateurChamps::CreerDepuisChamps({u"Groupe"}, *table->GetInfosChamps()),
      TProcModeIndex_{&ModeSelonActif, nullptr}, nullptr);
  const uint32_t a = table->Ajouter({1, 1, u"", true});
  const uint32_t b = table->Ajouter({2, 2, u"", false});
  ASSERT_EQ(mixte->GetNbNumeros(), 2);  // places the pending numbers
  EXPECT_NO_THROW(unique->Verifier());
  EXPECT_NO_THROW(mixte->Verifier());
  // Contents changed behind the indexes' back break their order.
  auto* contenuA = const_cast<TClient*>(table->Contenu(a));
  auto* contenuB = const_cast<TClient*>(table->Contenu(b));
  contenuA->Cle = 3;
  EXPECT_EQ(MessageLeve([&] { unique->Verifier(); }), u"Erreur de tri !");
  contenuA->Cle = 2;
  EXPECT_EQ(MessageLeve([&] { unique->Verifier(); }), u"Erreur de tri (doublon) !");
  contenuA->Cle = 1;
  contenuB->Groupe = 1;
  contenuA->Actif = false;
  contenuB->Actif = true;
  EXPECT_EQ(MessageLeve([&] { mixte->Verifier(); }), u"Erreur de tri (mode indexation) !");
  contenuB->Actif = false;
  // Equal keys and non-unique modes stand by number: a before b holds, so
  // swap the order through the list itself.
  auto& liste = mixte->ListeTriee();
  liste.RemoveAtRef(a, liste.FindNThElementNodeRef(1));
  liste.InsertAtRef(a, liste.FindNThElementNodeRef(2));
  EXPECT_EQ(MessageLeve([&] { mixte->Verifier(); }), u"Erreur de tri (numéros articles sur tri non unique)");
}

}  // namespace
}  // namespace ql::test_IndexXi
