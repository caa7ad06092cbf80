/*
 * Decides whether mail settings are complete enough to send, whether two of them match and which
 * sender profile is in use, and builds the address list of one mail. The completeness checks run
 * downwards: the accounts are asked first, then the server settings, which consult the OAuth part
 * when that authentication is chosen. Each Verifier turns a negative answer into an
 * EParametresSmtp. In the comparisons a secret never set equals an empty one, through the small
 * helpers at the top. Nothing here takes a lock.
 */
#include "comm/courriel/Type_ParametresSmtp.h"

#include <algorithm>

#include "framework/base/Format.h"
#include "framework/reseau/UtilitairesWinsock.h"
#include "framework/texte/Chaine.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

namespace {

// Tests EstDefinie first, so GetValeur is called only on a holder that has a value; one without
// reads as an empty text.
String ValeurClaireSmtp(const TypeValeurOffusquee& AValeur) {
  return AValeur.EstDefinie() ? AValeur.GetValeur() : String();
}

bool EstVideSmtp(const TypeValeurOffusquee& AValeur) { return ValeurClaireSmtp(AValeur).empty(); }

template <class TValeur>
void CompleterOffusqueSmtp(TValeur& AValeur) {
  // Only a holder without a value is written, so a secret already entered is kept.
  if (!AValeur.EstDefinie()) AValeur.SetValeur(u"");
}

// Two secrets of the same clear value (never set counting as empty).
bool MemeSecretSmtp(const TypeMotDePasseOffusque& AGauche, const TypeMotDePasseOffusque& ADroite) {
  return ValeurClaireSmtp(AGauche) == ValeurClaireSmtp(ADroite);
}

// Letter case is ignored for logins: "Compta" and "COMPTA" match here, while MemeSecretSmtp would
// tell them apart.
bool MemeLoginSmtp(const TypeLoginOffusque& AGauche, const TypeLoginOffusque& ADroite) {
  return EnMinuscules(ValeurClaireSmtp(AGauche)) == EnMinuscules(ValeurClaireSmtp(ADroite));
}

}  // namespace

void TypeConfigOAuthSmtp::CompleterValeursParDefaut() {
  CompleterOffusqueSmtp(IdClient);
  CompleterOffusqueSmtp(SecretClient);
  CompleterOffusqueSmtp(JetonAcces);
  CompleterOffusqueSmtp(JetonActualisation);
}

bool TypeConfigOAuthSmtp::ParametresIncomplets(bool AJetonObligatoire) const {
  // With AJetonObligatoire false the application settings can be checked before tokens exist;
  // TypeConfigSmtp passes true. The client secret is not tested, so an empty one still counts as
  // complete.
  if (PointTermJeton.empty() || Etendue.empty() || (AJetonObligatoire && !AvecJetons) || EstVideSmtp(IdClient))
    return true;
  // The endpoint of the scenario not chosen may stay empty.
  return Scenario == soaCodeGrant ? PointTermAutorisation.empty() : PointTermPeripherique.empty();
}

bool TypeConfigOAuthSmtp::JetonsOAuthAMettreAJour(int64_t AMaintenantUtcMs) const {
  // The comparison is strict: an expiry of 5000 is not yet due at 5000 and is due at 5001. The
  // default expiry of 0 is due at any positive time.
  return ExpirationJetonAcces < AMaintenantUtcMs;
}

bool TypeConfigOAuthSmtp::JetonsOAuthAMettreAJour() const { return JetonsOAuthAMettreAJour(GetHorodatageUtcMs()); }

bool TypeConfigOAuthSmtp::MemeValeurQue(const TypeConfigOAuthSmtp& AConfig) const {
  if (Scenario != AConfig.Scenario || PointTermAutorisation != AConfig.PointTermAutorisation ||
      PointTermJeton != AConfig.PointTermJeton || PointTermPeripherique != AConfig.PointTermPeripherique ||
      Etendue != AConfig.Etendue || Pkce != AConfig.Pkce || AvecJetons != AConfig.AvecJetons ||
      ExpirationJetonAcces != AConfig.ExpirationJetonAcces || !MemeLoginSmtp(IdClient, AConfig.IdClient) ||
      !MemeSecretSmtp(SecretClient, AConfig.SecretClient))
    return false;
  // AvecJetons is already known to be equal on both sides, so testing one is enough. Token texts
  // left over while it is false do not make the configurations differ.
  return !AvecJetons ||
         (MemeSecretSmtp(JetonAcces, AConfig.JetonAcces) && MemeSecretSmtp(JetonActualisation, AConfig.JetonActualisation));
}

