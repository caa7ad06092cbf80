// The controller's service through which the console reads and edits the
// delegation configurations: a thin layer over the holder
// (IGestionDelegationDAuthentification).
//
//   CreerService<TServiceASGestionDelegationsAuthentifications>(liste, fournisseurSession, gestionDelegation);
//
// GetInfos gives the certificate's thumbprint, whether forced entity ids are
// managed, and one description per protocol in the order CAS,
// WS-Federation, EduConnect (its configuration only when exactly one
// exists), SAML. A creation stores a new configuration (random identifier,
// the protocol's default identifier source, its name made unique within the
// protocol) and answers its identifier; a modification of an unknown
// identifier, or of a configuration of another kind, does nothing.
//
// Every operation that changes something checks first that the caller's
// session may administer the server ("Droits insuffisants", nothing
// changed); the reading ones need a session. Names of more than
// kLongueurMaxNomDelegationConsole characters, other texts (addresses,
// record fields) of more than kLongueurMaxUrl, and record lists past their
// readers' bounds are refused before anything changes. Offered to the
// administration clients only. Main thread only.
#pragma once

#include <cstddef>
#include <vector>

#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/servicesdistants/droits/NiveauAccesControleur.h"
#include "framework/authentification/I_ServiceASGestionDelegationsAuthentifications.h"
#include "framework/base/ChaineRessource.h"
#include "framework/invocation/services/ServiceInvocableAvecSession.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(ServiceASGestionDelegationsAuthentifications_RS_TexteTropLong_SD,
                  u"Le champ %s dépasse %d caractères.")
QL_RESOURCESTRING(ServiceASGestionDelegationsAuthentifications_RS_TropDeValeurs_SD,
                  u"Le champ %s contient plus de %d valeurs.")

inline constexpr size_t kLongueurMaxNomDelegationConsole = 256;

// The identifier sources new configurations of each protocol receive.
inline constexpr TGUID kIdSourceIdentifiantDefautCAS = QL_GUID("{1EA5E584-FD10-4C2E-970C-769F88922141}");
inline constexpr TGUID kIdSourceIdentifiantDefautWsFed = QL_GUID("{BFF141AD-E178-4144-A321-F3EA162CEF4C}");
inline constexpr TGUID kIdSourceIdentifiantDefautSAML = QL_GUID("{8F0CA423-039E-4522-8C2F-C308EC88EB47}");

// Reading needs a session; every change, the server's administration.
QL_DROITS_SERVICE_INVOCABLE(IServiceASGestionDelegationsAuthentifications,
    (GetInfos, DroitNiveau(nasSession)),
    (CreerParametresCas, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (ModifierParametresCas, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (CreerParametresWsFed, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (ModifierParametresWsFed, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (CreerParametresSaml, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (ModifierParametresSaml, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (AffecterEmpreinteCertificat, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (AffecterActif, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (AffecterModesDeLoginOuEspaces, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (SupprimerConfiguration, DroitNiveau(nasSession, TypeCapaciteAdministrationServeur::AdministrerServeur)),
    (GetFederationMetadata, DroitNiveau(nasSession)))

class TServiceASGestionDelegationsAuthentifications
    : public TImplemente<TServiceInvocableAvecSession, IServiceASGestionDelegationsAuthentifications> {
  QL_CLASSE(TServiceASGestionDelegationsAuthentifications, TServiceInvocableAvecSession)

 public:
  TServiceASGestionDelegationsAuthentifications(TListeProxiesServicesInvocables* AListeProxies,
                                                IPtr<IAccesseurLectureSessionCourante> AFournisseurSession,
                                                IPtr<IGestionDelegationDAuthentification> AGestionDelegation);

  void GetInfos(std::vector<uint8_t>& AEmpreinteCertificat, bool& AGereEntityIdForce,
                std::vector<IPtr<IDelegationAuthentificationAS>>& ADelegationsAuthentification) override;
  TGUID CreerParametresCas(const String& ANom, const String& AUrlDeService,
                           const TypeParamAuthCas& AParamAuthCas) override;
  void ModifierParametresCas(const TGUID& AIdParametres, const String& ANom, const String& AUrlDeService,
                             const TypeParamAuthCas& AParamAuthCas) override;
  TGUID CreerParametresWsFed(const String& ANom, const String& AUrlDeService,
                             const TypeParamAuthWsFed& AParamAuthWsFed) override;
  void ModifierParametresWsFed(const TGUID& AIdParametres, const String& ANom, const String& AUrlDeService,
                               const TypeParamAuthWsFed& AParamAuthWsFed, bool AEstEntityIdForce) override;
  TGUID CreerParametresSaml(const String& ANom, const String& AUrlDeService, const String& AUrlMetadataServeur,
                            const String& AIdentifiantUnique, bool ALoginDirect, bool ADirectToutLeTemps,
                            bool ADirectPasDeReponse) override;
  void ModifierParametresSaml(const TGUID& AIdParametres, const String& ANom, const String& AUrlDeService,
                              const String& AUrlMetadataServeur, const String& AIdentifiantUnique, bool ALoginDirect,
                              bool ADirectToutLeTemps, bool ADirectPasDeReponse) override;
  // The certificate of that SHA-1 thumbprint in the local machine's "MY"
  // store (none for an empty thumbprint or one the store lacks); a length
  // other than 0, 16, 20 or 32 raises the store's error.
  void AffecterEmpreinteCertificat(const std::vector<uint8_t>& AEmpreinteSha1) override;
  void AffecterActif(TypeDelegationAuthentification AProtocole, const TGUID& AIdParametres, bool AActif) override;
  void AffecterModesDeLoginOuEspaces(const std::vector<TypeAffectationsProtocole>& AAffectations) override;
  void SupprimerConfiguration(TypeDelegationAuthentification AProtocole, const TGUID& AIdParametres) override;
  // The document of the common entity id (forced entity ids ignored).
  String GetFederationMetadata() override;

 protected:
  void DeclarerProxies() override;

 private:
  // The administration right, then the name's and the service address's
  // lengths.
  void VerifierModification(StringView ANom, StringView AUrlDeService) const;
  // A new configuration of AProtocole, set by AParametrer, stored; its
  // identifier.
  template <class I, class F>
  TGUID CreerConfiguration(TypeDelegationAuthentification AProtocole, const TGUID& AIdSource, StringView ANom,
              StringView AUrlDeService, F&& AParametrer);
  // The configuration AIdParametres of AProtocole, when it has I: named
  // ANom, set by AParametrer, given the service address, stored.
  template <class I, class F>
  void ModifierConfiguration(TypeDelegationAuthentification AProtocole, const TGUID& AIdParametres, StringView ANom,
                StringView AUrlDeService, F&& AParametrer);

  IPtr<IGestionDelegationDAuthentification> FGestionDelegation;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
