// The security journal of account changes, on its real files: every
// operation in its self and other forms, what is never written, and the day
// files it hands to the statistics export.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "controller/journaux/JournalChangementsMdP.h"
#include "framework/base/Exception.h"
#include "tests/commun/ContenuFichier.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/commun/VerdictJq.h"

namespace ql::test_JournalChangementsMdP {
namespace {

namespace fs = std::filesystem;
using test::HorodatageUtc;

constexpr TGUID kSession = QL_GUID("{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
constexpr char kHorodatage[] = "15/01/2026 13:00:05:007 : ";  // the clock below, in Paris
// The journal names an author as #genre-ident, then the genre text and the name, so kAdmin (genre
// 3, ident 7) reads #3-7. These prefixes must follow kSession and the users built below.
constexpr char kParAdmin[] =
    "L'utilisateur #3-7 (Administrateur) Dupont (sur la session #{6F9619FF-8B86-D011-B42D-00C04FC964FF})";
constexpr char kParMartin[] =
    "L'utilisateur #2-12 (Personnel) Martin (sur la session #{6F9619FF-8B86-D011-B42D-00C04FC964FF})";
constexpr char kParProduit[] =
    "L'utilisateur #5-9 (Produit) Lié (sur la session #{6F9619FF-8B86-D011-B42D-00C04FC964FF})";
constexpr char kMotDePasseClair[] = "S3cret!Clair";
constexpr char kMotDePasseInitialClair[] = "Initial#Clair9";

// Genre and Ident together tell users apart, since two users below share the number 42.
// StrGenreMdp is the same for all of them and comes out in brackets in the password lines.
TypeInfosUtilisateur Utilisateur(uint8_t AGenre, const char16_t* AStrGenre, uint32_t AIdent, const char16_t* ANom) {
  TypeInfosUtilisateur u;
  u.Genre = AGenre;
  u.StrGenre = AStrGenre;
  u.Ident = AIdent;
  u.Nom = ANom;
  u.StrGenreMdp = u"mot de passe du personnel";
  return u;
}

const TypeInfosUtilisateur kAdmin = Utilisateur(3, u"Administrateur", 7, u"Dupont");
const TypeInfosUtilisateur kMartin = Utilisateur(2, u"Personnel", 12, u"Martin");
// A product user linked to the user-base user 42, that user, and another
// user numbered 42 of another kind.
const TypeInfosUtilisateur kProduit = [] {
  // Ident stays 9 while IdentBaseUTI carries the link. The login cases count on both: a target of
  // genre 0 numbered 42 is the author himself, a target of genre 1 numbered 42 is someone else.
  TypeInfosUtilisateur u = Utilisateur(5, u"Produit", 9, u"Lié");
  u.UtilisateurProduitLieUTI = true;
  u.IdentBaseUTI = 42;
  return u;
}();
const TypeInfosUtilisateur kBase42 = Utilisateur(0, u"Base", 42, u"Durand");
const TypeInfosUtilisateur kAutre42 = Utilisateur(1, u"Élève", 42, u"Petit");

// The secret of a newly created user: the expected password diff shows that it starts in
// SMDP_Initial. It already has a fingerprint, which the secrecy test searches for.
TypeSecretAuthentification Secret(const char16_t* ALogin) {
  TypeSecretAuthentification secret;
  secret.SurNouvelUtilisateur(TypeLoginOffusque(ALogin));
  return secret;
}

// Only the typed label varies, so two sources built here differ in nothing else. The expected
// lines join the system label and the typed one with a bar; the system identifier does not appear
// in them.
TypeAffSourceConnexionConnue Source(const char16_t* ALibelleSaisi) {
  TypeAffSourceConnexionConnue source;
  source.Genre = GSC_Navigateur;
  source.IdentifiantSysteme = TypeMotDePasseOffusque(u"id-poste-12");
  source.LibelleSysteme = TypeMotDePasseOffusque(u"Firefox sur poste-12");
  source.LibelleSaisi = TypeMotDePasseOffusque(ALibelleSaisi);
  return source;
}

// Without a PIN the fingerprint keeps its default; with one it gets fixed bytes, so two calls with
// AAvecPIN true give the same PIN. The cases below therefore turn on whether a PIN is present, not
// on its value.
TypeGestionDoubleAuthentification DoubleAuth(TypeModeGestionDoubleAuthentification AMode, bool AAvecPIN) {
  TypeGestionDoubleAuthentification gestion;
  gestion.Mode = AMode;
  if (AAvecPIN) gestion.EmpreinteCodePIN = TypeChaineChiffreeSensible::CreateValChiffree({0x11, 0x22, 0x33});
  return gestion;
}

// Each test gets its own folder, time zone and fixed clock. The order of the members matters: the
// folder and the zone exist before SetUp creates the journal, which writes a stamped line at once,
// and they are destroyed after it.
class JournalChangementsMdP : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda reads FMaintenant each time it is called, so it must not be used after the
    // fixture is gone. Creating the journal already writes the activation line, so the file has
    // one line before a test body starts.
    FJournal = Creer<TJournalChangementsMdP>(Creer<test::TDossierDonneesDeTest>(FDossier.Chemin()),
                                             [this] { return FMaintenant; });
    FAvant = Secret(u"jmartin");
    // Login and password both change on this copy. One object thus serves the login cases, which
    // show jmartin -> j.martin, and the self password case, whose line leaves the login out.
    FApresPerso = FAvant;
    FApresPerso.Login = TypeLoginOffusque(u"j.martin");
    FApresPerso.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(Utf8VersString(kMotDePasseClair)));
    // Keeps the login and stays in the initial state, so its diff against FAvant mentions no state
    // change, only the fingerprint, the alea and the initial password.
    FApresInitial = FAvant;
    FApresInitial.AffecterMotDePasseInitial(TypeMotDePasseOffusque(Utf8VersString(kMotDePasseInitialClair)));
  }
  fs::path Fichier(const char* AJour) const { return FDossier.Chemin() / "Journaux" / "Securite" / AJour; }
  std::vector<std::string> Lignes() const { return tests::LignesFichier(Fichier("2026-01-15.log")); }

