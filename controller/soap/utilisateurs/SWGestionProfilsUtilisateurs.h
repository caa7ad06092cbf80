// TSWGestionProfilsUtilisateurs: the service class of the SOAP port
// ProfilsUtilisateurs (I_SWGestionProfilsUtilisateurs.h). One object per
// call. The merge is the user-base file layer's import (its import service
// creates and updates the file's users and groups, without the security
// policies, under the rights of the current session).
//
// Only a regular file whose resolved path lies inside the controller's
// import folder is merged (the folder RemplacerFichierProfils of the port
// GestionUtilisateurs accepts files from, CheminImportProfils.h): any other
// path answers "Chemin non autorisé : %s". A merge that the import service
// reports as failed answers "Echec de la fusion du fichier de profils"
// rather than success; errors raised on the way (a file that does not read,
// a refusal of the service) pass as they are.
//
// Main thread, as the user base.
#pragma once

#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/soap/utilisateurs/I_SWGestionProfilsUtilisateurs.h"
#include "controller/soap/SWInvokableClass.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/DictionnaireExtensions.h"

namespace ql {

QL_RESOURCESTRING(SWGestionProfilsUtilisateurs_RS_EchecFusion, u"Echec de la fusion du fichier de profils")

// The component of the port's class, required.
struct TComposantsSWGestionProfilsUtilisateurs {
  IPtr<IGestionNetBaseUtilisateurs> GestionNetBaseUtilisateurs;
};

class TSWGestionProfilsUtilisateurs final
    : public TImplemente<TSWInvokableClassAvec<TSWGestionProfilsUtilisateurs, TComposantsSWGestionProfilsUtilisateurs>,
                         ISWProfilsUtilisateurs> {
  QL_CLASSE(TSWGestionProfilsUtilisateurs, TSWInvokableClass)

 public:
  // Reads the user-base file layer; a missing one raises "Extension non
  // recensée %s". Main thread, while no call runs.
  static void AffecterClassVar(const TDictionnaireExtensions& AExtensions, TComposantsServicesSoap& AComposants);

  // ISWProfilsUtilisateurs
  void FusionnerFichierProfils(const String& AFichierProfil) override;
};

}  // namespace ql
