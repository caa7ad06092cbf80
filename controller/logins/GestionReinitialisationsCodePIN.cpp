/*
 * Issues one-time codes for resetting a PIN and checks them when the user types them back. A
 * request purges what has expired, draws a code, composes the HTML mail, stores the request and
 * then hands the mail over for sending; a check purges again and searches what is left. The two
 * calls share one list, ordered by creation, and the tick clock that decides expiry. The UTC clock
 * serves the mail alone, for the expiry time it shows and for its date header.
 */
#include "controller/logins/GestionReinitialisationsCodePIN.h"

#include <span>

#include "comm/courriel/CourrierHtml.h"
#include "framework/base/Format.h"
#include "framework/ressources/RessourcesProgramme.h"
#include "framework/texte/Codage.h"
#include "framework/texte/FluxTexte.h"

namespace ql {

namespace {

// Passed to Format as an argument and not as part of the pattern, so the percent sign of "100%" is
// not read as a format specifier.
constexpr StringView kStyleCourrierReinitialisationPIN =
    u"table {width: 100%;height: 15px;border: 1px solid white;border-collapse: collapse; max-width: 700px}";

// Turns plain text into HTML text before it enters the page, so that a character such as "<" or
// "&" is displayed and not read as markup. Text that has been through here must not go through
// again, or its entities would show.
String TexteHtmlReinitialisationPIN(StringView ATexte) { return EncoderEntitesHtml(String(ATexte), true); }

// "dd/mm/yyyy à hh:nn:ss" of a UTC timestamp, in local time.
String DateExpirationCodePIN(int64_t AHorodatageUtcMs) {
  // The arguments follow the order of the resource's fields: day, month, year, then the time. The
  // pattern pads with zeros, so day 5, month 3 and hour 9 read "05", "03" and "09".
  const TypeSystemTime t = SystemTimeLocal(AHorodatageUtcMs);
  return Format(GestionReinitialisationsCodePIN_RS_DateExpiration, t.wDay, t.wMonth, t.wYear, t.wHour, t.wMinute,
                t.wSecond);
}

}  // namespace

// The logo name is read through FInformation and not AInformation, which has been moved from by
// then. This relies on FInformation being declared before FNomLogo, since members are initialised
// in order of declaration. AInformation must not be nil.
TGestionReinitialisationsCodePIN::TGestionReinitialisationsCodePIN(
    IPtr<IGestionEnvoiMail> AEnvoiMail, IPtr<IInformationApplication> AInformation,
    IPtr<IHorlogeTicks> AHorloge, THorlogeUtc AHorlogeUtc)
    : TImplemente(true),
      FEnvoiMail(std::move(AEnvoiMail)),
      FInformation(std::move(AInformation)),
      FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))),
      FHorlogeUtc(std::move(AHorlogeUtc)),
      FNomLogo(NomLogoProduit(FInformation->Produit())) {}

// A product without a case of its own gets the default logo, so there is always a name to load. A
// new name needs a program resource to match, because ComposerCourrier loads it for each mail.
StringView TGestionReinitialisationsCodePIN::NomLogoProduit(TypeProduitQuorlane AProduit) {
  switch (static_cast<uint8_t>(AProduit)) {
    case kProduitEmploiDuTemps:
      return u"IconeLogoZTB";
    case PQL_KX:
      return u"IconeLogoKX";
    case kProduitVieScolairePrimaire:
      return u"IconeLogoSVPrimaire";
    default:
      return u"IconeLogoSV";
  }
}

void TGestionReinitialisationsCodePIN::DemanderCodeReinitialisation(uint8_t AGenreUtilisateur,
                                                                    uint32_t AIdentUtilisateur,
                                                                    const String& AAdresseMail) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // One reading serves both the purge and the new expiry.
  const int64_t maintenant = FHorloge->GetTickCountMs();
  // Expired requests go here too, so that asking without ever checking
  // does not pile them up.
  RetirerDemandesExpirees(maintenant);
  const String code = TCustomCodage::GetRandomString(kLongueurCodeReinitialisationPIN, false, TypesPwdChar{tcNum},
                                                     TypesPwdChar{});
  // The mail is made first: an address it cannot go to keeps no request.
  std::unique_ptr<TEnvoiCourriersHtml> lot = ComposerCourrier(AAdresseMail, code);
  // A new request does not replace earlier ones of the same user: until they expire or are used
  // up, each of their codes is accepted.
  TypeDemandeReinitialisationPIN demande;
  demande.GenreUtilisateur = AGenreUtilisateur;
  demande.IdentUtilisateur = AIdentUtilisateur;
  demande.AdresseMail = AAdresseMail;
  // A request made at tick 500000 gets the limit 500000 + 1800000 = 2300000.
  demande.TickcountMax = maintenant + kValiditeCodeReinitialisationPINMs;
  demande.Valide = true;
  demande.Code.SetValeur(code);
  // Adding at the end keeps the list in order of expiry, which RetirerDemandesExpirees relies on.
  FDemandes.push_back(std::move(demande));
  FEnvoiMail->Envoyer(std::move(lot));
}

