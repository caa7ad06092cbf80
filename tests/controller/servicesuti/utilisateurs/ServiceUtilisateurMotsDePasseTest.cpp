// The user service's logins, passwords, certificate-download password and
// hosting-console access on a real user base, under a recording
// account-security right whose answers the test sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/valeurs/Horodatage.h"
#include "security/motsdepasse/UtilitaireMotDePasse.h"
#include "security/secrets/Type_SecretAuthentification.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/servicesuti/utilisateurs/ServiceUtilisateurDeTest.h"

namespace ql::test_ServiceUtilisateurMotsDePasse {
namespace {

using test::TBancUtilisateursDeTest;
using test::TDroitGestionSecuriteUTIDeTest;
using TQuestions = std::vector<std::string>;

// The data server the caller acts for in the password operations. The array test spells this
// number out as " 7" in its expected questions, so the two must change together.
constexpr uint32_t kServeur = 7;
// Expected for any breach of the policy, whether of length, missing digit or likeness to an
// identifier; the message does not tell which rule failed, so a case must break one rule at a time
// to prove anything.
const char16_t* const kNonConforme = u"Ce mot de passe ne satisfait pas les contraintes de sécurité";
const char16_t* const kReserveConsole =
    u"Seuls les administrateurs potentiels peuvent accéder à la console d'hébergement";

TypeMotDePasseOffusque Mdp(StringView AClair) { return TypeMotDePasseOffusque(AClair); }

// What the operations of this file may write in a user: the password's
// definition, the login, the certificate-download password and its date,
// the hosting-console access, as stored.
using TypeEtatMdp = std::tuple<std::vector<uint8_t>, std::vector<uint8_t>, std::vector<uint8_t>, TDateTime, bool>;

// A user base whose administrative policy asks 8 characters with a digit
// and a password other than the identifiers; Dupont (a potential
// administrator), Martin and Durand, each named and logged in by their
// name, without password; a session holding the user administration right
// and the recording account-security right Droit.
struct TMondeMdp {
  // Everything here is written straight into the tables, not through the service, so the
  // subscriber hears nothing: several tests compare Appels without clearing it first.
  TMondeMdp() {
    TXiPolitiqueSecurite& politiques = *Banc.Base->GetTable<TXiPolitiqueSecurite>();
    TypePolitiqueSecurite politique;
    politiques.PreparerNouvelArticle(&politique);
    politique.GenreIndividuAuthentifiable = GIAU_Administratif;
    // With the digit rule below, "abc1" (4 characters, one digit) fails on length alone and
    // "abcdefghij" (10 characters, no digit) on the digit alone.
    politique.TailleMinMotDePasse = 8;
    politique.OptionsGenerationMotDePasse = {OGMDP_AvecAuMoinsUnChiffre, OGMDP_AvecControleIdentifiantDifferent};
    static_cast<void>(politiques.CreerArticle(politique));
    // Dupont alone holds the potential administrator function, which the hosting-console operation
    // requires; Martin and Durand get the bench's default, plain user.
    Dupont = Banc.CreerUtilisateur(u"Dupont", {FU_UtilisateurBase, FU_AdminBasePotentiel});
    Martin = Banc.CreerUtilisateur(u"Martin");
    Durand = Banc.CreerUtilisateur(u"Durand");
    // Droit must be passed explicitly: with a nil right the bench installs the application's own,
    // and Questions would stay empty. The other two rights keep their default, granted.
    Banc.OuvrirSession({.GestionSecurite = Droit});
  }

