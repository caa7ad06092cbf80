// The configuration of one WS-Federation delegation as the controller keeps
// it: the common part of every configuration and one WS-Federation settings
// record (TypeParamAuthWsFed). The provider's federation metadata is kept up
// to date by the manager of downloaded files, as the managed file
// "federationmetadata_<Id with braces>.xml" of the data folder, and read
// again (TInterpreteurMetadataWsFed) whenever the manager reports a new
// copy: its sign-in address, claims and signing certificates, and the state
// of the metadata. The configuration describes its relying party in the
// controller's metadata document ("RoleDescriptor" of type
// fed:ApplicationServiceType).
//
// The holder stores it as an element of the settings file (the record's
// nodes after the common attributes, without the metadata data); the App
// settings service exchanges its binary form: the common part, then one
// text, a "WsFed" document holding the record without the metadata data.
//
// Threads: the holder and the update manager's notices run on the main
// thread; logins read the record, certificates and state from other
// threads. What the notices change is kept under one lock, and readers take
// copies; the manager and the metadata file are never touched under it.
//
// Safe form: a metadata address that is not https is refused when it is set
// (SetParamAuthWsFed, CopierDepuis) and never given to the manager when read
// from the settings file: a metadata document fetched in clear could replace
// the provider's signing certificates.
#pragma once

#include <vector>

#include "controller/delegation/saml/I_FournisseurUrlSecondaires.h"
#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/delegation/cadre/ParametresDelegationAuthentification.h"
#include "controller/delegation/wsfed/I_ParametresDelegationWsFed.h"
#include "controller/miseajour/I_GestionnaireMiseAjourFichiers.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/base/Classe.h"
#include "platform/boucle/AnnotationsThreads.h"

namespace ql {

QL_RESOURCESTRING(ImplParametresDelegationWsFed_RS_DocumentWsFedIncorrect, u"Document WsFed incorrect")
QL_RESOURCESTRING(ImplParametresDelegationWsFed_RS_UrlMetadataNonHttps_S,
                  u"L'adresse des métadonnées Ws-Federation doit être en https : %s")

// The name a configuration created without one receives.
inline constexpr char16_t kNomParDefautParametresDelegationWsFed[] = u"ADFS";
// The managed file of a configuration, with its Id in braces.
inline constexpr char16_t kModeleFichierMetadataWsFed[] = u"federationmetadata_%s.xml";

class TParametresDelegationWsFed;

// The relying party's role descriptor (type fed:ApplicationServiceType)
// under ANoeudPere: the key descriptor of ACertificat (none when nil), the
// record's claim URIs as requested claims, and one passive requestor
// endpoint per address of APointsAcces.
void AjouterRoleDescriptorWsFed(const platform::TNoeudXml& ANoeudPere, const TypeParamAuthWsFed& AParamAuthWsFed,
                                const std::vector<String>& APointsAcces, const IPtr<ICertificat>& ACertificat);
// A "KeyDescriptor" of use "encryption" holding ACertificat.
void AjouterDescripteurCleWsFed(const platform::TNoeudXml& ANoeudPere, const IPtr<ICertificat>& ACertificat);

// Forwards the update manager's notices to its configuration until the
// configuration cuts it.
class TAbonneMiseAJourParametresWsFed : public TImplemente<TObjetInterfacable, INotifMiseAJourFichier> {
  QL_CLASSE(TAbonneMiseAJourParametresWsFed, TObjetInterfacable)

 public:
  explicit TAbonneMiseAJourParametresWsFed(TParametresDelegationWsFed* AParametres)
      : TImplemente(true), FParametres(AParametres) {}

  void SurReponse(const TGUID& AIdentifiant, bool AAMettreAJour) override;
  // A failed download changes nothing.
  void SurErreur(const TGUID&, StringView) override {}
  void Couper();

