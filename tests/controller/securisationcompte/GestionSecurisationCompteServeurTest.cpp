/*
 * Exercises the manager that secures an account at login: which actions it asks of the client, how
 * it checks the answers, what it records and mails, and how wrong codes are counted and locked.
 * Each case builds a fresh bench holding a user base, a security policy, known devices, test
 * doubles and a fixed clock, then asks that bench for a manager. The usual path is to edit the
 * base directly, call ConstruireInfosIHM for the question, alter a copy of it into an answer, and
 * pass that to ControlerSecurisation or AppliquerSecurisation. Results are read from the question
 * itself, from messages raised, and from the calls and mails logged by the modifier double. A
 * derived bench adds a lock-out held by the base, with its own movable clock, so that wrong tries
 * are shared between logins. Managers point into their bench and act when destroyed, so they have
 * to go before it does.
 */
#include "controller/securisationcompte/GestionSecurisationCompteServeur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controller/securisationcompte/VerrouillageCodePIN.h"
#include "framework/chiffrement/ExceptionChiffrement.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "framework/valeurs/Horodatage.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/MessageLeve.h"
#include "tests/commun/ThreadsDeTest.h"
#include "tests/controller/securisationcompte/SecurisationCompteDeTest.h"
#include "tests/security/securisationcompte/PkiEmployeDeTest.h"

namespace ql::test_GestionSecurisationCompteServeur {
namespace {

using test::TBlacklistageDeTest;
using test::TCourrielSecuriteDeTest;
using test::TGestionBUOptionDeTest;
using test::TGestionSecurisationCompteDeTest;
using test::TModificateurDeTest;
using test::TStatutDeTest;
using TModes = TypeModesGestionDoubleAuthentification;
using TActions = TypeActionsIHMSecurisationCompte;

// Short names keep the decision table in columns. M0 is the state of a user who has not chosen
// yet, so it appears as a stored or resulting mode but not in a policy's set of allowed modes.
constexpr TypeModeGestionDoubleAuthentification M0 = MGDA_PasEncoreChoisi;
constexpr TypeModeGestionDoubleAuthentification M1 = MGDA_Inactive;
constexpr TypeModeGestionDoubleAuthentification M2 = MGDA_NotificationSeulement;
constexpr TypeModeGestionDoubleAuthentification M3 = MGDA_SaisieCodePIN;

// Closing paragraph of the summary and wrong-code mails. Summaries of an imposed change leave it
// out, since the user did not cause them.
const String kConseil =
    u"Si vous n'êtes pas à l'origine de cette action, nous vous conseillons de modifier au plus vite vos identifiants "
    u"et de prévenir votre administrateur.";

// Answers the analyser is given, and what it answers.
class TAnalyseurDeTest : public TImplemente<TObjetInterfacable, IAnalyseurFrequenceAppareilInconnu> {
  QL_CLASSE(TAnalyseurDeTest, TObjetInterfacable)

 public:
  TAnalyseurDeTest() : TImplemente(true) {}
  // The message is handed over whatever the answer is, so the code under test has to decide by
  // itself when a message deserves a mail. A case can then pair an answer of 0 with a text and
  // expect silence.
  int32_t AnalyserConnexion(StringView ACleUtilisateur, const TypeInfosSecurisationCompte&,
                            String& AMessage) override {
    Cles.emplace_back(ACleUtilisateur);
    AMessage = Message;
    return Reponse;
  }
  int32_t Reponse = 0;
  String Message;
  // One entry per call, which lets a test prove both the key used and, when the list is empty,
  // that no analysis took place.
  std::vector<String> Cles;
};

// A user "jdupont" (name "Dupont") with a personalised password changed
// yesterday, the administrative policy allowing the three modes, and what
// its managers need; the clock stands still on 14 March 2026.
struct TBanc {
  // The members below are initialised before this body runs, so the tables and doubles are already
  // usable here. The user starts with no mode set by the bench, which is read back as M0.
  TBanc() {
    TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(u"jdupont");
    utilisateur.Nom = u"Dupont";
    utilisateur.SecretAuthentification.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(u"Ancien-mdp-42"));
    // Written after the password is set, so the age is one day by the bench's own clock whatever
    // date the setter stored. Without it the expiry rows would depend on the day the tests run.
    utilisateur.SecretAuthentification.DateModif_ = Maintenant - 1;
    // The record number returned here identifies the user everywhere else: in the edits below, in
    // the token store's key and in the managers.
    Utilisateur = B.Utilisateurs->CreerArticle(utilisateur);
    TypePolitiqueSecurite politique;
    politique.GenreIndividuAuthentifiable = GIAU_Administratif;
    politique.TailleMinMotDePasse = 8;
    politique.OptionsGenerationMotDePasse = {OGMDP_AvecAuMoinsUneLettre, OGMDP_AvecAuMoinsUnChiffre};
    // In days, like the date arithmetic of the tests: the expiry rows use passwords aged 30.5 and
    // 31.5 days against this maximum.
    politique.DureeMaximumMotDePasse = 30;
    politique.ModesDoubleAuthentification = {M1, M2, M3};
    // With the policy allowing the reset, the mail address becomes the only thing that decides
    // whether a PIN reset is offered in these tests.
    politique.AutoriserReInitialisationCodePIN = true;
    Politique = Politiques->CreerArticle(politique);
  }

  // Reads the record, lets the caller change it and writes it back, so fields the caller leaves
  // alone keep their values. A failed ASSERT leaves only this helper; the calling test goes on
  // with the old policy and is marked as failed.
  void ModifierPolitique(const std::function<void(TypePolitiqueSecurite&)>& AModif) {
    TypePolitiqueSecurite politique;
    ASSERT_TRUE(Politiques->LireArticle(Politique, politique));
    AModif(politique);
    ASSERT_TRUE(Politiques->ModifierArticle(Politique, politique));
  }
  // Replaces the whole set of allowed modes rather than adding to it. The user's stored mode is
  // not touched, which is how a test makes a mode that the policy has since withdrawn.
  void Modes(TModes AModes) {
    ModifierPolitique([&](TypePolitiqueSecurite& APolitique) { APolitique.ModesDoubleAuthentification = AModes; });
  }
  // Same read, change and write as for the policy, done straight on the table. It bypasses the
  // manager and the modifier double, so preparing a case adds nothing to the logged calls or
  // mails.
  void ModifierUtilisateur(const std::function<void(TypeUtilisateur&)>& AModif) {
    TypeUtilisateur utilisateur;
    ASSERT_TRUE(B.Utilisateurs->LireArticle(Utilisateur, utilisateur));
    AModif(utilisateur);
    ASSERT_TRUE(B.Utilisateurs->ModifierArticle(Utilisateur, utilisateur));
  }
  // Stores the mode without any check against the policy or the presence of a PIN, so incoherent
  // states can be prepared on purpose.
  void Mode(TypeModeGestionDoubleAuthentification AMode) {
    ModifierUtilisateur([&](TypeUtilisateur& AUtilisateur) { AUtilisateur.GestionDoubleAuthentification.Mode = AMode; });
  }
  // The PIN "4321", the mode left as it is.
  void DonnerCodePIN() {
    ModifierUtilisateur([&](TypeUtilisateur& AUtilisateur) {
      // Kept aside because giving a PIN may also change the mode. Restoring it lets a case have a
      // PIN while its mode is M0 or M2.
      const auto mode = AUtilisateur.GestionDoubleAuthentification.Mode;
      AUtilisateur.GestionDoubleAuthentification.AffecterCodePIN(TypeMotDePasseOffusque(u"4321"),
                                                                 B.Utilisateurs->GetFournisseurChiffreurs(), false);
      AUtilisateur.GestionDoubleAuthentification.Mode = mode;
    });
  }
  // The device "POSTE-1" known as "Bureau".
  uint32_t ConnaitrePoste(StringView AIdentifiant = u"POSTE-1") {
    // Stores the texts encrypted by the table itself, so that the manager can match and read them
    // back through the same table. The returned number is what the modifier double logs when the
    // device's last use is updated.
    TypeSourceConnexionConnue source;
    source.NumeroUtilisateur = Utilisateur;
    source.Genre = GSC_ClientLourd;
    source.IdentifiantSysteme = Connues->ChiffrerChaine(AIdentifiant);
    source.LibelleSysteme = Connues->ChiffrerChaine(u"PC-42");
    // The label typed by the user differs from the system label PC-42 on purpose: a test can tell
    // which of the two reached the client or the mail.
    source.LibelleSaisi = Connues->ChiffrerChaine(u"Bureau");
    return Connues->CreerArticle(source);
  }

  IPtr<TGestionSecurisationCompteDeTest> Gestion(TypeContexteAuthSecurisationCompte AContexte = CSC_Quorlane,
                                                 StringView AIdentifiant = u"POSTE-1",
                                                 const TypeMotDePasseOffusque& AJeton = {}) {
    // Shorthand for the bench's main user; tests that need a second user call GestionDe directly.
    return GestionDe(Utilisateur, AContexte, AIdentifiant, AJeton);
  }
  // The manager of a login of AUtilisateur.
  IPtr<TGestionSecurisationCompteDeTest> GestionDe(uint32_t AUtilisateur,
                                                   TypeContexteAuthSecurisationCompte AContexte = CSC_Quorlane,
                                                   StringView AIdentifiant = u"POSTE-1",
                                                   const TypeMotDePasseOffusque& AJeton = {}) {
    // Builds a new manager at each call, which stands for a new login. Managers of one bench share
    // the base, the modifier, the analyser and the token store, but each has its own answers,
    // challenge and token.
    TParametresGestionSecurisationCompte parametres;
    parametres.LibelleCompte = u"Planning";
    parametres.GestionBaseUtilisateurs = GestionBU;
    parametres.Modificateur = Modificateur;
    parametres.Contexte = AContexte;
    // An empty identifier leaves the parameter undefined instead of defining it as empty text. The
    // support token rows depend on that difference.
    if (!AIdentifiant.empty()) parametres.IdentifiantSysteme = TypeMotDePasseOffusque(AIdentifiant);
    // Given to each manager, so a device stored as ANCIEN-POSTE is recognised although the login
    // presents POSTE-1.
    parametres.AnciensIdentifiantsSysteme.emplace_back(u"ANCIEN-POSTE");
    // The caller keeps its token, because the parameters are moved into the manager and need a
    // copy of their own.
    parametres.JetonReconnexion = AJeton.Dupliquer();
    parametres.EnvoiCourrielPossible = true;
    parametres.Analyseur = Analyseur;
    // The moment is a static member, so the lambda captures nothing and does not depend on the
    // bench's address. The frozen time makes mail headers and password ages exact.
    parametres.Horloge = [] { return kHorodatage; };
    auto gestion = Creer<TGestionSecurisationCompteDeTest>(std::move(parametres), AUtilisateur, &Jetons);
    // The manager keeps raw pointers to the bench's counter and token store and may use them while
    // it is being destroyed. In the tests the bench is declared first, so it is destroyed last.
    gestion->CompteurMemorisations = &Memorisations;
    return gestion;
  }

