// The user service's accounts on a real user base: every message of the
// creation, function and deactivation rules from its smallest fixture, the
// rules that keep a usable super administrator, the uniqueness of logins,
// the super-administrator role kept to super administrators and the
// application under real sessions (the console's who-object and filler, the
// application's), and the deletion cascade in one transaction.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/notifications/DeclarationNotificationsBaseUTI.h"
#include "controller/baseutilisateurs/RelationFamilleBU.h"
#include "controller/baseutilisateurs/TablesReferenceBU.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/logins/InstanciateurQuiApplication.h"
#include "controller/logins/QuiUTI.h"
#include "controller/logins/RemplisseurSessionApplicative.h"
#include "controller/logins/RemplisseursSessionConsole.h"
#include "controller/servicesuti/securite/PolitiquesSecuriteParDefaut.h"
#include "data/resultats/SerialisateursNumerosArticles.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/logins/SessionsControleurDeTest.h"
#include "tests/controller/servicesuti/utilisateurs/CascadeUtilisateurDeTest.h"
#include "tests/controller/servicesuti/utilisateurs/ServiceUtilisateurDeTest.h"

namespace ql::test_ServiceUtilisateurComptes {
namespace {

using test::TBancUtilisateursDeTest;

constexpr char16_t kDroitsInsuffisants[] = u"Droits insuffisants";
// The full set a super administrator ends up with. Tests compare against it exactly, so it
// includes the potential-administrator function that ModifierSuperAdministrateur adds.
constexpr TypeFonctionsUtilisateur kSuperAdministrateur{FU_UtilisateurBase, FU_AdminBasePotentiel,
                                                        FU_SuperAdministrateur};
constexpr TypeFonctionsUtilisateur kAdminPotentiel{FU_UtilisateurBase, FU_AdminBasePotentiel};

// The bench with the default security policies, under the session the test
// chooses, opened with the application's own session.
struct TComptes {
  // The policies are written straight to their table before any session is opened by this
  // constructor; the application session then becomes the starting caller of each test that does
  // not choose another.
  explicit TComptes(uint8_t AOptions2 = 0) : Banc(AOptions2) {
    for (const TypePolitiqueSecurite& politique : PolitiquesSecuriteParDefaut())
      static_cast<void>(Banc.Base->GetTable<TXiPolitiqueSecurite>()->CreerArticle(politique));
    SessionApplication();
  }

  TXiUtilisateur& Utilisateurs() const { return Banc.Utilisateurs(); }
  TServiceUtilisateur& Service() const { return *Banc.Service; }

  // The application's own session, filled by its filler.
  void SessionApplication() {
    // The creation record holds its who-object in a unique_ptr, so it cannot be copied and has to
    // be moved into TSessionUtilisateur::Creer. The filler travels inside the record here, unlike
    // in SessionDe, which runs its filler by hand.
    TCreationSessionUtilisateur creation;
    creation.Genre = gsApplicative;
    creation.Qui = std::make_unique<TQuiApplication>(test::InformationControleurDeTest());
    creation.Remplisseurs = {Creer<TRemplisseurSessionApplicative>()};
    Banc.Accesseur->Session = TSessionUtilisateur::Creer(std::move(creation));
  }
  // The console session of the user, with the rights its filler gives.
  void SessionDe(uint32_t AUtilisateur) {
    // The who-object wants the user's Ident, which is not the record number the tests pass around,
    // hence the GetIdent. The user must already exist when this is called.
    TCreationSessionUtilisateur creation;
    creation.Genre = gsClientExecutable;
    creation.Qui =
        std::make_unique<TQuiAdminServeurUTI>(Gestion, static_cast<int32_t>(Utilisateurs().GetIdent(AUtilisateur)));
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer(std::move(creation));
    // The filler completes the session before the accessor receives it, so the service does not
    // meet a console session without its rights.
    Creer<TRemplisseurSessionAdministratifASUTIKX>(Gestion)->RemplirSession(session);
    Banc.Accesseur->Session = session;
  }

  // A user whose login is ANom, holding a password unless ASansMotDePasse:
  // with FU_SuperAdministrateur and not deactivated, a valid super
  // administrator.
  uint32_t Utilisateur(String ANom, TypeFonctionsUtilisateur AFonctions, bool ADesactive = false,
                       bool ASansMotDePasse = false) {
    // The record goes straight to the table, past the service's rules and announcements. That is
    // how fixtures reach states the service would refuse, and why the subscriber's list is still
    // empty when the tested call starts.
    TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(std::move(ANom), AFonctions);
    if (!ASansMotDePasse)
      utilisateur.SecretAuthentification.AffecterMotDePasseInitial(TypeMotDePasseOffusque(u"Secret-42"));
    // The flag is set on the content before the write, so the user is created already deactivated
    // and no call to GererDesactivation is involved.
    TXiUtilisateur::DefinirConnexionInterdite(utilisateur, ADesactive);
    return Utilisateurs().CreerArticle(utilisateur);
  }
  // The user assigned, on a new data server, to a new group of that kind.
  uint32_t Affecter(uint32_t AUtilisateur, TypeGenreAutorisation AAutorisation) {
    // The counter is raised before use so that repeated calls do not collide: the first makes
    // "SD1" and "G1", the second "SD2" and "G2". The assignment is written to the table directly,
    // so the rules on who may join which group are not applied.
    const std::string numero = std::to_string(++FServeurs);
    const uint32_t serveur = Banc.CreerServeurDonnees(Utf8VersString("SD" + numero));
    const uint32_t groupe = Banc.CreerGroupe(Utf8VersString("G" + numero), AAutorisation);
    return Banc.Base->GetTable<TXiAffectationUtilisateur>()->CreerArticle(
        TypeAffectationUtilisateur{0, serveur, groupe, AUtilisateur, false});
  }
  TypeFonctionsUtilisateur Fonctions(uint32_t AUtilisateur) const { return Utilisateurs().GetFonctions(AUtilisateur); }

  // Declared before Gestion, whose initialiser reads Banc.Base.
  TBancUtilisateursDeTest Banc;
  IPtr<IGestionBaseUtilisateurs> Gestion = Creer<TGestionBaseUtilisateursDeTest>(Banc.Base);

