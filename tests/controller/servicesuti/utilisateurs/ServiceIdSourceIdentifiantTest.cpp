// The identifier-source service on a real user base, under the application's
// own right of account security, under a test right that refuses, and under
// the right of a user's own session.
#include "controller/servicesuti/utilisateurs/ServiceIdSourceIdentifiant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/InstanciateurBaseUTI.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/logins/DroitsAdministratifsUTI.h"
#include "controller/logins/DroitsApplicationUTI.h"
#include "controller/logins/QuiUTI.h"
#include "data/netbase/NetBase.h"
#include "data/resultats/SerialisateursNumerosArticles.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"

namespace ql::test_ServiceIdSourceIdentifiant {
namespace {

// Answers the two questions of the identifier-source service as the test
// sets them: question (a) per user, question (b) from a list of answers
// taken in turn (the last one repeated); writes down the users asked about.
class TDroitIdSourceDeTest : public TImplemente<TDroit, IDroitGestionSecuriteUTI> {
  QL_CLASSE(TDroitIdSourceDeTest, TDroit)

 public:
  // This question and the three further down that return false are fixed refusals. An operation
  // that relied on one of them instead of the two scripted questions would be refused here, and
  // the tests expecting success would fail.
  bool PeutGererSecuriteCompte(uint32_t) override { return false; }
  bool PeutReinitialiserSecurite() override {
    // The counter picks the answer and is clamped to the last index: with {true, true, false},
    // questions 0 and 1 get true, question 2 gets false, and so does every later one. The list
    // must hold at least one answer, since with an empty one at() throws std::out_of_range.
    const bool reponse = Reinitialiser.at(std::min(QuestionsReinitialiser, Reinitialiser.size() - 1));
    ++QuestionsReinitialiser;
    return reponse;
  }
  bool PeutModifierIdentification(uint32_t ANumeroUtilisateur) override {
    // Noted before the answer is worked out, so a refused user appears in the list too, and a user
    // asked about twice appears twice.
    UtilisateursDemandes.push_back(ANumeroUtilisateur);
    return !Refuses.contains(ANumeroUtilisateur);
  }
  bool PeutAffecterMotDePasse(uint32_t, uint32_t) override { return false; }
  bool PeutForcerChangementMotDePasse(uint32_t, uint32_t) override { return false; }
  bool PeutGererPolitiqueSecurite() override { return false; }

