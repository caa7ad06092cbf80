#include "platform/chiffrement/MagasinCertificats.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <optional>

#include "platform/base/ErreurPlateforme.h"
#include "platform/chiffrement/CertificatX509Interne.h"
#include "platform/fichiers/DocumentVerrouille.h"
#include "platform/fichiers/Fichier.h"
#include "platform/fichiers/OperationsDossiers.h"

namespace ql::platform {

namespace {

// The upper-case hexadecimal thumbprint that names a store file.
std::string EmpreinteEnNomFichier(const std::vector<uint8_t>& AEmpreinte) {
  std::string nom = OctetsEnHexaDocument(AEmpreinte.data(), AEmpreinte.size());
  for (char& c : nom) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return nom;
}

// The bytes of a file, or nothing when it cannot be read or is too large.
std::optional<std::string> LireFichierCertificat(const std::string& AChemin) {
  try {
    return LireDocumentBorne(AChemin, kTailleMaxFichierCertificat, "CertOpenStore");
  } catch (const ErreurPlateforme&) {
    return std::nullopt;
  }
}

int RefuserMotDePasseCertificat(char*, int, int, void*) { return 0; }

}  // namespace

std::unique_ptr<TCertificatX509::TEtat> DecoderCertificat(const std::string& AOctets) {
  auto etat = std::make_unique<TCertificatX509::TEtat>();
  const auto bio = [&] { return BIO_new_mem_buf(AOctets.data(), static_cast<int>(AOctets.size())); };
  if (BIO* lecture = bio()) {
    // Also reads the friendly name a store file keeps ("TRUSTED CERTIFICATE").
    etat->Certificat = PEM_read_bio_X509_AUX(lecture, nullptr, RefuserMotDePasseCertificat, nullptr);
    BIO_free(lecture);
  }
  if (etat->Certificat) {
    if (BIO* lecture = bio()) {
      etat->Cle = PEM_read_bio_PrivateKey(lecture, nullptr, RefuserMotDePasseCertificat, nullptr);
      BIO_free(lecture);
    }
  } else if (BIO* lecture = bio()) {
    if (PKCS12* paquet = d2i_PKCS12_bio(lecture, nullptr)) {
      if (!PKCS12_parse(paquet, "", &etat->Cle, &etat->Certificat, nullptr))
        PKCS12_parse(paquet, nullptr, &etat->Cle, &etat->Certificat, nullptr);
      PKCS12_free(paquet);
    }
    BIO_free(lecture);
  }
  ERR_clear_error();
  if (!etat->Certificat) return nullptr;
  if (etat->Cle && X509_check_private_key(etat->Certificat, etat->Cle) != 1) {
    ERR_clear_error();
    return nullptr;
  }
  return etat;
}

std::string NomX509EnTexte(const X509_NAME* ANom, bool AAvecTypes) {
  std::string texte;
  for (int i = X509_NAME_entry_count(ANom) - 1; i >= 0; --i) {
    const X509_NAME_ENTRY* entree = X509_NAME_get_entry(ANom, i);
    unsigned char* utf8 = nullptr;
    const int longueur = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(entree));
    if (longueur < 0) continue;
    if (!texte.empty()) texte += ", ";
    if (AAvecTypes) {
      const int nid = OBJ_obj2nid(X509_NAME_ENTRY_get_object(entree));
      const char* type = nid == NID_stateOrProvinceName ? "S" : OBJ_nid2sn(nid);
      texte += std::string(type ? type : "?") + "=";
    }
    texte.append(reinterpret_cast<const char*>(utf8), static_cast<std::size_t>(longueur));
    OPENSSL_free(utf8);
  }
  return texte;
}

