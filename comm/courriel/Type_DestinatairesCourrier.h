// The recipients of a printed document sent by e-mail or by postal mail
// through the postal-mail service, its postage kinds and their labels, and
// the kinds of recipient of a document, as the console shares them with the
// product's server applications.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/base/TypeInfo.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/configuration/XMLUtils.h"

namespace ql {

QL_RESOURCESTRING(Type_DestinatairesCourrier_RS_EnvoiCourant, u"Envoi Courant J+3")
QL_RESOURCESTRING(Type_DestinatairesCourrier_RS_EnvoiEconomique, u"Envoi Economique J+4")
QL_RESOURCESTRING(Type_DestinatairesCourrier_RS_LettreVerte, u"Lettre Verte J+3")
QL_RESOURCESTRING(Type_DestinatairesCourrier_RS_EcopliEconomique, u"Ecopli Economique J+4")

// The postage kinds of the postal-mail service; the integer of a value is its
// ordinal.
QL_ENUMERATION(TypeAffranchissementMailevaQuorlane, AMQL_LETTRE_GRAND_COMPTE, AMQL_ECOPLI_GRAND_COMPTE,
               AMQL_LETTRE_VERTE, AMQL_ECOPLI_ECONOMIQUE, AMQL_STD_LETTRE_PRIORITAIRE)

// The label the console shows for a postage kind (the green letter and the
// standard priority letter share theirs); empty for a value out of range.
String LibelleAffranchissementMaileva(TypeAffranchissementMailevaQuorlane AAffranchissement);

// One postal recipient; the second civility, name and first name are a
// second person at the same address.
struct TypeDestinataireMaileva {
  String Civ;
  String Nom;
  String Prenom;
  String Civ2;
  String Nom2;
  String Prenom2;
  String NomEntite;
  String AdresseLigne1;
  String AdresseLigne2;
  String AdresseLigne3;
  String AdresseLigne4;
  String CodePostal;
  String Ville;
  String Pays;
  bool Destinataire2AAfficherEnPremier = false;
  bool EnCouleur = false;
  bool AvecReduction = false;
  bool FormatPaysage = false;
  bool RectoVerso = false;
  bool PND = false;
  TypeAffranchissementMailevaQuorlane Affranchissement = AMQL_LETTRE_GRAND_COMPTE;
  uint32_t NombrePages = 0;
  String Email;
  bool AjusterAffranchissement = false;
  bool AjoutPageDeGarde = false;

  // Appends under ANoeudPere one element per field, in a fixed order: "Civ"
  // … "Ville", "Pays" only when not empty, the flags as "true"/"false", the
  // postage as its ordinal, "NPages", "Email", and last
  // "Destinataire2AAfficherEnPremier". Empty texts give empty elements.
  void SaveToXMLNode(const TNoeudDOM& ANoeudPere) const;

  bool operator==(const TypeDestinataireMaileva&) const = default;
};
QL_ARTICLE(TypeDestinataireMaileva, Civ, Nom, Prenom, Civ2, Nom2, Prenom2, NomEntite, AdresseLigne1, AdresseLigne2,
           AdresseLigne3, AdresseLigne4, CodePostal, Ville, Pays, Destinataire2AAfficherEnPremier, EnCouleur,
           AvecReduction, FormatPaysage, RectoVerso, PND, Affranchissement, NombrePages, Email,
           AjusterAffranchissement, AjoutPageDeGarde)

// One recipient of a printed document.
struct TypeDestinataireImpressionCourrier {
  int32_t GenreIndividu = 0;
  String Nom;
  uint32_t NumeroRessource = 0;
  int32_t GenreCible = 0;
  String NomCible;
  String NomClasseCible;
  uint32_t NumeroCible = 0;
  bool EnvoyerMail = false;
  uint32_t NumeroSupport = 0;
  bool PremierePagePaysage = false;
  TClasse ClassDestinataire = nullptr;
  // Not owned.
  TObject* Destinataire = nullptr;
  TypeDestinataireMaileva ChampsMaileva;

  // Every field but Destinataire and ChampsMaileva equal (texts compared
  // exactly).
  [[nodiscard]] bool Equals(const TypeDestinataireImpressionCourrier& ADestinataireImpressionCourrier) const;
};

// The kind of recipient of a document.
QL_ENUMERATION(TypeEmailDestinataire, ED_Eleve, ED_Responsable, ED_Professeur, ED_Autre, ED_Personnel, ED_RespSalle,
               ED_MaitreDeStage, ED_EleveMajeur, ED_Etablissement, ED_Aucun, ED_Inspecteur, ED_ContactEntreprise,
               ED_Utilisateur, ED_Promotion, ED_AutreEnseignant, ED_Referent, ED_Tuteur, ED_Coordinateur,
               ED_Demandeur, ED_AutreAppariteur, ED_AutrePersonnel, ED_Entreprise, ED_EtabOrigine, ED_GestMateriel,
               ED_AutreGestMateriel, ED_RespEntreprise, ED_ResponsableElevePostulant, ED_ProfesseurPrincipal,
               ED_TuteurPedagogique, ED_AccompagnantEleve, ED_OrganismeFinancement, ED_ResponsableAlternance,
               ED_ChargeContrat)

// One recipient of a document and where to send it.
struct TypeDestinataireDocument {
  TypeEmailDestinataire Genre = ED_Eleve;
  uint32_t NumeroDestinataire = 0;
  String Nom;
  String Prenom;
  String Civilite;
  String Nom2;
  String Prenom2;
  String Civilite2;
  bool EnvoyerMail = false;
  String AdresseMail;
  String Adresse1;
  String Adresse2;
  String Adresse3;
  String Adresse4;
  String CodePostal;
  String Ville;
  String Province;
  String Pays;
  int32_t Rang = 0;
  bool Destinataire2AAfficherEnPremier = false;

  bool operator==(const TypeDestinataireDocument&) const = default;
};
QL_ARTICLE(TypeDestinataireDocument, Genre, NumeroDestinataire, Nom, Prenom, Civilite, Nom2, Prenom2, Civilite2,
           EnvoyerMail, AdresseMail, Adresse1, Adresse2, Adresse3, Adresse4, CodePostal, Ville, Province, Pays, Rang,
           Destinataire2AAfficherEnPremier)

}  // namespace ql
