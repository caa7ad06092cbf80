// The data-server service and its twin on a real user base: the names,
// GUIDs and announcements of creations and copies, the caller made an
// administrator, the changes of the record, the deletions and their order
// through the sibling services, the application of a model, and the rights.
#include "controller/servicesuti/serveurs/ServiceServeurDonnees.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "framework/base/ChaineRessource.h"
#include "framework/serialisation/MetaInfo.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/servicesuti/serveurs/ServeursDonneesDeTest.h"

namespace ql::test_ServiceServeurDonnees {
namespace {

using test::TBancServeursDonnees;
using test::TJournalAppels;
using TPaires = std::vector<std::pair<uint32_t, uint32_t>>;

// Compared whole with the raised message, both for a caller who does not administer the server and
// for a session lacking the server right.
const String kDroitsInsuffisants = u"Droits insuffisants";
// Functions of a user who may join a GA_Admin group when option bit 1 is set. FU_UtilisateurBase
// alone is not enough there: the assignment then fails, as the rollback test relies on.
constexpr TypeFonctionsUtilisateur kPotentiel{FU_UtilisateurBase, FU_AdminBasePotentiel};
// Third argument of the expected state announcement for a server that has just been created and is
// therefore stopped.
const std::string kAnnonceArret = "[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]";

// The two journal lines expected for one creation, in order. Tests compare them with the whole
// journal, so a missing, extra or reordered announcement fails as well.
TJournalAppels AnnoncesCreation(uint32_t ANumero) {
  return {"SurModificationEtatServeurDonnees(" + std::to_string(ANumero) + ", #0, " + kAnnonceArret + ")",
          "SurChangementEtatServeursUTI()"};
}

// googletest builds a new fixture for each test, so every test starts with its own bench, and no
// name or number carries over from another.
class ServiceServeurDonnees : public ::testing::Test {
 public:
  // Opens a session with no particular user. A test that needs a caller, or other rights, opens a
  // session again before it uses the service.
  ServiceServeurDonnees() { Banc.OuvrirSession(); }

