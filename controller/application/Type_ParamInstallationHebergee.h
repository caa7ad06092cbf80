// The orders of a hosted installation of the controller (its service, its
// web administration, its data folder), and their one-line text form, passed
// as one command-line parameter.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/TypeInfo.h"

namespace ql {

QL_ENUMERATION(TypeGenreActionInstallationHebergee, GAIH_Aucune, GAIH_Installation, GAIH_Desinstallation)

QL_ENUMERATION(TypeActionInstallationHebergee, AIH_DemarrerServiceWindowsSiCreation, AIH_SignalerPresenceAppAdmin)
using TypeActionsInstallationHebergee = TSetOf<TypeActionInstallationHebergee>;

struct TypeConfigInstallationServiceNT {
  TypeGenreActionInstallationHebergee Action = GAIH_Aucune;
  String GUID;
  String Libelle;
  String NomCompte;
  String MotDePasse;

  friend bool operator==(const TypeConfigInstallationServiceNT&, const TypeConfigInstallationServiceNT&) = default;
};

struct TypeConfigAdministrationDistance {
  bool EstSecurise = false;
  uint16_t PortEcoute = 0;
  String RacineUrl;

  friend bool operator==(const TypeConfigAdministrationDistance&, const TypeConfigAdministrationDistance&) = default;
};

struct TypeConfigDivers {
  // Replaces the common data folder of the programs of the executable's folder.
  String SurchargeProgramData;

  friend bool operator==(const TypeConfigDivers&, const TypeConfigDivers&) = default;
};

struct TypeParamInstallationHebergee {
  TypeConfigInstallationServiceNT ConfigInstallationServiceNT;
  TypeConfigAdministrationDistance ConfigAdministrationDistance;
  TypeConfigDivers ConfigDivers;

  // The text form: 11 values, each followed by ";" with ";" and "\" inside a
  // value escaped by "\": the tag "CIHB3", the action by its value name, GUID,
  // Libelle, NomCompte, MotDePasse, EstSecurise as "True" or "False", an empty
  // value, PortEcoute in decimal, RacineUrl, SurchargeProgramData.
  String EnChaine() const;
  // The record of a text form. Raises Exception "Paramètre incorrect" for
  // another count of values, another tag or an unknown action; "Chaîne de
  // caractères tronquée" for a text cut short; EConvertError for a Boolean
  // or a port that does not read.
  static TypeParamInstallationHebergee DepuisChaine(StringView ATexte);

  friend bool operator==(const TypeParamInstallationHebergee&, const TypeParamInstallationHebergee&) = default;
};

}  // namespace ql
