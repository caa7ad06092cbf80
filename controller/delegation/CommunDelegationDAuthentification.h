// The delegation holder (IGestionDelegationDAuthentification) without the
// notifications to the product's web servers, which its master subclass
// adds (GestionDelegationDAuthentificationMaitre.h).
//
// It reads the section "DelegationDAuthentification" (versions 2 and 3; any
// other is ignored and replaced at the next save) when it is created, and
// writes it whole, as version 3, after every change: the common parameters
// first, then one "Parametres" element per configuration in list order. A
// save that fails is journalled with its message and raised; the change
// stays in memory. Its lines go to the delegation journal, indented under
// "Lecture de la persistance" and "Ecriture de la persistance".
//
// Rules it keeps: no stored configuration has the protocol daAucune; one
// configuration per protocol and identifier (storing another replaces it);
// names unique per protocol when added; every configuration of a protocol
// has the same login modes and spaces; one live delegation per client kind
// and configuration, made only by AppliquerChangementsAChaud or
// InstancierDelegation. Given the manager of downloaded files, a hot
// application does not refuse a SAML or WS-Federation configuration whose
// metadata are still being fetched: that delegation waits for them
// (AttenteMetadataDelegations.h, journalled in the delegation journal).
//
// Main thread only, as its callers (the consoles' and applications'
// services, the login services).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "controller/delegation/AttenteMetadataDelegations.h"
#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/delegation/I_GestionSourcesIdentifiantsDelegation.h"
#include "controller/journaux/JournalAppels.h"
#include "framework/authentification/I_GenreEspaceAdaptateur.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/I_Journal.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(CommunDelegationDAuthentification_RS_LecturePersistance, u"Lecture de la persistance")
QL_RESOURCESTRING(CommunDelegationDAuthentification_RS_LectureParametrage_SSS,
                  u"Lecture du paramétrage %0:s (%1:s) de type %2:s")
QL_RESOURCESTRING(CommunDelegationDAuthentification_RS_MiseAJourUrlDeService_SSSS,
                  u"Mise à jour url de service %0:s de %1:s (%2:s) type %3:s")
QL_RESOURCESTRING(CommunDelegationDAuthentification_RS_EcriturePersistance, u"Ecriture de la persistance")
QL_RESOURCESTRING(CommunDelegationDAuthentification_RS_SetParametresDelegation_SSS,
                  u"SetParametresDelegation (%0:s, %1:s, %2:s)")
QL_RESOURCESTRING(CommunDelegationDAuthentification_RS_SuppressionParametres_SS, u"Suppression parametres (%0:s, %1:s)")
QL_RESOURCESTRING(CommunDelegationDAuthentification_RS_SetCertificat, u"SetCertificat")
QL_RESOURCESTRING(CommunDelegationDAuthentification_RS_SetUrlPubliqueModele_SS, u"SetUrlPubliqueModele %s : %s")
QL_RESOURCESTRING(CommunDelegationDAuthentification_RS_ProtocoleSansParametres_S,
                  u"Aucun paramétrage de délégation pour le protocole %s")

// The settings section the holder owns, and the version it writes.
inline constexpr char16_t kSectionDelegationDAuthentification[] = u"DelegationDAuthentification";
inline constexpr char16_t kElementParametresDelegation[] = u"Parametres";
inline constexpr int32_t kVersionSectionDelegation = 3;

// AParametres's service address becomes AUrl (lower-cased), its decoration
// added when missing.
void DonnerUrlDeService(const IPtr<IParametresDelegationAuthentification>& AParametres, StringView AUrl);

class TCommunDelegationDAuthentification : public TImplemente<TObjetInterfacable, IGestionDelegationDAuthentification> {
  QL_CLASSE(TCommunDelegationDAuthentification, TObjetInterfacable)

 public:
  // One live delegation.
  struct TypeDelegation {
    TypeDelegationClient TypeClient = dcLourd;
    TypeDelegationAuthentification Protocole = daAucune;
    TGUID IdParametres{};
    IPtr<IDelegationAuthentification> Delegation;
  };

  // Reads the section of APersistance (nil: a holder in memory, nothing
  // read or written). AGenreEspaceAdaptateur is
  // handed to every configuration read (nil in the controller). Raises
  // what the reading raises (a malformed stored GUID).
  TCommunDelegationDAuthentification(IPtr<IPersistanceParametresApplicatif> APersistance, IPtr<ICustomJournal> AJournal,
                                     IPtr<IGenreEspaceAdaptateur> AGenreEspaceAdaptateur,
                                     IPtr<IGestionSourcesIdentifiantsDelegation> ASources);