namespace {

int64_t DateAsn1EnSecondes(const ASN1_TIME* ADate) {
  std::tm date{};
  if (!ADate || ASN1_TIME_to_tm(ADate, &date) != 1) return 0;
  return static_cast<int64_t>(timegm(&date));
}

std::shared_ptr<const TCertificatX509> CertificatDuFichier(const std::string& ADossier, const std::string& ANom) {
  const std::optional<std::string> octets = LireFichierCertificat(ADossier + "/" + ANom);
  if (!octets) return nullptr;
  std::unique_ptr<TCertificatX509::TEtat> etat = DecoderCertificat(*octets);
  if (!etat) return nullptr;
  if (etat->Cle) etat->FichierCle = ADossier + "/" + ANom;
  auto certificat = std::make_shared<const TCertificatX509>(std::move(etat));
  // A file is its certificate's only when named by its thumbprint.
  if (ANom.substr(0, ANom.find('.')) != EmpreinteEnNomFichier(certificat->Empreinte(TAlgorithmeEmpreinte::Sha1)))
    return nullptr;
  return certificat;
}

bool EstFichierCertificat(const TEntreeDossier& AEntree) {
  return !AEntree.EstDossier && (AEntree.Nom.ends_with(".pem") || AEntree.Nom.ends_with(".p12"));
}

}  // namespace

TCertificatX509::TCertificatX509(std::unique_ptr<TEtat> AEtat) : FEtat(std::move(AEtat)) {}
TCertificatX509::~TCertificatX509() = default;

std::string TCertificatX509::NomSujet(bool AAvecTypes) const {
  return NomX509EnTexte(X509_get_subject_name(FEtat->Certificat), AAvecTypes);
}

std::string TCertificatX509::NomEmetteur(bool AAvecTypes) const {
  return NomX509EnTexte(X509_get_issuer_name(FEtat->Certificat), AAvecTypes);
}

uint32_t TCertificatX509::UsagesEtendus() const {
  auto* usages = static_cast<EXTENDED_KEY_USAGE*>(X509_get_ext_d2i(FEtat->Certificat, NID_ext_key_usage, nullptr, nullptr));
  if (!usages) return 0;
  uint32_t drapeaux = 0;
  for (int i = 0; i < sk_ASN1_OBJECT_num(usages); ++i) {
    char oid[80];
    if (OBJ_obj2txt(oid, sizeof oid, sk_ASN1_OBJECT_value(usages, i), 1) <= 0) continue;
    if (std::strcmp(oid, "1.3.6.1.5.5.7.3.2") == 0) drapeaux |= kUsageAuthentificationClient;
    if (std::strcmp(oid, "1.3.6.1.5.5.7.3.1") == 0) drapeaux |= kUsageAuthentificationServeur;
    if (std::strcmp(oid, "1.3.6.1.4.1.311.20.2.2") == 0) drapeaux |= kUsageConnexionCarteAPuce;
  }
  EXTENDED_KEY_USAGE_free(usages);
  return drapeaux;
}

bool TCertificatX509::PossedeClePrivee() const { return FEtat->Cle != nullptr; }

int64_t TCertificatX509::DebutValidite() const { return DateAsn1EnSecondes(X509_get0_notBefore(FEtat->Certificat)); }

int64_t TCertificatX509::FinValidite() const { return DateAsn1EnSecondes(X509_get0_notAfter(FEtat->Certificat)); }

std::vector<uint8_t> TCertificatX509::Empreinte(TAlgorithmeEmpreinte AAlgorithme) const {
  unsigned char empreinte[EVP_MAX_MD_SIZE];
  unsigned int longueur = 0;
  if (X509_digest(FEtat->Certificat, EmpreinteEvp(AAlgorithme), empreinte, &longueur) != 1)
    throw ErreurPlateforme("CertGetCertificateContextProperty", ERROR_INVALID_PARAMETER);
  return {empreinte, empreinte + longueur};
}

std::optional<uint8_t> TCertificatX509::UsagesCle() const {
  // X509_get_key_usage answers all bits when the extension is absent.
  if ((X509_get_extension_flags(FEtat->Certificat) & EXFLAG_KUSAGE) == 0) return std::nullopt;
  return static_cast<uint8_t>(X509_get_key_usage(FEtat->Certificat) & 0xFF);
}

std::string TCertificatX509::NomConvivial() const {
  int longueur = 0;
  const unsigned char* nom = X509_alias_get0(FEtat->Certificat, &longueur);
  if (!nom || longueur <= 0) return {};
  return {reinterpret_cast<const char*>(nom), static_cast<std::size_t>(longueur)};
}

