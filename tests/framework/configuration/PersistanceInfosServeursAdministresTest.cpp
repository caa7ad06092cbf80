// The machine-wide list of administrable servers on real files: its cases,
// hostile identifiers carried as XPath variables, a damaged list, the rights
// of its folder and files, and two processes registering at once.
#include "framework/configuration/PersistanceInfosServeursAdministres.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "framework/application/DossiersApplication.h"
#include "framework/application/InformationApplication.h"
#include "framework/base/Exception.h"
#include "platform/fichiers/DroitsFichiers.h"
#include "platform/fichiers/OperationsDossiers.h"
#include "platform/services/GestionServicesSysteme.h"
#include "platform/systeme/Processus.h"
#include "platform/systeme/ProcessusEnfant.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/RoleEnfant.h"
#include "tests/commun/ThreadsDeTest.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/commun/VerdictXmllint.h"

namespace ql::test_PersistanceInfosServeursAdministres {
namespace {

namespace fs = std::filesystem;

constexpr char16_t kComposant[] = u"ADMINCONTROLEUR";
// The prefix of the identifiers a role registers.
constexpr char kVariablePrefixeRole[] = "QL_TEST_PREFIXE_SERVEURS";
// Each registration reads and rewrites the whole list, so a role's cost grows
// with the square of this count; the two roles start together (see
// TwoProcessesRegisteringAtOnceLoseNothing), so that a few dozen overlapping
// read-modify-write sequences each are enough to lose entries without the
// lock.
constexpr int kServeursParRole = 60;

IPtr<IInformationApplication> InformationDeTest(TypePaysDistribution APays = FRANCE) {
  return Creer<TInformationApplication>(u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({3, 2, 0, 17}), win64,
                                        APays, seAucune);
}

// The list of a data root of its own; the data root and its shared folder
// beside it are in the test's temporary folder.
class PersistanceInfosServeursAdministres : public ::testing::Test {
 protected:
  std::unique_ptr<TPersistanceInfosServeursAdministres> Ouvrir() {
    const IPtr<IInformationApplication> information = InformationDeTest();
    return std::make_unique<TPersistanceInfosServeursAdministres>(information, Creer<TDossierSpecial>(information),
                                                                  kComposant);
  }
  // An executable that exists: an empty file of the temporary folder.
  String Executable(const std::string& ANom) {
    const fs::path chemin = FDossier.Chemin() / "bin" / ANom;
    fs::create_directories(chemin.parent_path());
    std::ofstream(chemin) << "";
    return Utf8VersString(chemin.string());
  }
  static TypeInfosServeurAdministre Serveur(const String& AIdentifiant, const String& AExecutable,
                                            TypeVersion AVersion = TypeVersion::Create({3, 2, 0, 17})) {
    TypeInfosServeurAdministre infos;
    infos.NomTubeNomme = u"\\\\.\\pipe\\Quorlane\\" + AIdentifiant;
    infos.Nom = u"Contrôleur " + AIdentifiant;
    infos.Descriptif = u"Descriptif <&> " + AIdentifiant;
    infos.IdentifiantServiceWindows = AIdentifiant;
    infos.CheminCompletExe = AExecutable;
    infos.Version = std::move(AVersion);
    infos.Plateforme = win64;
    infos.PaysDistribution = FRANCE;
    infos.GUID = u"{C438C2A5-8DCD-4178-A0A9-3812DA9AC11D}";
    return infos;
  }
  static fs::path Fichier(const TPersistanceInfosServeursAdministres& AListe) {
    return fs::path(StringVersUtf8(AListe.NomFichier()));
  }
  // The number of elements an XPath selects in the file, as xmllint counts.
  static int Compter(const fs::path& AFichier, const std::string& AXPath) {
    platform::TProcessusEnfant xmllint(
        "/usr/bin/xmllint", {"xmllint", "--nonet", "--xpath", "count(" + AXPath + ")", AFichier.string()}, true);
    const std::optional<std::string> ligne = xmllint.LireLigne();
    return xmllint.Attendre() == 0 && ligne ? std::stoi(*ligne) : -1;
  }
  static std::vector<String> Identifiants(const TypeInfosServeurs& AInfos) {
    std::vector<String> identifiants;
    for (const TypeInfosServeurAdministre& s : AInfos.InfosServeursSignales)
      identifiants.push_back(s.IdentifiantServiceWindows);
    return identifiants;
  }

