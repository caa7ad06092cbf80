#include "platform/chiffrement/MoteurTLS.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <climits>

#include "platform/chiffrement/CertificatX509Interne.h"

namespace ql::platform {

struct TConfigurationTLS::TEtat {
  SSL_CTX* Contexte = nullptr;
  ~TEtat() { SSL_CTX_free(Contexte); }
};

struct TSessionTLS::TEtat {
  SSL* Ssl = nullptr;
  BIO* Entree = nullptr;  // owned by Ssl
  BIO* Sortie = nullptr;  // owned by Ssl
  bool NegociationFaite = false;
  bool CertificatClientDecide = false;
  std::shared_ptr<const TCertificatX509> CertificatClient;
  ~TEtat() { SSL_free(Ssl); }
};

namespace {

// OpenSSL's text of the oldest error of the thread's queue, which is then
// emptied; AParDefaut when the queue is empty.
std::string TexteErreurOpenssl(const char* AParDefaut) {
  const unsigned long erreur = ERR_get_error();
  ERR_clear_error();
  if (erreur == 0) return AParDefaut;
  char texte[256];
  ERR_error_string_n(erreur, texte, sizeof texte);
  return texte;
}

// Empties the thread's error queue before an I/O call, so that
// SSL_get_error reads only what that call leaves there. Looked at first:
// emptying walks every slot of the queue, at a cost close to encrypting a
// small record, and the queue is nearly always empty already.
void ViderErreursOpenssl() {
  if (ERR_peek_error() != 0) ERR_clear_error();
}

[[noreturn]] void LeverConfigurationTLS(const char* ATexteParDefaut) {
  throw ErreurTLS("AcquireCredentialsHandle", SEC_E_NO_CREDENTIALS, TexteErreurOpenssl(ATexteParDefaut));
}

// Asked by OpenSSL when the server wants a client certificate and the
// configuration has none: the session's decision, or a pause (-1) until the
// caller has made it.
int RappelCertificatClientTLS(SSL* ASsl, X509** ACertificat, EVP_PKEY** ACle) {
  auto* etat = static_cast<TSessionTLS::TEtat*>(SSL_get_app_data(ASsl));
  if (!etat->CertificatClientDecide) return -1;
  const auto& certificat = etat->CertificatClient;
  if (!certificat || !CleDuCertificat(*certificat)) return 0;
  X509_up_ref(X509DuCertificat(*certificat));
  EVP_PKEY_up_ref(CleDuCertificat(*certificat));
  *ACertificat = X509DuCertificat(*certificat);
  *ACle = CleDuCertificat(*certificat);
  return 1;
}

// The server's own certificate and the chain it sends with it.
void DefinirCertificatServeurTLS(SSL_CTX* AContexte, const TParametresTLS& AParametres) {
  const TCertificatX509& certificat = *AParametres.Certificat;
  if (!CleDuCertificat(certificat)) {
    throw ErreurTLS("AcquireCredentialsHandle", SEC_E_NO_CREDENTIALS, "the certificate has no private key");
  }
  if (SSL_CTX_use_certificate(AContexte, X509DuCertificat(certificat)) != 1 ||
      SSL_CTX_use_PrivateKey(AContexte, CleDuCertificat(certificat)) != 1 ||
      SSL_CTX_check_private_key(AContexte) != 1)
    LeverConfigurationTLS("the certificate cannot be used");
  if (AParametres.Client || AParametres.Intermediaires.empty()) return;
  X509_STORE* chaine = X509_STORE_new();
  if (!chaine) LeverConfigurationTLS("out of memory");
  for (const auto* liste : {&AParametres.Intermediaires, &AParametres.Racines})
    for (const auto& autre : *liste) X509_STORE_add_cert(chaine, X509DuCertificat(*autre));
  SSL_CTX_set0_chain_cert_store(AContexte, chaine);
  // As far as the given certificates go; the root stays out.
  SSL_CTX_build_cert_chain(AContexte, SSL_BUILD_CHAIN_FLAG_NO_ROOT | SSL_BUILD_CHAIN_FLAG_IGNORE_ERROR);
  ERR_clear_error();
}

uint32_t StatutVerificationTLS(long AVerification) {
  switch (AVerification) {
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH: return SEC_E_WRONG_PRINCIPAL;
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID: return SEC_E_CERT_EXPIRED;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_CERT_UNTRUSTED: return SEC_E_UNTRUSTED_ROOT;
    default: return SEC_E_CERT_UNKNOWN;
  }
}

uint32_t StatutRaisonTLS(unsigned long AErreur) {
  if (ERR_GET_LIB(AErreur) != ERR_LIB_SSL) return SEC_E_INTERNAL_ERROR;
  switch (ERR_GET_REASON(AErreur)) {
    case SSL_R_UNSUPPORTED_PROTOCOL:
    case SSL_R_NO_PROTOCOLS_AVAILABLE:
    case SSL_R_TLSV1_ALERT_PROTOCOL_VERSION:
    case SSL_R_WRONG_VERSION_NUMBER:
    case SSL_R_NO_SHARED_CIPHER:
    case SSL_R_SSLV3_ALERT_HANDSHAKE_FAILURE:
    case SSL_R_NO_CIPHERS_AVAILABLE: return SEC_E_ALGORITHM_MISMATCH;
    default: return SEC_E_ILLEGAL_MESSAGE;
  }
}

std::vector<uint8_t> NomX509EnDer(const X509_NAME* ANom) {
  unsigned char* der = nullptr;
  const int taille = i2d_X509_NAME(ANom, &der);
  if (taille <= 0) return {};
  std::vector<uint8_t> octets(der, der + taille);
  OPENSSL_free(der);
  return octets;
}

}  // namespace

TConfigurationTLS::TConfigurationTLS(const TParametresTLS& AParametres)
    : FParametres(AParametres), FEtat(std::make_unique<TEtat>()) {
  ERR_clear_error();
  FEtat->Contexte = SSL_CTX_new(AParametres.Client ? TLS_client_method() : TLS_server_method());
  SSL_CTX* contexte = FEtat->Contexte;
  if (!contexte) LeverConfigurationTLS("out of memory");
  SSL_CTX_set_max_proto_version(contexte, TLS1_3_VERSION);
  if (AParametres.VersionsAnciennes) {
    // TLS 1.0 and 1.1 sign with SHA-1, refused above security level 0.
    SSL_CTX_set_min_proto_version(contexte, TLS1_VERSION);
    SSL_CTX_set_security_level(contexte, 0);
    SSL_CTX_set_cipher_list(contexte, "DEFAULT:@SECLEVEL=0");
  } else {
    SSL_CTX_set_min_proto_version(contexte, TLS1_2_VERSION);
  }
  // A server refuses a handshake asked by its client once the session is
  // established: each one costs the server a full key exchange for a few
  // bytes from a peer, who could ask them in a loop. A client still follows
  // the new handshake its server asks.
  if (!AParametres.Client) SSL_CTX_set_options(contexte, SSL_OP_NO_RENEGOTIATION);
  SSL_CTX_set_mode(contexte, SSL_MODE_AUTO_RETRY);
  X509_STORE* confiance = SSL_CTX_get_cert_store(contexte);
  for (const auto& racine : AParametres.Racines) X509_STORE_add_cert(confiance, X509DuCertificat(*racine));
  ERR_clear_error();  // a root given twice
  if (AParametres.Certificat) DefinirCertificatServeurTLS(contexte, AParametres);
  if (AParametres.Client) {
    SSL_CTX_set_verify(contexte, AParametres.VerifierServeur ? SSL_VERIFY_PEER : SSL_VERIFY_NONE, nullptr);
    if (!AParametres.Certificat) SSL_CTX_set_client_cert_cb(contexte, RappelCertificatClientTLS);
  } else if (AParametres.DemanderCertificatClient) {
    SSL_CTX_set_verify(contexte, SSL_VERIFY_PEER, nullptr);
    for (const auto& racine : AParametres.Racines) SSL_CTX_add_client_CA(contexte, X509DuCertificat(*racine));
    ERR_clear_error();
  }
}

TConfigurationTLS::~TConfigurationTLS() = default;

TSessionTLS::TSessionTLS(std::shared_ptr<const TConfigurationTLS> AConfiguration)
    : FConfiguration(std::move(AConfiguration)), FEtat(std::make_unique<TEtat>()) {
  ERR_clear_error();
  FEtat->Ssl = SSL_new(FConfiguration->FEtat->Contexte);
  FEtat->Entree = BIO_new(BIO_s_mem());
  FEtat->Sortie = BIO_new(BIO_s_mem());
  if (!FEtat->Ssl || !FEtat->Entree || !FEtat->Sortie) {
    BIO_free(FEtat->Entree);
    BIO_free(FEtat->Sortie);
    throw ErreurTLS("InitializeSecurityContext", SEC_E_INTERNAL_ERROR, TexteErreurOpenssl("out of memory"));
  }
  // An empty input is "more to come", not the end of the stream.
  BIO_set_mem_eof_return(FEtat->Entree, -1);
  SSL_set_bio(FEtat->Ssl, FEtat->Entree, FEtat->Sortie);
  SSL_set_app_data(FEtat->Ssl, FEtat.get());
  const TParametresTLS& parametres = FConfiguration->Parametres();
  if (!parametres.Client) {
    SSL_set_accept_state(FEtat->Ssl);
    return;
  }
  SSL_set_connect_state(FEtat->Ssl);
  const std::string& nom = parametres.NomServeur;
  if (nom.empty()) return;
  ASN1_OCTET_STRING* adresse = a2i_IPADDRESS(nom.c_str());
  if (adresse) {
    ASN1_OCTET_STRING_free(adresse);
    X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(FEtat->Ssl), nom.c_str());
  } else {
    SSL_set_tlsext_host_name(FEtat->Ssl, nom.c_str());
    SSL_set1_host(FEtat->Ssl, nom.c_str());
  }
  ERR_clear_error();
}