  // Returns a copy of the stored record: changing it has no effect until it is written back with
  // ModifierArticle, and a copy taken before an operation does not show its result.
  TypeUtilisateur Utilisateur(uint32_t ANumero) const { return Banc.Utilisateur(ANumero); }
  TypeSecretAuthentification Secret(uint32_t ANumero) const { return Utilisateur(ANumero).SecretAuthentification; }
  // Taken before and after an action to show whether it wrote anything. The name and the functions
  // are not part of it, so a change to those would go unnoticed.
  TypeEtatMdp Etat(uint32_t ANumero) const {
    const TypeUtilisateur u = Utilisateur(ANumero);
    return {u.SecretAuthentification.GetDefinitionMotDePasse(), u.SecretAuthentification.Login.ValeurOffusquee,
            u.MotDePasseTelechargementCertificat.ValeurOffusquee, u.DateGenerationMotDePasseTelechargementCertificat,
            u.AutorisationAccesConsoleHebergement};
  }
  // The clear login with its case as stored, so "DUPONT" and "Dupont" differ here although the
  // service treats them as the same login.
  String Login(uint32_t ANumero) const { return Secret(ANumero).Login.GetValeur(); }
  // A session with the user administration right and without the
  // account-security right.
  void OuvrirSessionSansSecurite() {
    // Built by hand because the bench's OuvrirSession cannot leave the account-security right out:
    // a nil GestionSecurite makes it add the application's right. The new session replaces the one
    // opened by the constructor.
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer({});
    session->AjouterExtension(IDroitAdministrationUtilisateurs::IID, Creer<TDroitAdministrationUtilisateurs>());
    Banc.Accesseur->Session = session;
  }