  // Users refused for question (a). Everyone is accepted while the set is empty, which is the
  // default.
  std::set<uint32_t> Refuses;
  // The default single answer is repeated for ever, so question (b) is granted unless a test
  // replaces the list.
  std::vector<bool> Reinitialiser{true};
  // Serves both as the position in Reinitialiser and as the count the tests check. It is never
  // reset, so a test that needs a fresh count creates a new right.
  size_t QuestionsReinitialiser = 0;
  std::vector<uint32_t> UtilisateursDemandes;
};

// One record as the table holds it, its identifier in clear.
using TypeLigneIdSource = std::tuple<uint32_t, uint32_t, TypeSrcIdentifiant, String>;

// Gives each test a new base with three users, no identifier record and a session under the
// application's right. The members are public because the case tables reach them through a
// reference or a member pointer of this very type, which protected access from the classes TEST_F
// derives would not allow.
class ServiceIdSourceIdentifiant : public ::testing::Test {
 public:
  ServiceIdSourceIdentifiant() {
    TBaseXi* base = nullptr;
    // The instantiator hands the base back through a reference to the general type. The cast that
    // follows is unchecked and relies on it having built a TBaseXiUTI.
    Instanciateur->InstancierBase(0, base, NetBase);
    Base = static_cast<TBaseXiUTI*>(base);
    Dupont = Utilisateurs().CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"Dupont"));
    Martin = Utilisateurs().CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"Martin"));
    Durand = Utilisateurs().CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"Durand"));
    Service = CreerService<TServiceIdSourceIdentifiant>(&Liste, Base, NetBase.Get());
    // The starting session. A test that needs another right calls OuvrirSession again, which
    // replaces the session without rebuilding the service or the base.
    OuvrirSession(Creer<TDroitGestionSecuriteUTIApplication>());
  }
  // The destructor body runs before any member is destroyed, so the registry is emptied while
  // Service, the base pointer and NetBase are still there.
  ~ServiceIdSourceIdentifiant() override { Liste.Vider(); }

  TXiUtilisateur& Utilisateurs() const { return *Base->GetTable<TXiUtilisateur>(); }
  TXiIdSourceIdentifiant& Sources() const { return *Base->GetTable<TXiIdSourceIdentifiant>(); }

  // A session holding ADroit as its account-security right (none: without
  // it).
  void OuvrirSession(const IPtr<IDroitGestionSecuriteUTI>& ADroit) {
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer({});
    // The right is filed under the identifier of its interface. A null ADroit gives an open
    // session that lacks the right, which is a different case from having no session at all.
    if (ADroit) session->AjouterExtension(IDroitGestionSecuriteUTI::IID, ADroit);
    Accesseur->Session = session;
  }
  // Writes straight to the table, past the service's rights and checks, so a test can set up
  // records whatever session is open. The record goes in with number 0 and the number it was given
  // is returned.
  uint32_t Poser(uint32_t AUtilisateur, TypeSrcIdentifiant ASource, StringView AIdentifiant) {
    return Sources().CreerArticle(TypeIdSourceIdentifiant{0, AUtilisateur, ASource, TypeLoginOffusque(AIdentifiant)});
  }
  // Every record, by number.
  std::vector<TypeLigneIdSource> Lignes() const {
    std::vector<TypeLigneIdSource> lignes;
    for (const uint32_t numero : Sources().GetNumerosArticles()) {
      const TypeIdSourceIdentifiant article = Sources().GetArticle(numero);
      // The identifier is turned back into clear text, so two snapshots can be compared with ==
      // and a difference in number, owner, source or spelling shows.
      lignes.emplace_back(numero, article.NumeroUtilisateur, article.SourceIdentifiant,
                          article.Identifiant.GetValeur());
    }
    return lignes;
  }

  // Must stay declared before Instanciateur, whose initialiser uses it: members are initialised in
  // the order of their declaration.
  IPtr<TAccesseurSessionDeTest> Accesseur = Creer<TAccesseurSessionDeTest>();
  IPtr<TInstanciateurBaseUTIAccesseurDeTest> Instanciateur = Creer<TInstanciateurBaseUTIAccesseurDeTest>(Accesseur);
  IPtr<TNetBase> NetBase;
  TBaseXiUTI* Base = nullptr;
  TListeProxiesServicesInvocables Liste;
  IPtr<TServiceIdSourceIdentifiant> Service;
  uint32_t Dupont = 0;
  uint32_t Martin = 0;
  uint32_t Durand = 0;
};

