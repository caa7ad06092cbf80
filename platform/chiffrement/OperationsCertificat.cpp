/*
 * Decodes, creates and stores certificates, does RSA work with their keys and converts X.500 names
 * between text and DER. Certificates are passed around as shared immutable objects wrapping a
 * TEtat that holds the OpenSSL pointers. Most failures go through one helper that empties
 * OpenSSL's error queue and raises ErreurPlateforme under the name of a Windows cryptography call.
 * Signature checks, trial decryption, name comparison and the PEM reader instead answer false or
 * null for bad input.
 */
#include "platform/chiffrement/OperationsCertificat.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <optional>
#include <utility>

#include "platform/base/ErreurPlateforme.h"
#include "platform/chiffrement/CertificatX509Interne.h"
#include "platform/fichiers/DocumentVerrouille.h"
#include "platform/fichiers/Fichier.h"

namespace ql::platform {

namespace {

// The calls of this file free what they made in their destructors.
struct TContexteCleRsa {
  // May be null when the allocation failed: the users test it before the first call, and
  // EVP_PKEY_CTX_free accepts null.
  EVP_PKEY_CTX* Contexte = nullptr;
  ~TContexteCleRsa() { EVP_PKEY_CTX_free(Contexte); }
};

// A null key answers false, and so does an RSA-PSS key, whose base identifier is a different one.
bool EstCleRsa(const EVP_PKEY* ACle) { return ACle && EVP_PKEY_get_base_id(ACle) == EVP_PKEY_RSA; }

[[noreturn]] void EchecOperationCertificat(const char* AOperation, int32_t ACode) {
  // Errors left in the thread's queue could be taken for those of a later, unrelated OpenSSL call.
  ERR_clear_error();
  throw ErreurPlateforme(AOperation, ACode);
}

// Sets the padding of an encryption or decryption context.
bool DefinirBourrage(EVP_PKEY_CTX* AContexte, TBourrageRsa ABourrage, TAlgorithmeEmpreinte AEmpreinteOaep) {
  // The context must already be initialised for encryption or decryption, because OpenSSL refuses
  // padding settings before that. AEmpreinteOaep plays no part in the PKCS#1 case.
  if (ABourrage == TBourrageRsa::Pkcs1) {
    if (EVP_PKEY_CTX_set_rsa_padding(AContexte, RSA_PKCS1_PADDING) <= 0) return false;
#ifdef OSSL_ASYM_CIPHER_PARAM_IMPLICIT_REJECTION
    // Bad padding must be told, not answered with random bytes.
    unsigned int sansRejetImplicite = 0;
    const OSSL_PARAM parametres[] = {
        OSSL_PARAM_construct_uint(OSSL_ASYM_CIPHER_PARAM_IMPLICIT_REJECTION, &sansRejetImplicite),
        OSSL_PARAM_construct_end()};
    EVP_PKEY_CTX_set_params(AContexte, parametres);
#endif
    return true;
  }
  // One digest serves both the OAEP label and the MGF1 mask, so the two ends must agree on a
  // single algorithm. It also sets the room left for data: with SHA-256 and a 2048-bit key, 256 -
  // 2 * 32 - 2 = 190 bytes.
  const EVP_MD* empreinte = EmpreinteEvp(AEmpreinteOaep);
  return EVP_PKEY_CTX_set_rsa_padding(AContexte, RSA_PKCS1_OAEP_PADDING) > 0 &&
         EVP_PKEY_CTX_set_rsa_oaep_md(AContexte, empreinte) > 0 &&
         EVP_PKEY_CTX_set_rsa_mgf1_md(AContexte, empreinte) > 0;
}

// Called before the DER decoders, which take the length as a long: the bound comes before that
// conversion.
void VerifierTailleEntree(std::size_t ATaille, const char* AOperation) {
  if (ATaille > static_cast<std::size_t>(kTailleMaxFichierCertificat))
    EchecOperationCertificat(AOperation, ERROR_INVALID_PARAMETER);
}

}  // namespace

std::shared_ptr<const TCertificatX509> CertificatDepuisDer(const void* AOctets, std::size_t ATaille) {
  VerifierTailleEntree(ATaille, "CertCreateCertificateContext");
  const auto* debut = static_cast<const unsigned char*>(AOctets);
  // d2i_X509 moves this pointer past what it decoded, so comparing it with the end of the input
  // shows whether bytes are left over.
  const unsigned char* lecture = debut;
  X509* certificat = ATaille > 0 ? d2i_X509(nullptr, &lecture, static_cast<long>(ATaille)) : nullptr;
  // Bytes left after the certificate are refused as well.
  if (!certificat || lecture != debut + ATaille) {
    // Null when decoding failed, which X509_free accepts; otherwise a certificate that was
    // followed by extra bytes.
    X509_free(certificat);
    EchecOperationCertificat("CertCreateCertificateContext", CRYPT_E_ASN1_BADTAG);
  }
  auto etat = std::make_unique<TCertificatX509::TEtat>();
  etat->Certificat = certificat;
  return std::make_shared<const TCertificatX509>(std::move(etat));
}

std::vector<std::shared_ptr<const TCertificatX509>> ImporterPkcs12(const void* AOctets, std::size_t ATaille,
                                                                   std::string AMotDePasse) {
  // Releases everything on return as well as on a throw. It refers to the by-value parameter,
  // which outlives the local variables, so the copy of the password is erased last thing before
  // the function ends. It is built before the first check so that a refused input erases the
  // password too.
  struct TNettoyage {
    std::string& MotDePasse;
    PKCS12* Paquet = nullptr;
    EVP_PKEY* Cle = nullptr;
    X509* Certificat = nullptr;
    STACK_OF(X509)* Autres = nullptr;
    ~TNettoyage() {
      OPENSSL_cleanse(MotDePasse.data(), MotDePasse.size());
      PKCS12_free(Paquet);
      EVP_PKEY_free(Cle);
      X509_free(Certificat);
      sk_X509_pop_free(Autres, X509_free);
    }
  } nettoyage{AMotDePasse};
  VerifierTailleEntree(ATaille, "PFXImportCertStore");
  const auto* debut = static_cast<const unsigned char*>(AOctets);
  const unsigned char* lecture = debut;
  nettoyage.Paquet = ATaille > 0 ? d2i_PKCS12(nullptr, &lecture, static_cast<long>(ATaille)) : nullptr;
  if (!nettoyage.Paquet || lecture != debut + ATaille) EchecOperationCertificat("PFXImportCertStore", CRYPT_E_ASN1_BADTAG);
  // An empty password is tried as the empty text, then as no password at all.
  const char* motDePasse = AMotDePasse.c_str();
  // Without a MAC there is nothing to test the password against beforehand, and PKCS12_parse alone
  // judges it.
  if (PKCS12_mac_present(nettoyage.Paquet)) {
    if (PKCS12_verify_mac(nettoyage.Paquet, motDePasse, static_cast<int>(AMotDePasse.size())) != 1) {
      // In PKCS#12 an empty password can be encoded as a lone terminator or as zero bytes, and the
      // two give different MACs. Only an empty password gets the second attempt.
      if (!AMotDePasse.empty() || PKCS12_verify_mac(nettoyage.Paquet, nullptr, 0) != 1)
        EchecOperationCertificat("PFXImportCertStore", ERROR_INVALID_PASSWORD);
      // The parse below must derive its keys from the same form that satisfied the MAC.
      motDePasse = nullptr;
    }
  }
  if (PKCS12_parse(nettoyage.Paquet, motDePasse, &nettoyage.Cle, &nettoyage.Certificat, &nettoyage.Autres) != 1)
    EchecOperationCertificat("PFXImportCertStore", ERROR_INVALID_PASSWORD);
  // A private key is accepted only with the certificate it belongs to; a package holding
  // certificates alone passes.
  if (nettoyage.Cle && (!nettoyage.Certificat || X509_check_private_key(nettoyage.Certificat, nettoyage.Cle) != 1))
    EchecOperationCertificat("PFXImportCertStore", CRYPT_E_ASN1_BADTAG);
  ERR_clear_error();
  std::vector<std::shared_ptr<const TCertificatX509>> certificats;
  if (nettoyage.Certificat) {
    auto etat = std::make_unique<TCertificatX509::TEtat>();
    // Taking the pointers out leaves null in the cleaner, which would otherwise free objects the
    // new state now holds. The certificate that goes with the key thus comes first in the result.
    etat->Certificat = std::exchange(nettoyage.Certificat, nullptr);
    etat->Cle = std::exchange(nettoyage.Cle, nullptr);
    certificats.push_back(std::make_shared<const TCertificatX509>(std::move(etat)));
  }
  // sk_X509_num gives -1 for a null stack, so a package without other certificates skips the loop.
  // The stack itself stays with the cleaner.
  for (int i = 0; i < sk_X509_num(nettoyage.Autres); ++i) certificats.push_back(CertificatDepuisX509(sk_X509_value(nettoyage.Autres, i)));
  return certificats;
}

// ADonnees is the message itself, not its digest: EVP_DigestSign hashes it with AAlgorithme and
// then signs with PKCS#1 v1.5 padding. SignatureRsaValide expects the same message and algorithm.
std::vector<uint8_t> SignerRsa(const TCertificatX509& ACertificat, TAlgorithmeEmpreinte AAlgorithme,
                               const void* ADonnees, std::size_t ATaille) {
  EVP_PKEY* cle = CleDuCertificat(ACertificat);
  if (!EstCleRsa(cle)) EchecOperationCertificat("NCryptSignHash", NTE_NO_KEY);
  EVP_MD_CTX* contexte = EVP_MD_CTX_new();
  // The key size is the length of the modulus, 256 bytes for a 2048-bit key, which is the room
  // EVP_DigestSign needs. longueur enters as this capacity and comes back as the length written.
  std::vector<uint8_t> signature(static_cast<std::size_t>(EVP_PKEY_get_size(cle)));
  std::size_t longueur = signature.size();
  // Belongs to the digest context once initialised, and goes away with it; it must not be freed
  // separately.
  EVP_PKEY_CTX* contexteCle = nullptr;
  const bool signe = contexte &&
                     EVP_DigestSignInit(contexte, &contexteCle, EmpreinteEvp(AAlgorithme), nullptr, cle) == 1 &&
                     EVP_PKEY_CTX_set_rsa_padding(contexteCle, RSA_PKCS1_PADDING) > 0 &&
                     EVP_DigestSign(contexte, signature.data(), &longueur, static_cast<const unsigned char*>(ADonnees),
                                    ATaille) == 1;
  // Freed before the outcome is tested, because the failure path throws.
  EVP_MD_CTX_free(contexte);
  if (!signe) EchecOperationCertificat("NCryptSignHash", NTE_BAD_DATA);
  signature.resize(longueur);
  return signature;
}

// Throws only when the certificate's key is not RSA, naming AOperation. A signature that does not
// match and a failure inside OpenSSL both come back as false.
bool SignatureRsaValide(const TCertificatX509& ACertificat, TAlgorithmeEmpreinte AAlgorithme, const void* ADonnees,
                        std::size_t ATaille, const std::vector<uint8_t>& ASignature, const char* AOperation) {
  // The public key is borrowed from the certificate, so it is not freed here, and no private key
  // is required.
  EVP_PKEY* cle = X509_get0_pubkey(X509DuCertificat(ACertificat));
  if (!EstCleRsa(cle)) EchecOperationCertificat(AOperation, NTE_BAD_KEY);
  EVP_MD_CTX* contexte = EVP_MD_CTX_new();
  EVP_PKEY_CTX* contexteCle = nullptr;
  const bool valide = contexte &&
                      EVP_DigestVerifyInit(contexte, &contexteCle, EmpreinteEvp(AAlgorithme), nullptr, cle) == 1 &&
                      EVP_PKEY_CTX_set_rsa_padding(contexteCle, RSA_PKCS1_PADDING) > 0 &&
                      EVP_DigestVerify(contexte, ASignature.data(), ASignature.size(),
                                       static_cast<const unsigned char*>(ADonnees), ATaille) == 1;
  EVP_MD_CTX_free(contexte);
  // A mismatch leaves entries in the error queue although it is an ordinary answer here.
  ERR_clear_error();
  return valide;
}

std::vector<uint8_t> ChiffrerRsa(const TCertificatX509& ACertificat, TBourrageRsa ABourrage,
                                 TAlgorithmeEmpreinte AEmpreinteOaep, const void* AClair, std::size_t ATaille,
                                 const char* AOperation) {
  // Encryption needs only the public key, borrowed from the certificate. The clear data must fit
  // in one RSA block: with a 2048-bit key and PKCS#1 padding, at most 256 - 11 = 245 bytes. Longer
  // data ends in NTE_BAD_DATA.
  EVP_PKEY* cle = X509_get0_pubkey(X509DuCertificat(ACertificat));
  if (!EstCleRsa(cle)) EchecOperationCertificat(AOperation, NTE_BAD_KEY);
  TContexteCleRsa contexte{EVP_PKEY_CTX_new(cle, nullptr)};
  std::vector<uint8_t> chiffre(static_cast<std::size_t>(EVP_PKEY_get_size(cle)));
  std::size_t longueur = chiffre.size();
  if (!contexte.Contexte || EVP_PKEY_encrypt_init(contexte.Contexte) != 1 ||
      !DefinirBourrage(contexte.Contexte, ABourrage, AEmpreinteOaep) ||
      EVP_PKEY_encrypt(contexte.Contexte, chiffre.data(), &longueur, static_cast<const unsigned char*>(AClair),
                       ATaille) != 1)
    EchecOperationCertificat(AOperation, NTE_BAD_DATA);
  chiffre.resize(longueur);
  return chiffre;
}

bool EssayerDechiffrerRsa(const TCertificatX509& ACertificat, TBourrageRsa ABourrage,
                          TAlgorithmeEmpreinte AEmpreinteOaep, const void* AChiffre, std::size_t ATaille,
                          std::vector<uint8_t>& AClair) {
  // Emptied first, so that a false result leaves no earlier content behind.
  AClair.clear();
  EVP_PKEY* cle = CleDuCertificat(ACertificat);
  // A ciphertext is exactly as long as the key's modulus.
  if (!EstCleRsa(cle) || ATaille != static_cast<std::size_t>(EVP_PKEY_get_size(cle))) return false;
  TContexteCleRsa contexte{EVP_PKEY_CTX_new(cle, nullptr)};
  // Removing the padding only shortens the data, so the ciphertext's length is room enough; the
  // real length is applied after success.
  std::vector<uint8_t> clair(ATaille);
  std::size_t longueur = clair.size();
  const bool dechiffre = contexte.Contexte && EVP_PKEY_decrypt_init(contexte.Contexte) == 1 &&
                         DefinirBourrage(contexte.Contexte, ABourrage, AEmpreinteOaep) &&
                         EVP_PKEY_decrypt(contexte.Contexte, clair.data(), &longueur,
                                          static_cast<const unsigned char*>(AChiffre), ATaille) == 1;
  ERR_clear_error();
  if (!dechiffre) {
    // A failed decryption may have left partial clear data in the buffer.
    OPENSSL_cleanse(clair.data(), clair.size());
    return false;
  }
  clair.resize(longueur);
  AClair = std::move(clair);
  return true;
}

namespace {

bool EstEspaceNom(char c) { return c == ' ' || c == '\t'; }

// The parts "type=value" of a text name, in the text's order; false when
// the text cannot be read.
bool LireNomX500(std::string_view ATexte, std::vector<std::pair<std::string, std::string>>& AParties) {
  // Position of the next unread character. For CN=Test, O="A, ""B""" the loop yields (CN, Test),
  // then (O, A, "B"): the quotes protect the comma, and each doubled quote inside them stands for
  // one.
  std::size_t i = 0;
  const auto sauterEspaces = [&] {
    while (i < ATexte.size() && EstEspaceNom(ATexte[i])) ++i;
  };
  sauterEspaces();
  if (i == ATexte.size()) return true;  // the empty name
  for (;;) {
    // Tested before another part is read, so exactly kNombreMaxPartiesNomX500 parts still pass.
    if (AParties.size() == kNombreMaxPartiesNomX500) return false;
    sauterEspaces();
    // The search does not stop at separators. In "CN=a,b,O=c" the second type is read as "b,O",
    // which this function accepts and OpenSSL later refuses as an unknown type.
    const std::size_t egal = ATexte.find('=', i);
    if (egal == std::string_view::npos) return false;
    std::string type(ATexte.substr(i, egal - i));
    while (!type.empty() && EstEspaceNom(type.back())) type.pop_back();
    if (type.empty()) return false;
    i = egal + 1;
    sauterEspaces();
    std::string valeur;
    if (i < ATexte.size() && ATexte[i] == '"') {
      for (++i;; ++i) {
        // The closing quote is missing.
        if (i == ATexte.size()) return false;
        if (ATexte[i] == '"') {
          if (i + 1 < ATexte.size() && ATexte[i + 1] == '"') {
            valeur += '"';
            // Steps onto the second quote of the pair; the loop's own increment then passes it.
            ++i;
            continue;
          }
          ++i;
          break;
        }
        valeur += ATexte[i];
      }
      sauterEspaces();
      // After a closing quote only blanks, a separator or the end may follow: O="A"B is refused.
      if (i < ATexte.size() && ATexte[i] != ',' && ATexte[i] != ';') return false;
    } else {
      // An unquoted value runs to the next separator or the end of the text. It may be empty, and
      // quotes further inside it are kept as they are.
      const std::size_t fin = ATexte.find_first_of(",;", i);
      valeur = std::string(ATexte.substr(i, fin == std::string_view::npos ? std::string_view::npos : fin - i));
      while (!valeur.empty() && EstEspaceNom(valeur.back())) valeur.pop_back();
      i = fin == std::string_view::npos ? ATexte.size() : fin;
    }
    AParties.emplace_back(std::move(type), std::move(valeur));
    if (i == ATexte.size()) return true;
    // A separator promises another part: "CN=a," comes round again, finds no equals sign and is
    // refused.
    ++i;  // the separator
  }
}

}  // namespace

// When AOrdreDuTexte is false the parts are encoded in reverse: "CN=a, O=b" gives O, then CN. An
// empty text is valid and gives the two bytes of an empty sequence, 30 00.
std::vector<uint8_t> NomX500EnDer(std::string_view ATexte, bool AOrdreDuTexte) {
  std::vector<std::pair<std::string, std::string>> parties;
  if (ATexte.size() > kLongueurMaxNomX500 || !LireNomX500(ATexte, parties))
    EchecOperationCertificat("CertStrToName", ERROR_INVALID_PARAMETER);
  X509_NAME* nom = X509_NAME_new();
  if (!nom) EchecOperationCertificat("CertStrToName", ERROR_NOT_ENOUGH_MEMORY);
  bool lu = true;
  for (std::size_t k = 0; k < parties.size() && lu; ++k) {
    const auto& [type, valeur] = parties[AOrdreDuTexte ? k : parties.size() - 1 - k];
    // "S" is the system's short name of the state or province.
    const char* nomType = type == "S" ? "ST" : type.c_str();
    // The size is bounded before its conversion to int. The final -1 and 0 append the entry as a
    // separate component, which preserves the order chosen above. The first refused part ends the
    // loop.
    lu = valeur.size() <= kLongueurMaxNomX500 &&
         X509_NAME_add_entry_by_txt(nom, nomType, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(valeur.data()),
                                    static_cast<int>(valeur.size()), -1, 0) == 1;
  }
  unsigned char* der = nullptr;
  // With der null, OpenSSL allocates the output itself, hence the OPENSSL_free below. The -1 sends
  // a refused part down the same path as a failed encoding.
  const int longueur = lu ? i2d_X509_NAME(nom, &der) : -1;
  // The name is no longer needed, and freeing it here covers the throw that follows.
  X509_NAME_free(nom);
  if (longueur < 0) EchecOperationCertificat("CertStrToName", ERROR_INVALID_PARAMETER);
  std::vector<uint8_t> resultat(der, der + longueur);
  OPENSSL_free(der);
  return resultat;
}

namespace {

// The name of DER bytes, whole; nullptr otherwise.
X509_NAME* DecoderNomDer(const std::vector<uint8_t>& ANomDer) {
  if (ANomDer.empty() || ANomDer.size() > static_cast<std::size_t>(kTailleMaxFichierCertificat)) return nullptr;
  const unsigned char* lecture = ANomDer.data();
  X509_NAME* nom = d2i_X509_NAME(nullptr, &lecture, static_cast<long>(ANomDer.size()));
  // A name followed by other bytes is refused, as for certificates.
  if (nom && lecture != ANomDer.data() + ANomDer.size()) {
    X509_NAME_free(nom);
    nom = nullptr;
  }
  ERR_clear_error();
  return nom;
}

}  // namespace

std::string NomDerEnTexte(const std::vector<uint8_t>& ANomDer, bool AAvecTypes) {
  X509_NAME* nom = DecoderNomDer(ANomDer);
  // Thrown directly, since DecoderNomDer has already emptied the error queue.
  if (!nom) throw ErreurPlateforme("CertNameToStr", CRYPT_E_ASN1_BADTAG);
  std::string texte = NomX509EnTexte(nom, AAvecTypes);
  X509_NAME_free(nom);
  return texte;
}

bool NomsDerEgaux(const std::vector<uint8_t>& AGauche, const std::vector<uint8_t>& ADroite) {
  X509_NAME* gauche = DecoderNomDer(AGauche);
  X509_NAME* droite = DecoderNomDer(ADroite);
  // X509_NAME_cmp works on a canonical form that ignores case and repeated spaces in the usual
  // text types, so names with different DER bytes can be equal. Bytes that cannot be decoded equal
  // nothing, not even an identical copy.
  const bool egaux = gauche && droite && X509_NAME_cmp(gauche, droite) == 0;
  X509_NAME_free(gauche);
  X509_NAME_free(droite);
  ERR_clear_error();
  return egaux;
}

std::shared_ptr<const TCertificatX509> GenererCertificatChiffrementRsa(const std::string& ANomCommun, int32_t AJours) {
  auto etat = std::make_unique<TCertificatX509::TEtat>();
  // Stored in the state at once, so the throws below leave the key and certificate to their owner.
  etat->Cle = EVP_RSA_gen(2048);
  etat->Certificat = X509_new();
  if (!etat->Cle || !etat->Certificat || AJours < 1) EchecOperationCertificat("CertCreateSelfSignCertificate", NTE_BAD_KEY);
  X509* certificat = etat->Certificat;
  unsigned char serie[16];
  if (RAND_bytes(serie, sizeof(serie)) != 1) EchecOperationCertificat("CertCreateSelfSignCertificate", NTE_BAD_KEY);
  // The serial is a signed ASN.1 integer. Clearing the top bit turns a first byte of 0xFF into
  // 0x7F and leaves 127 random bits.
  serie[0] &= 0x7F;  // a positive serial
  BIGNUM* nombre = BN_bin2bn(serie, sizeof(serie), nullptr);
  const bool serieFaite = nombre != nullptr && BN_to_ASN1_INTEGER(nombre, X509_get_serialNumber(certificat)) != nullptr;
  BN_free(nombre);
  X509_NAME* nom = X509_get_subject_name(certificat);
  // Version 2 is the encoding of X.509 v3, which extensions require. The validity starts a day in
  // the past, so a peer whose clock is slow accepts the certificate at once: 30 days asked gives a
  // span of 31. Issuer and subject are the same name.
  bool fait = serieFaite && X509_set_version(certificat, 2) == 1 &&
              X509_gmtime_adj(X509_getm_notBefore(certificat), -24L * 3600) != nullptr &&
              X509_time_adj_ex(X509_getm_notAfter(certificat), AJours, 0, nullptr) != nullptr &&
              X509_NAME_add_entry_by_txt(nom, "CN", MBSTRING_UTF8,
                                         reinterpret_cast<const unsigned char*>(ANomCommun.c_str()), -1, -1, 0) == 1 &&
              X509_set_issuer_name(certificat, nom) == 1 && X509_set_pubkey(certificat, etat->Cle) == 1;
  if (fait) {
    X509V3_CTX contexte;
    X509V3_set_ctx_nodb(&contexte);
    // The certificate is both issuer and subject. The "hash" identifier below is computed from its
    // public key, so the key must have been set before this point.
    X509V3_set_ctx(&contexte, certificat, certificat, nullptr, nullptr, 0);
    for (const auto& [nid, valeur] : {std::pair{NID_key_usage, "critical,keyEncipherment,dataEncipherment"},
                                      std::pair{NID_basic_constraints, "critical,CA:FALSE"},
                                      std::pair{NID_subject_key_identifier, "hash"}}) {
      X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &contexte, nid, valeur);
      // After a failure the remaining extensions are still built and freed, but not added.
      // X509_add_ext stores a copy, so the original is freed in either case.
      fait = fait && extension != nullptr && X509_add_ext(certificat, extension, -1) == 1;
      X509_EXTENSION_free(extension);
    }
  }
  // Signing comes last because the signature covers the fields and extensions set above. X509_sign
  // returns the signature's length, so success is a positive number rather than 1.
  if (!fait || X509_sign(certificat, etat->Cle, EVP_sha256()) <= 0)
    EchecOperationCertificat("CertCreateSelfSignCertificate", NTE_BAD_KEY);
  return std::make_shared<const TCertificatX509>(std::move(etat));
}

