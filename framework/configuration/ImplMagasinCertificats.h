// Certificates and certificate stores over platform/chiffrement/MagasinCertificats: the
// local machine's stores in the maker's folder under the data root, the
// user's under the user's configuration folder, one sub-folder a store; a
// store imported from a PKCS#12 container lives in memory.
//
// The keys of an imported container stay in memory with oscProcessus; with
// oscUtilisateur or oscOrdinateur they are also written, with their
// certificate, into the key store kMagasinClesPrivees of the user or of the
// machine (files of mode 0600), and the imported certificates use them
// there. Containers and DER certificates from outside are bounded by
// platform::kTailleMaxFichierCertificat.
//
// The process-wide cryptographic interface mode (DefinirModeApiCryptographique)
// keeps the rules of the older interface at kModeApiCryptoApiSeule: Signer
// takes only SHA-1 and SHA-256, RSA padding follows the older flags
// (CRYPT_OAEP: OAEP with SHA-1, else PKCS#1), and failures name the older
// calls.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql::platform {
class TCertificatX509;
class TMagasinCertificatsFichiers;
}  // namespace ql::platform

namespace ql {

QL_RESOURCESTRING(ImplMagasinCertificats_RS_OuvertureImpossible_SDS,
                  u"Impossible d'ouvrir le magasin de certificats \"%0:s\" [0x%1:.8x] : %2:s")
QL_RESOURCESTRING(ImplMagasinCertificats_RS_OuverturePfxImpossible_DSS,
                  u"Impossible d'ouvrir le magasin de certificats [0x%0:.8x] : %1:s")
QL_RESOURCESTRING(ImplMagasinCertificats_RS_ChargementImpossible_DSS,
                  u"Impossible de charger le certificat [0x%0:.8x] : %1:s")

// Where the private keys of an imported PKCS#12 container are kept.
enum TypeOptionStockageClesPriveesPfx : uint8_t { oscOrdinateur, oscUtilisateur, oscProcessus };

// The store that keeps the persisted keys of imported containers.
inline constexpr char16_t kMagasinClesPrivees[] = u"CLESPRIVEES";

// The cryptographic interface modes.
inline constexpr uint8_t kModeApiCngPrefere = 0;
inline constexpr uint8_t kModeApiCngPermis = 1;
inline constexpr uint8_t kModeApiCryptoApiSeule = 2;

// Sets the process-wide mode (0 at start); written once at start, and by
// tests, which put it back.
void DefinirModeApiCryptographique(uint8_t AMode);
uint8_t ModeApiCryptographique();

// The folder of a store: "Certificats/<NAME>" (the name in upper case) in
// the maker's folder of the data root, or of the user's configuration folder.
String DossierMagasinCertificats(StringView ANom, bool AMachineLocale);

// The store of that name, of the local machine or of the current user. The
// system's stores (MY, ROOT, CA, TRUST...) always exist; another must have
// its folder. Raises ImplMagasinCertificats_RS_OuvertureImpossible_SDS when
// it cannot be opened (a name of other characters than letters, digits, "_"
// and "-" included).
IPtr<IMagasinCertificats> OuvrirMagasinCertificats(StringView ANom, bool AMachineLocale);

// The system certificates of the store ANom of the local machine, then of
// the current user (trust anchors and intermediates for chains and TLS); a
// store that cannot be opened gives none.
std::vector<std::shared_ptr<const platform::TCertificatX509>> ContextesDesMagasins(StringView ANom);

// A certificate over the system's one. AProprietaire 1 (the only value the
// callers pass) keeps the certificate alive with the interface, whatever
// becomes of the chain or store it came from.
IPtr<ICertificat> CertificatDepuisContexte(std::shared_ptr<const platform::TCertificatX509> AContexte,
                                          uint32_t AProprietaire);

// The certificate of DER bytes; raises "Impossible de charger le certificat
// [...]" for bytes over the bound (before parsing) or that are not one
// certificate.
IPtr<ICertificat> CertificatDepuisOctets(const std::vector<uint8_t>& AOctets);

// The store of a PKCS#12 container's certificates, the one of its key first.
// The password is clear only for the call. Raises "Impossible d'ouvrir le
// magasin de certificats [0x...] : ..." for a wrong password (0x00000056),
// bytes over the bound or that are no container. AExportable is accepted
// for the callers' sake: keys are never exported by the system.
IPtr<IMagasinCertificats> ImporterMagasinPfx(const std::vector<uint8_t>& AOctets,
                                            const TypeMotDePasseOffusque& AMotDePasse,
                                            TypeOptionStockageClesPriveesPfx AStockage, bool AExportable);

// The certificate of that thumbprint in the store ANom, when it has every
// key usage of AUsagesCle (kUsageCle*); nil for an empty thumbprint.
IPtr<ICertificat> CertificatParEmpreinteDansMagasin(StringView ANom, const std::vector<uint8_t>& AEmpreinte,
                                                   uint32_t AUsagesCle, bool AMachineLocale);
// The same by issuer and serial number (least significant byte first); nil
// for an empty issuer or serial number.
IPtr<ICertificat> CertificatParEmetteurEtNumeroSerie(StringView ANom, StringView AEmetteur,
                                                    const std::vector<uint8_t>& ANumeroSerie, uint32_t AUsagesCle,
                                                    bool AMachineLocale);

class THlpCertificat {
 public:
  // In the local machine's "MY" store; nil for an empty thumbprint.
  static IPtr<ICertificat> CertificatParEmpreinte(const std::vector<uint8_t>& AEmpreinte);
  // Empreinte of the certificate; empty without certificate.
  static std::vector<uint8_t> EmpreinteDeCertificat(const IPtr<ICertificat>& ACertificat, uint32_t AAlgorithme);
};

// The DER of a text name (X509_ASN_ENCODING; CERT_X500_NAME_STR or
// CERT_OID_NAME_STR, with CERT_NAME_STR_REVERSE_FLAG to encode in the text's
// order; by default the last part first, so that the text NomSujet writes
// gives back the certificate's name). Raises "Impossible d'obtenir le nom du
// certificat (CertStrToName, ...)" for a text it cannot read.
std::vector<uint8_t> NomX500Encode(uint32_t AEncodage, StringView ATexte, uint32_t ATypeChaine);
// The text of a DER name (CERT_SIMPLE_NAME_STR: the values alone); raises
// "Impossible d'obtenir le nom du certificat (CertNameToStr, ...)" for
// bytes that are not a name.
String NomCertificatEnTexte(uint32_t AEncodage, const std::vector<uint8_t>& ANom, uint32_t ATypeChaine);

class TCertificat : public TImplemente<TObjetInterfacable, ICertificat> {
  QL_CLASSE(TCertificat, TObjetInterfacable)