  // The user's key in the token store.
  String Cle() const { return Utf8VersString(std::to_string(Utilisateur)); }
  // The header of a mail at the clock's moment.
  String Entete(bool AImpose) const {
    // Builds the date and time with the same format strings the wrong-code tests use. A separate
    // test compares the date with a literal, so an error common to both sides would still be
    // noticed.
    const String date = FormatDateTime(u"ddddd", Maintenant);
    const String heure = FormatDateTime(u"hh:nn", Maintenant);
    return AImpose ? u"Le " + date + u" à " + heure +
                         u", suite à une modification de la politique de sécurité de l'établissement par votre "
                         u"administrateur, la politique de sécurité de votre compte a été modifiée."
                   : u"Le " + date + u" à " + heure + u", des opérations ont été effectuées sur votre compte.";
  }

  // Fixed at 09:26 UTC on 14 March 2026. It is static so that the clock lambda of the parameters
  // can read it without a capture.
  static inline const int64_t kHorodatage = test::HorodatageUtc(2026, 3, 14, 9, 26);
  // The same moment as a count of days, which is why subtracting 1 gives yesterday and 30.5 gives
  // thirty days and a half.
  const TDateTime Maintenant = HorodatageUtcMsEnDateTime(kHorodatage, false);
  // Has to stay ahead of the table pointers and of the doubles built from its base: members are
  // initialised in the order they are declared, and destroyed in the reverse order.
  TBaseUtilisateursDeTest B;
  TXiPolitiqueSecurite* Politiques = B.Base->GetTable<TXiPolitiqueSecurite>();
  TXiSourceConnexionConnue* Connues = B.Base->GetTable<TXiSourceConnexionConnue>();
  IPtr<TGestionBUOptionDeTest> GestionBU = Creer<TGestionBUOptionDeTest>(B.Base.get());
  IPtr<TModificateurDeTest> Modificateur = Creer<TModificateurDeTest>();
  IPtr<TAnalyseurDeTest> Analyseur = Creer<TAnalyseurDeTest>();
  // One store for all the managers of the bench, so a token left by a manager that is gone can
  // still be looked up afterwards.
  TMemorisationJetonReconnexionAutoDoubleAuth Jetons{60, nullptr};
  // Raised through the pointer given to each manager; it tells how many times a token was left in
  // the store, which a lookup in the store alone would not show.
  int Memorisations = 0;
  uint32_t Utilisateur = 0;
  uint32_t Politique = 0;
};

std::string Texte(const String& ATexte) { return StringVersUtf8(ATexte); }

// Turns the set into words in the order of the enumeration, so the result does not depend on the
// order in which actions were added. A set holding the values 0 and 5 gives "Perso Notif", and an
// empty set gives an empty text.
std::string TexteActions(TActions AActions) {
  // Indexed by the numeric value of the action, so the order here must follow the enumeration. An
  // action added after the sixth would need a name here and a larger bound in the loop, or it
  // would stay invisible to the table.
  static const char* const kNoms[] = {"Perso", "Choix", "ChoixPIN", "SaisiePIN", "ReinitPIN", "Notif"};
  std::string texte;
  for (int i = 0; i < 6; ++i)
    if (AActions.Contient(static_cast<TypeActionIHMSecurisationCompte>(i)))
      texte += std::string(texte.empty() ? "" : " ") + kNoms[i];
  return texte;
}

// ---- What the client is asked: one decision table ----

enum TPerso { Aucune, Initiale, Forcee, Expiree, PresqueExpiree, ExpireeSignalee };

// One row of the decision table, written as an aggregate: the order of the fields is the order of
// the columns, so a field added in the middle shifts every row.
struct TLigneIHM {
  const char* Cas;
  // Given
  TPerso Perso;
  bool PosteConnu;
  // An empty text means that no token is presented. "connu" and "autre" are both presented, but
  // only the first is stored beforehand.
  const char16_t* Jeton;  // presented; "connu" is put in the store first
  TypeModeGestionDoubleAuthentification Actuel;
  TModes Permis;
  bool Option;
  bool CodePIN;
  TypeContexteAuthSecurisationCompte Contexte;
  // An empty text makes a login without a system identifier, which among the rows only the support
  // token context uses.
  const char16_t* Identifiant;
  // Expected
  const char* Actions;
  // The mode the question announces, before any answer. It stays M0 where the user still has to
  // choose, and also where only the PIN mode is allowed and he already has a PIN.
  TypeModeGestionDoubleAuthentification Choisi;
  bool Impose;
  // Whether the device is to be recorded. It is false only in the two rows where a user who never
  // chose ends up inactive without being asked anything.
  bool Enregistrement;
  bool EmailMasque;
  bool NouveauJeton;
  bool Defi;
};

// Runs each row on its own bench and compares the whole question with it. For example, a known
// device with stored mode M3 under a policy of {M2} gets M2 imposed and no action, because M2
// needs nothing from the user. With stored mode M2 under {M3} and no PIN, the change is imposed as
// well, but a choice is asked and the mode stays M0.
TEST(GestionSecurisationCompteServeur, ConstruireInfosIHMFollowsItsDecisionTable) {
  constexpr auto Q = CSC_Quorlane;
  const char16_t* P1 = u"POSTE-1";
  // clang-format off
  const TLigneIHM lignes[] = {
    // Cas                                         Perso    Connu  Jeton      M   P           Opt    PIN    Ctx  Id   | Actions           Choisi Imp    Enr    Email  Jeton  Defi
    {"known device, mode allowed",                 Aucune,  true,  u"",       M3, {M2, M3},   false, true,  Q,   P1,    "",                 M3,    false, true,  false, false, false},
    {"known by a former identifier",               Aucune,  true,  u"",       M2, {M2},       false, false, Q,   P1,    "",                 M2,    false, true,  false, false, false},
    {"known device, mode gone, one mode left",     Aucune,  true,  u"",       M3, {M2},       false, true,  Q,   P1,    "",                 M2,    true,  true,  false, false, false},
    {"known device, mode gone, only the PIN left", Aucune,  true,  u"",       M2, {M3},       false, false, Q,   P1,    "Choix",            M0,    true,  true,  false, false, false},
    {"known device, mode gone, several left",      Aucune,  true,  u"",       M1, {M2, M3},   false, false, Q,   P1,    "Choix",            M0,    true,  true,  false, false, false},
    {"unknown device, notification mode",          Aucune,  false, u"",       M2, {M1, M2},   false, false, Q,   P1,    "Notif",            M2,    false, true,  false, true,  false},
    {"unknown device, PIN mode",                   Aucune,  false, u"",       M3, {M2, M3},   false, true,  Q,   P1,    "SaisiePIN",        M3,    false, true,  true,  true,  false},
    {"unknown device, inactive mode",              Aucune,  false, u"",       M1, {M1, M3},   false, false, Q,   P1,    "",                 M1,    false, true,  false, false, false},
    {"never chose, option makes inactive default", Aucune,  false, u"",       M0, {M1, M2},   true,  false, Q,   P1,    "",                 M1,    false, false, false, false, false},
    {"never chose, option but inactive not there", Aucune,  false, u"",       M0, {M2, M3},   true,  false, Q,   P1,    "Choix",            M0,    false, true,  false, false, false},
    {"never chose, only inactive allowed",         Aucune,  false, u"",       M0, {M1},       false, false, Q,   P1,    "",                 M1,    true,  false, false, false, false},
    {"never chose, only notification allowed",     Aucune,  false, u"",       M0, {M2},       false, false, Q,   P1,    "Notif",            M2,    true,  true,  false, true,  false},
    {"never chose, only PIN allowed, has a PIN",   Aucune,  false, u"",       M0, {M3},       false, true,  Q,   P1,    "SaisiePIN",        M0,    false, true,  false, true,  false},
    {"never chose, only PIN allowed, no PIN",      Aucune,  false, u"",       M0, {M3},       false, false, Q,   P1,    "Choix",            M0,    false, true,  false, false, false},
    {"mode not allowed, several allowed",          Aucune,  false, u"",       M1, {M2, M3},   false, false, Q,   P1,    "Choix",            M0,    false, true,  false, false, false},
    {"unknown device, known token",                Aucune,  false, u"connu",  M3, {M2, M3},   false, true,  Q,   P1,    "",                 M3,    false, true,  false, true,  false},
    {"unknown device, unknown token",              Aucune,  false, u"autre",  M3, {M2, M3},   false, true,  Q,   P1,    "SaisiePIN",        M3,    false, true,  true,  true,  false},
    {"initial password",                           Initiale,true,  u"",       M1, {M1},       false, false, Q,   P1,    "Perso",            M1,    false, true,  false, false, false},
    {"password to be changed",                     Forcee,  true,  u"",       M1, {M1},       false, false, Q,   P1,    "Perso",            M1,    false, true,  false, false, false},
    {"password older than the maximum",            Expiree, true,  u"",       M1, {M1},       false, false, Q,   P1,    "Perso",            M1,    false, true,  false, false, false},
    {"password at the maximum",                    PresqueExpiree, true, u"", M1, {M1},       false, false, Q,   P1,    "",                 M1,    false, true,  false, false, false},
    {"old password, policy only reports",          ExpireeSignalee, true, u"",M1, {M1},       false, false, Q,   P1,    "",                 M1,    false, true,  false, false, false},
    {"initial password, delegated login",          Initiale,true,  u"",       M1, {M1},       false, false, CSC_DelegationAuthentification, P1, "", M1, false, true, false, false, false},
    {"support token without identifier, actions",  Aucune,  false, u"",       M0, {M1, M2},   false, false, CSC_ConnexionViaToken, u"", "Choix", M0, false, true, false, false, true},
    {"support token without identifier, none",     Aucune,  false, u"",       M1, {M1, M2},   false, false, CSC_ConnexionViaToken, u"", "",   M1, false, true,  false, false, false},
    {"support token with an identifier",           Aucune,  false, u"",       M0, {M1, M2},   false, false, CSC_ConnexionViaToken, P1, "Choix", M0, false, true,  false, false, false},
  };
  // clang-format on
  for (const TLigneIHM& ligne : lignes) {
    // Names the row in each failure message; without it a failure in the loop would not say which
    // case broke.
    SCOPED_TRACE(ligne.Cas);
    TBanc banc;
    banc.GestionBU->Option = ligne.Option;
    banc.Modes(ligne.Permis);
    if (ligne.CodePIN) banc.DonnerCodePIN();
    // Comes after the policy and the PIN, and accepts a mode the policy does not allow, which is
    // what the rows about a mode that is gone rely on.
    banc.Mode(ligne.Actuel);
    // The row is recognised by its text. Renaming it in the table alone would register POSTE-1
    // instead, and the row would still pass without testing the former identifier.
    const bool ancien = ligne.Cas == std::string("known by a former identifier");
    if (ligne.PosteConnu) static_cast<void>(banc.ConnaitrePoste(ancien ? u"ANCIEN-POSTE" : u"POSTE-1"));
    // Set for each row, so that the same 31.5 days lead to a forced change in one row and to no
    // action in the row where the policy only reports.
    banc.ModifierPolitique([&](TypePolitiqueSecurite& APolitique) {
      APolitique.PolitiqueChangementMotDePassePerime =
          ligne.Perso == ExpireeSignalee ? PCMPP_SignalerSeulement : PCMPP_ForcerChangement;
    });
    banc.ModifierUtilisateur([&](TypeUtilisateur& AUtilisateur) {
      TypeSecretAuthentification& secret = AUtilisateur.SecretAuthentification;
      if (ligne.Perso == Initiale) secret.StatutMDP_ = SMDP_Initial;
      if (ligne.Perso == Forcee) secret.ForcerPersonnalisation();
      // The table expects 31.5 days to be too old and 30.5 to pass, with a maximum of 30. Part of
      // a day beyond the maximum is therefore not enough to ask for a new password.
      if (ligne.Perso == Expiree || ligne.Perso == ExpireeSignalee) secret.DateModif_ = banc.Maintenant - 31.5;
      if (ligne.Perso == PresqueExpiree) secret.DateModif_ = banc.Maintenant - 30.5;
    });
    // A token is known in the stored form it was issued in, as the client sends it back.
    TypeMotDePasseOffusque presente;
    // Left undefined when the row presents no token, which is not the same as a defined token with
    // an empty text.
    if (*ligne.Jeton != u'\0') presente = TypeMotDePasseOffusque(ligne.Jeton);
    // The token must be in the store before the question is built, since that is when the manager
    // decides whether the PIN can be skipped.
    if (StringView(ligne.Jeton) == u"connu") banc.Jetons.AjouterJeton(banc.Cle(), presente);
    auto gestion = banc.Gestion(ligne.Contexte, ligne.Identifiant, presente);

    const TypeInfosIHMSecurisationCompte ihm = gestion->ConstruireInfosIHM(u"jean.dupont@example.org");
    const TypeInfosSecurisationCompte& infos = ihm.Infos;
    // Compares words rather than sets, so a failure shows by name the action that is missing or in
    // excess.
    EXPECT_EQ(TexteActions(infos.FActions), ligne.Actions);
    EXPECT_EQ(infos.FModeChoisi, ligne.Choisi);
    EXPECT_EQ(infos.FChangementStrategieImpose, ligne.Impose);
    EXPECT_EQ(infos.FAvecEnregistrementSource, ligne.Enregistrement);
    // Only the first two characters before the @ stay readable. The masked address is expected in
    // the rows where the PIN mode is stored and the PIN has to be typed, and is empty in the
    // others.
    EXPECT_EQ(Texte(infos.FEmailOcculte), ligne.EmailMasque ? "je***@example.org" : "");
    // The modes offered are the policy's, unfiltered: the user's stored mode is not added when the
    // policy has withdrawn it.
    EXPECT_TRUE(ihm.ModesPossibles == ligne.Permis);
    // Holds for all rows because the policy allows the reset and a mail address is given.
    EXPECT_TRUE(infos.FReInitCodePINPossible);
    // A new token replaces the presented one, in braced registry form.
    const TypeMotDePasseOffusque jeton = gestion->GetJetonReconnexion();
    if (ligne.NouveauJeton) {
      // ASSERT stops the test here because the value is read just below. A known token is renewed
      // too: the row with "connu" skips the PIN and still expects a new token.
      ASSERT_TRUE(infos.FJetonReconnexionDoubleAuth.EstDefinie());
      const String texte = infos.FJetonReconnexionDoubleAuth.GetValeur();
      // A GUID in text has 36 characters, and the two braces make 38.
      EXPECT_EQ(texte.size(), 38u);
      EXPECT_NO_THROW(static_cast<void>(TGUID::DepuisTexte(texte)));
      // The manager must hold the very token it sent, because that is the one it leaves in the
      // store if the login is validated.
      EXPECT_EQ(Texte(jeton.GetValeur()), Texte(texte));
    } else {
      EXPECT_FALSE(infos.FJetonReconnexionDoubleAuth.EstDefinie());
      // Without a new token the manager still holds what was presented. An undefined token is
      // compared as an empty text, so rows that present nothing fit the same line.
      EXPECT_EQ(jeton.EstDefinie() ? Texte(jeton.GetValeur()) : "", Texte(String(ligne.Jeton)));
    }
    // The 16-byte challenge is expected in one row only: a support token login, without
    // identifier, that has something to ask. Removing the action or giving an identifier is enough
    // to make it disappear.
    EXPECT_EQ(ihm.DefiPosteEmploye.size(), ligne.Defi ? 16u : 0u);
    EXPECT_EQ(ihm.ContextesBaseClient.Contient(CBC_AuthentificationParTokenSAV), ligne.Defi);
    if (ligne.Defi) {
      // Asking again must return the challenge already sent, otherwise the signature coming back
      // would be checked against other bytes.
      EXPECT_EQ(ihm.DefiPosteEmploye, gestion->GetDefi());
    }
    // The personalisation carries what the screen needs.
    if (infos.ActionAFaire(AIHMSC_PersonnalisationMotDePasse)) {
      // The reason separates the three ways to reach the same action, so the client can explain
      // the change. Any row with the action that is neither initial nor forced has to be an
      // expiry.
      EXPECT_EQ(infos.FRaisonPersoMDP, ligne.Perso == Initiale  ? RPMDP_MdpInitial
                                       : ligne.Perso == Forcee ? RPMDP_ForcerPersonnalisation
                                                               : RPMDP_Expiration);
      EXPECT_EQ(ihm.TailleMinMotDePasse, 8);
      EXPECT_EQ(Texte(infos.FNom), "Dupont");
      EXPECT_EQ(Texte(infos.FLogin.GetValeur()), "jdupont");
    }
    // A known device's label comes with an imposed mode.
    if (ligne.PosteConnu && ligne.Impose) {
      // The label is the one typed by the user, Bureau, and not the system label PC-42.
      EXPECT_EQ(Texte(infos.FLibelleSaisi.GetValeur()), "Bureau");
    }
  }
}

// Building the question has a side effect for a recognised device: its last connection date is
// updated through the modifier, under the device's record number. The log is compared before the
// second question is asked, so it covers one call only.
TEST(GestionSecurisationCompteServeur, ConstruireInfosIHMRecordsTheUseOfAKnownDevice) {
  TBanc banc;
  banc.Mode(M2);
  const uint32_t poste = banc.ConnaitrePoste();
  auto gestion = banc.Gestion();
  static_cast<void>(gestion->ConstruireInfosIHM(u""));
  EXPECT_EQ(banc.Modificateur->Appels,
            std::vector<std::string>{"MettreAJourDateDerniereConnexion " + std::to_string(poste)});
  // No mail address: no PIN reset by mail.
  EXPECT_FALSE(gestion->ConstruireInfosIHM(u"").Infos.FReInitCodePINPossible);
}

// ---- Checking the answers ----

TEST(GestionSecurisationCompteServeur, ControlerSecurisationRefusesAnswersThatNoLongerFit) {
  // The same message covers each refusal of the double authentication, so the checks below do not
  // tell the client which part of the answer was wrong.
  const String echec = u"Les vérifications de double-authentification ont échoué.";
  {
    SCOPED_TRACE("a device that became known since the question");
    TBanc banc;
    banc.Mode(M0);
    // The manager is kept across the change of the base made below, because ControlerSecurisation
    // has to look at the base again rather than trust what was true when the question was asked.
    auto gestion = banc.Gestion();
    TypeInfosSecurisationCompte reponse = gestion->ConstruireInfosIHM(u"").Infos;
    ASSERT_TRUE(reponse.ActionAFaire(AIHMSC_ChoixStrategie));
    reponse.AffecterStrategieChoisie(M1);
    // The same answer is accepted first, which proves that the refusal below comes from the device
    // alone.
    EXPECT_NO_THROW(gestion->ControlerSecurisation(reponse));
    static_cast<void>(banc.ConnaitrePoste());
    // The number in brackets tells the situations apart: 100 when a choice of mode no longer fits,
    // 101 when a personalisation no longer fits.
    EXPECT_EQ(Texte(MessageLeve([&] { gestion->ControlerSecurisation(reponse); })),
              "Erreur inattendue dans la gestion de la sécurisation de compte (100).\r\nVeuillez réessayer.");
    // Unless the mode is imposed.
    reponse.FChangementStrategieImpose = true;
    // An imposed change is expected on a known device, as in the decision table, so the device
    // being known does not contradict the answer.
    EXPECT_NO_THROW(gestion->ControlerSecurisation(reponse));
  }
  {
    SCOPED_TRACE("a personalisation no longer needed");
    TBanc banc;
    banc.Mode(M1);
    // The known device and the allowed mode M1 leave the password as the only thing to ask, so the
    // refusal cannot come from the mode.
    static_cast<void>(banc.ConnaitrePoste());
    banc.ModifierUtilisateur(
        [](TypeUtilisateur& AUtilisateur) { AUtilisateur.SecretAuthentification.StatutMDP_ = SMDP_Initial; });
    auto gestion = banc.Gestion();
    const TypeInfosSecurisationCompte reponse = gestion->ConstruireInfosIHM(u"").Infos;
    ASSERT_TRUE(reponse.ActionAFaire(AIHMSC_PersonnalisationMotDePasse));
    banc.ModifierUtilisateur(
        [](TypeUtilisateur& AUtilisateur) { AUtilisateur.SecretAuthentification.StatutMDP_ = SMDP_Personnalise; });
    EXPECT_EQ(Texte(MessageLeve([&] { gestion->ControlerSecurisation(reponse); })),
              "Erreur inattendue dans la gestion de la sécurisation de compte (101).\r\nVeuillez réessayer.");
  }
  {
    SCOPED_TRACE("a mode choice");
    TBanc banc;
    banc.Modes({M2, M3});
    banc.Mode(M0);
    auto gestion = banc.Gestion();
    const TypeInfosSecurisationCompte question = gestion->ConstruireInfosIHM(u"").Infos;
    ASSERT_TRUE(question.ActionAFaire(AIHMSC_ChoixStrategie));
    // Starts from the real question and replaces the mode and the whole set of actions, so each
    // answer differs from an honest one in those points only. The PIN is filled in only when the
    // actions say that one was chosen.
    const auto reponse = [&](TypeModeGestionDoubleAuthentification AMode, TActions AActions) {
      TypeInfosSecurisationCompte r = question;
      r.FModeChoisi = AMode;
      r.FActions = AActions;
      if (AActions.Contient(AIHMSC_ChoixCodePINetSource)) r.FCodePIN = TypeMotDePasseOffusque(u"9876");
      return r;
    };
    // Mode 3 without choosing a PIN, mode 2 without the device, no mode, a mode the policy does not allow.
    for (const auto& refusee : {reponse(M3, {AIHMSC_ChoixStrategie}), reponse(M2, {AIHMSC_ChoixStrategie}),
                                reponse(M0, {AIHMSC_ChoixStrategie}),
                                reponse(M1, {AIHMSC_ChoixStrategie, AIHMSC_SaisieSourcePourNotifSeulement})})
      EXPECT_EQ(MessageLeve([&] { gestion->ControlerSecurisation(refusee); }), echec);
    // The accepted answers pair each mode with its own action: M3 with a chosen PIN, M2 with the
    // naming of the device. The refused ones above lack that action, or carry a mode that is
    // missing or outside {M2, M3}.
    EXPECT_NO_THROW(gestion->ControlerSecurisation(reponse(M3, {AIHMSC_ChoixStrategie, AIHMSC_ChoixCodePINetSource})));
    EXPECT_NO_THROW(
        gestion->ControlerSecurisation(reponse(M2, {AIHMSC_ChoixStrategie, AIHMSC_SaisieSourcePourNotifSeulement})));
  }
  {
    SCOPED_TRACE("a PIN asked: typed right, typed wrong, or a reset");
    TBanc banc;
    banc.DonnerCodePIN();
    banc.Mode(M3);
    auto gestion = banc.Gestion();
    const TypeInfosSecurisationCompte question = gestion->ConstruireInfosIHM(u"").Infos;
    ASSERT_TRUE(question.ActionAFaire(AIHMSC_SaisieCodePINetSource));
    TypeInfosSecurisationCompte sansRien = question;
    // Removing the requested action from the answer must not let the client skip the PIN: the
    // check compares the answer with what the manager asks, not with what the answer claims.
    sansRien.FActions = {};
    EXPECT_EQ(MessageLeve([&] { gestion->ControlerSecurisation(sansRien); }), echec);
    TypeInfosSecurisationCompte faux = question;
    // Shows that the PIN itself is checked, not only the presence of the action. A single wrong
    // PIN stays below the three that send a mail.
    faux.FCodePIN = TypeMotDePasseOffusque(u"0000");
    EXPECT_EQ(MessageLeve([&] { gestion->ControlerSecurisation(faux); }), echec);
    TypeInfosSecurisationCompte juste = question;
    juste.FCodePIN = TypeMotDePasseOffusque(u"4321");
    EXPECT_NO_THROW(gestion->ControlerSecurisation(juste));

    // A reset answer counts only after a successful check of its code.
    TypeInfosSecurisationCompte reinit = question;
    reinit.FActions = {AIHMSC_ReinitCodePINetSource};
    // This is the new PIN wanted by the user, not the one he has. It is accepted only on the
    // strength of the reset code verified separately.
    reinit.FCodePIN = TypeMotDePasseOffusque(u"5678");
    EXPECT_EQ(MessageLeve([&] { gestion->ControlerSecurisation(reinit); }), echec);
    // The callback brings the outcome back to this same manager, which keeps it for the next
    // ControlerSecurisation.
    auto callback = Creer<TCallbackVerifierCodeReinitialisationPIN>(IPtr<IGestionSecurisationCompteServeur>(gestion));
    gestion->DemanderVerificationCodeReinitialisation(TypeMotDePasseOffusque(u"111111"), callback);
    EXPECT_TRUE(gestion->VerificationCodeReinitialisationTerminee());
    // Finished and successful are two separate facts: the check of a wrong code is over, yet the
    // reset answer is still refused below.
    EXPECT_FALSE(gestion->GetResultatVerificationCodeReinitialisation());
    EXPECT_EQ(MessageLeve([&] { gestion->ControlerSecurisation(reinit); }), echec);
    gestion->DemanderVerificationCodeReinitialisation(TypeMotDePasseOffusque(u"735942"), callback);
    EXPECT_TRUE(gestion->GetResultatVerificationCodeReinitialisation());
    EXPECT_NO_THROW(gestion->ControlerSecurisation(reinit));
    // A check that could not be made is finished without a result.
    banc.Modificateur->MessageVerification = u"Service indisponible";
    // Repeats the code that has just succeeded, so what changes is the failure of the service. The
    // earlier success must not survive: the same reset answer that was accepted is refused at the
    // end.
    gestion->DemanderVerificationCodeReinitialisation(TypeMotDePasseOffusque(u"735942"), callback);
    EXPECT_TRUE(gestion->VerificationCodeReinitialisationTerminee());
    EXPECT_FALSE(gestion->ResultatVerificationCodeReinitialisationRecu());
    EXPECT_EQ(Texte(gestion->GetMessageVerificationCodeReinitialisation()), "Service indisponible");
    EXPECT_EQ(MessageLeve([&] { gestion->ControlerSecurisation(reinit); }), echec);
  }
}

// ---- Recording the answers and their mails ----

struct TLigneCourriel {
  // A row gives either an answer to the login question or an operation on the preferences, and the
  // mail expected from it.
  const char* Cas;
  // Runs before the manager is made and edits the bench only, so the mails counted later come from
  // the operation under test.
  std::function<void(TBanc&)> Preparer;
  // The answer, from the question; none: the login is validated and the preferences run instead.
  std::function<void(TypeInfosSecurisationCompte&)> Repondre;
  // Receives the completion object as well, because the operation reports success through it and
  // not by a returned value.
  std::function<void(TGestionSecurisationCompteDeTest&, const IPtr<ICallbackStatutOperation>&)> Preferences;
  const char16_t* Sujet;  // nullptr: no mail
  // The operations in the order the mail must list them, without the line break and the
  // indentation, which the loop adds.
  std::vector<String> Lignes;
  bool Impose;
};

// Compares the full text of the mail for each kind of operation. The subject depends on the case:
// an unregistered device under a mode already in place has its own, while changes of password or
// mode use the one about operations, even when a device is registered at the same time.
TEST(GestionSecurisationCompteServeur, AppliquerSecurisationMailsASummaryOfEachCase) {
  const String enregistre = u"- enregistrement d'un nouvel appareil de type \"Logiciel Client\" nommé \"Bureau\"";
  const String nonEnregistre = u"- l'appareil de type \"Logiciel Client\" (PC-42) n'a pas été enregistré";
  const String perso = u"- personnalisation de votre mot de passe";
  const String notif =
      u"- sécurisation par envoi d'une notification lors de toute connexion depuis un appareil non enregistré";
  const String pin = u"- sécurisation par la saisie d'un code PIN lors de toute connexion depuis un appareil non enregistré";
  const String inactif = u"- choix de ne pas sécuriser toute connexion depuis un appareil \"non reconnu\"";
  const String inactifParDefaut =
      u"- choix par défaut de ne pas sécuriser toute connexion depuis un appareil non enregistré. Vous pouvez modifier "
      u"ces préférences depuis la sécurisation de votre compte.";
  const char16_t* operations = u"Opérations sur votre compte Planning";
  const char16_t* appareil = u"Connexion à votre compte Planning depuis un appareil non enregistré";
  // An initial password makes the question ask for a personalisation. The rows about default or
  // imposed modes use it to have something to list besides the mode.
  const auto initial = [](TBanc& ABanc) {
    ABanc.ModifierUtilisateur(
        [](TypeUtilisateur& AUtilisateur) { AUtilisateur.SecretAuthentification.StatutMDP_ = SMDP_Initial; });
  };
  // Names the device the way the client does, which is what the registration line of the mail
  // quotes.
  const auto saisirPoste = [](TypeInfosSecurisationCompte& AReponse) {
    AReponse.AffecterLibelleSaisi(TypeMotDePasseOffusque(u"Bureau"));
  };
  const TLigneCourriel lignes[] = {
      {"mode unchanged, password personalised",
       [&](TBanc& b) { b.Mode(M1); static_cast<void>(b.ConnaitrePoste()); initial(b); },
       [](TypeInfosSecurisationCompte& r) { r.FMotDePassePersonnalise = TypeMotDePasseOffusque(u"Nouveau-42"); },
       nullptr, operations, {perso}, false},
      {"PIN typed on an unregistered device, registered",
       [](TBanc& b) { b.DonnerCodePIN(); b.Mode(M3); },
       [&](TypeInfosSecurisationCompte& r) { r.FCodePIN = TypeMotDePasseOffusque(u"4321"); saisirPoste(r); },
       nullptr, appareil, {enregistre}, false},
      {"PIN typed on an unregistered device, not registered",
       [](TBanc& b) { b.DonnerCodePIN(); b.Mode(M3); },
       [](TypeInfosSecurisationCompte& r) {
         r.FCodePIN = TypeMotDePasseOffusque(u"4321");
         // Refusing the registration is part of a valid answer. The mail then quotes the system
         // label, since no label was typed.
         r.FAvecEnregistrementSource = false;
         r.FLibelleSysteme = TypeMotDePasseOffusque(u"PC-42");
       },
       nullptr, appareil, {nonEnregistre}, false},
      {"device named for a notification",
       [](TBanc& b) { b.Mode(M2); },
       saisirPoste, nullptr, appareil, {enregistre}, false},
      {"mode chosen: notification",
       [](TBanc& b) { b.Mode(M0); },
       [&](TypeInfosSecurisationCompte& r) {
         r.FModeChoisi = M2;
         // The question only asked for a choice of mode. The client adds the action that goes with
         // M2, as ControlerSecurisation requires.
         r.AjouterAction(AIHMSC_SaisieSourcePourNotifSeulement);
         saisirPoste(r);
       },
       nullptr, operations, {notif, enregistre}, false},
      {"mode chosen: PIN",
       [](TBanc& b) { b.Mode(M0); },
       [&](TypeInfosSecurisationCompte& r) {
         r.FModeChoisi = M3;
         // Setting the PIN also names the action it answers, so the PIN counts as a first choice
         // and not as one typed to be checked.
         r.AffecterCodePIN(TypeMotDePasseOffusque(u"9876"), AIHMSC_ChoixCodePINetSource);
         saisirPoste(r);
       },
       nullptr, operations, {pin, enregistre}, false},
      {"mode chosen: inactive",
       [](TBanc& b) { b.Mode(M0); },
       [](TypeInfosSecurisationCompte& r) { r.FModeChoisi = M1; },
       nullptr, operations, {inactif}, false},
      {"inactive by default of the user base",
       [&](TBanc& b) { b.Mode(M0); b.GestionBU->Option = true; initial(b); },
       [](TypeInfosSecurisationCompte& r) { r.FMotDePassePersonnalise = TypeMotDePasseOffusque(u"Nouveau-42"); },
       nullptr, operations, {perso, inactifParDefaut}, false},
      {"only the inactive mode allowed: imposed, no mode line",
       [&](TBanc& b) { b.Mode(M0); b.Modes({M1}); initial(b); },
       [](TypeInfosSecurisationCompte& r) { r.FMotDePassePersonnalise = TypeMotDePasseOffusque(u"Nouveau-42"); },
       nullptr, operations, {perso}, true},
      {"known device whose mode is gone: imposed",
       [&](TBanc& b) { b.Mode(M3); b.Modes({M2}); static_cast<void>(b.ConnaitrePoste()); initial(b); },
       [](TypeInfosSecurisationCompte& r) { r.FMotDePassePersonnalise = TypeMotDePasseOffusque(u"Nouveau-42"); },
       nullptr, operations, {perso, notif}, true},
      {"no action: no mail",
       [](TBanc& b) { b.Mode(M2); static_cast<void>(b.ConnaitrePoste()); },
       [](TypeInfosSecurisationCompte&) {}, nullptr, nullptr, {}, false},
      {"preferences: inactive",
       [](TBanc& b) { b.Mode(M2); },
       nullptr,
       [](TGestionSecurisationCompteDeTest& g, const IPtr<ICallbackStatutOperation>& c) {
         g.AffecterModeDoubleAuthentification(c, M1);
       },
       operations, {inactif}, false},
      {"preferences: notification",
       [](TBanc& b) { b.Mode(M1); },
       nullptr,
       [](TGestionSecurisationCompteDeTest& g, const IPtr<ICallbackStatutOperation>& c) {
         g.AffecterModeDoubleAuthentification(c, M2);
       },
       operations, {notif}, false},
      {"preferences: a first PIN",
       [](TBanc& b) { b.Mode(M2); },
       nullptr,
       [](TGestionSecurisationCompteDeTest& g, const IPtr<ICallbackStatutOperation>& c) {
         // The user was in mode M2 without a PIN, so the mail announces the PIN mode. The next
         // case starts from a PIN already in use and expects a line about its modification
         // instead.
         g.AffecterCodePINPreferences(c, TypeMotDePasseOffusque(u"9876"));
       },
       operations, {pin}, false},
      {"preferences: a new PIN",
       [](TBanc& b) { b.DonnerCodePIN(); b.Mode(M3); },
       nullptr,
       [](TGestionSecurisationCompteDeTest& g, const IPtr<ICallbackStatutOperation>& c) {
         g.AffecterCodePINPreferences(c, TypeMotDePasseOffusque(u"9876"));
       },
       operations, {u"- modification de votre code PIN"}, false},
  };
  for (const TLigneCourriel& ligne : lignes) {
    SCOPED_TRACE(ligne.Cas);
    TBanc banc;
    // Has to come before the question, which reads the mode, the policy and the devices prepared
    // here.
    ligne.Preparer(banc);
    auto gestion = banc.Gestion();
    auto statut = Creer<TStatutDeTest>();
    // Built for the preference rows too, although they do not use the answer: it is the normal
    // start of a login.
    const TypeInfosSecurisationCompte question = gestion->ConstruireInfosIHM(u"jean.dupont@example.org").Infos;
    if (ligne.Repondre) {
      TypeInfosSecurisationCompte reponse = question;
      ligne.Repondre(reponse);
      gestion->AppliquerSecurisation(statut, reponse);
    } else {
      // Preferences belong to a login that is already validated, so the manager is put in that
      // state first.
      gestion->AffecterValide(true);
      ligne.Preferences(*gestion, statut);
    }
    EXPECT_EQ(statut->Succes, 1);
    // Exactly one recording is expected for each row, including those run from the preferences and
    // the one without any action.
    ASSERT_EQ(banc.Modificateur->Enregistrements.size(), 1u);
    // Nothing to tell the user still means a recording; only the mail is left out.
    if (ligne.Sujet == nullptr) {
      EXPECT_TRUE(banc.Modificateur->Courriels.empty());
      continue;
    }
    ASSERT_EQ(banc.Modificateur->Courriels.size(), 1u);
    const TCourrielSecuriteDeTest& courriel = banc.Modificateur->Courriels[0];
    EXPECT_EQ(Texte(courriel.Titre), Texte(ligne.Sujet));
    // Header, then each operation on its own line indented by two spaces, then a blank line and
    // the advice unless the change was imposed. Choosing M2 and naming the device thus gives the
    // header, two lines and the advice.
    String attendu = banc.Entete(ligne.Impose);
    for (const String& texte : ligne.Lignes) attendu += u"\r\n  " + texte;
    if (!ligne.Impose) attendu += u"\r\n\r\n" + kConseil;
    EXPECT_EQ(Texte(courriel.Message), Texte(attendu));
    // A summary is not an analysis mail. The analyser answers 0 here, which is why a single mail
    // was expected above even for unregistered devices.
    EXPECT_FALSE(courriel.AnalyseSecurite);
  }
}

// Covers a mode settled by the user base's option instead of by the user: the question asks for no
// choice, yet what is recorded must carry one, or the mode would remain unset.
TEST(GestionSecurisationCompteServeur, AppliquerSecurisationRecordsTheAnswersWithTheChoiceOfAFirstMode) {
  TBanc banc;
  banc.Mode(M0);
  banc.GestionBU->Option = true;
  banc.Modes({M1, M2});
  auto gestion = banc.Gestion();
  const TypeInfosSecurisationCompte reponse = gestion->ConstruireInfosIHM(u"").Infos;
  // States the starting point: the action is absent from the answer, so finding it in the
  // recording proves that the manager added it.
  ASSERT_FALSE(reponse.ActionAFaire(AIHMSC_ChoixStrategie));
  gestion->AppliquerSecurisation(Creer<TStatutDeTest>(), reponse);
  ASSERT_EQ(banc.Modificateur->Enregistrements.size(), 1u);
  EXPECT_TRUE(banc.Modificateur->Enregistrements[0].ActionAFaire(AIHMSC_ChoixStrategie));
  EXPECT_EQ(banc.Modificateur->Enregistrements[0].FModeChoisi, M1);
  // The user base makes it the default: the mail says so.
  ASSERT_EQ(banc.Modificateur->Courriels.size(), 1u);
  EXPECT_NE(banc.Modificateur->Courriels[0].Message.find(u"choix par défaut"), String::npos);

  // An empty system identifier is refused before anything is recorded.
  TypeInfosSecurisationCompte sansIdentifiant = reponse;
  // Copied from an answer that has just been accepted, so the identifier is the only difference.
  sansIdentifiant.FIdentifiantSysteme = TypeMotDePasseOffusque();
  EXPECT_EQ(Texte(MessageLeve([&] { gestion->AppliquerSecurisation(Creer<TStatutDeTest>(), sansIdentifiant); })),
            "L'identifiant système doit être renseigné !");
  // Still the recording of the first answer: the refusal came before the modifier was called.
  EXPECT_EQ(banc.Modificateur->Enregistrements.size(), 1u);
}

// A warning needs both an answer of 1 and a text. The cases take away one condition at a time, and
// an answer of 2 shows that not just any non-zero value will do.
TEST(GestionSecurisationCompteServeur, TheAnalyserMayAskForAWarningMailAfterAnUnregisteredDevice) {
  struct TCas {
    int32_t Reponse;
    const char16_t* Message;
    bool Avertissement;
  };
  for (const TCas cas : {TCas{1, u"Connexions inhabituelles.", true}, TCas{1, u"", false},
                         TCas{0, u"Connexions inhabituelles.", false}, TCas{2, u"Autre", false}}) {
    SCOPED_TRACE(cas.Reponse);
    TBanc banc;
    banc.Mode(M2);
    banc.Analyseur->Reponse = cas.Reponse;
    banc.Analyseur->Message = cas.Message;
    auto gestion = banc.Gestion();
    TypeInfosSecurisationCompte reponse = gestion->ConstruireInfosIHM(u"").Infos;
    reponse.AffecterLibelleSaisi(TypeMotDePasseOffusque(u"Bureau"));
    gestion->AppliquerSecurisation(Creer<TStatutDeTest>(), reponse);
    // The analyser is consulted once in each case, even when nothing follows, and it knows the
    // user by the base's prefix and his number.
    EXPECT_EQ(banc.Analyseur->Cles, std::vector<String>{u"base-" + Utf8VersString(std::to_string(banc.Utilisateur))});
    // The summary of the unregistered connection is sent in each case; the warning comes in
    // addition and in second place.
    ASSERT_EQ(banc.Modificateur->Courriels.size(), cas.Avertissement ? 2u : 1u);
    if (cas.Avertissement) {
      const TCourrielSecuriteDeTest& avertissement = banc.Modificateur->Courriels[1];
      EXPECT_EQ(Texte(avertissement.Titre), "Sécurisation de votre compte");
      EXPECT_EQ(Texte(avertissement.Message), "Connexions inhabituelles.");
      // The mark that separates a warning from a summary, which otherwise go through the same
      // modifier.
      EXPECT_TRUE(avertissement.AnalyseSecurite);
    }
  }
  // A device already known is no unregistered connection: no analysis.
  TBanc banc;
  // The missing mode gives the user something to answer although the device is known, so a full
  // securing takes place without an unregistered connection.
  banc.Mode(M0);
  static_cast<void>(banc.ConnaitrePoste());
  banc.Analyseur->Reponse = 1;
  banc.Analyseur->Message = u"x";
  auto gestion = banc.Gestion();
  TypeInfosSecurisationCompte reponse = gestion->ConstruireInfosIHM(u"").Infos;
  reponse.FModeChoisi = M1;
  gestion->AppliquerSecurisation(Creer<TStatutDeTest>(), reponse);
  // The analyser was ready to ask for a warning, so the empty list shows that it was not
  // consulted, and not merely that its answer was ignored.
  EXPECT_TRUE(banc.Analyseur->Cles.empty());
}

// ---- Counters ----

TEST(GestionSecurisationCompteServeur, ThreeWrongPinsInARowSendOneMailAndRestartTheCount) {
  // This bench registers no lock-out in its base, so wrong PINs are counted by the manager alone
  // and a right PIN is accepted at any time.
  TBanc banc;
  banc.DonnerCodePIN();
  banc.Mode(M3);
  auto gestion = banc.Gestion();
  auto blacklistage = Creer<TBlacklistageDeTest>();
  gestion->AffecterGestionBlacklistage(blacklistage);
  const TypeMotDePasseOffusque faux(u"0000");
  const TypeMotDePasseOffusque juste(u"4321");

  // Two wrong and a right one: no mail, and the right one leaves the count.
  EXPECT_FALSE(gestion->VerifierCodePINSaisi(faux));
  EXPECT_FALSE(gestion->VerifierCodePINSaisi(faux));
  EXPECT_TRUE(gestion->VerifierCodePINSaisi(juste));
  EXPECT_TRUE(banc.Modificateur->Courriels.empty());
  // The right PIN in between does not reset the manager's count, so the next wrong one is the
  // third. With the lock-out the rule differs: there a right PIN starts the series again.
  EXPECT_EQ(gestion->GetNombreEchecsCodePIN(), 2u);
  // Each check is reported with its outcome, whether or not it is counted towards the mail.
  EXPECT_EQ(blacklistage->Rapports, (std::vector<std::string>{"PIN 0", "PIN 0", "PIN 1"}));

  EXPECT_FALSE(gestion->VerifierCodePINSaisi(faux));
  ASSERT_EQ(banc.Modificateur->Courriels.size(), 1u);
  // The mail and the return to zero go together, so one mail stands for three wrong PINs and not
  // for each one after the third.
  EXPECT_EQ(gestion->GetNombreEchecsCodePIN(), 0u);
  EXPECT_EQ(Texte(banc.Modificateur->Courriels[0].Titre), "Echecs de saisie du code PIN associé à votre compte Planning");
  EXPECT_EQ(Texte(banc.Modificateur->Courriels[0].Message),
            "Le " + Texte(FormatDateTime(u"ddddd", banc.Maintenant)) + " à " +
                Texte(FormatDateTime(u"hh:nn", banc.Maintenant)) +
                ", le code PIN a été saisi 3 fois consécutives de manière erronée.\r\n\r\n" + Texte(kConseil));
  // Compares the formatted date with a literal, so the expected texts built from the same
  // formatting call cannot be wrong unnoticed.
  EXPECT_EQ(Texte(FormatDateTime(u"ddddd", banc.Maintenant)), "14/03/2026");
  // The count starts again: two more wrong ones send nothing.
  EXPECT_FALSE(gestion->VerifierCodePINSaisi(faux));
  EXPECT_FALSE(gestion->VerifierCodePINSaisi(faux));
  EXPECT_EQ(banc.Modificateur->Courriels.size(), 1u);

  // Validating clears it; once validated wrong PINs are no longer counted.
  gestion->AffecterValide(true);
  EXPECT_EQ(gestion->GetNombreEchecsCodePIN(), 0u);
  // Three wrong PINs would be enough for a second mail before validation. They are still refused,
  // but no longer counted.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(gestion->VerifierCodePINSaisi(faux));
  EXPECT_EQ(gestion->GetNombreEchecsCodePIN(), 0u);
  EXPECT_EQ(banc.Modificateur->Courriels.size(), 1u);
  // Three reports, then one, two and three more make nine: reporting goes on after validation
  // although counting has stopped.
  EXPECT_EQ(blacklistage->Rapports.size(), 9u);
}

TEST(GestionSecurisationCompteServeur, ValidatingClearsTheResetCodeCountWhichGoesOnCountingAfterwards) {
  TBanc banc;
  auto gestion = banc.Gestion();
  auto blacklistage = Creer<TBlacklistageDeTest>();
  gestion->AffecterGestionBlacklistage(blacklistage);
  auto callback = Creer<TCallbackVerifierCodeReinitialisationPIN>(IPtr<IGestionSecurisationCompteServeur>(gestion));
  // The check goes through the callback, as in the service, because the count is kept from the
  // outcome that comes back.
  const auto verifier = [&](StringView ACode) {
    gestion->DemanderVerificationCodeReinitialisation(TypeMotDePasseOffusque(ACode), callback);
  };
  verifier(u"000000");
  verifier(u"000000");
  // Validating clears this count, and wrong codes go on counting afterwards.
  gestion->AffecterValide(true);
  // The two wrong codes before validation are forgotten. If they still counted, the very next
  // wrong code would be the third and send a mail.
  EXPECT_EQ(gestion->GetNombreEchecsCodeReinitialisation(), 0u);
  verifier(u"000000");
  verifier(u"000000");
  EXPECT_TRUE(banc.Modificateur->Courriels.empty());
  verifier(u"000000");
  ASSERT_EQ(banc.Modificateur->Courriels.size(), 1u);
  EXPECT_EQ(gestion->GetNombreEchecsCodeReinitialisation(), 0u);
  EXPECT_EQ(Texte(banc.Modificateur->Courriels[0].Titre),
            "Échecs de réinitialisation du code PIN associé à votre compte Planning");
  EXPECT_EQ(Texte(banc.Modificateur->Courriels[0].Message),
            "Le " + Texte(FormatDateTime(u"ddddd", banc.Maintenant)) + " à " +
                Texte(FormatDateTime(u"hh:nn", banc.Maintenant)) +
                ", le code de réinitialisation du code PIN a été saisi 3 fois consécutives de manière "
                "erronée.\r\n\r\n" +
                Texte(kConseil));
  verifier(u"735942");
  EXPECT_TRUE(gestion->GetResultatVerificationCodeReinitialisation());
  EXPECT_TRUE(gestion->ResultatVerificationCodeReinitialisationRecu());
  // Two wrong codes before validation, three after it and the right one: six reports, with the
  // last alone marked as a success.
  EXPECT_EQ(blacklistage->Rapports, (std::vector<std::string>{"REINIT 0", "REINIT 0", "REINIT 0", "REINIT 0", "REINIT 0", "REINIT 1"}));
}

// ---- The lock-out of PIN checks ----

// The bench's base holding its PIN lock-out, with the delay of the setting in
// force when the bench is made and a clock the test moves; the user has the
// PIN "4321" and the PIN mode.
struct TBancVerrouille : TBanc {
  // The lock-out is registered in the base and not in a manager, which is what makes it common to
  // all the logins of a user.
  TBancVerrouille() {
    DonnerCodePIN();
    Mode(M3);
    // The delay is read from the setting at this moment, so a test that wants another delay has to
    // change the setting before making the bench.
    auto verrouillage = TVerrouillageCodePIN::CreerSelonReglages(Horloge);
    B.Base->EnregistrerObjet<TVerrouillageCodePIN>(verrouillage.get(), true);
    // The base has accepted the object by then, so the smart pointer gives it up. Releasing it
    // earlier would leave it without an owner if the registration failed.
    Verrouillage = verrouillage.release();
  }
  // The user's consecutive wrong ACode counted by the base.
  uint32_t Echecs(TypeCodeVerrouille ACode) const { return Verrouillage->GetNombreEchecs(u"base-" + Cle(), ACode); }
  // Another user of the base, with the same PIN.
  uint32_t AutreUtilisateur() {
    TypeUtilisateur utilisateur = TBaseUtilisateursDeTest::UtilisateurNomme(u"mmartin");
    // The same PIN for both users, so a difference in the result can only come from the lock-out
    // of one of them.
    utilisateur.GestionDoubleAuthentification.AffecterCodePIN(TypeMotDePasseOffusque(u"4321"),
                                                              B.Utilisateurs->GetFournisseurChiffreurs(), false);
    return B.Utilisateurs->CreerArticle(utilisateur);
  }
  // Asks AGestion to check a reset code through the callback the service
  // gives, and answers the outcome it recorded.
  static bool VerifierCodeReinit(const IPtr<TGestionSecurisationCompteDeTest>& AGestion, StringView ACode) {
    AGestion->DemanderVerificationCodeReinitialisation(
        TypeMotDePasseOffusque(ACode),
        Creer<TCallbackVerifierCodeReinitialisationPIN>(IPtr<IGestionSecurisationCompteServeur>(AGestion)));
    // EXPECT and not ASSERT, because the fatal form of the test library can only be used in a
    // function returning void. A refused code must still come back as a finished check with an
    // outcome, even when it is locked.
    EXPECT_TRUE(AGestion->VerificationCodeReinitialisationTerminee());
    EXPECT_TRUE(AGestion->ResultatVerificationCodeReinitialisationRecu());
    return AGestion->GetResultatVerificationCodeReinitialisation();
  }
  // Counts the codes that really reached the modifier. A refusal caused by the lock leaves this
  // number unchanged, while a wrong code raises it.
  size_t Verifications() const {
    return static_cast<size_t>(std::count(Modificateur->Appels.begin(), Modificateur->Appels.end(),
                                          "VerifierCodeReinitialisationPIN"));
  }

