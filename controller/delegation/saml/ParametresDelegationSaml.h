// The configuration of one SAML 2.0 delegation as the controller keeps it:
// the common part of every configuration, the address of the identity
// provider's metadata and the login options. A local copy of the metadata,
// the managed file "saml_{Id}.xml" of the data folder, is kept up to date by
// the manager of downloaded files; each new copy is read again (single sign-on
// address, signing certificates, claims, the provider's entityID).
//
// The metadata carry the certificates that sign the provider's responses:
// only https addresses are taken (SetUrlMetadataServeur raises for another,
// the binary form refuses one with EConvertError, and one found in the
// settings file is kept but never fetched, the state staying scs_Erreur).
//
// The manager's notifications arrive on its thread while logins read the
// configuration on theirs: every value is kept under one lock, read values
// are swapped in whole, and the manager is never called under the lock.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/delegation/I_GestionDelegationDAuthentification.h"
#include "controller/delegation/cadre/ParametresDelegationAuthentification.h"
#include "controller/delegation/saml/I_FournisseurUrlSecondaires.h"
#include "controller/miseajour/I_GestionnaireMiseAjourFichiers.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "platform/boucle/AnnotationsThreads.h"
#include "security/delegation/I_ParametresDelegationAuthentificationSaml.h"

namespace ql {

QL_RESOURCESTRING(ParametresDelegationSaml_RS_AdresseMetadataNonSecurisee_S,
                  u"L'adresse des métadonnées SAML doit commencer par https:// : %s")

// The name of the managed file: "saml_%s.xml", the Id in braces.
[[nodiscard]] String NomFichierMetadataSaml(const TGUID& AId);

// What the configuration read of the provider beyond the Part's operations:
// the entityID its responses must name as Issuer.
struct IMetadataFournisseurSaml : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{2ACC9367-FFE3-4A7B-A782-3C7CFFFE8560}");
  virtual String GetEntityIdFournisseur() = 0;
};

// Whether AUrl may be the metadata address: empty (none), or an https URL
// (scheme in any case) with a host, at most kLongueurMaxUrl characters.
[[nodiscard]] bool AdresseMetadataSamlAdmise(StringView AUrl);

class TParametresDelegationSaml;

// The configuration's subscriber to the manager of downloaded files, until
// the configuration cuts it.
class TAbonneMiseAJourMetadataSaml : public TImplemente<TObjetInterfacable, INotifMiseAJourFichier> {
  QL_CLASSE(TAbonneMiseAJourMetadataSaml, TObjetInterfacable)

 public:
  explicit TAbonneMiseAJourMetadataSaml(TParametresDelegationSaml* AParametres)
      : TImplemente(true), FParametres(AParametres) {}

  void SurReponse(const TGUID& AIdentifiant, bool AAMettreAJour) override;
  void SurErreur(const TGUID&, StringView) override {}
  // The configuration goes: waits for a notification under way, later ones
  // do nothing.
  void Couper();

 private:
  platform::TMutex FVerrou;
  TParametresDelegationSaml* FParametres QL_GARDE_PAR(FVerrou);
};