  TBancServeursDonnees Banc;
};

// Both "Sans nom" and "Sans nom (1)" are taken, so the first free name is "Sans nom (2)", used for
// the system and the published name alike.
TEST_F(ServiceServeurDonnees, CreerSansNomTakesTheFirstFreeDefaultNameAndAnnouncesItStopped) {
  // Servers made through the bench leave no line in Annonces: the final comparison expects only
  // the lines of the server created by the service.
  const uint32_t premier = Banc.CreerServeur(u"Sans nom");
  const uint32_t second = Banc.CreerServeur(u"Sans nom (1)");
  uint32_t numero = 0;
  Banc.Service->CreerSansNom(numero);
  ASSERT_NE(numero, 0u);
  const TypeServeurDonnees serveur = Banc.Serveur(numero);
  EXPECT_EQ(serveur.NomSysteme, u"Sans nom (2)");
  EXPECT_EQ(serveur.NomPublie, u"Sans nom (2)");
  EXPECT_EQ(serveur.ParametresPublication.PortTcpEcoute, 21201);
  EXPECT_EQ(serveur.Etat, ES_Arrete);
  EXPECT_FALSE(serveur.GUID.empty());
  EXPECT_NE(serveur.GUID, Banc.Serveur(premier).GUID);
  EXPECT_NE(serveur.GUID, Banc.Serveur(second).GUID);
  EXPECT_EQ(Banc.Annonces, AnnoncesCreation(numero));
}

TEST_F(ServiceServeurDonnees, CreerAvecGUIDKeepsAGivenTextAndDrawsAnUnusedOneForAnEmptyText) {
  const uint32_t existant = Banc.CreerServeur(u"Existant");
  uint32_t donne = 0;
  // The text is not a GUID and is stored unchanged: a given text is not validated.
  Banc.Service->CreerAvecGUID(u"pas un GUID", donne);
  EXPECT_EQ(Banc.Serveur(donne).GUID, u"pas un GUID");
  EXPECT_EQ(Banc.Serveur(donne).NomSysteme, u"Sans nom");
  uint32_t tire = 0;
  Banc.Service->CreerAvecGUID(u"", tire);
  const String guid = Banc.Serveur(tire).GUID;
  // Parsing the text and formatting it again must give the same text, which shows that the drawn
  // GUID is well formed and stored in canonical form.
  EXPECT_EQ(TGUID::DepuisTexte(guid).EnTexte(), guid);
  EXPECT_NE(guid, Banc.Serveur(existant).GUID);
  // The server created just before already holds "Sans nom", so this one gets the next free
  // number.
  EXPECT_EQ(Banc.Serveur(tire).NomSysteme, u"Sans nom (1)");
  EXPECT_EQ(Banc.Serveurs().ChercherNumeroParGUID(guid), tire);
}

TEST_F(ServiceServeurDonnees, TheCreatorBecomesAnAdministratorOnlyWhenAskedUnderOptionBitOne) {
  // One row is one combination of conditions. The caller is assigned only if he asks, bit 1 is
  // set, a user stands behind the session and a GA_Admin group exists; rows two to five each drop
  // one of these.
  struct TCas {
    const char* Nom;
    uint8_t Options2;
    bool AvecGroupesAdmin;
    bool Utilisateur;  // false: the application's session, no user behind it
    bool DevenirAdmin;
    bool Affecte;
  };
  const TCas cas[] = {
      {"asked, bit 1 set", kOptionBaseUTIAdministrateursPotentielsSeuls, true, true, true, true},
      {"not asked", kOptionBaseUTIAdministrateursPotentielsSeuls, true, true, false, false},
      {"bit 1 clear", 0, true, true, true, false},
      {"no user behind the session", kOptionBaseUTIAdministrateursPotentielsSeuls, true, false, true, false},
      {"no GA_Admin group in the base", kOptionBaseUTIAdministrateursPotentielsSeuls, false, true, true, false},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // The options are given to the bench's constructor, so each case needs a bench of its own; the
    // fixture's Banc is not used in this test.
    TBancServeursDonnees banc(c.Options2);
    uint32_t administrateurs = 0;
    // A group of another kind is created first, so taking the first group of the base whatever its
    // kind would give the wrong one.
    static_cast<void>(banc.Banc.CreerGroupe(u"Consultation", GA_Consult));
    if (c.AvecGroupesAdmin) {
      // Two GA_Admin groups exist and the expected one is Administrateurs, created second; taking
      // the first one created would fail.
      static_cast<void>(banc.Banc.CreerGroupe(u"Direction", GA_Admin));
      administrateurs = banc.Banc.CreerGroupe(u"Administrateurs", GA_Admin);
    }
    // The user is created even when the session has no user, so that row shows that the mere
    // presence of a potential administrator in the base assigns nobody.
    const uint32_t createur = banc.Banc.CreerUtilisateur(u"Dupont", kPotentiel);
    if (c.Utilisateur) {
      banc.OuvrirSessionUtilisateur(createur);
    } else {
      banc.OuvrirSession();
    }
    uint32_t numero = 0;
    banc.Service->Creer(u"Lycée", c.DevenirAdmin, numero);
    // The creation succeeds in each case: a condition that is not met skips the assignment without
    // raising an error.
    EXPECT_EQ(banc.Serveur(numero).NomSysteme, u"Lycée");
    // Pairs are (user, group). When no GA_Admin group was created, administrateurs stays 0, but
    // that row expects an empty list, so the 0 is never compared.
    EXPECT_EQ(banc.AffectationsDe(numero), (c.Affecte ? TPaires{{createur, administrateurs}} : TPaires{}));
  }
  // CreerSansNom asks it; CreerAvecGUID does not.
  TBancServeursDonnees banc;
  const uint32_t administrateurs = banc.Banc.CreerGroupe(u"Administrateurs", GA_Admin);
  const uint32_t createur = banc.Banc.CreerUtilisateur(u"Dupont", kPotentiel);
  banc.OuvrirSessionUtilisateur(createur);
  uint32_t sansNom = 0;
  uint32_t avecGUID = 0;
  banc.Service->CreerSansNom(sansNom);
  banc.Service->CreerAvecGUID(u"", avecGUID);
  EXPECT_EQ(banc.AffectationsDe(sansNom), (TPaires{{createur, administrateurs}}));
  EXPECT_EQ(banc.AffectationsDe(avecGUID), TPaires{});
}

TEST_F(ServiceServeurDonnees, APotentialAdministratorAdministersTheServersHeCreatesOrCopies) {
  const uint32_t administrateurs = Banc.Banc.CreerGroupe(u"Administrateurs", GA_Admin);
  const uint32_t createur = Banc.Banc.CreerUtilisateur(u"Dupont", kPotentiel);
  // The second argument gives the session a right bound to this user, so that the service checks
  // each server he touches, unlike the sessions opened without it.
  Banc.OuvrirSessionUtilisateur(createur, Banc.DroitAdministratif(createur));
  uint32_t numero = 0;
  Banc.Service->CreerSansNom(numero);
  EXPECT_EQ(Banc.AffectationsDe(numero), (TPaires{{createur, administrateurs}}));
  // Accepted because the creation has just made the caller an administrator of this server. It
  // also replaces the default name before the copy.
  Banc.Service->ModifierNomSysteme(numero, u"Lycée");
  uint32_t copie = 0;
  // With false the assignments of the source are not copied, so the pair found on the copy comes
  // from the caller being assigned as its creator.
  Banc.Service->Dupliquer(numero, false, copie);
  EXPECT_EQ(Banc.AffectationsDe(copie), (TPaires{{createur, administrateurs}}));
  // The grant lasted the calls only.
  IPtr<IInterface> volatil;
  // The session must no longer hold an IDroitGestionServeur extension once the calls are over; one
  // left behind would let the user go on to servers he does not administer.
  EXPECT_FALSE(
      Banc.Banc.Accesseur->Session->GetExtensionsVolatiles().TryGetNonType(IDroitGestionServeur::IID, volatil));
  // Made through the bench and not through the service, so the user gets no assignment on it and
  // copying it must be refused.
  const uint32_t autre = Banc.CreerServeur(u"Collège");
  uint32_t refuse = 0;
  EXPECT_EQ(MessageLeve([&] { Banc.Service->Dupliquer(autre, false, refuse); }), kDroitsInsuffisants);
  // Nor may he join a server he did not create.
  EXPECT_EQ(MessageLeve([&] {
              uint32_t affectation = 0;
              GetServiceBaseUTI<IServiceAffectationUtilisateur>(*Banc.Banc.Base)
                  ->AffecterUtilisateurAuGroupe(autre, createur, administrateurs, affectation);
            }),
            kDroitsInsuffisants);
}

TEST_F(ServiceServeurDonnees, ASingleServerBaseRefusesASecondServer) {
  // The mode is set on the table while it is still empty: the first creation passes and the second
  // is the one refused.
  Banc.Serveurs().SetModeMonoServeur(true);
  uint32_t premier = 0;
  Banc.Service->Creer(u"Unique", false, premier);
  EXPECT_NE(premier, 0u);
  uint32_t second = 0;
  EXPECT_EQ(MessageLeve([&] { Banc.Service->Creer(u"Second", false, second); }),
            u"Impossible de créer plusieurs serveurs données en mono serveur !");
  // The refusal leaves no half-made record behind.
  EXPECT_EQ(Banc.Serveurs().GetNbArticles(), 1);
}

TEST_F(ServiceServeurDonnees, CopiesTakeFreeSystemAndPublishedNamesIndependently) {
  const uint32_t administrateurs = Banc.Banc.CreerGroupe(u"Administrateurs", GA_Admin);
  const uint32_t modification = Banc.Banc.CreerGroupe(u"Modification", GA_Modif);
  const uint32_t source = Banc.CreerServeur(u"Lycée", u"Public");
  // Takes the published name "Public - Copie" but not the system name "Lycée - Copie", so that the
  // two numberings of the copies diverge.
  static_cast<void>(Banc.CreerServeur(u"Autre", u"Public - Copie"));
  TypeServeurDonnees original = Banc.Serveur(source);
  original.ParametresPublication.AdresseIPEcoute = u"10.0.0.5";
  original.ParametresPublication.PortTcpEcoute = 8080;
  original.ParametresPublication.Racine = u"kx";
  // Written straight to the table, with values the copies can be checked against. Like the bench's
  // creations, this adds nothing to Annonces.
  Banc.Serveurs().ModifierArticle(source, original);
  const uint32_t eleve = Banc.Banc.CreerUtilisateur(u"Eleve", {FU_UtilisateurBase});
  static_cast<void>(Banc.Affecter(source, eleve, modification));
  const uint32_t createur = Banc.Banc.CreerUtilisateur(u"Dupont", kPotentiel);
  Banc.OuvrirSessionUtilisateur(createur);

  uint32_t premiere = 0;
  uint32_t seconde = 0;
  // First copy: "Lycée - Copie" is free and taken as is, while "Public - Copie" is held by the
  // other server, which gives "Public - Copie (2)". Copies are numbered from 2, whereas default
  // names are numbered from 1.
  Banc.Service->Dupliquer(source, false, premiere);
  // Second copy: the first one now holds "Lycée - Copie" and "Public - Copie (2)", hence (2) for
  // the system name and (3) for the published one. True also copies the assignments.
  Banc.Service->Dupliquer(source, true, seconde);

  EXPECT_EQ(Banc.Serveur(premiere).NomSysteme, u"Lycée - Copie");
  EXPECT_EQ(Banc.Serveur(premiere).NomPublie, u"Public - Copie (2)");
  EXPECT_EQ(Banc.Serveur(seconde).NomSysteme, u"Lycée - Copie (2)");
  EXPECT_EQ(Banc.Serveur(seconde).NomPublie, u"Public - Copie (3)");
  for (const uint32_t copie : {premiere, seconde}) {
    const TypeServeurDonnees serveur = Banc.Serveur(copie);
    EXPECT_EQ(serveur.ParametresPublication.AdresseIPEcoute, u"10.0.0.5");
    EXPECT_EQ(serveur.ParametresPublication.PortTcpEcoute, 8080);
    EXPECT_EQ(serveur.ParametresPublication.Racine, u"kx");
    // The publication settings are copied, but the GUID must be new, since it identifies one
    // server.
    EXPECT_NE(serveur.GUID, original.GUID);
    EXPECT_EQ(serveur.Etat, ES_Arrete);
  }
  EXPECT_NE(Banc.Serveur(premiere).GUID, Banc.Serveur(seconde).GUID);
  EXPECT_EQ(Banc.AffectationsDe(premiere), (TPaires{{createur, administrateurs}}));
  // The comparison depends on order: the assignment copied from the source comes first, then that
  // of the caller.
  EXPECT_EQ(Banc.AffectationsDe(seconde), (TPaires{{eleve, modification}, {createur, administrateurs}}));
  // The journal must hold the two lines of the first copy followed by those of the second, four in
  // all.
  TJournalAppels annonces = AnnoncesCreation(premiere);
  for (const std::string& ligne : AnnoncesCreation(seconde)) annonces.push_back(ligne);
  EXPECT_EQ(Banc.Annonces, annonces);
}

TEST_F(ServiceServeurDonnees, ACopyWhoseSiblingFailsIsRolledBack) {
  static_cast<void>(Banc.Banc.CreerGroupe(u"Administrateurs", GA_Admin));
  const uint32_t source = Banc.CreerServeur(u"Lycée");
  // Bit 1 set: a user who is no potential administrator cannot join a
  // GA_Admin group, so the creator's assignment fails.
  const uint32_t createur = Banc.Banc.CreerUtilisateur(u"Dupont", {FU_UtilisateurBase});
  Banc.OuvrirSessionUtilisateur(createur);
  uint32_t copie = 0;
  EXPECT_EQ(MessageLeve([&] { Banc.Service->Dupliquer(source, false, copie); }),
            u"Utilisateur non administrateur !!!");
  // The copy's record is created before the assignment fails, so its absence shows that the whole
  // operation is undone and not just the last step.
  EXPECT_EQ(Banc.Serveurs().ChercherNumeroParNomSysteme(u"Lycée - Copie"), 0u);
  EXPECT_EQ(Banc.Serveurs().GetNbArticles(), 1);
  // Nothing may be announced for a server that no longer exists after the failure.
  EXPECT_EQ(Banc.Annonces, TJournalAppels{});
}

TEST_F(ServiceServeurDonnees, TheAdministratorsGroupLessBaseCopiesWithoutAssigningTheCaller) {
  const uint32_t source = Banc.CreerServeur(u"Lycée");
  Banc.OuvrirSessionUtilisateur(Banc.Banc.CreerUtilisateur(u"Dupont", kPotentiel));
  uint32_t copie = 0;
  // Copying the assignments is asked, but the source has none, and with no GA_Admin group the
  // caller is not added either. The copy still succeeds.
  Banc.Service->Dupliquer(source, true, copie);
  EXPECT_EQ(Banc.Serveur(copie).NomSysteme, u"Lycée - Copie");
  EXPECT_EQ(Banc.AffectationsDe(copie), TPaires{});
}

TEST_F(ServiceServeurDonnees, RenamingFollowsThePublishedNameOnlyWhenItIsADefaultName) {
  // Attendu "Lycée" means that the published name follows the new system name; otherwise it is the
  // published name left as it was.
  struct TCas {
    const char16_t* NomPublie;
    const char16_t* Attendu;
  };
  // The default name must stand at the start, which rules out "Le Sans nom (3)", and a bracketed
  // number must be digits, which rules out "(x)". Text after the number is accepted, as in "Sans
  // nom (12) bis". An empty name stays empty.
  const TCas cas[] = {
      {u"Sans nom", u"Lycée"},           {u"Sans nom (3)", u"Lycée"},
      {u"Sans nom (12) bis", u"Lycée"},  {u"Mon planning", u"Mon planning"},
      {u"Sans nom (x)", u"Sans nom (x)"}, {u"Le Sans nom (3)", u"Le Sans nom (3)"},
      {u"", u""},
  };
  int32_t i = 0;
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.NomPublie));
    // The case number keeps the system names distinct within the one base that all the cases
    // share.
    const uint32_t numero = Banc.CreerServeur(u"Serveur " + Format(u"%d", ++i), c.NomPublie);
    Banc.Service->ModifierNomSysteme(numero, u"Lycée " + Format(u"%d", i));
    EXPECT_EQ(Banc.Serveur(numero).NomSysteme, u"Lycée " + Format(u"%d", i));
    // Adds the case number to the expected name when it has to follow: case 2 expects "Lycée 2",
    // case 4 keeps "Mon planning".
    const String attendu = c.Attendu == String(u"Lycée") ? u"Lycée " + Format(u"%d", i) : String(c.Attendu);
    EXPECT_EQ(Banc.Serveur(numero).NomPublie, attendu);
  }
}