  // Separate from the bench's frozen clock: moving it ends a lock without changing the dates in
  // the mails or the age of the password.
  IPtr<test::THorlogeManuelle> Horloge = Creer<test::THorlogeManuelle>();
  TVerrouillageCodePIN* Verrouillage = nullptr;  // the base's dictionary owns it
  const TypeMotDePasseOffusque Faux{u"0000"};
  const TypeMotDePasseOffusque Juste{u"4321"};
};

// Follows one lock from its start to its last millisecond, for the default delay and for another
// one, to show that the delay comes from the setting and is not fixed in the code.
TEST(GestionSecurisationCompteServeur, ThreeWrongPinsLockTheUsersPinOnAllHisLoginsForTheSettingsDelay) {
  EXPECT_EQ(kOptionsCommunProduitsDefaut.DureeVerrouillageCodePIN, 15);
  for (const int32_t minutes : {kOptionsCommunProduitsDefaut.DureeVerrouillageCodePIN, 2}) {
    SCOPED_TRACE(minutes);
    // Must be declared before the bench, whose lock-out takes its delay from the setting when it
    // is made.
    const test::TReglageDureeVerrouillageDeTest reglage(minutes);
    TBancVerrouille banc;
    auto premiere = banc.Gestion();
    auto blacklistage = Creer<TBlacklistageDeTest>();
    // Given to the first login only, so the reports counted below leave out the checks made
    // through the other manager.
    premiere->AffecterGestionBlacklistage(blacklistage);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(premiere->VerifierCodePINSaisi(banc.Faux));
    ASSERT_EQ(banc.Modificateur->Courriels.size(), 1u);
    EXPECT_EQ(Texte(banc.Modificateur->Courriels[0].Titre),
              "Echecs de saisie du code PIN associé à votre compte Planning");

    // A fourth PIN, the right one, is not even checked.
    EXPECT_FALSE(premiere->VerifierCodePINSaisi(banc.Juste));
    // Three reports and not four: under the lock the right PIN is refused without being compared,
    // so its rightness shows nowhere.
    EXPECT_EQ(blacklistage->Rapports, (std::vector<std::string>{"PIN 0", "PIN 0", "PIN 0"}));
    // A new login from another device is locked too; its wrong PINs are
    // neither counted nor mailed.
    auto autre = banc.Gestion(CSC_Quorlane, u"POSTE-2");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(autre->VerifierCodePINSaisi(banc.Faux));
    EXPECT_FALSE(autre->VerifierCodePINSaisi(banc.Juste));
    // Locked tries add nothing to the manager's own count, which could otherwise send a second
    // mail after three of them.
    EXPECT_EQ(autre->GetNombreEchecsCodePIN(), 0u);
    EXPECT_EQ(banc.Modificateur->Courriels.size(), 1u);
    // Answers carrying the right PIN are refused.
    TypeInfosSecurisationCompte reponses = autre->ConstruireInfosIHM(u"").Infos;
    // The question still asks for the PIN: the lock shows only when the answer is checked.
    ASSERT_TRUE(reponses.ActionAFaire(AIHMSC_SaisieCodePINetSource));
    reponses.FCodePIN = banc.Juste.Dupliquer();
    EXPECT_EQ(Texte(MessageLeve([&] { autre->ControlerSecurisation(reponses); })),
              "Les vérifications de double-authentification ont échoué.");
    // The user may still reset his PIN with the code mailed to him, and
    // another user of the base is not locked.
    EXPECT_TRUE(TBancVerrouille::VerifierCodeReinit(autre, u"735942"));
    // The lock belongs to the pair of user and code, not to the base as a whole.
    EXPECT_TRUE(banc.GestionDe(banc.AutreUtilisateur())->VerifierCodePINSaisi(banc.Juste));

    // The lock ends when the delay is over, on every login.
    banc.Horloge->Maintenant += int64_t{minutes} * 60 * 1000 - 1;
    // With 15 minutes the clock has moved by 899,999 ms, with 2 minutes by 119,999 ms, one
    // millisecond short of the delay in both cases.
    EXPECT_FALSE(autre->VerifierCodePINSaisi(banc.Juste));
    banc.Horloge->Maintenant += 1;
    // The delay is exactly reached, and that is enough to unlock. The try refused one millisecond
    // earlier did not prolong the lock.
    EXPECT_TRUE(autre->VerifierCodePINSaisi(banc.Juste));
    EXPECT_TRUE(premiere->VerifierCodePINSaisi(banc.Juste));
    // The three wrong PINs and this last right one. The tries refused during the lock were not
    // reported.
    EXPECT_EQ(blacklistage->Rapports.size(), 4u);
  }
}

// Two series of two wrong PINs make four in all without a mail, because the right PIN between them
// brings the base's count back to 0. Three in a row then lock.
TEST(GestionSecurisationCompteServeur, WithTheLockOutARightPinBeforeTheThirdWrongOneStartsTheSeriesAgain) {
  TBancVerrouille banc;
  auto gestion = banc.Gestion();
  for (int serie = 0; serie < 2; ++serie) {
    EXPECT_FALSE(gestion->VerifierCodePINSaisi(banc.Faux));
    EXPECT_FALSE(gestion->VerifierCodePINSaisi(banc.Faux));
    EXPECT_EQ(banc.Echecs(CVER_CodePIN), 2u);
    EXPECT_TRUE(gestion->VerifierCodePINSaisi(banc.Juste));
    EXPECT_EQ(banc.Echecs(CVER_CodePIN), 0u);
  }
  EXPECT_TRUE(banc.Modificateur->Courriels.empty());
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(gestion->VerifierCodePINSaisi(banc.Faux));
  EXPECT_EQ(banc.Modificateur->Courriels.size(), 1u);
  // Shows that the lock is in place after the third one, and not only that the mail was sent.
  EXPECT_FALSE(gestion->VerifierCodePINSaisi(banc.Juste));
}

TEST(GestionSecurisationCompteServeur, ThreeWrongResetCodesLockTheResetCodeCheckButNotThePin) {
  TBancVerrouille banc;
  auto gestion = banc.Gestion();
  auto blacklistage = Creer<TBlacklistageDeTest>();
  gestion->AffecterGestionBlacklistage(blacklistage);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(TBancVerrouille::VerifierCodeReinit(gestion, u"000000"));
  ASSERT_EQ(banc.Modificateur->Courriels.size(), 1u);
  EXPECT_EQ(Texte(banc.Modificateur->Courriels[0].Titre),
            "Échecs de réinitialisation du code PIN associé à votre compte Planning");
  // The starting point for the checks below: three wrong codes really handed to the modifier
  // before the lock.
  ASSERT_EQ(banc.Verifications(), 3u);

  // The right code is refused without being handed to the modifier (the
  // stored code stays unconsumed), on this login and a new one; an outcome
  // that comes back meanwhile is a failure too.
  EXPECT_FALSE(TBancVerrouille::VerifierCodeReinit(gestion, u"735942"));
  // A new login has a fresh manager with no failure of its own, so its refusals can only come from
  // the base's lock.
  auto autre = banc.Gestion(CSC_Quorlane, u"POSTE-2");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(TBancVerrouille::VerifierCodeReinit(autre, u"000000"));
  EXPECT_FALSE(TBancVerrouille::VerifierCodeReinit(autre, u"735942"));
  // Stands for an outcome that arrives late, from a check begun before the lock. The reported
  // success is recorded as a failure.
  gestion->SurResultatVerificationCodeReinitialisation(true);
  EXPECT_FALSE(gestion->GetResultatVerificationCodeReinitialisation());
  // Still three after five more requests on two logins, so none of them went past the lock.
  EXPECT_EQ(banc.Verifications(), 3u);
  EXPECT_EQ(autre->GetNombreEchecsCodeReinitialisation(), 0u);
  EXPECT_EQ(banc.Modificateur->Courriels.size(), 1u);
  EXPECT_EQ(blacklistage->Rapports, (std::vector<std::string>{"REINIT 0", "REINIT 0", "REINIT 0"}));
  // The PIN is checked as usual.
  EXPECT_TRUE(gestion->VerifierCodePINSaisi(banc.Juste));

  // The default delay of 15 minutes, or 900,000 ms, in one step.
  banc.Horloge->Maintenant += int64_t{15} * 60 * 1000;
  EXPECT_TRUE(TBancVerrouille::VerifierCodeReinit(autre, u"735942"));
  // The first code to reach the modifier since the lock. It is accepted on a login that had only
  // met refusals.
  EXPECT_EQ(banc.Verifications(), 4u);
}

// Runs one scenario for both kinds of code, since the base counts them separately but by the same
// rules. All the logins of the user feed one series, whichever device they come from.
TEST(GestionSecurisationCompteServeur, WithTheLockOutTheWrongTriesOfAllTheUsersLoginsMakeOneSeries) {
  // Each check: a wrong try and a right one on a login.
  struct TCas {
    const char* Nom;
    TypeCodeVerrouille Code;
    // Hides how a code is tried: a PIN is answered directly, a reset code through its callback.
    // The last argument chooses the right or the wrong code.
    std::function<bool(TBancVerrouille&, const IPtr<TGestionSecurisationCompteDeTest>&, bool)> Essayer;
    const char* Sujet;
  };
  const TCas cas[] = {
      {"PIN", CVER_CodePIN,
       [](TBancVerrouille& ABanc, const IPtr<TGestionSecurisationCompteDeTest>& AGestion, bool AJuste) {
         return AGestion->VerifierCodePINSaisi(AJuste ? ABanc.Juste : ABanc.Faux);
       },
       "Echecs de saisie du code PIN associé à votre compte Planning"},
      {"reset code", CVER_CodeReinitialisation,
       [](TBancVerrouille&, const IPtr<TGestionSecurisationCompteDeTest>& AGestion, bool AJuste) {
         return TBancVerrouille::VerifierCodeReinit(AGestion, AJuste ? u"735942" : u"000000");
       },
       "Échecs de réinitialisation du code PIN associé à votre compte Planning"},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Nom);
    TBancVerrouille banc;
    const auto essayer = [&](const IPtr<TGestionSecurisationCompteDeTest>& AGestion, bool AJuste) {
      return c.Essayer(banc, AGestion, AJuste);
    };
    // Two wrong tries in one login, one in a new login from another device:
    // locked, one mail.
    auto premiere = banc.Gestion();
    EXPECT_FALSE(essayer(premiere, false));
    EXPECT_FALSE(essayer(premiere, false));
    auto seconde = banc.Gestion(CSC_Quorlane, u"POSTE-2");
    // The third wrong try of the series, although it is the first of this login. Counts kept by
    // each manager would be at 2 and 1, and nothing would be locked.
    EXPECT_FALSE(essayer(seconde, false));
    ASSERT_EQ(banc.Modificateur->Courriels.size(), 1u);
    EXPECT_EQ(Texte(banc.Modificateur->Courriels[0].Titre), c.Sujet);
    // Even a login opened after the lock, with the right code, is refused.
    EXPECT_FALSE(essayer(banc.Gestion(), true));
    // The managers' own counts stay at zero because the base does the counting here. The sum
    // covers both kinds of code in one check.
    EXPECT_EQ(premiere->GetNombreEchecsCodePIN() + premiere->GetNombreEchecsCodeReinitialisation(), 0u);

    // Once the lock is over a new series starts from nothing: validating a
    // login does not end it, a right try before the third does.
    banc.Horloge->Maintenant += 15 * 60 * 1000;
    auto troisieme = banc.Gestion();
    EXPECT_FALSE(essayer(troisieme, false));
    // Without a lock-out this would clear the count of that manager. Here the series belongs to
    // the user and goes on, as the count of 2 shows just below.
    seconde->AffecterValide(true);
    EXPECT_FALSE(essayer(troisieme, false));
    EXPECT_EQ(banc.Echecs(c.Code), 2u);
    // Tried from yet another login: a right code ends the series for the user, not only for the
    // login that typed it.
    EXPECT_TRUE(essayer(banc.Gestion(), true));
    EXPECT_FALSE(essayer(troisieme, false));
    EXPECT_FALSE(essayer(banc.Gestion(), false));
    // Still the first mail: the two wrong tries since the right one are a new series, one short of
    // three.
    EXPECT_EQ(banc.Modificateur->Courriels.size(), 1u);
    // A series the user left for the delay is forgotten.
    banc.Horloge->Maintenant += 15 * 60 * 1000;
    EXPECT_FALSE(essayer(troisieme, false));
    // Two wrong tries were pending when the clock moved. Had they been kept, this one would have
    // been the third, with a lock and a mail; it is the first of a new series instead.
    EXPECT_EQ(banc.Echecs(c.Code), 1u);
    EXPECT_FALSE(essayer(troisieme, false));
    EXPECT_EQ(banc.Modificateur->Courriels.size(), 1u);
    EXPECT_FALSE(essayer(banc.Gestion(CSC_Quorlane, u"POSTE-3"), false));
    // The third wrong try since the pause, again on a different device, brings the second mail.
    EXPECT_EQ(banc.Modificateur->Courriels.size(), 2u);
    // The second lock acts like the first: the right code is refused on a login that was already
    // open.
    EXPECT_FALSE(essayer(troisieme, true));
  }
}

