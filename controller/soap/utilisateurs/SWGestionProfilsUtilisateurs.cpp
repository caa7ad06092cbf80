/*
 * Merges a profile file into the user base for a SOAP call: the requested path is checked first,
 * then handed to the file layer's import, whose false result becomes an exception.
 */
#include "controller/soap/utilisateurs/SWGestionProfilsUtilisateurs.h"

#include "controller/soap/utilisateurs/CheminImportProfils.h"
#include "controller/soap/utilisateurs/SWGestionUtilisateurs.h"
#include "framework/base/Exception.h"

namespace ql {

// Served over SOAP only: the declaration links to nothing generated.
QL_SERVICE_INVOCABLE_DECLARATION(ISWProfilsUtilisateurs)
QL_DROITS_SERVICE_INVOCABLE_DECLARATION(ISWProfilsUtilisateurs)
bool QlEnregistrerInterfaceGeneree(const ISWProfilsUtilisateurs*) { return false; }

void TSWGestionProfilsUtilisateurs::AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants) {
  DefinirClassVar(AComposants, {ComposantRequis<IGestionNetBaseUtilisateurs>(AExtensions)});
}

void TSWGestionProfilsUtilisateurs::FusionnerFichierProfils(const String& AFichierProfil) {
  // Dereferenced without a null test: AffecterClassVar must have run first, since it registers
  // this component as required.
  IGestionNetBaseUtilisateurs& fichier = *Composants().GestionNetBaseUtilisateurs;
  // The import folder is the one held by TSWGestionUtilisateurs, so its SetDossierImport governs
  // this port too. Import from the returned chemin, not from AFichierProfil, so that the path
  // checked is the path read.
  const String chemin = CheminImportProfilsAutorise(AFichierProfil, TSWGestionUtilisateurs::GetDossierImport(),
                                                    fichier.GetCheminFichier());
  // Without the security policies.
  if (!fichier.ImporterFichier(chemin, false))
    throw Exception(ChargerChaineRessource(SWGestionProfilsUtilisateurs_RS_EchecFusion));
}

}  // namespace ql