// A translation of the default name holding metacharacters.
class TTraducteurNomParDefaut : public ITraducteurRessources {
 public:
  // Installs the object as the translator for as long as it lives. The destructor puts null back,
  // so the translation does not reach other tests even if an assertion ends this one early.
  TTraducteurNomParDefaut() { InstallerTraducteurRessources(this); }
  ~TTraducteurNomParDefaut() override { InstallerTraducteurRessources(nullptr); }
  // Not copyable: destroying a copy would uninstall the translator while the first object is still
  // in use.
  TTraducteurNomParDefaut(const TTraducteurNomParDefaut&) = delete;
  TTraducteurNomParDefaut& operator=(const TTraducteurNomParDefaut&) = delete;
  bool Traduire(const char* ACle, String& ATexte) const override {
    // Answers for the default name's key alone. For any other key it returns false and leaves
    // ATexte untouched.
    if (std::string(ACle) != ServiceServeurDonnees_RS_SansNom.Cle) return false;
    ATexte = u"Plan (n.d.)";
    return true;
  }
};

TEST_F(ServiceServeurDonnees, ATranslatedDefaultNameIsMatchedLiterally) {
  // Must be declared before the first call of the service, because the default name is looked up
  // both when creating and when renaming.
  const TTraducteurNomParDefaut traducteur;
  uint32_t numero = 0;
  Banc.Service->CreerSansNom(numero);
  EXPECT_EQ(Banc.Serveur(numero).NomPublie, u"Plan (n.d.)");
  Banc.Service->ModifierNomSysteme(numero, u"Lycée");
  EXPECT_EQ(Banc.Serveur(numero).NomPublie, u"Lycée");
  struct TCas {
    const char16_t* NomPublie;
    bool Suit;
  };
  // The first row shows that the numbered form is still recognised when the translated name itself
  // holds brackets and dots.
  const TCas cas[] = {
      {u"Plan (n.d.) (2)", true},
      // Would match were the name taken as a pattern: "." any character,
      // the brackets a group.
      {u"Plan nXdX (2)", false},
      {u"Plan (nXdX) (2)", false},
  };
  int32_t i = 0;
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.NomPublie));
    const uint32_t serveur = Banc.CreerServeur(u"Serveur " + Format(u"%d", ++i), c.NomPublie);
    Banc.Service->ModifierNomSysteme(serveur, u"Lycée " + Format(u"%d", i));
    EXPECT_EQ(Banc.Serveur(serveur).NomPublie, c.Suit ? u"Lycée " + Format(u"%d", i) : String(c.NomPublie));
  }
}

