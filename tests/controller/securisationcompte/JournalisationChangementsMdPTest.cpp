// The journalling of credential changes over a real user base, written to
// the real security journal in a temporary data folder: changes outside and
// inside transactions (rolled back, nested), the entries of one command, of
// a creation, of a device and of its PIN, a policy change told by the policy
// service, a failing handler, and the day file read whole at the end: the
// entries in order, no clear password or PIN.
#include "controller/securisationcompte/JournalisationChangementsMdP.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/baseutilisateurs/NetBaseUTI.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/journaux/JournalChangementsMdP.h"
#include "controller/journaux/ListeFournisseurLogStatistiques.h"
#include "controller/logins/DroitsAdministratifsUTI.h"
#include "controller/logins/DroitsApplicationUTI.h"
#include "controller/logins/QuiUTI.h"
#include "controller/servicesuti/InstanciateurBaseUTIKXControleur.h"
#include "controller/servicesuti/securite/ServicePolitiqueSecurite.h"
#include "data/sessions/GestionSessionsUtilisateurs.h"
#include "data/sessions/NotifieursSession.h"
#include "framework/application/InformationApplication.h"
#include "framework/base/Exception.h"
#include "framework/invocation/interlocuteurs/InvocateurMultipleCS.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "framework/invocation/sessions/SessionUtilisateur.h"
#include "tests/commun/DossierDonneesDeTest.h"
#include "tests/commun/HorlogeManuelle.h"
#include "tests/commun/VariableEnvironnementTemporaire.h"
#include "tests/commun/VerdictJq.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/baseutilisateurs/fichier/FichierBaseUTIDeTest.h"
#include "tests/security/secretsbase/EnveloppeSecretDeTest.h"

namespace ql::test_JournalisationChangementsMdP {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

constexpr TGUID kSession = QL_GUID("{0B1C2D3E-4F50-4617-A8B9-CADBECFD0E1F}");
// Same GUID as kSession, in text form. Par() puts it in the expected entries while OuvrirSession
// gives kSession to the session, so the two constants must be changed together.
constexpr char kSessionTexte[] = "{0B1C2D3E-4F50-4617-A8B9-CADBECFD0E1F}";
// The end of the first test looks for these three texts in each line of the day file. They have to
// stay unlike anything an ordinary entry contains, and a new secret used by that test must be
// added to the list of that loop, otherwise its absence goes unchecked.
constexpr char16_t kMotDePasse[] = u"Tr3s$ecretClair";
constexpr char16_t kAutreMotDePasse[] = u"Aut2e&Clair#X";
constexpr char16_t kCodePIN[] = u"86420";

// The user handler fails on every creation.
class TJournalisationEnPanne : public TJournalisationChangementsMdPUTI {
 public:
  using TJournalisationChangementsMdPUTI::TJournalisationChangementsMdPUTI;

