// The mail services the controller offers the product's applications: the
// sending profiles and whether the controller can send, served over the
// in-process connection as a remote client calls them, with the controller's
// check of the declared rights, the real profile manager over a settings
// file and the real mail-sending manager over the internet settings store.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "comm/interlocuteurs/ImplServiceGestionProxies.h"
#include "comm/interlocuteurs/InvocateurBoucleLocale.h"
#include "controller/logins/QuiUTI.h"
#include "controller/messagerie/GestionProfilsMessagerie.h"
#include "controller/servicesdistants/ServicesApplicationsControleur.h"
#include "controller/servicesdistants/droits/VerificateurDroitsControleur.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/sessions/GestionSessionCourante.h"
#include "security/droits/DroitsAdministrationServeur.h"
#include "tests/comm/interlocuteurs/DescriptionContrat.h"
#include "tests/commun/MessageLeve.h"
#include "tests/controller/baseutilisateurs/BaseUtilisateursDeTest.h"
#include "tests/controller/parametres/FichierParametresDeTest.h"
#include "tests/controller/servicesdistants/SessionsProcessusServeurDeTest.h"

namespace ql {
namespace {

TypeProfilMessagerie Profil(String ANom, String AServeur = u"smtp.exemple.test") {
  TypeProfilMessagerie profil;
  profil.Identifiant = u"{00000000-0000-0000-0000-000000000001}";
  profil.Nom = std::move(ANom);
  profil.ConfigSmtp.NomServeur = std::move(AServeur);
  profil.ConfigSmtp.NomClient = u"poste";
  profil.ConfigSmtp.AvecAuthentification = true;
  profil.ConfigSmtp.Identifiant = TypeLoginOffusque(u"expediteur");
  profil.ConfigSmtp.MotDePasse = TypeMotDePasseOffusque(u"mot-de-passe");
  profil.ConfigSmtp.ConfigOAuth.IdClient = TypeLoginOffusque(u"client");
  profil.ConfigSmtp.ConfigOAuth.SecretClient = TypeMotDePasseOffusque(u"secret-client");
  profil.ConfigSmtp.ConfigOAuth.JetonAcces = TypeMotDePasseOffusque(u"jeton-acces");
  profil.ConfigSmtp.ConfigOAuth.JetonActualisation = TypeMotDePasseOffusque(u"jeton-actualisation");
  profil.ConfigSmtp.ConfigOAuth.PointTermJeton = u"https://jeton.exemple.test";
  return profil;
}

// The four secrets in clear.
std::vector<String> Secrets(const TypeProfilMessagerie& AProfil) {
  const TypeConfigSmtp& smtp = AProfil.ConfigSmtp;
  return {smtp.MotDePasse.GetValeur(), smtp.ConfigOAuth.SecretClient.GetValeur(),
          smtp.ConfigOAuth.JetonAcces.GetValeur(), smtp.ConfigOAuth.JetonActualisation.GetValeur()};
}

// The controller's mail-sending manager as TGestionEnvoiMailControleur
// answers, over parameters the test sets.
class TGestionEnvoiMailDeTest : public TImplemente<TObjetInterfacable, IGestionEnvoiMail> {
 public:
  TGestionEnvoiMailDeTest() : TImplemente(true) {}
  bool GetPermetEnvoi() override {
    ++Appels;
    return !Parametres.ParametresIncomplets();
  }
  String Envoyer(std::unique_ptr<TEnvoiCourriersHtml>) override { return {}; }

  TypeParametresSmtp Parametres;
  int Appels = 0;
};

class ServicesMessagerieApplications : public ::testing::Test {
 protected:
  void SetUp() override {
    FSuper = FBase.CreerUtilisateur(u"super", {FU_SuperAdministrateur});
    FSimple = FBase.CreerUtilisateur(u"simple");
    FServices.SetVerificateurDroits(
        Creer<TVerificateurDroitsControleur>(IPtr<IAccesseurLectureSessionCourante>(FCourante)));
    CreerService<TServiceProfilsMessagerie>(&FServices, IPtr<IAccesseurLectureSessionCourante>(FCourante),
                                            IPtr<IGestionProfilsMessagerie>(FGestion));
    CreerService<TServiceCapaciteEnvoiMailServeur>(&FServices, IPtr<IAccesseurLectureSessionCourante>(FCourante),
                                                   IPtr<IGestionEnvoiMail>(FEnvoi));
    CreerService<TServiceGestionProxies>(&FServices, nullptr);
  }
  void TearDown() override {
    for (const auto& proxies : FProxies) proxies->Vider();
    FServices.Vider();
  }