// ---- Passwords, modes, logins ----

TEST(GestionSecurisationCompteServeur, PersonnaliserMotDePasseRefusesPasswordsBelowThePolicy) {
  TBanc banc;
  // Lowers the policy to six characters and one letter, so each refused password below breaks a
  // single rule. DUPONT has six characters and letters, and only its likeness to the name excludes
  // it; 123456 is long enough but has no letter.
  banc.ModifierPolitique([](TypePolitiqueSecurite& APolitique) {
    APolitique.TailleMinMotDePasse = 6;
    APolitique.OptionsGenerationMotDePasse = {OGMDP_AvecAuMoinsUneLettre};
  });
  auto gestion = banc.Gestion();
  // The login and the name in any case, too short, no letter.
  for (const char16_t* refuse : {u"jdupont", u"JDupont", u"DUPONT", u"court", u"123456"}) {
    SCOPED_TRACE(Texte(refuse));
    EXPECT_EQ(Texte(MessageLeve([&] {
                gestion->PersonnaliserMotDePasse(Creer<TStatutDeTest>(), TypeMotDePasseOffusque(refuse));
              })),
              "Ce mot de passe ne satisfait pas les contraintes de sécurité");
  }
  // The refusals are raised before the modifier is reached, so no password was recorded and no
  // mail was sent.
  EXPECT_TRUE(banc.Modificateur->Appels.empty());

  auto statut = Creer<TStatutDeTest>();
  gestion->PersonnaliserMotDePasse(statut, TypeMotDePasseOffusque(u"Nouveau42"));
  EXPECT_EQ(statut->Succes, 1);
  // The password is recorded first and the mail created after it, so the user is not told of a
  // change that did not happen.
  EXPECT_EQ(banc.Modificateur->Appels,
            (std::vector<std::string>{"AffecterMotDePassePersonnalise Nouveau42", "CreerNotificationApplicative"}));
  EXPECT_EQ(Texte(banc.Modificateur->Courriels[0].Titre), "Opérations sur votre compte Planning");
  EXPECT_EQ(Texte(banc.Modificateur->Courriels[0].Message),
            Texte(banc.Entete(false) + u"\r\n  - personnalisation de votre mot de passe\r\n\r\n" + kConseil));
}