TEST_F(ServiceServeurDonnees, EachChangeStoresItsFieldTrimmedOrAsGiven) {
  const uint32_t numero = Banc.CreerServeur(u"Lycée", u"Public");
  // Holds spaces, a tab, a carriage return and a line feed, so trimming spaces alone would not be
  // enough.
  const String entoure = u" \t10.0.0.5\r\n ";
  using TChamp = std::function<String(const TypeServeurDonnees&)>;
  struct TCas {
    const char* Nom;
    // Captures the test's variables by reference and runs in the loop, not when the table is
    // built.
    std::function<void()> Modifier;
    TChamp Champ;
    String Attendu;
  };
  const TCas cas[] = {
      {"listen address", [&] { Banc.Service->ModifierAdresseIpEcoute(numero, entoure); },
       [](const TypeServeurDonnees& s) { return s.ParametresPublication.AdresseIPEcoute; }, u"10.0.0.5"},
      {"administration address", [&] { Banc.Service->ModifierAdresseIpEcouteAdmin(numero, entoure); },
       [](const TypeServeurDonnees& s) { return s.ParametresPublication.AdresseIPEcouteAdmin; }, u"10.0.0.5"},
      {"station name", [&] { Banc.Service->ModifierNomMachineLocale(numero, u"  poste-01 \t"); },
       [](const TypeServeurDonnees& s) { return s.ParametresPublication.NomMachineLocal; }, u"poste-01"},
      {"public address, not normalised", [&] { Banc.Service->ModifierAdressePublique(numero, u" HTTP://Ecole.FR "); },
       [](const TypeServeurDonnees& s) { return s.ParametresPublication.AdressePublique; }, u"HTTP://Ecole.FR"},
      {"published name keeps its spaces", [&] { Banc.Service->ModifierNomPublie(numero, u"  Lycée  "); },
       [](const TypeServeurDonnees& s) { return s.NomPublie; }, u"  Lycée  "},
      {"base file as given", [&] { Banc.Async->ModifierNomBaseAssociee(numero, u" Lycée.pln "); },
       [](const TypeServeurDonnees& s) { return s.FichierBase; }, u" Lycée.pln "},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    c.Modifier();
    // Reads the record again from the table, so the value compared is the stored one.
    EXPECT_EQ(c.Champ(Banc.Serveur(numero)), c.Attendu);
  }
  Banc.Service->ModifierPortTcpEcoute(numero, 8080);
  Banc.Service->ModifierPortTcpEcouteAdmin(numero, 8081);
  Banc.Service->ModifierPortTcpPublic(numero, 443);
  // Unlike the single addresses, the elements of the list are stored with their surrounding
  // spaces.
  Banc.Service->ModifierAdressesIpLocales(numero, {u" 10.0.0.5", u"fe80::1 "});
  // Read once after the four changes, which also shows that a change does not overwrite the fields
  // set by the previous ones.
  const TypeParametresPublication parametres = Banc.Serveur(numero).ParametresPublication;
  EXPECT_EQ(parametres.PortTcpEcoute, 8080);
  EXPECT_EQ(parametres.PortTcpAdmin, 8081);
  EXPECT_EQ(parametres.PortTcpPublic, 443);
  EXPECT_EQ(parametres.AdressesIPLocale, (std::vector<String>{u" 10.0.0.5", u"fe80::1 "}));
  // Only one server was created in this base, so this number names no record and the change must
  // raise instead of creating one.
  uint32_t absent = numero + 100;
  EXPECT_THROW(Banc.Service->ModifierPortTcpEcoute(absent, 1), EExceptionArticleInexistant);
}