 private:
  platform::TMutex FVerrou;
  TParametresDelegationWsFed* FParametres QL_GARDE_PAR(FVerrou);
};

class TParametresDelegationWsFed
    : public TImplemente<TParametresDelegationAuthentification, IParametresDelegationAuthentificationWsFed,
                         IAlimentationMetadata> {
  QL_CLASSE(TParametresDelegationWsFed, TParametresDelegationAuthentification)

 public:
  // The record empty, the protocol daWsFed; subscribes to the update
  // manager (may be nil, as may the special folders: then no file is
  // managed).
  // AFournisseurUrlSecondaires: the secondary servers' reply addresses the
  // metadata also publish (nil: none).
  TParametresDelegationWsFed(IPtr<IGenreEspaceAdaptateur> AAdaptateur, IPtr<IDossierSpecial> ADossierSpecial,
                             IPtr<IGestionnaireMiseAjourFichiers> AGestionnaireMiseAjourFichiers,
                             IPtr<IFournisseurUrlSecondaires> AFournisseurUrlSecondaires = nullptr);
  ~TParametresDelegationWsFed() override;

  // ---- IParametresDelegationAuthentificationWsFed ----
  TypeParamAuthWsFed GetParamAuthWsFed() override;
  // A new metadata address (refused unless https) sets scs_EnCours and asks
  // one download; clearing it gives scs_Inconnu and no sign-in address,
  // claim or certificate.
  void SetParamAuthWsFed(const TypeParamAuthWsFed& AParamAuthWsFed) override;
  std::vector<IPtr<ICertificat>> GetCertificatsSignature() override;
  TypeStatutContactServeur GetStatutMetadata() override;
  void Reserve() override {}

  // ---- IFSTout ----
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // Refuses (EReadError) a text that is not one "WsFed" document.
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

  // ---- IParametresDelegationAuthentification ----
  // The base's, then the managed file is declared for the Id.
  void Initialiser(const TGUID& AIdParametres, StringView ANom, const TGUID& AIdSourceIdentifiant) override;
  bool GetAccesInviteSansDelegation() override;
  void SetAccesInviteSansDelegation(bool AValeur) override;
  // With AComplet, the record's nodes (without the metadata data) follow
  // the common part.
  void EcrireXML(const platform::TNoeudXml& ANoeud, bool AComplet) override;
  // The record from the same element; in version 2 of the settings the
  // active flag is its "Actif" child. An older "EntityId" becomes an
  // entity-id decoration. An https metadata address is given to the
  // manager, and its copy in use, if any, read.
  [[nodiscard]] bool LireXML(const platform::TNoeudXml& ANoeud, int32_t AVersion) override;
  bool EstLoginDirect() override;
  // Same settings; each profile's filter compared as a set of the same size.
  [[nodiscard]] bool EstIdentique(const IPtr<IParametresDelegationAuthentification>& AAutre) override;
  // The same metadata address.
  [[nodiscard]] bool Correspond(const IPtr<IParametresDelegationAuthentification>& AAutre) override;
  // The source's record (refused, changing nothing, when its new metadata
  // address is not https); the download asked again and the copy read.
  void CopierDepuis(const IPtr<IParametresDelegationAuthentification>& ASource) override;
  // Withdraws the managed file and deletes the local copy.
  void LibererRessources() override;

  // ---- IAlimentationMetadata ----
  void AlimenterMetadata(const platform::TNoeudXml& ANoeudPere, const IPtr<ICertificat>& ACertificat) override;

  // The update manager reported the configuration's file (main thread).
  void SurReponseMiseAJour(bool AAMettreAJour);
  // The local copy last given by the manager.
  String GetFichierMetadata();

 protected:
  void DeclarerInstanciateur(const IPtr<IMetaInfoClasse>& AMetaInfo) override;

 private:
  void DeclarerFichierGere();
  // Re-reads the local copy (outside the lock) and takes its values.
  void ChargerMetadata();
  // Gives the manager the one address and asks a download now.
  void DemanderTelechargement(StringView AUrl);

  const IPtr<IDossierSpecial> FDossierSpecial;
  const IPtr<IFournisseurUrlSecondaires> FFournisseurUrlSecondaires;
  const IPtr<IGestionnaireMiseAjourFichiers> FGestionnaire;
  IPtr<TAbonneMiseAJourParametresWsFed> FAbonne;
  platform::TMutex FVerrou;
  TypeParamAuthWsFed FParamAuthWsFed QL_GARDE_PAR(FVerrou);
  std::vector<IPtr<ICertificat>> FCertificatsSignature QL_GARDE_PAR(FVerrou);
  String FFichierMetadata QL_GARDE_PAR(FVerrou);
  TypeStatutContactServeur FStatutMetadata QL_GARDE_PAR(FVerrou) = scs_Inconnu;
};

}  // namespace ql