// A change the user base refuses (rolled back) mails nothing, whichever
// operation made it; its refusal reaches the caller.
TEST(GestionSecurisationCompteServeur, AChangeTheUserBaseRefusesMailsNothing) {
  // Three ways into the modifier, each with its own method of the manager, held to the same rule.
  // They are run on identical benches, so only the operation differs.
  const std::vector<std::pair<const char*, std::function<void(TGestionSecurisationCompteDeTest&,
                                                              const IPtr<ICallbackStatutOperation>&)>>>
      changements = {
          {"securing at login",
           [](TGestionSecurisationCompteDeTest& g, const IPtr<ICallbackStatutOperation>& c) {
             // The question is sent back as it is: with the option and M1 allowed, nothing is
             // asked and the answer is already complete.
             g.AppliquerSecurisation(c, g.ConstruireInfosIHM(u"").Infos);
           }},
          {"personalised password",
           [](TGestionSecurisationCompteDeTest& g, const IPtr<ICallbackStatutOperation>& c) {
             g.AffecterValide(true);
             g.PersonnaliserMotDePasse(c, TypeMotDePasseOffusque(u"Nouveau42"));
           }},
          {"login",
           [](TGestionSecurisationCompteDeTest& g, const IPtr<ICallbackStatutOperation>& c) {
             g.AffecterValide(true);
             g.ModifierLogin(c, TypeLoginOffusque(u"jean.dupont"));
           }},
      };
  for (const auto& [cas, changer] : changements) {
    SCOPED_TRACE(cas);
    // The securing of AppliquerSecurisationRecordsTheAnswersWithTheChoiceOfAFirstMode,
    // which mails when it is recorded.
    TBanc banc;
    banc.Mode(M0);
    banc.GestionBU->Option = true;
    banc.Modes({M1, M2});
    // Makes the modifier double refuse the change, while the manager's own checks accept it.
    banc.Modificateur->Refus = u"Ce mot de passe ne satisfait pas les contraintes de sécurité";
    auto gestion = banc.Gestion();
    auto statut = Creer<TStatutDeTest>();
    changer(*gestion, statut);
    EXPECT_EQ(statut->Succes, 0);
    // The refusal comes back through the completion object with its text unchanged, and not as an
    // exception.
    EXPECT_EQ(statut->Echecs, std::vector<String>{banc.Modificateur->Refus});
    EXPECT_TRUE(banc.Modificateur->Courriels.empty());
  }
}