TEST_F(ServiceServeurDonnees, TheHostStationAssociationIsRemovedOnlyFromAStoppedServer) {
  for (const TypeEtatServeur etat : {ES_Arrete, ES_Lance, ES_EnService}) {
    SCOPED_TRACE(static_cast<int>(etat));
    const uint32_t numero = Banc.CreerServeur(u"Serveur " + Format(u"%d", static_cast<int>(etat)), u"", etat);
    // Gives the association something to remove. Setting the station name and addresses is
    // accepted in all three states; only the removal depends on the state.
    Banc.Service->ModifierNomMachineLocale(numero, u"poste-01");
    Banc.Service->ModifierAdressesIpLocales(numero, {u"10.0.0.5"});
    if (etat == ES_Arrete) {
      Banc.Service->SupprimerAssociationPosteHote(numero);
      EXPECT_EQ(Banc.Serveur(numero).ParametresPublication.NomMachineLocal, u"");
      EXPECT_TRUE(Banc.Serveur(numero).ParametresPublication.AdressesIPLocale.empty());
    } else {
      EXPECT_EQ(MessageLeve([&] { Banc.Service->SupprimerAssociationPosteHote(numero); }),
                u"Impoosible de supprimer l'association au poste hôte si le Serveur n'est pas arrêté");
      EXPECT_EQ(Banc.Serveur(numero).ParametresPublication.NomMachineLocal, u"poste-01");
    }
  }
}

