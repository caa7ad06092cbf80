/*
 * Exercises the XML settings object on files in a temporary folder made for the test: reading,
 * damage, node versions, fallback to a model, backups, changes by another writer and file naming.
 * A typical case puts raw bytes on disk, opens the object on them, then checks both its tree and
 * what is left in the folder. Small doubles stand for the client, the model provider and the
 * special folders, and record what the object asks of them. The cases with several processes start
 * this program again on a disabled test that picks a role from its switches; the child reports by
 * lines, and the parent stops it by closing its input or killing it.
 */
#include "framework/configuration/PersistanceParametresApplicatif.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include "framework/application/InformationApplication.h"
#include "framework/base/Format.h"
#include "framework/configuration/RecuperateurConfiguration.h"
#include "framework/systeme/LigneDeCommande.h"
#include "platform/chiffrement/Md5.h"
#include "platform/fichiers/Fichier.h"
#include "platform/systeme/Processus.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "platform/texte/MappageTexte.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"

namespace ql::test_PersistanceParametresApplicatif {
namespace {

namespace fs = std::filesystem;
using TPersistance = TPersistanceParametresApplicatif;

// Binary mode keeps the BOM and the line ends, so tests compare exact bytes. A file that cannot be
// opened gives an empty string, as an empty file does; where presence matters, check it with
// fs::exists.
std::string LireOctets(const fs::path& AChemin) {
  std::ifstream flux(AChemin, std::ios::binary);
  std::ostringstream texte;
  texte << flux.rdbuf();
  return texte.str();
}

// The stream is a temporary: it is flushed and closed at the end of the statement, before the
// caller opens the same file.
void EcrireOctets(const fs::path& AChemin, const std::string& AOctets) {
  std::ofstream(AChemin, std::ios::binary | std::ios::trunc) << AOctets;
}

String EnString(const fs::path& AChemin) { return Utf8VersString(AChemin.string()); }

// Records what the settings object tells its client.
class TTraitementEspion : public TImplemente<TObjetInterfacable, ITraitementModifExternePersistanceApplicatif> {
 public:
  TTraitementEspion() : TImplemente(true) {}
  void SurModificationExterne(const IPtr<IPersistanceParametresApplicatif>&, bool AEcritureEnCours) override {
    // The conditional yields the counter itself, not its value, so the increment lands on one of
    // the two. They keep refusals during a write apart from notices that come through the
    // watcher's relay.
    ++(AEcritureEnCours ? AppelsEnEcriture : AppelsHorsEcriture);
  }
  int AppelsEnEcriture = 0;
  int AppelsHorsEcriture = 0;
};

// A model provider held in memory.
class TModeleEnMemoire : public TImplemente<TObjetInterfacable, IRecuperateurConfiguration> {
 public:
  TModeleEnMemoire() : TImplemente(true) {}
  void EnregistrerModele(const TDocumentDOM& ADocument) override {
    ++Enregistrements;
    // Kept as text taken during the call, so later changes to the tree do not reach what the test
    // compares.
    DernierEnregistre = ADocument->EnTexte(false);
  }
  // Gives whatever Modele holds, null until a test sets it. Counting the calls shows whether the
  // settings object asks again or keeps the model it got.
  TDocumentDOM RecupererModele() override {
    ++Demandes;
    return Modele;
  }
  TDocumentDOM Modele;
  int Demandes = 0;
  int Enregistrements = 0;
  std::string DernierEnregistre;
};

// Answers folder queries with one fixed folder and keeps the arguments of the latest GetDossier,
// also when it is reached through GetDossierPourBase, so that a test can see which base, level,
// options and name were asked for.
class TDossierSpecialTest : public TImplemente<TObjetInterfacable, IDossierSpecial> {
 public:
  explicit TDossierSpecialTest(String ADossier) : TImplemente(true), FDossier(std::move(ADossier)) {}
  String GetDossier(int32_t ABase, TypeNiveauDossierSpecial ANiveau, uint32_t AOptions, StringView ANom) override {
    Base = ABase;
    Niveau = ANiveau;
    Options = AOptions;
    Nom = String(ANom);
    return FDossier;
  }
  String GetDossierPourBase(StringView, int32_t ABase, TypeNiveauDossierSpecial ANiveau, uint32_t AOptions,
                            StringView ANom) override {
    return GetDossier(ABase, ANiveau, AOptions, ANom);
  }
  String GetDossierDonneesContexte(IContexteExecution&) override { return FDossier; }
  bool SetDossierDonnees(StringView) override { return false; }
  String GetDossierDonnees() override { return FDossier; }
  int32_t Base = -1;
  int Niveau = -1;
  uint32_t Options = 0;
  String Nom;