TEST(GestionSecurisationCompteServeur, ModesLoginsAndSupportRequestsGoToTheModifier) {
  TBanc banc;
  // Creates the holder of the login that the user will try to take.
  static_cast<void>(banc.B.CreerUtilisateur(u"autre"));
  auto gestion = banc.Gestion();
  gestion->AffecterValide(true);
  // The PIN mode cannot be set without a PIN, so this entry point refuses it and names the one to
  // call instead.
  EXPECT_EQ(Texte(MessageLeve([&] { gestion->AffecterModeDoubleAuthentification(Creer<TStatutDeTest>(), M3); })),
            "il convient d'appeler AffecterCodePIN");
  // The login exists as "autre"; asking for it in capitals is refused as well, so the comparison
  // ignores case.
  EXPECT_ANY_THROW(gestion->ModifierLogin(Creer<TStatutDeTest>(), TypeLoginOffusque(u"AUTRE")));
  EXPECT_TRUE(banc.Modificateur->Appels.empty());

  gestion->ModifierLogin(Creer<TStatutDeTest>(), TypeLoginOffusque(u"jean.dupont"));
  gestion->DemanderReinitialisationCodePIN();
  // The three flags are different enough to check their order: true, false, true is logged as 101.
  gestion->ModificationMotDePassePINSurDemandeSAV(nullptr, true, false, true);
  // Only the change of login is followed by a mail. The two PIN requests are passed on without
  // one.
  EXPECT_EQ(banc.Modificateur->Appels,
            (std::vector<std::string>{"ModifierLogin jean.dupont", "CreerNotificationApplicative",
                                      "DemanderReinitialisationCodePIN", "ModificationMotDePassePINSurDemandeSAV 101"}));
  EXPECT_EQ(Texte(banc.Modificateur->Courriels[0].Message),
            Texte(banc.Entete(false) + u"\r\n  - modification de votre login\r\n\r\n" + kConseil));

  // The password checks are the subclass's.
  EXPECT_TRUE(gestion->VerifierMotDePasseActuel(TypeMotDePasseOffusque(u"Ancien-mdp-42")));
  EXPECT_FALSE(gestion->NouveauMotDePasseIdentiqueALAncien(TypeMotDePasseOffusque(u"Autre-mdp-42")));

  // Read after the login change above and still showing jdupont: the modifier double logs the
  // change without writing it to the base, and the preferences are read from the base.
  const TypeInfosSaisiePreferencesSecurisationCompte preferences = gestion->GetInfosPourSaisiePreferences();
  EXPECT_TRUE(preferences.ModesPossibles == (TModes{M1, M2, M3}));
  EXPECT_EQ(preferences.ModeChoisi, M0);
  // The user of this bench was not given a PIN, which agrees with the mode M0 above.
  EXPECT_FALSE(preferences.CodePINRenseigne);
  EXPECT_FALSE(preferences.DelegationAuthentification);
  EXPECT_FALSE(preferences.ConsultationTemporaire);
  EXPECT_TRUE(preferences.LoginModifiable);
  EXPECT_EQ(preferences.TailleMinMotDePasse, 8);
  EXPECT_EQ(Texte(preferences.Nom), "Dupont");
  EXPECT_EQ(Texte(preferences.Login.GetValeur()), "jdupont");
  EXPECT_FALSE(gestion->EstContexteDemo());
  EXPECT_TRUE(banc.Gestion(CSC_DemoHttp)->EstContexteDemo());
  // The same user and base as before: the difference comes from the context given to the manager.
  EXPECT_TRUE(banc.Gestion(CSC_DelegationAuthentification)->GetInfosPourSaisiePreferences().DelegationAuthentification);
}

