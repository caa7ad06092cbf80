// The import of another user-base file: small files written by the real
// user-base writer, read by a temporary base of the process's user-base
// manager and merged into a base that holds every real service.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/GestionnairesArticlesInitiauxUTI.h"
#include "controller/baseutilisateurs/RelationFamilleBU.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/gestionbu/GestionBaseUtilisateurs.h"
#include "controller/logins/DroitsApplicationUTI.h"
#include "controller/servicesuti/CreationServicesBaseUTI.h"
#include "controller/servicesuti/utilisateurs/ServiceImportBaseUtilisateurs.h"
#include "framework/base/Exception.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "security/droits/DroitsAdministrationServeur.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"
#include "tests/controller/servicesuti/BaseServicesUTIDeTest.h"

namespace ql::test_ServiceImportBaseUtilisateurs {
namespace {

using TOctets = std::vector<uint8_t>;
using TRemplir = std::function<void(TBaseXiUTI&)>;

// The file layer with the test keys, each base writing and accepting
// PQL_KX; with MonoServeur, each base serves a single data server, the one
// named as a planning's own base names it.
class TInstanciateurImportDeTest : public tests::TInstanciateurBaseUTIFichierDeTest {
 public:
  // The inherited call runs first because it fills both ABase and ANetBase, which the lines below
  // use. The cast to a reference throws std::bad_cast if the parent made another kind of net base,
  // so a wrong setup stops here.
  void InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) override {
    TInstanciateurBaseUTIFichierDeTest::InstancierBase(AGenre, ABase, ANetBase);
    auto& netBase = dynamic_cast<TNetBaseUTI&>(*ANetBase);
    TNetBaseUTI::DefinirProduitEtVersion(netBase, PQL_KX, 1, 0);
    if (!MonoServeur) return;
    // This cast is unchecked, unlike the one above: it rests on the parent class building a
    // TBaseXiUTI for the base it returns.
    auto* base = static_cast<TBaseXiUTI*>(ABase);
    // The table's mode and the net base's manager of data servers are switched together, so that
    // both describe the same single-server base.
    base->GetTable<TXiServeurDonnees>()->SetModeMonoServeur(true);
    netBase.SetGestionnaireServeursDonnees(Creer<TGestionnaireServeursDonneesInitiauxMonoServeur>(base));
  }
  // Read each time a base is instantiated, so it must be set before the base is made. Changing it
  // later leaves existing bases as they are.
  bool MonoServeur = false;
};

// The bytes of a user-base file holding what ARemplir writes into its
// tables, made by the base's own writer.
TOctets FichierBase(const TRemplir& ARemplir, bool AMonoServeur = false) {
  // A new instantiator for each file keeps the file's base apart from the fixture's Source. A test
  // of a single-server file therefore sets the mode twice, here through AMonoServeur and on Source
  // for the reading side.
  const IPtr<TInstanciateurImportDeTest> instanciateur = Creer<TInstanciateurImportDeTest>();
  instanciateur->MonoServeur = AMonoServeur;
  return test::OctetsFichierBaseUTI(*instanciateur->Instancier(), ARemplir);
}

// Builds a user record in memory; nothing is stored until the caller passes it to CreerArticle.
// ANom and APrenom are taken by value and moved into the record, while ALogin is only read.
TypeUtilisateur Utilisateur(String ALogin, String ANom, String APrenom, TypeFonctionsUtilisateur AFonctions,
                            StringView AMotDePasse = u"") {
  TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(std::move(ANom), AFonctions);
  // The secret is first set up for the login, then given a password. With the default empty
  // AMotDePasse the second step is skipped and the secret stays as this call left it.
  utilisateur.SecretAuthentification.SurNouvelUtilisateur(TypeLoginOffusque(ALogin));
  if (!AMotDePasse.empty())
    utilisateur.SecretAuthentification.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(AMotDePasse));
  utilisateur.Prenom = std::move(APrenom);
  return utilisateur;
}

// Creates a group in ABase and returns its number. By default it accepts GCM_ZTB connections and
// has the origin OCGU_Utilisateur; tests pass another origin to get a reserved group, or another
// kind to get a group that the import turns down.
uint32_t CreerGroupe(TBaseXiUTI& ABase, String ANom, TypeGenreAutorisation AAutorisation,
                     std::initializer_list<TypeGenreClientMetier> AGenres = {GCM_ZTB},
                     TypeOrigineCreationGroupeUtilisateur AOrigine = OCGU_Utilisateur) {
  TXiGroupeUtilisateurs& groupes = *ABase.GetTable<TXiGroupeUtilisateurs>();
  TypeGroupeUtilisateurs groupe;
  // Comes before the assignments because it works on the whole record; run after them, it could
  // overwrite the values the test chose.
  groupes.PreparerNouvelArticle(&groupe);
  groupe.Nom = std::move(ANom);
  groupe.Autorisations = AAutorisation;
  groupe.OrigineCreation = AOrigine;
  for (const TypeGenreClientMetier genre : AGenres) groupe.ConnexionAutorisee[genre] = true;
  return groupes.CreerArticle(groupe);
}