 protected:
  // Throws on each call. The second test shows that a creation comes through here; the message is
  // found again, between quotes, in the entry it expects.
  bool LireSecret(uint32_t, TypeSecretAuthentification&) override { throw Exception(u"lecture impossible"); }
};

// The controller's user base on a real user-profiles file, its instantiator
// given the security journal or not, the session of the request set as a
// dispatcher sets it.
class JournalisationChangementsMdP : public ::testing::Test {
 protected:
  // To be called first in each test, under ASSERT_NO_FATAL_FAILURE: a failed ASSERT_TRUE in here
  // only returns from this method, and the test would go on with null table pointers. With false,
  // the instantiator gets no journal and attaches no journalling to the base, although Journal
  // itself exists and can be used by the test.
  void Instancier(bool AAvecJournal) {
    TypeCollaborateursBaseUTIControleur collaborateurs;
    collaborateurs.ChiffrementSecrets = Creer<test::TEnveloppeDeTest>();
    collaborateurs.DossierSpecial = Dossiers;
    collaborateurs.ListeFournisseursLogStatistiques = ListeLog;
    if (AAvecJournal) collaborateurs.JournalChangementsMdP = Journal;
    Instanciateur = Creer<TInstanciateurBaseUTIKXControleur>(Information, Sessions, nullptr, collaborateurs);
    TBaseXi* base = nullptr;
    IPtr<TNetBase> netBase;
    Instanciateur->InstancierBase(0, base, netBase);
    // The cast gives null if the instantiator returns another kind of base; the assertion below
    // stops there, before NetBase is dereferenced.
    NetBase = IPtr<TNetBaseUTI>(dynamic_cast<TNetBaseUTI*>(netBase.Get()));
    ASSERT_TRUE(NetBase);
    Fichier.Creer(*NetBase);
    Base = NetBase->GetBaseUTI();
    // OuvrirSession builds the identity of the session from Gestion, which must therefore work on
    // the same base as the tables used by the tests.
    Gestion->SetBase(Base);
    Utilisateurs = Base->GetTable<TXiUtilisateur>();
    Sources = Base->GetTable<TXiSourceConnexionConnue>();
    Admin = Utilisateurs->CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"cadmin", {FU_SuperAdministrateur}));
    Martin = Utilisateurs->CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"jmartin"));
    Nouvelles();  // the journal's own opening line and the base's first users
  }
  // The body runs before any member is destroyed, so the current session, made from Gestion, and
  // the services of Liste, one of which received a raw pointer to the base, are let go while the
  // base still exists.
  ~JournalisationChangementsMdP() override {
    Courante->SetSessionCourante(nullptr);
    Liste.Vider();
  }

  // The session of the user ANumero, with the right to manage the security
  // policy.
  void OuvrirSession(uint32_t ANumero) {
    TCreationSessionUtilisateur creation;
    creation.IdSession = kSession;
    // The identity takes the Ident of the user, not the article number the tests handle. Par() and
    // Cible() print that same Ident after "#0-".
    creation.Qui = std::make_unique<TQuiUTI>(IPtr<IGestionBaseUtilisateurs>(Gestion), static_cast<int32_t>(Utilisateurs->GetIdent(ANumero)));
    const IPtr<TSessionUtilisateur> session = TSessionUtilisateur::Creer(std::move(creation));
    session->AjouterExtension(IDroitGestionSecuriteUTI::IID, Creer<TDroitGestionSecuriteUTIApplication>());
    // Replaces the session opened before, if there is one. The session number is the same for each
    // user, so only the user part tells the entries of Admin from those of Martin.
    Courante->SetSessionCourante(session);
  }
  // Reads the whole record, lets the function change the copy and writes it back in a single
  // ModifierArticle. Several fields changed in one call are thus one command for the journalling,
  // which is how the first test obtains a login entry and a password entry together. A failed
  // assertion ends this helper but not the test.
  void Modifier(uint32_t ANumero, const std::function<void(TypeUtilisateur&)>& AModification) {
    TypeUtilisateur utilisateur = Utilisateurs->GetArticle(ANumero);
    AModification(utilisateur);
    ASSERT_TRUE(Utilisateurs->ModifierArticle(ANumero, utilisateur));
  }
  void ChangerMotDePasse(uint32_t ANumero, const char16_t* AMotDePasse) {
    Modifier(ANumero, [&](TypeUtilisateur& AUtilisateur) {
      AUtilisateur.SecretAuthentification.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(AMotDePasse));
    });
  }
  // Identifier and system label are the same at each call; only the typed label varies. The texts
  // are stored encrypted by the table, yet the entries show them decrypted, system label first:
  // typing "Bureau" gives "(PC-7|Bureau)". Returns the number of the new article.
  uint32_t CreerSource(uint32_t AUtilisateur, StringView ALibelleSaisi) {
    TypeSourceConnexionConnue source;
    source.NumeroUtilisateur = AUtilisateur;
    source.Genre = GSC_ClientLourd;
    source.IdentifiantSysteme = Sources->ChiffrerChaine(u"POSTE-7");
    source.LibelleSysteme = Sources->ChiffrerChaine(u"PC-7");
    source.LibelleSaisi = Sources->ChiffrerChaine(ALibelleSaisi);
    return Sources->CreerArticle(source);
  }

  // "L'utilisateur #0-<Ident> (administratif) <display name> (sur la
  // session #...)": who acts, as the journal starts his entries.
  std::string Par(uint32_t ANumero) const {
    // Name and Ident are read at the time of the call, so a string kept by a test does not follow
    // later changes to the user. The name form differs from the one Cible() asks for; the two are
    // not interchangeable.
    return "L'utilisateur #0-" + std::to_string(Utilisateurs->GetIdent(ANumero)) + " (administratif) " +
           StringVersUtf8(Utilisateurs->GetNomAffiche(ANumero, kFormeIdentiteAffichage)) + " (sur la session #" +
           kSessionTexte + ")";
  }
  // "#0-<Ident> (administratif) <name>": the modified user.
  std::string Cible(uint32_t ANumero) const {
    return "#0-" + std::to_string(Utilisateurs->GetIdent(ANumero)) + " (administratif) " +
           StringVersUtf8(Utilisateurs->GetNomAffiche(ANumero, 5));
  }

  // Every line of the day file, without its time stamp.
  std::vector<std::string> Lignes() const {
    std::vector<std::string> lignes;
    for (std::string ligne :
         tests::LignesFichier(Fichier.Dossier.Chemin() / "Journaux" / "Securite" / "2026-03-09.log")) {
      // Cuts at the first " : " only, 3 being its length: "x : abc" has it at 1 and gives the text
      // from 4, "abc". A later one, as in "(login : pdurand)", stays in the entry. A line without
      // any is kept whole.
      const size_t debut = ligne.find(" : ");
      lignes.push_back(debut == std::string::npos ? ligne : ligne.substr(debut + 3));
    }
    return lignes;
  }
  // The lines written since the last call.
  std::vector<std::string> Nouvelles() {
    // Reading consumes: with Lues at 3 and 4 lines in the file, the fourth is returned and Lues
    // becomes 4. A change whose entries are not read before the next step shows up in the next
    // expectation. The std::min keeps the start iterator inside the vector should the file hold
    // fewer lines than were counted.
    std::vector<std::string> lignes = Lignes();
    std::vector<std::string> nouvelles(lignes.begin() + static_cast<std::ptrdiff_t>(std::min(Lues, lignes.size())),
                                       lignes.end());
    Lues = lignes.size();
    return nouvelles;
  }

  tests::TFichierProfilsDeTest Fichier;
  tests::TFuseauTemporaire Fuseau{"Europe/Paris"};
  // Members are initialised in the order of declaration: Fichier has to come before this folder,
  // which takes its path, and this folder before Journal and ListeLog, which receive it.
  IPtr<IDossierSpecial> Dossiers = Creer<test::TDossierDonneesDeTest>(Fichier.Dossier.Chemin());
  // The clock is fixed, and Lignes() has the resulting file name written out. At 10:00 UTC it is
  // 11:00 in Paris, far from midnight, so the day is 9 March in both zones; another date here
  // means another path there.
  IPtr<TJournalChangementsMdP> Journal =
      Creer<TJournalChangementsMdP>(Dossiers, [] { return test::HorodatageUtc(2026, 3, 9, 10); });
  IPtr<TListeFournisseurLogStatistiques> ListeLog =
      Creer<TListeFournisseurLogStatistiques>(Dossiers, nullptr, nullptr, nullptr, String(), PQL_KX);
  IPtr<IInformationApplication> Information = Creer<TInformationApplication>(
      u"VELMORA", PQL_KX, KAP_Controleur, TypeVersion::Create({18, 0, 2, 5}), win64, FRANCE, seAucune);
  // OuvrirSession sets the session on this object, which Sessions also receives; this is how the
  // instantiator, given Sessions, can reach the acting user.
  IPtr<TGestionSessionCourante> Courante = Creer<TGestionSessionCourante>();
  IPtr<TGestionSessionsUtilisateurs> Sessions = Creer<TGestionSessionsUtilisateurs>(
      Information, Courante, Creer<TNotifieurChangementSession>(), nullptr, nullptr, nullptr);
  IPtr<TInstanciateurBaseUTIKXControleur> Instanciateur;
  IPtr<TNetBaseUTI> NetBase;
  // Borrowed from NetBase, not owned, and null until Instancier has succeeded. The same goes for
  // the two tables below.
  TBaseXiUTI* Base = nullptr;
  TXiUtilisateur* Utilisateurs = nullptr;
  TXiSourceConnexionConnue* Sources = nullptr;
  IPtr<TGestionBaseUtilisateursDeTest> Gestion = Creer<TGestionBaseUtilisateursDeTest>(nullptr);
  TListeProxiesServicesInvocables Liste;
  uint32_t Admin = 0;
  uint32_t Martin = 0;
  // Number of lines of the day file already returned by Nouvelles().
  size_t Lues = 0;
};

