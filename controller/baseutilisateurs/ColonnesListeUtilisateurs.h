// The columns of the console's user list and of its list of backups and
// archives: the keys under which their display settings are saved, their
// titles, hints, default widths and default visibility.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"

namespace ql {
class TXiFamilleBU_Base;
}

namespace ql {

QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_ConseilDesactive, u"Permet de désactiver un utilisateur et ainsi lui interdire de se connecter")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreCourtIdentifiantConnexion, u"Id. connexion")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreIdentifiantConnexion, u"Identifiant de connexion")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreCourtNom, u"Nom")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreCourtPrenom, u"Prénom")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreCourtCivilite, u"Civ.")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreCivilite, u"Civilité")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreCourtStatut, u"Statut")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreStatut, u"Statut de l'utilisateur")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_ConseilStatut, u"Indique si l'utilisateur peut être superadministrateur ou Administrateur de base")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreCourtMotDePasse, u"MdP")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreMotDePasse, u"Mot de passe")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreCourtEmail, u"Email")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreCourtIndicatifTelFixe, u"I. Fixe")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreIndicatifTelFixe, u"Indicatif de téléphone fixe")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreCourtTelFixe, u"Tél. Fixe")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreTelFixe, u"Téléphone fixe")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreCourtIndicatifTelPortable, u"I. Port")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreIndicatifTelPortable, u"Indicatif de téléphone portable")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreCourtTelPortable, u"Tél. port.")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreTelPortable, u"Téléphone portable")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreCourtIdentLDAP, u"Ident. LDAP")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreIdentLDAP, u"Identifiant LDAP")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreCourtIdentCAS, u"Ident. CAS")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreIdentCAS, u"Identifiant CAS")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreCourtIdentWsFed, u"Ident. WsFed")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreIdentWsFed, u"Identifiant Ws-Federation")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreCourtIdentSaml, u"Ident. SAML")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreIdentSaml, u"Identifiant Saml")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreFamille, u"Familles")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreCourtAdresse1, u"Adr.1")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreAdresse1, u"Adresse1")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreCourtAdresse2, u"Adr.2")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreAdresse2, u"Adresse2")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreCourtAdresse3, u"Adr.3")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreAdresse3, u"Adresse3")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreCourtAdresse4, u"Adr.4")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreAdresse4, u"Adresse4")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreCourtCodePostal, u"CP")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreCodePostal, u"Code postal")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreCourtVilleAdresse, u"Ville")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreCourtRegion, u"Prov.")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreRegion, u"Etat/Province/Région")
QL_RESOURCESTRING(ColonnesListeUtilisateurs_RS_TitreCourtPays, u"Pays")
// A user-list column: 0 to 24 are the fixed columns; the list numbers its
// family columns from 25 up.
using TypeColonneUtilisateur = uint8_t;

inline constexpr TypeColonneUtilisateur kColonneUtilisateurNom = 2;
inline constexpr TypeColonneUtilisateur kColonneUtilisateurFamille = 16;
inline constexpr TypeColonneUtilisateur kDerniereColonneUtilisateurFixe = 24;
// The first column the list gives to a family.
inline constexpr TypeColonneUtilisateur kPremiereColonneFamilleUtilisateur = 25;
// Family columns are created hidden, this wide.
inline constexpr int32_t kLargeurColonneFamilleUtilisateur = 200;

// The key of a fixed column; empty for any other number.
String NomColonneUtilisateur(TypeColonneUtilisateur AColonne);
// The key of the column of a family: "ColUtilisateurFamille/<Ident>".
String NomColonneFamilleUtilisateur(int32_t AIdentFamille);
// A family column of the user list.
struct TypeColonneFamilleUtilisateur {
  int32_t Colonne = 0;  // from kPremiereColonneFamilleUtilisateur up
  int32_t IdentFamille = 0;
  String Nom;           // NomColonneFamilleUtilisateur(IdentFamille)
};
// One column per family that classifies users, in the order of the family
// names, numbered from 25 up.
std::vector<TypeColonneFamilleUtilisateur> ColonnesFamillesUtilisateurs(const TXiFamilleBU_Base& AFamilles);