// The server's first argument is its system name between braces, so "Lycée" gives "{Lycée}" and
// "Lycée". Two servers with different names thus differ in both values.
uint32_t CreerServeur(TBaseXiUTI& ABase, String ANomSysteme) {
  return ABase.GetTable<TXiServeurDonnees>()->CreerArticle(
      TBaseUtilisateursDeTest::ServeurDonnees(u"{" + ANomSysteme + u"}", ANomSysteme));
}

// The three numbers share one type, so a swapped argument still compiles: the order is server,
// group, user. All three must come from ABase, since numbers belong to the base that gave them.
uint32_t Affecter(TBaseXiUTI& ABase, uint32_t AServeur, uint32_t AGroupe, uint32_t AUtilisateur) {
  return ABase.GetTable<TXiAffectationUtilisateur>()->CreerArticle(
      TypeAffectationUtilisateur{0, AServeur, AGroupe, AUtilisateur, false});
}

// Receives the results that the service writes through reference parameters. Everything starts at
// zero or false, so a counter the service leaves alone reads as "nothing done".
struct TCompteurs {
  uint32_t GroupesCrees = 0;
  uint32_t GroupesModifies = 0;
  uint32_t Crees = 0;
  uint32_t Modifies = 0;
  // Filled by RecupererDonnees only; after a FusionnerDonnees call it keeps its initial false.
  bool Prenoms = false;
};

// A base holding every real service, a session the test opens, and the
// process's user-base manager whose temporary bases read the files.
class ServiceImportBaseUtilisateurs : public ::testing::Test {
 protected:
  // Registers the fixture's manager in a dictionary shared by the whole process, under the
  // interface's identifier. The fixture's members are already built when SetUp runs, so Gestion
  // exists. TearDown removes the entry, otherwise the next test would start with this fixture's
  // manager still registered.
  void SetUp() override {
    TSingletonDictionnaireExtensions::AjouterExtensions({IGestionNetBaseUtilisateurs::IID}, Gestion);
  }
  void TearDown() override { TSingletonDictionnaireExtensions::SupprimerExtension(IGestionNetBaseUtilisateurs::IID); }

  // Only the test of the missing right calls this; the others work with the bench as its
  // constructor leaves it.
  void OuvrirSession(bool AAdministration) { Banc.OuvrirSession({.AdministrationUtilisateurs = AAdministration}); }

  IPtr<IServiceImportBaseUtilisateurs> Service() const {
    return GetServiceBaseUTI<IServiceImportBaseUtilisateurs>(*Base);
  }
  // For calls expected to succeed: the service must return null, and the counters come back in one
  // value. An exception is not caught here, so tests that expect a failure call the service
  // directly. Both client kinds are accepted unless the test narrows AGenres.
  TCompteurs Fusionner(const TOctets& AOctets, TypeOptionsRecuperation AOptions,
                       TypeGenresClientMetier AGenres = {GCM_ZTB, GCM_VIESCOLAIRE}) const {
    TCompteurs c;
    EXPECT_EQ(
        Service()->FusionnerDonnees(AOctets, AGenres, AOptions, c.GroupesCrees, c.GroupesModifies, c.Crees, c.Modifies),
        nullptr);
    return c;
  }
  // Same contract as Fusionner, through the service's other entry point, which also reports
  // whether first names must be identified.
  TCompteurs Recuperer(const TOctets& AOctets, TypeOptionsRecuperation AOptions,
                       TypeGenresClientMetier AGenres = {GCM_ZTB, GCM_VIESCOLAIRE}) const {
    TCompteurs c;
    EXPECT_EQ(Service()->RecupererDonnees(AOctets, AGenres, AOptions, c.GroupesCrees, c.GroupesModifies, c.Crees,
                                          c.Modifies, c.Prenoms),
              nullptr);
    return c;
  }

  TXiUtilisateur& Utilisateurs() const { return *Base->GetTable<TXiUtilisateur>(); }
  TXiGroupeUtilisateurs& Groupes() const { return *Base->GetTable<TXiGroupeUtilisateurs>(); }
  uint32_t CreerUtilisateur(const TypeUtilisateur& AUtilisateur) const {
    return Utilisateurs().CreerArticle(AUtilisateur);
  }
  // Gives 0 when no user has this login, which the tests use as proof that a user was not
  // imported.
  uint32_t ParLogin(StringView ALogin) const { return Utilisateurs().ChercherNumeroParLoginTexte(ALogin); }
  // Tests take this before a call that must fail and compare it afterwards. Changed fields inside
  // an existing article need their own check, as the test of the family that cannot be created
  // does with a first name.
  std::vector<int32_t> Compte() const { return Banc.Compte(); }