// A data server holding one of each kind of dependent record.
class ServiceServeurDonneesSuppression : public ServiceServeurDonnees {
 public:
  // The base fixture is built first, so the bench and its session are ready when the group and
  // users are created here.
  ServiceServeurDonneesSuppression() {
    Groupe = Banc.Banc.CreerGroupe(u"Modification", GA_Modif);
    Utilisateurs[0] = Banc.Banc.CreerUtilisateur(u"Dupont");
    Utilisateurs[1] = Banc.Banc.CreerUtilisateur(u"Durand");
  }
  // The server with two assignments, one secondary server, one sending
  // identity and its sender information; the journal watches the tables.
  uint32_t ServeurGarni(const String& ANom, TypeEtatServeur AEtat = ES_Arrete) {
    TBaseXiUTI& base = *Banc.Banc.Base;
    const uint32_t serveur = Banc.CreerServeur(ANom, u"", AEtat);
    static_cast<void>(Banc.Affecter(serveur, Utilisateurs[0], Groupe));
    static_cast<void>(Banc.Affecter(serveur, Utilisateurs[1], Groupe));
    // ANom goes into the secondary server's identifier, as into the account's login below, so that
    // several furnished servers can share one base.
    static_cast<void>(base.GetTable<TXiServeurSecondaire>()->CreerArticle(
        TBaseUtilisateursDeTest::ServeurSecondaire(u"{S-" + ANom + u"}", ANom, GSS_ServeurHttp, serveur)));
    const uint32_t identite = base.GetTable<TXiUtilisateurServeurDonnees>()->CreerArticle(
        TypeUtilisateurServeurDonnees{0, TGUID::DepuisTexte(TQLFactoryGUID::CreateGUID()), u"Secrétariat", serveur});
    const uint32_t compte = base.GetTable<TXiCompteExpediteur>()->CreerArticle(TypeCompteExpediteur{
        0, TypeLoginOffusque(u"sd@exemple.fr" + ANom), base.ChiffrerChaine(u"sd@exemple.fr" + ANom), {}, false});
    TXiInformationsExpediteur& informations = *base.GetTable<TXiInformationsExpediteur>();
    TypeInformationsExpediteur information = informations.NouveauContenu();
    // Ties together the account, the sending identity and the server; this is why the record has
    // to be deleted before the identity it refers to.
    information.NumeroCompteExpediteur = compte;
    information.NumeroUtilisateur = identite;
    information.GenreUtilisateur = GU_ServeurDonnees;
    information.NumeroServeurDonnees = serveur;
    static_cast<void>(informations.CreerArticle(information));
    return serveur;
  }
  // To be called after ServeurGarni. All the spies write to the same Journal, which is what makes
  // the order of deletions comparable between tables.
  void Surveiller() {
    TBaseXiUTI& base = *Banc.Banc.Base;
    Espions = {
        Creer<test::TJournalSuppressionsXi>(*base.GetTable<TXiAffectationUtilisateur>(), "affectation", Journal),
        Creer<test::TJournalSuppressionsXi>(*base.GetTable<TXiServeurSecondaire>(), "secondaire", Journal),
        Creer<test::TJournalSuppressionsXi>(*base.GetTable<TXiInformationsExpediteur>(), "information", Journal),
        Creer<test::TJournalSuppressionsXi>(*base.GetTable<TXiUtilisateurServeurDonnees>(), "identite", Journal),
        Creer<test::TJournalSuppressionsXi>(*base.GetTable<TXiServeurDonnees>(), "serveur", Journal),
    };
    for (const auto& espion : Espions) espion->Installer();
  }
  // The body runs before the members and the base fixture are destroyed, so the tables still exist
  // when the spies are withdrawn. Without a call to Surveiller the list is empty and nothing
  // happens.
  ~ServiceServeurDonneesSuppression() override {
    for (const auto& espion : Espions) espion->Retirer();
  }
  // The table names of the journal's lines, in order.
  std::vector<std::string> Tables() const {
    std::vector<std::string> tables;
    // Keeps what precedes the first space: "serveur 12" gives "serveur". A line without a space
    // would be kept whole.
    for (const std::string& ligne : Journal) tables.push_back(ligne.substr(0, ligne.find(' ')));
    return tables;
  }

  uint32_t Groupe = 0;
  uint32_t Utilisateurs[2] = {};
  // Declared before Espions, hence destroyed after them, so the spies do not outlive the journal
  // they write to.
  TJournalAppels Journal;
  std::vector<IPtr<test::TJournalSuppressionsXi>> Espions;
};

