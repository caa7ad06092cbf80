/*
 * Checks the SMTP settings and the mail record as values: defaults, completeness, comparison,
 * token expiry, default filling and passage through the parameter serialiser. Many tests start
 * from ConfigComplete or OAuthComplet, which satisfy the completeness rules, and then change one
 * thing to see which rule reacts. ParametresIncomplets gives the verdict as a boolean and Verifier
 * raises EParametresSmtp for it, so the two are often checked side by side. The wider records
 * build on this: TypeParametresSmtp adds the sender profile in use, and TypeParametresEmail asks
 * its sending method whether it is ready.
 */
#include "comm/courriel/Type_ParametresSmtp.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/objets/ObjetInterfacable.h"
#include "framework/texte/Chaine.h"
#include "framework/valeurs/Horodatage.h"
#include "tests/framework/invocation/serialiseurs/OutilsSerialiseurs.h"

namespace ql::test_ParametresSmtp {
namespace {

// Complete for the default scenario, soaCodeGrant, only: the device endpoint stays empty, which
// the tests use to make the device flow incomplete. The expiry of the access token is also left at
// its default.
TypeConfigOAuthSmtp OAuthComplet() {
  TypeConfigOAuthSmtp oauth;
  oauth.IdClient.SetValeur(u"client");
  oauth.SecretClient.SetValeur(u"secret");
  oauth.PointTermAutorisation = u"https://idp.exemple.fr/autoriser";
  oauth.PointTermJeton = u"https://idp.exemple.fr/jeton";
  oauth.Etendue = u"smtp";
  oauth.AvecJetons = true;
  oauth.JetonAcces.SetValeur(u"acces");
  oauth.JetonActualisation.SetValeur(u"actualisation");
  return oauth;
}

// Complete for login and password, the default kind of authentication. Port and time-out keep
// their defaults, so a test that changes them starts from 587 and 10000.
TypeConfigSmtp ConfigComplete() {
  TypeConfigSmtp config;
  config.NomServeur = u"smtp.exemple.fr";
  config.NomClient = u"poste.exemple.fr";
  config.AvecAuthentification = true;
  config.Identifiant.SetValeur(u"jean");
  config.MotDePasse.SetValeur(u"motdepasse");
  config.Confirmes = true;
  return config;
}

TEST(ParametresSmtp, TheDefaultValueListensOn587AndWaitsTenSeconds) {
  const TypeConfigSmtp config;
  EXPECT_EQ(config.PortTcpServeur, 587);
  EXPECT_EQ(config.TimeOut, 10000);
  EXPECT_EQ(config.GenreAuthentification, gasIdentifiantMotDePasse);
  EXPECT_EQ(config.ConfigOAuth.Scenario, soaCodeGrant);
  EXPECT_FALSE(config.Confirmes);
  EXPECT_TRUE(config.ConfigOAuth.EstVide());
  // The defaults alone are not usable: there is no server name and the settings are not confirmed.
  EXPECT_TRUE(config.ParametresIncomplets());
  TypeConfigSmtp complete = ConfigComplete();
  complete.PortTcpServeur = 2525;
  EXPECT_EQ(complete.Adresse(), u"smtp.exemple.fr:2525");
}

TEST(ParametresSmtp, IncompleteSettingsAreTold) {
  EXPECT_FALSE(ConfigComplete().ParametresIncomplets());
  EXPECT_NO_THROW(ConfigComplete().Verifier());
  // Each case names what it spoils and holds the function that spoils it; the loop applies it to a
  // fresh complete configuration, so one missing item is enough for the verdict.
  struct TCas {
    const char* Pourquoi;
    std::function<void(TypeConfigSmtp&)> Modifier;
  };
  for (const TCas& cas : std::vector<TCas>{
           {"not confirmed", [](TypeConfigSmtp& c) { c.Confirmes = false; }},
           {"no server", [](TypeConfigSmtp& c) { c.NomServeur.clear(); }},
           {"port 0", [](TypeConfigSmtp& c) { c.PortTcpServeur = 0; }},
           {"no login", [](TypeConfigSmtp& c) { c.Identifiant = TypeLoginOffusque(); }},
           {"no password", [](TypeConfigSmtp& c) { c.MotDePasse.SetValeur(u""); }},
           {"OAuth without settings", [](TypeConfigSmtp& c) { c.GenreAuthentification = gasOAuth; }},
           {"OAuth without token",
            [](TypeConfigSmtp& c) {
              // The login and password are still present here, so the verdict can only come from
              // the OAuth part.
              c.GenreAuthentification = gasOAuth;
              c.ConfigOAuth = OAuthComplet();
              c.ConfigOAuth.AvecJetons = false;
            }},
           {"device flow without device endpoint",
            [](TypeConfigSmtp& c) {
              // The settings suffice for the code grant; changing the scenario is what makes the
              // device endpoint necessary. Further down, the same settings with
              // PointTermPeripherique filled in are complete.
              c.GenreAuthentification = gasOAuth;
              c.ConfigOAuth = OAuthComplet();
              c.ConfigOAuth.Scenario = soaDeviceGrant;
            }},
           {"OAuth without client",
            [](TypeConfigSmtp& c) {
              c.GenreAuthentification = gasOAuth;
              c.ConfigOAuth = OAuthComplet();
              c.ConfigOAuth.IdClient = TypeLoginOffusque();
            }},
       }) {
    TypeConfigSmtp config = ConfigComplete();
    cas.Modifier(config);
    EXPECT_TRUE(config.ParametresIncomplets()) << cas.Pourquoi;
    try {
      config.Verifier();
      // Reached only if Verifier returned without an exception. It records a failure and lets the
      // loop go on to the remaining cases.
      ADD_FAILURE() << cas.Pourquoi;
    } catch (const EParametresSmtp& e) {
      EXPECT_EQ(e.Message(), u"Les paramètres d'envoi des e-mails sont incomplets.");
    }
  }
  TypeConfigSmtp oauth = ConfigComplete();
  oauth.GenreAuthentification = gasOAuth;
  oauth.ConfigOAuth = OAuthComplet();
  EXPECT_FALSE(oauth.ParametresIncomplets());
  oauth.ConfigOAuth.Scenario = soaDeviceGrant;
  oauth.ConfigOAuth.PointTermPeripherique = u"https://idp.exemple.fr/peripherique";
  EXPECT_FALSE(oauth.ParametresIncomplets());
  // Without authentication, no credential is needed.
  TypeConfigSmtp sans = ConfigComplete();
  // The same empty login made the configuration incomplete in the table above; with authentication
  // off it no longer counts.
  sans.AvecAuthentification = false;
  sans.Identifiant = TypeLoginOffusque();
  EXPECT_FALSE(sans.ParametresIncomplets());
  // A token is required only when asked.
  TypeConfigOAuthSmtp sansJeton = OAuthComplet();
  sansJeton.AvecJetons = false;
  EXPECT_TRUE(sansJeton.ParametresIncomplets(true));
  EXPECT_FALSE(sansJeton.ParametresIncomplets(false));
}

TEST(ParametresSmtp, EqualsComparesEveryFieldButTheConfirmation) {
  TypeConfigSmtp a = ConfigComplete();
  a.GenreAuthentification = gasOAuth;
  a.ConfigOAuth = OAuthComplet();
  TypeConfigSmtp b = a.Dupliquer();
  // The confirmation is the only difference left between the two, and equality is checked in both
  // directions.
  b.Confirmes = false;
  EXPECT_TRUE(a.Equals(b));
  EXPECT_TRUE(b.Equals(a));
  // Each change alone must break equality. The server name is compared with its case, and the
  // password counts even though the authentication kind is OAuth.
  for (const auto& modifier : std::vector<std::function<void(TypeConfigSmtp&)>>{
           [](TypeConfigSmtp& c) { c.NomServeur = u"SMTP.exemple.fr"; },
           [](TypeConfigSmtp& c) { c.PortTcpServeur = 25; },
           [](TypeConfigSmtp& c) { c.TimeOut = 1; },
           [](TypeConfigSmtp& c) { c.TLSImplicite = true; },
           [](TypeConfigSmtp& c) { c.MotDePasse.SetValeur(u"autre"); },
           [](TypeConfigSmtp& c) { c.ConfigOAuth.JetonAcces.SetValeur(u"autre"); },
           [](TypeConfigSmtp& c) { c.ConfigOAuth.ExpirationJetonAcces = 1; },
           [](TypeConfigSmtp& c) { c.ConfigOAuth.Pkce = true; },
       }) {
    TypeConfigSmtp c = a;
    modifier(c);
    EXPECT_FALSE(a.Equals(c));
  }
  // Without tokens, the tokens are not compared.
  TypeConfigOAuthSmtp x = OAuthComplet();
  x.AvecJetons = false;
  TypeConfigOAuthSmtp y = x;
  y.JetonAcces.SetValeur(u"autre");
  EXPECT_TRUE(x.MemeValeurQue(y));
}

// The access token's expiry is a UTC instant: it keeps its meaning after a
// restart, compared with the UTC time now.
TEST(ParametresSmtp, TheAccessTokenExpiresAtAUtcInstant) {
  TypeConfigSmtp config = ConfigComplete();
  config.GenreAuthentification = gasOAuth;
  config.ConfigOAuth = OAuthComplet();
  // The time is read once and the other instants are derived from it, so the calls that take an
  // instant give the same result however slowly the test runs.
  const int64_t maintenant = GetHorodatageUtcMs();
  config.ConfigOAuth.ExpirationJetonAcces = maintenant + 60000;
  // This form takes no instant and reads the clock itself; the margin of 60000 ms keeps the token
  // valid while the test runs.
  EXPECT_FALSE(config.ConfigOAuth.JetonsOAuthAMettreAJour());
  EXPECT_FALSE(config.JetonsOAuthAMettreAJour(maintenant));
  // One millisecond past the expiry set above, the token needs renewing.
  EXPECT_TRUE(config.JetonsOAuthAMettreAJour(maintenant + 60001));
  config.ConfigOAuth.ExpirationJetonAcces = maintenant - 1;
  EXPECT_TRUE(config.ConfigOAuth.JetonsOAuthAMettreAJour());
  // The token is still expired, but with login and password it is not used, so nothing has to be
  // renewed.
  config.GenreAuthentification = gasIdentifiantMotDePasse;
  EXPECT_FALSE(config.JetonsOAuthAMettreAJour(maintenant));
  TypeParametresSmtp parametres;
  parametres.ConfigSmtp = config;
  parametres.ConfigSmtp.GenreAuthentification = gasOAuth;
  EXPECT_TRUE(parametres.JetonsOAuthAMettreAJour(maintenant));
  // When the server does the sending, the local token no longer matters, even though it is expired
  // and OAuth is selected.
  parametres.ComptesExpediteur.EnvoyerSurLeServeur = true;
  EXPECT_FALSE(parametres.JetonsOAuthAMettreAJour(maintenant));
}

TEST(ParametresSmtp, CompletingGivesEmptySecretsAndTheMachinesName) {
  TypeConfigSmtp config;
  config.CompleterValeursParDefaut();
  // A secret that is defined but empty differs from one that was never set; completing turns the
  // second state into the first.
  EXPECT_TRUE(config.Identifiant.EstDefinie());
  EXPECT_TRUE(config.MotDePasse.EstDefinie());
  EXPECT_TRUE(config.ConfigOAuth.JetonActualisation.EstDefinie());
  EXPECT_EQ(config.Identifiant.GetValeur(), u"");
  EXPECT_FALSE(config.NomClient.empty());
  // The name depends on the machine, so the test can only require that it is not empty and equals
  // its own lower-case form.
  EXPECT_EQ(config.NomClient, EnMinuscules(config.NomClient));
  // A name already present is kept as it is, capital included: completing fills the empty field
  // only.
  config.NomClient = u"Poste";
  config.CompleterValeursParDefaut();
  EXPECT_EQ(config.NomClient, u"Poste");
}

TEST(ParametresSmtp, TheProfileInUseIsFoundByItsAddress) {
  TypeInfoExpediteurSmtp profil;
  profil.NomEtAdresse = {u"Secrétariat", u"secretariat@exemple.fr"};
  profil.Confirmes = true;
  EXPECT_FALSE(profil.ParametresIncomplets());
  TypeInfoExpediteurSmtp copie = profil;
  // Asking for a copy makes its address compulsory, so the profile is incomplete until
  // AdresseDesCopies is filled.
  copie.ConserverUneCopie = true;
  EXPECT_TRUE(copie.ParametresIncomplets());
  copie.AdresseDesCopies = u"copies@exemple.fr";
  EXPECT_FALSE(copie.ParametresIncomplets());

  TypeParametresSmtp parametres;
  parametres.ConfigSmtp = ConfigComplete();
  parametres.ComptesExpediteur.AjouterInfoExpediteur(profil);
  // Nothing chose the account: adding the first profile to an empty list made its address the one
  // in use.
  EXPECT_EQ(parametres.ComptesExpediteur.CompteUtilise, u"secretariat@exemple.fr");
  EXPECT_FALSE(parametres.ParametresIncomplets());
  EXPECT_NO_THROW(parametres.Verifier());
  copie.AdresseReponse = u"reponse@exemple.fr";
  // The address is already in the list, so the profile replaces the earlier one: the size stays 1
  // and the reply address is the new one.
  parametres.ComptesExpediteur.AjouterInfoExpediteur(copie);
  ASSERT_EQ(parametres.ComptesExpediteur.InfoExpediteurs.size(), 1u);
  EXPECT_EQ(parametres.GetInfoExpediteur().AdresseReponse, u"reponse@exemple.fr");

  // A profile in use that the list does not hold: incomplete, and an empty
  // profile with that address.
  parametres.ComptesExpediteur.CompteUtilise = u"Secretariat@exemple.fr";
  // The capital S is enough to miss the stored profile: the address is searched with its case.
  EXPECT_TRUE(parametres.ParametresIncomplets());
  EXPECT_THROW(parametres.Verifier(), EParametresSmtp);
  const TypeInfoExpediteurSmtp vide = parametres.GetInfoExpediteur();
  EXPECT_EQ(vide.NomEtAdresse.Adresse, u"Secretariat@exemple.fr");
  EXPECT_EQ(vide.NomEtAdresse.Nom, u"");
  EXPECT_FALSE(vide.Confirmes);

  // Sent by the controller: the own SMTP settings do not matter.
  parametres.ComptesExpediteur.CompteUtilise = u"secretariat@exemple.fr";
  // The account in use is valid again, so the unconfirmed SMTP settings are the only reason left
  // for the verdict. Sending through the server then removes that reason.
  parametres.ConfigSmtp.Confirmes = false;
  EXPECT_TRUE(parametres.ParametresIncomplets());
  parametres.ComptesExpediteur.EnvoyerSurLeServeur = true;
  EXPECT_FALSE(parametres.ParametresIncomplets());
}

// A sending method reduced to its readiness, given at construction; the other members do nothing
// or return empty values, since the completeness check is all the test needs.
class TMethodeDeTest : public TImplemente<TObjetInterfacable, IMethodeEnvoiEMail> {
 public:
  explicit TMethodeDeTest(bool APrete) : TImplemente(true), FPrete(APrete) {}
  bool EstPrete() override { return FPrete; }
  IPtr<IResultat> Envoyer(const TypeCourriersSmtp&, const IPtr<ICallbackEMail>&, bool) override { return nullptr; }
  TypeNomEtAdresseEMail GetExpediteurImpose() override { return {}; }
  void DemanderInterruption(StringView) override {}
  void SetProgression(const IPtr<IProgression>&) override {}
  void SetTraceur(TCustomTraceur*) override {}