namespace {

// The DER bytes i2d gives of an object; empty when it fails.
template <class TObjet, class TEncodeur>
std::vector<uint8_t> EncoderDer(TObjet* AObjet, TEncodeur AEncodeur) {
  unsigned char* octets = nullptr;
  const int longueur = AEncodeur(AObjet, &octets);
  if (longueur <= 0) {
    ERR_clear_error();
    return {};
  }
  std::vector<uint8_t> resultat(octets, octets + longueur);
  OPENSSL_free(octets);
  return resultat;
}

}  // namespace

std::vector<uint8_t> TCertificatX509::NumeroSerie() const {
  // The INTEGER's DER: tag, length, then the content bytes.
  const std::vector<uint8_t> der =
      EncoderDer(X509_get0_serialNumber(FEtat->Certificat),
                 [](const ASN1_INTEGER* AEntier, unsigned char** AOctets) { return i2d_ASN1_INTEGER(AEntier, AOctets); });
  if (der.size() < 2) return {};
  std::size_t debut = 2;
  if (der[1] & 0x80) debut += der[1] & 0x7F;
  if (debut > der.size()) return {};
  return {der.begin() + static_cast<std::ptrdiff_t>(debut), der.end()};
}

std::vector<uint8_t> TCertificatX509::EmetteurDer() const {
  return EncoderDer(X509_get_issuer_name(FEtat->Certificat),
                    [](const X509_NAME* ANom, unsigned char** AOctets) { return i2d_X509_NAME(ANom, AOctets); });
}

std::vector<uint8_t> TCertificatX509::SujetDer() const {
  return EncoderDer(X509_get_subject_name(FEtat->Certificat),
                    [](const X509_NAME* ANom, unsigned char** AOctets) { return i2d_X509_NAME(ANom, AOctets); });
}

std::vector<uint8_t> TCertificatX509::Der() const {
  return EncoderDer(FEtat->Certificat, [](const X509* ACertificat, unsigned char** AOctets) {
    return i2d_X509(ACertificat, AOctets);
  });
}

const std::string& TCertificatX509::FichierCle() const { return FEtat->FichierCle; }

const EVP_MD* EmpreinteEvp(TAlgorithmeEmpreinte AAlgorithme) {
  switch (AAlgorithme) {
    case TAlgorithmeEmpreinte::Md5: return EVP_md5();
    case TAlgorithmeEmpreinte::Sha1: return EVP_sha1();
    case TAlgorithmeEmpreinte::Sha256: return EVP_sha256();
    case TAlgorithmeEmpreinte::Sha384: return EVP_sha384();
  }
  return EVP_sha256();
}

TMagasinCertificatsFichiers::TMagasinCertificatsFichiers(std::string ADossier, bool ACreer)
    : FDossier(std::move(ADossier)) {
  if (ACreer)
    CreerDossierEtParents(FDossier);
  else if (!EstDossier(FDossier))
    throw ErreurPlateforme("CertOpenStore", ERROR_FILE_NOT_FOUND);
}

std::vector<std::shared_ptr<const TCertificatX509>> TMagasinCertificatsFichiers::Certificats() const {
  std::vector<TEntreeDossier> entrees = ListerDossier(FDossier);
  std::sort(entrees.begin(), entrees.end(), [](const auto& a, const auto& b) { return a.Nom < b.Nom; });
  std::vector<std::shared_ptr<const TCertificatX509>> certificats;
  for (const TEntreeDossier& entree : entrees) {
    if (!EstFichierCertificat(entree)) continue;
    if (auto certificat = CertificatDuFichier(FDossier, entree.Nom)) certificats.push_back(std::move(certificat));
  }
  return certificats;
}

std::shared_ptr<const TCertificatX509> TMagasinCertificatsFichiers::ParEmpreinte(
    const std::vector<uint8_t>& AEmpreinte) const {
  TAlgorithmeEmpreinte algorithme;
  switch (AEmpreinte.size()) {
    case 16: algorithme = TAlgorithmeEmpreinte::Md5; break;
    case 20: algorithme = TAlgorithmeEmpreinte::Sha1; break;
    case 32: algorithme = TAlgorithmeEmpreinte::Sha256; break;
    default: throw ErreurPlateforme("CertFindCertificateInStore", ERROR_INVALID_PARAMETER);
  }
  if (algorithme == TAlgorithmeEmpreinte::Sha1) {
    // Found by its file name.
    const std::string nom = EmpreinteEnNomFichier(AEmpreinte);
    for (const char* extension : {".pem", ".p12"}) {
      if (auto certificat = CertificatDuFichier(FDossier, nom + extension)) return certificat;
    }
    return nullptr;
  }
  for (auto& certificat : Certificats()) {
    if (certificat->Empreinte(algorithme) == AEmpreinte) return certificat;
  }
  return nullptr;
}

