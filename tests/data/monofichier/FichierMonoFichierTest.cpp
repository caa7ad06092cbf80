#include "data/monofichier/FichierMonoFichier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>

#include "data/monofichier/MonoFichierTransactionnel.h"
#include "data/monofichier/SystemeFichiersVirtuel.h"
#include "framework/base/Format.h"
#include "framework/systeme/LigneDeCommande.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "platform/services/JournalSysteme.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierFixtures.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/PicMemoire.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/Finalement.h"
#include "tests/data/monofichier/ListageSfv.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"

namespace ql::test_FichierMonoFichier {
namespace {

using TOctets = std::vector<uint8_t>;
namespace fs = std::filesystem;

TOctets LireOctets(const fs::path& AChemin) {
  const std::string octets = test::ContenuFichier(AChemin);
  return TOctets(octets.begin(), octets.end());
}

void EcrireOctets(const fs::path& AChemin, const TOctets& AOctets) {
  std::ofstream flux(AChemin, std::ios::binary | std::ios::trunc);
  flux.write(reinterpret_cast<const char*>(AOctets.data()), static_cast<std::streamsize>(AOctets.size()));
}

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
  for (const auto& [ident, blocs] : chaines) {
    TypeGroupeBlocsMft groupe{ident, ARevision, ggbAjout, blocs, {}, {}};
    const int32_t nb = static_cast<int32_t>(blocs.size());
    for (int32_t i = 0; i < nb; ++i) {
      const int32_t p = position + i;
      infos[static_cast<size_t>(p)] = {ident, i + 1 < nb ? p + 1 : 0, i > 0 ? p - 1 : 0, ARevision,
                                       CalculerEmpreinte(blocs[static_cast<size_t>(i)], p)};
      groupe.Empreintes.push_back(infos[static_cast<size_t>(p)].Empreinte);
      groupe.Positions.push_back(p);
    }
    position += nb;
    ajouts.push_back(std::move(groupe));
  }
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

void Valider(TFichierMonoFichier& AFichier, const std::map<int32_t, TOctets>& AContenus, int32_t ARevision) {
  TypeFichierRecupMft commit = CommitComplet(AContenus, ARevision);
  AFichier.EcrireFichierRecup(commit.Revision, commit.NbBlocs, std::move(commit.Groupes));
}

class FichierMonoFichier : public ::testing::Test {
 protected:
  fs::path Principal() const { return FDossier.Chemin() / "base.mft"; }
  fs::path Recup() const { return FDossier.Chemin() / "base.mft.rec"; }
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
  TOctets attendu(4096);
  const TOctets debut = {0x17, 0x26, 0xDE, 0x62, 0x26, 0x09, 0x4E, 0x48, 0x87, 0x5E, 0xE7, 0x89, 0x19, 0x94,
                         0xA1, 0x7D, 1, 0, 0, 0, 1, 0, 0, 0};
  std::copy(debut.begin(), debut.end(), attendu.begin());
  const TOctets empreinte = {0xF7, 0xF8, 0xDE, 0xD8};
  std::copy(empreinte.begin(), empreinte.end(), attendu.begin() + 40);
  EXPECT_EQ(LireOctets(Principal()), attendu);
  EXPECT_EQ(fichier.VerifierEmpreintes(), 0);
}

TEST_F(FichierMonoFichier, EnteteSurUnOuDeuxBlocs) {
  EXPECT_EQ(NbBlocsEnteteMft(203), 1);
  EXPECT_EQ(NbBlocsEnteteMft(204), 2);
  std::vector<TypeInfoBlocMft> infos(204);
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
  ChangerOctet(Principal(), 4096 + 100);
  TFichierMonoFichier altere(Principal());
  EXPECT_EQ(MessageLeve([&] { altere.OuvrirEtChargerFichier(); }), u"Le fichier est altéré.");
}

TEST_F(FichierMonoFichier, ValiderAppliquerEtArchiver) {
  const std::map<int32_t, TOctets> contenus = {{1, TOctets(10, 1)}, {2, TOctets(5000, 2)}};
  {
    TFichierMonoFichier fichier(Principal());
    fichier.OuvrirEtChargerFichier();
    Valider(fichier, contenus, 1);
    EXPECT_EQ(fichier.GetNbBlocs(), 4);
    EXPECT_EQ(fichier.LireContenu(1), TOctets{});  // not applied yet
    // A second commit before the first is applied keeps the first as ".cnp".
    Valider(fichier, {{1, TOctets(10, 3)}, {2, TOctets(5000, 2)}}, 2);
    EXPECT_EQ(Noms(), (std::vector<std::string>{"base.mft", "base.mft.rec", "base.mft.rec_1.cnp"}));
    fichier.EcrireGroupesEnAttente();
    EXPECT_EQ(fichier.Revision(), 2);
    EXPECT_EQ(fichier.LireContenu(1), TOctets(10, 3));
    EXPECT_EQ(fichier.LireContenu(2), TOctets(5000, 2));
    EXPECT_EQ(fichier.LireContenu(3), TOctets{});
    EXPECT_EQ(fichier.VerifierEmpreintes(), 0);
    // Applied and on disk: the archive of the new revision alone stays.
    EXPECT_EQ(Noms(), (std::vector<std::string>{"base.mft", "base.mft.rec_2"}));
    fichier.Sauvegarder(FDossier.Chemin() / "copie.mft");
    EXPECT_EQ(LireOctets(FDossier.Chemin() / "copie.mft"), LireOctets(Principal()));
  }
  TFichierMonoFichier rouvert(Principal());
  rouvert.OuvrirEtChargerFichier();
  EXPECT_EQ(rouvert.Revision(), 2);
  EXPECT_EQ(rouvert.LireContenu(2), TOctets(5000, 2));
}

// A commit writes its recovery file over the archive the last one left,
// once the main file holds it; that archive gone meanwhile (a purge), it
// makes a new file instead.
TEST_F(FichierMonoFichier, ACommitRecyclesTheLastArchiveOrMakesANewFileWhenItIsGone) {
  using TNoms = std::vector<std::string>;
  TFichierMonoFichier fichier(Principal());
  fichier.OuvrirEtChargerFichier();
  Valider(fichier, {{1, TOctets(10, 1)}}, 1);
  fichier.EcrireGroupesEnAttente();
  ASSERT_EQ(Noms(), (TNoms{"base.mft", "base.mft.rec_1"}));
  const auto archive = platform::IdentiteFichier(Recup().string() + "_1");
  Valider(fichier, {{1, TOctets(10, 2)}}, 2);
  EXPECT_EQ(Noms(), (TNoms{"base.mft", "base.mft.rec"}));
  EXPECT_EQ(platform::IdentiteFichier(Recup().string()), archive);
  fichier.EcrireGroupesEnAttente();
  fs::remove(Recup().string() + "_2");
  Valider(fichier, {{1, TOctets(10, 3)}}, 3);
  EXPECT_EQ(Noms(), (TNoms{"base.mft", "base.mft.rec"}));
  fichier.EcrireGroupesEnAttente();
  EXPECT_EQ(fichier.LireContenu(1), TOctets(10, 3));
  EXPECT_EQ(Noms(), (TNoms{"base.mft", "base.mft.rec_3"}));
}

TEST_F(FichierMonoFichier, RecupAppliqueAvantLEnteteApresUnArret) {
  {
    TFichierMonoFichier fichier(Principal());
    fichier.OuvrirEtChargerFichier();
    Valider(fichier, {{1, TOctets(100, 7)}}, 1);
  }
  // Stopped while applying: the file already resized, its header half written.
  fs::resize_file(Principal(), 2 * 4096);
  ChangerOctet(Principal(), 30);
  TFichierMonoFichier fichier(Principal());
  fichier.OuvrirEtChargerFichier();
  EXPECT_EQ(fichier.Revision(), 1);
  EXPECT_EQ(fichier.LireContenu(1), TOctets(100, 7));
  EXPECT_EQ(Noms(), (std::vector<std::string>{"base.mft", "base.mft.rec_1"}));
}

TEST_F(FichierMonoFichier, RouvrirPuisAppliquerCeQuiAttend) {
  TFichierMonoFichier fichier(Principal());
  fichier.OuvrirEtChargerFichier();
  Valider(fichier, {{1, TOctets(100, 7)}}, 1);
  fichier.Fermer();
  fs::rename(Principal(), Principal().string() + ".ailleurs");
  EXPECT_FALSE(fichier.RouvrirFichier());
  EXPECT_FALSE(fichier.EstOuvert());
  fs::rename(Principal().string() + ".ailleurs", Principal());
  ASSERT_TRUE(fichier.RouvrirFichier());
  fichier.EcrireGroupesEnAttente();
  EXPECT_EQ(fichier.Revision(), 1);
  EXPECT_EQ(fichier.LireContenu(1), TOctets(100, 7));
  Valider(fichier, {{1, TOctets(100, 8)}}, 2);
  fichier.Fermer();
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
  const TOctets sain = LireOctets(Principal());
  auto ouvrir = [&] {
    TFichierMonoFichier fichier(Principal());
    fichier.OuvrirEtChargerFichier();
    return fichier.VerifierEmpreintes();
  };
  ChangerOctet(Principal(), 4096 + 50);  // a content block: seen by the check only
  EXPECT_EQ(ouvrir(), 1);
  EcrireOctets(Principal(), sain);
  ChangerOctet(Principal(), 200);  // the header
  EXPECT_EQ(MessageLeve([&] { ouvrir(); }), u"Le fichier est altéré.");
  TOctets coupe = sain;
  coupe.resize(sain.size() - 1);
  EcrireOctets(Principal(), coupe);
  EXPECT_EQ(MessageLeve([&] { ouvrir(); }), u"Le fichier est altéré.");
  EcrireOctets(Principal(), sain);
  {
    std::ofstream creux(Principal(), std::ios::binary | std::ios::app);
  }
  fs::resize_file(Principal(), 219902324736 + 4096);  // sparse
  EXPECT_EQ(MessageLeve([&] { ouvrir(); }), u"Dépassement de la capacité du fichier.");
}

TEST(FichierRecupMft, AllerRetourEtLongueursHostiles) {
  const TypeFichierRecupMft commit = CommitComplet({{1, TOctets(10, 1)}, {5, TOctets(9000, 2)}}, 3);
  const TOctets octets = EncoderFichierRecupMft(commit);
  EXPECT_EQ(TOctets(octets.begin(), octets.begin() + 16),
            (TOctets{0x73, 0x5D, 0xF7, 0x36, 0x54, 0x70, 0xF4, 0x4F, 0x9B, 0xCB, 0x65, 0x08, 0xA2, 0x14, 0xE9, 0x61}));
  const TypeFichierRecupMft relu = DecoderFichierRecupMft(octets);
  EXPECT_EQ(relu.Revision, 3);
  EXPECT_EQ(relu.NbBlocs, commit.NbBlocs);
  EXPECT_EQ(relu.Groupes, commit.Groupes);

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

// A part of a stored content whose first block claims more bytes than its
// chain holds, or a size past any file, is refused before anything is sized
// on the claim or another block is read; a true claim reads its bytes.
TEST(ContenuMft, APartOfAContentClaimingMoreThanItsBlocksIsRefusedBeforeAnyRead) {
  struct TCas {
    int64_t TailleAnnoncee;
    bool Acceptee;
  };
  constexpr size_t kNbBlocs = 2;
  for (const TCas& c : {TCas{2 * kTailleBlocMft - 2, true}, TCas{2 * kTailleBlocMft, false},
                        TCas{3 * kTailleBlocMft, false}, TCas{int64_t{1} << 50, false}}) {
    std::vector<TypeBlocMft> blocs(kNbBlocs);
    for (TypeBlocMft& bloc : blocs) bloc.fill(7);
    uint8_t* ptr = blocs[0].data();
    int64_t reste = kTailleBlocMft;
    TEncodeurDecodeurSfv().EcrireTaille(c.TailleAnnoncee, ptr, reste);
    size_t blocsLus = 0;
    const TLectureBlocsMft lire = [&](size_t APremier, size_t ANombre, TypeBlocMft* ABlocs) {
      ASSERT_LE(APremier + ANombre, kNbBlocs);
      std::copy_n(blocs.begin() + static_cast<std::ptrdiff_t>(APremier), ANombre, ABlocs);
      blocsLus += ANombre;
    };
    int64_t taille = -1;
    if (c.Acceptee) {
      const TOctets partie = ExtrairePartieContenuMft(kNbBlocs, lire, 4000, 200, taille);
      EXPECT_EQ(taille, c.TailleAnnoncee);
      EXPECT_EQ(partie, TOctets(200, 7));
      EXPECT_EQ(blocsLus, 2u);
    } else {
      EXPECT_EQ(MessageLeve([&] { static_cast<void>(ExtrairePartieContenuMft(kNbBlocs, lire, 4000, 200, taille)); }),
                u"Erreur d'encodage.")
          << c.TailleAnnoncee;
      EXPECT_EQ(blocsLus, 1u) << c.TailleAnnoncee;
    }
  }
}

TEST_F(FichierMonoFichier, PurgeDesArchivesParAge) {
  const auto vieux = fs::file_time_type::clock::now() - std::chrono::hours(24 * 3);
  for (const char* nom : {"base.mft.rec", "base.mft.rec_1", "BASE.MFT.REC_2.cnp", "base.mft.rec_3", "autre.rec_1"}) {
    EcrireOctets(FDossier.Chemin() / nom, TOctets{1});
    if (std::string(nom) != "base.mft.rec_3") fs::last_write_time(FDossier.Chemin() / nom, vieux);
  }
  TFichierMonoFichier fichier(Principal());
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
    if (AContenu.empty())
      Contenus.erase(AIdent);
    else
      Contenus[AIdent] = TBytesSfv(AContenu.begin(), AContenu.end());
    ++Revisions[AIdent];
  }
  int32_t GetRevision(int32_t AIdent, int32_t) override { return Revisions[AIdent]; }
  int32_t NouvelIdent(int32_t) override { return ++DernierIdent; }

  std::map<int32_t, TBytesSfv> Contenus;
  std::map<int32_t, int32_t> Revisions;
  int32_t DernierIdent = 1;
};

// A file system reading the contents of a main file.
class TSfvSurFichier : public TSystemeFichiersVirtuel {
 public:
  explicit TSfvSurFichier(TFichierMonoFichier& AFichier) : TSystemeFichiersVirtuel(1), FFichier(AFichier) {}
  TBytesSfv LireContenu(int32_t AIdent, int32_t) override { return FFichier.LireContenu(AIdent); }
  void EcrireContenu(int32_t, int32_t, std::span<const uint8_t>) override { FAIL() << "read only"; }
  int32_t GetRevision(int32_t, int32_t) override { return FFichier.Revision(); }
  int32_t NouvelIdent(int32_t) override { return 0; }