// Each refusal of Modifier from the smallest table that raises it; the table
// is left as it was.
TEST_F(ServiceIdSourceIdentifiant, ModifierRefusesWithItsMessagesAndWritesNothing) {
  struct TCas {
    const char* Nom;
    // Prepares the table for the case; it runs on an emptied table, before the snapshot is taken.
    std::function<void(ServiceIdSourceIdentifiant&)> Table;
    TypeSrcIdentifiant Source;
    std::optional<String> Valeur;  // none: a value never set
    const char16_t* Message;
  };
  // The modified user is Dupont throughout, so records set for Martin stand for another user's. In
  // the last case Martin holds "jdupont" and Dupont asks for "JDûpont": the conflict is still
  // found, so the comparison ignores case and accents.
  const TCas cas[] = {
      {"another value while one is stored", [](auto& t) { t.Poser(t.Dupont, SI_Cas, u"jdupont"); }, SI_Cas,
       u"jdupont2", u"Modification de l'identifiant interdite car une valeur est déjà renseignée."},
      {"empty while none is stored", [](auto&) {}, SI_Cas, u"",
       u"Création de l'identifiant interdite car la valeur est vide."},
      {"blanks while none is stored", [](auto&) {}, SI_Saml, u"   ",
       u"Création de l'identifiant interdite car la valeur est vide."},
      {"never set while none is stored", [](auto&) {}, SI_LDap, std::nullopt,
       u"Création de l'identifiant interdite car la valeur est vide."},
      {"empty while another source has one", [](auto& t) { t.Poser(t.Dupont, SI_Saml, u"jdupont"); }, SI_Cas, u"",
       u"Création de l'identifiant interdite car la valeur est vide."},
      {"held by another user", [](auto& t) { t.Poser(t.Martin, SI_Cas, u"jdupont"); }, SI_Cas, u"jdupont",
       u"Modification de l'identifiant interdite car déjà affecté à un autre utilisateur."},
      {"held by another user in other case and accents", [](auto& t) { t.Poser(t.Martin, SI_Cas, u"jdupont"); },
       SI_Cas, u"JDûpont", u"Modification de l'identifiant interdite car déjà affecté à un autre utilisateur."},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    ServiceIdSourceIdentifiant& t = *this;
    // Each case needs an empty table. A record left by the one before, such as Dupont's CAS
    // identifier from the first, would change which refusal comes up.
    for (const uint32_t numero : Sources().GetNumerosArticles()) ASSERT_TRUE(Sources().SupprimerArticle(numero));
    c.Table(t);
    // Taken after the set-up, so the later comparison covers only what Modifier did.
    const std::vector<TypeLigneIdSource> avant = Lignes();
    // A default-constructed value is not the same input as one built from an empty text, and both
    // have to be refused alike.
    const TypeLoginOffusque valeur = c.Valeur ? TypeLoginOffusque(*c.Valeur) : TypeLoginOffusque();
    EXPECT_EQ(MessageLeve([&] { Service->Modifier(Dupont, c.Source, valeur); }), c.Message);
    EXPECT_EQ(Lignes(), avant);
  }
}

TEST_F(ServiceIdSourceIdentifiant, ModifierSetsKeepsOrClearsTheUsersIdentifier) {
  // None: set; the same in another case: kept as stored; empty: cleared.
  Service->Modifier(Dupont, SI_Cas, TypeLoginOffusque(u" jdupont "));
  // ChercherNumero answers 0 when the user has no record at that source. The identifier was given
  // as " jdupont " and is found below without its surrounding blanks.
  const uint32_t numero = Sources().ChercherNumero(Dupont, SI_Cas);
  ASSERT_NE(numero, 0u);
  EXPECT_EQ(Lignes(), (std::vector<TypeLigneIdSource>{{numero, Dupont, SI_Cas, u"jdupont"}}));

  Service->Modifier(Dupont, SI_Cas, TypeLoginOffusque(u"JDupont"));
  EXPECT_EQ(Lignes(), (std::vector<TypeLigneIdSource>{{numero, Dupont, SI_Cas, u"jdupont"}}));

  // The same text at another source for another user is no conflict.
  Service->Modifier(Martin, SI_Saml, TypeLoginOffusque(u"jdupont"));
  EXPECT_EQ(Sources().GetNumeroUtilisateur(SI_Saml, TypeLoginOffusque(u"jdupont")), Martin);
  // The same text leads to two different users depending on the source, so an identifier is unique
  // within its source and not across the table.
  EXPECT_EQ(Sources().GetNumeroUtilisateur(SI_Cas, TypeLoginOffusque(u"jdupont")), Dupont);

  // Clears once with an empty text and once with a value never set. In the first round Dupont
  // still holds "jdupont", so the setting call changes nothing; in the second it creates the
  // record again, because the first round removed it.
  for (const std::optional<String>& vide : {std::optional<String>(u""), std::optional<String>()}) {
    Service->Modifier(Dupont, SI_Cas, TypeLoginOffusque(u"jdupont"));
    Service->Modifier(Dupont, SI_Cas, vide ? TypeLoginOffusque(*vide) : TypeLoginOffusque());
    EXPECT_EQ(Sources().ChercherNumero(Dupont, SI_Cas), 0u);
    // Martin's record has the same text at another source and must survive the clearing of
    // Dupont's.
    EXPECT_NE(Sources().ChercherNumero(Martin, SI_Saml), 0u);
  }
  // Once cleared, the identifier is free for another user.
  Service->Modifier(Durand, SI_Cas, TypeLoginOffusque(u"jdupont"));
  EXPECT_EQ(Sources().GetNumeroUtilisateur(SI_Cas, TypeLoginOffusque(u"jdupont")), Durand);
}