std::string CertificatEnPem(const TCertificatX509::TEtat& AEtat) {
  std::string pem;
  BIO* ecriture = BIO_new(BIO_s_mem());
  if (!ecriture) throw ErreurPlateforme("CertAddCertificateContextToStore", ERROR_NOT_ENOUGH_MEMORY);
  // A friendly name is kept by the "TRUSTED CERTIFICATE" form.
  int longueurAlias = 0;
  const bool avecAlias = X509_alias_get0(AEtat.Certificat, &longueurAlias) != nullptr && longueurAlias > 0;
  const bool ecrit = (avecAlias ? PEM_write_bio_X509_AUX(ecriture, AEtat.Certificat)
                                : PEM_write_bio_X509(ecriture, AEtat.Certificat)) == 1 &&
                     (!AEtat.Cle || PEM_write_bio_PrivateKey(ecriture, AEtat.Cle, nullptr, nullptr, 0, nullptr, nullptr) == 1);
  char* donnees = nullptr;
  const long taille = BIO_get_mem_data(ecriture, &donnees);
  if (ecrit && taille > 0) pem.assign(donnees, static_cast<std::size_t>(taille));
  BIO_free(ecriture);
  ERR_clear_error();
  if (pem.empty()) throw ErreurPlateforme("CertAddCertificateContextToStore", ERROR_NOT_ENOUGH_MEMORY);
  return pem;
}

namespace {

// Writes the store file of a certificate and removes its PKCS#12 copy;
// answers the store's copy.
std::shared_ptr<const TCertificatX509> EcrireFichierMagasin(const std::string& ADossier,
                                                            const TCertificatX509& ACertificat) {
  const std::string pem = CertificatEnPem(ACertificat.Etat());
  const std::string nom = EmpreinteEnNomFichier(ACertificat.Empreinte(TAlgorithmeEmpreinte::Sha1));
  const std::string chemin = ADossier + "/" + nom + ".pem";
  RemplacerFichier(chemin, pem.data(), static_cast<int64_t>(pem.size()));
  try {
    SupprimerFichier(ADossier + "/" + nom + ".p12");
  } catch (const ErreurPlateforme&) {
    // There was no PKCS#12 copy.
  }
  auto copie = std::make_unique<TCertificatX509::TEtat>();
  X509_up_ref(ACertificat.Etat().Certificat);
  copie->Certificat = ACertificat.Etat().Certificat;
  if (EVP_PKEY* cle = ACertificat.Etat().Cle) {
    EVP_PKEY_up_ref(cle);
    copie->Cle = cle;
    copie->FichierCle = chemin;
  }
  return std::make_shared<const TCertificatX509>(std::move(copie));
}

int32_t CodePolitiqueChaine(int AErreurX509) {
  switch (AErreurX509) {
    case X509_V_OK: return 0;
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID: return CERT_E_EXPIRED;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_CERT_UNTRUSTED: return CERT_E_UNTRUSTEDROOT;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE: return CERT_E_CHAINING;
    case X509_V_ERR_INVALID_PURPOSE: return CERT_E_WRONG_USAGE;
    default: return TRUST_E_FAIL;
  }
}

// A store of the certificates, for OpenSSL's chain building.
X509_STORE* MagasinX509(const std::vector<std::shared_ptr<const TCertificatX509>>& ACertificats) {
  X509_STORE* magasin = X509_STORE_new();
  if (!magasin) return nullptr;
  for (const auto& certificat : ACertificats) X509_STORE_add_cert(magasin, certificat->Etat().Certificat);
  ERR_clear_error();  // a certificate given twice
  return magasin;
}

}  // namespace