class TParametresDelegationSaml
    : public TImplemente<TParametresDelegationAuthentification, IParametresDelegationAuthentificationSaml,
                         IMetadataFournisseurSaml, IAlimentationMetadata> {
  QL_CLASSE(TParametresDelegationSaml, TParametresDelegationAuthentification)

 public:
  // Protocol daSAML. Each service may be nil; with a manager the subscriber
  // is registered at once.
  TParametresDelegationSaml(IPtr<IGenreEspaceAdaptateur> AAdaptateur,
                            IPtr<IGestionnaireMiseAjourFichiers> AGestionnaireMiseAjourFichiers,
                            IPtr<IDossierSpecial> ADossierSpecial,
                            IPtr<IFournisseurUrlSecondaires> AFournisseurUrlSecondaires);
  // Cuts and unregisters the subscriber.
  ~TParametresDelegationSaml() override;

  // ---- IParametresDelegationAuthentificationSaml ----
  std::vector<IPtr<ICertificat>> GetCertificatsSignature() override;
  TypeStatutContactServeur GetStatutMetadata() override;
  String GetUrlLogin() override;
  std::vector<TypeClaim> GetClaims() override;
  bool GetLoginDirect() override;
  void SetLoginDirect(bool AValeur) override;
  bool GetLoginDirectToutLeTemps() override;
  void SetLoginDirectToutLeTemps(bool AValeur) override;
  bool GetLoginDirectPasDeReponse() override;
  void SetLoginDirectPasDeReponse(bool AValeur) override;
  String GetIdentifiantUnique() override;
  void SetIdentifiantUnique(StringView AValeur) override;
  String GetUrlMetadataServeur() override;
  // Nothing for the current address. A new address (raises for one that is
  // not admitted, changing nothing) becomes the manager's only one for the
  // Id and a download is asked now, the state scs_EnCours; an empty address
  // removes the Id's addresses and clears the read values (scs_Inconnu).
  void SetUrlMetadataServeur(StringView AUrl) override;

  // ---- IMetadataFournisseurSaml ----
  String GetEntityIdFournisseur() override;

  // ---- IAlimentationMetadata ----
  // "SPSSODescriptor" with a pair of assertion consumer services (redirect,
  // then post binding) for our consumer address under the service URL, when
  // the configuration has one, then for each secondary address; with
  // ACertificat, its encryption "KeyDescriptor".
  void AlimenterMetadata(const platform::TNoeudXml& ANoeudPere, const IPtr<ICertificat>& ACertificat) override;

  // ---- IParametresDelegationAuthentification ----
  // The base's, then the managed file of the Id is declared (with the
  // manager, the special folders and a non-empty Id).
  void Initialiser(const TGUID& AIdParametres, StringView ANom, const TGUID& AIdSourceIdentifiant) override;
  bool GetAccesInviteSansDelegation() override;
  void SetAccesInviteSansDelegation(bool AValeur) override;
  bool EstLoginDirect() override { return GetLoginDirect(); }
  void EcrireXML(const platform::TNoeudXml& ANoeud, bool AComplet) override;
  [[nodiscard]] bool LireXML(const platform::TNoeudXml& ANoeud, int32_t AVersion) override;
  void CopierDepuis(const IPtr<IParametresDelegationAuthentification>& ASource) override;

  // ---- IFSTout: the base's values, then the metadata address, the login
  // address, the unique-identifier key and the four flags ----
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

  // The manager told of a download of the Id.
  void NoterReponse(bool AAMettreAJour);
  // The local copy in use; empty when none.
  String GetFichierMetadata();

 protected:
  void DeclarerInstanciateur(const IPtr<IMetaInfoClasse>& AMetaInfo) override;

 private:
  struct TValeursLues {
    String UrlLogin;
    std::vector<TypeClaim> Claims;
    std::vector<IPtr<ICertificat>> CertificatsSignature;
    TypeStatutContactServeur Statut = scs_Inconnu;
    String EntityIdFournisseur;
  };

  void DeclarerFichierGere();
  // Reads AFichier (the copy in use, or nothing) and swaps the values in.
  void RelireMetadata(StringView AFichier);
  // Gives the manager AUrl as the Id's only address; with AForcer, asks a
  // download now. Answers the copy in use.
  String ConfierAdresse(StringView AUrl, bool AForcer);

  const IPtr<IGestionnaireMiseAjourFichiers> FGestionnaireMiseAjourFichiers;
  const IPtr<IDossierSpecial> FDossierSpecial;
  const IPtr<IFournisseurUrlSecondaires> FFournisseurUrlSecondaires;
  IPtr<TAbonneMiseAJourMetadataSaml> FAbonne;

  platform::TMutex FVerrou;
  String FUrlMetadataServeur QL_GARDE_PAR(FVerrou);
  String FIdentifiantUnique QL_GARDE_PAR(FVerrou);
  bool FLoginDirect QL_GARDE_PAR(FVerrou) = false;
  bool FLoginDirectToutLeTemps QL_GARDE_PAR(FVerrou) = false;
  bool FLoginDirectPasDeReponse QL_GARDE_PAR(FVerrou) = false;
  bool FAccesInvite QL_GARDE_PAR(FVerrou) = false;
  String FFichierMetadata QL_GARDE_PAR(FVerrou);
  TValeursLues FLues QL_GARDE_PAR(FVerrou);
};

}  // namespace ql