 private:
  int FServeurs = 0;
};

TypeLoginOffusque Login(StringView ATexte) { return TypeLoginOffusque(ATexte); }

// The texts of a result and of all its sub-results, one a line.
String TexteResultat(IResultat& AResultat) {
  // Operations on arrays return their refusals in a result instead of raising them. Joining the
  // main text and the sub-results lets a test look for a refusal without knowing at which level it
  // was put.
  String texte = AResultat.GetTexte();
  for (const IPtr<IResultat>& sous : AResultat.GetTousLesSousResultats()) texte += u"\n" + sous->GetTexte();
  return texte;
}

// ---- Messages

struct TCasMessage {
  // One rule, the smallest base that breaks it and the message expected. Preparation and call are
  // kept apart so that the loop can count the users between the two.
  const char* Nom;
  // Handed to the TComptes constructor, since the option has to be there when the base is built.
  // It is 0 except for the rule that depends on kOptionBaseUTIAdministrateursPotentielsSeuls.
  uint8_t Options2;
  // Prepares the fixture and answers the call that must raise.
  std::function<std::function<void()>(TComptes&)> Preparer;
  const char16_t* Message;
};

// The calls returned by Preparer run after it has ended. They therefore capture their record
// numbers by value, while the TComptes and the variable cree, which both outlive them, are
// captured by reference.
TEST(ServiceUtilisateurComptes, EachRuleRaisesItsMessageFromTheSmallestFixture) {
  uint32_t cree = 0;
  const TCasMessage cas[] = {
      {"Creer without functions", 0,
       [&](TComptes& C) { return [&] { C.Service().Creer(u"", u"Dupont", u"", Login(u"dupont"), {}, cree); }; },
       u"Aucune fonction définie pour cet utilisateur"},
      {"Creer of a second historical user", 0,
       [&](TComptes& C) {
         // The first historical user is put in the table directly. Name, login and functions of
         // the second are acceptable in themselves, so the uniqueness of the kind is the one rule
         // left to break.
         static_cast<void>(C.Utilisateur(u"Historique", {FU_SPRHistorique}));
         return [&] { C.Service().Creer(u"", u"Autre", u"", Login(u"autre"), {FU_SPRHistorique}, cree); };
       },
       u"Un utilisateur de ce genre \"unique\" existe déjà"},
      {"Creer without a name", 0,
       [&](TComptes& C) {
         // A civility and a first name do not make up for the empty name.
         return [&] { C.Service().Creer(u"M.", u"", u"Jean", Login(u"jean"), {FU_UtilisateurBase}, cree); };
       },
       u"Un utilisateur doit avoir un nom"},
      {"ModifierNom to nothing", 0,
       [&](TComptes& C) {
         const uint32_t dupont = C.Utilisateur(u"Dupont", {FU_UtilisateurBase});
         return [&C, dupont] { C.Service().ModifierNom(dupont, u""); };
       },
       u"Un utilisateur doit avoir un nom"},
      {"Creer with a blank login", 0,
       [&](TComptes& C) {
         // Two spaces count as an empty login, so the check is not a mere test of length.
         return [&] { C.Service().Creer(u"", u"Dupont", u"", Login(u"  "), {FU_UtilisateurBase}, cree); };
       },
       u"Un utilisateur ne peut pas avoir un login vide"},
      {"function change of the historical user", 0,
       [&](TComptes& C) {
         // Adding an ordinary function is enough to be refused: the historical user's set is
         // closed to additions as well as to withdrawals.
         const uint32_t historique = C.Utilisateur(u"Historique", {FU_SPRHistorique});
         return [&C, historique] { C.Service().AjouterFonctions(historique, {FU_UtilisateurBase}); };
       },
       u"Impossible de modifier la fonction de cet utilisateur"},
      {"RetirerFonctions of every function", 0,
       [&](TComptes& C) {
         // The set withdrawn is exactly the set held, so nothing would remain.
         const uint32_t dupont = C.Utilisateur(u"Dupont", kAdminPotentiel);
         return [&C, dupont] { C.Service().RetirerFonctions(dupont, kAdminPotentiel); };
       },
       u"Un utilisateur doit avoir au moins une fonction"},
      {"super administrator in a group of modification", 0,
       [&](TComptes& C) {
         // Dupont is in two groups. The GA_Consult one is the obstacle, and the GA_Admin one shows
         // that belonging to an administration group elsewhere does not make up for it.
         const uint32_t dupont = C.Utilisateur(u"Dupont", kAdminPotentiel);
         static_cast<void>(C.Affecter(dupont, GA_Admin));
         static_cast<void>(C.Affecter(dupont, GA_Consult));
         return [&C, dupont] { C.Service().ModifierSuperAdministrateur(dupont, true); };
       },
       u"L'utilisateur ne peut pas être superadministrateur car il est affecté à un groupe qui n'est pas un groupe "
       u"d'administration"},
      {"withdrawing the only valid super administrator", 0,
       [&](TComptes& C) {
         // ModifierFonctions replaces the whole set. The new one lacks FU_SuperAdministrateur, and
         // no other user could take over the role.
         const uint32_t chef = C.Utilisateur(u"Chef", kSuperAdministrateur);
         return [&C, chef] { C.Service().ModifierFonctions(chef, kAdminPotentiel); };
       },
       u"Il est obligatoire de conserver un superadministrateur non désactivé."},
      {"administrator of the base losing the potential function", kOptionBaseUTIAdministrateursPotentielsSeuls,
       [&](TComptes& C) {
         // With this option, an administrator of a base has to keep the potential-administrator
         // function. The GA_Admin assignment makes Dupont such an administrator, so the withdrawal
         // is refused.
         const uint32_t dupont = C.Utilisateur(u"Dupont", kAdminPotentiel);
         static_cast<void>(C.Affecter(dupont, GA_Admin));
         return [&C, dupont] { C.Service().ModifierAdminPotentiel(dupont, false); };
       },
       u"Cet utilisateur est administrateur de base"},
      {"deactivating one's own account", 0,
       [&](TComptes& C) {
         // Moi is not a super administrator, so the refusal cannot come from the rule on the last
         // one; it comes from the session being his own.
         const uint32_t moi = C.Utilisateur(u"Moi", kAdminPotentiel);
         C.SessionDe(moi);
         return [&C, moi] { C.Service().GererDesactivation(moi, true); };
       },
       u"Il est impossible de gérer la désactivation de son propre compte."},
      {"deactivating the last super administrator", 0,
       [&](TComptes& C) {
         // There are two super administrators, but Ancien is already deactivated and does not
         // count, which leaves Chef as the last. The session is the application's, so the rule on
         // one's own account stays out of the way.
         const uint32_t chef = C.Utilisateur(u"Chef", kSuperAdministrateur);
         static_cast<void>(C.Utilisateur(u"Ancien", kSuperAdministrateur, true));
         return [&C, chef] { C.Service().GererDesactivation(chef, true); };
       },
       u"Il est impossible de désactiver le dernier superadministrateur."},
  };
  for (const TCasMessage& c : cas) {
    SCOPED_TRACE(c.Nom);
    // A new base for each case: the users and options of one rule must not influence the next.
    TComptes comptes(c.Options2);
    const std::function<void()> appel = c.Preparer(comptes);
    // Counted after the preparation, so the fixture's own users are included and any difference
    // comes from the refused call.
    const int32_t avant = comptes.Utilisateurs().GetNbArticles();
    EXPECT_EQ(MessageLeve(appel), c.Message);
    EXPECT_EQ(comptes.Utilisateurs().GetNbArticles(), avant);
    // A refused operation announces nothing. This also relies on the preparation writing to the
    // tables directly.
    EXPECT_TRUE(comptes.Banc.Abonne->Appels.empty());
  }
}

TEST(ServiceUtilisateurComptes, EveryOperationNeedsTheRightToAdministerUsers) {
  TComptes comptes;
  const uint32_t dupont = comptes.Utilisateur(u"Dupont", {FU_UtilisateurBase});
  // Replaces the application session by one that may manage the server but not administer users,
  // to show that the one right does not stand for the other.
  comptes.Banc.OuvrirSession(
      {.AdministrationUtilisateurs = false, .GestionSecurite = nullptr, .GestionServeur = true});
  TServiceUtilisateur& s = comptes.Service();
  uint32_t cree = 0;
  // The array operations are given a single user. They too must raise the missing right as an
  // exception, not report it in their result.
  const uint32_t numeros[] = {dupont};
  // Names, functions and logins are acceptable, so the missing right is what stops the calls. The
  // server and group numbers 1 do not refer to anything this test has created: the right has to be
  // checked before they are looked up.
  const std::vector<std::function<void()>> appels{
      [&] { s.Creer(u"", u"Martin", u"", Login(u"martin"), {FU_UtilisateurBase}, cree); },
      [&] {
        // Starts from the table's own new content, then fills in the name, the function and the
        // login that the creation checks require.
        TypeUtilisateur contenu = comptes.Utilisateurs().NouveauContenu();
        contenu.Nom = u"Martin";
        contenu.FonctionsUtilisateur = {FU_UtilisateurBase};
        contenu.SecretAuthentification.SurNouvelUtilisateur(Login(u"martin"));
        s.CreerAvecContenu(contenu, cree);
      },
      [&] { s.CreerEtAffecterAuGroupe(u"", u"Martin", u"", {FU_UtilisateurBase}, Login(u"martin"), 1, 1, cree); },
      [&] { s.ModifierCivilite(dupont, u"M."); },
      [&] { s.ModifierNom(dupont, u"Durand"); },
      [&] { s.ModifierPrenom(dupont, u"Jean"); },
      [&] { s.GererDesactivation(dupont, true); },
      [&] { s.ModifierFonctions(dupont, kAdminPotentiel); },
      [&] { s.AjouterFonctions(dupont, kAdminPotentiel); },
      [&] { s.RetirerFonctions(dupont, kAdminPotentiel); },
      [&] { s.ModifierAdminPotentiel(dupont, true); },
      [&] { static_cast<void>(s.ModifierTableauAdminPotentiel(numeros, true)); },
      [&] { s.ModifierSuperAdministrateur(dupont, true); },
      [&] { static_cast<void>(s.ModifierTableauSuperAdministrateur(numeros, true)); },
      [&] { s.Supprimer(dupont); },
      [&] { static_cast<void>(s.SupprimerTableau(numeros)); },
  };
  for (size_t i = 0; i < appels.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>(appels[i]), kDroitsInsuffisants);
  }
  // One reading after all the calls is enough: a rename, a change of functions or a deletion that
  // had slipped through would show in these two lines.
  EXPECT_EQ(comptes.Utilisateurs().GetArticle(dupont).Nom, u"Dupont");
  EXPECT_EQ(comptes.Fonctions(dupont), TypeFonctionsUtilisateur{FU_UtilisateurBase});
}

// ---- Creation

TEST(ServiceUtilisateurComptes, CreerStoresTheFunctionsAsGivenWithAnInitialPasswordAndAnnouncesTheChange) {
  TComptes comptes;
  uint32_t cree = 0;
  // The spaces around the names are there to be found again: they are stored without trimming.
  // FU_SuperAdministrateur is given alone and stays alone, whereas AjouterFonctions and
  // ModifierSuperAdministrateur bring FU_AdminBasePotentiel with it.
  comptes.Service().Creer(u" M. ", u" Dupont ", u"Jean ", Login(u"jdupont"), {FU_SuperAdministrateur}, cree);
  const TypeUtilisateur utilisateur = comptes.Utilisateurs().GetArticle(cree);
  EXPECT_EQ(utilisateur.FonctionsUtilisateur, TypeFonctionsUtilisateur{FU_SuperAdministrateur});
  EXPECT_EQ(utilisateur.Civilite, u" M. ");
  EXPECT_EQ(utilisateur.Nom, u" Dupont ");
  EXPECT_EQ(utilisateur.Prenom, u"Jean ");
  EXPECT_EQ(utilisateur.SecretAuthentification.Login.GetValeur(), u"jdupont");
  // No password was passed to Creer, so the service sets one itself and marks it as initial.
  EXPECT_EQ(utilisateur.SecretAuthentification.StatutMDP_, SMDP_Initial);
  EXPECT_TRUE(utilisateur.SecretAuthentification.EstUnMotDePasseNonVide());
  // Compared before the second creation below, so the single entry belongs to the first one.
  EXPECT_EQ(comptes.Banc.Abonne->Appels, std::vector<std::string>{"SurBesoinSynchroUtilisateurs"});

  // The historical user gets no password.
  comptes.Service().Creer(u"", u"Historique", u"", Login(u"spr"), {FU_SPRHistorique}, cree);
  EXPECT_FALSE(comptes.Utilisateurs().GetArticle(cree).SecretAuthentification.EstUnMotDePasseNonVide());
}

// The creations with a given secret, reached on the user service as the
// import reaches them.
IPtr<IServiceUtilisateurCreationAvecSecret> CreationAvecSecret(const TComptes& AComptes) {
  // The interface is queried on the user service the base gives out, not on the bench's Service
  // member. The answer can be null, which the caller asserts against.
  return Interroger<IServiceUtilisateurCreationAvecSecret>(GetServiceUtilisateur(*AComptes.Banc.Base));
}

// A whole record read from another base is created as it is, in one write,
// under Creer's checks on its name, login and functions; the table draws its
// Ident.
TEST(ServiceUtilisateurComptes, CreerAvecContenuWritesTheWholeRecordUnderCreersChecks) {
  TComptes comptes;
  const uint32_t dupont = comptes.Utilisateur(u"Dupont", {FU_UtilisateurBase});
  const IPtr<IServiceUtilisateurCreationAvecSecret> service = CreationAvecSecret(comptes);
  ASSERT_TRUE(service);
  TypeUtilisateur contenu;
  // An Ident from the other base, which must not be kept: the number could already belong to
  // someone here. The comparisons below require a new one, neither 0, nor 4242, nor Dupont's.
  contenu.Ident = 4242;
  contenu.Civilite = u"Mme";
  contenu.Nom = u"Martin";
  contenu.Prenom = u"Marie";
  contenu.FonctionsUtilisateur = {FU_UtilisateurBase, FU_AdminBasePotentiel};
  contenu.AutorisationAccesConsoleHebergement = true;
  contenu.Synchronise = true;
  contenu.SecretAuthentification.SurNouvelUtilisateur(Login(u"mmartin"));
  // A password that is already personalised, to tell this creation from Creer, which would store
  // an initial one.
  contenu.SecretAuthentification.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(u"Connu-123"));
  contenu.GestionDoubleAuthentification.Initialiser();
  uint32_t cree = 0;
  service->CreerAvecContenu(contenu, cree);
  const TypeUtilisateur utilisateur = comptes.Utilisateurs().GetArticle(cree);
  EXPECT_NE(utilisateur.Ident, 0u);
  EXPECT_NE(utilisateur.Ident, contenu.Ident);
  EXPECT_NE(utilisateur.Ident, comptes.Utilisateurs().GetArticle(dupont).Ident);
  EXPECT_EQ(utilisateur.Civilite, u"Mme");
  EXPECT_EQ(utilisateur.Nom, u"Martin");
  EXPECT_EQ(utilisateur.Prenom, u"Marie");
  EXPECT_EQ(utilisateur.FonctionsUtilisateur, contenu.FonctionsUtilisateur);
  EXPECT_TRUE(utilisateur.AutorisationAccesConsoleHebergement);
  EXPECT_EQ(utilisateur.SecretAuthentification.Login.ValeurOffusquee, contenu.SecretAuthentification.Login.ValeurOffusquee);
  EXPECT_EQ(utilisateur.SecretAuthentification.EmpreinteNumerique_.ValeurOffusquee,
            contenu.SecretAuthentification.EmpreinteNumerique_.ValeurOffusquee);
  EXPECT_EQ(utilisateur.SecretAuthentification.StatutMDP_, SMDP_Personnalise);
  // The login was given as "mmartin" and is found as "MMARTIN": the search ignores case for this
  // way of creating too.
  EXPECT_EQ(comptes.Utilisateurs().ChercherNumeroParLoginTexte(u"MMARTIN"), cree);
  EXPECT_EQ(comptes.Banc.Abonne->Appels, std::vector<std::string>{"SurBesoinSynchroUtilisateurs"});

