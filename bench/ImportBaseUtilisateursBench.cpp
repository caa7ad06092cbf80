// The merge of another controller's user-base file into an empty user base,
// against SQLite inserting the same rows, in the same run. The file: N users
// (name, first name, login, functions), 20 groups and one data server where
// each user is assigned to a group, written once by the user base's own
// writer (fixed keys).
// - Import_FusionnerDonnees/N: FusionnerDonnees of the file's bytes under
//   the application's rights into a new, empty base holding every real
//   service: the bytes read by a temporary base of the process's user-base
//   manager, then groups, users, the model of the data server and the
//   model assignments created through the services, in one transaction.
//   The empty base is made outside the timing.
// - SQLite_Insertion/N: an in-memory database with the tables of groups,
//   users (unique login index) and assignments, the same rows inserted in
//   one transaction through prepared statements; made and closed each
//   iteration.
// Goals: the import within 10x SQLite at 10,000 users, and 10,000 users
// within 12x the time of 1,000.
// Run pinned: taskset -c 7 ImportBaseUtilisateursBench --benchmark_repetitions=5
//   --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BaseUTIClesFixes.h"
#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/contrats/I_ServiceImportBaseUtilisateurs.h"
#include "controller/gestionbu/GestionBaseUtilisateurs.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "tests/controller/servicesuti/BaseServicesUTIDeTest.h"

namespace ql::mesure_ImportBaseUtilisateurs {
namespace {

constexpr uint32_t kNombreGroupesImport = 20;

String NomImport(uint32_t AIndice) { return Format(u"Nom%d", static_cast<int32_t>(AIndice)); }
String PrenomImport(uint32_t AIndice) { return Format(u"Prénom%d", static_cast<int32_t>(AIndice)); }
String LoginImport(uint32_t AIndice) { return Format(u"login.%d", static_cast<int32_t>(AIndice)); }
String GroupeImport(uint32_t AIndice) { return Format(u"Profil %d", static_cast<int32_t>(AIndice)); }

// The fixed-key instantiator, each base writing and accepting PQL_KX.
class TInstanciateurImportBench : public bench::TInstanciateurBaseUTIClesFixes {
 public:
  void InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) override {
    TInstanciateurBaseUTIClesFixes::InstancierBase(AGenre, ABase, ANetBase);
    TNetBaseUTI::DefinirProduitEtVersion(dynamic_cast<TNetBaseUTI&>(*ANetBase), PQL_KX, 1, 0);
  }
};

// The bytes of the file of ANombre users.
std::vector<uint8_t> FichierImport(uint32_t ANombre) {
  static std::map<uint32_t, std::vector<uint8_t>> fichiers;
  std::vector<uint8_t>& octets = fichiers[ANombre];
  if (!octets.empty()) return octets;
  octets = test::OctetsFichierBaseUTI(*Creer<TInstanciateurImportBench>()->Instancier(), [&](TBaseXiUTI& base) {
    TXiGroupeUtilisateurs& groupes = *base.GetTable<TXiGroupeUtilisateurs>();
    std::vector<uint32_t> numGroupes;
    for (uint32_t g = 1; g <= kNombreGroupesImport; ++g) {
      TypeGroupeUtilisateurs groupe;
      groupes.PreparerNouvelArticle(&groupe);
      groupe.Nom = GroupeImport(g);
      groupe.Autorisations = GA_Modif;
      groupe.ConnexionAutorisee[GCM_ZTB] = true;
      numGroupes.push_back(groupes.CreerArticle(groupe));
    }
    const uint32_t serveur = base.GetTable<TXiServeurDonnees>()->CreerArticle(
        TBaseUtilisateursDeTest::ServeurDonnees(u"{6F1D2C3B-0000-4000-8000-0000000000AA}", u"Lycée"));
    TXiUtilisateur& utilisateurs = *base.GetTable<TXiUtilisateur>();
    TXiAffectationUtilisateur& affectations = *base.GetTable<TXiAffectationUtilisateur>();
    for (uint32_t i = 1; i <= ANombre; ++i) {
      TypeUtilisateur utilisateur = utilisateurs.NouveauContenu();
      utilisateur.Nom = NomImport(i);
      utilisateur.Prenom = PrenomImport(i);
      utilisateur.SecretAuthentification.Login = TypeLoginOffusque(LoginImport(i));
      utilisateur.FonctionsUtilisateur = TypeFonctionsUtilisateur{FU_UtilisateurBase};
      const uint32_t numero = utilisateurs.CreerArticle(utilisateur);
      affectations.CreerArticle(
          TypeAffectationUtilisateur{0, serveur, numGroupes[i % kNombreGroupesImport], numero, false});
    }
  });
  return octets;
}

void Import_FusionnerDonnees(benchmark::State& AEtat) {
  const auto nombre = static_cast<uint32_t>(AEtat.range(0));
  const std::vector<uint8_t> octets = FichierImport(nombre);
  const IPtr<TGestionBaseUtilisateurs> gestion = Creer<TGestionBaseUtilisateurs>(
      nullptr, Creer<TInstanciateurImportBench>(), nullptr, nullptr, nullptr, u"", false);
  TSingletonDictionnaireExtensions::AjouterExtensions({IGestionNetBaseUtilisateurs::IID}, gestion);
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    auto cible = std::make_unique<test::TBaseServicesUTIDeTest>();
    AEtat.ResumeTiming();
    uint32_t groupesCrees = 0, groupesModifies = 0, crees = 0, modifies = 0;
    const IPtr<IResultat> resultat =
        GetServiceBaseUTI<IServiceImportBaseUtilisateurs>(*cible->Base)
            ->FusionnerDonnees(octets, {GCM_ZTB, GCM_VIESCOLAIRE}, {OR_Creer, OR_MettreAJour, OR_UtilisateurOrphelin},
                               groupesCrees, groupesModifies, crees, modifies);
    if (resultat || crees != nombre || groupesCrees != kNombreGroupesImport) AEtat.SkipWithError("import incomplet");
    AEtat.PauseTiming();
    cible.reset();
    AEtat.ResumeTiming();
  }
  TSingletonDictionnaireExtensions::SupprimerExtension(IGestionNetBaseUtilisateurs::IID);
}
BENCHMARK(Import_FusionnerDonnees)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void Verifier(sqlite3* ABase, int ACode) {
  if (ACode != SQLITE_OK && ACode != SQLITE_DONE && ACode != SQLITE_ROW)
    throw Exception(Utf8VersString(std::string("sqlite: ") + sqlite3_errmsg(ABase)));
}