 private:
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
  const std::vector<std::string> lues = ListerParLecteurPython({Principal(), Recup()});
  fichier.Fermer();

  TFichierMonoFichier rouvert(Principal());
  rouvert.OuvrirEtChargerFichier();  // applies the waiting commit
  TSfvSurFichier surFichier(rouvert);
  std::vector<std::string> attendues;
  ListerSfv(surFichier, u"", attendues);
  EXPECT_EQ(lues, attendues);
  EXPECT_EQ(attendues.size(), 8u);
  EXPECT_EQ(ListerParLecteurPython({Principal()}), attendues);
}

// ---- Recovery files that do not hold ----

// The entries left in the system journal.
class TJournalSystemeCapture : public platform::FabriqueJournal {
 public:
  std::unique_ptr<platform::CanalJournal> Ouvrir(const std::string&) override { return std::make_unique<TCanal>(*this); }
  std::vector<platform::EntreeJournal> Entrees() {
    std::lock_guard verrou(FVerrou);
    return FEntrees;
  }
  void Vider() {
    std::lock_guard verrou(FVerrou);
    FEntrees.clear();
  }

 private:
  struct TCanal : platform::CanalJournal {
    explicit TCanal(TJournalSystemeCapture& AJournal) : FJournal(AJournal) {}
    bool Envoyer(const platform::EntreeJournal& AEntree) override {
      std::lock_guard verrou(FJournal.FVerrou);
      FJournal.FEntrees.push_back(AEntree);
      return true;
    }
    TJournalSystemeCapture& FJournal;
  };
  std::mutex FVerrou;
  std::vector<platform::EntreeJournal> FEntrees;
};

TOctets ContenuDeBlocs(int32_t ANbBlocs, uint8_t AOctet) { return TOctets(static_cast<size_t>(ANbBlocs) * 4096 - 8, AOctet); }

// The store's contents at revision 1 (88 blocks) and 2 (89 blocks).
std::map<int32_t, TOctets> ContenusRevision(int32_t ARevision) {
  if (ARevision == 1) return {{2, ContenuDeBlocs(40, 2)}, {3, ContenuDeBlocs(30, 3)}, {4, ContenuDeBlocs(17, 4)}};
  return {{2, ContenuDeBlocs(40, 2)}, {3, ContenuDeBlocs(31, 6)}, {5, ContenuDeBlocs(17, 5)}};
}

void EcrireEntier(TOctets& AOctets, size_t APosition, int32_t AValeur) {
  for (size_t i = 0; i < 4; ++i) AOctets[APosition + i] = static_cast<uint8_t>(static_cast<uint32_t>(AValeur) >> (8 * i));
}

// Where group AGroupe of a recovery file of fewer than 128 groups begins.
size_t DebutGroupe(const TypeFichierRecupMft& ARecup, size_t AGroupe) {
  size_t debut = 29;
  for (size_t g = 0; g < AGroupe; ++g) debut += 13 + 4104 * ARecup.Groupes[g].Blocs.size();
  return debut;
}

// A store at revision 1 with the commit of revision 2 waiting in its
// recovery file, as its own commits wrote them; the main file once that
// commit is applied; and the recovery file of revision 1, as archived.
class RecupHostile : public FichierMonoFichier {
 protected:
  void SetUp() override {
    FJournalPrecedent = platform::RemplacerFabriqueJournal(FJournal);
    {
      TMonoFichierTransactionnel store(mftAutonome, "", Principal(), 0);
      ASSERT_TRUE(store.InterdireEcriture(true));
      for (const auto& [ident, contenu] : ContenusRevision(1)) store.EcrireContenu(ident, 0, contenu);
      store.Commit();
      FRecup1 = LireOctets(Recup());  // the next commit recycles its archive
      store.AutoriserEcriture();
      ASSERT_TRUE(test::Finalement([&] { return !fs::exists(Recup()); }));
      // Held until the store goes: the commit stays waiting.
      ASSERT_TRUE(store.InterdireEcriture(true));
      for (const auto& [ident, contenu] : ContenusRevision(2)) store.EcrireContenu(ident, 0, contenu);
      store.EcrireContenu(4, 0, {});
      store.Commit();
      EXPECT_EQ(store.GetNbBlocs(), 89);
    }
    FPrincipal1 = LireOctets(Principal());
    FRecup2 = LireOctets(Recup());
    FGroupes2 = DecoderFichierRecupMft(FRecup2);
    TFichierMonoFichier(Principal()).OuvrirEtChargerFichier();  // applies it
    FPrincipal2 = LireOctets(Principal());
    ASSERT_EQ(FPrincipal1.size(), 88u * 4096);
    ASSERT_EQ(FPrincipal2.size(), 89u * 4096);
  }
  void TearDown() override { platform::RemplacerFabriqueJournal(FJournalPrecedent); }

