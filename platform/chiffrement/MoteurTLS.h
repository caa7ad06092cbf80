// The TLS engine, where the system expects SChannel: OpenSSL 3 over two
// memory buffers, so that the caller carries the bytes in any transport.
// The outcomes are SChannel's statuses (SEC_E_OK, SEC_I_CONTINUE_NEEDED,
// SEC_E_INCOMPLETE_MESSAGE...), which the logic above reacts to; a failure
// gives an error status and OpenSSL's text (DernierTexte).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/ErreurPlateforme.h"
#include "platform/chiffrement/MagasinCertificats.h"

namespace ql::platform {

inline constexpr uint32_t SEC_E_OK = 0;
inline constexpr uint32_t SEC_I_CONTINUE_NEEDED = 0x00090312;
inline constexpr uint32_t SEC_I_CONTEXT_EXPIRED = 0x00090317;
inline constexpr uint32_t SEC_I_INCOMPLETE_CREDENTIALS = 0x00090320;
inline constexpr uint32_t SEC_I_RENEGOTIATE = 0x00090321;
inline constexpr uint32_t SEC_E_INVALID_HANDLE = 0x80090301;
inline constexpr uint32_t SEC_E_UNSUPPORTED_FUNCTION = 0x80090302;
inline constexpr uint32_t SEC_E_INTERNAL_ERROR = 0x80090304;
inline constexpr uint32_t SEC_E_NO_CREDENTIALS = 0x8009030E;
inline constexpr uint32_t SEC_E_INCOMPLETE_MESSAGE = 0x80090318;
inline constexpr uint32_t SEC_E_WRONG_PRINCIPAL = 0x80090322;
inline constexpr uint32_t SEC_E_UNTRUSTED_ROOT = 0x80090325;
inline constexpr uint32_t SEC_E_ILLEGAL_MESSAGE = 0x80090326;
inline constexpr uint32_t SEC_E_CERT_UNKNOWN = 0x80090327;
inline constexpr uint32_t SEC_E_CERT_EXPIRED = 0x80090328;
inline constexpr uint32_t SEC_E_ALGORITHM_MISMATCH = 0x80090331;

// SChannel's protocol bits (SP_PROT_*): the server's bit, the client's is
// twice it.
inline constexpr uint32_t SP_PROT_TLS1_0_SERVER = 0x40;
inline constexpr uint32_t SP_PROT_TLS1_1_SERVER = 0x100;
inline constexpr uint32_t SP_PROT_TLS1_2_SERVER = 0x400;
inline constexpr uint32_t SP_PROT_TLS1_3_SERVER = 0x1000;

// The largest application data of one record.
inline constexpr std::size_t kTailleMaxMessageTLS = 16384;

// A TLS configuration that cannot be made: its status and OpenSSL's text.
class ErreurTLS : public ErreurPlateforme {
 public:
  ErreurTLS(std::string AOperation, uint32_t AStatut, std::string ATexte)
      : ErreurPlateforme(std::move(AOperation), static_cast<int32_t>(AStatut)), FTexte(std::move(ATexte)) {}
  uint32_t Statut() const noexcept { return static_cast<uint32_t>(Code()); }
  const std::string& Texte() const noexcept { return FTexte; }

 private:
  std::string FTexte;
};

struct TParametresTLS {
  bool Client = true;
  // The client's target: its name is sent and checked against the server's
  // certificate (an IP address is checked as one).
  std::string NomServeur;
  // The end's own certificate, with its private key.
  std::shared_ptr<const TCertificatX509> Certificat;
  // Accept TLS 1.0 and 1.1 besides 1.2 and 1.3 (OpenSSL's security level is
  // lowered for this configuration only).
  bool VersionsAnciennes = false;
  // Client: check the server's certificate (chain up to Racines, name).
  bool VerifierServeur = true;
  // Server: ask the client for a certificate, naming the Racines' subjects
  // as the accepted authorities.
  bool DemanderCertificatClient = false;
  std::vector<std::shared_ptr<const TCertificatX509>> Racines;
  // Certificates that complete chains: the server sends those of its own.
  std::vector<std::shared_ptr<const TCertificatX509>> Intermediaires;
};

// The credentials of one end, shared by its sessions; read only once made.
class TConfigurationTLS {
 public:
  // Raises ErreurTLS("AcquireCredentialsHandle", SEC_E_NO_CREDENTIALS, ...)
  // when the certificate or its key cannot be used.
  explicit TConfigurationTLS(const TParametresTLS& AParametres);
  ~TConfigurationTLS();
  TConfigurationTLS(const TConfigurationTLS&) = delete;
  TConfigurationTLS& operator=(const TConfigurationTLS&) = delete;