TSessionTLS::~TSessionTLS() = default;

void TSessionTLS::AjouterRecu(const uint8_t* AOctets, std::size_t ATaille) {
  while (ATaille > 0) {
    const int morceau = static_cast<int>(std::min<std::size_t>(ATaille, INT_MAX));
    BIO_write(FEtat->Entree, AOctets, morceau);
    AOctets += morceau;
    ATaille -= static_cast<std::size_t>(morceau);
  }
}

bool TSessionTLS::RecuEnAttente() const { return BIO_ctrl_pending(FEtat->Entree) > 0; }

void TSessionTLS::ExtraireAEnvoyer(std::vector<uint8_t>& ADestination) {
  const std::size_t enAttente = BIO_ctrl_pending(FEtat->Sortie);
  if (enAttente == 0) return;
  const std::size_t debut = ADestination.size();
  ADestination.resize(debut + enAttente);
  const int lus = BIO_read(FEtat->Sortie, ADestination.data() + debut, static_cast<int>(enAttente));
  ADestination.resize(debut + static_cast<std::size_t>(std::max(lus, 0)));
}

uint32_t TSessionTLS::StatutErreur(int AResultat, const char* AOperation) {
  const int erreur = SSL_get_error(FEtat->Ssl, AResultat);
  const long verification = SSL_get_verify_result(FEtat->Ssl);
  uint32_t statut;
  if (verification != X509_V_OK) {
    statut = StatutVerificationTLS(verification);
    FDernierTexte = std::string("certificate verify failed: ") + X509_verify_cert_error_string(verification);
    ERR_clear_error();
  } else if (erreur == SSL_ERROR_SSL) {
    statut = StatutRaisonTLS(ERR_peek_error());
    FDernierTexte = TexteErreurOpenssl(AOperation);
  } else {
    statut = SEC_E_INTERNAL_ERROR;
    FDernierTexte = TexteErreurOpenssl(AOperation);
  }
  return statut;
}

