// The user service's contact data and outside identifiers on a real user
// base: what each operation stores, how the identifiers of the three
// federated sources are refused, kept or cleared, and that none of these
// operations announces a resynchronisation need.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <span>
#include <tuple>
#include <vector>

#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/servicesuti/utilisateurs/ServiceUtilisateurDeTest.h"

namespace ql::test_ServiceUtilisateurCoordonnees {
namespace {

using test::TBancUtilisateursDeTest;

// One identifier record: user, source, clear identifier.
using TypeLigneSourceCoord = std::tuple<uint32_t, TypeSrcIdentifiant, String>;

// A number that none of the users created here gets. Operations on one user answer it with
// EExceptionArticleInexistant, and operations on an array must pass over it.
constexpr uint32_t kUtilisateurAbsent = 999;

// What the contact operations write of a user.
auto CoordonneesDe(const TypeUtilisateur& AUtilisateur) {
  // make_tuple copies the values, so a result taken before an operation can be compared with one
  // taken after it. The outside identifiers are not among them: they live in a table of their own,
  // read by Lignes().
  return std::make_tuple(AUtilisateur.Adresse1, AUtilisateur.Adresse2, AUtilisateur.Adresse3, AUtilisateur.Adresse4,
                         AUtilisateur.CodePostal, AUtilisateur.NumeroVille, AUtilisateur.NumeroRegion,
                         AUtilisateur.NumeroPays, AUtilisateur.Email, AUtilisateur.TelephoneFixe,
                         AUtilisateur.TelephonePortable);
}

// googletest builds a new fixture for each test, so records never pass from one test to another.
// Within a test nothing is reset, which is why the loops over sources empty the identifier table
// themselves.
class ServiceUtilisateurCoordonnees : public ::testing::Test {
 public:
  ServiceUtilisateurCoordonnees() {
    Banc.OuvrirSession();
    Dupont = Banc.CreerUtilisateur(u"Dupont");
    Martin = Banc.CreerUtilisateur(u"Martin");
  }

  TXiIdSourceIdentifiant& Sources() const { return *Banc.Base->GetTable<TXiIdSourceIdentifiant>(); }
  // Writes the record straight into the table, without going through the service, so a test can
  // set up a state whatever the service would have checked or refused.
  uint32_t Poser(uint32_t AUtilisateur, TypeSrcIdentifiant ASource, StringView AIdentifiant) {
    return Sources().CreerArticle(TypeIdSourceIdentifiant{0, AUtilisateur, ASource, TypeLoginOffusque(AIdentifiant)});
  }
  // The table's content as a set: the order of records does not count and their numbers are
  // dropped. A record deleted and created again with the same content therefore looks unchanged
  // here; a test that cares must compare ChercherNumero as well.
  std::set<TypeLigneSourceCoord> Lignes() const {
    std::set<TypeLigneSourceCoord> lignes;
    for (const uint32_t numero : Sources().GetNumerosArticles()) {
      const TypeIdSourceIdentifiant article = Sources().GetArticle(numero);
      lignes.emplace(article.NumeroUtilisateur, article.SourceIdentifiant, article.Identifiant.GetValeur());
    }
    return lignes;
  }
  String Clair(const TypeChaineChiffree& AValeur) const { return Banc.Base->DechiffrerChaine(AValeur); }
  IFournisseurChiffreurs& Fournisseur() const { return Banc.Base->GetFournisseurChiffreurs(); }