  // The checks of Creer, on the record's name, login and functions.
  struct TCas {
    const char16_t* Nom;
    const char16_t* Login;
    TypeFonctionsUtilisateur Fonctions;
    const char16_t* Message;
  };
  for (const TCas& cas : {
           TCas{u"Autre", u"DUPÔNT", {FU_UtilisateurBase},
                u"L'identifiant DUPÔNT est déjà utilisé par un autre utilisateur."},
           TCas{u"Autre", u"  ", {FU_UtilisateurBase}, u"Un utilisateur ne peut pas avoir un login vide"},
           TCas{u"Autre", u"autre", {}, u"Aucune fonction définie pour cet utilisateur"},
           TCas{u"", u"autre", {FU_UtilisateurBase}, u"Un utilisateur doit avoir un nom"},
       }) {
    SCOPED_TRACE(StringVersUtf8(cas.Login));
    // A copy of the record that has just been accepted, so that what the case replaces is the sole
    // reason for a refusal.
    TypeUtilisateur refuse = contenu;
    refuse.Nom = cas.Nom;
    refuse.FonctionsUtilisateur = cas.Fonctions;
    refuse.SecretAuthentification.SurNouvelUtilisateur(Login(cas.Login));
    EXPECT_EQ(MessageLeve([&] { service->CreerAvecContenu(refuse, cree); }), cas.Message);
  }
  // This also checks the output parameter: cree was passed to the refused calls and must still
  // hold Martin's number for the list to match.
  EXPECT_EQ(comptes.Utilisateurs().GetNumerosArticles(), (std::vector<uint32_t>{dupont, cree}));
}

