/*
 * Converts the privileged run's orders to one line of text and back. Both directions share the
 * tag, the value count, the separator and the escape character, and the position of a value is its
 * only identification. Reading splits the text, checks its shape, then converts value by value
 * into a local record, so a failure raises an exception and yields no partial record.
 */
#include "framework/application/Type_ParamConfigAdminWindows.h"

#include <cstdint>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/ConversionChaine.h"

namespace ql {

namespace {

constexpr StringView kEtiquetteParamConfigAdmin = u"CAW3";
// Counts the tag and the nested service fields. A new field changes this number, the array in
// EnChaine and the indexes in DepuisChaine together.
constexpr size_t kNombreValeursParamConfigAdmin = 20;
constexpr char16_t kSeparateurParamConfigAdmin = u';';
constexpr char16_t kEchappementParamConfigAdmin = u'\\';
// The bits of the pages that exist: cawServeurHttp and cawServices.
constexpr int64_t kMasqueAffichagesConfigAdmin = 0x03;

[[noreturn]] void LeverParametreConfigAdminIncorrect() {
  throw Exception(ChargerChaineRessource(Type_ParamConfigAdminWindows_RS_ParametreIncorrect));
}

// The value of hexadecimal digits, read as the class library reads "$" and
// the digits (32 bits at most): EConvertError naming that text otherwise.
int64_t LireHexaParamConfigAdmin(StringView ATexte) {
  // The message quotes the whole text, not just the faulty digit: "4G" is reported as "$4G".
  const auto refuser = [&] { throw EConvertError(Format(TextesBibliotheque_RS_EntierIncorrect, u"$" + String(ATexte))); };
  if (ATexte.empty()) refuser();
  int64_t valeur = 0;
  for (char16_t c : ATexte) {
    const int chiffre = ValeurChiffreHexa(c);
    if (chiffre < 0) refuser();
    valeur = valeur * 16 + chiffre;
    // Testing after each digit keeps the 64-bit value from overflowing, however long the text is.
    // "FFFFFFFF" passes, "100000000" is refused at its ninth digit, and leading zeros cost
    // nothing.
    if (valeur > int64_t{UINT32_MAX}) refuser();
  }
  return valeur;
}

TypeGenreActionServiceWindows LireActionServiceWindows(StringView ANom) {
  int64_t ordinal = 0;
  // Names rather than ordinals travel in the text, so this lookup reverses the NomValeur call in
  // EnChaine.
  if (!TypeInfo<TypeGenreActionServiceWindows>()->OrdinalDeNom(ANom, ordinal)) LeverParametreConfigAdminIncorrect();
  return static_cast<TypeGenreActionServiceWindows>(ordinal);
}

}  // namespace

String TypeParamConfigAdminWindows::EnChaine() const {
  const TypeParamGestionServiceWindows& service = ServiceWindows;
  // The order here is the format: DepuisChaine reads each value back by its index.
  const String valeurs[kNombreValeursParamConfigAdmin] = {
      String(kEtiquetteParamConfigAdmin),
      BooleenEnChaine(ModeSilencieux),
      BooleenEnChaine(SansMessageReussite),
      Format(u"%.2x", static_cast<int32_t>(Affichages.FOctets[0])),
      Titre,
      BooleenEnChaine(SignalementSvcMiseAJour),
      DossierConfig,
      BooleenEnChaine(ChangerConfigHttpSysteme),
      UrlAReserver,
      FiltreReservations,
      HotePourLiaisonSni,
      TypeInfo<TypeGenreActionServiceWindows>()->NomValeur(service.Action),
      service.NomApplication,
      service.Identifiant,
      service.Titre,
      service.Description,
      service.Executable,
      service.LigneDeCommande,
      service.CritereTitre,
      ConcatenerAvecEchappement(service.Dependances, kSeparateurParamConfigAdmin, kEchappementParamConfigAdmin),
  };
  // The dependencies are already joined once, so their separators get escaped here: "A" and "B"
  // give "A;B;", then "A\;B\;" inside the line. The outer split therefore sees a single value.
  return ConcatenerAvecEchappement(valeurs, kSeparateurParamConfigAdmin, kEchappementParamConfigAdmin);
}

TypeParamConfigAdminWindows TypeParamConfigAdminWindows::DepuisChaine(StringView ATexte) {
  const std::vector<String> valeurs =
      DecouperAvecEchappement(ATexte, kSeparateurParamConfigAdmin, kEchappementParamConfigAdmin);
  // The count is tested first, so valeurs[0] is not read from an empty list and the indexes up to
  // 19 below are valid.
  if (valeurs.size() != kNombreValeursParamConfigAdmin || valeurs[0] != kEtiquetteParamConfigAdmin)
    LeverParametreConfigAdminIncorrect();
  TypeParamConfigAdminWindows param;
  param.ModeSilencieux = ChaineEnBooleen(valeurs[1]);
  param.SansMessageReussite = ChaineEnBooleen(valeurs[2]);
  const int64_t affichages = LireHexaParamConfigAdmin(valeurs[3]);
  // Tested before the narrowing to one byte: "100" would otherwise become 0 and pass as no page.
  // "03" selects both pages, "04" is refused.
  if ((affichages & ~kMasqueAffichagesConfigAdmin) != 0) LeverParametreConfigAdminIncorrect();
  param.Affichages.FOctets[0] = static_cast<uint8_t>(affichages);
  param.Titre = valeurs[4];
  param.SignalementSvcMiseAJour = ChaineEnBooleen(valeurs[5]);
  param.DossierConfig = valeurs[6];
  param.ChangerConfigHttpSysteme = ChaineEnBooleen(valeurs[7]);
  param.UrlAReserver = valeurs[8];
  param.FiltreReservations = valeurs[9];
  param.HotePourLiaisonSni = valeurs[10];
  TypeParamGestionServiceWindows& service = param.ServiceWindows;
  service.Action = LireActionServiceWindows(valeurs[11]);
  service.NomApplication = valeurs[12];
  service.Identifiant = valeurs[13];
  service.Titre = valeurs[14];
  service.Description = valeurs[15];
  service.Executable = valeurs[16];
  service.LigneDeCommande = valeurs[17];
  service.CritereTitre = valeurs[18];
  // Second split, on text from which the first has removed one level of escaping: "A;B;" gives
  // back "A" and "B".
  service.Dependances = DecouperAvecEchappement(valeurs[19], kSeparateurParamConfigAdmin, kEchappementParamConfigAdmin);
  return param;
}

}  // namespace ql