  // The store opened on the main file APrincipal and the recovery file
  // ARecup holds the contents of revision ARevision and its checksums hold.
  void OuvrirEtVerifier(const TOctets& APrincipal, const TOctets& ARecup, int32_t ARevision) {
    EcrireFichiers(APrincipal, ARecup);
    OuvrirEtVerifier(ARevision);
  }
  void OuvrirEtVerifier(int32_t ARevision) {
    try {
      TMonoFichierTransactionnel store(mftAutonome, "", Principal(), 0);
      EXPECT_EQ(store.GetNbBlocs(), ARevision == 1 ? 88 : 89);
      EXPECT_EQ(store.VerifierEmpreintes(), 0);
      const std::map<int32_t, TOctets> attendus = ContenusRevision(ARevision);
      for (int32_t ident = 2; ident <= 5; ++ident) {
        const auto attendu = attendus.find(ident);
        EXPECT_EQ(store.LireContenu(ident, 1), attendu == attendus.end() ? TOctets{} : attendu->second) << ident;
      }
    } catch (const Exception& AErreur) {
      ADD_FAILURE() << "the store does not open: " << StringVersUtf8(AErreur.Message());
    }
  }

  // The block count changed both in the file and in block 0 of its header
  // group, the checksums made again: the file holds together on its own, not
  // with the main file.
  TOctets RecupAuCompteForge(int32_t ANbBlocs) const {
    TypeFichierRecupMft recup = FGroupes2;
    recup.NbBlocs = ANbBlocs;
    TypeGroupeBlocsMft& entete = recup.Groupes[0];
    TOctets bloc0(entete.Blocs[0].begin(), entete.Blocs[0].end());
    EcrireEntier(bloc0, 20, ANbBlocs);
    std::copy(bloc0.begin(), bloc0.end(), entete.Blocs[0].begin());
    entete.Empreintes[0] = CalculerEmpreinte(entete.Blocs[0], 0);
    EcrireEntier(bloc0, 40, static_cast<int32_t>(entete.Empreintes[0]));
    std::copy(bloc0.begin(), bloc0.end(), entete.Blocs[0].begin());
    return EncoderFichierRecupMft(recup);
  }
  void EcrireFichiers(const TOctets& APrincipal, const TOctets& ARecup) {
    for (const auto& entree : fs::directory_iterator(FDossier.Chemin())) fs::remove(entree.path());
    EcrireOctets(Principal(), APrincipal);
    EcrireOctets(Recup(), ARecup);
    FJournal->Vider();
  }