TEST(ServiceUtilisateurComptes, CreerRefusesALoginAnotherUserHoldsWhateverItsCaseAndAccents) {
  TComptes comptes;
  const uint32_t dupont = comptes.Utilisateur(u"Dupont", {FU_UtilisateurBase});
  uint32_t cree = 0;
  // The same spelling, another case, then an added accent: the three are one login for the
  // uniqueness rule.
  for (const char16_t* login : {u"Dupont", u"dupont", u"Dupônt"}) {
    SCOPED_TRACE(StringVersUtf8(login));
    // The message repeats the login as it was typed, not as its holder has it, so the expected
    // text is built from the loop's value.
    EXPECT_EQ(MessageLeve([&] {
                comptes.Service().Creer(u"", u"Autre", u"", Login(login), {FU_UtilisateurBase}, cree);
              }),
              u"L'identifiant " + String(login) + u" est déjà utilisé par un autre utilisateur.");
  }
  // Through the creation with an assignment too.
  EXPECT_EQ(MessageLeve([&] {
              // The server and group numbers 1 do not matter here: the login is refused before the
              // assignment can be.
              comptes.Service().CreerEtAffecterAuGroupe(u"", u"Autre", u"", {FU_UtilisateurBase}, Login(u"DUPONT"), 1,
                                                        1, cree);
            }),
            u"L'identifiant DUPONT est déjà utilisé par un autre utilisateur.");
  EXPECT_EQ(comptes.Utilisateurs().GetNumerosArticles(), std::vector<uint32_t>{dupont});

  // "Dupond" differs from "Dupont" by a letter, not by case or accent, and is accepted. The
  // comparison is tolerant but not approximate.
  comptes.Service().Creer(u"", u"Dupond", u"", Login(u"Dupond"), {FU_UtilisateurBase}, cree);
  EXPECT_EQ(comptes.Utilisateurs().ChercherNumeroParLoginTexte(u"dupond"), cree);
}

TEST(ServiceUtilisateurComptes, CreerEtAffecterAuGroupeAssignsTheNewUserOrLeavesNothing) {
  TComptes comptes;
  const uint32_t serveur = comptes.Banc.CreerServeurDonnees(u"SD");
  const uint32_t profs = comptes.Banc.CreerGroupe(u"Profs", GA_Modif);
  uint32_t cree = 0;
  comptes.Service().CreerEtAffecterAuGroupe(u"", u"Martin", u"Paul", {FU_UtilisateurBase}, Login(u"pmartin"), serveur,
                                            profs, cree);
  // GetNumeroGroupe finds the group from the pair of user and data server, so this checks the
  // three numbers of the assignment at once.
  EXPECT_EQ(comptes.Banc.Base->GetTable<TXiAffectationUtilisateur>()->GetNumeroGroupe(cree, serveur), profs);

  // A super administrator may not join a group of modification: the
  // creation is undone with the refused assignment.
  const int32_t avant = comptes.Utilisateurs().GetNbArticles();
  // Chef's name, login and functions would pass Creer; the group of modification is what fails,
  // once the user has been written. Without a transaction around both steps, a user without his
  // assignment would remain.
  EXPECT_EQ(MessageLeve([&] {
              comptes.Service().CreerEtAffecterAuGroupe(u"", u"Chef", u"", kSuperAdministrateur, Login(u"chef"),
                                                        serveur, profs, cree);
            }),
            u"Un SuperAdministrateur ne peut appartenir qu'à un groupe d'administration !!!");
  EXPECT_EQ(comptes.Utilisateurs().GetNbArticles(), avant);
  // The search by login gives 0 for nobody, so the login "chef" is free again for another attempt.
  EXPECT_EQ(comptes.Utilisateurs().ChercherNumeroParLoginTexte(u"chef"), 0u);
}

// ---- Names

TEST(ServiceUtilisateurComptes, NamesAreStoredAsGivenAndAnnounced) {
  TComptes comptes;
  const uint32_t dupont = comptes.Utilisateur(u"Dupont", {FU_UtilisateurBase});
  comptes.Service().ModifierCivilite(dupont, u"Mme ");
  comptes.Service().ModifierNom(dupont, u" Durand");
  // An empty first name is accepted, whereas ModifierNom refuses an empty name.
  comptes.Service().ModifierPrenom(dupont, u"");
  const TypeUtilisateur utilisateur = comptes.Utilisateurs().GetArticle(dupont);
  EXPECT_EQ(utilisateur.Civilite, u"Mme ");
  EXPECT_EQ(utilisateur.Nom, u" Durand");
  EXPECT_EQ(utilisateur.Prenom, u"");
  // One announcement for each of the three changes: they are not grouped.
  EXPECT_EQ(comptes.Banc.Abonne->Appels, std::vector<std::string>(3, "SurBesoinSynchroUtilisateurs"));
  // A number that no record has raises its own exception type, distinct from the messages of the
  // rules.
  EXPECT_THROW(comptes.Service().ModifierNom(dupont + 100, u"X"), EExceptionArticleInexistant);
}

// ---- Functions and the super administrators