  // A session of AGenre for AUtilisateur (0: nobody) telling AApplication,
  // with the server-administration right AAdministration when given.
  IPtr<ISessionUtilisateur> Session(TypeGenreSession AGenre, std::optional<TypeGenreApplicationQuorlane> AApplication,
                                    uint32_t AUtilisateur, std::optional<uint32_t> AAdministration = std::nullopt) {
    std::unique_ptr<TQui> qui;
    if (AUtilisateur != 0)
      qui = std::make_unique<TQuiUTI>(IPtr<IGestionBaseUtilisateurs>(FGestionBase),
                                      static_cast<int32_t>(FBase.Utilisateurs->GetIdent(AUtilisateur)));
    const IPtr<TSessionUtilisateur> session = test::SessionProcessusDeTest(AGenre, AApplication, std::move(qui));
    if (AAdministration)
      session->AjouterExtension(IDroitAdministrationServeur::IID, Creer<TDroitAdministrationServeur>(*AAdministration));
    return session;
  }
  // An administrator's console, allowed every change.
  IPtr<ISessionUtilisateur> Console() {
    return Session(gsClientExecutable, KAP_AdminControleur, FSuper, kDroitAdminServeurSuperAdministrateur);
  }

  // The service as a client of kind ATypeClient calls it, under ASession
  // (nil: none).
  template <class I>
  IPtr<I> Client(const IPtr<ISessionUtilisateur>& ASession, uint32_t ATypeClient = 0x1u) {
    const IPtr<TConnexionBoucleLocale> connexion = Creer<TConnexionBoucleLocale>(ATypeClient, &FServices);
    if (ASession) connexion->CoteServeur().SetSession(FCourante, ASession);
    FProxies.push_back(std::make_unique<TListeProxiesServicesInvocables>());
    (void)ChargerProxiesDistants(*FProxies.back(), connexion->GetInvocateur());
    if (!FProxies.back()->ProxyRecense(I::IID)) return nullptr;
    return FProxies.back()->GetService<I>();
  }
  IPtr<IServiceProfilsMessagerie> Profils(const IPtr<ISessionUtilisateur>& ASession, uint32_t ATypeClient = 0x1u) {
    return Client<IServiceProfilsMessagerie>(ASession, ATypeClient);
  }