void EcrireFichierCertificatPem(const std::string& AChemin, const TCertificatX509& ACertificat) {
  std::string pem = CertificatEnPem(ACertificat.Etat());
  RemplacerFichier(AChemin, pem.data(), static_cast<int64_t>(pem.size()));
  // The text may carry the private key, which would otherwise linger in released memory.
  OPENSSL_cleanse(pem.data(), pem.size());
}

// Returns null when the file cannot be read, is absent or holds nothing decodable; the caller
// cannot tell these cases apart.
std::shared_ptr<const TCertificatX509> LireFichierCertificatPem(const std::string& AChemin) {
  std::optional<std::string> octets;
  try {
    octets = LireDocumentBorne(AChemin, kTailleMaxFichierCertificat, "CertOpenStore");
  } catch (const ErreurPlateforme&) {
    return nullptr;
  }
  if (!octets) return nullptr;
  std::unique_ptr<TCertificatX509::TEtat> etat = DecoderCertificat(*octets);
  // Erased before the result is tested, so the bytes do not remain when decoding fails either.
  OPENSSL_cleanse(octets->data(), octets->size());
  if (!etat) return nullptr;
  // The path is recorded only when the file supplied a private key.
  if (etat->Cle) etat->FichierCle = AChemin;
  return std::make_shared<const TCertificatX509>(std::move(etat));
}

}  // namespace ql::platform
