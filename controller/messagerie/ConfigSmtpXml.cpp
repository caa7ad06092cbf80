#include "controller/messagerie/ConfigSmtpXml.h"

#include "framework/configuration/LecturePortParametre.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

namespace {

constexpr char16_t kAttributExpirationSmtpXml[] = u"Expiration";

// An obfuscated value from its hexadecimal form; empty for an empty or
// missing element.
template <class TValeur>
TValeur LireOffusqueSmtpXml(const TNoeudDOM& ANoeud, StringView AElement) {
  // The empty default makes a missing element look like an empty one, so a single test below
  // covers both and CreateHexa is not given an empty string.
  const String hexa = TXMLUtils::ValeurTexte(ANoeud, AElement, u"");
  if (hexa.empty()) return TValeur(u"");
  return TValeur::CreateHexa(hexa);
}

// An undefined value becomes an empty string, so its element is still written, without text, and
// LireOffusqueSmtpXml reads it back as an empty value.
String HexaOffusqueSmtpXml(const TypeValeurOffusquee& AValeur) {
  return AValeur.EstDefinie() ? AValeur.GetValeurHexa() : String();
}

}  // namespace

TypeLoginOffusque LoginClairSmtp(StringView ALogin) {
  TypeLoginOffusque login(ALogin);
  // Assigned after construction so that it replaces whatever comparison mode the constructor may
  // have set.
  login.ModeComparaison = TCompareOptions{};
  return login;
}

// Whatever is not gasOAuth takes the password name. A kind added to the enumeration would be
// stored under that name, and read back as a password account, until it gets a case here and in
// EssayerGenreAuthentificationSmtp.
StringView NomGenreAuthentificationSmtp(TypeGenreAuthentificationSmtp AGenre) {
  return AGenre == gasOAuth ? kNomGenreOAuthSmtp : kNomGenreIdentifiantMotDePasseSmtp;
}

// Same fallback as for the kinds: a scenario other than soaDeviceGrant is stored as the code
// grant.
StringView NomScenarioOAuthSmtp(TypeScenarioOAuth AScenario) {
  return AScenario == soaDeviceGrant ? kNomScenarioDeviceGrantSmtp : kNomScenarioCodeGrantSmtp;
}

bool EssayerGenreAuthentificationSmtp(StringView ANom, TypeGenreAuthentificationSmtp& AGenre) {
  if (ANom == kNomGenreIdentifiantMotDePasseSmtp) {
    AGenre = gasIdentifiantMotDePasse;
  } else if (ANom == kNomGenreOAuthSmtp) {
    AGenre = gasOAuth;
  } else {
    // AGenre is left as the caller set it, so the result must be tested before the value is used.
    return false;
  }
  return true;
}

bool EssayerScenarioOAuthSmtp(StringView ANom, TypeScenarioOAuth& AScenario) {
  if (ANom == kNomScenarioCodeGrantSmtp) {
    AScenario = soaCodeGrant;
  } else if (ANom == kNomScenarioDeviceGrantSmtp) {
    AScenario = soaDeviceGrant;
  } else {
    return false;
  }
  return true;
}

TypeConfigOAuthSmtp LireConfigOAuthXml(const TNoeudDOM& ANoeud) {
  TypeConfigOAuthSmtp config;
  TypeScenarioOAuth scenario = soaCodeGrant;
  // An empty or unknown name keeps the default scenario of the record; the initial value of the
  // local is then not used.
  if (EssayerScenarioOAuthSmtp(TXMLUtils::ValeurTexte(ANoeud, u"Scenario", u""), scenario)) config.Scenario = scenario;
  config.IdClient = LireOffusqueSmtpXml<TypeLoginOffusque>(ANoeud, u"IdClient");
  config.SecretClient = LireOffusqueSmtpXml<TypeMotDePasseOffusque>(ANoeud, u"SecretClient");
  config.PointTermAutorisation = TXMLUtils::ValeurTexte(ANoeud, u"PointTermAutorisation", u"");
  config.PointTermJeton = TXMLUtils::ValeurTexte(ANoeud, u"PointTermJeton", u"");
  config.PointTermPeripherique = TXMLUtils::ValeurTexte(ANoeud, u"PointTermPeripherique", u"");
  config.Etendue = TXMLUtils::ValeurTexte(ANoeud, u"Etendue", u"");
  config.Pkce = TXMLUtils::ValeurBool(ANoeud, u"Pkce", false);
  const TNoeudDOM jeton = TXMLUtils::SelectionnerNoeud(ANoeud, u"JetonAcces");
  // The element may be missing, hence the test of the node before its attribute is read.
  const String expiration = jeton ? TXMLUtils::ValeurAttribut(jeton, kAttributExpirationSmtpXml) : String();
  // The expiry decides for both tokens: a JetonAcces with text but without Expiration is skipped
  // together with JetonActualisation, and as AvecJetons is not set here, writing such a record
  // back may drop them from the file.
  if (!expiration.empty()) {
    config.ExpirationJetonAcces = Iso8601EnHorodatageUtcMs(expiration);
    config.JetonAcces = LireOffusqueSmtpXml<TypeMotDePasseOffusque>(ANoeud, u"JetonAcces");
    config.JetonActualisation = LireOffusqueSmtpXml<TypeMotDePasseOffusque>(ANoeud, u"JetonActualisation");
    config.AvecJetons = true;
  }
  return config;
}

