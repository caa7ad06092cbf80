// A TLS engine that never touches a transport: the caller gives it the
// bytes received from the peer and sends the bytes it produces, over a
// socket, an SMTP connection after STARTTLS or a tunnel of remote calls. It
// runs the handshake, encrypts and decrypts records, follows the peer's
// renegotiation requests and performs the closing exchange. Built on
// platform/chiffrement/MoteurTLS.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/chiffrement/I_Certificat.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql::platform {
class TConfigurationTLS;
class TSessionTLS;
}  // namespace ql::platform

namespace ql {

QL_RESOURCESTRING(ContexteSecuriteTLS_RS_EchecTLS_XS, u"Impossible de sécuriser l'échange avec TLS (0x%0:8x - %1:s)")
QL_RESOURCESTRING(ContexteSecuriteTLS_RS_EtatInattendu_D,
                  u"L'échange ne peut pas être sécurisé avec TLS car le contexte de sécurité SChannel n'est pas "
                  u"dans l'état attendu (%d).")
QL_RESOURCESTRING(ContexteSecuriteTLS_RS_CertificatClientIntrouvable,
                  u"Impossible de trouver un certificat client pour poursuivre l'échange TLS - Autorité de "
                  u"certification :")
QL_RESOURCESTRING(ContexteSecuriteTLS_RS_CertificatClientCoteServeur,
                  u"On ne gère pas encore côté serveur la présence d'un certificat client.")
QL_RESOURCESTRING(ContexteSecuriteTLS_RS_SuiteInaccessible,
                  u"Les informations sur la suite de chiffrement ne sont pas accessibles.")

// States of a context (GetEtat).
inline constexpr uint8_t kEtatTLSNonDemarre = 0;
inline constexpr uint8_t kEtatTLSNegociation = 1;  // also during a renegotiation
inline constexpr uint8_t kEtatTLSEtabli = 2;
inline constexpr uint8_t kEtatTLSFermeture = 3;
inline constexpr uint8_t kEtatTLSFerme = 4;
inline constexpr uint8_t kEtatTLSAbandonne = 5;

// Requirement flags the engine reads.
inline constexpr uint32_t ISC_REQ_USE_SUPPLIED_CREDS = 0x80;         // client: no certificate search
inline constexpr uint32_t ISC_REQ_MANUAL_CRED_VALIDATION = 0x80000;  // client: the server is not checked
inline constexpr uint32_t ASC_REQ_MUTUAL_AUTH = 0x2;                 // server: ask a client certificate

// Enabled protocols of the factories.
inline constexpr uint32_t kProtocolesTLSClient = 0x2800;
inline constexpr uint32_t kProtocolesTLSClientAnciens = 0x2A80;
inline constexpr uint32_t kProtocolesTLSServeur = 0x1400;
inline constexpr uint32_t kProtocolesTLSServeurAnciens = 0x1540;

// The credentials of one end of a TLS exchange.
struct IInfoIdentificationTLS : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{881813CB-1752-49AD-9869-CC61351C9A28}");

  // One handshake call on the session; application data that a
  // renegotiation lets through go to AClair. The platform's status.
  virtual uint32_t EtapeNegociation(platform::TSessionTLS& ASession, std::vector<uint8_t>& AClair) = 0;
  // The identification to go on with when the server asks a client
  // certificate during the session's handshake.
  virtual IPtr<IInfoIdentificationTLS> CompleterIdentification(platform::TSessionTLS& ASession) = 0;
  virtual bool EstClient() = 0;
  // The end's certificate (nil without one), its credentials for new sessions.
  virtual IPtr<ICertificat> GetCertificat() = 0;
  virtual std::shared_ptr<const platform::TConfigurationTLS> GetConfiguration() = 0;
};

struct IContexteSecuriteTLS : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{72A36F29-B556-4376-A3E3-9ABFB50C8C1F}");

  virtual uint8_t GetEtat() = 0;
  // From state 0 or 4: state 1; a client queues its first message.
  virtual void Demarrer() = 0;
  // From state 2: queues the close notification (state 3, then 4 when the
  // peer's arrives). Nothing in states 0, 3, 4 and 5.
  virtual void Terminer() = 0;
  // State 5: the connection and both byte queues are dropped.
  virtual void Abandonner() = 0;
  // State 2: appends the records of the data to the bytes to send.
  virtual void Chiffrer(const std::vector<uint8_t>& ADonnees) = 0;
  virtual std::vector<uint8_t> ExtraireDonneesDechiffrees() = 0;
  // Processes bytes from the peer; false when the engine waits for more
  // (a partial record, or the peer's next handshake message).
  virtual bool AjouterDonneesRecues(const std::vector<uint8_t>& ADonnees) = 0;
  virtual std::vector<uint8_t> ExtraireDonneesAEnvoyer() = 0;
  // "TLS 1.2, <suite> (0x<number>)"; AObsolete for TLS 1.0, 1.1 and unknown
  // protocols.
  virtual String GetDescriptionProtocole(bool& AObsolete) = 0;
};

