// Loading the user base from its file "Planning.profils", against SQLite
// loading the same records into the same in-memory tables, and against the
// plain read of the file's bytes, in the same run. The base: 100,000 users
// (names, login and authentication secret, functions, an enciphered address
// and postcode, an e-mail enciphered as sensitive data, a city, region and
// country), 100,000 assignments of them to 20 data servers under 8
// profiles, 1,000 cities, 50 regions, 20 countries, 5 families of 10
// sub-families with 10,000 users placed in them, 4 data-server models with
// 1,000 model assignments, and 10,000 identifiers at an identity source;
// written once by the base's own writer, its blocks enciphered as the base
// enciphers them (keys from bench/BaseUTIClesFixes.h). Only the tables the
// file stores are compared: a table the base keeps without a stored form is
// left out of both loads, and neither runs before the users table has one.
// - Chargement_FichierProfils: the whole open of the file into a fresh base
//   (header and key block, each table's block deciphered and decoded, its
//   references resolved, its indexes built, the base's steps around it).
// - Chargement_SQLite: the same records from one SQLite table per base
//   table (written once outside the measure; enciphered values and
//   obfuscated values as blobs of the bytes the base holds, references as
//   the Idents they designate, as the file stores them), each row built
//   into the table's in-memory record in place, its references resolved
//   through the Ident index, and added so that the indexes are built.
// - Lecture_OctetsDuFichier: the file's bytes read into memory.
// Run pinned: taskset -c 7 BaseUtilisateursFichierBench --benchmark_repetitions=5
//   --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "bench/BaseUTIClesFixes.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/RelationFamilleBU.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "data/fichiers/CreationNetBase.h"
#include "data/fichiers/OuvertureNetBase.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::mesure_BaseUtilisateursFichier {
namespace {

namespace fs = std::filesystem;

// Some counts depend on each other: Remplir indexes the users with steps of 7, 3 and 5, so the
// highest users reached are 999 * 7 = 6993, 9999 * 3 = 29997 and 9999 * 5 = 49995. The number of
// users must stay above the largest of these, or the vector of user numbers is read past its end.
constexpr int32_t kNombreUtilisateurs = 100000;
constexpr int32_t kNombrePays = 20;
constexpr int32_t kNombreRegions = 50;
constexpr int32_t kNombreVilles = 1000;
constexpr int32_t kNombreFamilles = 5;
// Remplir finds a sub-family by position as family * 10 + rank, so this constant is also the
// stride of the flat list of sub-family numbers.
constexpr int32_t kSousFamillesParFamille = 10;
constexpr int32_t kNombreGroupes = 8;
constexpr int32_t kNombreServeurs = 20;
constexpr int32_t kNombreModeles = 4;
constexpr int32_t kNombreModelesAffectation = 1000;
constexpr int32_t kNombrePlaces = 10000;
constexpr int32_t kNombreIdentifiants = 10000;

using bench::FichierProfilsDe;
using bench::NouvelleBaseUTIClesFixes;

// ---- SQLite helpers: a failure ends the bench's set-up.

void Verifier(sqlite3* ABase, int ACode) {
  // Three codes count as success because this check serves every kind of call: SQLITE_OK from
  // open, prepare and exec, SQLITE_ROW and SQLITE_DONE from a step.
  if (ACode != SQLITE_OK && ACode != SQLITE_DONE && ACode != SQLITE_ROW)
    throw Exception(Utf8VersString(std::string("sqlite: ") + sqlite3_errmsg(ABase)));
}

// Owns one prepared statement and finalizes it on destruction. Copying is deleted because two
// owners would finalize the same statement twice. Each instance must be gone before its connection
// is closed, since sqlite3_close refuses a connection that still has live statements; the callers
// ensure it by keeping them in inner scopes.
class TRequete {
 public:
  TRequete(sqlite3* ABase, const char* ASql) : FBase(ABase) {
    // When the preparation fails, SQLite leaves a null statement, so throwing from here, where the
    // destructor will not run, loses nothing.
    Verifier(ABase, sqlite3_prepare_v2(ABase, ASql, -1, &FRequete, nullptr));
  }
  ~TRequete() { sqlite3_finalize(FRequete); }
  TRequete(const TRequete&) = delete;
  TRequete& operator=(const TRequete&) = delete;
  sqlite3_stmt* operator*() const { return FRequete; }
  // Advances by one step and tells whether a row is ready to read; false means the statement has
  // run to its end. An error never comes back as false, because Verifier throws first.
  bool Ligne() {
    const int code = sqlite3_step(FRequete);
    Verifier(FBase, code);
    return code == SQLITE_ROW;
  }
  // Binds the values from column 1 on, runs the insertion and resets.
  template <class... T>
  void Inserer(const T&... AValeurs) {
    // SQLite numbers bound parameters from 1, while the column readers below count from 0. The
    // comma fold runs left to right, so the arguments take parameters 1, 2, 3 in the order they
    // are written.
    int colonne = 0;
    (Lier(++colonne, AValeurs), ...);
    // An INSERT yields no row, so the answer is always false on success and is dropped; the call
    // still matters for its error check.
    static_cast<void>(Ligne());
    // Without the reset the statement could not take the next row's values. Old bindings survive
    // it, but each call binds the full set of parameters again before the next step.
    sqlite3_reset(FRequete);
  }

 private:
  // One overload per exact integer type keeps the calls unambiguous: a uint32_t argument would
  // otherwise convert equally well to int64_t, int32_t or double. Widening to 64 bits also keeps
  // an Ident above 2^31 positive in the database.
  void Lier(int AColonne, int64_t AValeur) { sqlite3_bind_int64(FRequete, AColonne, AValeur); }
  void Lier(int AColonne, uint32_t AValeur) { sqlite3_bind_int64(FRequete, AColonne, AValeur); }
  void Lier(int AColonne, int32_t AValeur) { sqlite3_bind_int64(FRequete, AColonne, AValeur); }
  void Lier(int AColonne, double AValeur) { sqlite3_bind_double(FRequete, AColonne, AValeur); }
  void Lier(int AColonne, const String& AValeur) {
    // The length is in bytes, two per UTF-16 unit: a name of 6 units is bound as 12. SQLITE_STATIC
    // makes SQLite keep the pointer without copying, so the text must live until the step in
    // Inserer is over; record fields and temporaries of the calling expression both do.
    sqlite3_bind_text16(FRequete, AColonne, AValeur.data(), static_cast<int>(AValeur.size() * 2), SQLITE_STATIC);
  }
  void Lier(int AColonne, const std::vector<uint8_t>& AValeur) {
    // Bound without a copy, under the same lifetime rule as the text. An empty vector may have a
    // null pointer and is then stored as NULL, which Octets reads back as an empty vector.
    sqlite3_bind_blob(FRequete, AColonne, AValeur.data(), static_cast<int>(AValeur.size()), SQLITE_STATIC);
  }