class TRequeteImport {
 public:
  TRequeteImport(sqlite3* ABase, const char* ASql) : FBase(ABase) {
    Verifier(ABase, sqlite3_prepare_v2(ABase, ASql, -1, &FRequete, nullptr));
  }
  ~TRequeteImport() { sqlite3_finalize(FRequete); }
  TRequeteImport(const TRequeteImport&) = delete;
  TRequeteImport& operator=(const TRequeteImport&) = delete;
  sqlite3_stmt* operator*() const { return FRequete; }
  void Executer() {
    Verifier(FBase, sqlite3_step(FRequete));
    sqlite3_reset(FRequete);
  }

 private:
  sqlite3* FBase;
  sqlite3_stmt* FRequete = nullptr;
};

void SQLite_Insertion(benchmark::State& AEtat) {
  const auto nombre = static_cast<uint32_t>(AEtat.range(0));
  std::vector<std::string> noms, prenoms, logins, groupes;
  for (uint32_t i = 1; i <= nombre; ++i) {
    noms.push_back(StringVersUtf8(NomImport(i)));
    prenoms.push_back(StringVersUtf8(PrenomImport(i)));
    logins.push_back(StringVersUtf8(LoginImport(i)));
  }
  for (uint32_t g = 1; g <= kNombreGroupesImport; ++g) groupes.push_back(StringVersUtf8(GroupeImport(g)));
  for (auto _ : AEtat) {
    sqlite3* base = nullptr;
    Verifier(base, sqlite3_open(":memory:", &base));
    Verifier(base, sqlite3_exec(base,
                                "CREATE TABLE groupes(id INTEGER PRIMARY KEY, nom TEXT UNIQUE, autorisation INTEGER);"
                                "CREATE TABLE utilisateurs(id INTEGER PRIMARY KEY, nom TEXT, prenom TEXT, login TEXT, "
                                "fonctions INTEGER);"
                                "CREATE UNIQUE INDEX login ON utilisateurs(login);"
                                "CREATE TABLE affectations(id INTEGER PRIMARY KEY, modele INTEGER, groupe INTEGER, "
                                "utilisateur INTEGER);"
                                "BEGIN",
                                nullptr, nullptr, nullptr));
    {
      TRequeteImport groupe(base, "INSERT INTO groupes(nom, autorisation) VALUES(?, 1)");
      for (const std::string& nom : groupes) {
        sqlite3_bind_text(*groupe, 1, nom.c_str(), static_cast<int>(nom.size()), SQLITE_STATIC);
        groupe.Executer();
      }
      TRequeteImport utilisateur(base, "INSERT INTO utilisateurs(nom, prenom, login, fonctions) VALUES(?, ?, ?, 1)");
      TRequeteImport affectation(base, "INSERT INTO affectations(modele, groupe, utilisateur) VALUES(1, ?, ?)");
      for (uint32_t i = 0; i < nombre; ++i) {
        sqlite3_bind_text(*utilisateur, 1, noms[i].c_str(), static_cast<int>(noms[i].size()), SQLITE_STATIC);
        sqlite3_bind_text(*utilisateur, 2, prenoms[i].c_str(), static_cast<int>(prenoms[i].size()), SQLITE_STATIC);
        sqlite3_bind_text(*utilisateur, 3, logins[i].c_str(), static_cast<int>(logins[i].size()), SQLITE_STATIC);
        utilisateur.Executer();
        sqlite3_bind_int64(*affectation, 1, (i + 1) % kNombreGroupesImport + 1);
        sqlite3_bind_int64(*affectation, 2, sqlite3_last_insert_rowid(base));
        affectation.Executer();
      }
    }
    Verifier(base, sqlite3_exec(base, "COMMIT", nullptr, nullptr, nullptr));
    sqlite3_close(base);
  }
}
BENCHMARK(SQLite_Insertion)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace ql::mesure_ImportBaseUtilisateurs