TEST(ServiceUtilisateurComptes, OnlyAValidSuperAdministratorKeepsAnotherOneFromLosingTheRole) {
  TComptes comptes;
  // Chef has a password and is active, which makes him the one valid super administrator until
  // Adjoint is promoted.
  const uint32_t chef = comptes.Utilisateur(u"Chef", kSuperAdministrateur);
  const String conserver = u"Il est obligatoire de conserver un superadministrateur non désactivé.";
  // A deactivated one and one without password do not count.
  static_cast<void>(comptes.Utilisateur(u"Ancien", kSuperAdministrateur, true));
  // The last argument leaves out the password: a user who cannot log in yet cannot be the one the
  // base relies on.
  static_cast<void>(comptes.Utilisateur(u"Nouveau", kSuperAdministrateur, false, true));
  EXPECT_EQ(MessageLeve([&] { comptes.Service().ModifierSuperAdministrateur(chef, false); }), conserver);
  EXPECT_EQ(comptes.Fonctions(chef), kSuperAdministrateur);

  // A valid one does; the potential administrator's function stays.
  const uint32_t adjoint = comptes.Utilisateur(u"Adjoint", {FU_UtilisateurBase});
  // Adjoint starts with FU_UtilisateurBase alone; the grant adds the role and the
  // potential-administrator function, which gives the full set. He has a password, so he now
  // counts as valid and Chef may lose the role.
  comptes.Service().ModifierSuperAdministrateur(adjoint, true);
  EXPECT_EQ(comptes.Fonctions(adjoint), kSuperAdministrateur);
  comptes.Service().ModifierSuperAdministrateur(chef, false);
  EXPECT_EQ(comptes.Fonctions(chef), kAdminPotentiel);
  // The rule now protects Adjoint, and it holds for ModifierFonctions as well, where the role
  // disappears because the new set does not contain it.
  EXPECT_EQ(MessageLeve([&] { comptes.Service().ModifierFonctions(adjoint, {FU_Enseignant}); }), conserver);

  // Granting through the other operations brings the potential function too.
  const uint32_t martin = comptes.Utilisateur(u"Martin", {FU_Enseignant});
  // Martin keeps FU_Enseignant and gains two functions for the one requested. He also becomes the
  // second valid super administrator, which the array below depends on.
  comptes.Service().AjouterFonctions(martin, {FU_SuperAdministrateur});
  EXPECT_EQ(comptes.Fonctions(martin), (TypeFonctionsUtilisateur{FU_Enseignant, FU_AdminBasePotentiel,
                                                                 FU_SuperAdministrateur}));
  // The array form goes on past a refusal and names it.
  const uint32_t numeros[] = {martin, adjoint};
  const IPtr<IResultat> resultat = comptes.Service().ModifierTableauSuperAdministrateur(numeros, false);
  EXPECT_EQ(comptes.Fonctions(martin), (TypeFonctionsUtilisateur{FU_Enseignant, FU_AdminBasePotentiel}));
  ASSERT_TRUE(resultat && resultat->EstErreur());
  // The refusal is searched for in the joined texts, as the result may wrap it in others.
  EXPECT_NE(StringVersUtf8(TexteResultat(*resultat)).find("conserver un superadministrateur"), std::string::npos);
  EXPECT_EQ(comptes.Fonctions(adjoint), kSuperAdministrateur);
  // Null is the answer of an array operation with nothing to report, so callers have to test the
  // result before using it.
  EXPECT_EQ(comptes.Service().ModifierTableauAdminPotentiel(numeros, true), nullptr);
}

TEST(ServiceUtilisateurComptes, TheHistoricalUserCountsOnlyAsAnAdministratorOfTheBase) {
  TComptes comptes(kOptionBaseUTIAdministrateursPotentielsSeuls);
  const uint32_t spr = comptes.Utilisateur(u"SPR", kAdminPotentiel);
  // The number set here, not a function, makes this user the historical one. His functions stay
  // those of an ordinary potential administrator, so the rule on FU_SPRHistorique does not come
  // into play.
  comptes.Utilisateurs().SetNumeroSPR(spr);
  // No group of modification, though assigned to one.
  static_cast<void>(comptes.Affecter(spr, GA_Modif));
  // For another user, the GA_Modif assignment would prevent the role, as the table of messages
  // shows; for the historical user it is not looked at.
  comptes.Service().ModifierSuperAdministrateur(spr, true);
  EXPECT_EQ(comptes.Fonctions(spr), kSuperAdministrateur);
  // Always in an administration group.
  static_cast<void>(comptes.Utilisateur(u"Chef", kSuperAdministrateur));
  // He has no assignment to an administration group, yet counts as an administrator of the base.
  // FU_UtilisateurBase would remain, so the refusal does not come from an empty set of functions
  // either.
  EXPECT_EQ(MessageLeve([&] {
              comptes.Service().RetirerFonctions(spr, {FU_SuperAdministrateur, FU_AdminBasePotentiel});
            }),
            u"Cet utilisateur est administrateur de base");
}

// ---- Deactivation

TEST(ServiceUtilisateurComptes, DeactivationKeepsOneUsableSuperAdministratorAndNobodyDeactivatesHimself) {
  TComptes comptes;
  const uint32_t chef = comptes.Utilisateur(u"Chef", kSuperAdministrateur);
  const uint32_t adjoint = comptes.Utilisateur(u"Adjoint", kSuperAdministrateur);
  // Chef acts from his own console session, which is what the rule on one's own account compares
  // with the target.
  comptes.SessionDe(chef);
  EXPECT_EQ(MessageLeve([&] { comptes.Service().GererDesactivation(chef, true); }),
            u"Il est impossible de gérer la désactivation de son propre compte.");
  // Reactivation is refused as well, even though Chef is active and nothing would change: the rule
  // looks at whose account it is, not at the direction.
  EXPECT_EQ(MessageLeve([&] { comptes.Service().GererDesactivation(chef, false); }),
            u"Il est impossible de gérer la désactivation de son propre compte.");
  // Allowed because Chef stays usable. From here on, he is the last.
  comptes.Service().GererDesactivation(adjoint, true);
  EXPECT_TRUE(comptes.Utilisateurs().EstConnexionInterditeParNumero(adjoint));

  // The application is not a user of the base, so the rule on one's own account no longer hides
  // the one on the last super administrator.
  comptes.SessionApplication();
  EXPECT_EQ(MessageLeve([&] { comptes.Service().GererDesactivation(chef, true); }),
            u"Il est impossible de désactiver le dernier superadministrateur.");
  EXPECT_FALSE(comptes.Utilisateurs().EstConnexionInterditeParNumero(chef));
  // With every super administrator deactivated (by another way), the last
  // one may be deactivated again, and brought back.
  TypeUtilisateur utilisateur = comptes.Utilisateurs().GetArticle(chef);
  TXiUtilisateur::DefinirConnexionInterdite(utilisateur, true);
  comptes.Utilisateurs().ModifierArticle(chef, utilisateur);
  // Chef was already deactivated, so this call takes no usable super administrator away and is let
  // through. The rule forbids losing the last one, not repeating a deactivation.
  comptes.Service().GererDesactivation(chef, true);
  EXPECT_TRUE(comptes.Utilisateurs().EstConnexionInterditeParNumero(chef));
  // The way out of a base where every super administrator is deactivated: the application can
  // bring one back.
  comptes.Service().GererDesactivation(adjoint, false);
  EXPECT_FALSE(comptes.Utilisateurs().EstConnexionInterditeParNumero(adjoint));
  // Neither deactivations nor reactivations ask the subscriber for a synchronisation, unlike
  // changes of name.
  EXPECT_TRUE(comptes.Banc.Abonne->Appels.empty());
}

// ---- The super-administrator role

// One change that touches the super-administrator role, on a fresh base
// holding the super administrator "Chef" and the potential administrator
// "Martin".
struct TChangementRole {
  const char* Nom;
  // Must raise when it is refused, so that the loop can treat all the operations alike. The
  // numbers that an operation does not need are left unnamed.
  std::function<void(TServiceUtilisateur&, uint32_t AChef, uint32_t AMartin)> Faire;
  // Whether it was done.
  std::function<bool(const TComptes&, uint32_t AChef, uint32_t AMartin)> Fait;
};