TEST_F(ServiceServeurDonneesSuppression, AStoppedServerLosesItsDependentsBeforeItsRecord) {
  const uint32_t serveur = ServeurGarni(u"Lycée");
  Surveiller();
  Banc.Service->Supprimer(serveur);
  // Records that refer to others go first: the sender information before the identity, and the
  // server last. The two assignments give two lines.
  EXPECT_EQ(Tables(), (std::vector<std::string>{"affectation", "affectation", "secondaire", "information",
                                                "identite", "serveur"}));
  EXPECT_EQ(Journal.back(), "serveur " + std::to_string(serveur));
  EXPECT_EQ(Banc.Secondaires.size(), 1u);
  EXPECT_EQ(Banc.Serveurs().Contenu(serveur), nullptr);
}

TEST_F(ServiceServeurDonneesSuppression, ALaunchedServerIsNotDeleted) {
  for (const TypeEtatServeur etat : {ES_Lance, ES_EnService}) {
    const uint32_t serveur = ServeurGarni(u"Lycée " + Format(u"%d", static_cast<int>(etat)), etat);
    EXPECT_EQ(MessageLeve([&] { Banc.Service->Supprimer(serveur); }),
              u"Suppression impossible : ce planning est utilisé");
    // The refusal must cost nothing: the record and both assignments are still there, and no
    // secondary server was deleted.
    EXPECT_NE(Banc.Serveurs().Contenu(serveur), nullptr);
    EXPECT_EQ(Banc.AffectationsDe(serveur).size(), 2u);
  }
  EXPECT_TRUE(Banc.Secondaires.empty());
}

TEST_F(ServiceServeurDonneesSuppression, SupprimerTableauDeletesTheStoppedOneAndRaisesNothing) {
  const uint32_t lance = ServeurGarni(u"Lancé", ES_Lance);
  const uint32_t arrete = ServeurGarni(u"Arrêté");
  // The launched server comes first, so its refusal must not stop the deletion of the next one. An
  // exception leaving the call would fail the test.
  Banc.Service->SupprimerTableau({lance, arrete});
  EXPECT_NE(Banc.Serveurs().Contenu(lance), nullptr);
  EXPECT_EQ(Banc.Serveurs().Contenu(arrete), nullptr);
}

TEST_F(ServiceServeurDonnees, AppliquerUnModeleLeavesExactlyTheModelsAssignments) {
  const uint32_t modification = Banc.Banc.CreerGroupe(u"Modification", GA_Modif);
  const uint32_t consultation = Banc.Banc.CreerGroupe(u"Consultation", GA_Consult);
  const uint32_t serveur = Banc.CreerServeur(u"Lycée");
  const uint32_t a = Banc.Banc.CreerUtilisateur(u"A");
  const uint32_t b = Banc.Banc.CreerUtilisateur(u"B");
  const uint32_t c = Banc.Banc.CreerUtilisateur(u"C");
  // Three situations in one run: A is in a group other than the model's, C is absent from the
  // model and B is not yet assigned. A must change group, C must go and B must be added.
  static_cast<void>(Banc.Affecter(serveur, a, consultation));
  static_cast<void>(Banc.Affecter(serveur, c, modification));
  TBaseXiUTI& base = *Banc.Banc.Base;
  const uint32_t modele = base.GetTable<TXiModeleServeurDonnees>()->CreerArticle(TypeModeleServeurDonnees{0, u"M"});
  TXiModeleAffectationUtilisateur& modeles = *base.GetTable<TXiModeleAffectationUtilisateur>();
  static_cast<void>(modeles.CreerArticle(TypeModeleAffectationUtilisateur{0, modele, modification, a, false}));
  static_cast<void>(modeles.CreerArticle(TypeModeleAffectationUtilisateur{0, modele, consultation, b, false}));
  Banc.Service->AppliquerUnModele(serveur, modele);
  TPaires paires = Banc.AffectationsDe(serveur);
  // The order of assignment is not part of the expectation. Pairs sort by user number, and the
  // expected list counts on A, created first, having the lower one.
  std::sort(paires.begin(), paires.end());
  EXPECT_EQ(paires, (TPaires{{a, modification}, {b, consultation}}));
  // A model without assignments leaves none.
  const uint32_t vide = base.GetTable<TXiModeleServeurDonnees>()->CreerArticle(TypeModeleServeurDonnees{0, u"Vide"});
  Banc.Service->AppliquerUnModele(serveur, vide);
  EXPECT_EQ(Banc.AffectationsDe(serveur), TPaires{});
}

