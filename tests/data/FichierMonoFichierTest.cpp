/*
 * GoogleTest cases for a store kept in one main file of 4096-byte blocks, with a ".rec" file
 * beside it holding a commit until it is applied. Helpers build whole commits in memory and hand
 * them to EcrireFichierRecup; the main file takes them in when EcrireGroupesEnAttente runs or when
 * the store is next opened. Tests then compare raw bytes, file names, contents and error messages,
 * often after damaging a file between two openings. The last case feeds a virtual file system
 * through the same path and compares its listing with that of a separate Python reader.
 */
#include "data/FichierMonoFichier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "data/SystemeFichiersVirtuel.h"
#include "framework/base/Format.h"
#include "platform/ProcessusEnfant.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/MessageLeve.h"
#include "tests/data/ListageSfv.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_FichierMonoFichier {
namespace {

using TOctets = std::vector<uint8_t>;
namespace fs = std::filesystem;

// Stream-buffer iterators take the bytes raw, without skipping whitespace. A missing file gives an
// empty vector rather than an error.
TOctets LireOctets(const fs::path& AChemin) {
  std::ifstream flux(AChemin, std::ios::binary);
  return TOctets(std::istreambuf_iterator<char>(flux), {});
}

// Replaces the whole file, or creates it, so it also serves to put back a sound copy after a
// damage test.
void EcrireOctets(const fs::path& AChemin, const TOctets& AOctets) {
  std::ofstream flux(AChemin, std::ios::binary | std::ios::trunc);
  flux.write(reinterpret_cast<const char*>(AOctets.data()), static_cast<std::streamsize>(AOctets.size()));
}

// XOR with a non-zero constant guarantees the byte really changes, whatever it held. The position
// must lie inside the file. Opening for both reading and writing keeps the other bytes, and the
// seekp is needed both to return to the byte and to switch the stream from reading to writing.
void ChangerOctet(const fs::path& AChemin, int64_t APosition) {
  std::fstream flux(AChemin, std::ios::binary | std::ios::in | std::ios::out);
  flux.seekg(APosition);
  const char octet = static_cast<char>(flux.get() ^ 0x5A);
  flux.seekp(APosition);
  flux.put(octet);
}

// A commit that lays the whole store out anew: the one-block header, then
// each content's chain in identifier order. The real commit reuses freed
// positions; this one is enough to give the reader real files.
TypeFichierRecupMft CommitComplet(const std::map<int32_t, TOctets>& AContenus, int32_t ARevision) {
  // Blocks are counted first because the entry table must have its final size before chains are
  // laid out. Contents of 10 and 5000 bytes give 1 + 1 + 2 = 4 blocks. Position 0 is the header's,
  // so the total must stay within the 203 entries one header block can hold.
  std::map<int32_t, std::vector<TypeBlocMft>> chaines;
  int32_t nbBlocs = 1;
  for (const auto& [ident, contenu] : AContenus) {
    chaines[ident] = DecouperContenuMft(contenu);
    nbBlocs += static_cast<int32_t>(chaines[ident].size());
  }
  std::vector<TypeInfoBlocMft> infos(static_cast<size_t>(nbBlocs));
  infos[0].Revision = ARevision;
  TypeFichierRecupMft commit{ARevision, nbBlocs, {}};
  std::vector<TypeGroupeBlocsMft> ajouts;
  int32_t position = 1;
  // Each chain takes consecutive positions. With the 10 and 5000 byte contents, the first sits at
  // 1 and the second at 2 and 3, and position then moves on to 4.
  for (const auto& [ident, blocs] : chaines) {
    TypeGroupeBlocsMft groupe{ident, ARevision, ggbAjout, blocs, {}, {}};
    const int32_t nb = static_cast<int32_t>(blocs.size());
    for (int32_t i = 0; i < nb; ++i) {
      const int32_t p = position + i;
      // Next and previous positions use 0 for "none", which is free for that since block 0 is the
      // header. For a chain at 2 and 3, entry 2 gets next 3 and previous 0, and entry 3 gets next
      // 0 and previous 2. The fingerprint takes the position as well as the bytes.
      infos[static_cast<size_t>(p)] = {ident, i + 1 < nb ? p + 1 : 0, i > 0 ? p - 1 : 0, ARevision,
                                       CalculerEmpreinte(blocs[static_cast<size_t>(i)], p)};
      groupe.Empreintes.push_back(infos[static_cast<size_t>(p)].Empreinte);
      groupe.Positions.push_back(p);
    }
    position += nb;
    ajouts.push_back(std::move(groupe));
  }
  // The header is built last because it contains every entry, fingerprints included. Entry 0 has
  // received no fingerprint so far, so it is read from infos only after this call.
  const std::vector<TypeBlocMft> entete = ConstruireEnteteMft(infos);
  TypeGroupeBlocsMft groupeEntete{0, ARevision, ggbEntete, entete, {}, {}};
  for (size_t j = 0; j < entete.size(); ++j) {
    groupeEntete.Empreintes.push_back(infos[j].Empreinte);
    groupeEntete.Positions.push_back(static_cast<int32_t>(j));
  }
  commit.Groupes.push_back(std::move(groupeEntete));
  for (auto& groupe : ajouts) commit.Groupes.push_back(std::move(groupe));
  return commit;
}

// Leaves the commit waiting in the recovery file; a test that wants to read the new contents must
// still have it applied.
void Valider(TFichierMonoFichier& AFichier, const std::map<int32_t, TOctets>& AContenus, int32_t ARevision) {
  TypeFichierRecupMft commit = CommitComplet(AContenus, ARevision);
  AFichier.EcrireFichierRecup(commit.Revision, commit.NbBlocs, std::move(commit.Groupes));
}

// Each test gets its own fixture object and so its own FDossier, which the tests share with the
// store under test.
class FichierMonoFichier : public ::testing::Test {
 protected:
  fs::path Principal() const { return FDossier.Chemin() / "base.mft"; }
  fs::path Recup() const { return FDossier.Chemin() / "base.mft.rec"; }
  // Directory iteration has no defined order, so the names are sorted to compare with a fixed
  // list.
  std::vector<std::string> Noms() const {
    std::vector<std::string> noms;
    for (const auto& entree : fs::directory_iterator(FDossier.Chemin())) noms.push_back(entree.path().filename());
    std::sort(noms.begin(), noms.end());
    return noms;
  }
  TDossierTemporaireTest FDossier;
};

TEST_F(FichierMonoFichier, NouveauFichierUnBloc) {
  TypeBlocMft zeros{};
  EXPECT_EQ(CalculerEmpreinte(zeros, 1), 0xFFFFFFFFu);
  TFichierMonoFichier fichier(Principal());
  fichier.OuvrirEtChargerFichier();
  EXPECT_EQ(fichier.GetNbBlocs(), 1);
  EXPECT_EQ(fichier.Revision(), 0);
  // Everything not set below must be zero. The first 24 bytes are the fixed part of the header,
  // and entry 0 follows as five 4-byte fields from 24 to 43, its fingerprint being the last, at
  // 40.
  TOctets attendu(4096);
  const TOctets debut = {0x17, 0x26, 0xDE, 0x62, 0x26, 0x09, 0x4E, 0x48, 0x87, 0x5E, 0xE7, 0x89, 0x19, 0x94,
                         0xA1, 0x7D, 1, 0, 0, 0, 1, 0, 0, 0};
  std::copy(debut.begin(), debut.end(), attendu.begin());
  const TOctets empreinte = {0xF7, 0xF8, 0xDE, 0xD8};
  std::copy(empreinte.begin(), empreinte.end(), attendu.begin() + 40);
  EXPECT_EQ(LireOctets(Principal()), attendu);
  EXPECT_EQ(fichier.VerifierEmpreintes(), 0);
}

// With 24 fixed bytes and 20 per entry, 203 entries end at 24 + 203 * 20 = 4084 and fit in 4096; a
// 204th would end at 4104 and forces a second block.
TEST_F(FichierMonoFichier, EnteteSurUnOuDeuxBlocs) {
  EXPECT_EQ(NbBlocsEnteteMft(203), 1);
  EXPECT_EQ(NbBlocsEnteteMft(204), 2);
  std::vector<TypeInfoBlocMft> infos(204);
  // Entry 203 starts at 4084 and straddles the boundary: its first three fields fill the last 12
  // bytes of block 0, the other two open block 1. A distinct value per field would expose any
  // swap.
  infos[203] = {0x11111111, 0x22222222, 0x33333333, 0x44444444, 0x55555555};
  const std::vector<TypeBlocMft> entete = ConstruireEnteteMft(infos);
  ASSERT_EQ(entete.size(), 2u);
  EXPECT_EQ(TOctets(entete[0].end() - 12, entete[0].end()),
            (TOctets{0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22, 0x33, 0x33, 0x33, 0x33}));
  EXPECT_EQ(TOctets(entete[1].begin(), entete[1].begin() + 8), (TOctets{0x44, 0x44, 0x44, 0x44, 0x55, 0x55, 0x55, 0x55}));
  // A main file of 204 blocks with that header opens and holds 204 entries.
  TOctets octets(204 * 4096);
  std::copy(entete[0].begin(), entete[0].end(), octets.begin());
  std::copy(entete[1].begin(), entete[1].end(), octets.begin() + 4096);
  EcrireOctets(Principal(), octets);
  TFichierMonoFichier fichier(Principal());
  fichier.OuvrirEtChargerFichier();
  EXPECT_EQ(fichier.InfoBlocs().size(), 204u);
  EXPECT_EQ(fichier.InfoBlocs()[203].Revision, 0x44444444);
  // Header block 1 checked against entry 1.
  fichier.Fermer();
  // Byte 100 of block 1 lies beyond the 8 bytes used there, so padding is covered by the check
  // too.
  ChangerOctet(Principal(), 4096 + 100);
  TFichierMonoFichier altere(Principal());
  EXPECT_EQ(MessageLeve([&] { altere.OuvrirEtChargerFichier(); }), u"Le fichier est altéré.");
}

// The inner scope destroys the first object before the file is opened again, so the last checks
// rely on what is on disk.
TEST_F(FichierMonoFichier, ValiderAppliquerEtArchiver) {
  const std::map<int32_t, TOctets> contenus = {{1, TOctets(10, 1)}, {2, TOctets(5000, 2)}};
  {
    TFichierMonoFichier fichier(Principal());
    fichier.OuvrirEtChargerFichier();
    Valider(fichier, contenus, 1);
    // The block count already reflects the waiting commit, although its contents can't be read
    // yet.
    EXPECT_EQ(fichier.GetNbBlocs(), 4);
    EXPECT_EQ(fichier.LireContenu(1), TOctets{});  // not applied yet
    // A second commit before the first is applied keeps the first as ".cnp".
    Valider(fichier, {{1, TOctets(10, 3)}, {2, TOctets(5000, 2)}}, 2);
    EXPECT_EQ(Noms(), (std::vector<std::string>{"base.mft", "base.mft.rec", "base.mft.rec_1.cnp"}));
    fichier.EcrireGroupesEnAttente();
    // The revision goes from 0 straight to 2. Nothing is lost by skipping commit 1, since each
    // commit built here carries the whole store.
    EXPECT_EQ(fichier.Revision(), 2);
    EXPECT_EQ(fichier.LireContenu(1), TOctets(10, 3));
    EXPECT_EQ(fichier.LireContenu(2), TOctets(5000, 2));
    EXPECT_EQ(fichier.LireContenu(3), TOctets{});
    EXPECT_EQ(fichier.VerifierEmpreintes(), 0);
    // Once applied, the recovery file is kept under a name ending in its revision, without the
    // ".cnp" given to a commit that was replaced while waiting.
    EXPECT_EQ(Noms(), (std::vector<std::string>{"base.mft", "base.mft.rec_1.cnp", "base.mft.rec_2"}));
    fichier.Sauvegarder(FDossier.Chemin() / "copie.mft");
    EXPECT_EQ(LireOctets(FDossier.Chemin() / "copie.mft"), LireOctets(Principal()));
  }
  TFichierMonoFichier rouvert(Principal());
  rouvert.OuvrirEtChargerFichier();
  EXPECT_EQ(rouvert.Revision(), 2);
  EXPECT_EQ(rouvert.LireContenu(2), TOctets(5000, 2));
}

TEST_F(FichierMonoFichier, RecupAppliqueAvantLEnteteApresUnArret) {
  {
    TFichierMonoFichier fichier(Principal());
    fichier.OuvrirEtChargerFichier();
    Valider(fichier, {{1, TOctets(100, 7)}}, 1);
  }
  // Stopped while applying: the file already resized, its header half written.
  fs::resize_file(Principal(), 2 * 4096);
  // Byte 30 falls in entry 0, so the header no longer matches its fingerprint. Opening succeeds
  // only if the recovery file is applied before the header is checked, as the commit brings its
  // own header block.
  ChangerOctet(Principal(), 30);
  TFichierMonoFichier fichier(Principal());
  fichier.OuvrirEtChargerFichier();
  EXPECT_EQ(fichier.Revision(), 1);
  EXPECT_EQ(fichier.LireContenu(1), TOctets(100, 7));
  EXPECT_EQ(Noms(), (std::vector<std::string>{"base.mft", "base.mft.rec_1"}));
}

// Closing and reopening the same object must not lose the waiting commit, even when a reopening
// fails in between.
TEST_F(FichierMonoFichier, RouvrirPuisAppliquerCeQuiAttend) {
  TFichierMonoFichier fichier(Principal());
  fichier.OuvrirEtChargerFichier();
  Valider(fichier, {{1, TOctets(100, 7)}}, 1);
  fichier.Fermer();
  fs::rename(Principal(), Principal().string() + ".ailleurs");
  // A missing file is reported by false, with the object left closed so that a later attempt can
  // succeed; a file of the wrong size raises an error instead.
  EXPECT_FALSE(fichier.RouvrirFichier());
  EXPECT_FALSE(fichier.EstOuvert());
  fs::rename(Principal().string() + ".ailleurs", Principal());
  ASSERT_TRUE(fichier.RouvrirFichier());
  fichier.EcrireGroupesEnAttente();
  EXPECT_EQ(fichier.Revision(), 1);
  EXPECT_EQ(fichier.LireContenu(1), TOctets(100, 7));
  Valider(fichier, {{1, TOctets(100, 8)}}, 2);
  fichier.Fermer();
  // The store has 2 blocks, so 5 is a mismatch. Growing appends zeros and shrinking back drops
  // them, which restores the original bytes for the next attempt.
  fs::resize_file(Principal(), 5 * 4096);
  EXPECT_EQ(MessageLeve([&] { fichier.RouvrirFichier(); }), u"Le fichier est altéré.");
  fs::resize_file(Principal(), 2 * 4096);
  ASSERT_TRUE(fichier.RouvrirFichier());
  fichier.EcrireGroupesEnAttente();
  EXPECT_EQ(fichier.LireContenu(1), TOctets(100, 8));
}

TEST_F(FichierMonoFichier, Alterations) {
  {
    TFichierMonoFichier fichier(Principal());
    fichier.OuvrirEtChargerFichier();
    Valider(fichier, {{1, TOctets(100, 7)}}, 1);
    fichier.EcrireGroupesEnAttente();
  }
  // Sound copy put back between the cases, so that each one sees a single kind of damage.
  const TOctets sain = LireOctets(Principal());
  // Opens with a fresh object each time and destroys it on return. The result is the number of
  // blocks failing their fingerprint, and opening errors pass through to the caller.
  auto ouvrir = [&] {
    TFichierMonoFichier fichier(Principal());
    fichier.OuvrirEtChargerFichier();
    return fichier.VerifierEmpreintes();
  };
  ChangerOctet(Principal(), 4096 + 50);  // a content block: seen by the check only
  EXPECT_EQ(ouvrir(), 1);
  EcrireOctets(Principal(), sain);
  // Only two entries are in use and they end at 24 + 2 * 20 = 64, so this hits an unused part of
  // the header, which still has to match.
  ChangerOctet(Principal(), 200);  // the header
  EXPECT_EQ(MessageLeve([&] { ouvrir(); }), u"Le fichier est altéré.");
  // One byte short, the size is no longer a multiple of 4096.
  TOctets coupe = sain;
  coupe.resize(sain.size() - 1);
  EcrireOctets(Principal(), coupe);
  EXPECT_EQ(MessageLeve([&] { ouvrir(); }), u"Le fichier est altéré.");
  EcrireOctets(Principal(), sain);
  {
    std::ofstream creux(Principal(), std::ios::binary | std::ios::app);
  }
  // This is exactly 53687092 blocks of 4096, so the size is refused for its magnitude and not for
  // a partial block.
  fs::resize_file(Principal(), 219902324736 + 4096);  // sparse
  EXPECT_EQ(MessageLeve([&] { ouvrir(); }), u"Dépassement de la capacité du fichier.");
  EcrireOctets(Principal(), sain);

  // A recovery file with a damaged block, then one cut short.
  const TOctets recup = EncoderFichierRecupMft(CommitComplet({{1, TOctets(10, 9)}}, 2));
  TOctets endommage = recup;
  // Skips the 28-byte fixed part, 1 byte of group count and 13 bytes of group fields (identifier
  // 4, revision 4, kind 1, block count 4) to reach byte 100 of the first block. The structure
  // still decodes, so only the fingerprint can reveal the change.
  endommage[28 + 1 + 13 + 100] ^= 1;
  EcrireOctets(Recup(), endommage);
  EXPECT_EQ(MessageLeve([&] { ouvrir(); }), u"Le fichier de récupération est altéré.");
  EcrireOctets(Recup(), TOctets(recup.begin(), recup.end() - 3));
  EXPECT_EQ(MessageLeve([&] { ouvrir(); }), u"Erreur d'encodage.");
}

// Identifiers 1 and 5 leave a gap, and 9000 bytes need three blocks, so the round trip covers a
// multi-block chain. The second half checks that inconsistent lengths end in a clear error.
TEST(FichierRecupMft, AllerRetourEtLongueursHostiles) {
  const TypeFichierRecupMft commit = CommitComplet({{1, TOctets(10, 1)}, {5, TOctets(9000, 2)}}, 3);
  const TOctets octets = EncoderFichierRecupMft(commit);
  EXPECT_EQ(TOctets(octets.begin(), octets.begin() + 16),
            (TOctets{0x73, 0x5D, 0xF7, 0x36, 0x54, 0x70, 0xF4, 0x4F, 0x9B, 0xCB, 0x65, 0x08, 0xA2, 0x14, 0xE9, 0x61}));
  const TypeFichierRecupMft relu = DecoderFichierRecupMft(octets);
  EXPECT_EQ(relu.Revision, 3);
  EXPECT_EQ(relu.NbBlocs, commit.NbBlocs);
  EXPECT_EQ(relu.Groupes, commit.Groupes);

  // A valid fixed part to which each case appends its own group data, so decoding gets past the
  // signature and version before meeting the bad value.
  TOctets entete(octets.begin(), octets.begin() + 28);
  auto avec = [&](TOctets ASuite) {
    TOctets o = entete;
    o.insert(o.end(), ASuite.begin(), ASuite.end());
    return o;
  };
  const std::vector<std::pair<TOctets, String>> cas = {
      {avec({0xFF, 0xFF, 0xFF, 0x7F}), u"Erreur d'encodage."},                         // group count
      {avec({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}), u"Erreur d'encodage."},  // NbBlocs
      {avec({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}), u"Erreur d'encodage."},  // negative
      {avec({1, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0}), u"Erreur d'encodage."},              // kind
      {avec({0, 0}), u"Erreur d'encodage."},                                                   // bytes left
      {TOctets(octets.begin(), octets.begin() + 20), u"Erreur d'encodage."},
      {[&] { TOctets o = octets; o[0] ^= 1; return o; }(), u"Signature incorrecte."},
      {[&] { TOctets o = octets; o[16] = 2; return o; }(), u"Version non gérée."},
  };
  for (const auto& [octetsCas, message] : cas)
    EXPECT_EQ(MessageLeve([&] { DecoderFichierRecupMft(octetsCas); }), message);
}

TEST_F(FichierMonoFichier, PurgeDesArchivesParAge) {
  const auto vieux = fs::file_time_type::clock::now() - std::chrono::hours(24 * 3);
  // Each name tests one rule: the plain ".rec" stays however old, as it may hold a commit not yet
  // applied; "_3" stays because it is recent; "autre" belongs to another base; the upper-case name
  // must match regardless of case.
  for (const char* nom : {"base.mft.rec", "base.mft.rec_1", "BASE.MFT.REC_2.cnp", "base.mft.rec_3", "autre.rec_1"}) {
    EcrireOctets(FDossier.Chemin() / nom, TOctets{1});
    if (std::string(nom) != "base.mft.rec_3") fs::last_write_time(FDossier.Chemin() / nom, vieux);
  }
  TFichierMonoFichier fichier(Principal());
  // Purging needs no prior opening, and the list below shows that no main file was created either.
  fichier.PurgerFichiersRecup(2160);
  EXPECT_EQ(Noms(), (std::vector<std::string>{"autre.rec_1", "base.mft.rec", "base.mft.rec_3"}));
}

// A file system whose contents live in a map, committed whole to a main file.
class TSfvVersFichier : public TSystemeFichiersVirtuel {
 public:
  TSfvVersFichier() : TSystemeFichiersVirtuel(1) {}
  TBytesSfv LireContenu(int32_t AIdent, int32_t) override {
    auto it = Contenus.find(AIdent);
    return it == Contenus.end() ? TBytesSfv{} : it->second;
  }
  void EcrireContenu(int32_t AIdent, int32_t, std::span<const uint8_t> AContenu) override {
    // Empty content means removal, matching LireContenu, which returns empty bytes for an unknown
    // identifier. The revision rises in both cases, so a removal is also seen as a change.
    if (AContenu.empty())
      Contenus.erase(AIdent);
    else
      Contenus[AIdent] = TBytesSfv(AContenu.begin(), AContenu.end());
    ++Revisions[AIdent];
  }
  // An identifier never written gets revision 0, and the lookup adds it to the map.
  int32_t GetRevision(int32_t AIdent, int32_t) override { return Revisions[AIdent]; }
  int32_t NouvelIdent(int32_t) override { return ++DernierIdent; }