TEST(ServiceUtilisateurComptes, OnlyASuperAdministratorOrTheApplicationChangesTheSuperAdministratorRole) {
  // Each operation comes with its own proof, read from the table after the call. That way a
  // refusal that came too late, after the write, would be seen.
  const TChangementRole changements[] = {
      {"Creer",
       [](TServiceUtilisateur& S, uint32_t, uint32_t) {
         uint32_t cree = 0;
         S.Creer(u"", u"Nouveau", u"", Login(u"nouveau"), {FU_SuperAdministrateur}, cree);
       },
       [](const TComptes& C, uint32_t, uint32_t) {
         // The creations have no number to hand to this check, so it finds the new user by his
         // login; 0 means that nobody has it.
         return C.Utilisateurs().ChercherNumeroParLoginTexte(u"nouveau") != 0;
       }},
      {"CreerAvecContenu",
       [](TServiceUtilisateur& S, uint32_t, uint32_t) {
         TypeUtilisateur contenu;
         contenu.Nom = u"Nouveau";
         contenu.FonctionsUtilisateur = {FU_SuperAdministrateur};
         contenu.SecretAuthentification.SurNouvelUtilisateur(Login(u"nouveau"));
         contenu.GestionDoubleAuthentification.Initialiser();
         uint32_t cree = 0;
         S.CreerAvecContenu(contenu, cree);
       },
       [](const TComptes& C, uint32_t, uint32_t) {
         return C.Utilisateurs().ChercherNumeroParLoginTexte(u"nouveau") != 0;
       }},
      {"ModifierSuperAdministrateur", [](TServiceUtilisateur& S, uint32_t, uint32_t M) {
         S.ModifierSuperAdministrateur(M, true);
       },
       [](const TComptes& C, uint32_t, uint32_t M) { return C.Fonctions(M).Contient(FU_SuperAdministrateur); }},
      {"ModifierTableauSuperAdministrateur",
       [](TServiceUtilisateur& S, uint32_t, uint32_t M) {
         const uint32_t numeros[] = {M};
         const IPtr<IResultat> resultat = S.ModifierTableauSuperAdministrateur(numeros, true);
         // The array operation reports a refusal in its result. It is turned into an exception
         // here, with the texts of the sub-results, to behave like the others in the loop.
         if (resultat) throw Exception(TexteResultat(*resultat));
       },
       [](const TComptes& C, uint32_t, uint32_t M) { return C.Fonctions(M).Contient(FU_SuperAdministrateur); }},
      {"AjouterFonctions", [](TServiceUtilisateur& S, uint32_t, uint32_t M) {
         S.AjouterFonctions(M, {FU_SuperAdministrateur});
       },
       [](const TComptes& C, uint32_t, uint32_t M) { return C.Fonctions(M).Contient(FU_SuperAdministrateur); }},
      {"ModifierFonctions withdrawing", [](TServiceUtilisateur& S, uint32_t A, uint32_t) {
         // The set given leaves out the role, so this replacement is a withdrawal and falls under
         // the same restriction as RetirerFonctions.
         S.ModifierFonctions(A, kAdminPotentiel);
       },
       [](const TComptes& C, uint32_t A, uint32_t) { return !C.Fonctions(A).Contient(FU_SuperAdministrateur); }},
      {"RetirerFonctions", [](TServiceUtilisateur& S, uint32_t A, uint32_t) {
         S.RetirerFonctions(A, {FU_SuperAdministrateur});
       },
       [](const TComptes& C, uint32_t A, uint32_t) { return !C.Fonctions(A).Contient(FU_SuperAdministrateur); }},
      {"GererDesactivation", [](TServiceUtilisateur& S, uint32_t A, uint32_t) { S.GererDesactivation(A, true); },
       [](const TComptes& C, uint32_t A, uint32_t) { return C.Utilisateurs().EstConnexionInterditeParNumero(A); }},
      {"Supprimer", [](TServiceUtilisateur& S, uint32_t A, uint32_t) { S.Supprimer(A); },
       [](const TComptes& C, uint32_t A, uint32_t) { return C.Utilisateurs().Contenu(A) == nullptr; }},
  };
  // The application needs no branch of its own below: TComptes opens its session, and the two
  // other callers replace it.
  enum class TAppelant { AdministrateurPotentiel, SuperAdministrateur, Application };
  for (const TAppelant appelant :
       {TAppelant::AdministrateurPotentiel, TAppelant::SuperAdministrateur, TAppelant::Application}) {
    for (const TChangementRole& c : changements) {
      SCOPED_TRACE(std::string(c.Nom) + " by caller " + std::to_string(static_cast<int>(appelant)));
      // A fresh base for each pair of caller and operation, since a change that succeeds would
      // alter the roles the next one starts from.
      TComptes comptes;
      const uint32_t chef = comptes.Utilisateur(u"Chef", kSuperAdministrateur);
      const uint32_t martin = comptes.Utilisateur(u"Martin", kAdminPotentiel);
      // The acting super administrator, so that Chef may lose the role.
      const uint32_t acteur = comptes.Utilisateur(u"Acteur", kSuperAdministrateur);
      // Opened after the three users exist: the console session is built from the acting user's
      // record.
      if (appelant == TAppelant::AdministrateurPotentiel) comptes.SessionDe(martin);
      if (appelant == TAppelant::SuperAdministrateur) comptes.SessionDe(acteur);
      if (appelant == TAppelant::AdministrateurPotentiel) {
        // Searched for rather than compared whole, because the array operation's exception carries
        // the text of its result and of the sub-results.
        const std::string message = StringVersUtf8(MessageLeve([&] { c.Faire(comptes.Service(), chef, martin); }));
        EXPECT_NE(message.find("Droits insuffisants"), std::string::npos) << message;
        EXPECT_FALSE(c.Fait(comptes, chef, martin));
      } else {
        // Called without a guard: an exception here fails the test, which is what a refusal to
        // these two callers should do.
        c.Faire(comptes.Service(), chef, martin);
        EXPECT_TRUE(c.Fait(comptes, chef, martin));
      }
    }
  }
  // The potential administrator still manages the other functions and
  // plain users.
  TComptes comptes;
  const uint32_t martin = comptes.Utilisateur(u"Martin", kAdminPotentiel);
  const uint32_t dupont = comptes.Utilisateur(u"Dupont", {FU_UtilisateurBase});
  comptes.SessionDe(martin);
  // Martin may give others the function he holds himself; what is closed to him is the
  // super-administrator role, and the accounts that have it.
  comptes.Service().ModifierAdminPotentiel(dupont, true);
  comptes.Service().GererDesactivation(dupont, true);
  uint32_t cree = 0;
  comptes.Service().Creer(u"", u"Durand", u"", Login(u"durand"), kAdminPotentiel, cree);
  // Dupont is a potential administrator by now, and deactivated. Neither stops the deletion, as he
  // does not have the reserved role.
  comptes.Service().Supprimer(dupont);
  EXPECT_EQ(comptes.Fonctions(cree), kAdminPotentiel);
  EXPECT_EQ(comptes.Utilisateurs().Contenu(dupont), nullptr);
}

// ---- Deletion