TEST_F(ServiceServeurDonnees, AUserWhoDoesNotAdministerTheServerIsRefusedEveryChange) {
  const uint32_t administrateurs = Banc.Banc.CreerGroupe(u"Administrateurs", GA_Admin);
  const uint32_t modification = Banc.Banc.CreerGroupe(u"Modification", GA_Modif);
  const uint32_t serveur = Banc.CreerServeur(u"Lycée", u"Public");
  const uint32_t autre = Banc.CreerServeur(u"Collège");
  // A real model, so that AppliquerUnModele is refused for want of rights and not because the
  // model does not exist.
  const uint32_t modele = Banc.Banc.Base->GetTable<TXiModeleServeurDonnees>()->CreerArticle(
      TypeModeleServeurDonnees{0, u"M"});
  const uint32_t acteur = Banc.Banc.CreerUtilisateur(u"Dupont", kPotentiel);
  // A modifier here, an administrator elsewhere only.
  static_cast<void>(Banc.Affecter(serveur, acteur, modification));
  static_cast<void>(Banc.Affecter(autre, acteur, administrateurs));
  Banc.OuvrirSessionUtilisateur(acteur, Banc.DroitAdministratif(acteur));
  IServiceServeurDonnees& s = *Banc.Service;
  uint32_t numero = 0;
  // The change operations of the service, and the twin's change of base file, each paired with a
  // name for the failure trace. They run in the loop below, against the same server.
  const std::pair<const char*, std::function<void()>> operations[] = {
      {"Dupliquer", [&] { s.Dupliquer(serveur, true, numero); }},
      {"ModifierNomSysteme", [&] { s.ModifierNomSysteme(serveur, u"X"); }},
      {"ModifierNomPublie", [&] { s.ModifierNomPublie(serveur, u"X"); }},
      {"ModifierAdresseIpEcoute", [&] { s.ModifierAdresseIpEcoute(serveur, u"1.2.3.4"); }},
      {"ModifierPortTcpEcoute", [&] { s.ModifierPortTcpEcoute(serveur, 1); }},
      {"ModifierAdresseIpEcouteAdmin", [&] { s.ModifierAdresseIpEcouteAdmin(serveur, u"1.2.3.4"); }},
      {"ModifierPortTcpEcouteAdmin", [&] { s.ModifierPortTcpEcouteAdmin(serveur, 1); }},
      {"ModifierAdressesIpLocales", [&] { s.ModifierAdressesIpLocales(serveur, {u"1.2.3.4"}); }},
      {"ModifierNomMachineLocale", [&] { s.ModifierNomMachineLocale(serveur, u"X"); }},
      {"ModifierAdressePublique", [&] { s.ModifierAdressePublique(serveur, u"X"); }},
      {"ModifierPortTcpPublic", [&] { s.ModifierPortTcpPublic(serveur, 1); }},
      {"SupprimerAssociationPosteHote", [&] { s.SupprimerAssociationPosteHote(serveur); }},
      {"Supprimer", [&] { s.Supprimer(serveur); }},
      {"AppliquerUnModele", [&] { s.AppliquerUnModele(serveur, modele); }},
      {"ModifierNomBaseAssociee", [&] { Banc.Async->ModifierNomBaseAssociee(serveur, u"X"); }},
  };
  // Kept from before the attempts, to check afterwards that the refused operations wrote nothing.
  const TypeServeurDonnees avant = Banc.Serveur(serveur);
  for (const auto& [nom, operation] : operations) {
    SCOPED_TRACE(nom);
    EXPECT_EQ(MessageLeve(operation), kDroitsInsuffisants);
  }
  // SupprimerTableau leaves the refusal unreported.
  s.SupprimerTableau({serveur});
  const TypeServeurDonnees apres = Banc.Serveur(serveur);
  EXPECT_EQ(apres.NomSysteme, avant.NomSysteme);
  EXPECT_EQ(apres.NomPublie, avant.NomPublie);
  EXPECT_EQ(apres.FichierBase, avant.FichierBase);
  EXPECT_EQ(apres.ParametresPublication.PortTcpEcoute, avant.ParametresPublication.PortTcpEcoute);
  // Still two servers: the refused copy created none, and neither Supprimer nor SupprimerTableau
  // removed one.
  EXPECT_EQ(Banc.Serveurs().GetNbArticles(), 2);
  EXPECT_EQ(Banc.AffectationsDe(serveur), (TPaires{{acteur, modification}}));
  // The same user changes the server it administers.
  s.ModifierNomPublie(autre, u"Public collège");
  EXPECT_EQ(Banc.Serveur(autre).NomPublie, u"Public collège");
}

TEST_F(ServiceServeurDonnees, ASessionWithoutTheServerRightIsRefusedEverything) {
  const uint32_t serveur = Banc.CreerServeur(u"Lycée");
  test::TDroitsSessionUtilisateursDeTest droits;
  droits.GestionServeur = false;
  // Replaces the session opened by the fixture's constructor with one that lacks the server right.
  Banc.OuvrirSession(droits);
  uint32_t numero = 0;
  // Here SupprimerTableau does raise. Without the session's right the whole call is refused,
  // whereas a refusal concerning one server of the list is passed over in silence.
  EXPECT_EQ(MessageLeve([&] { Banc.Service->SupprimerTableau({serveur}); }), kDroitsInsuffisants);
  EXPECT_EQ(MessageLeve([&] { Banc.Service->CreerSansNom(numero); }), kDroitsInsuffisants);
  EXPECT_EQ(MessageLeve([&] { Banc.Async->ModifierNomBaseAssociee(serveur, u"X"); }), kDroitsInsuffisants);
  EXPECT_NE(Banc.Serveurs().Contenu(serveur), nullptr);
  EXPECT_EQ(Banc.Serveurs().GetNbArticles(), 1);
  // The refused creation must not announce anything either.
  EXPECT_TRUE(Banc.Annonces.empty());
}

}  // namespace
}  // namespace ql::test_ServiceServeurDonnees