// ---- The challenge and the reconnection token ----

TEST(GestionSecurisationCompteServeur, GetDefiIsMadeOncePerManager) {
  TBanc banc;
  auto gestion = banc.Gestion();
  const std::vector<uint8_t> defi = gestion->GetDefi();
  EXPECT_EQ(defi.size(), 16u);
  // Calling again must not make new bytes, since the client signs the ones it was sent first.
  EXPECT_EQ(gestion->GetDefi(), defi);
  // A manager of the same user, made in the same way, gets other bytes, so a signature made for
  // one login does not fit another.
  EXPECT_NE(banc.Gestion()->GetDefi(), defi);
}

TEST(GestionSecurisationCompteServeur, VerifierSignatureDefiAcceptsOnlyTheSupportStaffsSignatureOfItsChallenge) {
  const tests::TCertificatEmployeDeTest certificat;
  TBanc banc;
  // A support token login without an identifier, the combination for which the question carries a
  // challenge.
  auto gestion = banc.Gestion(CSC_ConnexionViaToken, u"");
  // Set after the manager is made, but before the question, which is when the mode is read. M0
  // gives the question an action, without which there would be no challenge.
  banc.Mode(M0);
  const std::vector<uint8_t> defi = gestion->ConstruireInfosIHM(u"").DefiPosteEmploye;
  ASSERT_EQ(defi.size(), 16u);
  const std::vector<uint8_t> signature = tests::SignerDefiEmploye(defi);
  std::vector<uint8_t> tronquee = signature;
  // One byte short, to check that the length itself is refused and not only the contents.
  tronquee.pop_back();
  // Another key, another challenge, a signature of the wrong length.
  for (const auto& refusee : {tests::SignerDefiEmploye(defi, "autre.key"),
                              tests::SignerDefiEmploye(banc.Gestion()->GetDefi()), tronquee}) {
    // The refusal is an exception, so a caller cannot overlook it as it could a returned false.
    EXPECT_THROW(gestion->VerifierSignatureDefi(refusee), EExceptionChiffrement);
  }
  EXPECT_FALSE(gestion->EstValide());
  // The right signature is accepted after three refused ones: a failure neither replaces the
  // challenge nor uses it up.
  EXPECT_NO_THROW(gestion->VerifierSignatureDefi(signature));
}