TEST_F(ServiceIdSourceIdentifiant, CreerAddsARecordWithoutTheChecksOfModifierAndSupprimerDeletesIt) {
  // Creer returns the new number through its last argument. The empty value it accepts below is
  // one that Modifier refuses when nothing is stored.
  uint32_t ldapDupont = 0;
  // A value never set is stored as the empty identifier.
  Service->Creer(Dupont, SI_LDap, TypeLoginOffusque(), ldapDupont);
  uint32_t ldapMartin = 0;
  Service->Creer(Martin, SI_LDap, TypeLoginOffusque(u"cn=martin"), ldapMartin);
  EXPECT_EQ(Lignes(), (std::vector<TypeLigneIdSource>{{ldapDupont, Dupont, SI_LDap, u""},
                                                      {ldapMartin, Martin, SI_LDap, u"cn=martin"}}));

  // The table itself still keeps one record per user and source.
  uint32_t second = 0;
  // Martin already has an LDAP record, so the pair of user and source is taken even though the
  // text differs. The output number keeps its initial 0 when the creation raises.
  EXPECT_ANY_THROW(Service->Creer(Martin, SI_LDap, TypeLoginOffusque(u"cn=autre"), second));
  EXPECT_EQ(second, 0u);

  Service->Supprimer(ldapDupont);
  EXPECT_EQ(Lignes(), (std::vector<TypeLigneIdSource>{{ldapMartin, Martin, SI_LDap, u"cn=martin"}}));
  // Deleting the same number twice is an error and not a silent success, and number 0 is treated
  // as a missing record in the same way.
  EXPECT_THROW(Service->Supprimer(ldapDupont), EExceptionArticleInexistant);
  EXPECT_THROW(Service->Supprimer(0), EExceptionArticleInexistant);
  EXPECT_EQ(Lignes().size(), 1u);
}

// A damaged block from a peer is refused before it reaches the table's
// indexes, which compare clear values.
TEST_F(ServiceIdSourceIdentifiant, ADamagedIdentifierIsRefusedAndNothingIsWritten) {
  TypeLoginOffusque abime(u"jdupont");
  // Changing the length of the stored block is enough to make it impossible to decode, though it
  // was built from a valid text.
  abime.ValeurOffusquee.resize(7);
  uint32_t cree = 0;
  EXPECT_EQ(MessageLeve([&] { Service->Creer(Dupont, SI_Cas, abime, cree); }), u"Erreur de déssoffuscation.");
  EXPECT_EQ(MessageLeve([&] { Service->Modifier(Dupont, SI_Cas, abime); }), u"Erreur de déssoffuscation.");
  // Checked once after both calls: neither the creation nor the modification left a record behind.
  EXPECT_EQ(Sources().GetNbArticles(), 0);
}