void EcrireConfigOAuthXml(const TNoeudDOM& AParent, const TypeConfigOAuthSmtp& AConfig) {
  TXMLUtils::AjouterNoeudTexte(AParent, u"Scenario", NomScenarioOAuthSmtp(AConfig.Scenario));
  TXMLUtils::AjouterNoeudTexte(AParent, u"IdClient", HexaOffusqueSmtpXml(AConfig.IdClient));
  TXMLUtils::AjouterNoeudTexte(AParent, u"SecretClient", HexaOffusqueSmtpXml(AConfig.SecretClient));
  TXMLUtils::AjouterNoeudTexte(AParent, u"PointTermAutorisation", AConfig.PointTermAutorisation);
  TXMLUtils::AjouterNoeudTexte(AParent, u"PointTermJeton", AConfig.PointTermJeton);
  TXMLUtils::AjouterNoeudTexte(AParent, u"PointTermPeripherique", AConfig.PointTermPeripherique);
  TXMLUtils::AjouterNoeudTexte(AParent, u"Etendue", AConfig.Etendue);
  TXMLUtils::AjouterNoeudBool(AParent, u"Pkce", AConfig.Pkce);
  // Leaving out both elements, rather than writing them empty, is how the absence of tokens is
  // stored: the reader then finds no Expiration.
  if (!AConfig.AvecJetons) return;
  const TNoeudDOM jeton = TXMLUtils::AjouterNoeudTexte(AParent, u"JetonAcces", HexaOffusqueSmtpXml(AConfig.JetonAcces));
  // This attribute must go on the JetonAcces element itself. Without it the reader would ignore
  // the two tokens written here.
  TXMLUtils::AffecterAttribut(jeton, kAttributExpirationSmtpXml, HorodatageUtcMsEnIso8601(AConfig.ExpirationJetonAcces));
  TXMLUtils::AjouterNoeudTexte(AParent, u"JetonActualisation", HexaOffusqueSmtpXml(AConfig.JetonActualisation));
}

TypeConfigSmtp LireConfigSmtpXml(const TNoeudDOM& ANoeud) {
  TypeConfigSmtp config;
  config.NomServeur = TXMLUtils::ValeurTexte(ANoeud, u"NomServeur", u"");
  // A missing port reads as 0.
  config.PortTcpServeur = LirePortParametre(ANoeud, u"PortIpServeur", 0);
  config.NomClient = TXMLUtils::ValeurTexte(ANoeud, u"NomClient", u"");
  config.AvecAuthentification = TXMLUtils::ValeurBool(ANoeud, u"AvecAuthentification", false);
  config.Identifiant = LireOffusqueSmtpXml<TypeLoginOffusque>(ANoeud, u"IdentifiantChiffre");
  TypeGenreAuthentificationSmtp genre = gasIdentifiantMotDePasse;
  // Either known name has the OAuth elements read, the password kind included. A server switched
  // from OAuth to a password therefore keeps its client id, end points and tokens across a save
  // and a load.
  if (EssayerGenreAuthentificationSmtp(TXMLUtils::ValeurTexte(ANoeud, u"GenreAuthentification", u""), genre)) {
    config.GenreAuthentification = genre;
    config.ConfigOAuth = LireConfigOAuthXml(ANoeud);
  }
  config.MotDePasse = LireOffusqueSmtpXml<TypeMotDePasseOffusque>(ANoeud, u"MotDePasseChiffre");
  // Both encryption flags are taken as stored. A file with TLSImplicite and IgnorerStartTls both
  // true gives a record with both set, and the writer settles it at the next save as false and
  // true.
  config.TLSImplicite = TXMLUtils::ValeurBool(ANoeud, u"TLSImplicite", false);
  // The element and the field have different names. Reader and writer must keep IgnorerStartTls,
  // or existing files would fall back to false.
  config.SansChiffrement = TXMLUtils::ValeurBool(ANoeud, u"IgnorerStartTls", false);
  config.AccepterAnciennesVersionsTLS = TXMLUtils::ValeurBool(ANoeud, u"AccepterAnciennesVersionsTLS", false);
  config.TimeOut = TXMLUtils::ValeurInt64(ANoeud, u"TimeOut", kTimeOutSmtpParDefautMs);
  return config;
}