uint32_t TSessionTLS::Negocier(std::vector<uint8_t>& AClair) {
  ViderErreursOpenssl();
  if (FEtat->NegociationFaite) {
    // A renegotiation: reading drives it, and takes the data that may come
    // between its messages.
    const uint32_t statut = Dechiffrer(AClair);
    if (statut != SEC_E_OK && statut != SEC_I_RENEGOTIATE && statut != SEC_E_INCOMPLETE_MESSAGE) return statut;
    if (!SSL_in_init(FEtat->Ssl)) return SEC_E_OK;
    return BIO_ctrl_pending(FEtat->Sortie) > 0 ? SEC_I_CONTINUE_NEEDED : SEC_E_INCOMPLETE_MESSAGE;
  }
  const int resultat = SSL_do_handshake(FEtat->Ssl);
  if (resultat == 1) {
    FEtat->NegociationFaite = true;
    return SEC_E_OK;
  }
  switch (SSL_get_error(FEtat->Ssl, resultat)) {
    case SSL_ERROR_WANT_READ:
      return BIO_ctrl_pending(FEtat->Sortie) > 0 ? SEC_I_CONTINUE_NEEDED : SEC_E_INCOMPLETE_MESSAGE;
    case SSL_ERROR_WANT_X509_LOOKUP: return SEC_I_INCOMPLETE_CREDENTIALS;
    default: return StatutErreur(resultat, "SSL_do_handshake");
  }
}