class TInfoIdentificationTLS : public TImplemente<TObjetInterfacable, IInfoIdentificationTLS> {
  QL_CLASSE(TInfoIdentificationTLS, TObjetInterfacable)

 public:
  uint32_t EtapeNegociation(platform::TSessionTLS& ASession, std::vector<uint8_t>& AClair) override;
  IPtr<ICertificat> GetCertificat() override { return FCertificat; }
  std::shared_ptr<const platform::TConfigurationTLS> GetConfiguration() override { return FConfiguration; }
  uint32_t Exigences() const { return FExigences; }
  uint32_t Protocoles() const { return FProtocoles; }

 protected:
  TInfoIdentificationTLS(IPtr<ICertificat> ACertificat, uint32_t AExigences, uint32_t AProtocoles);
  // The credentials; raises the TLS message when the certificate cannot serve.
  void AcquerirIdentification(bool AClient, const std::string& ANomServeur);

  IPtr<ICertificat> FCertificat;
  uint32_t FExigences;
  uint32_t FProtocoles;
  std::shared_ptr<const platform::TConfigurationTLS> FConfiguration;
};

class TInfoIdentificationTLSClient : public TInfoIdentificationTLS {
  QL_CLASSE(TInfoIdentificationTLSClient, TInfoIdentificationTLS)

 public:
  TInfoIdentificationTLSClient(String ANomServeur, IPtr<ICertificat> ACertificat, uint32_t AExigences,
                               uint32_t AProtocoles);
  IPtr<IInfoIdentificationTLS> CompleterIdentification(platform::TSessionTLS& ASession) override;
  bool EstClient() override { return true; }

 private:
  String FNomServeur;
};

class TInfoIdentificationTLSServeur : public TInfoIdentificationTLS {
  QL_CLASSE(TInfoIdentificationTLSServeur, TInfoIdentificationTLS)

 public:
  TInfoIdentificationTLSServeur(IPtr<ICertificat> ACertificat, uint32_t AExigences, uint32_t AProtocoles);
  IPtr<IInfoIdentificationTLS> CompleterIdentification(platform::TSessionTLS& ASession) override;
  bool EstClient() override { return false; }
};

class TContexteSecuriteTLS : public TImplemente<TObjetInterfacable, IContexteSecuriteTLS> {
  QL_CLASSE(TContexteSecuriteTLS, TObjetInterfacable)

 public:
  explicit TContexteSecuriteTLS(IPtr<IInfoIdentificationTLS> AIdentification);
  ~TContexteSecuriteTLS() override;

  uint8_t GetEtat() override { return FEtat; }
  void Demarrer() override;
  void Terminer() override;
  void Abandonner() override;
  void Chiffrer(const std::vector<uint8_t>& ADonnees) override;
  std::vector<uint8_t> ExtraireDonneesDechiffrees() override;
  bool AjouterDonneesRecues(const std::vector<uint8_t>& ADonnees) override;
  std::vector<uint8_t> ExtraireDonneesAEnvoyer() override;
  String GetDescriptionProtocole(bool& AObsolete) override;

 private:
  [[noreturn]] void LeverEtatInattendu() const;
  [[noreturn]] void LeverEchecTLS(uint32_t AStatut) const;
  uint32_t AppelNegociation();
  bool EtapeNegociationRecue();
  bool EtapeDechiffrement();
  void NegociationTerminee();
  void ContexteFerme();

  IPtr<IInfoIdentificationTLS> FIdentification;
  uint8_t FEtat = kEtatTLSNonDemarre;
  std::unique_ptr<platform::TSessionTLS> FSession;  // the context handle; null when deleted
  std::size_t FTailleMaxMessage = 0;
  std::vector<uint8_t> FAEnvoyer;
  std::vector<uint8_t> FDonneesRecues;  // decrypted, not yet taken
};

IPtr<IInfoIdentificationTLS> CreerInfoIdentificationTLSClient(StringView ANomServeur, bool AAutoriserAnciennesVersions,
                                                              const IPtr<ICertificat>& ACertificatClient,
                                                              uint32_t AExigences);
IPtr<IInfoIdentificationTLS> CreerInfoIdentificationTLSServeur(const IPtr<ICertificat>& ACertificat,
                                                               bool AAutoriserAnciennesVersions, uint32_t AExigences);
IPtr<IContexteSecuriteTLS> CreerContexteSecuriteTLS(const IPtr<IInfoIdentificationTLS>& AIdentification);

}  // namespace ql