  sqlite3* FBase;
  sqlite3_stmt* FRequete = nullptr;
};

uint32_t Entier(sqlite3_stmt* ARequete, int AColonne) {
  // Reads 64 bits and then narrows, so a uint32_t written through Lier comes back unchanged even
  // in its upper half. It serves for Idents, row counts and the integers behind enumerations.
  return static_cast<uint32_t>(sqlite3_column_int64(ARequete, AColonne));
}
String Texte(sqlite3_stmt* ARequete, int AColonne) {
  // The text is fetched before its size is asked for: this call may convert the stored text to
  // UTF-16, and the byte count on the next line must describe the converted form. 12 bytes then
  // give a String of 6 units.
  const auto* texte = static_cast<const char16_t*>(sqlite3_column_text16(ARequete, AColonne));
  return String(texte, static_cast<size_t>(sqlite3_column_bytes16(ARequete, AColonne)) / 2);
}
std::vector<uint8_t> Octets(sqlite3_stmt* ARequete, int AColonne) {
  const auto* octets = static_cast<const uint8_t*>(sqlite3_column_blob(ARequete, AColonne));
  // For a NULL or zero-length column SQLite gives a null pointer and a size of 0, so the range is
  // empty and the result is an empty vector.
  return std::vector<uint8_t>(octets, octets + sqlite3_column_bytes(ARequete, AColonne));
}

// A value without pointers (a set, a GUID, comparison options) as its
// bytes, and back from a blob of the same size.
template <class T>
std::vector<uint8_t> EnOctets(const T& AValeur) {
  // The assertion rejects types with virtual functions, but a standard-layout type can still hold
  // a pointer, whose bytes would mean nothing once reloaded. Keeping such types out is up to the
  // caller.
  static_assert(std::is_standard_layout_v<T>);
  std::vector<uint8_t> octets(sizeof(T));
  std::memcpy(octets.data(), static_cast<const void*>(&AValeur), sizeof(T));
  return octets;
}
template <class T>
void DepuisOctets(sqlite3_stmt* ARequete, int AColonne, T& AValeur) {
  // The size is compared before the copy, so a blob of another length, or a NULL with its 0 bytes,
  // throws instead of filling the value partly or reading beyond the blob.
  if (static_cast<size_t>(sqlite3_column_bytes(ARequete, AColonne)) != sizeof(T)) throw Exception(u"taille");
  std::memcpy(static_cast<void*>(&AValeur), sqlite3_column_blob(ARequete, AColonne), sizeof(T));
}

// The Ident of ANumero in ATable (0 for 0), the number of AIdent back.
uint32_t IdentDe(const TXiClientServeur_& ATable, uint32_t ANumero) {
  // In memory a record refers to another by its number in the target table, while the stored form
  // uses the Ident, which does not depend on the numbers a later load hands out. Zero means no
  // reference and is passed through without a lookup.
  return ANumero == 0 ? 0 : ATable.GetIdent(ANumero);
}
uint32_t NumeroDe(const TXiClientServeur_& ATable, uint32_t AIdent) {
  // The reverse of IdentDe, through the target table's Ident index. The target table must already
  // be loaded, otherwise the Ident has nothing to match.
  return AIdent == 0 ? 0 : ATable.ChercherNumeroParIdent(AIdent);
}

// The base written once: its file, its SQLite twin, the tables the file
// stores and the number of records each of them holds.
struct TBaseBench {
  // Builds everything the benchmarks share, in a fixed order: create the base, fill it in one
  // transaction, write the file, note which tables have a stored form, copy those to SQLite, then
  // close. Any failure throws, so no benchmark runs on a half-written base.
  TBaseBench() {
    const IPtr<TNetBaseUTI> base = NouvelleBaseUTIClesFixes();
    CreerNetBaseNeuve(*base, FichierProfilsDe(*base), Nom, {}, nullptr, nullptr, false);
    const IPtr<ITransactionBase> transaction = base->DemarrerTransaction(false);
    Remplir(*base->GetBaseUTI());
    transaction->Commit();
    // The write comes after the commit, so the file receives the filled tables. A null result
    // counts as success; only a result that says it is an error stops the set-up.
    const IPtr<IResultat> ecriture = FichierProfilsDe(*base).EcrireBase(nullptr, 0, 0, 0, false);
    if (ecriture && ecriture->EstErreur()) throw Exception(ecriture->GetTexte());
    for (size_t i = 0; i < kNombreTablesFichierUTI; ++i) {
      TNetXi* corps = base->GetCorps(static_cast<TypeTableFichierUTI>(i));
      // A table without a body in the file is skipped here and so appears in neither Stockees nor
      // Nombres. This one test decides what gets an SQLite table, what the SQLite load reads and
      // what Complete checks.
      if (corps == nullptr) continue;
      Stockees.insert(static_cast<TypeTableFichierUTI>(i));
      auto& table = *corps->GetTable();
      // The typeid of a reference to a polymorphic object gives the type of the actual table, not
      // of the declared base class. The type_info it points to lives as long as the program, so it
      // can be kept after this base is closed.
      Nombres.push_back({&typeid(table), table.GetNbArticles()});
    }
    // Must run before the base is closed, because the SQLite rows are copied from the in-memory
    // tables and not from the file.
    EcrireSQLite(*base->GetBaseUTI());
    FichierProfilsDe(*base).FermerFichier();
    base->FermerBase();
  }