uint32_t TSessionTLS::Dechiffrer(std::vector<uint8_t>& AClair) {
  ViderErreursOpenssl();
  // A record's data are read into a buffer of the thread, made once and
  // reused by every session it serves, then only the bytes read join
  // AClair: nothing is filled before it is written, and an idle session
  // keeps no buffer of its own.
  thread_local const std::unique_ptr<uint8_t[]> tampon(new uint8_t[kTailleMaxMessageTLS]);
  const std::size_t avant = AClair.size();
  for (;;) {
    const int lus = SSL_read(FEtat->Ssl, tampon.get(), static_cast<int>(kTailleMaxMessageTLS));
    if (lus > 0) {
      AClair.insert(AClair.end(), tampon.get(), tampon.get() + lus);
      // Established, with no byte received left, inside the engine or in
      // its input: the next read could only ask for more, and is spared.
      if (!SSL_in_init(FEtat->Ssl) && !SSL_has_pending(FEtat->Ssl) && BIO_ctrl_pending(FEtat->Entree) == 0) break;
      continue;
    }
    switch (SSL_get_error(FEtat->Ssl, lus)) {
      case SSL_ERROR_WANT_READ: break;
      case SSL_ERROR_ZERO_RETURN: return SEC_I_CONTEXT_EXPIRED;
      case SSL_ERROR_WANT_X509_LOOKUP: return SEC_I_INCOMPLETE_CREDENTIALS;
      default: return StatutErreur(lus, "SSL_read");
    }
    break;
  }
  if (SSL_in_init(FEtat->Ssl)) return SEC_I_RENEGOTIATE;
  if (AClair.size() == avant && SSL_has_pending(FEtat->Ssl)) return SEC_E_INCOMPLETE_MESSAGE;
  return SEC_E_OK;
}

uint32_t TSessionTLS::Chiffrer(const uint8_t* AOctets, std::size_t ATaille) {
  ViderErreursOpenssl();
  while (ATaille > 0) {
    const int morceau = static_cast<int>(std::min<std::size_t>(ATaille, 1u << 30));
    const int ecrits = SSL_write(FEtat->Ssl, AOctets, morceau);
    if (ecrits <= 0) return StatutErreur(ecrits, "SSL_write");
    AOctets += ecrits;
    ATaille -= static_cast<std::size_t>(ecrits);
  }
  return SEC_E_OK;
}