  TBancUtilisateursDeTest Banc;
  uint32_t Dupont = 0;
  uint32_t Martin = 0;
};

// The single-user operations of one federated source.
struct TSourceCoordDeTest {
  const char* Nom;
  TypeSrcIdentifiant Source;
  // Called as (*Banc.Service.*source.Modifier)(...). The outer parentheses are required, because a
  // call binds tighter than the .* operator.
  void (TServiceUtilisateur::*Modifier)(uint32_t, const String&);
  void (TServiceUtilisateur::*EffacerTableau)(std::span<const uint32_t>);
};
// The refusal test reads its messages by position in this array, so a source added or moved here
// needs the same change in kMessages. The directory source is not listed: it follows other rules
// and has tests of its own.
const TSourceCoordDeTest kSourcesCoord[] = {
    {"CAS", SI_Cas, &TServiceUtilisateur::ModifierIdentifiantCAS, &TServiceUtilisateur::EffacerIdentifiantCASTableau},
    {"ADFS", SI_WsFed, &TServiceUtilisateur::ModifierIdentifiantADFS,
     &TServiceUtilisateur::EffacerIdentifiantADFSTableau},
    {"SAML", SI_Saml, &TServiceUtilisateur::ModifierIdentifiantSAML,
     &TServiceUtilisateur::EffacerIdentifiantSAMLTableau},
};

// Each refusal, from the smallest table that raises it, in the words of
// its source; the table is left as it was and the identifier never named.
TEST_F(ServiceUtilisateurCoordonnees, IdentifierChangesRefuseWithTheMessagesOfTheirSource) {
  // One row for each entry of kSourcesCoord, in the same order. The first column is the refusal
  // when the user already holds another value, the second when another user holds the value.
  const char16_t* const kMessages[][2] = {
      {u"Modification de l'identifiant CAS interdite car une valeur est déjà renseignée",
       u"Modification de l'identifiant CAS interdite car déjà affecté à un autre utilisateur"},
      {u"Modification de l'identifiant ADFS interdite car une valeur est déjà renseignée",
       u"Modification de l'identifiant ADFS interdite car déjà affecté à un autre utilisateur"},
      {u"Modification de l'identifiant SAML interdite car une valeur est déjà renseignée",
       u"Modification de l'identifiant SAML interdite car déjà affecté à un autre utilisateur"},
  };
  for (size_t i = 0; i < std::size(kSourcesCoord); ++i) {
    const TSourceCoordDeTest& source = kSourcesCoord[i];
    SCOPED_TRACE(source.Nom);
    // Table prepares the records of the case. Its lambdas capture by reference, which holds
    // because they run within the same turn of the loop that declares them.
    struct TCas {
      const char* Nom;
      std::function<void()> Table;
      const char16_t* Valeur;
      const char16_t* Message;
    };
    // Both columns of kMessages are reached. In the last case "JDûpont" is refused against a
    // stored "jdupont", so the search for another holder ignores case and accents.
    const TCas cas[] = {
        {"another value while one is stored", [&] { Poser(Dupont, source.Source, u"jdupont"); }, u"jean.dupont",
         kMessages[i][0]},
        {"a value another user holds", [&] { Poser(Martin, source.Source, u"jdupont"); }, u"jdupont", kMessages[i][1]},
        {"a value another user holds, in other case and accents", [&] { Poser(Martin, source.Source, u"jdupont"); },
         u"JDûpont", kMessages[i][1]},
    };
    for (const TCas& c : cas) {
      SCOPED_TRACE(c.Nom);
      // The cases share one table. Without this, the "jdupont" given to Dupont by the first case
      // would still be there in the second, which needs Martin to be its only holder. ASSERT stops
      // the test, since later results would mean nothing over a table that was not emptied.
      for (const uint32_t numero : Sources().GetNumerosArticles()) ASSERT_TRUE(Sources().SupprimerArticle(numero));
      c.Table();
      const std::set<TypeLigneSourceCoord> avant = Lignes();
      EXPECT_EQ(MessageLeve([&] { (*Banc.Service.*source.Modifier)(Dupont, c.Valeur); }), c.Message);
      // Comparing the whole table shows both that Dupont gained nothing and that the holder lost
      // nothing.
      EXPECT_EQ(Lignes(), avant);
    }
  }
  EXPECT_TRUE(Banc.Abonne->Appels.empty());
}

// Each step starts from the state the previous one left, so their order matters: nothing stored,
// set, set again, cleared, then set beside another user's equal text.
TEST_F(ServiceUtilisateurCoordonnees, AFederatedIdentifierIsSetKeptOrClearedAtItsOwnSource) {
  for (const TSourceCoordDeTest& source : kSourcesCoord) {
    SCOPED_TRACE(source.Nom);
    // A pass ends with two records in the table. After the CAS pass, for instance, Martin holds
    // "jdupont" at SAML and Dupont holds it at CAS, and the next pass expects to start from an
    // empty table.
    for (const uint32_t numero : Sources().GetNumerosArticles()) ASSERT_TRUE(Sources().SupprimerArticle(numero));
    const auto modifier = [&](uint32_t AUtilisateur, const String& AValeur) {
      (*Banc.Service.*source.Modifier)(AUtilisateur, AValeur);
    };

    // Empty for a user without one: nothing.
    modifier(Dupont, u"");
    EXPECT_TRUE(Lignes().empty());
    // Set, trimmed as logins are.
    modifier(Dupont, u"  jdupont ");
    // The blanks on both sides are gone: "  jdupont " is stored as "jdupont".
    EXPECT_EQ(Lignes(), (std::set<TypeLigneSourceCoord>{{Dupont, source.Source, u"jdupont"}}));
    // The same value again: success, the same record.
    const uint32_t numero = Sources().ChercherNumero(Dupont, source.Source);
    modifier(Dupont, u"jdupont");
    // The record number is compared because Lignes() leaves it out: this is what tells a record
    // kept from one deleted and written again.
    EXPECT_EQ(Sources().ChercherNumero(Dupont, source.Source), numero);
    EXPECT_EQ(Lignes(), (std::set<TypeLigneSourceCoord>{{Dupont, source.Source, u"jdupont"}}));
    // Blanks clear it; the other user's record at another source stays.
    const TypeSrcIdentifiant autre = source.Source == SI_Cas ? SI_Saml : SI_Cas;
    // The other source must differ from the one under test: SAML when testing CAS, CAS for the two
    // others. Otherwise Martin's "jdupont" would make the last step a refusal.
    Poser(Martin, autre, u"jdupont");
    modifier(Dupont, u"   ");
    EXPECT_EQ(Lignes(), (std::set<TypeLigneSourceCoord>{{Martin, autre, u"jdupont"}}));
    // The same text at two sources for two users: both hold it.
    modifier(Dupont, u"jdupont");
    // Uniqueness is judged within one source, so Martin's equal text elsewhere is no obstacle.
    // Dupont can be given a value again because the step before cleared his record.
    EXPECT_EQ(Lignes(),
              (std::set<TypeLigneSourceCoord>{{Martin, autre, u"jdupont"}, {Dupont, source.Source, u"jdupont"}}));
  }
  EXPECT_TRUE(Banc.Abonne->Appels.empty());
}

TEST_F(ServiceUtilisateurCoordonnees, ADirectoryIdentifierIsWrittenWithoutChecksAndMayBeEmpty) {
  Banc.Service->ModifierIdentifiantLDAP(Dupont, u"");
  // Here an empty value creates a record, whereas at a federated source it leaves the table empty.
  EXPECT_EQ(Lignes(), (std::set<TypeLigneSourceCoord>{{Dupont, SI_LDap, u""}}));
  // Another value replaces a stored one.
  Banc.Service->ModifierIdentifiantLDAP(Dupont, u"cn=dupont");
  // At a federated source this second value would be refused, because one is already stored.
  Banc.Service->ModifierIdentifiantLDAP(Dupont, u"cn=jean.dupont");
  EXPECT_EQ(Lignes(), (std::set<TypeLigneSourceCoord>{{Dupont, SI_LDap, u"cn=jean.dupont"}}));
  // Over a stored value, the empty one removes the record instead of leaving an empty one, unlike
  // the first call of this test.
  Banc.Service->ModifierIdentifiantLDAP(Dupont, u"");
  EXPECT_TRUE(Lignes().empty());
  // The user must exist.
  EXPECT_THROW(Banc.Service->ModifierIdentifiantLDAP(kUtilisateurAbsent, u"cn=x"), EExceptionArticleInexistant);
  // The refused call must not leave a record behind for the missing user.
  EXPECT_TRUE(Lignes().empty());
}

// Empty identifiers are outside the uniqueness rule, and the lookup by identifier answers 0, no
// user, for them. Other values stay unique whatever their case.
TEST_F(ServiceUtilisateurCoordonnees, SeveralUsersMayHoldAnEmptyDirectoryIdentifierWhileOthersStayUnique) {
  Banc.Service->ModifierIdentifiantLDAP(Dupont, u"");
  Banc.Service->ModifierIdentifiantLDAP(Martin, u"");
  EXPECT_EQ(Lignes(), (std::set<TypeLigneSourceCoord>{{Dupont, SI_LDap, u""}, {Martin, SI_LDap, u""}}));
  // Nobody is found by an empty identifier.
  EXPECT_EQ(Sources().GetNumeroUtilisateur(SI_LDap, TypeLoginOffusque(u"")), 0u);

  Banc.Service->ModifierIdentifiantLDAP(Dupont, u"cn=dupont");
  // The lookup ignores case: "CN=Dupont" finds the user stored with "cn=dupont".
  EXPECT_EQ(Sources().GetNumeroUtilisateur(SI_LDap, TypeLoginOffusque(u"CN=Dupont")), Dupont);
  // Only the fact of a refusal is fixed here, neither its type nor its message. The next check
  // shows that Martin keeps his empty record.
  EXPECT_ANY_THROW(Banc.Service->ModifierIdentifiantLDAP(Martin, u"CN=DUPONT"));
  EXPECT_EQ(Lignes(), (std::set<TypeLigneSourceCoord>{{Dupont, SI_LDap, u"cn=dupont"}, {Martin, SI_LDap, u""}}));
  // A third user's empty record, then an identifier given back to empty.
  const uint32_t leroy = Banc.CreerUtilisateur(u"Leroy");
  Banc.Service->ModifierIdentifiantLDAP(leroy, u"");
  // Martin's empty record takes a value while Leroy's stays empty, so a change to one empty record
  // must not reach another.
  Banc.Service->ModifierIdentifiantLDAP(Martin, u"cn=martin");
  EXPECT_EQ(Lignes(), (std::set<TypeLigneSourceCoord>{
                          {Dupont, SI_LDap, u"cn=dupont"}, {Martin, SI_LDap, u"cn=martin"}, {leroy, SI_LDap, u""}}));
}

TEST_F(ServiceUtilisateurCoordonnees, ClearingOverAnArrayGoesOnPastEveryFailureAndAnswersNothing) {
  for (const TSourceCoordDeTest& source : kSourcesCoord) {
    SCOPED_TRACE(source.Nom);
    for (const uint32_t numero : Sources().GetNumerosArticles()) ASSERT_TRUE(Sources().SupprimerArticle(numero));
    Poser(Dupont, source.Source, u"jdupont");
    Poser(Martin, source.Source, u"jmartin");
    Poser(Martin, SI_LDap, u"cn=martin");
    // The missing user stands between the two others on purpose: Martin's identifier is cleared
    // only if the loop goes on after the failure. Placed last, it would prove nothing.
    const uint32_t utilisateurs[] = {Dupont, kUtilisateurAbsent, Martin};
    (*Banc.Service.*source.EffacerTableau)(std::span<const uint32_t>(utilisateurs));
    // Only the source asked for is cleared: Martin's directory record stays.
    EXPECT_EQ(Lignes(), (std::set<TypeLigneSourceCoord>{{Martin, SI_LDap, u"cn=martin"}}));
  }
}

// Addresses and e-mail are stored as they come, already enciphered.
TEST_F(ServiceUtilisateurCoordonnees, AddressesAndEmailAreStoredAsGiven) {
  TServiceUtilisateur& service = *Banc.Service;
  const TypeChaineChiffree adresses[] = {Banc.Base->ChiffrerChaine(u"1 rue Haute"),
                                         Banc.Base->ChiffrerChaine(u"Bât. B"), Banc.Base->ChiffrerChaine(u"3e étage"),
                                         Banc.Base->ChiffrerChaine(u"")};
  const TypeChaineChiffreeSensible email = Banc.Base->ChiffrerChaineSensible(u"jean.dupont@exemple.fr");
  service.ModifierAdresse1(Dupont, adresses[0]);
  service.ModifierAdresse2(Dupont, adresses[1]);
  service.ModifierAdresse3(Dupont, adresses[2]);
  service.ModifierAdresse4(Dupont, adresses[3]);
  service.ModifierEmail(Dupont, email);
  const TypeUtilisateur dupont = Banc.Utilisateur(Dupont);
  // The enciphered values themselves are compared. Deciphering and enciphering again would give
  // other bytes for the same text, as the postal code test shows, and would fail here. The texts
  // differ from one another, so a value written to the wrong address field would show too.
  EXPECT_EQ(dupont.Adresse1, adresses[0]);
  EXPECT_EQ(dupont.Adresse2, adresses[1]);
  EXPECT_EQ(dupont.Adresse3, adresses[2]);
  EXPECT_EQ(dupont.Adresse4, adresses[3]);
  EXPECT_EQ(dupont.Email, email);
  EXPECT_EQ(Clair(dupont.Adresse3), u"3e étage");
  EXPECT_TRUE(Banc.Utilisateur(Martin).Adresse1.IsEmpty());
  EXPECT_THROW(service.ModifierAdresse1(kUtilisateurAbsent, adresses[0]), EExceptionArticleInexistant);
  EXPECT_TRUE(Banc.Abonne->Appels.empty());
}

// One enciphered code comes in, but each user receives a fresh encryption of its clear text, so
// equal codes cannot be recognised by comparing stored values.
TEST_F(ServiceUtilisateurCoordonnees, ThePostalCodeIsEncipheredAgainForEachUserAndGoesOnPastAFailure) {
  const TypeChaineChiffree code = Banc.Base->ChiffrerChaine(u"69001");
  const uint32_t utilisateurs[] = {Dupont, kUtilisateurAbsent, Martin};
  // Dupont comes before the failing user and Martin after, and both keep the new code although the
  // option passed is OOT_AnnulerSiErreur.
  const IPtr<IResultat> resultat = Banc.Service->ModifierTableauCodePostal(utilisateurs, code, OOT_AnnulerSiErreur);
  ASSERT_TRUE(resultat);
  EXPECT_TRUE(resultat->EstErreur());
  const TypeChaineChiffree dupont = Banc.Utilisateur(Dupont).CodePostal;
  const TypeChaineChiffree martin = Banc.Utilisateur(Martin).CodePostal;
  EXPECT_EQ(Clair(dupont), u"69001");
  EXPECT_EQ(Clair(martin), u"69001");
  // Each user's value is an encryption of its own.
  EXPECT_NE(dupont, code);
  EXPECT_NE(martin, code);
  EXPECT_NE(dupont, martin);
  // Without a failure: nil.
  const uint32_t dupontSeul[] = {Dupont};
  EXPECT_FALSE(Banc.Service->ModifierTableauCodePostal(dupontSeul, Banc.Base->ChiffrerChaine(u"75002"),
                                                       OOT_ContinuerSiErreurRetourSucces));
  EXPECT_EQ(Clair(Banc.Utilisateur(Dupont).CodePostal), u"75002");
  EXPECT_TRUE(Banc.Abonne->Appels.empty());
}

// The caller's option is not used: the loop always goes on, and a result
// comes back only when a user failed.
TEST_F(ServiceUtilisateurCoordonnees, PlacesAreSetOrClearedForEachUserPastAFailingOne) {
  const uint32_t pays = Banc.Base->GetTable<TXiPaysBU>()->CreerArticle(TypePaysBU{0, u"FR", u"France", u"française"});
  const uint32_t numeroRegion = Banc.Base->GetTable<TXiRegionBU>()->CreerArticle(TypeRegionBU{0, u"Rhône"});
  const uint32_t numeroVille = Banc.Base->GetTable<TXiVilleBU>()->CreerArticle(TypeVilleBU{0, u"Lyon"});

  // Each case pairs an operation with the field it must write, so the loop reads back exactly that
  // field through the member pointer.
  struct TCas {
    const char* Nom;
    uint32_t Numero;
    IPtr<IResultat> (TServiceUtilisateur::*Modifier)(std::span<const uint32_t>, uint32_t, TypeOptionOperationTableau);
    uint32_t TypeUtilisateur::*Champ;
  };
  const TCas cas[] = {
      {"country", pays, &TServiceUtilisateur::ModifierTableauPays, &TypeUtilisateur::NumeroPays},
      {"region", numeroRegion, &TServiceUtilisateur::ModifierTableauRegion, &TypeUtilisateur::NumeroRegion},
      {"city", numeroVille, &TServiceUtilisateur::ModifierTableauVille, &TypeUtilisateur::NumeroVille},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    const uint32_t avecAbsent[] = {Dupont, kUtilisateurAbsent, Martin};
    const IPtr<IResultat> echec =
        (*Banc.Service.*c.Modifier)(std::span<const uint32_t>(avecAbsent), c.Numero, OOT_AnnulerSiErreur);
    ASSERT_TRUE(echec);
    EXPECT_TRUE(echec->EstErreur());
    // Dupont was handled before the failure and is not rolled back; Martin was handled after it.
    EXPECT_EQ(Banc.Utilisateur(Dupont).*c.Champ, c.Numero);
    EXPECT_EQ(Banc.Utilisateur(Martin).*c.Champ, c.Numero);
    const uint32_t martin[] = {Martin};
    // The number 0 clears the place. Only Martin is in the array, so Dupont must keep the value
    // set just before.
    EXPECT_FALSE((*Banc.Service.*c.Modifier)(std::span<const uint32_t>(martin), 0, OOT_ContinuerSiErreurRetourSucces));
    EXPECT_EQ(Banc.Utilisateur(Martin).*c.Champ, 0u);
    EXPECT_EQ(Banc.Utilisateur(Dupont).*c.Champ, c.Numero);
  }
  EXPECT_TRUE(Banc.Abonne->Appels.empty());
}

// Prefix and number are written by separate calls, and each is reduced to its digits before being
// enciphered.
TEST_F(ServiceUtilisateurCoordonnees, TelephonesAreEncipheredFromTheirClearDigits) {
  TServiceUtilisateur& service = *Banc.Service;
  service.ModifierIndicatifTelephonePortable(Dupont, u"+33");
  service.ModifierNumeroTelephonePortable(Dupont, u"06 12 34 56 78");
  service.ModifierIndicatifTelephoneFixe(Dupont, u"(590)");
  service.ModifierNumeroTelephoneFixe(Dupont, u"05.90.12.34.56");
  const TypeUtilisateur dupont = Banc.Utilisateur(Dupont);
  // "+33" becomes "33" and "06 12 34 56 78" becomes "0612345678"; below, "(590)" and
  // "05.90.12.34.56" lose their brackets and dots in the same way.
  EXPECT_EQ(dupont.TelephonePortable.EnTypeTelephone(Fournisseur()), TypeTelephone(u"33", u"0612345678"));
  EXPECT_EQ(dupont.TelephoneFixe.EnTypeTelephone(Fournisseur()), TypeTelephone(u"590", u"0590123456"));
  // Stored enciphered, not as the clear digits.
  const std::vector<uint8_t>& numero = dupont.TelephonePortable.Numero().ValeurChiffree();
  // The bytes are copied into a string only to search them for the run of digits.
  const std::string octets(numero.begin(), numero.end());
  EXPECT_EQ(octets.find("0612345678"), std::string::npos);
  // Setting the number keeps the prefix.
  service.ModifierNumeroTelephonePortable(Dupont, u"0700000001");
  EXPECT_EQ(Banc.Utilisateur(Dupont).TelephonePortable.EnTypeTelephone(Fournisseur()),
            TypeTelephone(u"33", u"0700000001"));
  EXPECT_EQ(Banc.Utilisateur(Martin).TelephonePortable, TypeTelephoneChiffre());
  EXPECT_TRUE(Banc.Abonne->Appels.empty());
}

// Without the right to administer users, every operation is refused before
// anything is read or written.
TEST_F(ServiceUtilisateurCoordonnees, EveryOperationNeedsTheRightToAdministerUsers) {
  // The record and both snapshots are taken before the session changes. The stored CAS identifier
  // gives the clearing operations something to destroy, so one that ran in spite of the refusal
  // would show in the final comparison.
  Poser(Dupont, SI_Cas, u"jdupont");
  const auto avant = CoordonneesDe(Banc.Utilisateur(Dupont));
  const std::set<TypeLigneSourceCoord> lignesAvant = Lignes();
  test::TDroitsSessionUtilisateursDeTest sansAdministration;
  sansAdministration.AdministrationUtilisateurs = false;
  Banc.OuvrirSession(sansAdministration);
  TServiceUtilisateur& s = *Banc.Service;
  const TypeChaineChiffree texte = Banc.Base->ChiffrerChaine(u"x");
  const uint32_t u = Dupont;
  const uint32_t tableau[] = {Dupont};
  // The list is kept by hand: a new operation of the service is covered only once it is added
  // here.
  const std::function<void()> operations[] = {
      [&] { s.ModifierAdresse1(u, texte); },
      [&] { s.ModifierAdresse2(u, texte); },
      [&] { s.ModifierAdresse3(u, texte); },
      [&] { s.ModifierAdresse4(u, texte); },
      [&] { static_cast<void>(s.ModifierTableauCodePostal(tableau, texte, OOT_ContinuerSiErreur)); },
      [&] { static_cast<void>(s.ModifierTableauVille(tableau, 0, OOT_ContinuerSiErreur)); },
      [&] { static_cast<void>(s.ModifierTableauRegion(tableau, 0, OOT_ContinuerSiErreur)); },
      [&] { static_cast<void>(s.ModifierTableauPays(tableau, 0, OOT_ContinuerSiErreur)); },
      [&] { s.ModifierEmail(u, Banc.Base->ChiffrerChaineSensible(u"x@y.fr")); },
      [&] { s.ModifierIndicatifTelephonePortable(u, u"33"); },
      [&] { s.ModifierNumeroTelephonePortable(u, u"0612"); },
      [&] { s.ModifierIndicatifTelephoneFixe(u, u"33"); },
      [&] { s.ModifierNumeroTelephoneFixe(u, u"0412"); },
      [&] { s.ModifierIdentifiantLDAP(u, u"cn=x"); },
      [&] { s.ModifierIdentifiantCAS(u, u""); },
      [&] { s.EffacerIdentifiantCASTableau(tableau); },
      [&] { s.ModifierIdentifiantADFS(u, u"x"); },
      [&] { s.EffacerIdentifiantADFSTableau(tableau); },
      [&] { s.ModifierIdentifiantSAML(u, u"x"); },
      [&] { s.EffacerIdentifiantSAMLTableau(tableau); },
  };
  for (size_t i = 0; i < std::size(operations); ++i) {
    SCOPED_TRACE(i);
    // The array operations must throw as well. A missing right is not treated like one user's
    // failure, which they would report in their result or pass over in silence.
    EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>(operations[i]), u"Droits insuffisants");
  }
  EXPECT_TRUE(CoordonneesDe(Banc.Utilisateur(Dupont)) == avant);
  EXPECT_EQ(Lignes(), lignesAvant);
}

}  // namespace
}  // namespace ql::test_ServiceUtilisateurCoordonnees