bool TypeConfigOAuthSmtp::EstVide() const {
  // Scenario, flags, expiry and tokens are not looked at, so a configuration holding nothing but
  // tokens counts as empty.
  return PointTermAutorisation.empty() && PointTermJeton.empty() && PointTermPeripherique.empty() && Etendue.empty() &&
         EstVideSmtp(IdClient) && EstVideSmtp(SecretClient);
}

void TypeConfigSmtp::CompleterValeursParDefaut() {
  if (NomClient.empty()) NomClient = EnMinuscules(GetNomDNSPoste());
  CompleterOffusqueSmtp(Identifiant);
  CompleterOffusqueSmtp(MotDePasse);
  ConfigOAuth.CompleterValeursParDefaut();
}

bool TypeConfigSmtp::ParametresIncomplets() const {
  // Fully filled settings still count as incomplete until Confirmes is set.
  if (!Confirmes || NomServeur.empty() || PortTcpServeur == 0) return true;
  if (!AvecAuthentification) return false;
  // The login is required for OAuth as well as for a password.
  if (EstVideSmtp(Identifiant)) return true;
  return GenreAuthentification == gasIdentifiantMotDePasse ? EstVideSmtp(MotDePasse)
                                                           : ConfigOAuth.ParametresIncomplets(true);
}

bool TypeConfigSmtp::JetonsOAuthAMettreAJour(int64_t AMaintenantUtcMs) const {
  // Without the two first tests, a password configuration with its default expiry of 0 would keep
  // asking for new tokens.
  return AvecAuthentification && GenreAuthentification == gasOAuth &&
         ConfigOAuth.JetonsOAuthAMettreAJour(AMaintenantUtcMs);
}

void TypeConfigSmtp::Verifier() const {
  if (ParametresIncomplets()) throw EParametresSmtp(ChargerChaineRessource(ParametresSmtp_RS_ParametresIncomplets));
}

bool TypeConfigSmtp::Equals(const TypeConfigSmtp& AConfig) const {
  // The credentials are compared even when authentication is off, so a leftover password is enough
  // to make two configurations differ.
  return NomServeur == AConfig.NomServeur && PortTcpServeur == AConfig.PortTcpServeur &&
         NomClient == AConfig.NomClient && AvecAuthentification == AConfig.AvecAuthentification &&
         MemeLoginSmtp(Identifiant, AConfig.Identifiant) && GenreAuthentification == AConfig.GenreAuthentification &&
         MemeSecretSmtp(MotDePasse, AConfig.MotDePasse) && ConfigOAuth.MemeValeurQue(AConfig.ConfigOAuth) &&
         TLSImplicite == AConfig.TLSImplicite && SansChiffrement == AConfig.SansChiffrement &&
         AccepterAnciennesVersionsTLS == AConfig.AccepterAnciennesVersionsTLS && TimeOut == AConfig.TimeOut;
}

// The port is widened to match %d; "serveur" and 587 give "serveur:587".
String TypeConfigSmtp::Adresse() const { return Format(u"%s:%d", NomServeur, static_cast<int32_t>(PortTcpServeur)); }

bool TypeInfoExpediteurSmtp::ParametresIncomplets() const {
  return !Confirmes || NomEtAdresse.Nom.empty() || NomEtAdresse.Adresse.empty() ||
         (ConserverUneCopie && AdresseDesCopies.empty());
}