TEST_F(ServiceIdSourceIdentifiant, DeletingFromUsersGoesOnAfterAFailureWhateverTheOption) {
  // Three options, each with and without a failure, make six rounds.
  for (const TypeOptionOperationTableau option :
       {OOT_AnnulerSiErreur, OOT_ContinuerSiErreur, OOT_ContinuerSiErreurRetourSucces}) {
    for (const bool echecDurand : {false, true}) {
      SCOPED_TRACE(testing::Message() << "option " << static_cast<int>(option) << ", Durand fails " << echecDurand);
      // The table keeps one record per user and source, so Dupont's LDAP identifier, which
      // survives each round, would make the next round's set-up raise.
      for (const uint32_t numero : Sources().GetNumerosArticles()) ASSERT_TRUE(Sources().SupprimerArticle(numero));
      // Dupont and Durand have a CAS identifier, Martin has none; Dupont's
      // LDAP identifier stays.
      Poser(Dupont, SI_Cas, u"jdupont");
      Poser(Durand, SI_Cas, u"adurand");
      const uint32_t ldap = Poser(Dupont, SI_LDap, u"cn=dupont");
      // The operation's own question, then one per deletion: Dupont's, then
      // Durand's.
      const IPtr<TDroitIdSourceDeTest> droit = Creer<TDroitIdSourceDeTest>();
      // The third question is the one about Durand, so {true, true, false} lets the operation
      // start, lets Dupont's deletion through and refuses Durand's.
      droit->Reinitialiser = echecDurand ? std::vector<bool>{true, true, false} : std::vector<bool>{true};
      // A new right for each round starts the question counter again at 0, on which both the
      // scripted answers and the count of 3 below depend.
      OuvrirSession(droit);

      const IPtr<IResultat> resultat = Service->SupprimerIDSourceIdentifiantDesUtilisateurs(
          std::vector<uint32_t>{Dupont, Martin, Durand}, SI_Cas, option);
      // A null result means complete success. A result object comes back after a failure, or
      // whenever OOT_ContinuerSiErreurRetourSucces is given, which makes four rounds of the six.
      ASSERT_EQ(static_cast<bool>(resultat), echecDurand || option == OOT_ContinuerSiErreurRetourSucces);
      if (resultat) {
        const IPtr<IResultatOperationTableau> tableau = Interroger<IResultatOperationTableau>(resultat);
        EXPECT_EQ(tableau->GetEchecs(), echecDurand ? std::vector<uint32_t>{Durand} : std::vector<uint32_t>{});
        // Martin counts as a success although he has nothing to delete: 3 when all goes well, and
        // 2, Dupont and Martin, when Durand fails.
        EXPECT_EQ(tableau->GetNbSucces(), echecDurand ? 2 : 3);
      }
      // One question for the operation, one for Dupont and one for Durand. Martin has no record,
      // so none is asked for him.
      EXPECT_EQ(droit->QuestionsReinitialiser, 3u);
      // Dupont's deletion stands in every round, even under OOT_AnnulerSiErreur when Durand's
      // fails.
      EXPECT_EQ(Sources().ChercherNumero(Dupont, SI_Cas), 0u);
      EXPECT_EQ(Sources().ChercherNumero(Durand, SI_Cas) != 0, echecDurand);
      EXPECT_EQ(Sources().ChercherNumero(Dupont, SI_LDap), ldap);
    }
  }
}

