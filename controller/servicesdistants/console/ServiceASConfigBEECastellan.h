// The controller's service through which the console reads and sets the
// sent-mail base's locations (its archive folder, kept by the base's
// settings; its previous year's store folder, kept by the base's manager),
// asks whether the base is empty and rebuilds it from an archive.
//
//   CreerService<TServiceASConfigBEECastellan>(liste, fournisseurSession, configuration, gestionBase);
//
// Offered to the administration clients (kTypesClientsAdministration), a
// logged-in session each call. The two setters and InitialiserBEE first ask
// the right to configure the sent-mail base ("Droits insuffisants"
// otherwise, nothing forwarded): a rebuild destroys the current base. The
// archive InitialiserBEE names must be a regular file inside the base's
// folder or one of its archive folders ("Chemin non autorisé : %s"), so
// that a console cannot make the controller read any other file. Main
// thread only.
#pragma once

#include "controller/messagerie/I_GestionBaseBBEE.h"
#include "controller/servicesdistants/console/I_ServiceASConfigBEECastellan.h"
#include "framework/base/ChaineRessource.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(ServiceASConfigBEECastellan_RS_CheminNonAutorise_S, u"Chemin non autorisé : %s")

class TServiceASConfigBEECastellan : public TImplemente<TServiceInvocableAvecSession, IServiceASConfigBEECastellan> {
  QL_CLASSE(TServiceASConfigBEECastellan, TServiceInvocableAvecSession)

 public:
  TServiceASConfigBEECastellan(TListeProxiesServicesInvocables* AListeProxies,
                               IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                               IPtr<IConfigurationGestionBaseBBEE> AConfiguration,
                               IPtr<IGestionBaseBBEE> AGestionBase);

  void SetEmplacementArchivesBEE(const String& AEmplacement) override;
  String GetEmplacementArchivesBEE() override;
  void SetEmplacementMonofichierPrecedent(const String& AEmplacement) override;
  String GetEmplacementMonofichierPrecedent() override;
  bool LaBEEEstVide() override;
  void InitialiserBEE(const String& AChemin) override;

 protected:
  void DeclarerProxies() override;

 private:
  void VerifierDroitConfiguration() const;
  // The canonical path of AChemin when it is a regular file inside the
  // base's folder or an archive folder; raises otherwise.
  [[nodiscard]] String ArchiveAutorisee(const String& AChemin);

  IPtr<IConfigurationGestionBaseBBEE> FConfiguration;
  IPtr<IGestionBaseBBEE> FGestionBase;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
