// The permissions dialog: the accounts of an object's DACL (named by
// platform::NomCompteSid, else by their SID) with an allow and a deny box
// for each general right the object offers; an account typed by name
// (platform::SidDeNomCompte) is added, the selected one removed. "Appliquer"
// and "OK" hand the new DACL to the object (SetSecurity); a descriptor the
// object cannot give (GetSecurity's code) is reported in the dialog, which
// then starts from an empty DACL. Qt stands for the system's ACL editor.
#pragma once

#include "framework/base/ChaineRessource.h"
#include "gui/dialogues/QLAclUI.h"

class QWidget;

namespace ql {

QL_RESOURCESTRING(DialogueDroits_RS_Titre_S, u"Autorisations pour %s")
QL_RESOURCESTRING(DialogueDroits_RS_Comptes, u"Groupes ou noms d'utilisateurs :")
QL_RESOURCESTRING(DialogueDroits_RS_Ajouter, u"Ajouter...")
QL_RESOURCESTRING(DialogueDroits_RS_Supprimer, u"Supprimer")
QL_RESOURCESTRING(DialogueDroits_RS_AutorisationsPour_S, u"Autorisations pour %s")
QL_RESOURCESTRING(DialogueDroits_RS_Autoriser, u"Autoriser")
QL_RESOURCESTRING(DialogueDroits_RS_Refuser, u"Refuser")
QL_RESOURCESTRING(DialogueDroits_RS_Ok, u"OK")
QL_RESOURCESTRING(DialogueDroits_RS_Annuler, u"Annuler")
QL_RESOURCESTRING(DialogueDroits_RS_Appliquer, u"Appliquer")
QL_RESOURCESTRING(DialogueDroits_RS_SelectionnerComptes, u"Sélectionner des utilisateurs ou des groupes")
QL_RESOURCESTRING(DialogueDroits_RS_NomCompte, u"Entrez le nom de l'utilisateur ou du groupe :")
QL_RESOURCESTRING(DialogueDroits_RS_NomIntrouvable, u"Nom introuvable")
QL_RESOURCESTRING(DialogueDroits_RS_CompteInconnu_S,
                  u"Impossible de trouver un utilisateur ou un groupe nommé « %s ». Vérifiez le nom et réessayez.")
QL_RESOURCESTRING(DialogueDroits_RS_LectureImpossible_DSS,
                  u"Les autorisations actuelles ne peuvent pas être lues [0x%0:.8x] : %1:s")
QL_RESOURCESTRING(DialogueDroits_RS_EcritureImpossible_DSS,
                  u"Les autorisations ne peuvent pas être enregistrées [0x%0:.8x] : %1:s")

// Shows the dialog for AObjet (application-modal) and returns once it is
// closed.
void EditerSecurite(QWidget* AParent, ISecurityInformation& AObjet);

}  // namespace ql
