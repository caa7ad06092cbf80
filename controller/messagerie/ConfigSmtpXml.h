// The XML form of the SMTP server settings and of a sender, shared by the
// settings-file strategies and the sending profiles, and the names of the
// authentication kinds and OAuth scenarios that every stored form uses.
//
// Server settings, one child element a value, in this order: NomServeur,
// PortIpServeur, NomClient, AvecAuthentification, IdentifiantChiffre,
// GenreAuthentification, MotDePasseChiffre, then the OAuth elements
// (Scenario, IdClient, SecretClient, PointTermAutorisation, PointTermJeton,
// PointTermPeripherique, Etendue, Pkce, JetonAcces with its attribute
// Expiration and JetonActualisation, both only with tokens), then
// TLSImplicite, IgnorerStartTls, AccepterAnciennesVersionsTLS, TimeOut.
// Logins, passwords, the client's id and secret and the tokens are kept in
// the hexadecimal storage form of their obfuscated values; the expiry as
// "YYYY-MM-DDThh:mm:ss.zzzZ" (UTC).
//
// A sender: NomExpediteur, AdresseExpediteur, AdresseReponse,
// ConserverUneCopie, AdresseDesCopies, TousEnCopieCachee,
// UtiliserIdentiteConnectee; its other fields are not stored.
#pragma once

#include "comm/courriel/Type_ParametresSmtp.h"
#include "framework/configuration/XMLUtils.h"

namespace ql {

inline constexpr char16_t kNomGenreIdentifiantMotDePasseSmtp[] = u"IdentifiantMotDePasse";
inline constexpr char16_t kNomGenreOAuthSmtp[] = u"OAuth";
inline constexpr char16_t kNomScenarioCodeGrantSmtp[] = u"CodeGrant";
inline constexpr char16_t kNomScenarioDeviceGrantSmtp[] = u"DeviceGrant";

StringView NomGenreAuthentificationSmtp(TypeGenreAuthentificationSmtp AGenre);
StringView NomScenarioOAuthSmtp(TypeScenarioOAuth AScenario);
// The kind or scenario of that exact name (case counts); false for another.
[[nodiscard]] bool EssayerGenreAuthentificationSmtp(StringView ANom, TypeGenreAuthentificationSmtp& AGenre);
[[nodiscard]] bool EssayerScenarioOAuthSmtp(StringView ANom, TypeScenarioOAuth& AScenario);

// A login found in clear (another client's account, an early profile):
// obfuscated, compared exactly (an empty ModeComparaison).
TypeLoginOffusque LoginClairSmtp(StringView ALogin);

// The settings read from the children of ANoeud, starting from the default
// record. An empty or missing login or password reads empty; a known
// GenreAuthentification sets the kind and has the OAuth elements read, an
// unknown or missing one keeps the default kind and OAuth settings. Raises
// EConvertError for a damaged hexadecimal form and EValeurParametreIncorrecte
// for a port out of 0-65535.
TypeConfigSmtp LireConfigSmtpXml(const TNoeudDOM& ANoeud);
// Appends the elements of AConfig under AParent, in the order above.
void EcrireConfigSmtpXml(const TNoeudDOM& AParent, const TypeConfigSmtp& AConfig);
// The OAuth elements: the tokens and their expiry are read (and AvecJetons
// set) only when JetonAcces carries a non-empty Expiration.
TypeConfigOAuthSmtp LireConfigOAuthXml(const TNoeudDOM& ANoeud);
void EcrireConfigOAuthXml(const TNoeudDOM& AParent, const TypeConfigOAuthSmtp& AConfig);

TypeInfoExpediteurSmtp LireInfoExpediteurXml(const TNoeudDOM& ANoeud);
void EcrireInfoExpediteurXml(const TNoeudDOM& AParent, const TypeInfoExpediteurSmtp& AInfo);

}  // namespace ql