 private:
  bool FPrete;
};

TEST(ParametresSmtp, TheSendingBundleIsCompleteWithAReadyMethod) {
  // Three states are followed: no method, a method that is not ready, a ready one. Only the last
  // is complete, so holding a method is not enough.
  TypeParametresEmail parametres;
  EXPECT_TRUE(parametres.ParametresIncomplets());
  EXPECT_THROW(parametres.Verifier(), EParametresSmtp);
  parametres.MethodeEnvoiEMail = Creer<TMethodeDeTest>(false);
  EXPECT_TRUE(parametres.ParametresIncomplets());
  parametres.MethodeEnvoiEMail = Creer<TMethodeDeTest>(true);
  EXPECT_FALSE(parametres.ParametresIncomplets());
  EXPECT_NO_THROW(parametres.Verifier());
}

TEST(ParametresSmtp, TheRecipientAddressesAreSortedOnce) {
  TypeDestinatairesEMail destinataires;
  destinataires[gdeDirect] = {{u"", u"b@exemple.fr"}};
  destinataires[gdeEnCopie] = {{u"A", u"a@exemple.fr"}, {u"B", u"b@exemple.fr"}};
  destinataires[gdeEnCopieCachee] = {{u"", u""}, {u"", u"B@exemple.fr"}};
  const TypeCourrierSmtp courrier = TypeCourrierSmtp::Create(u"id", {u"Moi", u"moi@exemple.fr"}, destinataires,
                                                             u"Objet", false, u"...\r\n", u"");
  EXPECT_EQ(courrier.AdressesDestinataires(),
            (std::vector<String>{u"B@exemple.fr", u"a@exemple.fr", u"b@exemple.fr"}));
  const TypeCourrierSmtp copie = courrier.Dupliquer();
  EXPECT_EQ(copie.Destinataires[gdeEnCopie][0].Nom, u"A");
  EXPECT_EQ(copie.Identifiant, u"id");

  TypeCourrierSmtp sans = courrier;
  // Empties the lists of all three kinds at once; only then is there no recipient at all.
  sans.Destinataires = {};
  try {
    // The result is discarded on purpose: only the exception matters here.
    static_cast<void>(sans.AdressesDestinataires());
    ADD_FAILURE() << "no exception";
  } catch (const EParametresSmtp& e) {
    EXPECT_EQ(e.Message(), u"Impossible d'envoyer un courrier électronique sans destinataire.");
  }
  // An entry with an empty address is an entry: no exception, no address.
  sans.Destinataires[gdeEnCopieCachee] = {{u"x", u""}};
  EXPECT_TRUE(sans.AdressesDestinataires().empty());
}

TEST(ParametresSmtp, MailsCrossARemoteCallFieldByField) {
  // The record is described field by field, the recipient lists as an
  // array indexed by the three kinds.
  const TDonneesArticle* article = DonneesArticle(TypeInfo<TypeCourrierSmtp>());
  ASSERT_NE(article, nullptr);
  // The seven fields are those compared at the end of the test. A field added to the record fails
  // here, as a reminder to compare it there too.
  ASSERT_EQ(article->Champs.size(), 7u);
  EXPECT_EQ(article->Champs[2].Nom, "Destinataires");
  const TDonneesTableauStatique* tableau = DonneesTableauStatique(article->Champs[2].TypeInfo());
  ASSERT_NE(tableau, nullptr);
  EXPECT_EQ(tableau->NombreElements, 3);
  // The array is indexed by the enumeration of recipient kinds, so its size of 3 follows the
  // number of kinds.
  EXPECT_EQ(tableau->Dimensions[0]->Kind, TTypeKind::tkEnumeration);

  TypeDestinatairesEMail destinataires;
  // The list of gdeEnCopie stays empty between two filled ones, so a list read into the wrong
  // position would show.
  destinataires[gdeDirect] = {{u"Zoé", u"zoe@exemple.fr"}, {u"", u"luc@exemple.fr"}};
  destinataires[gdeEnCopieCachee] = {{u"Ève « cachée »", u"eve@exemple.fr"}};
  const TypeCourrierSmtp plein =
      TypeCourrierSmtp::Create(u"<1@exemple.fr>", {u"Moi", u"moi@exemple.fr"}, destinataires, u"Été 2026", true,
                               u"Subject: x\r\n\r\nCorps accentué\r\n", u"erreur précédente");
  // The other extreme: every text and list is empty and the boolean is false.
  const TypeCourrierSmtp vide = TypeCourrierSmtp::Create(u"", {}, {}, u"", false, u"", u"");
  IPtr<ISerialisateurParametre> serialisateur = CreerSerialisateurParametre(TypeInfo<TypeCourrierSmtp>());
  for (const TypeCourrierSmtp* courrier : {&plein, &vide}) {
    // A new container for each mail, so the values of the full one cannot remain and hide an error
    // when the empty one is read.
    test::TConteneurTenu conteneur(serialisateur);
    // The mail is written to bytes and read back from them into the container, with the same
    // serialiser for both directions.
    test::LireOctets(serialisateur, conteneur.Get(), test::OctetsEcrits(serialisateur, courrier));
    const auto& lu = conteneur.Comme<TypeCourrierSmtp>();
    // The fields are compared one by one, so a failure names the field that did not survive the
    // trip.
    EXPECT_EQ(lu.Identifiant, courrier->Identifiant);
    EXPECT_EQ(lu.Expediteur, courrier->Expediteur);
    EXPECT_EQ(lu.Destinataires, courrier->Destinataires);
    EXPECT_EQ(lu.Objet, courrier->Objet);
    EXPECT_EQ(lu.AvecAttachement, courrier->AvecAttachement);
    EXPECT_EQ(lu.Donnees, courrier->Donnees);
    EXPECT_EQ(lu.ComplErreur, courrier->ComplErreur);
  }
}

}  // namespace
}  // namespace ql::test_ParametresSmtp