// One scenario on one base: each step starts from the password, login, mode and devices left by
// the steps before, and each Nouvelles() expects exactly the entries of its own step. Moving or
// removing a step therefore changes what the following ones should expect.
TEST_F(JournalisationChangementsMdP, CommittedChangesAreWrittenInTheirOrderAndNothingElse) {
  ASSERT_NO_FATAL_FAILURE(Instancier(true));
  // Shows that the instantiator itself attached the journalling when given a journal; the second
  // test checks the opposite case.
  ASSERT_NE(TJournalisationChangementsMdPUTI::De(*Base), nullptr);
  OuvrirSession(Admin);
  const std::string parAdmin = Par(Admin);
  const std::string martin = Cible(Martin);
  // Compared with StartsWith, since the password entry goes on after this text; the other entries
  // are mostly compared whole, down to the final full stop or its absence.
  const std::string modifMotDePasse = parAdmin + " a fait une modification sur le mot de passe (.profils) de " +
                                      "l'utilisateur " + martin + ". ";

  // Outside any transaction: written at once.
  ChangerMotDePasse(Martin, kMotDePasse);
  EXPECT_THAT(Nouvelles(), ElementsAre(StartsWith(modifMotDePasse)));

  // Rolled back: nothing, then or later.
  {
    const IPtr<ITransactionBase> transaction = Base->DemarrerTransaction(false);
    ChangerMotDePasse(Martin, kAutreMotDePasse);
    EXPECT_THAT(Nouvelles(), IsEmpty()) << "kept until the commit";
    transaction->Rollback();
  }
  EXPECT_THAT(Nouvelles(), IsEmpty());
  // The rollback undid the data as well as the entry: the first password is still valid. The later
  // change to kAutreMotDePasse is thus a real change and has to be journalled.
  EXPECT_TRUE(Utilisateurs->GetArticle(Martin).SecretAuthentification.VerifierMotDePasse(StringView(kMotDePasse)));

  // Nested: the inner commit writes nothing; the outer one writes the
  // changes of both, in the order they were made.
  {
    const IPtr<ITransactionBase> externe = Base->DemarrerTransaction(false);
    Modifier(Martin, [](TypeUtilisateur& U) { TXiUtilisateur::DefinirConnexionInterdite(U, true); });
    // Opened from externe, not from Base, which makes it the inner one. The role change made
    // inside it is expected between the two changes of the outer transaction.
    const IPtr<ITransactionBase> interne = externe->DemarrerTransaction();
    Modifier(Martin, [](TypeUtilisateur& U) { U.FonctionsUtilisateur.Inclure(FU_SuperAdministrateur); });
    interne->Commit();
    EXPECT_THAT(Nouvelles(), IsEmpty()) << "an inner commit writes nothing";
    ChangerMotDePasse(Martin, kAutreMotDePasse);
    // From here on Martin is deactivated and holds the administrator role. His session can still
    // be opened further down because OuvrirSession builds it directly, without a login.
    externe->Commit();
  }
  EXPECT_THAT(Nouvelles(),
              ElementsAre(parAdmin + " a désactivé l'utilisateur " + martin + ".",
                          parAdmin + " a ajouté le rôle SuperAdministrateur à l'utilisateur " + martin + ".",
                          StartsWith(modifMotDePasse)));

  // Login and password in one command: two entries, the login first.
  Modifier(Martin, [](TypeUtilisateur& U) {
    U.SecretAuthentification.Login = TypeLoginOffusque(u"j.martin");
    // Goes back to the first password, which differs from the one committed just above, so the
    // password does count as changed.
    U.SecretAuthentification.AffecterMotDePassePersonnalise(TypeMotDePasseOffusque(kMotDePasse));
  });
  EXPECT_THAT(Nouvelles(), ElementsAre(parAdmin + " a changé le login (jmartin -> j.martin) de l'utilisateur " + martin,
                                       StartsWith(modifMotDePasse)));

  // A change that touches none of the journalled fields writes nothing.
  Modifier(Martin, [](TypeUtilisateur& U) { U.Prenom = u"Jean"; });
  EXPECT_THAT(Nouvelles(), IsEmpty());

  // A creation: one entry, no two-factor entry even with a PIN mode.
  TypeUtilisateur nouveau = TBaseUtilisateursDeTest::UtilisateurNomme(u"pdurand");
  nouveau.GestionDoubleAuthentification.Mode = MGDA_SaisieCodePIN;
  const uint32_t durand = Utilisateurs->CreerArticle(nouveau);
  EXPECT_THAT(Nouvelles(), ElementsAre(parAdmin + " a créé un nouvel utilisateur (administratif) " +
                                       StringVersUtf8(Utilisateurs->GetNomAffiche(durand, 5)) + " (login : pdurand)"));

  // Two-factor settings changed by another user: the strategy's entry.
  Modifier(Martin, [](TypeUtilisateur& U) { U.GestionDoubleAuthentification.Mode = MGDA_NotificationSeulement; });
  EXPECT_THAT(Nouvelles(), ElementsAre(parAdmin + " a changé la stratégie de double authentification de " +
                                       "l'utilisateur " + Cible(Martin) + " (Mode : MGDA_PasEncoreChoisi -> " +
                                       "MGDA_NotificationSeulement)"));

  // His own devices and PIN, from his own session.
  OuvrirSession(Martin);
  const std::string parMartin = Par(Martin);
  const uint32_t poste = CreerSource(Martin, u"Bureau");
  EXPECT_THAT(Nouvelles(), ElementsAre(parMartin + " a ajouté une source de connexion de type GSC_ClientLourd " +
                                       "(PC-7|Bureau)."));
  TypeSourceConnexionConnue source = Sources->GetArticle(poste);
  source.LibelleSaisi = Sources->ChiffrerChaine(u"Maison");
  ASSERT_TRUE(Sources->ModifierArticle(poste, source));
  EXPECT_THAT(Nouvelles(), ElementsAre(parMartin + " a modifié le libellé de la source de connexion de type " +
                                       "GSC_ClientLourd (PC-7|Bureau -> Maison)."));
  // Read again from the table, so that this second modification starts from the stored record and
  // differs from it by the system label alone.
  source = Sources->GetArticle(poste);
  source.LibelleSysteme = Sources->ChiffrerChaine(u"PC-7-renomme");
  ASSERT_TRUE(Sources->ModifierArticle(poste, source));
  EXPECT_THAT(Nouvelles(), IsEmpty()) << "the system label alone";
  Modifier(Martin, [&](TypeUtilisateur& U) {
    // The mode is put back after AffecterCodePIN, whatever that call does to it. The PIN is then
    // the only difference, and a strategy entry cannot join the one expected.
    const TypeModeGestionDoubleAuthentification mode = U.GestionDoubleAuthentification.Mode;
    U.GestionDoubleAuthentification.AffecterCodePIN(TypeMotDePasseOffusque(kCodePIN),
                                                    Utilisateurs->GetFournisseurChiffreurs(), false);
    U.GestionDoubleAuthentification.Mode = mode;
  });
  EXPECT_THAT(Nouvelles(), ElementsAre(parMartin + " a modifié son code PIN"));
  // The entry of the deletion carries the labels the device had last, including the system label
  // whose change was itself silent: PC-7-renomme and not PC-7.
  ASSERT_TRUE(Sources->SupprimerArticle(poste));
  EXPECT_THAT(Nouvelles(), ElementsAre(parMartin + " a supprimé une source de connexion de type GSC_ClientLourd " +
                                       "(PC-7-renomme|Maison)."));

  // A policy change through the policy service, and a PIN reset request.
  OuvrirSession(Admin);
  const IPtr<TServicePolitiqueSecurite> service =
      CreerService<TServicePolitiqueSecurite>(&Liste, Base, NetBase.Get());
  const IPtr<IServicePolitiqueSecurite> politiques = Liste.GetService<IServicePolitiqueSecurite>();
  // The base may already hold this policy; it is created only when absent, so that the change of
  // length below has something to modify in both cases.
  if (!Base->GetTable<TXiPolitiqueSecurite>()->ExistePolitique(GIAU_Administratif)) {
    politiques->CreerPolitiqueSecurite(GIAU_Administratif, 12, {}, false, 365, PCMPP_Aucune, false, {}, true, true);
    EXPECT_THAT(Nouvelles(), IsEmpty()) << "a creation tells nothing";
  }
  politiques->ModifierTailleMinMotDePasse(GIAU_Administratif, 14);
  EXPECT_THAT(Nouvelles(), ElementsAre(parAdmin + " a modifié la taille min des mots de passe (14)"));
  // The request is raised directly on the subscribers to security changes, without a service in
  // between; the journalling is reached as one of them.
  Base->GetGestionnaireInvocateursMultiples()
      ->GetInvocateur<IAbonneChangementSecurite>()
      ->InvocateurDe<IAbonneChangementSecurite>()
      ->SurDemandeReInitialisationCodePIN();
  EXPECT_THAT(Nouvelles(), ElementsAre(parAdmin + " a demandé la réinitialisation de son code PIN"));

  // The day file read whole: every entry above, and never a secret.
  const std::vector<std::string> lignes = Lignes();
  // No line has come since the last Nouvelles(), so no late entry escaped the expectations above.
  EXPECT_EQ(lignes.size(), Lues);
  // Goes over the whole file, including the first lines that Instancier read and dropped.
  for (const std::string& ligne : lignes)
    for (const char16_t* secret : {kMotDePasse, kAutreMotDePasse, kCodePIN})
      EXPECT_THAT(ligne, ::testing::Not(HasSubstr(StringVersUtf8(secret))));
}