// The short title (list header), the title (column choice) and the hint;
// empty for a number without one.
String TitreCourtColonneUtilisateur(TypeColonneUtilisateur AColonne);
String TitreColonneUtilisateur(TypeColonneUtilisateur AColonne);
String ConseilColonneUtilisateur(TypeColonneUtilisateur AColonne);
// 50 for any number past the fixed columns.
int32_t LargeurParDefautColonneUtilisateur(TypeColonneUtilisateur AColonne);
// True for the telephone columns (8 to 11) and the address columns (17 to 24).
bool EstColonneUtilisateurMasqueeParDefaut(TypeColonneUtilisateur AColonne);
// The column of a saved key (case counts): a fixed column's key, or a family
// column's key, which gives column 16 and the family's Ident (0 when it does
// not read). Any other key leaves AColonne as the caller set it.
void ColonneUtilisateurDepuisNom(StringView ANom, TypeColonneUtilisateur& AColonne, int32_t& AIdentFamille);

// The fixed columns 0 to 24 by name.
QL_ENUMERATION(TypeColonneUtilisateurs, ColUtilisateurDesactive, ColUtilisateurIdentifiantConnexion,
               ColUtilisateurNom, ColUtilisateurPrenom, ColUtilisateurCivilite, ColUtilisateurStatut,
               ColUtilisateurMotDePasse, ColUtilisateurEmail, ColUtilisateurIndicatifTelFixe, ColUtilisateurTelFixe,
               ColUtilisateurIndicatifTelPortable, ColUtilisateurTelPortable, ColUtilisateurIdentLDAP,
               ColUtilisateurIdentCAS, ColUtilisateurIdentWsFed, ColUtilisateurIdentSaml, ColUtilisateurFamille,
               ColUtilisateurAdresse1, ColUtilisateurAdresse2, ColUtilisateurAdresse3, ColUtilisateurAdresse4,
               ColUtilisateurCodePostal, ColUtilisateurVille, ColUtilisateurRegion, ColUtilisateurPays)
static_assert(ColUtilisateurPays == kDerniereColonneUtilisateurFixe && ColUtilisateurNom == kColonneUtilisateurNom &&
              ColUtilisateurFamille == kColonneUtilisateurFamille);
// A column's title, its short title above (empty for the deactivation and
// family columns), and its description, its hint above (empty when none).
String TitreColonneUtilisateurs(TypeColonneUtilisateurs AColonne);
String DescriptionColonneUtilisateurs(TypeColonneUtilisateurs AColonne);

QL_ENUMERATION(TypeColonneSauvegardesEtArchives, ColSA_Type, ColSA_Date, ColSA_Matiere, ColSA_Modules, ColSA_Cursus,
               ColSA_Profs, ColSA_Classes, ColSA_TDS, ColSA_Options, ColSA_Groupes, ColSA_Salles, ColSA_Sites,
               ColSA_Eleves, ColSA_Responsables, ColSA_Appariteurs, ColSA_Cours, ColSA_Demandes, ColSA_Oraux,
               ColSA_Calendriers, ColSA_Familles, ColSA_ServicesEnseignement, ColSA_Programmes, ColSA_QCM,
               ColSA_Evaluations, ColSA_Devoirs, ColSA_Notes, ColSA_Appreciations, ColSA_CalendriersNotation,
               ColSA_Absences, ColSA_Retards, ColSA_Dispenses, ColSA_Stages, ColSA_Entreprises, ColSA_Contacts,
               ColSA_ModelesDocuments, ColSA_SMSTypes, ColSA_PanneauxLumineux)

class TUtilitaireColonneSauvegardesEtArchives {
 public:
  TUtilitaireColonneSauvegardesEtArchives() = delete;

  // The value's name ("ColSA_Date"): the key of the column's settings.
  static String NomColonne(TypeColonneSauvegardesEtArchives AColonne);
  // 80 for the type, 120 for the date, 70 for the others.
  static int32_t LargeurParDefaut(TypeColonneSauvegardesEtArchives AColonne);
};

}  // namespace ql