bool TGestionReinitialisationsCodePIN::VerifierCodeReinitialisation(uint8_t AGenreUtilisateur,
                                                                    uint32_t AIdentUtilisateur,
                                                                    const String& AAdresseMail,
                                                                    const TypeMotDePasseOffusque& ACode,
                                                                    bool AInvalider) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // Purging first means the loop below needs no test of the time.
  RetirerDemandesExpirees(FHorloge->GetTickCountMs());
  if (!ACode.EstDefinie()) return false;
  for (TypeDemandeReinitialisationPIN& demande : FDemandes) {
    // User kind, user, address and code must all match those of one request that is still usable.
    if (demande.GenreUtilisateur != AGenreUtilisateur || demande.IdentUtilisateur != AIdentUtilisateur ||
        demande.AdresseMail != AAdresseMail || !demande.Valide || !demande.Code.MemeValeurQue(ACode))
      continue;
    // Used requests are marked and stay in the list until the purge takes them. With AInvalider
    // false the same code can be checked again later.
    if (AInvalider) demande.Valide = false;
    return true;
  }
  // The caller cannot tell a wrong code from an expired or used one, or from another address.
  return false;
}

void TGestionReinitialisationsCodePIN::RetirerDemandesExpirees(int64_t ATicks) {
  // All requests have the same validity and come in order of creation: the
  // expired ones lead.
  size_t expirees = 0;
  while (expirees < FDemandes.size() && FDemandes[expirees].TickcountMax < ATicks) ++expirees;
  // The limit itself is still valid: with TickcountMax 2300000 a request stays at tick 2300000 and
  // goes at 2300001. The scan stops at the first live request, so the list must stay sorted.
  FDemandes.erase(FDemandes.begin(), FDemandes.begin() + static_cast<std::ptrdiff_t>(expirees));
}

std::unique_ptr<TEnvoiCourriersHtml> TGestionReinitialisationsCodePIN::ComposerCourrier(const String& AAdresseMail,
                                                                                         StringView ACode) {
  std::unique_ptr<TEnvoiCourriersHtml> lot = TEnvoiCourriersHtml::CreateStd(*FInformation);
  TCourrierHtml& courrier = lot->GetPremierCourrier();
  // One address, not a field of several: refused unless usable as it stands.
  courrier.AjouterDestinataireDeGenre(TypeNomEtAdresseEMail::Create(u"", AAdresseMail), gdeDirect);
  // The subject doubles as the page title below, where it is encoded for HTML.
  courrier.FObjet = ChargerChaineRessource(GestionReinitialisationsCodePIN_RS_Objet);

  // Read once, so that the expiry shown and the mail's date header start from the same instant.
  const int64_t maintenantUtc = LireHorloge(FHorlogeUtc);
  // Encoded here once; the sentences that take the name below are inserted without encoding it
  // again.
  const String nomApplication = TexteHtmlReinitialisationPIN(FInformation->NomProduit());
  // The image source must name the same identifier as kIdLogoCourrierReinitialisationPIN, under
  // which the logo is attached further down.
  String html = Format(
      u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\"><html><head><meta http-equiv=\"Content-Type\" "
      u"content=\"text/html; charset=us-ascii\"><title>%0:s</title>\r\n<style>%1:s</style>\r\n</head>\r\n<body><table>"
      u"<tr style=\"background-color: white\"><td style=\"padding-left: 15px\"><img src=\"cid:logoProduit\" "
      u"alt=\"LogoProduit\"></td></tr>",
      TexteHtmlReinitialisationPIN(courrier.FObjet), kStyleCourrierReinitialisationPIN);
  // The minutes shown come from the validity constant, 1800000 / 60000 = 30, so the text follows
  // if the constant changes.
  html += Format(
      u"<tr><td style=\"padding: 15px;\"><p>%0:s</p><p><em>%1:s</em></p></td></tr>\r\n<tr><td style=\"padding: "
      u"15px;font-size:30px;text-align:center;\">%2:s <b>%3:s</b></td></tr>",
      TexteHtmlReinitialisationPIN(ChargerChaineRessource(GestionReinitialisationsCodePIN_RS_Consigne)),
      TexteHtmlReinitialisationPIN(Format(GestionReinitialisationsCodePIN_RS_Expiration_DS,
                                          static_cast<int32_t>(kValiditeCodeReinitialisationPINMs / 60000),
                                          DateExpirationCodePIN(maintenantUtc + kValiditeCodeReinitialisationPINMs))),
      TexteHtmlReinitialisationPIN(ChargerChaineRessource(GestionReinitialisationsCodePIN_RS_LibelleCode)),
      TexteHtmlReinitialisationPIN(ACode));
  html += Format(u"<tr><td style=\"padding: 15px;\"><p>%0:s</p></td></tr>\r\n",
                 Format(GestionReinitialisationsCodePIN_RS_EnvoiAutomatique_S, nomApplication));
  // The warning paragraph's style is written as a valid attribute.
  html += Format(
      u"<tr style=\"background-color: lightgrey; height: 50px;\"><td style=\"padding: 15px\"><p>%0:s</p>\r\n<p "
      u"style=\"color:#FF0000;\">%1:s</p>\r\n</td></tr>",
      Format(GestionReinitialisationsCodePIN_RS_Motif_S, nomApplication),
      TexteHtmlReinitialisationPIN(ChargerChaineRessource(GestionReinitialisationsCodePIN_RS_Avertissement)));
  html += u"</table></body></html>";
  // The HTML part says us-ascii: the mail writes every other character as
  // an entity.
  courrier.SetContenuHtml(html);

  // The logo, a part of the body the HTML names "cid:".
  static_cast<void>(courrier.AjouterSectionEnLigne(
      u"image/png", RessourceProgramme(FNomLogo),
      {u"Content-Disposition: inline", Format(u"Content-ID: <%s>", kIdLogoCourrierReinitialisationPIN)}));

  // Done last, once the recipient, subject, body and logo are in place.
  courrier.Finaliser(TCourrierHtml::GetDateRfc822(maintenantUtc));
  return lot;
}

}  // namespace ql