 public:
  explicit TCertificat(std::shared_ptr<const platform::TCertificatX509> ACertificat);

  String NomEmetteur(uint32_t ATypeChaine) override;
  String NomSujet(uint32_t ATypeChaine) override;
  uint32_t UsagesEtendus() override;
  bool PossedeClePrivee() override;
  uint32_t UsagesCle() override;
  int64_t DebutValidite() override;
  int64_t FinValidite() override;
  std::vector<uint8_t> Empreinte(uint32_t AAlgorithme) override;
  String NomConvivial() override;
  std::shared_ptr<const platform::TCertificatX509> Contexte() override;
  std::vector<uint8_t> Propriete(uint32_t AIdentifiant) override;
  void DefinirDroitsClePrivee(StringView ASddl) override;
  std::vector<uint8_t> Signer(const std::vector<uint8_t>& ADonnees, uint32_t AAlgorithme) override;
  void SignerXml(uintptr_t ASignatureXml, uint32_t AOptions, uint32_t AOptionsCle) override;
  void VerifierSignature(const std::vector<uint8_t>& ADonnees, const std::vector<uint8_t>& ASignature,
                         uint32_t AAlgorithme) override;
  std::vector<uint8_t> ChiffrerAvecClePublique(const void* ATampon, int32_t ALongueur,
                                               const TInfosBourrageOaep* AInfos, uint32_t ADrapeauxCng,
                                               uint32_t ADrapeauxCapi) override;
  [[nodiscard]] bool EssayerDechiffrerAvecClePrivee(const void* ATampon, int32_t ALongueur,
                                                    const TInfosBourrageOaep* AInfos, uint32_t ADrapeauxCng,
                                                    uint32_t ADrapeauxCapi, std::vector<uint8_t>& AClair) override;
  [[nodiscard]] bool VerifierEmetteurEtNumeroSerie(StringView AEmetteur,
                                                   const std::vector<uint8_t>& ANumeroSerie) override;
  IPtr<ICertificat> Dupliquer() override;
  bool EstValideLe(int64_t AMoment) override;
  bool VerifierValidite() override;
  void VerifierClePrivee() override;

 private:
  std::shared_ptr<const platform::TCertificatX509> FCertificat;
};

class TMagasinCertificats : public TImplemente<TObjetInterfacable, IMagasinCertificats> {
  QL_CLASSE(TMagasinCertificats, TObjetInterfacable)

 public:
  // A store folder.
  explicit TMagasinCertificats(std::unique_ptr<platform::TMagasinCertificatsFichiers> AMagasin);
  // A store in memory (an imported container).
  explicit TMagasinCertificats(std::vector<std::shared_ptr<const platform::TCertificatX509>> ACertificats);
  ~TMagasinCertificats() override;

  std::vector<IPtr<ICertificat>> Certificats() override;
  IPtr<ICertificat> ParEmpreinte(const std::vector<uint8_t>& AEmpreinte) override;
  IPtr<ICertificat> Ajouter(const IPtr<ICertificat>& ACertificat, StringView ASddl = {}) override;
  void Supprimer(const IPtr<ICertificat>& ACertificat) override;
  IPtr<ICertificat> ParSujet(StringView ATexte) override;
  IPtr<ICertificat> ParEmetteurEtNumeroSerie(StringView AEmetteur, const std::vector<uint8_t>& ANumeroSerie) override;

 private:
  // The first certificate whose issuer is the DER name and serial matches.
  IPtr<ICertificat> ParEmetteurDerEtNumeroSerie(const std::vector<uint8_t>& AEmetteur,
                                               const std::vector<uint8_t>& ANumeroSerie);

  std::unique_ptr<platform::TMagasinCertificatsFichiers> FMagasin;  // null for a store in memory
  std::vector<std::shared_ptr<const platform::TCertificatX509>> FMemoire;
};

}  // namespace ql