  // Must stay the first member: Service below binds to a field of it, and members are built in the
  // order of their declaration.
  TBancUtilisateursDeTest Banc;
  // The session holds this same object, so a test can change Refuses or clear Questions after the
  // session is opened and the service sees it at once.
  IPtr<TDroitGestionSecuriteUTIDeTest> Droit = Creer<TDroitGestionSecuriteUTIDeTest>();
  IPtr<TServiceUtilisateur>& Service = Banc.Service;
  uint32_t Dupont = 0;
  uint32_t Martin = 0;
  uint32_t Durand = 0;
};

// The failures of Dupont's records, as the array operations name them.
std::vector<uint32_t> Echecs(const IPtr<IResultat>& AResultat) {
  // The array operations return nil when every element succeeds, which reads here as no failure. A
  // test that must tell a nil result from an empty list has to check the result itself.
  if (!AResultat) return {};
  return Interroger<IResultatOperationTableau>(AResultat)->GetEchecs();
}

// Each refusal from the smallest state that raises it: the user is left as
// he was and nothing is signalled.
TEST(ServiceUtilisateurMotsDePasse, EachRefusalRaisesItsMessageAndWritesNothing) {
  struct TCas {
    const char* Nom;
    // Puts the world in the state that provokes the refusal. It runs before the user's state is
    // recorded, so its own writes are not taken for the action's.
    std::function<void(TMondeMdp&)> Preparer;
    std::function<void(TMondeMdp&)> Action;
    String Message;
  };
  const auto rien = [](TMondeMdp&) {};
  // The cases all act on Martin, a plain user without password. The passwords and logins are
  // chosen to break a single rule; "DUPONT" clashes with "Dupont" and the message quotes it as
  // typed. Withdrawing the console is refused too, although Martin does not have it.
  const TCas cas[] = {
      {"initial password too short", rien,
       [](TMondeMdp& m) { m.Service->AffecterMotDePasseInitial(m.Martin, Mdp(u"abc1"), kServeur); }, kNonConforme},
      {"personalised password without digit", rien,
       [](TMondeMdp& m) { m.Service->AffecterMotDePassePersonnalise(m.Martin, Mdp(u"abcdefghij"), kServeur); },
       kNonConforme},
      {"initial password never set", rien,
       [](TMondeMdp& m) { m.Service->AffecterMotDePasseInitial(m.Martin, TypeMotDePasseOffusque(), kServeur); },
       kNonConforme},
      {"login of the SPR user", [](TMondeMdp& m) { m.Banc.Utilisateurs().SetNumeroSPR(m.Martin); },
       [](TMondeMdp& m) { m.Service->ModifierLogin(m.Martin, TypeLoginOffusque(u"Nouveau")); },
       u"Impossible de modifier le login de cet utilisateur"},
      {"login of a reserved user", [](TMondeMdp& m) { m.Banc.Utilisateurs().AjouterNumeroReserve(m.Martin); },
       [](TMondeMdp& m) { m.Service->ModifierLogin(m.Martin, TypeLoginOffusque(u"Nouveau")); },
       u"Impossible de modifier le login de cet utilisateur"},
      {"empty login", rien, [](TMondeMdp& m) { m.Service->ModifierLogin(m.Martin, TypeLoginOffusque(u"")); },
       u"Un utilisateur ne peut pas avoir un login vide"},
      {"blank login", rien, [](TMondeMdp& m) { m.Service->ModifierLogin(m.Martin, TypeLoginOffusque(u"  ")); },
       u"Un utilisateur ne peut pas avoir un login vide"},
      {"login never set", rien, [](TMondeMdp& m) { m.Service->ModifierLogin(m.Martin, TypeLoginOffusque()); },
       u"Un utilisateur ne peut pas avoir un login vide"},
      {"another user's login", rien,
       [](TMondeMdp& m) { m.Service->ModifierLogin(m.Martin, TypeLoginOffusque(u"DUPONT")); },
       u"L'identifiant DUPONT est déjà utilisé par un autre utilisateur."},
      {"hosting console granted to a plain user", rien,
       [](TMondeMdp& m) { m.Service->ModifierAutorisationAccesConsoleHebergement(m.Martin, true); }, kReserveConsole},
      {"hosting console withdrawn from a plain user", rien,
       [](TMondeMdp& m) { m.Service->ModifierAutorisationAccesConsoleHebergement(m.Martin, false); },
       kReserveConsole},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // A new world per case, since a preparation such as SetNumeroSPR or AjouterNumeroReserve would
    // otherwise weigh on the cases after it.
    TMondeMdp m;
    c.Preparer(m);
    const TypeEtatMdp avant = m.Etat(m.Martin);
    EXPECT_EQ(MessageLeve([&] { c.Action(m); }), c.Message);
    EXPECT_EQ(m.Etat(m.Martin), avant);
    // A refusal has to come before the announcement as well as before the write, or the data
    // servers would be told to resynchronise for nothing.
    EXPECT_TRUE(m.Banc.Abonne->Appels.empty());
  }
}

// Each operation asks its one question, about the user and, for the
// password operations, the data server the caller acts for; a refusal
// raises "Droits insuffisants" and writes nothing.
TEST(ServiceUtilisateurMotsDePasse, EachOperationAsksItsRightQuestionAndARefusalWritesNothing) {
  struct TCas {
    const char* Nom;
    std::function<void(TMondeMdp&)> Action;
    std::string Question;  // followed by Dupont's number and the server's
  };
  // When granted, each action must really change Dupont's state, for the test checks that it
  // differs: "secret123" meets the policy and is not the "ancien123" he starts with.
  const TCas cas[] = {
      {"ModifierLogin", [](TMondeMdp& m) { m.Service->ModifierLogin(m.Dupont, TypeLoginOffusque(u"Nouveau")); },
       "PeutModifierIdentification"},
      {"EffacerMotDePasse", [](TMondeMdp& m) { m.Service->EffacerMotDePasse(m.Dupont, kServeur); },
       "PeutAffecterMotDePasse"},
      {"AffecterMotDePasseInitial",
       [](TMondeMdp& m) { m.Service->AffecterMotDePasseInitial(m.Dupont, Mdp(u"secret123"), kServeur); },
       "PeutAffecterMotDePasse"},
      {"AffecterMotDePassePersonnalise",
       [](TMondeMdp& m) { m.Service->AffecterMotDePassePersonnalise(m.Dupont, Mdp(u"secret123"), kServeur); },
       "PeutGererSecuriteCompte"},
      {"ForcerChangementMotPasse", [](TMondeMdp& m) { m.Service->ForcerChangementMotPasse(m.Dupont, kServeur); },
       "PeutForcerChangementMotDePasse"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    for (const bool refuse : {true, false}) {
      TMondeMdp m;
      // Dupont needs a personalised password first: forcing a change leaves any other kind alone,
      // so without it the granted run would see no difference. It is set before Refuses is filled,
      // as this call asks for a right itself.
      m.Service->AffecterMotDePassePersonnalise(m.Dupont, Mdp(u"ancien123"), kServeur);
      // Drops the question asked by the preparation above, so that the list holds just what the
      // action asks.
      m.Droit->Questions.clear();
      if (refuse) m.Droit->Refuses = {m.Dupont};
      const TypeEtatMdp avant = m.Etat(m.Dupont);
      if (refuse) {
        // Both the exception's type and its text are checked, so that a policy or login refusal
        // cannot pass for a missing right.
        EXPECT_EQ(MessageLeve<EExceptionDroitsInsuffisants>([&] { c.Action(m); }), u"Droits insuffisants");
        EXPECT_EQ(m.Etat(m.Dupont), avant);
      } else {
        c.Action(m);
        EXPECT_NE(m.Etat(m.Dupont), avant);
      }
      // Rebuilds the text written by the recording right. If Dupont's number were 3, erasing his
      // password would give "PeutAffecterMotDePasse 3 7" and changing his login
      // "PeutModifierIdentification 3", since that question and PeutGererSecuriteCompte take no
      // server.
      std::string question = c.Question + " " + std::to_string(m.Dupont);
      if (c.Question != "PeutModifierIdentification" && c.Question != "PeutGererSecuriteCompte")
        question += " " + std::to_string(kServeur);
      // Compares the whole list, so a second question, or the same one asked twice, fails the test
      // as surely as a wrong one.
      EXPECT_EQ(m.Droit->Questions, TQuestions{question});
    }
  }

  // The others need the user administration right and ask nothing more.
  const std::function<void(TMondeMdp&)> administration[] = {
      [](TMondeMdp& m) {
        // Martin has no password here; his definition merely serves as a well-formed argument,
        // read from the table and not through the service.
        m.Service->AffecterDefinitionMotDePasse(m.Dupont, m.Secret(m.Martin).GetDefinitionMotDePasse());
      },
      [](TMondeMdp& m) {
        TypeMotDePasseOffusque motDePasse;
        m.Service->GenererMotDePasseTelechargementCertificat(m.Dupont, motDePasse);
      },
      [](TMondeMdp& m) { m.Service->EffacerMotDePasseTelechargementCertificat(m.Dupont); },
      [](TMondeMdp& m) { m.Service->ModifierAutorisationAccesConsoleHebergement(m.Dupont, true); },
  };
  for (const auto& action : administration) {
    TMondeMdp m;
    // Reopens the session without the administration right but keeps Droit in it: if the
    // application's right took its place, the empty Questions checked below would prove nothing.
    m.Banc.OuvrirSession({.AdministrationUtilisateurs = false, .GestionSecurite = m.Droit});
    const TypeEtatMdp avant = m.Etat(m.Dupont);
    EXPECT_THROW(action(m), EExceptionDroitsInsuffisants);
    EXPECT_EQ(m.Etat(m.Dupont), avant);
    EXPECT_TRUE(m.Droit->Questions.empty());
  }
}

TEST(ServiceUtilisateurMotsDePasse, APasswordEqualToTheLoginOrTheNameIsRefused) {
  TMondeMdp m;
  // Dupont logs in as "jdupont1".
  TypeUtilisateur dupont = m.Utilisateur(m.Dupont);
  // This login and the name below have 8 characters and a digit, so they satisfy the other two
  // rules and can be refused only for being identifiers.
  dupont.SecretAuthentification.Login = TypeLoginOffusque(u"jdupont1");
  dupont.Nom = u"Dupont12";
  // Written through the table, which does not reach the subscriber; the count at the end of the
  // test relies on it.
  m.Banc.Utilisateurs().ModifierArticle(m.Dupont, dupont);
  // The login as it is, the login in another case, then the name in another case: the comparison
  // must ignore case for both identifiers.
  for (const char16_t* interdit : {u"jdupont1", u"JDUPONT1", u"dupont12"}) {
    SCOPED_TRACE(StringVersUtf8(interdit));
    EXPECT_EQ(MessageLeve([&] { m.Service->AffecterMotDePasseInitial(m.Dupont, Mdp(interdit), kServeur); }),
              kNonConforme);
    EXPECT_EQ(MessageLeve([&] { m.Service->AffecterMotDePassePersonnalise(m.Dupont, Mdp(interdit), kServeur); }),
              kNonConforme);
  }
  // None of the six refused attempts left anything behind: the account still has the empty
  // password it was created with.
  EXPECT_TRUE(m.Secret(m.Dupont).EstUnMotDePasseVide());

  // Close to them is allowed.
  m.Service->AffecterMotDePasseInitial(m.Dupont, Mdp(u"jdupont12"), kServeur);
  TypeSecretAuthentification secret = m.Secret(m.Dupont);
  EXPECT_TRUE(secret.EstUnMotDePasseInitial());
  EXPECT_TRUE(secret.VerifierMotDePasse(u"jdupont12"));
  m.Service->AffecterMotDePassePersonnalise(m.Dupont, Mdp(u"Dupont123"), kServeur);
  // Read again, because the earlier copy still describes the initial password.
  secret = m.Secret(m.Dupont);
  EXPECT_FALSE(secret.EstUnMotDePasseInitial());
  // A password set this way is taken as the user's own choice, so he is not asked to change it.
  EXPECT_FALSE(secret.EstUnMotDePassePersoAChanger());
  EXPECT_TRUE(secret.VerifierMotDePasse(u"Dupont123"));
  EXPECT_FALSE(secret.VerifierMotDePasse(u"jdupont12"));
  // One announcement for each of the two accepted passwords, none for the six refused.
  EXPECT_EQ(m.Banc.Abonne->Appels, TQuestions(2, "SurBesoinSynchroUtilisateurs"));
}

// The array forms go on past a user the caller may not reset and name him;
// the generated passwords follow the policy, differ and stay initial.
TEST(ServiceUtilisateurMotsDePasse, ArrayPasswordsSkipAndNameTheRefusedUser) {
  for (const bool genere : {false, true}) {
    SCOPED_TRACE(genere ? "GenererAutomatiquementMotDePasseTableau" : "AffecterMotDePasseInitialTableau");
    TMondeMdp m;
    // Martin stands in the middle of the list, so that Durand's new password shows that the loop
    // went on after the refusal.
    m.Droit->Refuses = {m.Martin};
    const std::vector<uint32_t> numeros{m.Dupont, m.Martin, m.Durand};
    const IPtr<IResultat> resultat =
        genere ? m.Service->GenererAutomatiquementMotDePasseTableau(numeros, kServeur)
               : m.Service->AffecterMotDePasseInitialTableau(numeros, Mdp(u"commun123"), kServeur);
    // Stops here on a nil result, which Echecs would turn into an empty list.
    ASSERT_TRUE(resultat);
    EXPECT_EQ(Echecs(resultat), std::vector<uint32_t>{m.Martin});
    // The right is asked user by user in the order of the array, and the refusal does not cut the
    // questions short.
    EXPECT_EQ(m.Droit->Questions,
              (TQuestions{"PeutAffecterMotDePasse " + std::to_string(m.Dupont) + " 7",
                          "PeutAffecterMotDePasse " + std::to_string(m.Martin) + " 7",
                          "PeutAffecterMotDePasse " + std::to_string(m.Durand) + " 7"}));
    EXPECT_TRUE(m.Secret(m.Martin).EstUnMotDePasseVide());
    std::set<String> motsDePasse;
    for (const uint32_t numero : {m.Dupont, m.Durand}) {
      const TypeSecretAuthentification secret = m.Secret(numero);
      // Needed before the next line, which reads the clear text from the field of the initial
      // password.
      ASSERT_TRUE(secret.EstUnMotDePasseInitial());
      const String clair = secret.MotDePasseInitial_.GetValeur();
      if (genere) {
        // Checks the length and the digit only; the identifier rule of the world's policy is not
        // among the options passed.
        EXPECT_TRUE(TUtilitaireMotDePasse::VerifContrainte(8, {OGMDP_AvecAuMoinsUnChiffre}, clair, {}, false, false))
            << StringVersUtf8(clair);
      } else {
        EXPECT_EQ(clair, u"commun123");
      }
      motsDePasse.insert(clair);
    }
    // Dupont and Durand must receive two different generated passwords, while the common one
    // collapses to a single entry in the set.
    EXPECT_EQ(motsDePasse.size(), genere ? 2u : 1u);
    // Announced once per user written, not once per call: three users less the refused one gives
    // two.
    EXPECT_EQ(m.Banc.Abonne->Appels, TQuestions(2, "SurBesoinSynchroUtilisateurs"));

    // Without the account-security right the call itself is refused.
    m.OuvrirSessionSansSecurite();
    // Here the call throws instead of listing every user as failed. "autre1234" meets the policy,
    // so the missing right is the sole reason to refuse.
    EXPECT_THROW(static_cast<void>(genere ? m.Service->GenererAutomatiquementMotDePasseTableau(numeros, kServeur)
                                          : m.Service->AffecterMotDePasseInitialTableau(numeros, Mdp(u"autre1234"),
                                                                                        kServeur)),
                 EExceptionDroitsInsuffisants);
  }

  // Every element succeeding: no result.
  TMondeMdp m;
  EXPECT_FALSE(m.Service->AffecterMotDePasseInitialTableau(std::vector<uint32_t>{m.Dupont}, Mdp(u"commun123"),
                                                           kServeur));
  // A password the policy refuses fails for each user.
  const IPtr<IResultat> refus = m.Service->AffecterMotDePasseInitialTableau(
      std::vector<uint32_t>{m.Martin, m.Durand}, Mdp(u"court1"), kServeur);
  EXPECT_EQ(Echecs(refus), (std::vector<uint32_t>{m.Martin, m.Durand}));
}

TEST(ServiceUtilisateurMotsDePasse, ForcingAChangeTouchesOnlyPersonalisedPasswords) {
  TMondeMdp m;
  m.Service->AffecterMotDePasseInitial(m.Dupont, Mdp(u"initial123"), kServeur);
  m.Service->AffecterMotDePassePersonnalise(m.Martin, Mdp(u"perso1234"), kServeur);
  m.Service->AffecterMotDePassePersonnalise(m.Durand, Mdp(u"perso5678"), kServeur);
  // The three assignments above each announced a change and asked a question; both lists are
  // emptied so that what follows concerns forcing alone.
  m.Banc.Abonne->Appels.clear();
  m.Droit->Questions.clear();

  const TypeEtatMdp initial = m.Etat(m.Dupont);
  // On an initial password the call does nothing and raises nothing; the state and the status
  // below must be as before.
  m.Service->ForcerChangementMotPasse(m.Dupont, kServeur);
  EXPECT_EQ(m.Etat(m.Dupont), initial);
  EXPECT_EQ(m.Secret(m.Dupont).StatutMDP_, SMDP_Initial);

  // Durand has a personalised password, which forcing would change, so his untouched state can
  // only come from the refusal.
  m.Droit->Refuses = {m.Durand};
  const TypeEtatMdp durand = m.Etat(m.Durand);
  const IPtr<IResultat> resultat =
      m.Service->ForcerChangementMotPasseTableau(std::vector<uint32_t>{m.Dupont, m.Martin, m.Durand}, kServeur);
  // Dupont is not named although nothing was done for him: having no personalised password is not
  // a failure.
  EXPECT_EQ(Echecs(resultat), std::vector<uint32_t>{m.Durand});
  EXPECT_EQ(m.Etat(m.Dupont), initial);
  const TypeSecretAuthentification martin = m.Secret(m.Martin);
  // The status alone moves: the password itself stays valid, as the next check shows.
  EXPECT_EQ(martin.StatutMDP_, SMDP_ForcerModif);
  EXPECT_TRUE(martin.VerifierMotDePasse(u"perso1234"));
  EXPECT_EQ(m.Etat(m.Durand), durand);
  EXPECT_EQ(m.Droit->Questions.back(),
            "PeutForcerChangementMotDePasse " + std::to_string(m.Durand) + " " + std::to_string(kServeur));
  // Forcing a change is not told to the data servers.
  EXPECT_TRUE(m.Banc.Abonne->Appels.empty());
}

TEST(ServiceUtilisateurMotsDePasse, EffacerAndDefinitionSetTheStoredPassword) {
  TMondeMdp m;
  m.Service->AffecterMotDePassePersonnalise(m.Martin, Mdp(u"martin123"), kServeur);
  m.Service->AffecterMotDePasseInitial(m.Dupont, Mdp(u"dupont123"), kServeur);

  // Martin's definition given to Dupont: Dupont now logs in with Martin's
  // password, his login kept.
  m.Service->AffecterDefinitionMotDePasse(m.Dupont, m.Secret(m.Martin).GetDefinitionMotDePasse());
  EXPECT_TRUE(m.Secret(m.Dupont).VerifierMotDePasse(u"martin123"));
  EXPECT_TRUE(m.Secret(m.Dupont).EstUnMotDePassePersonnalise());
  EXPECT_EQ(m.Login(m.Dupont), u"Dupont");
  // A damaged definition changes nothing.
  const TypeEtatMdp avant = m.Etat(m.Dupont);
  const std::vector<uint8_t> abimee{1, 2, 3};
  // The exception's type is left open; what matters is that the three bytes are rejected before
  // the record is written.
  EXPECT_ANY_THROW(m.Service->AffecterDefinitionMotDePasse(m.Dupont, abimee));
  EXPECT_EQ(m.Etat(m.Dupont), avant);

  // Erasing gives an empty initial password, whatever the policy.
  m.Service->EffacerMotDePasse(m.Dupont, kServeur);
  const TypeSecretAuthentification efface = m.Secret(m.Dupont);
  EXPECT_TRUE(efface.EstUnMotDePasseInitial());
  EXPECT_TRUE(efface.EstUnMotDePasseVide());
  // An empty password admits nobody, not even an account that has none.
  EXPECT_FALSE(efface.VerifierMotDePasse(u""));
  // Two assignments, one definition and one erasure make four; the damaged definition adds none.
  EXPECT_EQ(m.Banc.Abonne->Appels, TQuestions(4, "SurBesoinSynchroUtilisateurs"));
}

// Logins are unique without regard to case or accents: the clash is named
// before the table's index would refuse it; a user may change the case of
// his own login.
TEST(ServiceUtilisateurMotsDePasse, ModifierLoginKeepsLoginsUnique) {
  TMondeMdp m;
  // The same login, then with another case, then with an accent: all three must clash with
  // Dupont's, and the message repeats the form that was typed.
  for (const char16_t* pris : {u"Dupont", u"dupont", u"Dupônt"}) {
    SCOPED_TRACE(StringVersUtf8(pris));
    EXPECT_EQ(MessageLeve([&] { m.Service->ModifierLogin(m.Martin, TypeLoginOffusque(pris)); }),
              u"L'identifiant " + String(pris) + u" est déjà utilisé par un autre utilisateur.");
    EXPECT_EQ(m.Login(m.Martin), u"Martin");
  }
  // The search for a clash has to leave out the user himself, or "DUPONT" would be refused because
  // of his own "Dupont".
  m.Service->ModifierLogin(m.Dupont, TypeLoginOffusque(u"DUPONT"));
  EXPECT_EQ(m.Login(m.Dupont), u"DUPONT");
  m.Service->ModifierLogin(m.Martin, TypeLoginOffusque(u"Durant"));
  EXPECT_EQ(m.Login(m.Martin), u"Durant");
  // Searching in another case finds Martin under the new login, so the table's lookup followed the
  // change.
  EXPECT_EQ(m.Banc.Utilisateurs().ChercherNumeroParLoginTexte(u"durant"), m.Martin);
  // Martin's former login is free again.
  m.Service->ModifierLogin(m.Durand, TypeLoginOffusque(u"martin"));
  EXPECT_EQ(m.Login(m.Durand), u"martin");
  // Three accepted changes, three announcements; the three refused logins announced nothing.
  EXPECT_EQ(m.Banc.Abonne->Appels, TQuestions(3, "SurBesoinSynchroUtilisateurs"));
}

TEST(ServiceUtilisateurMotsDePasse, TheCertificatePasswordHasEightDistinctCharactersOfEachKind) {
  // The alphabets leave out characters easily mistaken for one another: 0, 1, and the letters i, l
  // and o in both cases. That makes 8 digits and 23 letters of each case.
  const String chiffres = u"23456789";
  const String minuscules = u"abcdefghjkmnpqrstuvwxyz";
  const String majuscules = u"ABCDEFGHJKMNPQRSTUVWXYZ";
  TMondeMdp m;
  std::set<String> tires;
  // The password is random, so a single draw could satisfy the rules by luck; twenty make a broken
  // rule likely to show.
  for (int tirage = 0; tirage < 20; ++tirage) {
    // This time and the one taken after the call bracket the generation, so the stored date can be
    // checked without fixing the clock.
    const TDateTime avant = HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), false);
    TypeMotDePasseOffusque motDePasse;
    m.Service->GenererMotDePasseTelechargementCertificat(m.Martin, motDePasse);
    const TDateTime apres = HorodatageUtcMsEnDateTime(GetHorodatageUtcMs(), false);
    const String clair = motDePasse.GetValeur();
    SCOPED_TRACE(StringVersUtf8(clair));
    ASSERT_EQ(clair.size(), 8u);
    // Building a set removes duplicates: 8 remaining characters out of 8 means that none is
    // repeated.
    EXPECT_EQ(std::set<char16_t>(clair.begin(), clair.end()).size(), 8u);
    const auto compter = [&](const String& AAlphabet) {
      return std::count_if(clair.begin(), clair.end(),
                           [&](char16_t c) { return AAlphabet.find(c) != String::npos; });
    };
    EXPECT_GE(compter(chiffres), 1);
    EXPECT_GE(compter(minuscules), 1);
    EXPECT_GE(compter(majuscules), 1);
    // The alphabets share no character, so the counts add up to 8 only if each character belongs
    // to one of them; a "0" or an "l" would bring the sum down to 7.
    EXPECT_EQ(compter(chiffres) + compter(minuscules) + compter(majuscules), 8);
    tires.insert(clair);

    // Stored obfuscated, the same value, dated now.
    const TypeUtilisateur martin = m.Utilisateur(m.Martin);
    EXPECT_TRUE(martin.MotDePasseTelechargementCertificat.MemeValeurQue(motDePasse));
    const std::vector<uint8_t>& bloc = martin.MotDePasseTelechargementCertificat.ValeurOffusquee;
    const std::string utf8 = StringVersUtf8(clair);
    // Looks for the clear bytes inside the stored block; getting the end back means that they do
    // not appear there as they are.
    EXPECT_EQ(std::search(bloc.begin(), bloc.end(), utf8.begin(), utf8.end()), bloc.end());
    EXPECT_GE(martin.DateGenerationMotDePasseTelechargementCertificat, avant);
    EXPECT_LE(martin.DateGenerationMotDePasseTelechargementCertificat, apres);
  }
  // Asks only that the draws are not all the same; demanding twenty different ones would make the
  // test depend on chance.
  EXPECT_GT(tires.size(), 1u);

