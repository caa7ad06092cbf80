// The orders the console hands to its privileged copy (the configuration
// run of the controller's system side: its service, the HTTP server's URL
// reservations and certificate bindings, its configuration folder), and
// their one-line text form, passed as one command-line parameter.
#pragma once

#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"

namespace ql {

QL_RESOURCESTRING(Type_ParamConfigAdminWindows_RS_ParametreIncorrect, u"Paramètre incorrect")

// The pages the configuration run shows.
QL_ENUMERATION(TypeAffichageConfigAdminWindows, cawServeurHttp, cawServices)
using TypeAffichagesConfigAdminWindows = TSetOf<TypeAffichageConfigAdminWindows>;

QL_ENUMERATION(TypeGenreActionServiceWindows, GASW_Aucune, GASW_Creation, GASW_CreationDemarrage, GASW_Suppression,
               GASW_SuppressionServicesWindowsQuorlane, GASW_Demarrage, GASW_Arret)

// What to do with the controller's service.
struct TypeParamGestionServiceWindows {
  TypeGenreActionServiceWindows Action = GASW_Aucune;
  String NomApplication;
  String Identifiant;
  String Titre;
  String Description;
  String Executable;
  String LigneDeCommande;
  String CritereTitre;
  std::vector<String> Dependances;

  friend bool operator==(const TypeParamGestionServiceWindows&, const TypeParamGestionServiceWindows&) = default;
};

struct TypeParamConfigAdminWindows {
  bool ModeSilencieux = false;
  bool SansMessageReussite = false;
  TypeAffichagesConfigAdminWindows Affichages;
  String Titre;
  bool SignalementSvcMiseAJour = false;
  String DossierConfig;
  bool ChangerConfigHttpSysteme = false;
  String UrlAReserver;
  String FiltreReservations;
  String HotePourLiaisonSni;
  TypeParamGestionServiceWindows ServiceWindows;

  // The text form: 20 values, each followed by ";" with ";" and "\" inside
  // a value escaped by "\": the tag "CAW3"; the Booleans as "-1" or "0";
  // Affichages as two upper-case hexadecimal digits; the action by its value
  // name ("GASW_Creation"); the dependencies joined the same way into the
  // last value.
  String EnChaine() const;
  // The record of a text form. Raises Exception "Paramètre incorrect" for
  // another count of values, another tag, Affichages naming other pages than
  // the two, or an action name that is none of the enumeration's;
  // "Chaîne de caractères tronquée" for a text cut short; EConvertError for a
  // Boolean or a hexadecimal value that does not read.
  static TypeParamConfigAdminWindows DepuisChaine(StringView ATexte);

  friend bool operator==(const TypeParamConfigAdminWindows&, const TypeParamConfigAdminWindows&) = default;
};

}  // namespace ql