  std::shared_ptr<TJournalSystemeCapture> FJournal = std::make_shared<TJournalSystemeCapture>();
  std::shared_ptr<platform::FabriqueJournal> FJournalPrecedent;
  TOctets FPrincipal1, FPrincipal2, FRecup1, FRecup2;
  TypeFichierRecupMft FGroupes2;
};

// Each damaged recovery file is set aside, beside the main file and under a
// name of its own, before anything is written or allocated beyond the two
// files' lengths: the main file stays byte for byte as it was, the store
// opens at its last applied revision, and the journal says why.
TEST_F(RecupHostile, MisDeCoteLeFichierPrincipalIntact) {
  const String encodage = u"Erreur d'encodage.";
  const String empreinte = ChargerChaineRessource(FichierMonoFichier_RS_EmpreinteBlocRecup);
  const String incoherent = ChargerChaineRessource(FichierMonoFichier_RS_RecupIncoherent);
  const String discordant = ChargerChaineRessource(FichierMonoFichier_RS_RecupDiscordant);
  const size_t entete = DebutGroupe(FGroupes2, 0);
  const size_t contenu = DebutGroupe(FGroupes2, 1);  // its first content group
  const size_t nbContenu = FGroupes2.Groupes[1].Blocs.size();
  ASSERT_GE(nbContenu, 2u);
  const size_t positionsContenu = contenu + 13 + 4100 * nbContenu;
  auto change = [&](std::function<void(TOctets&)> AChangement) {
    TOctets octets = FRecup2;
    AChangement(octets);
    return octets;
  };
  struct TypeCas {
    const char* Nom;
    TOctets Recup;
    String Motif;
    const TOctets* Principal = nullptr;  // FPrincipal1 when nil
  };
  const std::vector<TypeCas> cas = {
      {"count up", change([](TOctets& o) { EcrireEntier(o, 24, 90); }), incoherent},
      {"count down", change([](TOctets& o) { EcrireEntier(o, 24, 88); }), encodage},
      {"huge count", change([](TOctets& o) { EcrireEntier(o, 24, 53687091); }), incoherent},
      {"negative count", change([](TOctets& o) { EcrireEntier(o, 24, -1); }), encodage},
      {"group count beyond the bytes",
       change([](TOctets& o) { o.insert(o.begin() + 28, {0x8F, 0xFF, 0xFF, 0xFF}); }), encodage},
      {"block count of a group beyond the bytes", change([&](TOctets& o) { EcrireEntier(o, entete + 9, 0x7FFFFFFF); }),
       encodage},
      {"negative block count of a group", change([&](TOctets& o) { EcrireEntier(o, entete + 9, -1); }), encodage},
      {"position beyond the count", change([&](TOctets& o) { EcrireEntier(o, positionsContenu, 89); }), encodage},
      {"negative position", change([&](TOctets& o) { EcrireEntier(o, positionsContenu, -5); }), encodage},
      {"position written twice",
       change([&](TOctets& o) { std::copy_n(o.begin() + static_cast<ptrdiff_t>(positionsContenu), 4, o.begin() + static_cast<ptrdiff_t>(positionsContenu) + 4); }),
       incoherent},
      {"negative identifier", change([&](TOctets& o) { EcrireEntier(o, contenu, -3); }), incoherent},
      {"revision above the file's", change([&](TOctets& o) { EcrireEntier(o, contenu + 4, 3); }), incoherent},
      {"truncated", TOctets(FRecup2.begin(), FRecup2.end() - 3), encodage},
      {"truncated in its header", TOctets(FRecup2.begin(), FRecup2.begin() + 26), encodage},
      {"damaged content block", change([&](TOctets& o) { o[contenu + 13 + 100] ^= 1; }), empreinte},
      {"damaged header block", change([&](TOctets& o) { o[entete + 13 + 30] ^= 1; }), empreinte},
      {"trailing bytes", change([](TOctets& o) { o.push_back(0); }), encodage},
      {"signature", change([](TOctets& o) { o[3] ^= 1; }), u"Signature incorrecte."},
      {"version", change([](TOctets& o) { o[16] = 2; }), u"Version non gérée."},
      // Whole and checked on its own, not with the main file: two blocks of
      // a chain swapped (their checksums do not depend on their positions).
      {"blocks swapped",
       change([&](TOctets& o) {
         std::swap_ranges(o.begin() + static_cast<ptrdiff_t>(positionsContenu), o.begin() + static_cast<ptrdiff_t>(positionsContenu) + 4,
                          o.begin() + static_cast<ptrdiff_t>(positionsContenu) + 4);
       }),
       discordant},
      {"count up, forged whole", RecupAuCompteForge(90), discordant},
      {"huge count, forged whole", RecupAuCompteForge(53687091), incoherent},
      {"older than the main file", FRecup1, Format(FichierMonoFichier_RS_RecupAnterieur, 1, 2), &FPrincipal2},
  };
  for (const TypeCas& unCas : cas) {
    SCOPED_TRACE(unCas.Nom);
    const TOctets& principal = unCas.Principal ? *unCas.Principal : FPrincipal1;
    OuvrirEtVerifier(principal, unCas.Recup, &principal == &FPrincipal1 ? 1 : 2);
    EXPECT_EQ(LireOctets(Principal()), principal);
    EXPECT_FALSE(fs::exists(Recup()));
    const std::string misDeCote = Principal().string() + ".altere.rec";
    EXPECT_EQ(LireOctets(misDeCote), unCas.Recup);
    const std::vector<platform::EntreeJournal> entrees = FJournal->Entrees();
    ASSERT_EQ(entrees.size(), 1u);
    EXPECT_EQ(entrees[0].Priorite, platform::PrioriteJournal::Erreur);
    EXPECT_EQ(Utf8VersString(entrees[0].Message),
              Format(FichierMonoFichier_RS_RecupMisDeCote, u"Le fichier de récupération est altéré.", unCas.Motif,
                     Utf8VersString(misDeCote), Utf8VersString(Principal().string())));
  }
}

// A recovery file applied whole, in part (its process killed meanwhile) or
// not at all is applied (again): applying is idempotent, and a recovery file
// at the main file's own revision is the one applied before its archiving.
TEST_F(RecupHostile, AppliqueEnEntierEnPartieOuDeNouveau) {
  auto appliqueEnPartie = [&](bool AEntete) {
    TOctets principal = FPrincipal1;
    principal.resize(FPrincipal2.size());
    for (const auto& groupe : FGroupes2.Groupes)
      if ((groupe.Genre == ggbEntete) == AEntete)
        for (size_t i = 0; i < groupe.Blocs.size(); ++i)
          std::copy(groupe.Blocs[i].begin(), groupe.Blocs[i].end(),
                    principal.begin() + static_cast<ptrdiff_t>(groupe.Positions[i]) * 4096);
    return principal;
  };
  struct TypeCas {
    const char* Nom;
    TOctets Principal;
    const TOctets& Recup;
    int32_t Revision;
  };
  const std::vector<TypeCas> cas = {
      {"waiting", FPrincipal1, FRecup2, 2},
      {"header written", appliqueEnPartie(true), FRecup2, 2},
      {"contents written", appliqueEnPartie(false), FRecup2, 2},
      {"applied, not archived", FPrincipal2, FRecup2, 2},
      {"applied, not archived, earlier", FPrincipal1, FRecup1, 1},
  };
  for (const TypeCas& unCas : cas) {
    SCOPED_TRACE(unCas.Nom);
    OuvrirEtVerifier(unCas.Principal, unCas.Recup, unCas.Revision);
    EXPECT_EQ(LireOctets(Principal()), unCas.Revision == 1 ? FPrincipal1 : FPrincipal2);
    EXPECT_EQ(Noms(), (std::vector<std::string>{"base.mft", "base.mft.rec_" + std::to_string(unCas.Revision)}));
    EXPECT_TRUE(FJournal->Entrees().empty());
  }
}

// A commit over the waiting one of revision 2, cut short (its process
// killed, or the machine stopped) after each of its steps, or the pass
// applying it after each of its own: the store opens on the last commit
// done, the main file holding it, and keeps only the archive of its revision
// (and the torn recovery file set aside).
TEST_F(RecupHostile, ACommitCutShortAtAnyStepOpensOnTheLastCommitDone) {
  const TOctets moitie(FRecup2.begin(), FRecup2.begin() + static_cast<ptrdiff_t>(FRecup2.size() / 2));
  struct TypeCas {
    const char* Nom;
    const TOctets& Principal;
    std::map<std::string, TOctets> Fichiers;  // beside the main file
    bool MisDeCote;                           // a torn recovery file, set aside
  };
  const std::vector<TypeCas> cas = {
      {"waiting one archived, new one not made yet", FPrincipal1, {{"base.mft.rec_2.cnp", FRecup2}}, false},
      // Too short to tell its revision: older than the archive, deleted.
      {"new one created empty", FPrincipal1, {{"base.mft.rec_2.cnp", FRecup2}, {"base.mft.rec", {}}}, false},
      {"new one half written", FPrincipal1, {{"base.mft.rec_2.cnp", FRecup2}, {"base.mft.rec", moitie}}, true},
      {"older archives left", FPrincipal1,
       {{"base.mft.rec_1.cnp", FRecup1}, {"base.mft.rec_2.cnp", FRecup2}, {"base.mft.rec_1", FRecup1}}, false},
      {"done, the older archive not deleted yet", FPrincipal1,
       {{"base.mft.rec_1.cnp", FRecup1}, {"base.mft.rec", FRecup2}}, false},
      // A power loss undid the renamings, not the new content on disk.
      {"renaming of the recycled archive lost", FPrincipal1, {{"base.mft.rec_1", FRecup2}}, false},
      {"both renamings lost", FPrincipal1, {{"base.mft.rec", FRecup1}, {"base.mft.rec_1.cnp", FRecup2}}, false},
      {"applied and archived, archives not deleted yet", FPrincipal2,
       {{"base.mft.rec_2.cnp", FRecup2}, {"base.mft.rec_1", FRecup1}, {"base.mft.rec_2", FRecup2}}, false},
  };
  for (const TypeCas& unCas : cas) {
    SCOPED_TRACE(unCas.Nom);
    for (const auto& entree : fs::directory_iterator(FDossier.Chemin())) fs::remove(entree.path());
    EcrireOctets(Principal(), unCas.Principal);
    for (const auto& [nom, octets] : unCas.Fichiers) EcrireOctets(FDossier.Chemin() / nom, octets);
    FJournal->Vider();
    OuvrirEtVerifier(2);
    EXPECT_EQ(LireOctets(Principal()), FPrincipal2);
    std::vector<std::string> attendus = {"base.mft", "base.mft.rec_2"};
    if (unCas.MisDeCote) attendus.insert(attendus.begin() + 1, "base.mft.altere.rec");
    EXPECT_EQ(Noms(), attendus);
    EXPECT_EQ(FJournal->Entrees().size(), unCas.MisDeCote ? 1u : 0u);
  }
}

constexpr char kRoleCompteImmense[] = "RecupHostileEnfant.DISABLED_OuvreLeStore";

// The role opens the store of its folder and tells how much its peak memory
// grew meanwhile.
TEST(RecupHostileEnfant, DISABLED_OuvreLeStore) {
  String principal;
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Principal", principal));
  const auto journal = platform::RemplacerFabriqueJournal(std::make_shared<TJournalSystemeCapture>());
  const int64_t avant = test::PicMemoireResidente();
  { TMonoFichierTransactionnel store(mftAutonome, "", StringVersUtf8(principal), 0); }
  test::SignalerAuParent(std::to_string(test::PicMemoireResidente() - avant));
  platform::RemplacerFabriqueJournal(journal);
}

// A block count of 53687091 blocks (a file of 205 GiB, a header of 1 GiB),
// forged whole, grows neither the main file nor the memory.
TEST_F(RecupHostile, UnCompteImmenseNeCoutePasDeMemoire) {
  const TOctets recup = RecupAuCompteForge(53687091);
  EcrireFichiers(FPrincipal1, recup);
  auto enfant = test::LancerRoleEnfant(kRoleCompteImmense, {"-Principal", Principal().string()});
  const std::optional<std::string> croissance = test::LigneRoleEnfant(*enfant);
  EXPECT_EQ(enfant->Attendre(), 0);
  ASSERT_TRUE(croissance);
  EXPECT_LT(std::stoll(*croissance), 64LL << 20);
  EXPECT_EQ(LireOctets(Principal()), FPrincipal1);
  EXPECT_EQ(LireOctets(Principal().string() + ".altere.rec"), recup);
}

}  // namespace
}  // namespace ql::test_FichierMonoFichier