// A user placed everywhere a deletion reaches: assigned on two data
// servers, in an assignment template, with an outside identifier, a known
// connection source, a family placement, a sender information, a
// notification target and a notification about him.
struct TUtilisateurCascade {
  // The records are written to the tables directly, so the cascade starts from known numbers and
  // an empty list of announcements. Affecter has to come first, because it creates the data
  // servers that the sender information uses further down.
  explicit TUtilisateurCascade(TComptes& AComptes) : Base(*AComptes.Banc.Base) {
    Utilisateur = AComptes.Utilisateur(u"Dupont", kAdminPotentiel);
    // The elements of a braced list are evaluated from left to right, so the first assignment is
    // on the first server. Two are needed to show that the deletion does not stop at one.
    Affectations = {AComptes.Affecter(Utilisateur, GA_Admin), AComptes.Affecter(Utilisateur, GA_Modif)};
    const uint32_t groupe = AComptes.Banc.CreerGroupe(u"Modele", GA_Modif);
    const uint32_t modele = Base.GetTable<TXiModeleServeurDonnees>()->CreerArticle(TypeModeleServeurDonnees{0, u"M"});
    Modele = Base.GetTable<TXiModeleAffectationUtilisateur>()->CreerArticle(
        TypeModeleAffectationUtilisateur{0, modele, groupe, Utilisateur, false});
    Identifiant = Base.GetTable<TXiIdSourceIdentifiant>()->CreerArticle(
        TypeIdSourceIdentifiant{0, Utilisateur, SI_Cas, TypeLoginOffusque(u"jdupont")});
    TypeSourceConnexionConnue source;
    source.NumeroUtilisateur = Utilisateur;
    Source = Base.GetTable<TXiSourceConnexionConnue>()->CreerArticle(source);
    TypeFamilleBU famille;
    famille.Nom = u"Discipline";
    famille.GenresFamilles = {GFBU_Utilisateur};
    TypeSousFamilleBU sousFamille;
    sousFamille.Nom = u"Maths";
    // The family's number is kept in the sub-family's record, which serves again a few lines below
    // to build the placement.
    sousFamille.NumeroFamille = Base.GetTable<TXiFamilleBU>()->CreerArticle(famille);
    const uint32_t sousFamilleCreee = Base.GetTable<TXiSousFamilleBU>()->CreerArticle(sousFamille);
    Relation = Base.GetTable<TXiRelationFamilleBU>()->CreerArticle(
        TypeRelationFamilleBU{0, GFBU_Utilisateur, Utilisateur, sousFamille.NumeroFamille, sousFamilleCreee});
    TypeCompteExpediteur compte;
    compte.Nom = TypeLoginOffusque(u"Secrétariat");
    TypeInformationsExpediteur information;
    information.NumeroUtilisateur = Utilisateur;
    information.NumeroCompteExpediteur = Base.GetTable<TXiCompteExpediteur>()->CreerArticle(compte);
    // Taking the first element requires a non-empty table; the two assignments above have created
    // the servers.
    information.NumeroServeurDonnees = Base.GetTable<TXiServeurDonnees>()->GetNumerosArticles().front();
    Information = Base.GetTable<TXiInformationsExpediteur>()->CreerArticle(information);
    // This notification is addressed to the user but is not about him. It is kept apart from the
    // next one so that the target's deletion and the notification's can be told from each other.
    const uint32_t notification =
        Base.GetTable<TXiNotificationApplicative>()->CreerArticle(TypeNotificationApplicativeCP{});
    Cible = Base.GetTable<TXiCibleNotificationApplicative>()->CreerArticle(
        TypeCibleNotificationApplicative{0, notification, Utilisateur, false});
    // Another notification whose context is the user.
    Notification = Base.GetTable<TXiNotificationApplicative>()->CreerArticle(TypeNotificationApplicativeCP{});
    static_cast<void>(Base.GetTable<TXiContexteNotificationApplicative>()->CreerArticle(
        TypeContexteNotificationApplicative{0, Notification, GContexteNotif_Utilisateur, Utilisateur, {}}));
  }

  // How many records of each kind still name the user (the notification
  // about him by its context), the user last.
  std::vector<size_t> Restants() const {
    // The position of each count is part of the contract with the tests, which compare the whole
    // vector: assignments, template assignments, identifiers, sources, placements, sender
    // informations, targets, contexts, and the user as 1 or 0.
    return {Base.GetTable<TXiAffectationUtilisateur>()->GetNumerosParUtilisateur(Utilisateur).size(),
            Base.GetTable<TXiModeleAffectationUtilisateur>()->GetNumerosParUtilisateur(Utilisateur).size(),
            Base.GetTable<TXiIdSourceIdentifiant>()->GetNumerosParUtilisateur(Utilisateur).size(),
            Base.GetTable<TXiSourceConnexionConnue>()->GetNumerosParUtilisateur(Utilisateur).size(),
            Base.GetTable<TXiRelationFamilleBU>()->GetRelationsElement(GFBU_Utilisateur, Utilisateur).size(),
            Base.GetTable<TXiInformationsExpediteur>()->GetNumerosParUtilisateur(Utilisateur, GU_BaseUti).size(),
            Base.GetTable<TXiCibleNotificationApplicative>()->GetNumerosParUtilisateur(Utilisateur).size(),
            Base.GetTable<TXiContexteNotificationApplicative>()->GetNotificationsDeUtilisateur(Utilisateur).size(),
            Base.GetTable<TXiUtilisateur>()->Contenu(Utilisateur) != nullptr ? 1u : 0u};
  }

  // A reference to the base of the TComptes given to the constructor, which must therefore outlive
  // this object.
  TBaseXiUTI& Base;
  uint32_t Utilisateur = 0;
  std::vector<uint32_t> Affectations;
  uint32_t Modele = 0;
  uint32_t Identifiant = 0;
  uint32_t Source = 0;
  uint32_t Relation = 0;
  uint32_t Information = 0;
  uint32_t Cible = 0;
  uint32_t Notification = 0;
};

