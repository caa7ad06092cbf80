// The user base's file "Planning.profils" after many committed changes, with
// and without the compaction of its journal, in the same run. The base:
// 10,000 users (a name and a login each), written once whole by the base's
// own writer, its blocks enciphered with the fixed keys of
// bench/BaseUTIClesFixes.h; then 100,000 transactions, each renaming one
// user and committed (its command appended to the file), on the controller's
// compaction setting (TGestionBaseUtilisateurs::kCompactageJournal) or on
// none. The commits run without the per-commit sync, outside the measure:
// the sizes are the point there, not the disk.
// - Ouverture_FichierProfils/<commits>/<compaction>: the whole open of the
//   file into a fresh base (header and key block, each table's block
//   deciphered and decoded, the journal's commands decoded and replayed).
//   Counters: the file's size in bytes, the commands replayed.
// - Commit_Utilisateur/<compaction>: one transaction renaming one user,
//   committed with its sync (fdatasync) as the controller commits, on a
//   base of 10,000 users, 12,000 times; with compaction, its full writes
//   (about one every 5,000 commits) counted in.
// Run pinned: taskset -c 7 CompactageJournalBench --benchmark_repetitions=5
//   --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "bench/BaseUTIClesFixes.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/gestionbu/GestionBaseUtilisateurs.h"
#include "data/fichiers/CreationNetBase.h"
#include "data/fichiers/OuvertureNetBase.h"
#include "data/transactions/NotifiantCommandesModificationsNotificationsCS.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::mesure_CompactageJournal {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kNombreUtilisateurs = 10000;

// A base on the fixed keys, its commits journalled to its file, compacted as
// the controller compacts when AAvecCompactage.
IPtr<TNetBaseUTI> BaseJournalisee(bool AAvecCompactage) {
  const IPtr<TNetBaseUTI> base = bench::NouvelleBaseUTIClesFixes();
  InstallerJournalisationCommandes(*base, base->CreerEcrivainCommandesFichier(), nullptr);
  if (AAvecCompactage) base->SetCompactageJournal(TGestionBaseUtilisateurs::kCompactageJournal);
  return base;
}

// One transaction renaming the user ANumero ANom, committed.
void RenommerUtilisateurBench(TNetBaseUTI& ABase, uint32_t ANumero, const String& ANom) {
  TXiUtilisateur& utilisateurs = *ABase.GetBaseUTI()->GetTable<TXiUtilisateur>();
  TypeUtilisateur utilisateur = utilisateurs.GetArticle(ANumero);
  utilisateur.Nom = ANom;
  const IPtr<ITransactionBase> transaction = ABase.GetBase()->DemarrerTransaction(false);
  if (!utilisateurs.ModifierArticle(ANumero, utilisateur)) throw Exception(u"user not changed");
  transaction->Commit();
}

// The file of 10,000 users, then ACommits commits, the base let go.
struct TFichierCompactage {
  TFichierCompactage(int32_t ACommits, bool AAvecCompactage) {
    const IPtr<TNetBaseUTI> base = BaseJournalisee(AAvecCompactage);
    CreerNetBaseNeuve(*base, bench::FichierProfilsDe(*base), Nom, {}, nullptr, nullptr, false);
    TXiUtilisateur& utilisateurs = *base->GetBaseUTI()->GetTable<TXiUtilisateur>();
    std::vector<uint32_t> numeros;
    numeros.reserve(kNombreUtilisateurs);
    {
      // Made in one transaction, then the file written whole.
      const IPtr<ITransactionBase> transaction = base->GetBase()->DemarrerTransaction(false);
      for (int32_t i = 0; i < kNombreUtilisateurs; ++i)
        numeros.push_back(utilisateurs.CreerArticle(
            TBaseUtilisateursDeTest::UtilisateurNomme(Format(u"Utilisateur %d", i))));
      transaction->Commit();
    }
    const IPtr<IResultat> ecriture = bench::FichierProfilsDe(*base).EcrireBase(nullptr, 2, 0, 0, false);
    if (ecriture && ecriture->EstErreur()) throw Exception(ecriture->GetTexte());
    bench::FichierProfilsDe(*base).SetSynchronisation(false);
    for (int32_t i = 0; i < ACommits; ++i)
      RenommerUtilisateurBench(*base, numeros[static_cast<size_t>(i) * 7 % numeros.size()], Format(u"Changé %d", i));
    bench::FichierProfilsDe(*base).FermerFichier();
  }
  int64_t Taille() const { return static_cast<int64_t>(fs::file_size(Chemin)); }

  TDossierTemporaireTest Dossier;
  fs::path Chemin = Dossier.Chemin() / "Planning.profils";
  String Nom = Utf8VersString(Chemin.string());
};

// The files, made once per argument pair.
TFichierCompactage& FichierPour(int32_t ACommits, bool AAvecCompactage) {
  static std::map<std::pair<int32_t, bool>, std::unique_ptr<TFichierCompactage>> fichiers;
  std::unique_ptr<TFichierCompactage>& fichier = fichiers[{ACommits, AAvecCompactage}];
  if (!fichier) fichier = std::make_unique<TFichierCompactage>(ACommits, AAvecCompactage);
  return *fichier;
}

// Arguments: the commits made after the full write; the compaction (1) or
// none (0).
void Ouverture_FichierProfils(benchmark::State& AEtat) {
  TFichierCompactage& fichier = FichierPour(static_cast<int32_t>(AEtat.range(0)), AEtat.range(1) != 0);
  int32_t commandes = 0;
  for (auto _ : AEtat) {
    const IPtr<TNetBaseUTI> base = bench::NouvelleBaseUTIClesFixes();
    benchmark::DoNotOptimize(LireBaseDepuisFichiers(*base, bench::FichierProfilsDe(*base), fichier.Nom, {}, false));
    AEtat.PauseTiming();
    commandes = bench::FichierProfilsDe(*base).GetNombreCommandesLues();
    if (base->GetBaseUTI()->GetTable<TXiUtilisateur>()->GetNbArticles() < kNombreUtilisateurs)
      AEtat.SkipWithError("users not read");
    bench::FichierProfilsDe(*base).FermerFichier();
    AEtat.ResumeTiming();
  }
  AEtat.counters["octets"] = static_cast<double>(fichier.Taille());
  AEtat.counters["commandes"] = static_cast<double>(commandes);
}
BENCHMARK(Ouverture_FichierProfils)
    ->Args({0, 1})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Argument: the compaction (1) or none (0).
void Commit_Utilisateur(benchmark::State& AEtat) {
  TFichierCompactage fichier(0, false);
  const IPtr<TNetBaseUTI> base = BaseJournalisee(AEtat.range(0) != 0);
  if (IPtr<IResultat> erreur = LireBaseDepuisFichiers(*base, bench::FichierProfilsDe(*base), fichier.Nom, {}, false);
      erreur && erreur->EstErreur())
    AEtat.SkipWithError("file not read");
  const uint32_t numero = base->GetBaseUTI()->GetTable<TXiUtilisateur>()->GetNumerosArticles()[0];
  int64_t i = 0;
  for (auto _ : AEtat) RenommerUtilisateurBench(*base, numero, Format(u"Commit %d", static_cast<int32_t>(i++ & 1)));
  AEtat.counters["octets"] = static_cast<double>(fichier.Taille());
  AEtat.SetItemsProcessed(AEtat.iterations());
}
// Enough commits for the compaction to run twice.
BENCHMARK(Commit_Utilisateur)->Arg(0)->Arg(1)->Iterations(12000)->UseRealTime();

}  // namespace
}  // namespace ql::mesure_CompactageJournal