 private:
  String FDossier;
};

class PersistanceParametres : public ::testing::Test {
 protected:
  // Lock names derive from the file's path, so a folder with two random numbers in its name keeps
  // test runs going on at the same time apart in their locks as well as their files.
  void SetUp() override {
    std::random_device alea;
    FDossier = fs::temp_directory_path() / ("ql-parametres-" + std::to_string(alea()) + std::to_string(alea()));
    fs::create_directories(FDossier);
  }
  void TearDown() override {
    std::error_code erreur;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail a test that passed.
    fs::remove_all(FDossier, erreur);
  }
  fs::path Chemin(const std::string& ANom) const { return FDossier / ANom; }
  // Leaves the level and the reading mode at their defaults; in that mode a damaged file is set
  // aside instead of raising an error. The version given here is the one a write puts in the
  // root's VERSION attribute.
  IPtr<TPersistance> Ouvrir(const fs::path& AChemin, IPtr<IRecuperateurConfiguration> AModele = nullptr) {
    return Creer<TPersistance>(EnString(AChemin), std::move(AModele), u"3.2.0.17");
  }

  fs::path FDossier;
};

// An absent file is not damage: the object starts on an empty ROOT held in memory, and the disk
// stays untouched until EcrireFichier.
TEST_F(PersistanceParametres, FichierAbsentDonneRacineVideSansRienEcrire) {
  const fs::path fichier = Chemin("settings.xcfg");
  IPtr<TPersistance> p = Ouvrir(fichier);
  EXPECT_FALSE(p->GetCorrompu());
  EXPECT_EQ(p->GetNodeRoot().Nom(), "ROOT");
  EXPECT_FALSE(p->GetNodeRoot().AEnfants());
  EXPECT_FALSE(fs::exists(fichier));

  ASSERT_TRUE(p->EcrireFichier());
  const std::string contenu = LireOctets(fichier);
  // rfind limited to position 0 is a starts-with test: it answers 0 when the text begins with the
  // BOM and declaration, npos otherwise.
  EXPECT_EQ(contenu.rfind("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << contenu;
  EXPECT_NE(contenu.find("<ROOT VERSION=\"3.2.0.17\"/>"), std::string::npos) << contenu;
  EXPECT_EQ(p->GetVersion(), TypeVersion::Create({3, 2, 0, 17}));
}

// The constructor and the write take the text 3.x as it is; the conversion happens in GetVersion,
// which raises EConvertError because x is not a number.
TEST_F(PersistanceParametres, GetVersionRefuseUnePartieNonNumerique) {
  IPtr<TPersistance> p = Creer<TPersistance>(EnString(Chemin("v.xcfg")), nullptr, u"3.x");
  ASSERT_TRUE(p->EcrireFichier());
  EXPECT_THROW(p->GetVersion(), EConvertError);
}

TEST_F(PersistanceParametres, RacineEnMinusculesAcceptee) {
  const fs::path fichier = Chemin("settings.xcfg");
  EcrireOctets(fichier, "<root VERSION=\"1\"><Client VERSION=\"2\"/></root>");
  IPtr<TPersistance> p = Ouvrir(fichier);
  EXPECT_FALSE(p->GetCorrompu());
  TNoeudDOM noeud;
  // Starts at the opposite of the expected answer, so the false checked below must come from the
  // call.
  bool modele = true;
  int32_t version = 0;
  EXPECT_TRUE(p->AtteindreNoeud(u"Client", noeud, modele, version));
  EXPECT_FALSE(modele);
  EXPECT_EQ(version, 2);
  EXPECT_TRUE(fs::exists(fichier));
}

// A damaged file is set aside with its error; a second damage replaces the
// first copy; the flag stays until EffacerCorruption.
TEST_F(PersistanceParametres, FichierEndommageMisDeCote) {
  const fs::path fichier = Chemin("settings.xcfg");
  const fs::path corrompu = Chemin("settings.corrompu.xcfg");
  const fs::path erreur = Chemin("settings.corrompu.xcfg.txt");
  // Three kinds of damage: text that does not parse, an empty file, and well-formed XML under
  // another root. The first two share one message; the third has its own.
  const struct {
    std::string Contenu;
    std::string Message;
  } cas[] = {
      {"<ROOT><non fermé>", "Erreur lecture fichier XML"},
      {"", "Erreur lecture fichier XML"},
      {"<CONFIG/>", "root invalide"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Contenu);
    EcrireOctets(fichier, c.Contenu);
    IPtr<TPersistance> p = Ouvrir(fichier);
    EXPECT_TRUE(p->GetCorrompu());
    // The file is moved away, not copied, and the object goes on with an empty ROOT, so the
    // program can keep running and write afresh under the same name.
    EXPECT_FALSE(fs::exists(fichier));
    EXPECT_EQ(LireOctets(corrompu), c.Contenu);
    EXPECT_EQ(LireOctets(erreur), "\xEF\xBB\xBF" + c.Message);
    EXPECT_EQ(p->GetNodeRoot().Nom(), "ROOT");
    EXPECT_FALSE(p->GetNodeRoot().AEnfants());
  }

  // A sound file read while a damaged copy exists: still flagged, across writes.
  EcrireOctets(fichier, "<ROOT/>");
  IPtr<TPersistance> p = Ouvrir(fichier);
  EXPECT_TRUE(p->GetCorrompu());
  EXPECT_TRUE(p->EcrireFichier());
  EXPECT_TRUE(p->GetCorrompu());
  // Deletes the damaged copy, which is what keeps the flag up, but leaves the error text beside it
  // for whoever looks into the damage.
  p->EffacerCorruption();
  EXPECT_FALSE(p->GetCorrompu());
  EXPECT_FALSE(fs::exists(corrompu));
  EXPECT_TRUE(fs::exists(erreur));
}

// A file that stays locked by another opener cannot be read in five
// attempts: it is damaged like one that does not parse.
TEST_F(PersistanceParametres, FichierVerrouilleTraiteCommeEndommage) {
  const fs::path fichier = Chemin("settings.xcfg");
  EcrireOctets(fichier, "<ROOT><A/></ROOT>");
  // Must stay alive across Ouvrir. The exclusive opening also blocks a second opener in the same
  // process, so no child process is needed here.
  platform::TFichier verrou(fichier.string(), platform::TAccesFichier::Ecriture,
                            platform::TCreationFichier::OuvrirExistant, platform::TPartageFichier::Exclusif);
  IPtr<TPersistance> p = Ouvrir(fichier);
  EXPECT_TRUE(p->GetCorrompu());
  EXPECT_FALSE(p->GetNodeRoot().AEnfants());
  EXPECT_EQ(LireOctets(Chemin("settings.corrompu.xcfg")), "<ROOT><A/></ROOT>");
  // The BOM alone takes three bytes, so a larger size means a message follows it; its wording is
  // left open here.
  EXPECT_GT(LireOctets(Chemin("settings.corrompu.xcfg.txt")).size(), 3u);
}

// A program whose settings decide what it opens refuses a damaged file: the
// error names the file and the line, and the file stays where it is, with
// no damaged copy made.
TEST_F(PersistanceParametres, FichierEndommageRefuseEnModeRefus) {
  const fs::path fichier = Chemin("settings.xcfg");
  const std::string nom = fichier.string();
  const struct {
    std::string Contenu;
    std::string Fragment;
  } cas[] = {
      {"<ROOT>\n<A></B>\n</ROOT>", nom + " est incorrect, ligne 2 : "},
      {"", nom + " est incorrect, ligne "},
      {"<?xml version=\"1.0\"?>\n<CONFIG/>", nom + " est incorrect, ligne 2 : root invalide"},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Contenu);
    EcrireOctets(fichier, c.Contenu);
    // Reading takes place in the constructor, so the error comes out of Creer and the caller gets
    // no object to work with.
    const String message = MessageLeve<EFichierParametresIllisible>(
        [&] { Creer<TPersistance>(EnString(fichier), nullptr, u"3.2.0.17", NDS_Application, lfRefuserEndommage); });
    EXPECT_NE(StringVersUtf8(message).find(c.Fragment), std::string::npos) << StringVersUtf8(message);
    EXPECT_EQ(LireOctets(fichier), c.Contenu);
    EXPECT_FALSE(fs::exists(Chemin("settings.corrompu.xcfg")));
  }
  // A file that cannot be opened: the way out is named too.
  EcrireOctets(fichier, "<ROOT/>");
  platform::TFichier verrou(fichier.string(), platform::TAccesFichier::Ecriture,
                            platform::TCreationFichier::OuvrirExistant, platform::TPartageFichier::Exclusif);
  const String message = MessageLeve<EFichierParametresIllisible>(
      [&] { Creer<TPersistance>(EnString(fichier), nullptr, u"3.2.0.17", NDS_Application, lfRefuserEndommage); });
  EXPECT_NE(StringVersUtf8(message).find(nom + " ne peut pas être lu : "), std::string::npos)
      << StringVersUtf8(message);
  // A plain stream can read the file while verrou is still held: the exclusive sharing binds
  // openers that go through TFichier.
  EXPECT_EQ(LireOctets(fichier), "<ROOT/>");
}

// A node with no VERSION, or with one that is not a number such as abc, reads as version 1;
// VERSION="3" reads as 3. Starting from -1 shows that the 1 comes from the call.
TEST_F(PersistanceParametres, VersionDesNoeuds) {
  const fs::path fichier = Chemin("settings.xcfg");
  EcrireOctets(fichier, "<ROOT><SansVersion/><Texte VERSION=\"abc\"/><V3 VERSION=\"3\"><x/></V3></ROOT>");
  IPtr<TPersistance> p = Ouvrir(fichier);
  const struct {
    const char16_t* Nom;
    int32_t Version;
  } cas[] = {{u"SansVersion", 1}, {u"Texte", 1}, {u"V3", 3}};
  for (const auto& c : cas) {
    TNoeudDOM noeud;
    bool modele = true;
    int32_t version = -1;
    EXPECT_TRUE(p->AtteindreNoeud(c.Nom, noeud, modele, version));
    EXPECT_EQ(version, c.Version) << StringVersUtf8(c.Nom);
  }
  TNoeudDOM noeud;
  bool modele = true;
  // A failed lookup clears the node and the model flag but leaves the version as the caller had
  // it, hence a start value no node here carries. Callers must look at the result before using the
  // version.
  int32_t version = 77;
  EXPECT_FALSE(p->AtteindreNoeud(u"Absent", noeud, modele, version));
  EXPECT_TRUE(noeud.EstNul());
  EXPECT_FALSE(modele);
  EXPECT_EQ(version, 77);

  // Version 0 changes nothing; another version replaces it; aRecreer empties.
  EXPECT_FALSE(p->AjouterNoeud(u"SansVersion", 0, false).AAttribut("VERSION"));
  EXPECT_EQ(p->AjouterNoeud(u"V3", 0, false).Attribut("VERSION"), "3");
  // Going from 3 to 4 rewrites the attribute alone; the child x stays, so settings under a node
  // survive a change of version.
  TNoeudDOM v3 = p->AjouterNoeud(u"V3", 4, false);
  EXPECT_EQ(v3.Attribut("VERSION"), "4");
  EXPECT_TRUE(v3.AEnfants());
  TNoeudDOM refait = p->AjouterNoeud(u"V3", 0, true);
  EXPECT_FALSE(refait.AEnfants());
  EXPECT_FALSE(refait.AAttribut("VERSION"));
  // One V3 is left: the recreated node took the former one's place instead of being added beside
  // it.
  EXPECT_EQ(p->GetNodeRoot().SelectionnerNoeuds("V3").size(), 1u);
  TNoeudDOM nouveau = p->AjouterNoeud(u"Nouveau", 2, false);
  EXPECT_EQ(nouveau.Parent(), p->GetNodeRoot());
  EXPECT_EQ(nouveau.Attribut("VERSION"), "2");
}

// A lookup tries the settings' own document first and then the model, and its flag tells which one
// answered. A node added to the settings hides the model's node of the same name from then on.
TEST_F(PersistanceParametres, NoeudDuModeleSeulement) {
  IPtr<TModeleEnMemoire> fournisseur = Creer<TModeleEnMemoire>();
  IPtr<TPersistance> p = Ouvrir(Chemin("settings.xcfg"), fournisseur);

  TNoeudDOM noeud;
  bool modele = false;
  int32_t version = 0;
  // No model yet: asked again at each lookup.
  EXPECT_FALSE(p->AtteindreNoeud(u"Client", noeud, modele, version));
  EXPECT_FALSE(p->AtteindreNoeud(u"Client", noeud, modele, version));
  EXPECT_EQ(fournisseur->Demandes, 2);

  fournisseur->Modele = TXMLUtils::NouveauDocumentAvecRacine(u"ROOT");
  TXMLUtils::AffecterAttribut(TXMLUtils::AjouterNoeudFils(fournisseur->Modele->ElementRacine(), u"Client"),
                              u"VERSION", u"4");
  EXPECT_TRUE(p->AtteindreNoeud(u"Client", noeud, modele, version));
  EXPECT_TRUE(modele);
  EXPECT_EQ(version, 4);
  // The addresses match: the node found is the model's own, not a copy. A caller that wants to
  // change the setting goes through AjouterNoeud, which makes a node in the settings' document.
  EXPECT_EQ(&noeud.Document(), fournisseur->Modele.get());
  EXPECT_TRUE(p->AtteindreNoeud(u"Client", noeud, modele, version));
  EXPECT_EQ(fournisseur->Demandes, 3);  // kept once given

  TNoeudDOM ajoute = p->AjouterNoeud(u"Client", 0, false);
  EXPECT_EQ(&ajoute.Document(), p->GetDocument().get());
  // The new node starts bare: the model's VERSION 4 is not carried over.
  EXPECT_FALSE(ajoute.AAttribut("VERSION"));
  EXPECT_TRUE(p->AtteindreNoeud(u"Client", noeud, modele, version));
  EXPECT_FALSE(modele);

  EXPECT_TRUE(p->EcrireFichier());
  // A write also hands the whole document to the provider, once per successful write, so the model
  // follows what was last saved.
  EXPECT_EQ(fournisseur->Enregistrements, 1);
  EXPECT_NE(fournisseur->DernierEnregistre.find("<Client/>"), std::string::npos);
}

TEST_F(PersistanceParametres, RecuperateurSurFichier) {
  const fs::path fichierModele = Chemin("modeles/sous/modele.xcfg");
  IPtr<TRecuperateurConfigurationFichier> fournisseur =
      Creer<TRecuperateurConfigurationFichier>(EnString(fichierModele));
  // Neither the file nor its two parent folders exist yet. That gives null, not an error, and the
  // first write through p makes them.
  EXPECT_EQ(fournisseur->RecupererModele(), nullptr);

  IPtr<TPersistance> p = Ouvrir(Chemin("settings.xcfg"), fournisseur);
  p->AjouterNoeud(u"Client", 5, false);
  ASSERT_TRUE(p->EcrireFichier());
  TDocumentDOM modele = fournisseur->RecupererModele();
  ASSERT_NE(modele, nullptr);
  EXPECT_EQ(TXMLUtils::ValeurAttribut(TXMLUtils::SelectionnerNoeud(modele->ElementRacine(), u"Client"), u"VERSION"),
            u"5");

  // A model with another root and a text that is not XML both count as no model: null is returned
  // and nothing is raised, unlike a damaged settings file in refusing mode.
  for (const char* contenu : {"<AUTRE/>", "pas du xml"}) {
    EcrireOctets(fichierModele, contenu);
    EXPECT_EQ(fournisseur->RecupererModele(), nullptr) << contenu;
  }
}

// The corrupt mark goes before the extension, while .txt is added after the whole name. The
// backup's date runs down to the minute, padded to two digits: month 8 gives 08, minute 5 gives
// 05. The dot in /d.x shows that only the file name's extension is split off.
TEST_F(PersistanceParametres, NomsDesFichiersCompagnons) {
  EXPECT_EQ(TPersistance::NomFichierCorrompu(u"/d/config.xcfg"), u"/d/config.corrompu.xcfg");
  EXPECT_EQ(TPersistance::NomFichierErreurCorruption(u"/d/config.xcfg"), u"/d/config.corrompu.xcfg.txt");
  TypeSystemTime heure;
  heure.wYear = 2025;
  heure.wMonth = 8;
  heure.wDay = 9;
  heure.wHour = 14;
  heure.wMinute = 5;
  EXPECT_EQ(TPersistance::NomFichierSauvegarde(u"/d.x/config.xcfg", heure), u"/d.x/config_2025_08_09_14_05.xcfg");
}

// The lock's name is the MD5 of the path in lower case, so processes that spell one path with
// different case meet on the same lock, while a different file name gives another lock.
TEST_F(PersistanceParametres, NomDuVerrouIndependantDeLaCasse) {
  const std::string nom = TPersistance::NomVerrou(u"/Données/Config.XCFG");
  EXPECT_EQ(nom, TPersistance::NomVerrou(u"/données/config.xcfg"));
  EXPECT_EQ(nom, platform::EmpreinteMd5Hexa("/données/config.xcfg"));
  EXPECT_NE(nom, TPersistance::NomVerrou(u"/données/config2.xcfg"));
}

TEST_F(PersistanceParametres, CheminParDefaut) {
  const String executable = Utf8VersString(platform::CheminExecutable());
  const String nomXcfg = Utf8VersString(fs::path(platform::CheminExecutable()).stem().string()) + u".xcfg";
  // Appending an empty name leaves a trailing separator, which marks the path as a folder: the
  // file is then named after the executable. An empty path gives the file beside the executable
  // itself.
  IPtr<TPersistance> dossier = Ouvrir(FDossier / "");
  EXPECT_EQ(dossier->NomFichier(), EnString(FDossier / "") + nomXcfg);
  IPtr<TPersistance> vide = Creer<TPersistance>(u"", nullptr, u"1");
  EXPECT_EQ(vide->NomFichier(), Utf8VersString(fs::path(platform::CheminExecutable()).replace_extension(".xcfg").string()));
}

TEST_F(PersistanceParametres, ReInitialiserGardeUneSauvegarde) {
  const fs::path fichier = Chemin("settings.xcfg");
  EcrireOctets(fichier, "<ROOT><Client/></ROOT>");
  IPtr<TPersistance> p = Ouvrir(fichier);
  // With true, the file's former bytes go to a dated backup before the document is emptied. The
  // change reaches the disk at once, with no call to EcrireFichier.
  p->ReInitialiserDocument(true);
  EXPECT_FALSE(p->GetNodeRoot().AEnfants());
  EXPECT_EQ(LireOctets(fichier).find("Client"), std::string::npos);
  std::vector<fs::path> sauvegardes;
  // The backup's name holds the current time, so it is found by its settings_ prefix instead of
  // its full name.
  for (const auto& entree : fs::directory_iterator(FDossier))
    if (entree.path().filename().string().rfind("settings_", 0) == 0) sauvegardes.push_back(entree.path());
  ASSERT_EQ(sauvegardes.size(), 1u);
  EXPECT_EQ(LireOctets(sauvegardes[0]), "<ROOT><Client/></ROOT>");
  EXPECT_EQ(sauvegardes[0].extension(), ".xcfg");
}

// With a handler, a write after another writer's answers false once.
TEST_F(PersistanceParametres, ModificationExterneSignaleeUneFois) {
  const fs::path fichier = Chemin("settings.xcfg");
  IPtr<TPersistance> a = Ouvrir(fichier);
  IPtr<TPersistance> b = Ouvrir(fichier);
  IPtr<TTraitementEspion> espion = Creer<TTraitementEspion>();
  a->SetTraitementModifExterne(espion);
  ASSERT_TRUE(a->EcrireFichier());
  // Brings b up to a's write, so both start from the same state and b's next write is the first
  // change a has not seen.
  b->LireFichier();

  b->AjouterNoeud(u"DeB", 1, false);
  ASSERT_TRUE(b->EcrireFichier());  // no handler: never refused
  a->AjouterNoeud(u"DeA", 1, false);
  EXPECT_FALSE(a->EcrireFichier());
  EXPECT_EQ(espion->AppelsEnEcriture, 1);
  EXPECT_EQ(LireOctets(fichier).find("DeA"), std::string::npos);
  // The refusal served as the warning, so this write goes through with a's tree as it stands. A
  // client that wants to keep the other writer's changes must read again before retrying, as
  // RoleConcurrent does.
  EXPECT_TRUE(a->EcrireFichier());
  EXPECT_EQ(espion->AppelsEnEcriture, 1);
  EXPECT_NE(LireOctets(fichier).find("DeA"), std::string::npos);

  // The watcher's path: a change is told once, outside any write.
  IPtr<ITraitementSurModificationFichier> relais = Creer<TTraitementModifExternePersistanceApplicatif>(a.Get());
  // The latest write was a's own, so this signal tells a nothing new and the handler is not
  // called.
  relais->SurModification(EnString(fichier));
  EXPECT_EQ(espion->AppelsHorsEcriture, 0);
  b->LireFichier();
  b->AjouterNoeud(u"Autre", 1, false);
  ASSERT_TRUE(b->EcrireFichier());
  // The first signal after b's write calls the handler; the second finds the same change, already
  // told, and stays silent.
  relais->SurModification(EnString(fichier));
  relais->SurModification(EnString(fichier));
  EXPECT_EQ(espion->AppelsHorsEcriture, 1);
  EXPECT_EQ(espion->AppelsEnEcriture, 1);
}

// Switching on twice counts once: a single switch-off is enough to end it, so callers need not
// balance their calls.
TEST_F(PersistanceParametres, SurveillanceActiveeEtCoupee) {
  IPtr<TPersistance> p = Ouvrir(Chemin("settings.xcfg"));
  EXPECT_FALSE(p->GetAvecServiceQuorlaneSurveillance());
  p->SetAvecServiceQuorlaneSurveillance(true);
  EXPECT_TRUE(p->GetAvecServiceQuorlaneSurveillance());
  p->SetAvecServiceQuorlaneSurveillance(true);
  p->SetAvecServiceQuorlaneSurveillance(false);
  EXPECT_FALSE(p->GetAvecServiceQuorlaneSurveillance());
  p->SetAvecServiceQuorlaneSurveillance(true);  // freed with the object
}

TEST_F(PersistanceParametres, ConstructeursDeLApplication) {
  IPtr<IInformationApplication> information = Creer<TInformationApplication>(
      u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({3, 2, 0, 17}), win64, FRANCE, seAucune);
  IPtr<TDossierSpecialTest> dossiers = Creer<TDossierSpecialTest>(EnString(FDossier));
  const String executable = Utf8VersString(fs::path(platform::CheminExecutable()).stem().string());

  // CreateConfig names the file config.xcfg whatever the executable is called, asks for the
  // machine-wide base, and passes the level and the subfolder name on as given.
  IPtr<TPersistance> config = TPersistance::CreateConfig(information, dossiers, NDS_ApplicationCommun, u"sous", nullptr);
  EXPECT_EQ(config->NomFichier(), EnString(FDossier / "config.xcfg"));
  EXPECT_EQ(config->GetNiveauDossierSpecial(), NDS_ApplicationCommun);
  EXPECT_EQ(dossiers->Base, kBaseDonneesMachine);
  EXPECT_EQ(dossiers->Niveau, NDS_ApplicationCommun);
  EXPECT_EQ(dossiers->Options, kOptionCreerDossier | kOptionSousDossierPays);
  EXPECT_EQ(dossiers->Nom, u"sous");
  ASSERT_TRUE(config->EcrireFichier());
  EXPECT_EQ(config->GetVersion(), TypeVersion::Create({3, 2, 0, 17}));

  IPtr<TPersistance> fichier = TPersistance::CreateFichier(information, EnString(FDossier / "f.xcfg"), nullptr);
  // CreateFichier takes a path and no level; the object it makes reports NDS_Societe.
  EXPECT_EQ(fichier->GetNiveauDossierSpecial(), NDS_Societe);

  {
    // The switch adds _test to the executable's name. The inner block ends this simulated command
    // line before the next one is set up, so the second object sees no switch.
    TSimulationLigneDeCommande ligne({u"prog", u"-ForcerSuffixeXFCGApp", u"test"});
    IPtr<TPersistance> app = TPersistance::CreateConfigApplication(information, dossiers, nullptr);
    EXPECT_EQ(app->NomFichier(), EnString(FDossier) + u"/" + executable + u"_test.xcfg");
    EXPECT_EQ(app->GetNiveauDossierSpecial(), NDS_Application);
  }
  TSimulationLigneDeCommande ligne({u"prog"});
  IPtr<TPersistance> app = TPersistance::CreateConfigApplication(information, dossiers, nullptr);
  EXPECT_EQ(app->NomFichier(), EnString(FDossier) + u"/" + executable + u".xcfg");
}

// The temporary files a killed writer leaves beside the settings file and its
// corruption text go at the next reading or writing; other files stay.
TEST_F(PersistanceParametres, TemporairesAbandonnesSupprimesALaLectureEtALEcriture) {
  const fs::path fichier = Chemin("settings.xcfg");
  const std::string erreur =
      fs::path(StringVersUtf8(TPersistance::NomFichierErreurCorruption(EnString(fichier)))).filename().string();
  const std::vector<std::string> abandonnes = {"settings.xcfg.tmp0123abcd", "settings.xcfg.tmpffffffff",
                                               erreur + ".tmp9a8b7c6d"};
  // Near misses that bound the pattern: seven digits, nine digits, capital letters, another file's
  // name, another suffix. What goes is this file's own name, then .tmp and exactly eight
  // lower-case hexadecimal digits.
  const std::vector<std::string> autres = {"settings.xcfg.tmp0123abc", "settings.xcfg.tmp0123abcde",
                                           "settings.xcfg.tmpABCDEF12", "autre.xcfg.tmp0123abcd",
                                           "settings.xcfg.bak"};
  const auto creer = [&](const std::vector<std::string>& ANoms) {
    for (const std::string& nom : ANoms) EcrireOctets(Chemin(nom), "<Config/>");
  };
  const auto restants = [&](const std::vector<std::string>& ANoms) {
    std::vector<std::string> trouves;
    for (const std::string& nom : ANoms)
      if (fs::exists(Chemin(nom))) trouves.push_back(nom);
    return trouves;
  };
  creer(abandonnes);
  creer(autres);
  IPtr<TPersistance> p = Ouvrir(fichier);
  EXPECT_EQ(restants(abandonnes), std::vector<std::string>{});
  EXPECT_EQ(restants(autres), autres);

  // The object is already open, so this second round can be cleaned up only by the write.
  creer(abandonnes);
  ASSERT_TRUE(p->EcrireFichier());
  EXPECT_EQ(restants(abandonnes), std::vector<std::string>{});
  EXPECT_EQ(restants(autres), autres);
}

// ---- Several processes ----
//
// The test program runs copies of itself on the role below (a disabled
// test), with a "-Role" switch.

std::unique_ptr<platform::TProcessusEnfant> LancerEnfant(const std::vector<std::string>& AArguments) {
  return test::LancerRoleEnfant("PersistanceEnfant.DISABLED_Role", AArguments);
}

String Parametre(StringView ANom) {
  String valeur;
  TLigneDeCommande::ValeurParam(ANom, valeur);
  return valeur;
}

int32_t Compteur(TPersistance& APersistance, StringView ANom) {
  TNoeudDOM noeud;
  bool modele = false;
  int32_t version = 0;
  if (!APersistance.AtteindreNoeud(ANom, noeud, modele, version)) return 0;
  // The leading 0 makes a missing or empty attribute read as 0 instead of making stoi throw. It
  // does not change other values: stoi works in base 10 here, so 012 is 12.
  return std::stoi("0" + StringVersUtf8(TXMLUtils::ValeurAttribut(noeud, u"compteur")));
}

// Holds the lock named after the path until its input ends.
void RoleVerrou(const String& AChemin) {
  platform::TVerrouFichier verrou(platform::CheminVerrou(TPersistance::NomVerrou(AChemin)));
  verrou.Acquerir();
  // Sent after the lock is taken, so the parent can count on it being held once it has read the
  // line.
  test::SignalerAuParent("TENU");
  std::string ligne;
  while (std::getline(std::cin, ligne)) {
  }
}

// Writes one of two large documents again and again until killed.
void RoleEcrivain(const String& AChemin) {
  IPtr<TPersistance> p = Creer<TPersistance>(AChemin, nullptr, u"1");
  for (int32_t tour = 0; tour < 100000; ++tour) {
    TNoeudDOM bloc = p->AjouterNoeud(u"Bloc", 1, true);
    // The 400 elements of one document carry the same value, 0 or 1 by turns. A file mixing two
    // writes would show both values or another count.
    for (int32_t i = 0; i < 400; ++i)
      TXMLUtils::AffecterAttribut(TXMLUtils::AjouterNoeudFils(bloc, u"Element"), u"tour", Format(u"%d", tour % 2));
    ASSERT_TRUE(p->EcrireFichier());
    // One line per finished write lets the parent kill this process after a known number of them.
    test::SignalerAuParent(std::to_string(tour));
  }
}

// Counts its own node up to ACompte, re-reading on each refusal.
void RoleConcurrent(const String& AChemin, const String& ANom, int32_t ACompte) {
  IPtr<TPersistance> p = Creer<TPersistance>(AChemin, nullptr, u"1");
  // The handler is what makes EcrireFichier refuse after another process's write; without one the
  // write would go through and drop the other's count. What the spy counts is not used here.
  p->SetTraitementModifExterne(Creer<TTraitementEspion>());
  for (int32_t valeur = 1; valeur <= ACompte; ++valeur) {
    p->LireFichier();
    // The other process adds to its own node alone, so a value below valeur - 1 means that one of
    // its writes removed ours.
    ASSERT_EQ(Compteur(*p, ANom), valeur - 1) << "mise à jour perdue";
    for (int32_t tentative = 0;; ++tentative) {
      // Bounds the retries, so endless refusals fail instead of hanging. The assertion leaves the
      // function before FIN is sent, which the parent notices.
      ASSERT_LT(tentative, 100000);
      // Set again on each attempt, because LireFichier replaces the tree and the value with it.
      TXMLUtils::AffecterAttribut(p->AjouterNoeud(ANom, 1, false), u"compteur", Format(u"%d", valeur));
      if (p->EcrireFichier()) break;
      p->LireFichier();
    }
  }
  test::SignalerAuParent("FIN");
}

TEST(PersistanceEnfant, DISABLED_Role) {
  const String role = Parametre(u"Role");
  const String chemin = Parametre(u"Chemin");
  if (role == u"verrou") RoleVerrou(chemin);
  if (role == u"ecrivain") RoleEcrivain(chemin);
  // Compte is converted under this role alone; the other roles are started without it, and stoi
  // throws on an empty text.
  if (role == u"concurrent") RoleConcurrent(chemin, Parametre(u"Nom"), std::stoi(StringVersUtf8(Parametre(u"Compte"))));
}

TEST_F(PersistanceParametres, DeuxProcessusPartagentLeVerrouQuelleQueSoitLaCasse) {
  const fs::path fichier = Chemin("Settings.XCFG");
  auto enfant = LancerEnfant({"-Role", "verrou", "-Chemin", fichier.string()});
  ASSERT_EQ(test::LigneRoleEnfant(*enfant), "TENU");
  String minuscules;
  ASSERT_EQ(platform::MinusculesInvariantes(EnString(fichier), minuscules), 0);
  platform::TVerrouFichier verrou(platform::CheminVerrou(TPersistance::NomVerrou(minuscules)));
  // Tries without waiting, using the lower-case spelling while the child holds the lock under the
  // original one.
  EXPECT_FALSE(verrou.EssayerAcquerir());
  enfant->FermerEntree();
  // Waiting for the child's end makes sure that its lock is gone before the second try.
  EXPECT_EQ(enfant->Attendre(), 0);
  EXPECT_TRUE(verrou.EssayerAcquerir());
}

// A writer killed in the middle of its writes leaves a whole file.
TEST_F(PersistanceParametres, EcrivainTueLaisseUnFichierEntier) {
  const fs::path fichier = Chemin("settings.xcfg");
  for (int tour = 0; tour < 3; ++tour) {
    SCOPED_TRACE(tour);
    auto enfant = LancerEnfant({"-Role", "ecrivain", "-Chemin", fichier.string()});
    // Waits for 3, 4, then 5 finished writes, so a whole file exists before the kill and the kill
    // falls at a different point in each round. The child keeps writing meanwhile, so it may be
    // stopped at any step.
    for (int i = 0; i < 3 + tour; ++i) ASSERT_TRUE(test::LigneRoleEnfant(*enfant).has_value());
    enfant->Tuer();

    // Opening also removes the temporary files the killed child left, which is why the folder must
    // hold the settings file alone afterwards.
    IPtr<TPersistance> p = Ouvrir(fichier);
    EXPECT_FALSE(p->GetCorrompu());
    for (const fs::directory_entry& entree : fs::directory_iterator(FDossier))
      EXPECT_EQ(entree.path().filename(), "settings.xcfg") << "left beside the settings";
    const std::vector<TNoeudDOM> elements = p->GetNodeRoot().SelectionnerNoeuds("Bloc/Element");
    ASSERT_EQ(elements.size(), 400u);
    const std::string valeur = elements.front().Attribut("tour");
    for (const TNoeudDOM& element : elements) EXPECT_EQ(element.Attribut("tour"), valeur);
  }
}

// Two processes counting each its own node in one file lose no update.
TEST_F(PersistanceParametres, DeuxEcrivainsNePerdentAucuneMiseAJour) {
  const fs::path fichier = Chemin("settings.xcfg");
  constexpr int32_t kCompte = 40;
  // Both children are started before either is waited for, so that their writes can overlap.
  auto premier = LancerEnfant({"-Role", "concurrent", "-Chemin", fichier.string(), "-Nom", "Premier", "-Compte",
                               std::to_string(kCompte)});
  auto second = LancerEnfant({"-Role", "concurrent", "-Chemin", fichier.string(), "-Nom", "Second", "-Compte",
                              std::to_string(kCompte)});
  EXPECT_EQ(test::LigneRoleEnfant(*premier), "FIN");
  EXPECT_EQ(test::LigneRoleEnfant(*second), "FIN");
  EXPECT_EQ(premier->Attendre(), 0);
  EXPECT_EQ(second->Attendre(), 0);

  IPtr<TPersistance> p = Ouvrir(fichier);
  // Each child took its node from 1 to 40 in the shared file; a lost write would leave one of the
  // two below 40.
  EXPECT_EQ(Compteur(*p, u"Premier"), kCompte);
  EXPECT_EQ(Compteur(*p, u"Second"), kCompte);
}

}  // namespace
}  // namespace ql::test_PersistanceParametresApplicatif