  // The order of these members matters, since C++ initialises them as declared: Base is read from
  // Banc, and Gestion is built with Source.
  test::TBaseServicesUTIDeTest Banc;
  TBaseXiUTI* Base = Banc.Base;
  // Makes the temporary bases that Gestion reads files into. Tests keep access to it so they can
  // switch MonoServeur before an import.
  IPtr<TInstanciateurImportDeTest> Source = Creer<TInstanciateurImportDeTest>();
  IPtr<TGestionBaseUtilisateurs> Gestion =
      Creer<TGestionBaseUtilisateurs>(nullptr, Source, nullptr, nullptr, nullptr, u"", false);
};

// Creates, updates and brings users without assignment. OR_PolitiquesSecurite is not included, so
// tests using this set do not ask for security policies.
const TypeOptionsRecuperation kTout{OR_Creer, OR_MettreAJour, OR_UtilisateurOrphelin};

// ---- Safe forms

TEST_F(ServiceImportBaseUtilisateurs, NeverMakesASuperAdministratorNorTakesOverAnAccount) {
  const uint32_t ville = Base->GetTable<TXiVilleBU>()->CreerArticle(TypeVilleBU{0, u"Rennes"});
  // The file below holds the same login with another password, "Connu-2", so checking both
  // passwords after the import tells which secret is stored.
  const uint32_t admin = CreerUtilisateur(Utilisateur(u"admin", u"Admin", u"", {FU_SuperAdministrateur}, u"Actuel-1"));
  TypeUtilisateur courant = Utilisateur(u"dupont", u"Dupont", u"Jean", {FU_UtilisateurBase}, u"dupont-1");
  // The city and the two-factor mode are set here and left unset in the file's record, so a plain
  // copy of the imported record would erase them and be noticed.
  courant.NumeroVille = ville;
  courant.GestionDoubleAuthentification.Mode = MGDA_SaisieCodePIN;
  const uint32_t dupont = CreerUtilisateur(courant);
  // Copied before the import, because the later comparison needs the values as they were and not a
  // second reading of the changed base.
  const TypeUtilisateur adminAvant = Utilisateurs().GetArticle(admin);

  // Four users, one for each case: "admin" exists here as super administrator, "dupont" exists as
  // an ordinary user and gains the role in the file, "recup" is unknown and has both functions,
  // "intrus" is unknown and has that role alone.
  const TOctets octets = FichierBase([](TBaseXiUTI& ABase) {
    TXiUtilisateur& utilisateurs = *ABase.GetTable<TXiUtilisateur>();
    TypeUtilisateur admin = Utilisateur(u"admin", u"Pirate", u"", {FU_SuperAdministrateur}, u"Connu-2");
    admin.Civilite = u"M.";
    utilisateurs.CreerArticle(admin);
    TypeUtilisateur dupont =
        Utilisateur(u"dupont", u"Dupont", u"Jean", {FU_UtilisateurBase, FU_SuperAdministrateur}, u"pirate");
    dupont.Civilite = u"Mme";
    // Email and address are ciphered with the keys of the file's own base. The checks at the end
    // read them with the receiving base's keys, so they hold only if the import carries the text
    // over and not the raw ciphered bytes.
    dupont.Email = ChiffrerChaineSensible(u"jean@exemple.fr", utilisateurs.GetFournisseurChiffreurs());
    dupont.Adresse1 = utilisateurs.ChiffrerChaine(u"1 rue des Écoles");
    utilisateurs.CreerArticle(dupont);
    utilisateurs.CreerArticle(
        Utilisateur(u"recup", u"Recup", u"", {FU_UtilisateurBase, FU_SuperAdministrateur}, u"recup-3"));
    utilisateurs.CreerArticle(Utilisateur(u"intrus", u"Intrus", u"", {FU_SuperAdministrateur}, u"intrus-4"));
  });
  const TCompteurs c = Fusionner(octets, kTout);

  // The current super administrator: untouched, its password unchanged.
  const TypeUtilisateur adminApres = Utilisateurs().GetArticle(admin);
  EXPECT_EQ(adminApres.Nom, adminAvant.Nom);
  // Both checks are needed: the first shows that the old password still works, the second that the
  // imported one has not been accepted beside it.
  EXPECT_TRUE(adminApres.SecretAuthentification.VerifierMotDePasse(u"Actuel-1"));
  EXPECT_FALSE(adminApres.SecretAuthentification.VerifierMotDePasse(u"Connu-2"));
  // The matched account: its other fields copied, its secret, two-factor
  // settings, functions and place kept.
  const TypeUtilisateur dupontApres = Utilisateurs().GetArticle(dupont);
  EXPECT_EQ(dupontApres.Civilite, u"Mme");
  EXPECT_TRUE(dupontApres.SecretAuthentification.VerifierMotDePasse(u"dupont-1"));
  EXPECT_EQ(dupontApres.GestionDoubleAuthentification.Mode, MGDA_SaisieCodePIN);
  EXPECT_EQ(dupontApres.FonctionsUtilisateur, TypeFonctionsUtilisateur{FU_UtilisateurBase});
  EXPECT_EQ(dupontApres.NumeroVille, ville);
  EXPECT_EQ(Utilisateurs().GetEmail(dupont), u"jean@exemple.fr");
  EXPECT_EQ(DechiffrerChaine(dupontApres.Adresse1, Utilisateurs().GetFournisseurChiffreurs()), u"1 rue des Écoles");
  // The created user keeps its imported secret, not the role; a user that
  // was nothing but a super administrator has no function left and is
  // left out.
  const uint32_t recup = ParLogin(u"recup");
  // Stops the test if the user is missing, since the next lines would otherwise look up article 0.
  ASSERT_NE(recup, 0u);
  EXPECT_TRUE(Utilisateurs().GetArticle(recup).SecretAuthentification.VerifierMotDePasse(u"recup-3"));
  EXPECT_EQ(Utilisateurs().GetFonctions(recup), TypeFonctionsUtilisateur{FU_UtilisateurBase});
  EXPECT_EQ(ParLogin(u"intrus"), 0u);
  // Compares the whole list, so the role given to any other account, matched or created, fails the
  // test.
  EXPECT_EQ(Utilisateurs().GetSuperAdministrateurs(), std::vector<uint32_t>{admin});
  // Of the four imported users, "recup" is the one created and "dupont" the one modified; "admin"
  // and "intrus" count in neither.
  EXPECT_EQ(c.Crees, 1u);
  EXPECT_EQ(c.Modifies, 1u);
}