  // Creates the referenced tables before the tables that refer to them, since a reference needs
  // the number CreerArticle returned for its target. These numbers are kept in vectors indexed by
  // creation rank, so the loops work with ranks and assume nothing about how the table numbers its
  // articles.
  static void Remplir(TBaseXiUTI& AXi) {
    auto& pays = *AXi.GetTable<TXiPaysBU>();
    auto& regions = *AXi.GetTable<TXiRegionBU>();
    auto& villes = *AXi.GetTable<TXiVilleBU>();
    auto& familles = *AXi.GetTable<TXiFamilleBU>();
    auto& sousFamilles = *AXi.GetTable<TXiSousFamilleBU>();
    auto& groupes = *AXi.GetTable<TXiGroupeUtilisateurs>();
    auto& serveurs = *AXi.GetTable<TXiServeurDonnees>();
    auto& modeles = *AXi.GetTable<TXiModeleServeurDonnees>();
    auto& utilisateurs = *AXi.GetTable<TXiUtilisateur>();
    auto& affectations = *AXi.GetTable<TXiAffectationUtilisateur>();
    auto& modelesAffectation = *AXi.GetTable<TXiModeleAffectationUtilisateur>();
    auto& relations = *AXi.GetTable<TXiRelationFamilleBU>();
    auto& identifiants = *AXi.GetTable<TXiIdSourceIdentifiant>();

    std::vector<uint32_t> numPays, numRegions, numVilles, numFamilles, numSousFamilles, numGroupes, numServeurs,
        numModeles, numUtilisateurs;
    for (int32_t i = 0; i < kNombrePays; ++i)
      numPays.push_back(pays.CreerArticle(
          TypePaysBU{0, Format(u"P%d", i), Format(u"Pays %d", i), Format(u"nationalité %d", i)}));
    for (int32_t i = 0; i < kNombreRegions; ++i)
      numRegions.push_back(regions.CreerArticle(TypeRegionBU{0, Format(u"Région %d", i)}));
    for (int32_t i = 0; i < kNombreVilles; ++i)
      numVilles.push_back(villes.CreerArticle(TypeVilleBU{0, Format(u"Ville %d", i)}));
    for (int32_t i = 0; i < kNombreFamilles; ++i) {
      TypeFamilleBU famille;
      // Families take 1 to 5 in the first GUID field and sub-families take 1000 to 1049, so the
      // ranges do not meet.
      famille.GUID.D1 = static_cast<uint32_t>(i + 1);
      famille.Nom = Format(u"Famille %d", i);
      famille.GenresFamilles = TypeGenresFamillesBU{GFBU_Utilisateur};
      numFamilles.push_back(familles.CreerArticle(famille));
      for (int32_t j = 0; j < kSousFamillesParFamille; ++j) {
        TypeSousFamilleBU sousFamille;
        // With i = 4 and j = 9 this gives 1000 + 4 * 10 + 9 = 1049. The GUID has to differ for
        // each sub-family because the names do not: Rubrique 0 to Rubrique 9 come back in each
        // family.
        sousFamille.GUID.D1 = static_cast<uint32_t>(1000 + i * kSousFamillesParFamille + j);
        sousFamille.Nom = Format(u"Rubrique %d", j);
        // The last number pushed is that of the family the outer loop has just created, which ties
        // the ten sub-families to it.
        sousFamille.NumeroFamille = numFamilles.back();
        numSousFamilles.push_back(sousFamilles.CreerArticle(sousFamille));
      }
    }
    for (int32_t i = 0; i < kNombreGroupes; ++i) {
      TypeGroupeUtilisateurs groupe;
      // Called before the name and the authorisation are assigned, so the values set below are the
      // ones that stay in the record.
      groupes.PreparerNouvelArticle(&groupe);
      groupe.Nom = Format(u"Profil %d", i);
      groupe.Autorisations = GA_Modif;
      numGroupes.push_back(groupes.CreerArticle(groupe));
    }
    for (int32_t i = 0; i < kNombreServeurs; ++i) {
      // The rank padded to 12 digits fills the last group of the GUID text: server 7 ends in
      // 000000000007. Each server therefore has its own GUID and system name.
      TypeServeurDonnees serveur = TBaseUtilisateursDeTest::ServeurDonnees(
          Format(u"{00000000-0000-0000-0000-%.12d}", i), Format(u"serveur%d", i));
      serveur.NomPublie = Format(u"Établissement %d", i);
      serveur.FichierBase = Format(u"/srv/bases/base%d.qln", i);
      numServeurs.push_back(serveurs.CreerArticle(serveur));
    }
    for (int32_t i = 0; i < kNombreModeles; ++i)
      numModeles.push_back(modeles.CreerArticle(TypeModeleServeurDonnees{0, Format(u"Modèle %d", i)}));

    numUtilisateurs.reserve(kNombreUtilisateurs);
    for (int32_t i = 0; i < kNombreUtilisateurs; ++i) {
      TypeUtilisateur utilisateur = utilisateurs.NouveauContenu();
      utilisateur.Civilite = i % 2 == 0 ? u"M." : u"Mme";
      utilisateur.Nom = Format(u"Nom%d", i);
      // First names repeat every 977 users, whereas the last name, login and e-mail carry the full
      // rank and are different for each user.
      utilisateur.Prenom = Format(u"Prénom %d", i % 977);
      utilisateur.SecretAuthentification.Login = TypeLoginOffusque(Format(u"élève.%d", i));
      utilisateur.FonctionsUtilisateur = kFonctionsNouvelUtilisateur;
      utilisateur.Adresse1 = utilisateurs.ChiffrerChaine(Format(u"%d rue des Écoles", i));
      // The remainder keeps the postcode between 10000 and 99999, so it always has five digits;
      // user 90000 starts again at 10000.
      utilisateur.CodePostal = utilisateurs.ChiffrerChaine(Format(u"%.5d", 10000 + i % 90000));
      utilisateur.Email =
          ChiffrerChaineSensible(Format(u"utilisateur.%d@exemple.fr", i), utilisateurs.GetFournisseurChiffreurs());
      // Cities, regions and countries are dealt out in turn, each by its own remainder: user 1234
      // gets city 234, region 34 and country 14. No user is left without these references, so the
      // SQLite load makes three Ident lookups per user.
      utilisateur.NumeroVille = numVilles[static_cast<size_t>(i % kNombreVilles)];
      utilisateur.NumeroRegion = numRegions[static_cast<size_t>(i % kNombreRegions)];
      utilisateur.NumeroPays = numPays[static_cast<size_t>(i % kNombrePays)];
      numUtilisateurs.push_back(utilisateurs.CreerArticle(utilisateur));
    }
    // One assignment per user. Each server receives 5,000 of them and each profile 12,500; the
    // pair of server and profile repeats every 40 users, the least common multiple of 20 and 8.
    for (int32_t i = 0; i < kNombreUtilisateurs; ++i)
      affectations.CreerArticle(TypeAffectationUtilisateur{0, numServeurs[static_cast<size_t>(i % kNombreServeurs)],
                                                           numGroupes[static_cast<size_t>(i % kNombreGroupes)],
                                                           numUtilisateurs[static_cast<size_t>(i)], false});
    // The step of 7 picks 1,000 different users, from 0 to 6993.
    for (int32_t i = 0; i < kNombreModelesAffectation; ++i)
      modelesAffectation.CreerArticle(TypeModeleAffectationUtilisateur{
          0, numModeles[static_cast<size_t>(i % kNombreModeles)], numGroupes[static_cast<size_t>(i % kNombreGroupes)],
          numUtilisateurs[static_cast<size_t>(i * 7)], false});
    for (int32_t i = 0; i < kNombrePlaces; ++i) {
      const size_t famille = static_cast<size_t>(i % kNombreFamilles);
      // The sub-family must belong to the chosen family, hence the offset by whole blocks of ten:
      // i = 7 gives family 2 and sub-family 2 * 10 + 7 = 27. As 5 divides 10, the last digit of i
      // settles both, so ten distinct pairs occur, with 1,000 users each.
      const size_t sousFamille = famille * kSousFamillesParFamille + static_cast<size_t>(i % kSousFamillesParFamille);
      relations.CreerArticle(TypeRelationFamilleBU{0, GFBU_Utilisateur, numUtilisateurs[static_cast<size_t>(i * 3)],
                                                   numFamilles[famille], numSousFamilles[sousFamille]});
    }
    for (int32_t i = 0; i < kNombreIdentifiants; ++i) {
      TypeIdSourceIdentifiant identifiant;
      // The step of 5 gives each identifier its own user, from 0 to 49995.
      identifiant.NumeroUtilisateur = numUtilisateurs[static_cast<size_t>(i * 5)];
      identifiant.SourceIdentifiant = SI_Saml;
      identifiant.Identifiant = TypeLoginOffusque(Format(u"id-%d@idp.exemple.fr", i));
      identifiants.CreerArticle(identifiant);
    }
  }