uint32_t TSessionTLS::Fermer() {
  ViderErreursOpenssl();
  const int resultat = SSL_shutdown(FEtat->Ssl);
  if (resultat == 1) return SEC_E_OK;
  if (resultat == 0) return SEC_I_CONTINUE_NEEDED;
  return StatutErreur(resultat, "SSL_shutdown");
}

std::vector<std::vector<uint8_t>> TSessionTLS::AutoritesAcceptees() const {
  std::vector<std::vector<uint8_t>> autorites;
  const STACK_OF(X509_NAME)* noms = SSL_get_client_CA_list(FEtat->Ssl);
  for (int i = 0; noms && i < sk_X509_NAME_num(noms); ++i) autorites.push_back(NomX509EnDer(sk_X509_NAME_value(noms, i)));
  return autorites;
}

std::string TSessionTLS::AutoriteServeur() const {
  const X509* serveur = SSL_get0_peer_certificate(FEtat->Ssl);
  return serveur ? NomX509EnTexte(X509_get_issuer_name(serveur), true) : std::string();
}

void TSessionTLS::DefinirCertificatClient(std::shared_ptr<const TCertificatX509> ACertificat) {
  FEtat->CertificatClient = std::move(ACertificat);
  FEtat->CertificatClientDecide = true;
}

TInfosConnexionTLS TSessionTLS::InfosConnexion() const {
  TInfosConnexionTLS infos;
  const int version = SSL_version(FEtat->Ssl);
  switch (version) {
    case TLS1_VERSION: infos.Protocole = SP_PROT_TLS1_0_SERVER; break;
    case TLS1_1_VERSION: infos.Protocole = SP_PROT_TLS1_1_SERVER; break;
    case TLS1_2_VERSION: infos.Protocole = SP_PROT_TLS1_2_SERVER; break;
    case TLS1_3_VERSION: infos.Protocole = SP_PROT_TLS1_3_SERVER; break;
    default: infos.Protocole = static_cast<uint32_t>(version); return infos;
  }
  if (FConfiguration->Parametres().Client) infos.Protocole <<= 1;
  if (const SSL_CIPHER* suite = SSL_get_current_cipher(FEtat->Ssl)) {
    infos.SuiteConnue = true;
    infos.NomSuite = SSL_CIPHER_standard_name(suite);
    infos.NumeroSuite = SSL_CIPHER_get_protocol_id(suite);
  }
  return infos;
}

bool EstEmisPar(const TCertificatX509& ACertificat, const std::vector<std::vector<uint8_t>>& AAutorites,
                const std::vector<std::shared_ptr<const TCertificatX509>>& AChaine) {
  // A chain is short: a bound keeps a loop of certificates from going on.
  constexpr int kProfondeurMaxChaine = 8;
  const X509* courant = X509DuCertificat(ACertificat);
  for (int profondeur = 0; courant && profondeur < kProfondeurMaxChaine; ++profondeur) {
    const X509_NAME* emetteur = X509_get_issuer_name(courant);
    const std::vector<uint8_t> der = NomX509EnDer(emetteur);
    if (std::find(AAutorites.begin(), AAutorites.end(), der) != AAutorites.end()) return true;
    if (X509_NAME_cmp(emetteur, X509_get_subject_name(courant)) == 0) return false;
    const X509* suivant = nullptr;
    for (const auto& autre : AChaine) {
      if (X509_NAME_cmp(X509_get_subject_name(X509DuCertificat(*autre)), emetteur) == 0) suivant = X509DuCertificat(*autre);
    }
    courant = suivant;
  }
  return false;
}

}  // namespace ql::platform