TEST_F(ServiceImportBaseUtilisateurs, AFamilyThatCannotBeCreatedLeavesTheBaseAsItWas) {
  TypeFamilleBU famille;
  // The file's family uses the same identity, 7, under the name "Niveaux" instead of "Classes". It
  // therefore finds no family by name, and its creation collides with this one.
  famille.GUID.D1 = 7;
  famille.Nom = u"Classes";
  Base->GetTable<TXiFamilleBU>()->CreerArticle(famille);
  CreerUtilisateur(Utilisateur(u"martin", u"Martin", u"", {FU_UtilisateurBase}));
  const std::vector<int32_t> avant = Compte();

  // Users and groups merge first; the family, whose identity is already
  // another family's, cannot be created.
  const TOctets octets = FichierBase([](TBaseXiUTI& ABase) {
    CreerGroupe(ABase, u"Profs", GA_Modif);
    // Differs from the stored user by its first name only, so an update that was not undone shows
    // up as "Paul".
    ABase.GetTable<TXiUtilisateur>()->CreerArticle(Utilisateur(u"martin", u"Martin", u"Paul", {FU_UtilisateurBase}));
    ABase.GetTable<TXiUtilisateur>()->CreerArticle(Utilisateur(u"nouveau", u"Nouveau", u"", {FU_UtilisateurBase}));
    TypeFamilleBU autre;
    autre.GUID.D1 = 7;
    autre.Nom = u"Niveaux";
    ABase.GetTable<TXiFamilleBU>()->CreerArticle(autre);
  });
  TCompteurs c;
  // Called without the helper because an exception is the expected result. The cast discards the
  // return value, which is never produced here.
  EXPECT_THROW(static_cast<void>(Service()->FusionnerDonnees(octets, {GCM_ZTB}, kTout, c.GroupesCrees,
                                                             c.GroupesModifies, c.Crees, c.Modifies)),
               std::exception);
  // Together these checks cover each kind of change made before the failure: the totals, the new
  // user, the updated user and the new group. Equal totals alone would miss the first name.
  EXPECT_EQ(Compte(), avant);
  EXPECT_EQ(ParLogin(u"nouveau"), 0u);
  EXPECT_EQ(Utilisateurs().GetArticle(ParLogin(u"martin")).Prenom, u"");
  EXPECT_EQ(Groupes().ChercherNumeroParNom(u"Profs"), 0u);
}

TEST_F(ServiceImportBaseUtilisateurs, BytesThatDoNotReadEndTheCallAndChangeNothing) {
  const TOctets valide = FichierBase([](TBaseXiUTI& ABase) {
    ABase.GetTable<TXiUtilisateur>()->CreerArticle(Utilisateur(u"lu", u"Lu", u"", {FU_UtilisateurBase}));
  });
  TOctets bruit(4096);
  // A fixed formula gives the same noise on every run. The values start 7, 38, 69; at i = 8 the
  // result is 255, and at i = 9 it is 286, which the cast reduces to 30.
  for (size_t i = 0; i < bruit.size(); ++i) bruit[i] = static_cast<uint8_t>(i * 31 + 7);
  // The cases go from no bytes to a file that lacks only its last 7, so the reading has to fail
  // early as well as at the very end. The cuts assume that the valid file has at least 64 bytes.
  const struct {
    const char* Cas;
    TOctets Octets;
  } cas[] = {
      {"empty", {}},
      {"noise", bruit},
      {"header only", TOctets(valide.begin(), valide.begin() + 64)},
      {"half", TOctets(valide.begin(), valide.begin() + static_cast<std::ptrdiff_t>(valide.size() / 2))},
      {"last bytes cut", TOctets(valide.begin(), valide.end() - 7)},
  };
  const std::vector<int32_t> avant = Compte();
  // All cases run against the same base and manager, so something left behind by one failed
  // reading would also disturb the next.
  for (const auto& un : cas) {
    SCOPED_TRACE(un.Cas);
    TCompteurs c;
    EXPECT_THROW(static_cast<void>(Service()->FusionnerDonnees(un.Octets, {GCM_ZTB}, kTout, c.GroupesCrees,
                                                               c.GroupesModifies, c.Crees, c.Modifies)),
                 std::exception);
    EXPECT_EQ(Compte(), avant);
  }
  // The whole file reads.
  EXPECT_EQ(Fusionner(valide, kTout).Crees, 1u);
}