  // Erasing keeps the date.
  const TDateTime date = m.Utilisateur(m.Martin).DateGenerationMotDePasseTelechargementCertificat;
  m.Service->EffacerMotDePasseTelechargementCertificat(m.Martin);
  const TypeUtilisateur martin = m.Utilisateur(m.Martin);
  EXPECT_TRUE(martin.MotDePasseTelechargementCertificat.GetValeur().empty());
  EXPECT_EQ(martin.DateGenerationMotDePasseTelechargementCertificat, date);
  // No user has the number 0: the operation must report the missing record instead of passing
  // silently.
  EXPECT_THROW(m.Service->EffacerMotDePasseTelechargementCertificat(0), EExceptionArticleInexistant);
  // Neither the generations nor the erasure concern the data servers, unlike the changes of login
  // and of account password.
  EXPECT_TRUE(m.Banc.Abonne->Appels.empty());
}

TEST(ServiceUtilisateurMotsDePasse, OnlyAPotentialAdministratorGetsTheHostingConsole) {
  TMondeMdp m;
  m.Service->ModifierAutorisationAccesConsoleHebergement(m.Dupont, true);
  EXPECT_TRUE(m.Utilisateur(m.Dupont).AutorisationAccesConsoleHebergement);
  m.Service->ModifierAutorisationAccesConsoleHebergement(m.Dupont, false);
  EXPECT_FALSE(m.Utilisateur(m.Dupont).AutorisationAccesConsoleHebergement);

  // A user who lost the function can no longer have it changed, either way.
  m.Service->ModifierAutorisationAccesConsoleHebergement(m.Dupont, true);
  // Removes the function directly in the table while the access is still granted, a state in which
  // the service refuses to touch the access again.
  TypeUtilisateur dupont = m.Utilisateur(m.Dupont);
  dupont.FonctionsUtilisateur = {FU_UtilisateurBase};
  m.Banc.Utilisateurs().ModifierArticle(m.Dupont, dupont);
  for (const bool autoriser : {false, true}) {
    EXPECT_EQ(MessageLeve([&] { m.Service->ModifierAutorisationAccesConsoleHebergement(m.Dupont, autoriser); }),
              kReserveConsole);
  }
  // The refused withdrawal leaves the access granted: losing the function does not clear the
  // stored flag.
  EXPECT_TRUE(m.Utilisateur(m.Dupont).AutorisationAccesConsoleHebergement);
  EXPECT_TRUE(m.Banc.Abonne->Appels.empty());
}

}  // namespace
}  // namespace ql::test_ServiceUtilisateurMotsDePasse
