// The controller's service through which the console replaces the user base
// by a user-base file (ImporterUtilisateurs) or merges such a file into it
// (FusionnerUtilisateurs); the file work belongs to the user-base file
// manager.
//
//   CreerService<TServiceASImportUtilisateurs>(liste, fournisseurSession, publication, gestionBase);
//
// Every call checks, in this order, before anything is read or replaced:
// - the caller's session holds IDroitAdministrationServeur answering
//   PeutGererMiseEnService (a super administrator's), else "Droits
//   insuffisants": replacing or merging the whole base is not for every
//   console user;
// - the user base is out of service, else "Impossible d'importer les
//   utilisateurs quand le contrôleur est actif.";
// - the file name is an absolute path naming, once its links are resolved,
//   an existing regular file (no folder, device or FIFO) of at most the
//   setting TailleMaxFichierImportUtilisateursMo (256 MiB by default, read
//   when the service is made); the manager then reads that resolved path.
// After a replacement, a telephone without number keeps no dialling code.
// A merge the manager answers as failed raises "La fusion des utilisateurs
// a échoué.". Offered to the administration clients only
// (kTypesClientsAdministration). Main thread only.
#pragma once

#include <cstdint>

#include "controller/administration/I_AdministrationGestionPublication.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/servicesdistants/console/I_ServiceASImportUtilisateurs.h"
#include "framework/base/ChaineRessource.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(ServiceASImportUtilisateurs_RS_ImportImpossibleControleurActif,
                  u"Impossible d'importer les utilisateurs quand le contrôleur est actif.")
QL_RESOURCESTRING(ServiceASImportUtilisateurs_RS_FichierIncorrect_S,
                  u"Le fichier %s n'est pas un fichier existant pouvant être importé.")
QL_RESOURCESTRING(ServiceASImportUtilisateurs_RS_EchecFusion, u"La fusion des utilisateurs a échoué.")

class TServiceASImportUtilisateurs : public TImplemente<TServiceInvocableAvecSession, IServiceASImportUtilisateurs> {
  QL_CLASSE(TServiceASImportUtilisateurs, TServiceInvocableAvecSession)

 public:
  // The bounds of the setting, in MiB.
  static constexpr int32_t kTailleMaxFichierMoMin = 1;
  static constexpr int32_t kTailleMaxFichierMoMax = 256;

  TServiceASImportUtilisateurs(TListeProxiesServicesInvocables* AListeProxies,
                               IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                               IPtr<IAdministrationGestionPublication> APublication,
                               IPtr<IGestionNetBaseUtilisateurs> AGestionBase);

  void ImporterUtilisateurs(const String& ANomFichier) override;
  void FusionnerUtilisateurs(const String& ANomFichier, bool AAvecPolitiquesSecurite) override;

  int64_t GetTailleMaxFichier() const { return FTailleMaxFichier; }

 protected:
  void DeclarerProxies() override;

 private:
  // The checks every call makes first (see above); the resolved path of the
  // file.
  [[nodiscard]] String VerifierAppel(const String& ANomFichier) const;
  // Clears the dialling code of every telephone without number of the
  // current base.
  void EffacerIndicatifsSansNumero();

  IPtr<IAdministrationGestionPublication> FPublication;
  IPtr<IGestionNetBaseUtilisateurs> FGestionBase;
  int64_t FTailleMaxFichier;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