TEST_F(ServiceImportBaseUtilisateurs, WithoutTheUsersAdministrationRightNothingIsRead) {
  OuvrirSession(false);
  TCompteurs c;
  // Three bytes are no user-base file, so reading them would fail too. Checking the message shows
  // that the right is tested before the bytes are read; expecting just any exception would not
  // tell the two apart.
  try {
    static_cast<void>(Service()->FusionnerDonnees({1, 2, 3}, {GCM_ZTB}, kTout, c.GroupesCrees, c.GroupesModifies,
                                                  c.Crees, c.Modifies));
    // Reached only if the call returns normally, which must count as a failure because the catch
    // block is then skipped.
    ADD_FAILURE() << "no refusal";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Droits insuffisants");
  }
}

// ---- Groups

TEST_F(ServiceImportBaseUtilisateurs, GroupsAreMatchedByOriginThenNameAndUpdatedAsTheOptionsSay) {
  const uint32_t administration = CreerGroupe(*Base, u"Administration", GA_Admin);
  // The file's group of the same origin is named "Conseillers". Only a match on the origin can
  // link the two, and the name kept afterwards shows that the update leaves it alone.
  const uint32_t cpe = CreerGroupe(*Base, u"CPE", GA_Modif, {GCM_ZTB}, OCGU_CPE);
  const TypeGroupeUtilisateurs administrationAvant = Groupes().GetArticle(administration);

  const TOctets octets = FichierBase([](TBaseXiUTI& ABase) {
    TXiGroupeUtilisateurs& groupes = *ABase.GetTable<TXiGroupeUtilisateurs>();
    const uint32_t numAdmin = CreerGroupe(ABase, u"Administration", GA_Admin);
    // The group is read back and modified because CreerGroupe has no parameter for these fields.
    // The rights {9, 9} are there to be ignored, while the disconnection and its delay of 600 must
    // pass.
    TypeGroupeUtilisateurs admin = groupes.GetArticle(numAdmin);
    admin.DeconnexionAuto = true;
    admin.DelaiDeconnexion = 600;
    admin.Droits = {9, 9};
    groupes.ModifierArticle(numAdmin, admin);
    const uint32_t conseillers = CreerGroupe(ABase, u"Conseillers", GA_Modif, {GCM_ZTB}, OCGU_CPE);
    TypeGroupeUtilisateurs groupe = groupes.GetArticle(conseillers);
    groupe.Droits = {7};
    groupes.ModifierArticle(conseillers, groupe);
    // Accepts the supported kind, so only the absence of OR_Creer keeps it out. The next group
    // accepts GCM_VIESCOLAIRE alone, which the call does not list.
    CreerGroupe(ABase, u"Nouveau", GA_Consult);
    CreerGroupe(ABase, u"Vie scolaire", GA_Modif, {GCM_VIESCOLAIRE});
  });
  const TCompteurs c = Fusionner(octets, {OR_MettreAJour}, {GCM_ZTB});

  // The administration group takes only the automatic disconnection.
  const TypeGroupeUtilisateurs administrationApres = Groupes().GetArticle(administration);
  EXPECT_TRUE(administrationApres.DeconnexionAuto);
  EXPECT_EQ(administrationApres.DelaiDeconnexion, 600u);
  EXPECT_EQ(administrationApres.Droits, administrationAvant.Droits);
  // The reserved group, found by its origin, keeps its name.
  EXPECT_EQ(Groupes().GetArticle(cpe).Nom, u"CPE");
  EXPECT_EQ(Groupes().GetArticle(cpe).Droits, std::vector<uint8_t>{7});
  // Without OR_Creer and without a known member nothing is created; the
  // group of an unsupported kind only is refused.
  EXPECT_EQ(Groupes().ChercherNumeroParNom(u"Nouveau"), 0u);
  EXPECT_EQ(Groupes().ChercherNumeroParNom(u"Vie scolaire"), 0u);
  // The two are "Administration", updated in part, and "CPE", matched by its origin.
  EXPECT_EQ(c.GroupesModifies, 2u);
  EXPECT_EQ(c.GroupesCrees, 0u);
}