  TDossierTemporaireTest FDossier;
  tests::TFuseauTemporaire FFuseau{"Europe/Paris"};
  // Noon UTC plus 5007 ms. Paris is at UTC+1 in January, so the stamp becomes 13:00:05:007, as in
  // kHorodatage; move one and the other must follow.
  int64_t FMaintenant = HorodatageUtc(2026, 1, 15, 12) + 5007;
  IPtr<TJournalChangementsMdP> FJournal;
  TypeSecretAuthentification FAvant, FApresPerso, FApresInitial;
};

// One case: an operation, and the line it adds after the time stamp (none
// when nullopt).
struct Cas {
  const char* Nom;
  std::function<void(IJournalChangementsMdP&)> Operation;
  std::optional<std::string> Attendu;
};

// All cases share one journal and one file, which grows as they run. Each is judged against the
// line count taken just before it, so cases can be added or reordered freely.
TEST_F(JournalChangementsMdP, EachOperationWritesItsSelfOrOtherForm) {
  const TypeSecretAuthentification avant = FAvant, perso = FApresPerso, initial = FApresInitial;
  // What changed, by name: the state, then which parts of the secret.
  const std::string diffPerso =
      "L'état est passé de SMDP_Initial à SMDP_Personnalise, L'empreinte du mot de passe a changé, L'aléa a "
      "changé, Le mot de passe initial a changé";
  const std::string diffInitial =
      "L'empreinte du mot de passe a changé, L'aléa a changé, Le mot de passe initial a changé";
  // The flags do not read alike. For activation, true gives "a réactivé"; for the
  // super-administrator role, true gives "a supprimé" and false "a ajouté"; the PIN reset
  // permission is written as a number, -1 for true and 0 for false. Login and password calls take
  // the old secret first, then the new one.
  const std::vector<Cas> cas = {
      {"creation",
       [&](IJournalChangementsMdP& j) { j.JournaliserCreationUtilisateur(kSession, kAdmin, kMartin, avant); },
       std::string(kParAdmin) + " a créé un nouvel utilisateur (Personnel) Martin (login : jmartin)"},
      {"login self",
       [&](IJournalChangementsMdP& j) { j.JournaliserChangementLogin(kSession, kMartin, kMartin, avant, perso); },
       std::string(kParMartin) + " a changé son login (jmartin -> j.martin)"},
      {"login self through the linked user-base user",
       [&](IJournalChangementsMdP& j) { j.JournaliserChangementLogin(kSession, kProduit, kBase42, avant, perso); },
       std::string(kParProduit) + " a changé son login (jmartin -> j.martin)"},
      {"login of another kind numbered 42",
       [&](IJournalChangementsMdP& j) { j.JournaliserChangementLogin(kSession, kProduit, kAutre42, avant, perso); },
       std::string(kParProduit) + " a changé le login (jmartin -> j.martin) de l'utilisateur #1-42 (Élève) Petit"},
      {"login other",
       [&](IJournalChangementsMdP& j) { j.JournaliserChangementLogin(kSession, kAdmin, kMartin, avant, perso); },
       std::string(kParAdmin) + " a changé le login (jmartin -> j.martin) de l'utilisateur #2-12 (Personnel) Martin"},
      {"password self",
       [&](IJournalChangementsMdP& j) { j.JournaliserChangementMotDePasse(kSession, kMartin, kMartin, avant, perso); },
       std::string(kParMartin) + " a changé son mot de passe (mot de passe du personnel). " + diffPerso},
      {"password other",
       [&](IJournalChangementsMdP& j) { j.JournaliserChangementMotDePasse(kSession, kAdmin, kMartin, avant, initial); },
       std::string(kParAdmin) +
           " a fait une modification sur le mot de passe (mot de passe du personnel) de l'utilisateur #2-12 "
           "(Personnel) Martin. " +
           diffInitial},
      {"reactivation",
       [&](IJournalChangementsMdP& j) { j.JournaliserActivationUtilisateur(kSession, kAdmin, kMartin, true); },
       std::string(kParAdmin) + " a réactivé l'utilisateur #2-12 (Personnel) Martin."},
      {"deactivation",
       [&](IJournalChangementsMdP& j) { j.JournaliserActivationUtilisateur(kSession, kAdmin, kMartin, false); },
       std::string(kParAdmin) + " a désactivé l'utilisateur #2-12 (Personnel) Martin."},
      {"role removed",
       [&](IJournalChangementsMdP& j) { j.JournaliserRoleSuperAdministrateur(kSession, kAdmin, kMartin, true); },
       std::string(kParAdmin) + " a supprimé le rôle SuperAdministrateur à l'utilisateur #2-12 (Personnel) Martin."},
      {"role added",
       [&](IJournalChangementsMdP& j) { j.JournaliserRoleSuperAdministrateur(kSession, kAdmin, kMartin, false); },
       std::string(kParAdmin) + " a ajouté le rôle SuperAdministrateur à l'utilisateur #2-12 (Personnel) Martin."},
      {"source added self",
       [&](IJournalChangementsMdP& j) {
         j.JournaliserAjoutSuppressionSourceConnexion(kSession, kMartin, kMartin, true, Source(u"Mon portable"));
       },
       std::string(kParMartin) + " a ajouté une source de connexion de type GSC_Navigateur (Firefox sur "
                                 "poste-12|Mon portable)."},
      {"source removed self",
       [&](IJournalChangementsMdP& j) {
         j.JournaliserAjoutSuppressionSourceConnexion(kSession, kMartin, kMartin, false, Source(u"Mon portable"));
       },
       std::string(kParMartin) + " a supprimé une source de connexion de type GSC_Navigateur (Firefox sur "
                                 "poste-12|Mon portable)."},
      {"source added other",
       [&](IJournalChangementsMdP& j) {
         // With an administrator as author, the call that wrote a line for the user himself is
         // expected to write nothing at all.
         j.JournaliserAjoutSuppressionSourceConnexion(kSession, kAdmin, kMartin, true, Source(u"Mon portable"));
       },
       std::nullopt},
      {"source removed other",
       [&](IJournalChangementsMdP& j) {
         j.JournaliserAjoutSuppressionSourceConnexion(kSession, kAdmin, kMartin, false, Source(u"Mon portable"));
       },
       std::nullopt},
      {"source system identifier self",
       [&](IJournalChangementsMdP& j) {
         // Both sources carry the same values, yet a line is expected: equal typed labels are
         // enough to get the system identifier wording.
         j.JournaliserModificationSourceConnexion(kSession, kMartin, kMartin, Source(u"Mon portable"),
                                                  Source(u"Mon portable"));
       },
       std::string(kParMartin) + " a modifié l'identifiant systeme de la source de connexion de type GSC_Navigateur "
                                 "(Firefox sur poste-12|Mon portable)."},
      {"source label self",
       [&](IJournalChangementsMdP& j) {
         // The new source comes first and the old one second, the reverse of the login and
         // two-factor calls: Portable pro, then Mon portable, is written "Mon portable -> Portable
         // pro".
         j.JournaliserModificationSourceConnexion(kSession, kMartin, kMartin, Source(u"Portable pro"),
                                                  Source(u"Mon portable"));
       },
       std::string(kParMartin) + " a modifié le libellé de la source de connexion de type GSC_Navigateur (Firefox "
                                 "sur poste-12|Mon portable -> Portable pro)."},
      {"source label other",
       [&](IJournalChangementsMdP& j) {
         j.JournaliserModificationSourceConnexion(kSession, kAdmin, kMartin, Source(u"Portable pro"),
                                                  Source(u"Mon portable"));
       },
       std::nullopt},
      {"two-factor choice self",
       [&](IJournalChangementsMdP& j) {
         j.JournaliserChoixDoubleAuthentification(kSession, kMartin, kMartin, DoubleAuth(MGDA_SaisieCodePIN, true));
       },
       std::string(kParMartin) + " a choisi sa gestion de double auth (Mode : MGDA_SaisieCodePIN)"},
      {"two-factor choice other",
       [&](IJournalChangementsMdP& j) {
         j.JournaliserChoixDoubleAuthentification(kSession, kAdmin, kMartin, DoubleAuth(MGDA_SaisieCodePIN, true));
       },
       std::nullopt},
      {"two-factor mode self",
       [&](IJournalChangementsMdP& j) {
         // Old settings first, then the new ones. A PIN also appears here, but the mode change
         // decides the wording and gives a single line.
         j.JournaliserModificationDoubleAuthentification(kSession, kMartin, kMartin, DoubleAuth(MGDA_Inactive, false),
                                                         DoubleAuth(MGDA_SaisieCodePIN, true));
       },
       std::string(kParMartin) +
           " a modifié sa stratégie double authentification (Mode : MGDA_Inactive -> MGDA_SaisieCodePIN)"},
      {"two-factor PIN self",
       [&](IJournalChangementsMdP& j) {
         // Same mode and a PIN in the new settings count as a PIN change, although both sides hold
         // the same bytes. In the next case the PIN is only in the old settings, and no line is
         // written.
         j.JournaliserModificationDoubleAuthentification(kSession, kMartin, kMartin,
                                                         DoubleAuth(MGDA_SaisieCodePIN, true),
                                                         DoubleAuth(MGDA_SaisieCodePIN, true));
       },
       std::string(kParMartin) + " a modifié son code PIN"},
      {"two-factor unchanged self",
       [&](IJournalChangementsMdP& j) {
         j.JournaliserModificationDoubleAuthentification(kSession, kMartin, kMartin,
                                                         DoubleAuth(MGDA_SaisieCodePIN, true),
                                                         DoubleAuth(MGDA_SaisieCodePIN, false));
       },
       std::nullopt},
      {"two-factor mode other",
       [&](IJournalChangementsMdP& j) {
         j.JournaliserModificationDoubleAuthentification(kSession, kAdmin, kMartin,
                                                         DoubleAuth(MGDA_NotificationSeulement, false),
                                                         DoubleAuth(MGDA_Inactive, false));
       },
       std::string(kParAdmin) + " a changé la stratégie de double authentification de l'utilisateur #2-12 "
                                "(Personnel) Martin (Mode : MGDA_NotificationSeulement -> MGDA_Inactive)"},
      {"two-factor PIN other",
       [&](IJournalChangementsMdP& j) {
         // When someone else is the author, a PIN arriving under an unchanged mode is worded as a
         // reset, not as a modification.
         j.JournaliserModificationDoubleAuthentification(kSession, kAdmin, kMartin,
                                                         DoubleAuth(MGDA_SaisieCodePIN, false),
                                                         DoubleAuth(MGDA_SaisieCodePIN, true));
       },
       std::string(kParAdmin) + " a réinitialisé le code PIN de l'utilisateur #2-12 (Personnel) Martin"},
      {"two-factor unchanged other",
       [&](IJournalChangementsMdP& j) {
         j.JournaliserModificationDoubleAuthentification(kSession, kAdmin, kMartin, DoubleAuth(MGDA_Inactive, true),
                                                         DoubleAuth(MGDA_Inactive, false));
       },
       std::nullopt},
      {"exception",
       [&](IJournalChangementsMdP& j) {
         // The one line of this table that names neither user nor session, though both are passed.
         // It gives the exception class without its std:: prefix, the message in quotes and the
         // event name.
         j.JournaliserExceptionEvenement(kSession, kAdmin, u"SurModificationUtilisateur",
                                         std::runtime_error("disque plein"));
       },
       "Exception runtime_error (\"disque plein\") lors du traitement de l'évènement SurModificationUtilisateur"},
      {"minimum length", [&](IJournalChangementsMdP& j) { j.JournaliserTailleMinMotsDePasse(kSession, kAdmin, 8); },
       std::string(kParAdmin) + " a modifié la taille min des mots de passe (8)"},
      {"options",
       [&](IJournalChangementsMdP& j) {
         // Passed as identifier, letter, digit but expected as letter, digit, identifier: the
         // written order does not follow the order of the call. The two-factor modes further down
         // are checked the same way.
         j.JournaliserOptionsMotsDePasse(kSession, kAdmin,
                                         {OGMDP_AvecControleIdentifiantDifferent, OGMDP_AvecAuMoinsUneLettre,
                                          OGMDP_AvecAuMoinsUnChiffre});
       },
       std::string(kParAdmin) + " a modifié les options des mots de passe (OGMDP_AvecAuMoinsUneLettre "
                                "OGMDP_AvecAuMoinsUnChiffre OGMDP_AvecControleIdentifiantDifferent)"},
      {"no option", [&](IJournalChangementsMdP& j) { j.JournaliserOptionsMotsDePasse(kSession, kAdmin, {}); },
       std::string(kParAdmin) + " a modifié les options des mots de passe ()"},
      {"expired-password policy",
       [&](IJournalChangementsMdP& j) {
         j.JournaliserPolitiqueMotsDePassePerimes(kSession, kAdmin, PCMPP_ForcerChangement);
       },
       std::string(kParAdmin) +
           " a modifié la politique de changement de mots de passe expirés (PCMPP_ForcerChangement)"},
      {"two-factor modes",
       [&](IJournalChangementsMdP& j) {
         j.JournaliserModesDoubleAuthentification(kSession, kAdmin, {MGDA_SaisieCodePIN, MGDA_Inactive});
       },
       std::string(kParAdmin) + " a modifié les modes de double auth autorisés (MGDA_Inactive MGDA_SaisieCodePIN)"},
      {"PIN reset allowed",
       [&](IJournalChangementsMdP& j) { j.JournaliserAutorisationReinitialisationPIN(kSession, kAdmin, true); },
       std::string(kParAdmin) + " a modifié l'autorisation réinitialisation code pin (-1)"},
      {"PIN reset refused",
       [&](IJournalChangementsMdP& j) { j.JournaliserAutorisationReinitialisationPIN(kSession, kAdmin, false); },
       std::string(kParAdmin) + " a modifié l'autorisation réinitialisation code pin (0)"},
      {"password lifetime", [&](IJournalChangementsMdP& j) { j.JournaliserDureeVieMotsDePasse(kSession, kAdmin, 90); },
       std::string(kParAdmin) + " a modifié la durée de vie des mots de passe (90)"},
      {"PIN reset request",
       [&](IJournalChangementsMdP& j) { j.JournaliserDemandeReinitialisationPIN(kSession, kMartin); },
       std::string(kParMartin) + " a demandé la réinitialisation de son code PIN"},
  };
  // The journal says it is active, at its creation, on its clock.
  ASSERT_EQ(Lignes(), std::vector<std::string>{std::string(kHorodatage) + "Trace activée"});
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.Nom);
    // The file is read again before and after each operation, so a line must have reached it by
    // the time the call returns; one still held in a buffer would fail the case.
    const size_t avantOperation = Lignes().size();
    c.Operation(*FJournal);
    const std::vector<std::string> lignes = Lignes();
    if (!c.Attendu) {
      EXPECT_EQ(lignes.size(), avantOperation);
      continue;
    }
    // Fatal, because without an added line back() would give the previous case's text. A failure
    // here also ends the test, so the remaining cases do not run.
    ASSERT_EQ(lignes.size(), avantOperation + 1);
    EXPECT_EQ(lignes.back(), kHorodatage + *c.Attendu);
  }
}