  TBaseUtilisateursDeTest FBase;
  IPtr<TGestionBaseUtilisateursDeTest> FGestionBase =
      Creer<TGestionBaseUtilisateursDeTest>(FBase.Base.get());
  uint32_t FSuper = 0;
  uint32_t FSimple = 0;
  test::TFichierParametresDeTest FFichier;
  IPtr<TGestionProfilsMessagerie> FGestion = Creer<TGestionProfilsMessagerie>(FFichier.Ouvrir());
  IPtr<TGestionEnvoiMailDeTest> FEnvoi = Creer<TGestionEnvoiMailDeTest>();
  TListeProxiesServicesInvocables FServices;
  IPtr<TGestionSessionCourante> FCourante = Creer<TGestionSessionCourante>();
  std::vector<std::unique_ptr<TListeProxiesServicesInvocables>> FProxies;
};

TEST_F(ServicesMessagerieApplications, TheContractsArePinned) {
  test::VerifierDescriptionContrat(FServices, IServiceProfilsMessagerie::IID, "contrats/IServiceProfilsMessagerie.bin");
  test::VerifierDescriptionContrat(FServices, IServiceCapaciteEnvoiMailServeur::IID,
                                   "contrats/IServiceCapaciteEnvoiMailServeur.bin");
}

// Any session of any kind of client asks; each call reads the manager
// again. Complete sender accounts that send through the server make the
// controller able to send with an incomplete SMTP configuration; incomplete
// accounts never do; no session is refused.
TEST_F(ServicesMessagerieApplications, TheCapabilityFollowsTheManagerAtEachCall) {
  TypeInfoExpediteurSmtp compte;
  compte.NomEtAdresse.Nom = u"Accueil";
  compte.NomEtAdresse.Adresse = u"accueil@exemple.test";
  compte.Confirmes = true;
  for (const uint32_t typeClient : {0x1u, 0x4u, 0x200u}) {
    SCOPED_TRACE(typeClient);
    const IPtr<IServiceCapaciteEnvoiMailServeur> service =
        Client<IServiceCapaciteEnvoiMailServeur>(Session(gsClientExecutable, KAP_Client, FSimple), typeClient);
    ASSERT_TRUE(service);
    FEnvoi->Parametres = {};
    EXPECT_FALSE(service->GetPermetEnvoi());
    FEnvoi->Parametres.ComptesExpediteur.AjouterInfoExpediteur(compte);
    EXPECT_FALSE(service->GetPermetEnvoi());  // the SMTP configuration is incomplete
    FEnvoi->Parametres.ComptesExpediteur.EnvoyerSurLeServeur = true;
    EXPECT_TRUE(service->GetPermetEnvoi());
    FEnvoi->Parametres.ComptesExpediteur.InfoExpediteurs[0].Confirmes = false;
    EXPECT_FALSE(service->GetPermetEnvoi());
  }
  const int appels = FEnvoi->Appels;
  const IPtr<IServiceCapaciteEnvoiMailServeur> anonyme = Client<IServiceCapaciteEnvoiMailServeur>(nullptr);
  ASSERT_TRUE(anonyme);
  EXPECT_NE(MessageLeve([&] { (void)anonyme->GetPermetEnvoi(); }), u"");
  EXPECT_EQ(FEnvoi->Appels, appels);
}

// Every kind of client reaches the profiles: an empty store lists nothing;
// an added profile gets a new GUID identifier whatever it carried, and its
// configuration comes back field for field.
TEST_F(ServicesMessagerieApplications, EveryKindOfClientListsAndAnAddedProfileGetsANewIdentifier) {
  for (const uint32_t typeClient : {0x1u, 0x4u, 0x80u, 0x200u}) {
    SCOPED_TRACE(typeClient);
    const IPtr<IServiceProfilsMessagerie> service = Profils(Console(), typeClient);
    ASSERT_TRUE(service);
    EXPECT_TRUE(service->RecupererListe().empty());
  }
  const IPtr<IServiceProfilsMessagerie> console = Profils(Console());
  const TypeProfilMessagerie envoye = Profil(u"Bureau");
  console->AjouterProfil(envoye);
  console->AjouterProfil(Profil(u"Atelier"));
  const TArrayProfilMessagerie profils = console->RecupererListe();
  ASSERT_EQ(profils.size(), 2u);
  EXPECT_NE(profils[0].Identifiant, profils[1].Identifiant);
  for (const TypeProfilMessagerie& profil : profils) {
    EXPECT_NE(profil.Identifiant, envoye.Identifiant);
    EXPECT_EQ(TGUID::DepuisTexte(profil.Identifiant).EnTexte(), profil.Identifiant);
  }
  const TypeProfilMessagerie& bureau = profils[0].Nom == u"Bureau" ? profils[0] : profils[1];
  EXPECT_TRUE(bureau.ConfigSmtp.Equals(envoye.ConfigSmtp));
  EXPECT_EQ(Secrets(bureau), Secrets(envoye));
}

// A name another profile bears in other letter case is refused with the
// name, nothing changed; a profile modified under its own name is stored;
// an unknown identifier adds the profile under it; deleting an unknown
// identifier changes nothing.
TEST_F(ServicesMessagerieApplications, NamesAreUniqueWithoutRegardToCaseAndUnknownIdentifiersAreHandled) {
  const IPtr<IServiceProfilsMessagerie> console = Profils(Console());
  console->AjouterProfil(Profil(u"Bureau"));
  console->AjouterProfil(Profil(u"Atelier"));
  const TArrayProfilMessagerie avant = console->RecupererListe();
  const String bureau = avant[0].Nom == u"Bureau" ? avant[0].Identifiant : avant[1].Identifiant;
  const std::string fichier = FFichier.Octets();

  EXPECT_EQ(MessageLeve([&] { console->AjouterProfil(Profil(u"BUREAU")); }),
            u"Un profil d'envoi d'e-mails existe déjà avec ce nom (BUREAU)");
  EXPECT_EQ(MessageLeve([&] { console->ModifierProfil(bureau, Profil(u"atelier")); }),
            u"Un profil d'envoi d'e-mails existe déjà avec ce nom (atelier)");
  EXPECT_EQ(console->RecupererListe().size(), 2u);
  EXPECT_EQ(FFichier.Octets(), fichier);

  console->ModifierProfil(bureau, Profil(u"bureau", u"autre.exemple.test"));
  console->ModifierProfil(u"{0F0F0F0F-0000-0000-0000-000000000002}", Profil(u"Nouveau"));
  console->SupprimerProfil(u"{0F0F0F0F-0000-0000-0000-00000000FFFF}");
  const TArrayProfilMessagerie apres = console->RecupererListe();
  ASSERT_EQ(apres.size(), 3u);
  for (const TypeProfilMessagerie& profil : apres) {
    if (profil.Identifiant == bureau) {
      EXPECT_EQ(profil.Nom, u"bureau");
      EXPECT_EQ(profil.ConfigSmtp.NomServeur, u"autre.exemple.test");
    } else if (profil.Nom == u"Nouveau") {
      EXPECT_EQ(profil.Identifiant, u"{0F0F0F0F-0000-0000-0000-000000000002}");
    } else {
      EXPECT_EQ(profil.Nom, u"Atelier");
    }
  }
  console->SupprimerProfil(bureau);
  EXPECT_EQ(console->RecupererListe().size(), 2u);
}

// Who may change and who receives the secrets: the secrets go to the
// product's server processes and an administrator's console, and are blank
// for every other session; changing asks the right to administer the
// server, refused with "Droits insuffisants" and nothing stored.
TEST_F(ServicesMessagerieApplications, SecretsGoToServerProcessesAndChangesToAdministratorsOnly) {
  Profils(Console())->AjouterProfil(Profil(u"Bureau"));
  const String identifiant = Profils(Console())->RecupererListe().at(0).Identifiant;
  const std::string fichier = FFichier.Octets();
  const std::vector<String> clairs = Secrets(Profil(u"Bureau"));
  const std::vector<String> blancs(4, String());

  const struct {
    const char* Nom;
    IPtr<ISessionUtilisateur> Session;
    bool Secrets;
  } cas[] = {
      {"an ordinary user's product client", Session(gsClientExecutable, KAP_Client, FSimple), false},
      {"a super-administrator's product client", Session(gsClientExecutable, KAP_Client, FSuper), false},
      {"a data server of a super-administrator", Session(gsClientExecutable, KAP_ServeurDonnees, FSuper), true},
      {"a data server of an ordinary user", Session(gsClientExecutable, KAP_ServeurDonnees, FSimple), false},
      {"the application's own session", Session(gsApplicative, std::nullopt, 0), true},
      // A potential administrator whose right lacks the server's
      // administration: every capability but that one.
      {"a console without the server's administration",
       Session(gsClientExecutable, KAP_AdminControleur, FSuper, kDroitAdminServeurSuperAdministrateur & ~0b10u), true},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    const IPtr<IServiceProfilsMessagerie> service = Profils(c.Session);
    ASSERT_TRUE(service);
    const TArrayProfilMessagerie profils = service->RecupererListe();
    ASSERT_EQ(profils.size(), 1u);
    EXPECT_EQ(Secrets(profils[0]), c.Secrets ? clairs : blancs);
    EXPECT_EQ(profils[0].ConfigSmtp.NomServeur, u"smtp.exemple.test");
    EXPECT_EQ(MessageLeve([&] { service->AjouterProfil(Profil(u"Autre")); }), u"Droits insuffisants");
    EXPECT_EQ(MessageLeve([&] { service->ModifierProfil(identifiant, Profil(u"Autre")); }), u"Droits insuffisants");
    EXPECT_EQ(MessageLeve([&] { service->ModifierProfil(u"{inconnu}", Profil(u"Autre")); }), u"Droits insuffisants");
    EXPECT_EQ(MessageLeve([&] { service->SupprimerProfil(identifiant); }), u"Droits insuffisants");
    EXPECT_EQ(FFichier.Octets(), fichier);
  }
  // Without a session nothing is listed.
  const IPtr<IServiceProfilsMessagerie> anonyme = Profils(nullptr);
  ASSERT_TRUE(anonyme);
  EXPECT_NE(MessageLeve([&] { (void)anonyme->RecupererListe(); }), u"");
  EXPECT_NE(MessageLeve([&] { anonyme->SupprimerProfil(identifiant); }), u"");
  EXPECT_EQ(FFichier.Octets(), fichier);
}

// A profile whose texts pass the bound, or one more than the store's count,
// is refused with a clear error and nothing stored.
TEST_F(ServicesMessagerieApplications, OversizedProfilesAndTooManyProfilesAreRefused) {
  const IPtr<IServiceProfilsMessagerie> console = Profils(Console());
  const String long_(kLongueurMaxChampProfilMessagerie + 1, u'a');
  const struct {
    const char* Champ;
    void (*Modifier)(TypeProfilMessagerie&, const String&);
  } champs[] = {
      {"Nom", [](TypeProfilMessagerie& AProfil, const String& ATexte) { AProfil.Nom = ATexte; }},
      {"NomServeur", [](TypeProfilMessagerie& AProfil, const String& ATexte) { AProfil.ConfigSmtp.NomServeur = ATexte; }},
      {"Etendue",
       [](TypeProfilMessagerie& AProfil, const String& ATexte) { AProfil.ConfigSmtp.ConfigOAuth.Etendue = ATexte; }},
      {"JetonAcces",
       [](TypeProfilMessagerie& AProfil, const String&) {
         AProfil.ConfigSmtp.ConfigOAuth.JetonAcces.ValeurOffusquee.assign(kTailleMaxBlocOffusque + 1, 0x41);
       }},
  };
  for (const auto& champ : champs) {
    SCOPED_TRACE(champ.Champ);
    TypeProfilMessagerie profil = Profil(u"Bureau");
    champ.Modifier(profil, long_);
    const String message = MessageLeve([&] { console->AjouterProfil(profil); });
    EXPECT_NE(message.find(Utf8VersString(champ.Champ)), String::npos) << StringVersUtf8(message);
    EXPECT_NE(MessageLeve([&] { console->ModifierProfil(u"{x}", profil); }), u"");
  }
  EXPECT_NE(MessageLeve([&] { console->ModifierProfil(long_, Profil(u"Bureau")); }), u"");
  EXPECT_NE(MessageLeve([&] { console->SupprimerProfil(long_); }), u"");
  EXPECT_TRUE(console->RecupererListe().empty());

  // Filled in-process to the bound, then one more is refused remotely;
  // replacing an existing one still works.
  for (size_t i = 0; i < kNombreMaxProfilsMessagerie; ++i)
    FGestion->ModifierProfil(CreerGUID().EnTexte(), Profil(Format(u"P%d", i)));
  EXPECT_EQ(MessageLeve([&] { console->AjouterProfil(Profil(u"Un de trop")); }),
            Format(ServicesApplicationsControleur_RS_TropDeProfils_D, kNombreMaxProfilsMessagerie));
  EXPECT_NE(MessageLeve([&] { console->ModifierProfil(u"{inconnu}", Profil(u"Un de trop")); }), u"");
  const String premier = FGestion->RecupererListe().at(0).Identifiant;
  console->ModifierProfil(premier, Profil(u"Remplacé"));
  EXPECT_EQ(FGestion->RecupererListe().size(), kNombreMaxProfilsMessagerie);
}

}  // namespace
}  // namespace ql