TEST_F(JournalisationChangementsMdP, AFailingHandlerWritesTheExceptionAndLeavesTheChange) {
  ASSERT_NO_FATAL_FAILURE(Instancier(false));
  EXPECT_EQ(TJournalisationChangementsMdPUTI::De(*Base), nullptr);
  // The base has no journalling of its own here, so this one alone writes, to the same day file
  // that Nouvelles() reads. It is kept in a variable to stay alive during the changes that follow.
  const auto journalisation = CreerPossede<TJournalisationEnPanne>(*Base, IPtr<IJournalChangementsMdP>(Journal));
  OuvrirSession(Admin);
  uint32_t cree = 0;
  // The exception of the handler must not reach the caller, and the non-zero number shows that the
  // user was created all the same.
  ASSERT_NO_THROW(cree = Utilisateurs->CreerArticle(TBaseUtilisateursDeTest::UtilisateurNomme(u"pdurand")));
  EXPECT_NE(cree, 0u);
  // Matched in two parts: what stands between "Exception " and the message is left open, while the
  // message and the name of the event are exact.
  EXPECT_THAT(Nouvelles(), ElementsAre(AllOf(StartsWith("Exception "),
                                             HasSubstr("(\"lecture impossible\") lors du traitement de l'évènement "
                                                       "cNotifApresCreation"))));
  // The other handlers go on.
  ChangerMotDePasse(cree, kMotDePasse);
  EXPECT_THAT(Nouvelles(), ElementsAre(HasSubstr(" a fait une modification sur le mot de passe (.profils)")));
}

TEST_F(JournalisationChangementsMdP, WithoutSessionTheEntryNamesNobody) {
  ASSERT_NO_FATAL_FAILURE(Instancier(true));
  ChangerMotDePasse(Martin, kMotDePasse);
  // The two spaces after "()" are exact: the missing name leaves nothing between them. The user
  // number is 0 and the session number the null GUID.
  EXPECT_THAT(Nouvelles(), ElementsAre(StartsWith("L'utilisateur #0-0 ()  (sur la session #{00000000-0000-0000-"
                                                  "0000-000000000000}) a fait une modification sur le mot de passe")));
}

}  // namespace
}  // namespace ql::test_JournalisationChangementsMdP