TEST_F(ServiceImportBaseUtilisateurs, ASingleServerImportSkipsTheMembersOfARefusedGroup) {
  // Set before the import, so that the temporary base reading the file is in the same mode as the
  // base that wrote it.
  Source->MonoServeur = true;
  const TOctets octets = FichierBase(
      [](TBaseXiUTI& ABase) {
        // A single-server base names its server with this constant, so the assignments below hang
        // on the server that the reading side expects.
        const uint32_t serveur = CreerServeur(ABase, kNomServeurDonneesMonoServeur);
        const uint32_t vieScolaire = CreerGroupe(ABase, u"Vie scolaire", GA_Modif, {GCM_VIESCOLAIRE});
        const uint32_t profs = CreerGroupe(ABase, u"Profs", GA_Modif, {GCM_ZTB});
        TXiUtilisateur& utilisateurs = *ABase.GetTable<TXiUtilisateur>();
        const TypeFonctionsUtilisateur base{FU_UtilisateurBase};
        Affecter(ABase, serveur, vieScolaire, utilisateurs.CreerArticle(Utilisateur(u"cpe", u"Cpe", u"", base)));
        Affecter(ABase, serveur, profs, utilisateurs.CreerArticle(Utilisateur(u"prof", u"Prof", u"", base)));
        utilisateurs.CreerArticle(Utilisateur(u"sans", u"Sans", u"", base));
      },
      true);
  // Neither GCM_VIESCOLAIRE nor OR_UtilisateurOrphelin is given. Of the three users, "cpe" falls
  // with its group, "sans" has no assignment to bring it in, and "prof" is created along with
  // "Profs".
  const TCompteurs c = Recuperer(octets, {OR_Creer}, {GCM_ZTB});
  EXPECT_EQ(ParLogin(u"cpe"), 0u);
  EXPECT_NE(ParLogin(u"prof"), 0u);
  EXPECT_EQ(ParLogin(u"sans"), 0u);  // no assignment, no orphans
  EXPECT_EQ(Groupes().ChercherNumeroParNom(u"Vie scolaire"), 0u);
  EXPECT_NE(Groupes().ChercherNumeroParNom(u"Profs"), 0u);
  EXPECT_EQ(c.GroupesCrees, 1u);
  EXPECT_EQ(c.Crees, 1u);
  EXPECT_FALSE(c.Prenoms);
}

// A file of this version does not ask for the first names to be
// identified; a file before 4.0.1 would, but the user base's reader refuses
// it, and the call ends with its error, nothing changed.
TEST_F(ServiceImportBaseUtilisateurs, AFileBefore401IsRefusedByTheReader) {
  const TOctets actuel = FichierBase([](TBaseXiUTI& ABase) {
    ABase.GetTable<TXiUtilisateur>()->CreerArticle(Utilisateur(u"lu", u"Lu", u"", {FU_UtilisateurBase}));
  });
  // Works on a copy so that the intact bytes can be imported at the end, which shows that the
  // version in the header alone causes the error.
  TOctets ancien = actuel;
  tests::ChangerVersionEnteteUTI(ancien, {4, 0, 0, 0});
  const std::vector<int32_t> avant = Compte();
  TCompteurs c;
  // Compares the message and not just the fact of an exception, since damaged bytes would also
  // raise one.
  EXPECT_EQ(MessageLeve([&] {
              static_cast<void>(Service()->RecupererDonnees(ancien, {GCM_ZTB}, kTout, c.GroupesCrees, c.GroupesModifies,
                                                            c.Crees, c.Modifies, c.Prenoms));
            }),
            u"La version de la base utilisateurs est trop ancienne.");
  EXPECT_EQ(Compte(), avant);
  EXPECT_FALSE(Recuperer(actuel, kTout).Prenoms);
}

// ---- Users