// Elements are appended without looking for earlier ones, so AParent should not already hold a set
// of them.
void EcrireConfigSmtpXml(const TNoeudDOM& AParent, const TypeConfigSmtp& AConfig) {
  TXMLUtils::AjouterNoeudTexte(AParent, u"NomServeur", AConfig.NomServeur);
  TXMLUtils::AjouterNoeudCard(AParent, u"PortIpServeur", AConfig.PortTcpServeur);
  TXMLUtils::AjouterNoeudTexte(AParent, u"NomClient", AConfig.NomClient);
  TXMLUtils::AjouterNoeudBool(AParent, u"AvecAuthentification", AConfig.AvecAuthentification);
  TXMLUtils::AjouterNoeudTexte(AParent, u"IdentifiantChiffre", HexaOffusqueSmtpXml(AConfig.Identifiant));
  TXMLUtils::AjouterNoeudTexte(AParent, u"GenreAuthentification",
                               NomGenreAuthentificationSmtp(AConfig.GenreAuthentification));
  TXMLUtils::AjouterNoeudTexte(AParent, u"MotDePasseChiffre", HexaOffusqueSmtpXml(AConfig.MotDePasse));
  // Written whatever the kind, to match the reader, which takes these elements back for both
  // kinds.
  EcrireConfigOAuthXml(AParent, AConfig.ConfigOAuth);
  // Implicit TLS is never written together with no encryption.
  TXMLUtils::AjouterNoeudBool(AParent, u"TLSImplicite", AConfig.TLSImplicite && !AConfig.SansChiffrement);
  TXMLUtils::AjouterNoeudBool(AParent, u"IgnorerStartTls", AConfig.SansChiffrement);
  TXMLUtils::AjouterNoeudBool(AParent, u"AccepterAnciennesVersionsTLS", AConfig.AccepterAnciennesVersionsTLS);
  TXMLUtils::AjouterNoeudInt64(AParent, u"TimeOut", AConfig.TimeOut);
}

// Fields of the record without an element here keep their default values.
TypeInfoExpediteurSmtp LireInfoExpediteurXml(const TNoeudDOM& ANoeud) {
  TypeInfoExpediteurSmtp info;
  info.NomEtAdresse.Nom = TXMLUtils::ValeurTexte(ANoeud, u"NomExpediteur", u"");
  info.NomEtAdresse.Adresse = TXMLUtils::ValeurTexte(ANoeud, u"AdresseExpediteur", u"");
  info.AdresseReponse = TXMLUtils::ValeurTexte(ANoeud, u"AdresseReponse", u"");
  info.ConserverUneCopie = TXMLUtils::ValeurBool(ANoeud, u"ConserverUneCopie", false);
  info.AdresseDesCopies = TXMLUtils::ValeurTexte(ANoeud, u"AdresseDesCopies", u"");
  info.TousEnCopieCachee = TXMLUtils::ValeurBool(ANoeud, u"TousEnCopieCachee", false);
  // The stored name ends in "ee" and the field in "e". Aligning the element on the field would
  // make existing files read as false.
  info.UtiliserIdentiteConnecte = TXMLUtils::ValeurBool(ANoeud, u"UtiliserIdentiteConnectee", false);
  return info;
}

void EcrireInfoExpediteurXml(const TNoeudDOM& AParent, const TypeInfoExpediteurSmtp& AInfo) {
  TXMLUtils::AjouterNoeudTexte(AParent, u"NomExpediteur", AInfo.NomEtAdresse.Nom);
  TXMLUtils::AjouterNoeudTexte(AParent, u"AdresseExpediteur", AInfo.NomEtAdresse.Adresse);
  TXMLUtils::AjouterNoeudTexte(AParent, u"AdresseReponse", AInfo.AdresseReponse);
  TXMLUtils::AjouterNoeudBool(AParent, u"ConserverUneCopie", AInfo.ConserverUneCopie);
  TXMLUtils::AjouterNoeudTexte(AParent, u"AdresseDesCopies", AInfo.AdresseDesCopies);
  TXMLUtils::AjouterNoeudBool(AParent, u"TousEnCopieCachee", AInfo.TousEnCopieCachee);
  TXMLUtils::AjouterNoeudBool(AParent, u"UtiliserIdentiteConnectee", AInfo.UtiliserIdentiteConnecte);
}

}  // namespace ql