// Creer and Modifier ask whether the caller may change that user's
// identification, Supprimer and the array deletion whether he may reset
// security; a refusal, or a session without the right, writes nothing.
TEST_F(ServiceIdSourceIdentifiant, RefusedRightsRaiseDroitsInsuffisantsAndWriteNothing) {
  // Set directly in the table so that the clearing and deleting cases have a record to act on.
  // Every case is refused, so it stays in place for all of them.
  const uint32_t cas = Poser(Martin, SI_Cas, u"jmartin");
  struct TCas {
    const char* Nom;
    std::function<void(ServiceIdSourceIdentifiant&)> Appel;
    bool RefuserMartin;       // question (a) refused for Martin
    bool Reinitialiser;       // answer to question (b)
  };
  // Clearing through Modifier appears twice because it needs both answers: once with (a) refused
  // and (b) granted, once the other way round. Each case therefore has a single cause of refusal.
  const TCas cas_[] = {
      {"Creer", [](auto& t) {
         uint32_t n = 0;
         t.Service->Creer(t.Martin, SI_Saml, TypeLoginOffusque(u"x"), n);
       }, true, true},
      {"Modifier setting", [](auto& t) { t.Service->Modifier(t.Martin, SI_Saml, TypeLoginOffusque(u"x")); }, true,
       true},
      {"Modifier clearing, the user refused",
       [](auto& t) { t.Service->Modifier(t.Martin, SI_Cas, TypeLoginOffusque(u"")); }, true, true},
      {"Modifier clearing, deleting refused",
       [](auto& t) { t.Service->Modifier(t.Martin, SI_Cas, TypeLoginOffusque(u"")); }, false, false},
      {"Supprimer", [cas](auto& t) { t.Service->Supprimer(cas); }, false, false},
      {"SupprimerIDSourceIdentifiantDesUtilisateurs",
       [](auto& t) {
         static_cast<void>(t.Service->SupprimerIDSourceIdentifiantDesUtilisateurs(std::vector<uint32_t>{t.Martin},
                                                                                  SI_Cas, OOT_ContinuerSiErreur));
       },
       false, false},
  };
  const std::vector<TypeLigneIdSource> avant = Lignes();
  for (const TCas& c : cas_) {
    SCOPED_TRACE(c.Nom);
    const IPtr<TDroitIdSourceDeTest> droit = Creer<TDroitIdSourceDeTest>();
    if (c.RefuserMartin) droit->Refuses.insert(Martin);
    droit->Reinitialiser = {c.Reinitialiser};
    // Each case runs twice, first with the refusing right in the session, then with a session that
    // has no such right. Both must give the same exception and message.
    for (const IPtr<IDroitGestionSecuriteUTI>& session :
         {IPtr<IDroitGestionSecuriteUTI>(droit), IPtr<IDroitGestionSecuriteUTI>()}) {
      OuvrirSession(session);
      EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>([&] { c.Appel(*this); }), u"Droits insuffisants");
      EXPECT_EQ(Lignes(), avant);
    }
    if (c.RefuserMartin) {
      // One entry for two calls: the second session had no right to ask. It also shows that the
      // first refusal ends the operation.
      EXPECT_EQ(droit->UtilisateursDemandes, std::vector<uint32_t>{Martin});
    }
  }
  // The third way to lack the right is to have no session at all, and it is answered with the same
  // exception.
  Accesseur->Session = nullptr;
  EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>([&] { Service->Supprimer(cas); }), u"Droits insuffisants");
  EXPECT_EQ(Lignes(), avant);

  // Only Martin refused: Dupont's identifier may be set.
  const IPtr<TDroitIdSourceDeTest> droit = Creer<TDroitIdSourceDeTest>();
  droit->Refuses.insert(Martin);
  OuvrirSession(droit);
  Service->Modifier(Dupont, SI_Saml, TypeLoginOffusque(u"jdupont"));
  EXPECT_EQ(Sources().GetNumeroUtilisateur(SI_Saml, TypeLoginOffusque(u"jdupont")), Dupont);
  // A setting that succeeds asks about the user twice, where the refused ones above stopped after
  // one question.
  EXPECT_EQ(droit->UtilisateursDemandes, (std::vector<uint32_t>{Dupont, Dupont}));
}