TEST_F(ServiceImportBaseUtilisateurs, UsersAreMatchedByLoginThenNamesake) {
  const uint32_t region = Base->GetTable<TXiRegionBU>()->CreerArticle(TypeRegionBU{0, u"Bretagne"});
  TypeUtilisateur connu = Utilisateur(u"connu", u"Connu", u"", {FU_UtilisateurBase});
  connu.NumeroRegion = region;
  const uint32_t numConnu = CreerUtilisateur(connu);
  // Same name and first name as the file's "anne.durand" but another login, so the login search
  // finds nothing and the match has to come from the names.
  const uint32_t durand = CreerUtilisateur(Utilisateur(u"adurand", u"Durand", u"Anne", {FU_UtilisateurBase}));
  const int32_t avant = Utilisateurs().GetNbArticles();
  const TOctets octets = FichierBase([](TBaseXiUTI& ABase) {
    TXiUtilisateur& utilisateurs = *ABase.GetTable<TXiUtilisateur>();
    TypeUtilisateur connu = Utilisateur(u"connu", u"Connu", u"Prénom", {FU_UtilisateurBase});
    // The region's number has a meaning only in the file's base. The update must keep the region
    // set in the receiving base instead of copying this number.
    connu.NumeroRegion = ABase.GetTable<TXiRegionBU>()->CreerArticle(TypeRegionBU{0, u"Ailleurs"});
    utilisateurs.CreerArticle(connu);
    TypeUtilisateur homonyme = Utilisateur(u"anne.durand", u"Durand", u"Anne", {FU_UtilisateurBase});
    homonyme.Civilite = u"Mme";
    utilisateurs.CreerArticle(homonyme);
  });

  // A base of several data servers brings no user without orphans.
  const TCompteurs sansOrphelins = Fusionner(octets, {OR_Creer, OR_MettreAJour});
  EXPECT_EQ(sansOrphelins.Crees + sansOrphelins.Modifies, 0u);
  EXPECT_EQ(Utilisateurs().GetArticle(numConnu).Prenom, u"");

  const TCompteurs c = Fusionner(octets, kTout);
  EXPECT_EQ(Utilisateurs().GetArticle(numConnu).Prenom, u"Prénom");
  EXPECT_EQ(Utilisateurs().GetArticle(numConnu).NumeroRegion, region);
  // The namesake is updated, keeps its login and counts in neither set.
  EXPECT_EQ(Utilisateurs().GetArticle(durand).Civilite, u"Mme");
  EXPECT_EQ(Utilisateurs().GetLogin(durand).GetValeur(), u"adurand");
  // An unchanged total shows that the namesake was not added as a second user, which the counters
  // could not prove because they leave it out.
  EXPECT_EQ(Utilisateurs().GetNbArticles(), avant);
  // This one is "connu", matched by its login.
  EXPECT_EQ(c.Modifies, 1u);
  EXPECT_EQ(c.Crees, 0u);
}

// ---- Merge of another controller's base

TEST_F(ServiceImportBaseUtilisateurs, DataServersBecomeModelsWithTheirAssignmentsAndDevicesComeAlong) {
  const TOctets octets = FichierBase([](TBaseXiUTI& ABase) {
    // Written in this order because the assignment needs the numbers of the server, the group and
    // the user.
    const uint32_t lycee = CreerServeur(ABase, u"Lycée");
    const uint32_t profs = CreerGroupe(ABase, u"Profs", GA_Modif);
    TXiUtilisateur& utilisateurs = *ABase.GetTable<TXiUtilisateur>();
    const uint32_t prof = utilisateurs.CreerArticle(Utilisateur(u"prof", u"Prof", u"", {FU_UtilisateurBase}));
    Affecter(ABase, lycee, profs, prof);
    TypeSourceConnexionConnue source;
    // The device belongs to the user through the number in the file's base. The import has to
    // replace it by the number the user receives here, and the lookup by user further down depends
    // on that.
    source.NumeroUtilisateur = prof;
    source.Genre = GSC_Navigateur;
    source.IdentifiantSysteme = utilisateurs.ChiffrerChaine(u"id-poste");
    source.LibelleSysteme = utilisateurs.ChiffrerChaine(u"Poste");
    source.LibelleSaisi = utilisateurs.ChiffrerChaine(u"Mon poste");
    ABase.GetTable<TXiSourceConnexionConnue>()->CreerArticle(source);
  });
  const TCompteurs c = Fusionner(octets, kTout);
  // The model's name is built from the server's: "Lycée" becomes "Modèle Lycée". A result of 0
  // would mean that no model was created.
  const uint32_t modele = Base->GetTable<TXiModeleServeurDonnees>()->ChercherNumeroParNom(u"Modèle Lycée");
  ASSERT_NE(modele, 0u);
  const uint32_t prof = ParLogin(u"prof");
  const TXiModeleAffectationUtilisateur& modeles = *Base->GetTable<TXiModeleAffectationUtilisateur>();
  // Guards the [0] that follows; without the assertion an empty list would be indexed.
  ASSERT_EQ(modeles.GetNumerosParUtilisateur(prof).size(), 1u);
  const TypeModeleAffectationUtilisateur affectation = modeles.GetArticle(modeles.GetNumerosParUtilisateur(prof)[0]);
  EXPECT_EQ(affectation.NumeroModeleServeurDonnees, modele);
  EXPECT_EQ(affectation.NumeroGroupeUtilisateurs, Groupes().ChercherNumeroParNom(u"Profs"));
  // The imported assignment exists only as a model, so the table of real assignments must stay
  // empty.
  EXPECT_EQ(Base->GetTable<TXiAffectationUtilisateur>()->GetNbArticles(), 0);
  // The device of the user the import created, deciphered with this base's
  // keys.
  const TXiSourceConnexionConnue& sources = *Base->GetTable<TXiSourceConnexionConnue>();
  ASSERT_EQ(sources.GetNumerosParUtilisateur(prof).size(), 1u);
  const TypeSourceConnexionConnue source = sources.GetArticle(sources.GetNumerosParUtilisateur(prof)[0]);
  EXPECT_EQ(DechiffrerChaine(source.LibelleSaisi, Utilisateurs().GetFournisseurChiffreurs()), u"Mon poste");
  EXPECT_EQ(c.GroupesCrees, 1u);
  EXPECT_EQ(c.Crees, 1u);

  // Merged again: everything matches, nothing more is created.
  const TCompteurs encore = Fusionner(octets, kTout);
  EXPECT_EQ(encore.Crees, 0u);
  EXPECT_EQ(modeles.GetNbArticles(), 1);
  EXPECT_EQ(Base->GetTable<TXiModeleServeurDonnees>()->GetNbArticles(), 1);
}