  const TParametresTLS& Parametres() const { return FParametres; }

  struct TEtat;

 private:
  friend class TSessionTLS;
  TParametresTLS FParametres;
  std::unique_ptr<TEtat> FEtat;
};

struct TInfosConnexionTLS {
  uint32_t Protocole = 0;  // SP_PROT_* bit of this end
  bool SuiteConnue = false;
  std::string NomSuite;    // the IANA name ("TLS_AES_256_GCM_SHA384")
  uint16_t NumeroSuite = 0;
};

// One TLS connection. Bytes from the peer go in by AjouterRecu; the bytes
// for the peer accumulate until ExtraireAEnvoyer. One thread at a time.
class TSessionTLS {
 public:
  explicit TSessionTLS(std::shared_ptr<const TConfigurationTLS> AConfiguration);
  ~TSessionTLS();
  TSessionTLS(const TSessionTLS&) = delete;
  TSessionTLS& operator=(const TSessionTLS&) = delete;

  void AjouterRecu(const uint8_t* AOctets, std::size_t ATaille);
  // Whether received bytes wait that the engine has not read yet.
  bool RecuEnAttente() const;
  // Appends the bytes for the peer to ADestination and forgets them.
  void ExtraireAEnvoyer(std::vector<uint8_t>& ADestination);

  // A handshake step on the received bytes: SEC_E_OK when the handshake
  // is complete, SEC_I_CONTINUE_NEEDED when it produced bytes for the peer
  // and waits for its answer, SEC_E_INCOMPLETE_MESSAGE when it waits for
  // more bytes without anything to say, SEC_I_INCOMPLETE_CREDENTIALS when
  // the server asks a client certificate (answer by
  // DefinirCertificatClient, then call again), or an error status. During
  // a renegotiation, application data decrypted on the way go to AClair.
  uint32_t Negocier(std::vector<uint8_t>& AClair);
  // Decrypts the received records into AClair: SEC_E_OK (all complete
  // records read), SEC_E_INCOMPLETE_MESSAGE (nothing decrypted, a partial
  // record waits), SEC_I_CONTEXT_EXPIRED (the peer's close notification),
  // SEC_I_RENEGOTIATE (the peer started a new handshake, continued with
  // Negocier), or an error status.
  uint32_t Dechiffrer(std::vector<uint8_t>& AClair);
  // Encrypts into records of at most kTailleMaxMessageTLS bytes of data.
  uint32_t Chiffrer(const uint8_t* AOctets, std::size_t ATaille);
  // Sends the close notification: SEC_E_OK when the peer's was already
  // received, else SEC_I_CONTINUE_NEEDED.
  uint32_t Fermer();

  // The subjects (DER) the server accepts as issuers of a client
  // certificate; the issuer of the server's certificate, as text.
  std::vector<std::vector<uint8_t>> AutoritesAcceptees() const;
  std::string AutoriteServeur() const;
  // The client's certificate for the server's request (null: none).
  void DefinirCertificatClient(std::shared_ptr<const TCertificatX509> ACertificat);

  TInfosConnexionTLS InfosConnexion() const;
  // OpenSSL's text of the last error status.
  const std::string& DernierTexte() const { return FDernierTexte; }

  struct TEtat;

 private:
  uint32_t StatutErreur(int AResultat, const char* AOperation);
  std::shared_ptr<const TConfigurationTLS> FConfiguration;
  std::unique_ptr<TEtat> FEtat;
  std::string FDernierTexte;
};

// Whether ACertificat, or a certificate up its chain through AChaine, was
// issued by one of the subjects AAutorites (DER).
bool EstEmisPar(const TCertificatX509& ACertificat, const std::vector<std::vector<uint8_t>>& AAutorites,
                const std::vector<std::shared_ptr<const TCertificatX509>>& AChaine);

}  // namespace ql::platform