// The password operations say what changed, never the clear password, its
// fingerprint, its alea or the initial password.
TEST_F(JournalChangementsMdP, NoSecretReachesTheFile) {
  // Four operations that handle secrets: a personal password, an initial one, a creation and a PIN
  // reset. The first is done by the user himself and the second by the administrator, so both
  // password wordings are searched.
  FJournal->JournaliserChangementMotDePasse(kSession, kMartin, kMartin, FAvant, FApresPerso);
  FJournal->JournaliserChangementMotDePasse(kSession, kAdmin, kMartin, FAvant, FApresInitial);
  FJournal->JournaliserCreationUtilisateur(kSession, kAdmin, kMartin, FApresInitial);
  FJournal->JournaliserModificationDoubleAuthentification(kSession, kAdmin, kMartin,
                                                          DoubleAuth(MGDA_SaisieCodePIN, false),
                                                          DoubleAuth(MGDA_SaisieCodePIN, true));
  const std::string contenu = test::ContenuFichier(Fichier("2026-01-15.log"));
  // The activation line plus one for each of the four calls. Without this check an empty file
  // would pass the search below, since no secret would be found in it.
  ASSERT_EQ(tests::LignesFichier(Fichier("2026-01-15.log")).size(), 5u);
  EXPECT_NE(contenu.find("L'empreinte du mot de passe a changé"), std::string::npos);
  // The stored values are converted to UTF-8 to match the text read from the file; in another
  // encoding the search would miss them even if they were there.
  const std::vector<std::string> secrets = {
      kMotDePasseClair,
      kMotDePasseInitialClair,
      StringVersUtf8(FApresPerso.GetEmpreinteNumerique().GetValeur()),
      StringVersUtf8(FApresPerso.GetAlea().GetValeur()),
      StringVersUtf8(FApresInitial.GetEmpreinteNumerique().GetValeur()),
      StringVersUtf8(FAvant.GetEmpreinteNumerique().GetValeur()),
  };
  for (const std::string& secret : secrets) {
    // An empty string is found at position 0 of any text, and a very short one might turn up by
    // chance. The minimum length stops the test here if a value was not filled in.
    ASSERT_GE(secret.size(), 12u);
    EXPECT_EQ(contenu.find(secret), std::string::npos) << secret;
  }
}