  IPtr<ICertificat> GetCertificat() override;
  void SetCertificat(IPtr<ICertificat> ACertificat) override;
  std::vector<uint8_t> GetEmpreinteCertificat() override;
  String GetUrlPubliqueModele(TypeDelegationAuthentification AProtocole) override;
  void SetUrlPubliqueModele(TypeDelegationAuthentification AProtocole, StringView AUrl) override;
  TypeModesDeLogin GetModesDeLoginSupportes(TypeDelegationAuthentification AProtocole) override;
  TypeOrdinauxEspaces GetEspacesSupportes(TypeDelegationAuthentification AProtocole) override;
  String GetEntityId() override;
  bool GetGereEntityIdForce() override;
  void SetGereEntityIdForce(bool AValeur) override;
  void Abonner(const IPtr<INotifDelegationDAuthentification>& AAbonne) override;
  void Desabonner(const IPtr<INotifDelegationDAuthentification>& AAbonne) override;
  [[nodiscard]] IPtr<IParametresDelegationAuthentification> ChercherParametresCorrespondants(
      const IPtr<IParametresDelegationAuthentification>& AParametres) override;
  [[nodiscard]] IPtr<IParametresDelegationAuthentification> CreerParametres(TypeDelegationAuthentification AProtocole,
                                                                            const TGUID& AIdParametres, StringView ANom,
                                                                            const TGUID& AIdSourceIdentifiant,
                                                                            StringView AUrlDeService) override;
  [[nodiscard]] IPtr<IParametresDelegationAuthentification> GetParametresActifs(
      TypeDelegationAuthentification AProtocole) override;
  [[nodiscard]] TListeParametresDelegation GetParametresDeProtocole(TypeDelegationAuthentification AProtocole) override;
  [[nodiscard]] TListeParametresDelegation GetTousLesParametres() override;
  [[nodiscard]] IPtr<IParametresDelegationAuthentification> GetParametres(TypeDelegationAuthentification AProtocole,
                                                                          const TGUID& AIdParametres) override;
  [[nodiscard]] IPtr<IDelegationAuthentification> GetDelegation(TypeDelegationClient ATypeClient,
                                                                TypeDelegationAuthentification AProtocole) override;
  [[nodiscard]] IPtr<IDelegationAuthentification> GetDelegationDeProtocole(TypeDelegationClient ATypeClient,
                                                                           TypeDelegationAuthentification AProtocole,
                                                                           const TGUID& AIdParametres) override;
  [[nodiscard]] IPtr<IDelegationAuthentification> GetDelegationDeParametres(TypeDelegationClient ATypeClient,
                                                                            const TGUID& AIdParametres) override;
  [[nodiscard]] IPtr<IDelegationAuthentification> GetDelegationPourEspace(TypeOrdinalEspace AEspace) override;
  void InstancierDelegation(TypeDelegationClient ATypeClient,
                            const IPtr<IParametresDelegationAuthentification>& AParametres,
                            bool AVerificationSeule) override;
  void SupprimerDelegations(TypeDelegationClient ATypeClient) override;
  [[nodiscard]] TListeDelegations GetDelegations(TypeDelegationClient ATypeClient,
                                                 TypeProtocolesDelegation AProtocoles) override;
  [[nodiscard]] String NomUnique(TypeDelegationAuthentification AProtocole, StringView ANom) override;
  void AffecterActif(TypeDelegationAuthentification AProtocole, const TGUID& AIdParametres, bool AActif) override;
  void AffecterModesDeLoginOuEspaces(const std::vector<TypeAffectationsProtocole>& AAffectations) override;
  TGUID AjouterParametres(const IPtr<IParametresDelegationAuthentification>& AParametres, bool ACopier) override;
  void SetParametresDelegation(const IPtr<IParametresDelegationAuthentification>& AParametres) override;
  void SupprimerParametres(TypeDelegationAuthentification AProtocole, const TGUID& AIdParametres) override;
  [[nodiscard]] String GetMetadataFederation(const TGUID& AIdParametres) override;
  void AppliquerChangementsAChaud() override;
  [[nodiscard]] String GenererEntityId() override;

  IPtr<IGestionSourcesIdentifiantsDelegation> GetSources() const { return FSources; }
  // The manager that brings the providers' metadata (nil: nothing waits).
  void SetGestionnaireMiseAJourFichiers(IPtr<IGestionnaireMiseAjourFichiers> AGestionnaire);
  // The configurations whose delegation of that client kind, asked by a
  // hot application, awaits their metadata.
  [[nodiscard]] std::vector<TGUID> DelegationsEnAttente(TypeDelegationClient ATypeClient) const;
  // The live delegations, in order.
  const std::vector<TypeDelegation>& Delegations() const { return FDelegations; }
  // Notes "SupprimerDelegations(<client kind ordinal>)", for the tests of
  // the composition root's stop.
  const std::vector<std::string>& Appels() const { return FAppels.Appels(); }
  TJournalAppels& JournalAppels() { return FAppels; }

 protected:
  // A new configuration made by the factory; the identifier sources are
  // told its name and source. Raises without a parameter instantiator.
  virtual IPtr<IParametresDelegationAuthentification> NouveauxParametres(TypeDelegationAuthentification AProtocole,
                                                                         const TGUID& AIdParametres, StringView ANom,
                                                                         const TGUID& AIdSourceIdentifiant);
  // Writes the whole section and saves the file; a failure is journalled
  // with its message and raised again.
  void Sauver();
  void Journaliser(StringView ALigne);
  const IPtr<ICustomJournal>& Journal() const { return FJournal; }

 private:
  // The configuration gets the certificate decoration (when missing) and
  // the common certificate; nothing without a certificate.
  void DonnerCertificat(const IPtr<IParametresDelegationAuthentification>& AParametres);
  void Lire();
  // The index of the configuration of that protocol and identifier; -1.
  int32_t IndiceParametres(TypeDelegationAuthentification AProtocole, const TGUID& AIdParametres) const;

  IPtr<IPersistanceParametresApplicatif> FPersistance;
  IPtr<IGenreEspaceAdaptateur> FGenreEspaceAdaptateur;
  std::vector<TypeDelegation> FDelegations;
  std::vector<IPtr<INotifDelegationDAuthentification>> FAbonnes;
  IPtr<IParametresCommunDelegationAuthentification> FCommun;
  TListeParametresDelegation FParametres;
  bool FEcritureComplete = true;
  IPtr<ICustomJournal> FJournal;
  IPtr<IGestionSourcesIdentifiantsDelegation> FSources;
  TJournalAppels FAppels{"Delegation"};
  std::unique_ptr<TAttenteMetadataDelegations> FAttenteMetadata;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
