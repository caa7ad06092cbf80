// The App service of delegation settings, over the delegation holder, and
// the declaration of its notification to the applications.
//
//   CreerService<TServiceParametrageDelegation>(liste, fournisseurSession, holder, journalDelegation);
//
// Offered to every client kind, but every operation first passes the
// server-process gate (AccesProcessusServeur.h, declared nasProcessusServeur
// and checked again on entry): a configuration names the provider whose
// answer logs a user in, so a product client pointing one at its own server
// could forge logins. Only the product's server processes, the application
// itself and an administrator's console get through; anyone else gets
// "Droits insuffisants" and nothing changes. Each writing call (AjouterParametres,
// ModifierParametres, SupprimerParametres, a VerifierParametresV1 that
// creates or updates) is journalled in the delegation journal with its
// caller's session and interlocutor.
//
// Creating the service first asks the class metadata of every protocol
// configuration class the delegation factory makes, so that each can be
// read from a remote call before one arrives. Main thread only.
#pragma once

#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/servicesdistants/I_ServiceParametrageDelegation.h"
#include "framework/base/ChaineRessource.h"
#include "framework/invocation/services/DeclProxyNotification.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "framework/traces/I_Journal.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(ServiceParametrageDelegation_RS_ConfigurationIntrouvable,
                  u"Configuration de délégation d'authentification introuvable")
QL_RESOURCESTRING(ServiceParametrageDelegation_RS_AppelEcriture_SSSSS,
                  u"ParametrageDelegation.%0:s (%1:s, %2:s) par la session %3:s de l'interlocuteur %4:s")

class TServiceParametrageDelegation : public TImplemente<TServiceInvocableAvecSession, IServiceParametrageDelegation> {
  QL_CLASSE(TServiceParametrageDelegation, TServiceInvocableAvecSession)

 public:
  // AJournal: the delegation journal, which receives the writing calls.
  TServiceParametrageDelegation(TListeProxiesServicesInvocables* AListeProxies,
                                IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                IPtr<IGestionDelegationDAuthentification> AGestionDelegation,
                                IPtr<ICustomJournal> AJournal);

  IPtr<IParametresDelegationAuthentification> VerifierParametresV1(
      const IPtr<IParametresDelegationAuthentification>& AParametres) override;
  IPtr<IParametresDelegationAuthentification> VerifierParametresV2(TypeDelegationAuthentification AProtocole,
                                                                   const TGUID& AIdentifiant, bool& AActif) override;
  TGUID AjouterParametres(const IPtr<IParametresDelegationAuthentification>& AParametres) override;
  void ModifierParametres(const IPtr<IParametresDelegationAuthentification>& AParametres) override;
  IPtr<IParametresDelegationAuthentification> GetParametresDeProtocole(TypeDelegationAuthentification AProtocole,
                                                                       const TGUID& AIdentifiant) override;
  TArrayParametresDelegationAuthentification RecupererTousLesParametres() override;
  TArrayParametresDelegationAuthentification SupprimerParametres(TypeDelegationAuthentification AProtocole,
                                                                 const TGUID& AIdParametres) override;
  IPtr<IParametresCommunDelegationAuthentification> RecupererConfigurationCommune() override;

  // Asks GetMetaInfoClasse of the configuration class of every protocol
  // with a parameter instantiator.
  static void DeclarerClassesParametres();

 protected:
  void DeclarerProxies() override;

 private:
  // The server-process gate, then a configuration given (refused when nil).
  void Verifier(const IPtr<IParametresDelegationAuthentification>* AParametres = nullptr) const;
  void JournaliserEcriture(StringView AOperation, TypeDelegationAuthentification AProtocole, const TGUID& AId) const;

  IPtr<IGestionDelegationDAuthentification> FGestionDelegation;
  IPtr<ICustomJournal> FJournal;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

// The notification of delegation changes to the applications, offered to
// every client kind under the option value 256.
class TNotifieurParametrageDelegation : public TDeclProxyNotification {
 public:
  using TDeclProxyNotification::TDeclProxyNotification;

 private:
  void DefinirProxies() override;
};

}  // namespace ql