// A damaged obfuscated login or label raises out of the operation, and
// nothing is written.
TEST_F(JournalChangementsMdP, ADamagedObfuscatedValueRaisesAndWritesNothing) {
  TypeSecretAuthentification abime = FAvant;
  // Only the login of this copy is altered; the rest still equals FAvant, so the failure comes
  // from reading the login.
  abime.Login.ValeurOffusquee = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
  TypeAffSourceConnexionConnue sourceAbimee = Source(u"Mon portable");
  // The length is kept and each byte overwritten, so it is the content that is wrong, not the
  // size.
  sourceAbimee.LibelleSaisi.ValeurOffusquee.assign(sourceAbimee.LibelleSaisi.ValeurOffusquee.size(), 0x5A);
  const std::vector<std::string> avant = Lignes();
  // The damaged login is the new one here and the old one in the next call, which also uses the
  // self form: both logins must be readable before a line can be written.
  EXPECT_ANY_THROW(FJournal->JournaliserChangementLogin(kSession, kAdmin, kMartin, FAvant, abime));
  EXPECT_ANY_THROW(FJournal->JournaliserChangementLogin(kSession, kMartin, kMartin, abime, FAvant));
  EXPECT_ANY_THROW(FJournal->JournaliserCreationUtilisateur(kSession, kAdmin, kMartin, abime));
  EXPECT_ANY_THROW(
      FJournal->JournaliserAjoutSuppressionSourceConnexion(kSession, kMartin, kMartin, true, sourceAbimee));
  // Compares the whole lines, not their count, so a line cut short by the exception would show
  // too.
  EXPECT_EQ(Lignes(), avant);
}