TEST_F(ServiceImportBaseUtilisateurs, FamiliesAndRelationsComeByName) {
  const TOctets octets = FichierBase([](TBaseXiUTI& ABase) {
    TypeFamilleBU famille;
    // The identities 11 and 12 are chosen by hand so that the test can recognise the family after
    // the import, when its number may have changed.
    famille.GUID.D1 = 11;
    famille.Nom = u"Classes";
    famille.GenresFamilles = TypeGenresFamillesBU{GFBU_Utilisateur};
    const uint32_t numFamille = ABase.GetTable<TXiFamilleBU>()->CreerArticle(famille);
    TypeSousFamilleBU sousFamille;
    sousFamille.GUID.D1 = 12;
    sousFamille.Nom = u"6e A";
    sousFamille.NumeroFamille = numFamille;
    const uint32_t numSous = ABase.GetTable<TXiSousFamilleBU>()->CreerArticle(sousFamille);
    const uint32_t eleve =
        ABase.GetTable<TXiUtilisateur>()->CreerArticle(Utilisateur(u"eleve", u"Élève", u"Léa", {FU_UtilisateurBase}));
    // Comes last because it refers to the user, the family and the sub-family by the numbers just
    // returned.
    ABase.GetTable<TXiRelationFamilleBU>()->CreerArticle(
        TypeRelationFamilleBU{0, GFBU_Utilisateur, eleve, numFamille, numSous});
  });
  static_cast<void>(Fusionner(octets, kTout));
  const uint32_t eleve = ParLogin(u"eleve");
  const TXiRelationFamilleBU& relations = *Base->GetTable<TXiRelationFamilleBU>();
  ASSERT_EQ(relations.GetRelationsElement(GFBU_Utilisateur, eleve).size(), 1u);
  const TypeRelationFamilleBU relation =
      relations.GetArticle(relations.GetRelationsElement(GFBU_Utilisateur, eleve)[0]);
  // Follows the numbers stored in the relation through the receiving base's tables. Finding "6e A"
  // and identity 11 shows that they were translated from the file's numbers to this base's.
  EXPECT_EQ(Base->GetTable<TXiSousFamilleBU>()->GetArticle(relation.NumeroSousFamille).Nom, u"6e A");
  EXPECT_EQ(Base->GetTable<TXiFamilleBU>()->GetArticle(relation.NumeroFamille).GUID.D1, 11u);
}

TEST_F(ServiceImportBaseUtilisateurs, APolicyTakesTheImportedValuesAndKeepsItsIdentity) {
  TXiPolitiqueSecurite& politiques = *Base->GetTable<TXiPolitiqueSecurite>();
  TypePolitiqueSecurite politique;
  politique.GenreIndividuAuthentifiable = GIAU_Professeur;
  // The minimum length tells the two policies apart: 8 here, 14 in the file. The stored value
  // after each merge shows whether the imported one was taken.
  politique.TailleMinMotDePasse = 8;
  const uint32_t numero = politiques.CreerArticle(politique);
  // Read back from the stored article, since the local record was never given an identity by the
  // test.
  const uint32_t ident = politiques.GetArticle(numero).Ident;
  const TOctets octets = FichierBase([](TBaseXiUTI& ABase) {
    TypePolitiqueSecurite importee;
    importee.GenreIndividuAuthentifiable = GIAU_Professeur;
    importee.TailleMinMotDePasse = 14;
    ABase.GetTable<TXiPolitiqueSecurite>()->CreerArticle(importee);
    // The same record is reused with another kind. GIAU_Eleve has no policy created by this test
    // in the receiving base, so it covers the creation, while GIAU_Professeur covers the update.
    importee.GenreIndividuAuthentifiable = GIAU_Eleve;
    ABase.GetTable<TXiPolitiqueSecurite>()->CreerArticle(importee);
  });
  // Updating alone does not touch policies, so the length stays 8. The second call, with
  // OR_PolitiquesSecurite and nothing else, changes it to 14.
  static_cast<void>(Fusionner(octets, {OR_MettreAJour}));
  EXPECT_EQ(politiques.GetArticle(numero).TailleMinMotDePasse, 8);
  static_cast<void>(Fusionner(octets, {OR_PolitiquesSecurite}));
  EXPECT_EQ(politiques.GetArticle(numero).TailleMinMotDePasse, 14);
  EXPECT_EQ(politiques.GetArticle(numero).Ident, ident);
  // One policy updated in place and one created. A total of 3 would mean that the teacher's policy
  // had been added beside the existing one.
  EXPECT_EQ(politiques.GetNbArticles(), 2);
}

}  // namespace
}  // namespace ql::test_ServiceImportBaseUtilisateurs