std::shared_ptr<const TCertificatX509> TMagasinCertificatsFichiers::AjouterFichier(const std::string& AChemin) {
  const std::optional<std::string> octets = LireFichierCertificat(AChemin);
  if (!octets) throw ErreurPlateforme("CertAddCertificateContextToStore", ERROR_FILE_NOT_FOUND);
  std::unique_ptr<TCertificatX509::TEtat> etat = DecoderCertificat(*octets);
  if (!etat) throw ErreurPlateforme("CertAddCertificateContextToStore", ERROR_INVALID_PARAMETER);
  return EcrireFichierMagasin(FDossier, TCertificatX509(std::move(etat)));
}

std::shared_ptr<const TCertificatX509> TMagasinCertificatsFichiers::Ajouter(const TCertificatX509& ACertificat) {
  return EcrireFichierMagasin(FDossier, ACertificat);
}

void TMagasinCertificatsFichiers::Supprimer(const TCertificatX509& ACertificat) {
  const std::string nom = EmpreinteEnNomFichier(ACertificat.Empreinte(TAlgorithmeEmpreinte::Sha1));
  bool supprime = false;
  for (const char* extension : {".pem", ".p12"}) {
    try {
      SupprimerFichier(FDossier + "/" + nom + extension);
      supprime = true;
    } catch (const ErreurPlateforme& e) {
      if (e.Code() != ERROR_FILE_NOT_FOUND) throw;
    }
  }
  if (!supprime) throw ErreurPlateforme("CertDeleteCertificateFromStore", CRYPT_E_NOT_FOUND);
}

X509* X509DuCertificat(const TCertificatX509& ACertificat) { return ACertificat.Etat().Certificat; }

EVP_PKEY* CleDuCertificat(const TCertificatX509& ACertificat) { return ACertificat.Etat().Cle; }

std::shared_ptr<const TCertificatX509> CertificatDepuisX509(X509* ACertificat) {
  auto etat = std::make_unique<TCertificatX509::TEtat>();
  X509_up_ref(ACertificat);
  etat->Certificat = ACertificat;
  return std::make_shared<const TCertificatX509>(std::move(etat));
}

TVerdictChaine VerifierChaineServeurTLS(const TCertificatX509& ACertificat,
                                         const std::vector<std::shared_ptr<const TCertificatX509>>& ARacines,
                                         const std::vector<std::shared_ptr<const TCertificatX509>>& AIntermediaires) {
  X509_STORE* racines = MagasinX509(ARacines);
  STACK_OF(X509)* intermediaires = sk_X509_new_null();
  X509_STORE_CTX* contexte = X509_STORE_CTX_new();
  const auto liberer = [&] {
    X509_STORE_CTX_free(contexte);
    sk_X509_free(intermediaires);
    X509_STORE_free(racines);
  };
  if (!racines || !intermediaires || !contexte) {
    liberer();
    throw ErreurPlateforme("CertGetCertificateChain", ERROR_NOT_ENOUGH_MEMORY);
  }
  for (const auto& certificat : AIntermediaires) sk_X509_push(intermediaires, certificat->Etat().Certificat);
  TVerdictChaine verdict;
  if (X509_STORE_CTX_init(contexte, racines, ACertificat.Etat().Certificat, intermediaires) != 1 ||
      X509_STORE_CTX_set_purpose(contexte, X509_PURPOSE_SSL_SERVER) != 1) {
    liberer();
    ERR_clear_error();
    throw ErreurPlateforme("CertGetCertificateChain", ERROR_NOT_ENOUGH_MEMORY);
  }
  const bool valide = X509_verify_cert(contexte) == 1;
  const int erreur = valide ? X509_V_OK : X509_STORE_CTX_get_error(contexte);
  verdict.Code = CodePolitiqueChaine(erreur);
  if (!valide) verdict.Texte = X509_verify_cert_error_string(erreur);
  if (STACK_OF(X509)* chaine = X509_STORE_CTX_get0_chain(contexte)) {
    for (int i = 0; i < sk_X509_num(chaine); ++i) verdict.Elements.push_back(CertificatDepuisX509(sk_X509_value(chaine, i)));
  }
  if (verdict.Elements.empty()) verdict.Elements.push_back(CertificatDepuisX509(ACertificat.Etat().Certificat));
  liberer();
  ERR_clear_error();
  return verdict;
}

}  // namespace ql::platform
