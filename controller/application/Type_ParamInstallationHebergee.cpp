/*
 * Turns the orders of a hosted installation into one line of text and back. EnChaine lays the
 * values out in a fixed order and DepuisChaine picks them up by index, so a change of order or
 * count has to be made in both, along with the count constant. The count, tag and action are
 * checked before any field is filled; the Boolean and the port are converted afterwards and raise
 * errors of their own.
 */
#include "controller/application/Type_ParamInstallationHebergee.h"

#include "framework/application/Type_ParamConfigAdminWindows.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/ConversionChaine.h"

namespace ql {

namespace {

constexpr StringView kEtiquetteParamInstallationHebergee = u"CIHB3";
constexpr size_t kNombreValeursParamInstallationHebergee = 11;
constexpr char16_t kSeparateurParamInstallationHebergee = u';';
constexpr char16_t kEchappementParamInstallationHebergee = u'\\';

[[noreturn]] void LeverParametreInstallationHebergeeIncorrect() {
  throw Exception(ChargerChaineRessource(Type_ParamConfigAdminWindows_RS_ParametreIncorrect));
}

// The text is read as 32 bits and tested before the cast, which would otherwise wrap 65536 to port
// 0. 0 and 65535 pass; -1 and 65536 raise.
uint16_t LirePortInstallationHebergee(StringView ATexte) {
  int32_t port = 0;
  if (!TryChaineEnEntier(ATexte, port) || port < 0 || port > UINT16_MAX) {
    throw EConvertError(Format(TextesBibliotheque_RS_EntierIncorrect, ATexte));
  }
  return static_cast<uint16_t>(port);
}

}  // namespace

String TypeParamInstallationHebergee::EnChaine() const {
  const TypeConfigInstallationServiceNT& service = ConfigInstallationServiceNT;
  const TypeConfigAdministrationDistance& administration = ConfigAdministrationDistance;
  // The constant sizes the array: an extra value does not compile, but a missing one silently
  // leaves an empty last string.
  const String valeurs[kNombreValeursParamInstallationHebergee] = {
      String(kEtiquetteParamInstallationHebergee),
      TypeInfo<TypeGenreActionInstallationHebergee>()->NomValeur(service.Action),
      service.GUID,
      service.Libelle,
      service.NomCompte,
      service.MotDePasse,
      administration.EstSecurise ? u"True" : u"False",
      String(),
      Format(u"%d", static_cast<int32_t>(administration.PortEcoute)),
      administration.RacineUrl,
      ConfigDivers.SurchargeProgramData,
  };
  return ConcatenerAvecEchappement(valeurs, kSeparateurParamInstallationHebergee,
                                   kEchappementParamInstallationHebergee);
}

TypeParamInstallationHebergee TypeParamInstallationHebergee::DepuisChaine(StringView ATexte) {
  const std::vector<String> valeurs =
      DecouperAvecEchappement(ATexte, kSeparateurParamInstallationHebergee, kEchappementParamInstallationHebergee);
  // The count is tested first, so that valeurs[0] and the fixed indexes up to 10 exist.
  if (valeurs.size() != kNombreValeursParamInstallationHebergee || valeurs[0] != kEtiquetteParamInstallationHebergee) {
    LeverParametreInstallationHebergeeIncorrect();
  }
  TypeParamInstallationHebergee param;
  TypeConfigInstallationServiceNT& service = param.ConfigInstallationServiceNT;
  int64_t action = 0;
  // The action travels by name, so renaming an enumerator makes texts written earlier unreadable.
  if (!TypeInfo<TypeGenreActionInstallationHebergee>()->OrdinalDeNom(valeurs[1], action)) {
    LeverParametreInstallationHebergeeIncorrect();
  }
  service.Action = static_cast<TypeGenreActionInstallationHebergee>(action);
  service.GUID = valeurs[2];
  service.Libelle = valeurs[3];
  service.NomCompte = valeurs[4];
  service.MotDePasse = valeurs[5];
  param.ConfigAdministrationDistance.EstSecurise = ChaineEnBooleen(valeurs[6]);
  // The eighth value is not read.
  param.ConfigAdministrationDistance.PortEcoute = LirePortInstallationHebergee(valeurs[8]);
  param.ConfigAdministrationDistance.RacineUrl = valeurs[9];
  param.ConfigDivers.SurchargeProgramData = valeurs[10];
  return param;
}

}  // namespace ql