// The token is stored when the manager is destroyed, so the tests use inner blocks to decide when
// that happens. Until then a later login could not use it.
TEST(GestionSecurisationCompteServeur, AValidatedManagerLeavesItsTokenOnceWhenItGoes) {
  TBanc banc;
  banc.Mode(M2);
  TypeMotDePasseOffusque jeton;
  {
    auto gestion = banc.Gestion();
    // Copied out because the manager is gone by the time the token is looked up.
    jeton = gestion->ConstruireInfosIHM(u"").Infos.FJetonReconnexionDoubleAuth.Dupliquer();
    ASSERT_TRUE(jeton.EstDefinie());
    gestion->AffecterValide(true);
  }
  // The counter shows a single storing, and the lookup below shows that it was the token sent to
  // the client.
  EXPECT_EQ(banc.Memorisations, 1);
  EXPECT_TRUE(banc.Jetons.EstUnJetonConnu(banc.Cle(), jeton));

  // Not validated, or the token cleared: nothing is left.
  {
    auto gestion = banc.Gestion();
    static_cast<void>(gestion->ConstruireInfosIHM(u""));
  }
  {
    auto gestion = banc.Gestion();
    static_cast<void>(gestion->ConstruireInfosIHM(u""));
    gestion->AffecterValide(true);
    // Clearing comes after validation here, so the login was entitled to leave its token and the
    // clearing alone prevents it.
    gestion->EffacerJetonReconnexion();
    EXPECT_FALSE(gestion->GetJetonReconnexion().EstDefinie());
  }
  // Unchanged since the first block: neither the login without validation nor the one with a
  // cleared token added to it.
  EXPECT_EQ(banc.Memorisations, 1);
}

TEST(GestionSecurisationCompteServeur, BelongsToTheThreadOfItsLogin) {
  TBanc banc;
  auto gestion = banc.Gestion();
  EXPECT_FALSE(gestion->EstValide());
  // The manager was made on this thread, so even a call that only reads the challenge must be
  // rejected from another one. The pattern requires the message to name a thread by its number.
  QL_EXPECT_MAUVAIS_THREAD(test::SurUnAutreThread([&] { static_cast<void>(gestion->GetDefi()); }), "thread [0-9]+\\.");
}

}  // namespace
}  // namespace ql::test_GestionSecurisationCompteServeur