  TDossierTemporaireTest FDossier;
  TVariableEnvironnementTemporaire FDonnees{kVariableDonnees, (FDossier.Chemin() / "donnees").c_str()};
  TVariableEnvironnementTemporaire FSurcharge{kVariableSurchargeRepertoires, nullptr};
};

// The file lies in the shared folder beside the data root, below the
// component's special folder; nothing is written before an operation.
TEST_F(PersistanceInfosServeursAdministres, TheListLiesInTheSharedFolderBesideTheDataRoot) {
  const auto liste = Ouvrir();
  const IPtr<IInformationApplication> information = InformationDeTest();
  const String special = Creer<TDossierSpecial>(information)->GetDossierPourBase(
      kComposant, kBaseDonneesMachine, NDS_AppliVersionnee, kOptionSousDossierPays);
  const String donnees = Utf8VersString((FDossier.Chemin() / "donnees").string());
  ASSERT_TRUE(special.starts_with(donnees + u"/")) << StringVersUtf8(special);
  EXPECT_EQ(liste->NomFichier(),
            donnees + u"-partage" + special.substr(donnees.size()) + u"ListeServeursAdministrables.xml");
  EXPECT_FALSE(fs::exists(Fichier(*liste)));
  EXPECT_FALSE(fs::exists(FDossier.Chemin() / "donnees" / "Quorlane"));
  EXPECT_TRUE(Identifiants(liste->GetInfosServeursAdministres()).empty());
  EXPECT_FALSE(fs::exists(Fichier(*liste)));
}

// The installed service's unit has the shared folder beside its data root
// made before each start: both name the same folder.
TEST(DossierPartageService, TheUnitMakesTheFolderBesideTheServicesDataRoot) {
  EXPECT_EQ(std::string(platform::kDossierDonneesServiceProduit) +
                StringVersUtf8(TPersistanceInfosServeursAdministres::kSuffixeDossierPartage),
            platform::kDossierPartageServiceProduit);
}

TEST_F(PersistanceInfosServeursAdministres, TheLockIsNamedAfterApplicationComponentMainVersionAndCountry) {
  const IPtr<IInformationApplication> information = Creer<TInformationApplication>(
      u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({2025, 0x0305, 1}), win64, SUISSE, seAucune);
  EXPECT_EQ(TPersistanceInfosServeursAdministres::NomVerrou(*information, kComposant),
            u"Global\\" + information->NomProduit() + u"ADMINCONTROLEUR20253CH");
  const auto liste = Ouvrir();
  const fs::path verrou = Fichier(*liste).parent_path() /
                          (StringVersUtf8(TPersistanceInfosServeursAdministres::NomVerrou(*InformationDeTest(), kComposant)) +
                           ".verrou");
  EXPECT_TRUE(fs::is_regular_file(verrou)) << verrou;
}

// The same data twice writes the file once; the second call answers false.
// The path keeps its case: registered again as it is, nothing changes.
TEST_F(PersistanceInfosServeursAdministres, TheSameDataTwiceWritesOnceAndAnswersFalse) {
  const auto liste = Ouvrir();
  const String executable = Executable("Castellan-MAJ");
  TypeVersion ancienne = TypeVersion::Create({9});
  ASSERT_TRUE(liste->AjouterInfosServeur(Serveur(u"CTRL1", executable), ancienne));
  EXPECT_TRUE(ancienne.EstVide());
  const std::optional<platform::TIdentiteFichier> identite = platform::IdentiteFichier(Fichier(*liste).string());
  const std::string contenu = test::ContenuFichier(Fichier(*liste));
  EXPECT_FALSE(liste->AjouterInfosServeur(Serveur(u"CTRL1", executable), ancienne));
  EXPECT_TRUE(ancienne.EstVide());
  EXPECT_EQ(platform::IdentiteFichier(Fichier(*liste).string()), identite);
  EXPECT_EQ(test::ContenuFichier(Fichier(*liste)), contenu);
  const TypeInfosServeurs infos = liste->GetInfosServeursAdministres();
  ASSERT_EQ(infos.InfosServeursSignales.size(), 1u);
  const TypeInfosServeurAdministre& lu = infos.InfosServeursSignales[0];
  const TypeInfosServeurAdministre attendu = Serveur(u"CTRL1", executable);
  EXPECT_EQ(lu.CheminCompletExe, executable);
  EXPECT_EQ(lu.NomTubeNomme, attendu.NomTubeNomme);
  EXPECT_EQ(lu.Nom, attendu.Nom);
  EXPECT_EQ(lu.Descriptif, attendu.Descriptif);
  EXPECT_EQ(lu.Version, attendu.Version);
  EXPECT_EQ(lu.Plateforme, win64);
  EXPECT_EQ(lu.PaysDistribution, FRANCE);
  EXPECT_EQ(lu.GUID, attendu.GUID);
  // The file: BOM, the root's version, the elements in their order.
  EXPECT_TRUE(contenu.starts_with("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << contenu;
  EXPECT_EQ(tests::VerdictXmllint(contenu), 0) << contenu;
  EXPECT_EQ(Compter(Fichier(*liste), "/ROOT[@VERSION='3.2.0.17']/SERVEURS/SERVEUR[NOMTUBENOMME/following-sibling::*[1]"
                                     "[self::NOM]/following-sibling::*[1][self::DESCRIPTIF]/following-sibling::*[1]"
                                     "[self::IDENTIFIANTSERVICEWINDOWS]/following-sibling::*[1][self::CHEMINCOMPLETEXE]"
                                     "/following-sibling::*[1][self::TypeVersion]/following-sibling::*[1]"
                                     "[self::PLATEFORME='win64']/following-sibling::*[1][self::PAYSDISTRIBUTION='FRANCE']"
                                     "/following-sibling::*[1][self::GUID]]"),
            1)
      << contenu;
}

// A new version answers true with the former one and leaves one SERVEUR for
// the identifier, whatever its case.
TEST_F(PersistanceInfosServeursAdministres, ANewVersionAnswersTrueWithTheFormerVersionAndOneServeurLeft) {
  const auto liste = Ouvrir();
  const String executable = Executable("castellan");
  TypeVersion ancienne;
  ASSERT_TRUE(liste->AjouterInfosServeur(Serveur(u"CTRL1", executable, TypeVersion::Create({3, 2})), ancienne));
  ASSERT_TRUE(liste->AjouterInfosServeur(Serveur(u"AUTRE", executable), ancienne));
  ASSERT_TRUE(liste->AjouterInfosServeur(Serveur(u"ctrl1", executable, TypeVersion::Create({3, 3})), ancienne));
  EXPECT_EQ(ancienne, TypeVersion::Create({3, 2}));
  // Another description with the same version: replaced, no former version.
  TypeInfosServeurAdministre autreNom = Serveur(u"CTRL1", executable, TypeVersion::Create({3, 3}));
  autreNom.Nom = u"Renommé";
  ASSERT_TRUE(liste->AjouterInfosServeur(autreNom, ancienne));
  EXPECT_TRUE(ancienne.EstVide());
  const TypeInfosServeurs infos = liste->GetInfosServeursAdministres();
  EXPECT_EQ(Identifiants(infos), (std::vector<String>{u"AUTRE", u"CTRL1"}));
  EXPECT_EQ(infos.InfosServeursSignales[1].Nom, u"Renommé");
  EXPECT_EQ(infos.InfosServeursSignales[1].Version, TypeVersion::Create({3, 3}));
  EXPECT_EQ(Compter(Fichier(*liste), "//SERVEUR"), 2);
}

// An entry whose executable was deleted disappears from the answer and from
// the file; so does an installed executable's.
TEST_F(PersistanceInfosServeursAdministres, ADeletedExecutableDisappearsFromTheAnswerAndTheFile) {
  const auto liste = Ouvrir();
  const String reste = Executable("reste");
  const String efface = Executable("efface");
  TypeVersion ancienne;
  ASSERT_TRUE(liste->AjouterInfosServeur(Serveur(u"RESTE", reste), ancienne));
  ASSERT_TRUE(liste->AjouterInfosServeur(Serveur(u"EFFACE", efface), ancienne));
  liste->MettreAJourVersionInstallation(efface, TypeVersion::Create({4}));
  liste->MettreAJourVersionInstallation(reste, TypeVersion::Create({5}));
  fs::remove(StringVersUtf8(efface));
  const TypeInfosServeurs infos = liste->GetInfosServeursAdministres();
  EXPECT_EQ(Identifiants(infos), (std::vector<String>{u"RESTE"}));
  ASSERT_EQ(infos.InfosExecutables.size(), 1u);
  EXPECT_EQ(infos.InfosExecutables[0].CheminCompletExe, reste);
  EXPECT_EQ(infos.InfosExecutables[0].Version, TypeVersion::Create({5}));
  EXPECT_EQ(Compter(Fichier(*liste), "//SERVEUR"), 1);
  EXPECT_EQ(Compter(Fichier(*liste), "//EXECUTABLE"), 1);
  EXPECT_EQ(test::ContenuFichier(Fichier(*liste)).find("efface"), std::string::npos);
}

// A version recorded for a path two servers run updates both, in place, and
// keeps one EXECUTABLE for the path.
TEST_F(PersistanceInfosServeursAdministres, RecordingAVersionForASharedPathUpdatesBothServersAndKeepsOneExecutable) {
  const auto liste = Ouvrir();
  const String partage = Executable("partage");
  const String seul = Executable("seul");
  TypeVersion ancienne;
  ASSERT_TRUE(liste->AjouterInfosServeur(Serveur(u"A", partage), ancienne));
  ASSERT_TRUE(liste->AjouterInfosServeur(Serveur(u"B", partage), ancienne));
  ASSERT_TRUE(liste->AjouterInfosServeur(Serveur(u"C", seul), ancienne));
  liste->MettreAJourVersionInstallation(partage, TypeVersion::Create({4, 1}));
  liste->MettreAJourVersionInstallation(partage, TypeVersion::Create({4, 2}));
  const TypeInfosServeurs infos = liste->GetInfosServeursAdministres();
  ASSERT_EQ(infos.InfosServeursSignales.size(), 3u);
  EXPECT_EQ(infos.InfosServeursSignales[0].Version, TypeVersion::Create({4, 2}));
  EXPECT_EQ(infos.InfosServeursSignales[1].Version, TypeVersion::Create({4, 2}));
  EXPECT_EQ(infos.InfosServeursSignales[2].Version, TypeVersion::Create({3, 2, 0, 17}));
  ASSERT_EQ(infos.InfosExecutables.size(), 1u);
  EXPECT_EQ(infos.InfosExecutables[0].Version, TypeVersion::Create({4, 2}));
  EXPECT_EQ(infos.InfosExecutables[0].Plateforme, win64);
  EXPECT_EQ(Compter(Fichier(*liste), "//EXECUTABLE"), 1);
  // The version stays between the path and the platform.
  EXPECT_EQ(Compter(Fichier(*liste), "//SERVEUR/TypeVersion[preceding-sibling::*[1][self::CHEMINCOMPLETEXE]]"
                                     "[following-sibling::*[1][self::PLATEFORME]]"),
            3);
}

// Identifiers and paths holding quotes and predicate text are stored, found
// and removed exactly: they never become part of an XPath.
TEST_F(PersistanceInfosServeursAdministres, HostileIdentifiersAreStoredFoundAndRemovedExactly) {
  const std::vector<String> identifiants = {u"a\"]b", u"' or '1'='1", u"\" or \"1\"=\"1", u"x']|//*['",
                                            u"$valeur", u"SIMPLE"};
  const auto liste = Ouvrir();
  TypeVersion ancienne;
  for (const String& identifiant : identifiants) {
    const String executable = Executable("exe" + StringVersUtf8(identifiant));
    ASSERT_TRUE(liste->AjouterInfosServeur(Serveur(identifiant, executable), ancienne)) << StringVersUtf8(identifiant);
    EXPECT_FALSE(liste->AjouterInfosServeur(Serveur(identifiant, executable), ancienne)) << StringVersUtf8(identifiant);
    liste->MettreAJourVersionInstallation(executable, TypeVersion::Create({7}));
  }
  EXPECT_EQ(Identifiants(liste->GetInfosServeursAdministres()), identifiants);
  EXPECT_EQ(liste->GetInfosServeursAdministres().InfosExecutables.size(), identifiants.size());
  // A predicate's text matches nothing when no entry is named so.
  EXPECT_FALSE(liste->SupprimerServeur(u"' or '1'='1' or '"));
  EXPECT_FALSE(liste->SupprimerServeur(u"simple"));
  std::vector<String> restants = identifiants;
  for (const String& identifiant : identifiants) {
    ASSERT_TRUE(liste->SupprimerServeur(identifiant)) << StringVersUtf8(identifiant);
    restants.erase(restants.begin());
    EXPECT_EQ(Identifiants(liste->GetInfosServeursAdministres()), restants) << StringVersUtf8(identifiant);
    EXPECT_FALSE(liste->SupprimerServeur(identifiant));
  }
  EXPECT_EQ(liste->GetInfosServeursAdministres().InfosExecutables.size(), identifiants.size());
}

// A list that is not well-formed, or not a settings file, fails every
// operation with the settings file's error and is left as it was; a version
// number that is not decimal fails with a conversion error; a file beyond the
// size limit is refused unread.
TEST_F(PersistanceInfosServeursAdministres, ADamagedListIsRefusedAndNotOverwritten) {
  const String executable = Executable("castellan");
  const std::string chemin = StringVersUtf8(executable);
  const struct {
    const char* Contenu;
    const char16_t* Message;
  } cas[] = {
      {"<ROOT><SERVEURS><SERVEUR>", u"Erreur lecture fichier XML"},
      {"", u"Erreur lecture fichier XML"},
      {"<AUTRE/>", u"root invalide"},
  };
  for (const auto& c : cas) {
    const auto liste = Ouvrir();
    std::ofstream(Fichier(*liste), std::ios::binary | std::ios::trunc) << c.Contenu;
    TypeVersion ancienne;
    EXPECT_EQ(MessageLeve([&] { (void)liste->GetInfosServeursAdministres(); }), c.Message) << c.Contenu;
    EXPECT_EQ(MessageLeve([&] { (void)liste->AjouterInfosServeur(Serveur(u"X", executable), ancienne); }), c.Message);
    EXPECT_EQ(MessageLeve([&] { (void)liste->SupprimerServeur(u"X"); }), c.Message);
    EXPECT_EQ(MessageLeve([&] { liste->MettreAJourVersionInstallation(executable, TypeVersion::Create({1})); }),
              c.Message);
    EXPECT_EQ(test::ContenuFichier(Fichier(*liste)), c.Contenu);
  }
  {
    // The root's name in another case is a settings file's root.
    const auto liste = Ouvrir();
    std::ofstream(Fichier(*liste), std::ios::binary | std::ios::trunc) << "<root VERSION=\"1\"/>";
    EXPECT_TRUE(liste->GetInfosServeursAdministres().InfosServeursSignales.empty());
  }
  {
    // Beyond the size limit: refused before anything is read.
    const auto liste = Ouvrir();
    std::ofstream(Fichier(*liste)) << "<ROOT/>";
    fs::resize_file(Fichier(*liste), TPersistanceInfosServeursAdministres::kTailleMaxFichier + 1);
    EXPECT_EQ(MessageLeve([&] { (void)liste->GetInfosServeursAdministres(); }), u"Erreur lecture fichier XML");
    EXPECT_EQ(fs::file_size(Fichier(*liste)), TPersistanceInfosServeursAdministres::kTailleMaxFichier + 1);
    fs::remove(Fichier(*liste));
  }
  const auto liste = Ouvrir();
  const std::string numeroIncorrect = "<ROOT><SERVEURS><SERVEUR><CHEMINCOMPLETEXE>" + chemin +
                                      "</CHEMINCOMPLETEXE><TypeVersion><Numero>3a</Numero></TypeVersion>"
                                      "</SERVEUR></SERVEURS></ROOT>";
  std::ofstream(Fichier(*liste), std::ios::binary | std::ios::trunc) << numeroIncorrect;
  EXPECT_FALSE(MessageLeve<EConvertError>([&] { (void)liste->GetInfosServeursAdministres(); }).empty());
  EXPECT_EQ(test::ContenuFichier(Fichier(*liste)), numeroIncorrect);
}

// The folders made for the list are 02770, the list and its lock file 0660:
// shared with the product's group (or this user's own), never with others.
TEST_F(PersistanceInfosServeursAdministres, TheFoldersAre2770AndTheListAndLock0660) {
  const auto liste = Ouvrir();
  TypeVersion ancienne;
  ASSERT_TRUE(liste->AjouterInfosServeur(Serveur(u"CTRL1", Executable("castellan")), ancienne));
  const std::optional<uint32_t> groupeProduit = platform::GroupeProduit();
  const auto verifier = [&](const fs::path& AChemin, mode_t AMode) {
    struct stat etat {};
    ASSERT_EQ(::lstat(AChemin.c_str(), &etat), 0) << AChemin;
    EXPECT_EQ(etat.st_mode & 07777, AMode) << AChemin;
    EXPECT_TRUE(etat.st_gid == ::getegid() || (groupeProduit && etat.st_gid == *groupeProduit)) << AChemin;
  };
  const fs::path partage = FDossier.Chemin() / "donnees-partage";
  for (fs::path dossier = Fichier(*liste).parent_path(); dossier != FDossier.Chemin(); dossier = dossier.parent_path())
    verifier(dossier, 02770);
  for (const auto& entree : fs::directory_iterator(Fichier(*liste).parent_path())) verifier(entree.path(), 0660);
  EXPECT_EQ(std::distance(fs::directory_iterator(Fichier(*liste).parent_path()), fs::directory_iterator()), 2);
  // A list made 0600 by hand is shared again at the next write; a folder
  // open to others is refused.
  fs::permissions(Fichier(*liste), fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(liste->SupprimerServeur(u"CTRL1"));
  verifier(Fichier(*liste), 0660);
  fs::permissions(Fichier(*liste).parent_path(), fs::perms::others_read, fs::perm_options::add);
  EXPECT_FALSE(MessageLeve([&] { (void)Ouvrir(); }).empty());
}

// One instance is used from the thread that first used it.
TEST_F(PersistanceInfosServeursAdministres, ACallFromAnotherThreadStops) {
  const auto liste = Ouvrir();
  EXPECT_TRUE(liste->GetInfosServeursAdministres().InfosServeursSignales.empty());
  QL_EXPECT_MAUVAIS_THREAD(test::SurUnAutreThread([&] { (void)liste->SupprimerServeur(u"X"); }),
                           "thread [0-9]+\\.");
}

// In the role: once its input is closed (so that both roles start
// together), registers kServeursParRole servers named after the prefix the
// parent gives, each under its own identifier.
TEST(RolePersistanceInfosServeursAdministres, DISABLED_Inscrire) {
  test::LimiterDureeRoleEnfant(300);
  for (std::string ligne; std::getline(std::cin, ligne);) {
  }
  const std::optional<std::string> prefixe = platform::VariableEnvironnement(kVariablePrefixeRole);
  ASSERT_TRUE(prefixe);
  const IPtr<IInformationApplication> information = InformationDeTest();
  TPersistanceInfosServeursAdministres liste(information, Creer<TDossierSpecial>(information), kComposant);
  const String executable = Utf8VersString(platform::CheminExecutable());
  for (int i = 0; i < kServeursParRole; ++i) {
    TypeInfosServeurAdministre infos;
    infos.IdentifiantServiceWindows = Utf8VersString(*prefixe + std::to_string(i));
    infos.CheminCompletExe = executable;
    TypeVersion ancienne;
    ASSERT_TRUE(liste.AjouterInfosServeur(infos, ancienne));
  }
  test::SignalerAuParent("fini");
}

// Two processes registering at once lose no entry: the lock serialises
// their read-modify-write sequences.
TEST_F(PersistanceInfosServeursAdministres, TwoProcessesRegisteringAtOnceLoseNothing) {
  std::vector<std::unique_ptr<platform::TProcessusEnfant>> roles;
  for (const char* prefixe : {"premier-", "second-"}) {
    const TVariableEnvironnementTemporaire variable(kVariablePrefixeRole, prefixe);
    roles.push_back(test::LancerRoleEnfant("RolePersistanceInfosServeursAdministres.DISABLED_Inscrire"));
  }
  for (const auto& role : roles) role->FermerEntree();
  for (const auto& role : roles) {
    EXPECT_EQ(test::LigneRoleEnfant(*role), "fini");
    EXPECT_EQ(role->Attendre(), 0);
  }
  const auto liste = Ouvrir();
  const std::vector<String> identifiants = Identifiants(liste->GetInfosServeursAdministres());
  std::set<String> attendus;
  for (const char* prefixe : {"premier-", "second-"})
    for (int i = 0; i < kServeursParRole; ++i) attendus.insert(Utf8VersString(prefixe + std::to_string(i)));
  EXPECT_EQ(std::set<String>(identifiants.begin(), identifiants.end()), attendus);
  EXPECT_EQ(identifiants.size(), attendus.size());
  EXPECT_EQ(Compter(Fichier(*liste), "//SERVEUR"), 2 * kServeursParRole);
}

}  // namespace
}  // namespace ql::test_PersistanceInfosServeursAdministres
