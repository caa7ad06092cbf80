// The App service of delegation settings (IServiceParametrageDelegation),
// over the delegation holder: the product's server applications push the
// configurations they need and read the controller's and the common
// parameters; configurations cross by value, in their binary form followed
// by their protocol's settings. Its notification is
// controller/delegation/I_NotifCSParametrageDelegation.h.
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
#include "controller/delegation/I_NotifCSParametrageDelegation.h"
#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/base/ChaineRessource.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "framework/traces/I_Journal.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(ServiceParametrageDelegation_RS_ConfigurationIntrouvable,
                  u"Configuration de délégation d'authentification introuvable")
QL_RESOURCESTRING(ServiceParametrageDelegation_RS_AppelEcriture_SSSSS,
                  u"ParametrageDelegation.%0:s (%1:s, %2:s) par la session %3:s de l'interlocuteur %4:s")

struct IServiceParametrageDelegation : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{2A3A1AB3-5772-4532-84AD-B94B475C43AF}");

  // The controller's configuration equivalent to AParametres: created
  // under its identifier when none corresponds, updated when the one that
  // does is inactive and differs, never changed when it is active.
  virtual IPtr<IParametresDelegationAuthentification> VerifierParametresV1(
      const IPtr<IParametresDelegationAuthentification>& AParametres) = 0;
  // The configuration of that protocol and identifier (nil when none) and
  // whether it is active.
  virtual IPtr<IParametresDelegationAuthentification> VerifierParametresV2(TypeDelegationAuthentification AProtocole,
                                                                           const TGUID& AIdentifiant,
                                                                           bool& AActif) = 0;
  // Stores a copy under a unique name; its identifier.
  virtual TGUID AjouterParametres(const IPtr<IParametresDelegationAuthentification>& AParametres) = 0;
  // The stored configuration of the same protocol and identifier takes the
  // name and the settings of AParametres; raises "Configuration de
  // délégation d'authentification introuvable" when there is none.
  virtual void ModifierParametres(const IPtr<IParametresDelegationAuthentification>& AParametres) = 0;
  // One configuration or nil.
  virtual IPtr<IParametresDelegationAuthentification> GetParametresDeProtocole(
      TypeDelegationAuthentification AProtocole, const TGUID& AIdentifiant) = 0;
  virtual TArrayParametresDelegationAuthentification RecupererTousLesParametres() = 0;
  // Removes it; the answer is always empty.
  virtual TArrayParametresDelegationAuthentification SupprimerParametres(TypeDelegationAuthentification AProtocole,
                                                                         const TGUID& AIdParametres) = 0;
  // A copy of the common parameters: certificate, forced-entity flag,
  // entity id and the five templates.
  virtual IPtr<IParametresCommunDelegationAuthentification> RecupererConfigurationCommune() = 0;
};
QL_SERVICE_INVOCABLE(IServiceParametrageDelegation, (VerifierParametresV1, "AParametres"),
                     (VerifierParametresV2, "AProtocole, AIdentifiant, out AActif"), (AjouterParametres, "AParametres"),
                     (ModifierParametres, "AParametres"), (GetParametresDeProtocole, "AProtocole, AIdentifiant"),
                     (RecupererTousLesParametres), (SupprimerParametres, "AProtocole, AIdParametres"),
                     (RecupererConfigurationCommune))
// Only the product's server processes, the application and an
// administrator's console: a configuration names the provider whose answer
// logs a user in (AccesProcessusServeur.h).
QL_DROITS_SERVICE_INVOCABLE(IServiceParametrageDelegation,
    (VerifierParametresV1, DroitNiveau(nasProcessusServeur)),
    (VerifierParametresV2, DroitNiveau(nasProcessusServeur)),
    (AjouterParametres, DroitNiveau(nasProcessusServeur)),
    (ModifierParametres, DroitNiveau(nasProcessusServeur)),
    (GetParametresDeProtocole, DroitNiveau(nasProcessusServeur)),
    (RecupererTousLesParametres, DroitNiveau(nasProcessusServeur)),
    (SupprimerParametres, DroitNiveau(nasProcessusServeur)),
    (RecupererConfigurationCommune, DroitNiveau(nasProcessusServeur)))

// The service's description: its reading operations carry
// kAutorisationsParametrageDelegation; both sides make their proxies from it.
IPtr<TInfoServiceInvocable> InfoServiceParametrageDelegation();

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

}  // namespace ql