// The journal and its statistics provider agree on the day: the local one.
// Just after UTC midnight in Kiritimati (UTC+14) the local day is already
// the next; the UTC date named a file the journal never wrote.
TEST(JournalChangementsMdPFichiers, TheDayFilesAreNamedByTheLocalDate) {
  // The fixture's Paris zone would not do: at both instants below its date is the same as the UTC
  // date, so the two ways of naming the file could not be told apart.
  TDossierTemporaireTest dossier;
  tests::TFuseauTemporaire fuseau("Pacific/Kiritimati");
  const int64_t maintenant = HorodatageUtc(2026, 3, 14, 0, 5);  // 14:05 on the 14th, local
  const int64_t veilleUtc = HorodatageUtc(2026, 3, 13, 11);     // 01:00 on the 14th, local; the 13th in UTC
  for (const int64_t instant : {maintenant, veilleUtc}) {
    SCOPED_TRACE(instant);
    const auto journal = Creer<TJournalChangementsMdP>(Creer<test::TDossierDonneesDeTest>(dossier.Chemin()),
                                                       [instant] { return instant; });
    const fs::path securite = dossier.Chemin() / "Journaux" / "Securite";
    // The argument counts days back from the local today: 0 is 14 March, 1 is the 13th.
    EXPECT_EQ(journal->GetFichiersDuJour(0),
              std::vector<String>{Utf8VersString((securite / "2026-03-14.log").string())});
    // A path is expected even for a day without a file: both instants are on the 14th local time,
    // so nothing is written for the 13th.
    EXPECT_EQ(journal->GetFichiersDuJour(1),
              std::vector<String>{Utf8VersString((securite / "2026-03-13.log").string())});
    // Crosses a month end: 14 March minus 14 days is 28 February, as 2026 is not a leap year.
    EXPECT_EQ(journal->GetFichiersDuJour(14),
              std::vector<String>{Utf8VersString((securite / "2026-02-28.log").string())});
    // The file exists without any logged operation because creating a journal writes its
    // activation line. On an empty list at(0) throws instead of reading past the end.
    EXPECT_TRUE(fs::exists(StringVersUtf8(journal->GetFichiersDuJour(0).at(0))));
    EXPECT_EQ(journal->GetNomDossier(), u"Securite");
  }
}

}  // namespace
}  // namespace ql::test_JournalChangementsMdP
