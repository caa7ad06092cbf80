/*
 * Builds the bodies and subjects of two user mails from resource texts whose markers stand between
 * « and ». The signature is added and the plain values are filled in first, then TexteEnHtml
 * converts the whole text, so that those values are escaped along with it. The connection builder
 * refuses a user whose codes are incomplete, while the console builder accepts any number. Both
 * keep a reference to the user table, which must outlive them.
 */
#include "controller/messagerie/ConstructeursContenuMail.h"

#include "framework/base/Format.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/FluxTexte.h"
#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {
namespace {

constexpr char16_t kCrLf[] = u"\r\n";

String AvecSignature(String ATexte) {
  return ATexte + kCrLf + kCrLf + ChargerChaineRessource(ConstructeursContenuMail_RS_Signature);
}

}  // namespace

bool TConstructeurMailConnexion::Construire(uint32_t ANumero, const String& ANomProduit, String& ACorps) {
  const TypeUtilisateur* utilisateur = FUtilisateurs.Contenu(ANumero);
  // On this and the other false returns ACorps is left untouched.
  if (utilisateur == nullptr) return false;
  const String nom = FUtilisateurs.GetNomAffiche(ANumero, kFormatNomMailUtilisateur);
  const TypeSecretAuthentification& secret = utilisateur->SecretAuthentification;
  // A user without a password has no codes to receive.
  if (secret.EstUnMotDePasseVide()) return false;
  String texte = ChargerChaineRessource(utilisateur->AutorisationAccesConsoleHebergement
                                            ? ConstructeursContenuMail_RS_ConnexionAvecConsole
                                            : ConstructeursContenuMail_RS_ConnexionSansConsole);
  texte += String(kCrLf) + kCrLf +
           ChargerChaineRessource(secret.EstUnMotDePasseTemporaire()
                                      ? ConstructeursContenuMail_RS_FinMotDePasseTemporaire
                                      : ConstructeursContenuMail_RS_FinMotDePassePersonnalise);
  texte = AvecSignature(std::move(texte));
  const String login = secret.Login.GetValeur();
  String motDePasse = secret.MotDePasseInitial_.GetValeur();
  // Checked before filling, so that no mail leaves with a blank in place of a code. The password
  // copy is wiped on this path as well.
  if (nom.empty() || login.empty() || motDePasse.empty()) {
    EffacerTamponSecret(motDePasse);
    return false;
  }
  texte = RemplacerTout(texte, u"«CivPrenomNom»", nom);
  texte = RemplacerTout(texte, u"«Produit»", ANomProduit);
  texte = RemplacerTout(texte, u"«Identifiant»", login);
  // The password goes in last, so that its own characters are not searched for the other markers.
  texte = RemplacerTout(texte, u"«MotDePasse»", motDePasse);
  EffacerTamponSecret(motDePasse);
  ACorps = TexteEnHtml(texte);
  // The plain text now contains the password too, and is wiped once the HTML has been made from
  // it. ACorps still carries the password, for the caller to handle.
  EffacerTamponSecret(texte);
  return true;
}

String TConstructeurMailConnexion::GetObjet(const String& ANomProduit) {
  return Format(ConstructeursContenuMail_RS_ObjetConnexion_S, ANomProduit);
}

bool TConstructeurMailConsole::Construire(uint32_t ANumero, const String& ANomProduit, String& ACorps) {
  String texte = AvecSignature(ChargerChaineRessource(ConstructeursContenuMail_RS_AccesConsole));
  texte = RemplacerTout(texte, u"«CivPrenomNom»", FUtilisateurs.GetNomAffiche(ANumero, kFormatNomMailUtilisateur));
  texte = RemplacerTout(texte, u"«Produit»", ANomProduit);
  texte = RemplacerTout(texte, u"«NumeroHebergement»", FNumeroHebergement);
  // The address is escaped as an attribute and a text both; the link goes in
  // after the escaping, so that its markup stays markup.
  const String adresse = EncoderEntitesHtml(FUrlHebergement, true);
  const String lien = u"<a href=\"" + adresse + u"\"><span style=\"color:blue\">" + adresse + u"</span></a>";
  // Relies on TexteEnHtml leaving the marker «URLHebergement» as it is; otherwise the link would
  // find no place to go.
  ACorps = RemplacerTout(TexteEnHtml(texte), u"«URLHebergement»", lien);
  return true;
}

String TConstructeurMailConsole::GetObjet(const String& ANomProduit) {
  return Format(ConstructeursContenuMail_RS_ObjetConnexion_S, ANomProduit);
}

}  // namespace ql