TypeInfoExpediteurSmtp TypeComptesExpediteur::GetInfoExpediteur() const {
  for (const TypeInfoExpediteurSmtp& info : InfoExpediteurs)
    if (info.NomEtAdresse.Adresse == CompteUtilise) return info;
  // The blank profile is unconfirmed, so it reports itself incomplete, in line with the answer
  // ParametresIncomplets gives for an unknown account.
  TypeInfoExpediteurSmtp vide;
  vide.NomEtAdresse.Adresse = CompteUtilise;
  return vide;
}

bool TypeComptesExpediteur::ParametresIncomplets() const {
  for (const TypeInfoExpediteurSmtp& info : InfoExpediteurs)
    if (info.NomEtAdresse.Adresse == CompteUtilise) return info.ParametresIncomplets();
  return true;
}

void TypeComptesExpediteur::AjouterInfoExpediteur(const TypeInfoExpediteurSmtp& AInfoExpediteur) {
  // Set before the search, which finds the profile by it. Addresses are compared exactly, so one
  // that differs only in case is appended as another profile.
  CompteUtilise = AInfoExpediteur.NomEtAdresse.Adresse;
  for (TypeInfoExpediteurSmtp& info : InfoExpediteurs)
    if (info.NomEtAdresse.Adresse == CompteUtilise) {
      info = AInfoExpediteur;
      return;
    }
  InfoExpediteurs.push_back(AInfoExpediteur);
}

bool TypeParametresSmtp::ParametresIncomplets() const {
  // The flag read is that of the accounts as a whole, not the one each profile carries. When it is
  // set, blank SMTP settings are accepted.
  return ComptesExpediteur.ParametresIncomplets() ||
         (!ComptesExpediteur.EnvoyerSurLeServeur && ConfigSmtp.ParametresIncomplets());
}

bool TypeParametresSmtp::JetonsOAuthAMettreAJour(int64_t AMaintenantUtcMs) const {
  return !ComptesExpediteur.EnvoyerSurLeServeur && ConfigSmtp.JetonsOAuthAMettreAJour(AMaintenantUtcMs);
}

void TypeParametresSmtp::Verifier() const {
  if (ParametresIncomplets()) throw EParametresSmtp(ChargerChaineRessource(ParametresSmtp_RS_ParametresIncomplets));
}

bool TypeParametresEmail::ParametresIncomplets() const { return !MethodeEnvoiEMail || !MethodeEnvoiEMail->EstPrete(); }

void TypeParametresEmail::Verifier() const {
  if (ParametresIncomplets()) throw EParametresSmtp(ChargerChaineRessource(ParametresSmtp_RS_ParametresIncomplets));
}

TypeCourrierSmtp TypeCourrierSmtp::Create(String AIdentifiant, TypeNomEtAdresseEMail AExpediteur,
                                          TypeDestinatairesEMail ADestinataires, String AObjet, bool AAvecAttachement,
                                          String ADonnees, String AComplErreur) {
  // The values are matched to the fields by position, so they must follow the order of the struct;
  // two swapped texts would still compile.
  return {std::move(AIdentifiant), std::move(AExpediteur), std::move(ADestinataires), std::move(AObjet),
          AAvecAttachement,        std::move(ADonnees),    std::move(AComplErreur)};
}

std::vector<String> TypeCourrierSmtp::AdressesDestinataires() const {
  std::vector<String> adresses;
  for (const TypeNomsEtAdressesEMail& liste : Destinataires)
    for (const TypeNomEtAdresseEMail& destinataire : liste)
      if (!destinataire.Adresse.empty()) adresses.push_back(destinataire.Adresse);
  // Entries are counted here, not usable addresses: a list whose only entry has a blank address
  // does not throw and gives an empty result.
  if (std::all_of(Destinataires.begin(), Destinataires.end(),
                  [](const TypeNomsEtAdressesEMail& ALIste) { return ALIste.empty(); }))
    throw EParametresSmtp(ChargerChaineRessource(ParametresSmtp_RS_AucunDestinataire));
  // std::unique drops only equal neighbours, hence the sort: b, a, b becomes a, b, b, then a, b.
  // Addresses differing in case are both kept.
  std::sort(adresses.begin(), adresses.end());
  adresses.erase(std::unique(adresses.begin(), adresses.end()), adresses.end());
  return adresses;
}

}  // namespace ql