TEST(ServiceUtilisateurComptes, SupprimerDeletesEverythingThatNamesTheUserInOneTransaction) {
  TComptes comptes;
  // Set up on the bench before the user, so that the neighbouring services the deletion calls are
  // in place.
  test::TCascadeUtilisateurDeTest cascade(comptes.Banc);
  const TUtilisateurCascade dupont(comptes);
  // The starting point has to be right, or the zeros below would prove nothing: two assignments
  // and one record of each other kind.
  ASSERT_EQ(dupont.Restants(), (std::vector<size_t>{2, 1, 1, 1, 1, 1, 1, 1, 1}));

  comptes.Service().Supprimer(dupont.Utilisateur);
  EXPECT_EQ(dupont.Restants(), (std::vector<size_t>{0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // Builds the way the journal writes an array of one number: 12 gives "[12;]".
  const auto texte = [](uint32_t ANumero) { return "[" + std::to_string(ANumero) + ";]"; };
  EXPECT_EQ(cascade.Voisins.Journal,
            (std::vector<std::string>{
                "Relations.SupprimerTableau(" + texte(dupont.Relation) + ", #0) T1",
                "InformationsExpediteur.SupprimerTableau(" + texte(dupont.Information) + ", #0) T1",
                "Notifications.SupprimerTableauCible(" + texte(dupont.Cible) + ", #0) T1",
                "Notifications.SupprimerTableau(" + texte(dupont.Notification) + ", #0) T1"}));
  // Two assignments and the user, announced after the commit.
  EXPECT_EQ(comptes.Banc.Abonne->Appels, std::vector<std::string>(3, "SurBesoinSynchroUtilisateurs"));
}

// The same deletion through the real relation, sender and notification
// services, under the application's session.
TEST(ServiceUtilisateurComptes, SupprimerWithTheRealSiblingsLeavesNothingThatNamesTheUser) {
  TComptes comptes;
  // The notification proxies are declared before the cascade is set up with the real services. The
  // cast to a reference throws if the bench's NetBase is not of the transactional type.
  DeclarerProxiesNotificationsBaseUTI(*comptes.Banc.Base, dynamic_cast<TNetBaseTrans&>(*comptes.Banc.NetBase));
  test::TCascadeUtilisateurDeTest cascade(comptes.Banc, test::TVoisinsCascadeDeTest::Reels);
  const TUtilisateurCascade dupont(comptes);
  comptes.Service().Supprimer(dupont.Utilisateur);
  EXPECT_EQ(dupont.Restants(), (std::vector<size_t>{0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // An empty journal shows that the real services did the work, not the recording ones.
  EXPECT_TRUE(cascade.Voisins.Journal.empty());
}

TEST(ServiceUtilisateurComptes, AFailingStepOfTheDeletionUndoesAllOfIt) {
  // The first step, the devices' deletion, fails when the two-factor
  // service's own right is refused on the user; the later ones by their
  // stand-ins.
  struct TCas {
    // The neighbour call that must fail, written as in the journal; empty for the case in which
    // the right is refused.
    const char* Echec;
    String Message;
  };
  const TCas cas[] = {{"", kDroitsInsuffisants},
                      {"Relations.SupprimerTableau", test::kEchecServiceVoisinDeTest},
                      {"Notifications.SupprimerTableau", test::kEchecServiceVoisinDeTest}};
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Echec);
    TComptes comptes;
    test::TCascadeUtilisateurDeTest cascade(comptes.Banc);
    // Built under the application session, before the refusing session or the requested failure
    // comes into play.
    const TUtilisateurCascade dupont(comptes);
    cascade.Voisins.Echec = c.Echec;
    if (cascade.Voisins.Echec.empty()) {
      const IPtr<test::TDroitGestionSecuriteUTIDeTest> droit = Creer<test::TDroitGestionSecuriteUTIDeTest>();
      // The refusal concerns this user alone and is put in a session whose other rights keep their
      // defaults, so the deletion starts and then fails on the two-factor step.
      droit->Refuses = {dupont.Utilisateur};
      comptes.Banc.OuvrirSession({.GestionSecurite = droit});
    }
    EXPECT_EQ(MessageLeve([&] { comptes.Service().Supprimer(dupont.Utilisateur); }), c.Message);
    // The same counts as before any deletion. For the later failures, steps had already run, so
    // the identical figures show that they were rolled back.
    EXPECT_EQ(dupont.Restants(), (std::vector<size_t>{2, 1, 1, 1, 1, 1, 1, 1, 1}));
    // The announcements wait for the commit; a deletion that is undone must not have told anyone
    // about it.
    EXPECT_TRUE(comptes.Banc.Abonne->Appels.empty());
  }
}

TEST(ServiceUtilisateurComptes, SupprimerTableauGoesOnPastAUserThatCannotGo) {
  TComptes comptes;
  test::TCascadeUtilisateurDeTest cascade(comptes.Banc);
  const uint32_t dupont = comptes.Utilisateur(u"Dupont", {FU_UtilisateurBase});
  const uint32_t martin = comptes.Utilisateur(u"Martin", {FU_UtilisateurBase});
  // A protected number makes the table refuse the deletion, without any rule of the service being
  // involved.
  comptes.Utilisateurs().AjouterNumeroProtege(dupont);
  // The three outcomes in one array: protected, deletable, and a number that no record has. The
  // deletable one is in the middle, so a loop that stopped at the first failure would leave Martin
  // in place.
  const uint32_t numeros[] = {dupont, martin, martin + 50};
  const IPtr<IResultat> resultat = comptes.Service().SupprimerTableau(numeros);
  ASSERT_TRUE(resultat && resultat->EstErreur());
  // One sub-result for each failure, Dupont and the unknown number; Martin's success adds none.
  EXPECT_EQ(resultat->GetTousLesSousResultats().size(), 2u);
  EXPECT_NE(comptes.Utilisateurs().Contenu(dupont), nullptr);
  EXPECT_EQ(comptes.Utilisateurs().Contenu(martin), nullptr);
  // These users have no placement, sender information or notification, and the neighbours are not
  // called with empty arrays.
  EXPECT_TRUE(cascade.Voisins.Journal.empty());
}

// ---- Declaration

TEST(ServiceUtilisateurComptes, TheProxyCarriesTheNumbersOfTheirTables) {
  TComptes comptes;
  const IPtr<IInfoServiceInvocable> description =
      dynamic_cast<TProxyGeneriqueServiceInvocable&>(*comptes.Banc.Services->GetProxy(IServiceUtilisateur::IID))
          .GetInfoService();
  TBaseXiUTI& base = *comptes.Banc.Base;
  // Held through the common base type so that tables of different classes fit in one column and
  // compare by address.
  TXiClientServeur_* utilisateurs = base.GetTable<TXiUtilisateur>();
  TXiClientServeur_* serveurs = base.GetTable<TXiServeurDonnees>();
  struct TCas {
    const char16_t* Methode;
    // The path of the number inside the method's parameters. A dot goes into a structure:
    // "ATableauUtilisateurs.Elements" is the serialiser of the array's elements, not of the array.
    const char16_t* Chemin;
    TXiClientServeur_* Table;
  };
  const TCas cas[] = {
      {u"Creer", u"ANumeroCree", utilisateurs},
      {u"CreerEtAffecterAuGroupe", u"ANumeroCree", utilisateurs},
      {u"CreerEtAffecterAuGroupe", u"ANumeroServeurDonnees", serveurs},
      {u"CreerEtAffecterAuGroupe", u"ANumeroGroupe", base.GetTable<TXiGroupeUtilisateurs>()},
      {u"Supprimer", u"ANumeroUtilisateur", utilisateurs},
      {u"ModifierAdresse1", u"ANumeroUtilisateur", utilisateurs},
      {u"SupprimerTableau", u"ATableauUtilisateurs.Elements", utilisateurs},
      {u"EffacerIdentifiantSAMLTableau", u"ATableauUtilisateurs.Elements", utilisateurs},
      {u"EffacerMotDePasse", u"ANumeroServeurDonneesDuModifiant", serveurs},
      {u"ForcerChangementMotPasseTableau", u"ANumeroServeurDonneesDuModifiant", serveurs},
      {u"ModifierTableauVille", u"ANumeroVille", base.GetTable<TXiVilleBU>()},
      {u"ModifierTableauRegion", u"ANumeroRegion", base.GetTable<TXiRegionBU>()},
      {u"ModifierTableauPays", u"ANumeroPays", base.GetTable<TXiPaysBU>()},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(StringVersUtf8(c.Methode) + " " + StringVersUtf8(c.Chemin));
    // Null if the parameter was declared as a plain integer instead of a record number, which is
    // the mistake this test is there to catch.
    auto* numeros = dynamic_cast<TSerialisateurNumeroArticle*>(
        description->MethodeParNom(c.Methode)->ParametreDeChemin(c.Chemin)->Serialisateur.Get());
    ASSERT_NE(numeros, nullptr);
    // The same object, not just the same kind of table: the serialiser must be tied to this very
    // base.
    EXPECT_EQ(numeros->GetTable(), c.Table);
  }
}

}  // namespace
}  // namespace ql::test_ServiceUtilisateurComptes