  // One SQLite table per stored base table, filled in one transaction.
  void EcrireSQLite(TBaseXiUTI& AXi) {
    sqlite3* sql = nullptr;
    Verifier(sql, sqlite3_open(CheminSQLite().c_str(), &sql));
    const auto executer = [&](const char* ASql) { Verifier(sql, sqlite3_exec(sql, ASql, nullptr, nullptr, nullptr)); };
    // One transaction around all the tables and rows spares SQLite a commit, with its write to
    // disk, for every single insertion.
    executer("BEGIN");
    const auto stockee = [&](TypeTableFichierUTI ATable) { return Stockees.count(ATable) != 0; };
    if (stockee(TFU_PaysBU)) {
      executer("CREATE TABLE pays(ident INTEGER, code TEXT, nom TEXT, nationalite TEXT)");
      TRequete insertion(sql, "INSERT INTO pays VALUES(?,?,?,?)");
      const auto& table = *AXi.GetTable<TXiPaysBU>();
      for (const uint32_t n : table.GetNumerosArticles()) {
        const TypePaysBU& a = table.GetArticle(n);
        // The argument order is a contract with two other places: the columns of the CREATE TABLE
        // above and the column indexes read for the same table in ChargerSQLite. Changing one
        // means changing all three.
        insertion.Inserer(a.Ident, a.Code, a.Nom, a.Nationalite);
      }
    }
    // Regions, cities and data-server models: an Ident and a name each.
    const auto nommes = [&](TypeTableFichierUTI ATable, const std::string& ANom, const auto& ATableXi, auto AChampNom) {
      if (!stockee(ATable)) return;
      // The table name is joined into the SQL because SQLite accepts parameters for values only,
      // not for names. The names passed in are the literals written in the calls below.
      executer(("CREATE TABLE " + ANom + "(ident INTEGER, nom TEXT)").c_str());
      TRequete insertion(sql, ("INSERT INTO " + ANom + " VALUES(?,?)").c_str());
      for (const uint32_t n : ATableXi.GetNumerosArticles()) {
        const auto& a = ATableXi.GetArticle(n);
        insertion.Inserer(a.Ident, a.*AChampNom);
      }
    };
    nommes(TFU_RegionBU, "regions", *AXi.GetTable<TXiRegionBU>(), &TypeRegionBU::Nom);
    nommes(TFU_VilleBU, "villes", *AXi.GetTable<TXiVilleBU>(), &TypeVilleBU::Nom);
    nommes(TFU_ModeleServeurDonnees, "modeles", *AXi.GetTable<TXiModeleServeurDonnees>(),
           &TypeModeleServeurDonnees::NomModeleServeurDonnees);
    if (stockee(TFU_FamilleBU)) {
      executer("CREATE TABLE familles(ident INTEGER, guid BLOB, nom TEXT, genres BLOB)");
      TRequete insertion(sql, "INSERT INTO familles VALUES(?,?,?,?)");
      const auto& table = *AXi.GetTable<TXiFamilleBU>();
      for (const uint32_t n : table.GetNumerosArticles()) {
        const TypeFamilleBU& a = table.GetArticle(n);
        // The vectors made by EnOctets are temporaries that last until the end of this statement,
        // which covers the step inside Inserer; the bindings without copy rely on that.
        insertion.Inserer(a.Ident, EnOctets(a.GUID), a.Nom, EnOctets(a.GenresFamilles));
      }
    }
    if (stockee(TFU_SousFamilleBU)) {
      executer("CREATE TABLE sousfamilles(ident INTEGER, guid BLOB, nom TEXT, famille INTEGER)");
      TRequete insertion(sql, "INSERT INTO sousfamilles VALUES(?,?,?,?)");
      const auto& table = *AXi.GetTable<TXiSousFamilleBU>();
      const auto& familles = *AXi.GetTable<TXiFamilleBU>();
      for (const uint32_t n : table.GetNumerosArticles()) {
        const TypeSousFamilleBU& a = table.GetArticle(n);
        // The family is stored by Ident, so that the load can find it again whatever number the
        // new table gives it.
        insertion.Inserer(a.Ident, EnOctets(a.GUID), a.Nom, IdentDe(familles, a.NumeroFamille));
      }
    }
    if (stockee(TFU_GroupeUtilisateurs)) {
      executer("CREATE TABLE groupes(ident INTEGER, nom TEXT, autorisations INTEGER, droits BLOB)");
      TRequete insertion(sql, "INSERT INTO groupes VALUES(?,?,?,?)");
      const auto& table = *AXi.GetTable<TXiGroupeUtilisateurs>();
      for (const uint32_t n : table.GetNumerosArticles()) {
        const TypeGroupeUtilisateurs& a = table.GetArticle(n);
        // The rights are already a vector of bytes and go in as a blob as they are, while the
        // authorisation is cast to an exact integer type to select a Lier overload.
        insertion.Inserer(a.Ident, a.Nom, static_cast<int32_t>(a.Autorisations), a.Droits);
      }
    }
    if (stockee(TFU_ServeurDonnees)) {
      executer("CREATE TABLE serveurs(ident INTEGER, guid TEXT, nomsysteme TEXT, nompublie TEXT, fichier TEXT)");
      TRequete insertion(sql, "INSERT INTO serveurs VALUES(?,?,?,?,?)");
      const auto& table = *AXi.GetTable<TXiServeurDonnees>();
      for (const uint32_t n : table.GetNumerosArticles()) {
        const TypeServeurDonnees& a = table.GetArticle(n);
        insertion.Inserer(a.Ident, a.GUID, a.NomSysteme, a.NomPublie, a.FichierBase);
      }
    }
    if (stockee(TFU_Utilisateur)) {
      executer(
          "CREATE TABLE utilisateurs(ident INTEGER, fonctions BLOB, civilite TEXT, nom TEXT, prenom TEXT, "
          "login BLOB, modelogin BLOB, adresse1 BLOB, codepostal BLOB, email BLOB, ville INTEGER, region INTEGER, "
          "pays INTEGER, statut INTEGER, empreinte BLOB, modeempreinte BLOB, alea BLOB, modealea BLOB, "
          "datemodif REAL, initial BLOB, modeinitial BLOB)");
      TRequete insertion(sql, "INSERT INTO utilisateurs VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
      const auto& table = *AXi.GetTable<TXiUtilisateur>();
      for (const uint32_t n : table.GetNumerosArticles()) {
        const TypeUtilisateur& a = table.GetArticle(n);
        const TypeSecretAuthentification& secret = a.SecretAuthentification;
        insertion.Inserer(a.Ident, EnOctets(a.FonctionsUtilisateur), a.Civilite, a.Nom, a.Prenom,
                          secret.Login.ValeurOffusquee, EnOctets(secret.Login.ModeComparaison),
                          a.Adresse1.ValeurChiffree(), a.CodePostal.ValeurChiffree(), a.Email.ValeurChiffree(),
                          IdentDe(*AXi.GetTable<TXiVilleBU>(), a.NumeroVille),
                          IdentDe(*AXi.GetTable<TXiRegionBU>(), a.NumeroRegion),
                          IdentDe(*AXi.GetTable<TXiPaysBU>(), a.NumeroPays), static_cast<int32_t>(secret.StatutMDP_),
                          secret.EmpreinteNumerique_.ValeurOffusquee,
                          EnOctets(secret.EmpreinteNumerique_.ModeComparaison), secret.Alea_.ValeurOffusquee,
                          EnOctets(secret.Alea_.ModeComparaison), static_cast<double>(secret.DateModif_),
                          secret.MotDePasseInitial_.ValeurOffusquee,
                          EnOctets(secret.MotDePasseInitial_.ModeComparaison));
      }
    }
    // Assignments and model assignments: an Ident and three references.
    const auto triples = [&](TypeTableFichierUTI ATable, const char* ACreation, const char* AInsertion,
                             const auto& ATableXi, const TXiClientServeur_& ADest1, auto AChamp1) {
      if (!stockee(ATable)) return;
      executer(ACreation);
      TRequete insertion(sql, AInsertion);
      for (const uint32_t n : ATableXi.GetNumerosArticles()) {
        const auto& a = ATableXi.GetArticle(n);
        // Both tables refer to a profile and a user through fields of the same name, so only the
        // first reference varies: its target table and its field come in as arguments.
        insertion.Inserer(a.Ident, IdentDe(ADest1, a.*AChamp1),
                          IdentDe(*AXi.GetTable<TXiGroupeUtilisateurs>(), a.NumeroGroupeUtilisateurs),
                          IdentDe(*AXi.GetTable<TXiUtilisateur>(), a.NumeroUtilisateur));
      }
    };
    triples(TFU_AffectationUtilisateur,
            "CREATE TABLE affectations(ident INTEGER, serveur INTEGER, groupe INTEGER, utilisateur INTEGER)",
            "INSERT INTO affectations VALUES(?,?,?,?)", *AXi.GetTable<TXiAffectationUtilisateur>(),
            *AXi.GetTable<TXiServeurDonnees>(), &TypeAffectationUtilisateur::NumeroServeurDonnees);
    triples(TFU_ModeleAffectationUtilisateur,
            "CREATE TABLE modelesaffectation(ident INTEGER, modele INTEGER, groupe INTEGER, utilisateur INTEGER)",
            "INSERT INTO modelesaffectation VALUES(?,?,?,?)", *AXi.GetTable<TXiModeleAffectationUtilisateur>(),
            *AXi.GetTable<TXiModeleServeurDonnees>(), &TypeModeleAffectationUtilisateur::NumeroModeleServeurDonnees);
    if (stockee(TFU_RelationFamilleBU)) {
      executer(
          "CREATE TABLE relations(ident INTEGER, genre INTEGER, element INTEGER, famille INTEGER, "
          "sousfamille INTEGER)");
      TRequete insertion(sql, "INSERT INTO relations VALUES(?,?,?,?,?)");
      const auto& table = *AXi.GetTable<TXiRelationFamilleBU>();
      for (const uint32_t n : table.GetNumerosArticles()) {
        const TypeRelationFamilleBU& a = table.GetArticle(n);
        // The element's Ident is looked up in the users table, which fits because Remplir creates
        // relations of the user kind only. Another kind of element would need its own target table
        // here and in ChargerSQLite.
        insertion.Inserer(a.Ident, static_cast<int32_t>(a.GenreElement),
                          IdentDe(*AXi.GetTable<TXiUtilisateur>(), a.NumeroElement),
                          IdentDe(*AXi.GetTable<TXiFamilleBU>(), a.NumeroFamille),
                          IdentDe(*AXi.GetTable<TXiSousFamilleBU>(), a.NumeroSousFamille));
      }
    }
    if (stockee(TFU_IdSourceIdentifiant)) {
      executer(
          "CREATE TABLE identifiants(ident INTEGER, utilisateur INTEGER, source INTEGER, identifiant BLOB, "
          "mode BLOB)");
      TRequete insertion(sql, "INSERT INTO identifiants VALUES(?,?,?,?,?)");
      const auto& table = *AXi.GetTable<TXiIdSourceIdentifiant>();
      for (const uint32_t n : table.GetNumerosArticles()) {
        const TypeIdSourceIdentifiant& a = table.GetArticle(n);
        insertion.Inserer(a.Ident, IdentDe(*AXi.GetTable<TXiUtilisateur>(), a.NumeroUtilisateur),
                          static_cast<int32_t>(a.SourceIdentifiant), a.Identifiant.ValeurOffusquee,
                          EnOctets(a.Identifiant.ModeComparaison));
      }
    }
    // All the insertion statements were local to the blocks above and are finalized by now, so the
    // commit and the close meet no pending statement.
    executer("COMMIT");
    sqlite3_close(sql);
  }

  fs::path Chemin() const { return Dossier.Chemin() / "Planning.profils"; }
  std::string CheminSQLite() const { return (Dossier.Chemin() / "profils.sqlite").string(); }
  int64_t Taille() const { return static_cast<int64_t>(fs::file_size(Chemin())); }
  // Every stored table of ABase holds as many records as the written one.
  bool Complete(TBaseXiUTI& ABase) const {
    // Compares record counts only, not contents, and covers just the tables listed in Nombres; a
    // table without a stored form cannot make a load fail.
    for (const auto& [table, nombre] : Nombres)
      if (ABase.GetTable(*table)->GetNbArticles() != nombre) return false;
    return true;
  }

  // Must stay declared before Nom: members are initialized in declaration order, and the
  // initializer of Nom calls Chemin, which reads this folder.
  TDossierTemporaireTest Dossier;
  String Nom = Utf8VersString(Chemin().string());
  std::set<TypeTableFichierUTI> Stockees;
  std::vector<std::pair<const std::type_info*, int32_t>> Nombres;
};

TBaseBench& BaseBench() {
  // Built on the first call, by whichever benchmark runs first, and then shared by all of them.
  // Each benchmark asks for it before its timed loop, so the long set-up stays out of the
  // measures.
  static TBaseBench base;
  return base;
}

// ---- The SQLite load: each table's rows built in place into its records.

// Reads the SQLite table ANomTable and builds each row into a new article of ATable with
// AConstruire(row, content); the table's Ident counter follows the largest
// Ident read, as the file's table header gives it.
template <class TArticle>
void ChargerTable(sqlite3* ABase, TXiClientServeur_& ATable, const std::string& ANomTable,
                  const std::function<void(sqlite3_stmt*, TArticle&)>& AConstruire) {
  {
    // The inner scope finalizes the counting statement before the rows are read. The count lets
    // the table reserve its articles once, ahead of the first insertion.
    TRequete nombre(ABase, ("SELECT COUNT(*) FROM " + ANomTable).c_str());
    if (nombre.Ligne()) ATable.ReserverArticles(static_cast<int32_t>(Entier(*nombre, 0)), int64_t{1} << 30);
  }
  // Selecting every column gives them in the order of the CREATE TABLE, and the indexes used by
  // AConstruire depend on that order.
  TRequete lecture(ABase, ("SELECT * FROM " + ANomTable).c_str());
  // Starting from the current counter means it can only rise: an empty SQLite table leaves it as
  // it was, and Idents 1 to 20 read into a new table bring it to at least 20.
  uint32_t identMax = ATable.GetCompteurIdent();
  while (lecture.Ligne()) {
    // The cast is not checked, so TArticle has to be the record type that ATable really holds.
    auto* article = static_cast<TArticle*>(ATable.PreparerArticle());
    AConstruire(*lecture, *article);
    // Zero means the table refused the article. It is then still only prepared, so it is handed
    // back before the exception leaves, and the message carries the table's result code.
    if (ATable.AjouterArticlePrepare(article) == 0) {
      ATable.AbandonnerArticlePrepare(article);
      throw Exception(Format(u"%s : article refusé (%d)", Utf8VersString(ANomTable), ATable.GetCodeResultat()));
    }
    // The same pointer is read after the addition, as the record was built in the table's own
    // storage and not copied from a local one.
    if (article->Ident > identMax) identMax = article->Ident;
  }
  ATable.SetCompteurIdent(identMax);
}

// Loads the tables in dependency order: countries, regions, cities, models, families, profiles and
// servers before the records that refer to them. NumeroDe searches the in-memory Ident index, so a
// table moved ahead of its targets would not find their numbers.
void ChargerSQLite(const TBaseBench& ABench, TBaseXiUTI& AXi) {
  sqlite3* sql = nullptr;
  Verifier(sql, sqlite3_open_v2(ABench.CheminSQLite().c_str(), &sql, SQLITE_OPEN_READONLY, nullptr));
  const auto stockee = [&](TypeTableFichierUTI ATable) { return ABench.Stockees.count(ATable) != 0; };
  auto& pays = *AXi.GetTable<TXiPaysBU>();
  auto& regions = *AXi.GetTable<TXiRegionBU>();
  auto& villes = *AXi.GetTable<TXiVilleBU>();
  auto& familles = *AXi.GetTable<TXiFamilleBU>();
  auto& groupes = *AXi.GetTable<TXiGroupeUtilisateurs>();
  auto& serveurs = *AXi.GetTable<TXiServeurDonnees>();
  auto& modeles = *AXi.GetTable<TXiModeleServeurDonnees>();
  auto& utilisateurs = *AXi.GetTable<TXiUtilisateur>();
  auto& sousFamilles = *AXi.GetTable<TXiSousFamilleBU>();
  // Regions, cities and data-server models: an Ident and a name each.
  const auto nommes = [&]<class TArticle>(TypeTableFichierUTI ATable, TXiClientServeur_& ATableXi,
                                          const std::string& ANom, String TArticle::*AChampNom) {
    // TArticle is deduced from the member pointer, so the record type and its name field cannot
    // disagree. The test on the stored tables comes first because a table left out of the set-up
    // does not exist in the database and could not be queried.
    if (!stockee(ATable)) return;
    ChargerTable<TArticle>(sql, ATableXi, ANom, [AChampNom](sqlite3_stmt* r, TArticle& a) {
      a.Ident = Entier(r, 0);
      a.*AChampNom = Texte(r, 1);
    });
  };
  if (stockee(TFU_PaysBU))
    ChargerTable<TypePaysBU>(sql, pays, "pays", [](sqlite3_stmt* r, TypePaysBU& a) {
      a.Ident = Entier(r, 0);
      a.Code = Texte(r, 1);
      a.Nom = Texte(r, 2);
      a.Nationalite = Texte(r, 3);
    });
  nommes(TFU_RegionBU, regions, "regions", &TypeRegionBU::Nom);
  nommes(TFU_VilleBU, villes, "villes", &TypeVilleBU::Nom);
  nommes(TFU_ModeleServeurDonnees, modeles, "modeles", &TypeModeleServeurDonnees::NomModeleServeurDonnees);
  if (stockee(TFU_FamilleBU))
    ChargerTable<TypeFamilleBU>(sql, familles, "familles", [](sqlite3_stmt* r, TypeFamilleBU& a) {
      a.Ident = Entier(r, 0);
      DepuisOctets(r, 1, a.GUID);
      a.Nom = Texte(r, 2);
      DepuisOctets(r, 3, a.GenresFamilles);
    });
  if (stockee(TFU_SousFamilleBU))
    ChargerTable<TypeSousFamilleBU>(sql, sousFamilles, "sousfamilles", [&](sqlite3_stmt* r, TypeSousFamilleBU& a) {
      a.Ident = Entier(r, 0);
      DepuisOctets(r, 1, a.GUID);
      a.Nom = Texte(r, 2);
      // Resolved against the families read just above; the lambda captures by reference to reach
      // that table.
      a.NumeroFamille = NumeroDe(familles, Entier(r, 3));
    });
  if (stockee(TFU_GroupeUtilisateurs))
    ChargerTable<TypeGroupeUtilisateurs>(sql, groupes, "groupes", [](sqlite3_stmt* r, TypeGroupeUtilisateurs& a) {
      a.Ident = Entier(r, 0);
      a.Nom = Texte(r, 1);
      // The profile's authorisation returns through its integer value, the mirror of the cast made
      // when the row was written.
      a.Autorisations = static_cast<TypeGenreAutorisation>(Entier(r, 2));
      a.Droits = Octets(r, 3);
    });
  if (stockee(TFU_ServeurDonnees))
    ChargerTable<TypeServeurDonnees>(sql, serveurs, "serveurs", [](sqlite3_stmt* r, TypeServeurDonnees& a) {
      a.Ident = Entier(r, 0);
      a.GUID = Texte(r, 1);
      a.NomSysteme = Texte(r, 2);
      a.NomPublie = Texte(r, 3);
      a.FichierBase = Texte(r, 4);
    });
  if (stockee(TFU_Utilisateur))
    ChargerTable<TypeUtilisateur>(sql, utilisateurs, "utilisateurs", [&](sqlite3_stmt* r, TypeUtilisateur& a) {
      a.Ident = Entier(r, 0);
      DepuisOctets(r, 1, a.FonctionsUtilisateur);
      a.Civilite = Texte(r, 2);
      a.Nom = Texte(r, 3);
      a.Prenom = Texte(r, 4);
      a.SecretAuthentification.Login.ValeurOffusquee = Octets(r, 5);
      DepuisOctets(r, 6, a.SecretAuthentification.Login.ModeComparaison);
      // CreateValChiffree receives the enciphered bytes as stored, so no clear text is needed here
      // for the address, the postcode or the e-mail.
      a.Adresse1 = TypeChaineChiffree::CreateValChiffree(Octets(r, 7));
      a.CodePostal = TypeChaineChiffree::CreateValChiffree(Octets(r, 8));
      a.Email = TypeChaineChiffreeSensible::CreateValChiffree(Octets(r, 9));
      // With 100,000 users, these three lines make 300,000 lookups in the Ident indexes, a real
      // share of what this load does beyond reading rows.
      a.NumeroVille = NumeroDe(villes, Entier(r, 10));
      a.NumeroRegion = NumeroDe(regions, Entier(r, 11));
      a.NumeroPays = NumeroDe(pays, Entier(r, 12));
      TypeSecretAuthentification& secret = a.SecretAuthentification;
      secret.StatutMDP_ = static_cast<TypeStatutMotDePasse>(Entier(r, 13));
      secret.EmpreinteNumerique_.ValeurOffusquee = Octets(r, 14);
      DepuisOctets(r, 15, secret.EmpreinteNumerique_.ModeComparaison);
      secret.Alea_.ValeurOffusquee = Octets(r, 16);
      DepuisOctets(r, 17, secret.Alea_.ModeComparaison);
      secret.DateModif_ = sqlite3_column_double(r, 18);
      secret.MotDePasseInitial_.ValeurOffusquee = Octets(r, 19);
      DepuisOctets(r, 20, secret.MotDePasseInitial_.ModeComparaison);
    });
  if (stockee(TFU_AffectationUtilisateur))
    ChargerTable<TypeAffectationUtilisateur>(sql, *AXi.GetTable<TXiAffectationUtilisateur>(), "affectations",
                                             [&](sqlite3_stmt* r, TypeAffectationUtilisateur& a) {
                                               a.Ident = Entier(r, 0);
                                               // Three more lookups per row, here in tables that
                                               // are all complete by now: servers, profiles and
                                               // users.
                                               a.NumeroServeurDonnees = NumeroDe(serveurs, Entier(r, 1));
                                               a.NumeroGroupeUtilisateurs = NumeroDe(groupes, Entier(r, 2));
                                               a.NumeroUtilisateur = NumeroDe(utilisateurs, Entier(r, 3));
                                             });
  if (stockee(TFU_ModeleAffectationUtilisateur))
    ChargerTable<TypeModeleAffectationUtilisateur>(
        sql, *AXi.GetTable<TXiModeleAffectationUtilisateur>(), "modelesaffectation",
        [&](sqlite3_stmt* r, TypeModeleAffectationUtilisateur& a) {
          a.Ident = Entier(r, 0);
          a.NumeroModeleServeurDonnees = NumeroDe(modeles, Entier(r, 1));
          a.NumeroGroupeUtilisateurs = NumeroDe(groupes, Entier(r, 2));
          a.NumeroUtilisateur = NumeroDe(utilisateurs, Entier(r, 3));
        });
  if (stockee(TFU_RelationFamilleBU))
    ChargerTable<TypeRelationFamilleBU>(sql, *AXi.GetTable<TXiRelationFamilleBU>(), "relations",
                                        [&](sqlite3_stmt* r, TypeRelationFamilleBU& a) {
                                          a.Ident = Entier(r, 0);
                                          a.GenreElement = static_cast<TypeGenreFamilleBU>(Entier(r, 1));
                                          // Resolved as a user, matching the table used for the
                                          // element when the relation was written.
                                          a.NumeroElement = NumeroDe(utilisateurs, Entier(r, 2));
                                          a.NumeroFamille = NumeroDe(familles, Entier(r, 3));
                                          a.NumeroSousFamille = NumeroDe(sousFamilles, Entier(r, 4));
                                        });
  if (stockee(TFU_IdSourceIdentifiant))
    ChargerTable<TypeIdSourceIdentifiant>(sql, *AXi.GetTable<TXiIdSourceIdentifiant>(), "identifiants",
                                          [&](sqlite3_stmt* r, TypeIdSourceIdentifiant& a) {
                                            a.Ident = Entier(r, 0);
                                            a.NumeroUtilisateur = NumeroDe(utilisateurs, Entier(r, 1));
                                            a.SourceIdentifiant = static_cast<TypeSrcIdentifiant>(Entier(r, 2));
                                            a.Identifiant.ValeurOffusquee = Octets(r, 3);
                                            DepuisOctets(r, 4, a.Identifiant.ModeComparaison);
                                          });
  // Each statement was local to a ChargerTable call and is already finalized, so the connection
  // can close.
  sqlite3_close(sql);
}

std::vector<uint8_t> LireOctetsBench(const fs::path& AChemin) {
  std::ifstream fichier(AChemin, std::ios::binary);
  // The vector is sized from the file and zeroed before the single read fills it, so the measure
  // includes this allocation and zeroing as well as the read.
  std::vector<uint8_t> octets(static_cast<size_t>(fs::file_size(AChemin)));
  fichier.read(reinterpret_cast<char*>(octets.data()), static_cast<std::streamsize>(octets.size()));
  return octets;
}

// The text of AResultat and of its sub-results.
String TexteErreurs(const IPtr<IResultat>& AResultat) {
  if (!AResultat) return String();
  String texte = AResultat->GetTexte();
  // Recursion flattens the tree in depth-first order: a result A with sub-results B, itself
  // holding C, and D gives "A / B / C / D". A null result gives an empty text.
  for (const IPtr<IResultat>& sous : AResultat->GetSousResultats()) texte += u" / " + TexteErreurs(sous);
  return texte;
}

// The tables both loads read, as a label of the results.
std::string LibelleTables(const TBaseBench& ABench) { return std::to_string(ABench.Stockees.size()) + " tables"; }

// The users and every table referring to them are compared only once the
// users table has its stored form.
bool UtilisateursStockes(benchmark::State& AEtat, const TBaseBench& ABench) {
  // The answer false tells the caller to return before its timed loop, the benchmark being already
  // marked as skipped with the reason.
  if (ABench.Stockees.count(TFU_Utilisateur) != 0) return true;
  AEtat.SkipWithError("the users table has no stored form in this build");
  return false;
}

// Each iteration loads a fresh base with ACharger, which answers why the
// load is not whole (empty when it is); the base is made, checked, closed
// and released outside the measure.
void MesurerChargement(benchmark::State& AEtat, const TBaseBench& ABench, int64_t AOctets,
                       const std::function<std::string(TNetBaseUTI&)>& ACharger) {
  if (!UtilisateursStockes(AEtat, ABench)) return;
  // Declared outside the loop so that the previous base is released by the assignment in the next
  // iteration, while the timer is paused, and not at the end of a timed scope.
  IPtr<TNetBaseUTI> base;
  for (auto _ : AEtat) {
    AEtat.PauseTiming();
    base = NouvelleBaseUTIClesFixes();
    AEtat.ResumeTiming();
    std::string echec = ACharger(*base);
    AEtat.PauseTiming();
    // The count check runs only when the loader reported nothing, so the more precise message is
    // kept. It also catches a load that ended without complaint but left rows out.
    if (echec.empty() && !ABench.Complete(*base->GetBaseUTI())) echec = "the tables were not read whole";
    if (!echec.empty()) {
      AEtat.SkipWithError(echec.c_str());
      // SkipWithError does not end the loop by itself, so the break is needed to stop working on a
      // failed load.
      break;
    }
    FichierProfilsDe(*base).FermerFichier();
    base->FermerBase();
    // The timer runs again before the iteration ends, so each pause has its matching resume and
    // the next pass begins in the state the loop expects.
    AEtat.ResumeTiming();
  }
  // The rate uses the size of the file each load reads, and the two files differ in size. Times
  // compare the two loads directly; bytes per second do not.
  AEtat.SetBytesProcessed(AEtat.iterations() * AOctets);
  AEtat.SetLabel(LibelleTables(ABench));
}

void Chargement_FichierProfils(benchmark::State& AEtat) {
  const TBaseBench& bench = BaseBench();
  MesurerChargement(AEtat, bench, bench.Taille(), [&](TNetBaseUTI& ABase) {
    const IPtr<IResultat> erreurs = LireBaseDepuisFichiers(ABase, FichierProfilsDe(ABase), bench.Nom, {}, false);
    // No result, or a result that is not an error, counts as a whole read and gives the empty
    // string MesurerChargement expects for success.
    if (!erreurs || !erreurs->EstErreur()) return std::string();
    // The nested errors are joined into one text and cut to 600 bytes, to keep the benchmark's
    // report readable.
    return "the file was not read whole: " + StringVersUtf8(TexteErreurs(erreurs)).substr(0, 600);
  });
}

void Chargement_SQLite(benchmark::State& AEtat) {
  const TBaseBench& bench = BaseBench();
  MesurerChargement(AEtat, bench, static_cast<int64_t>(fs::file_size(bench.CheminSQLite())), [&](TNetBaseUTI& ABase) {
    // This load reports failure by exception and not through the returned string, which is
    // therefore always empty; the record counts are still checked afterwards by MesurerChargement.
    ChargerSQLite(bench, *ABase.GetBaseUTI());
    return std::string();
  });
}

void Lecture_OctetsDuFichier(benchmark::State& AEtat) {
  TBaseBench& bench = BaseBench();
  // DoNotOptimize keeps the compiler from dropping a result nobody uses. The vector is freed
  // within the iteration, so its release is timed too. This figure is the floor against which the
  // two loads can be read.
  for (auto _ : AEtat) benchmark::DoNotOptimize(LireOctetsBench(bench.Chemin()));
  AEtat.SetBytesProcessed(AEtat.iterations() * bench.Taille());
}

BENCHMARK(Chargement_FichierProfils)->Unit(benchmark::kMillisecond);
BENCHMARK(Chargement_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(Lecture_OctetsDuFichier)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ql::mesure_BaseUtilisateursFichier