  // Passed directly to Valider, which requires TBytesSfv to be the same type as TOctets.
  std::map<int32_t, TBytesSfv> Contenus;
  std::map<int32_t, int32_t> Revisions;
  // Incremented before use, so the first identifier handed out is 2 and the 1 given to the base
  // constructor is never reused.
  int32_t DernierIdent = 1;
};

// A file system reading the contents of a main file.
class TSfvSurFichier : public TSystemeFichiersVirtuel {
 public:
  explicit TSfvSurFichier(TFichierMonoFichier& AFichier) : TSystemeFichiersVirtuel(1), FFichier(AFichier) {}
  TBytesSfv LireContenu(int32_t AIdent, int32_t) override { return FFichier.LireContenu(AIdent); }
  void EcrireContenu(int32_t, int32_t, std::span<const uint8_t>) override { FAIL() << "read only"; }
  // One revision serves for all contents: applying any commit makes each of them look changed.
  int32_t GetRevision(int32_t, int32_t) override { return FFichier.Revision(); }
  int32_t NouvelIdent(int32_t) override { return 0; }

 private:
  // Not owned: the main file must outlive this object and be open when contents are read.
  TFichierMonoFichier& FFichier;
};

TEST_F(FichierMonoFichier, LecteurIndependantLitLeMemeArbre) {
  TSfvVersFichier sfv;
  sfv.EcrireValeur<int32_t>(u"/BaseRelationnelle/@VersionBee", 12, true);
  sfv.EcrireValeur<String>(u"/BaseRelationnelle/Tables/@Nom", u"Envoyés ü", true);
  sfv.EcrireValeur<double>(u"/BaseRelationnelle/Tables/Ligne", 0.1, true);
  sfv.EcrireValeur<bool>(u"/@Ouvert", true, true);
  sfv.EcrireValeur<TBytesSfv>(u"/Gros/@Blob", TBytesSfv(9000, 0xAB), true);
  TFichierMonoFichier fichier(Principal());
  fichier.OuvrirEtChargerFichier();
  Valider(fichier, sfv.Contenus, 1);
  fichier.EcrireGroupesEnAttente();
  // A second commit waits in the recovery file.
  sfv.EcrireValeur<int32_t>(u"/BaseRelationnelle/@VersionBee", 13, true);
  sfv.SupprimerFichier(u"/Gros");
  Valider(fichier, sfv.Contenus, 2);
  // Must run before the store is reopened, because reopening applies the commit and renames the
  // recovery file. The reader has to combine both files to see version 13 and no "/Gros".
  const std::vector<std::string> lues = ListerParLecteurPython({Principal(), Recup()});
  fichier.Fermer();

  TFichierMonoFichier rouvert(Principal());
  rouvert.OuvrirEtChargerFichier();  // applies the waiting commit
  TSfvSurFichier surFichier(rouvert);
  std::vector<std::string> attendues;
  ListerSfv(surFichier, u"", attendues);
  EXPECT_EQ(lues, attendues);
  // A fixed count keeps two empty listings from passing as equal.
  EXPECT_EQ(attendues.size(), 8u);
  // With the commit applied, the main file alone must give the same tree as the pair did before.
  EXPECT_EQ(ListerParLecteurPython({Principal()}), attendues);
}

}  // namespace
}  // namespace ql::test_FichierMonoFichier