// Under a user's own session: a user may set his own identifier but not
// another's, and clearing one asks for a potential administrator.
TEST_F(ServiceIdSourceIdentifiant, UnderAUsersSessionTheAdministrativeRightDecides) {
  const uint32_t administrateur =
      Utilisateurs().CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"Leroy", {FU_AdminBasePotentiel}));
  // Built on the fixture's own base, so the rights below are decided from the same user records
  // the service works on.
  const IPtr<TGestionBaseUtilisateursDeTest> gestion = Creer<TGestionBaseUtilisateursDeTest>(Base);
  struct TCas {
    const char* Nom;
    bool Administrateur;  // acting: Leroy; otherwise Dupont, a plain user
    // Points to the fixture field that holds the target's number; it is read through this when the
    // case runs.
    uint32_t ServiceIdSourceIdentifiant::*Cible;
    const char16_t* Valeur;
    bool Accepte;
  };
  // The order matters, since the table is not emptied between cases. The first leaves "jdupont"
  // for the third to try to clear, and the fourth leaves "jmartin" for the fifth. Without a stored
  // value an empty one would be refused as a creation instead of being a clearing.
  const TCas cas[] = {
      {"a plain user sets his own", false, &ServiceIdSourceIdentifiant::Dupont, u"jdupont", true},
      {"a plain user sets another's", false, &ServiceIdSourceIdentifiant::Martin, u"jmartin", false},
      {"a plain user clears his own", false, &ServiceIdSourceIdentifiant::Dupont, u"", false},
      {"a potential administrator sets another's", true, &ServiceIdSourceIdentifiant::Martin, u"jmartin", true},
      {"a potential administrator clears another's", true, &ServiceIdSourceIdentifiant::Martin, u"", true},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    const uint32_t acteur = c.Administrateur ? administrateur : Dupont;
    // The acting user is given by the value GetIdent returns for the record, not by the record
    // number itself.
    TQuiUTI qui(gestion, static_cast<int32_t>(Utilisateurs().GetIdent(acteur)));
    OuvrirSession(Creer<TDroitGestionSecuriteUTIAdministratifKX>(gestion, &qui));
    const uint32_t cible = this->*c.Cible;
    const std::vector<TypeLigneIdSource> avant = Lignes();
    // One call for both outcomes: the branch below either expects it to raise or lets it run.
    const auto appel = [&] { Service->Modifier(cible, SI_Cas, TypeLoginOffusque(c.Valeur)); };
    if (!c.Accepte) {
      EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>(appel), u"Droits insuffisants");
      EXPECT_EQ(Lignes(), avant);
    } else {
      appel();
      // After a clearing there is no record left, and GetIdentifiant then gives an empty value,
      // which matches the expected u"".
      EXPECT_EQ(Sources().GetIdentifiant(cible, SI_Cas).GetValeur(), c.Valeur);
    }
    // The right was built with the address of qui, which ends with this round, so the session
    // holding that right is dropped first.
    Accesseur->Session = nullptr;
  }
}

TEST_F(ServiceIdSourceIdentifiant, TheProxyCarriesUserAndRecordNumbers) {
  const IPtr<IProxyServiceInvocable> proxy = Liste.GetProxy(IServiceIdSourceIdentifiant::IID);
  ASSERT_TRUE(proxy);
  EXPECT_FALSE(proxy->GetAsynchronePossible());
  EXPECT_EQ(proxy->GetTypesClients(), kTousTypesClients);
  // The description is available only on the generic proxy class. The cast is to a reference, so
  // another kind of proxy would raise std::bad_cast here.
  const IPtr<IInfoServiceInvocable> description =
      dynamic_cast<TProxyGeneriqueServiceInvocable&>(*proxy).GetInfoService();
  // For each number the service exchanges, the table it must belong to. The ".Elements" path
  // reaches the numbers inside an array parameter, which need their table just as a single number
  // does.
  const std::tuple<const char16_t*, const char16_t*, TXiClientServeur_*> parametres[] = {
      {u"Creer", u"ANumeroUtilisateur", &Utilisateurs()},
      {u"Creer", u"ANumeroCree", &Sources()},
      {u"Modifier", u"ANumeroUtilisateur", &Utilisateurs()},
      {u"Supprimer", u"ANumeroIdSourceIdentifiant", &Sources()},
      {u"SupprimerIDSourceIdentifiantDesUtilisateurs", u"ANumerosUtilisateurs.Elements", &Utilisateurs()},
  };
  for (const auto& [methode, chemin, table] : parametres) {
    SCOPED_TRACE(StringVersUtf8(chemin));
    // The pointer cast gives null when the parameter is not serialised as a record number, which
    // the assertion below catches before the table is read.
    auto* numeros = dynamic_cast<TSerialisateurNumeroArticle*>(
        description->MethodeParNom(methode)->ParametreDeChemin(chemin)->Serialisateur.Get());
    ASSERT_NE(numeros, nullptr);
    // Compares addresses: the serialiser must be tied to the table of this very base, not just to
    // one of the same type.
    EXPECT_EQ(numeros->GetTable(), table);
  }
  // Both sides are compared as pointers to the interface, since the interface part of an object
  // may have a different address from the object. The registry must hand out the instance created
  // by the fixture.
  EXPECT_EQ(Liste.GetService<IServiceIdSourceIdentifiant>().Get(),
            static_cast<IServiceIdSourceIdentifiant*>(Service.Get()));
}

}  // namespace
}  // namespace ql::test_ServiceIdSourceIdentifiant
