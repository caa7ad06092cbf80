// The controller's service through which the console creates the first super
// administrator of the user base, at its first connection, and reads the
// password rules it must meet beforehand.
//
//   CreerService<TServiceASGestionUtilisateurs>(liste, fournisseurSession, gestionBase, journal);
//
// The creation goes to the user service of the current user base, which
// checks the caller's right (the first connection's administrator only) and
// that no usable super administrator exists; each creation and each failure
// is written to the operations journal ("HIST"), the failure raised again.
// The password never reaches the journal. Offered to the administration
// clients only (kTypesClientsAdministration). Main thread only, as the user
// base.
#pragma once

#include <cstdint>

#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/servicesdistants/I_ServiceASGestionUtilisateurs.h"
#include "framework/base/ChaineRessource.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(ServiceASGestionUtilisateurs_RS_CreationPremierSuperAdministrateur_SS,
                  u"Création du premier superadministrateur : %s %s")
QL_RESOURCESTRING(ServiceASGestionUtilisateurs_RS_EchecCreationPremierSuperAdministrateur_S,
                  u"Echec lors de la création du premier superadministrateur (%s)")
QL_RESOURCESTRING(ServiceASGestionUtilisateurs_RS_BaseUtilisateursAbsente, u"Aucune base utilisateurs n'est ouverte.")

class TServiceASGestionUtilisateurs : public TImplemente<TServiceInvocableAvecSession, IServiceASGestionUtilisateurs> {
  QL_CLASSE(TServiceASGestionUtilisateurs, TServiceInvocableAvecSession)

 public:
  // AGestionBase gives the current user base; AJournal is the operations
  // journal.
  TServiceASGestionUtilisateurs(TListeProxiesServicesInvocables* AListeProxies,
                                IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                IPtr<IGestionBaseUtilisateurs> AGestionBase, IPtr<IAdminJournalEvenement> AJournal);

  // The policy of GIAU_Administratif; no right asked. Raises
  // EExceptionArticleInexistant when the base has no such policy.
  void RecupererOptionsGenerationMotDePasse(int32_t& ATailleMin, TypeOptionsGenerationMotDePasse& AOptions) override;
  void CreerPremierSuperAdministrateur(const String& ANom, const String& APrenom, const TypeLoginOffusque& ALogin,
                                       const TypeMotDePasseOffusque& AMotDePasse) override;

 protected:
  void DeclarerProxies() override;

 private:
  // The current user base; "Aucune base utilisateurs n'est ouverte." when
  // none.
  TBaseXiUTI& BaseCourante() const;

  IPtr<IGestionBaseUtilisateurs> FGestionBase;
  IPtr<IAdminJournalEvenement> FJournal;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
