/*
 * Runs one end of a TLS exchange in memory, as a state machine around a platform session. A
 * credentials object builds its configuration once; a context opens sessions on it and asks it to
 * complete itself when the server wants a client certificate. Received bytes enter through
 * AjouterDonneesRecues, which picks the handshake, decryption or closing step from the state,
 * while clear data and bytes to send gather in two queues that the caller must empty. Demarrer
 * comes first, and a failed step abandons the context before the exception reaches the caller.
 */
#include "comm/tls/ContexteSecuriteTLS.h"

#include <utility>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "platform/chiffrement/MoteurTLS.h"

namespace ql {

namespace {

// The TLS 1.0 and 1.1 bits, 0x3C0 together. A protocol set that shares a bit with it turns the old
// versions on: 0x2A80 gives 0x280, while 0x2800 gives 0.
constexpr uint32_t kProtocolesTLSAnciens = 0x40 | 0x80 | 0x100 | 0x200;

[[noreturn]] void LeverEchecIdentificationTLS(uint32_t AStatut, const std::string& ATexte) {
  throw Exception(Format(ContexteSecuriteTLS_RS_EchecTLS_XS, AStatut, Utf8VersString(ATexte)));
}

// The client certificate of the user's "MY" store that one of the server's
// accepted authorities issued, for client authentication; nil when none.
IPtr<ICertificat> CertificatClientPourAutorites(const std::vector<std::vector<uint8_t>>& AAutorites) {
  if (AAutorites.empty()) return nullptr;
  std::vector<IPtr<ICertificat>> candidats;
  try {
    candidats = OuvrirMagasinCertificats(u"MY", false)->Certificats();
  } catch (const Exception&) {
    // A store that cannot be read counts as one without a certificate, so the handshake can still
    // go on.
    return nullptr;
  }
  auto chaine = ContextesDesMagasins(u"CA");
  for (auto& racine : ContextesDesMagasins(u"ROOT")) chaine.push_back(std::move(racine));
  for (const IPtr<ICertificat>& candidat : candidats) {
    // The client signs the handshake with its private key, so a certificate without one is of no
    // use here, whatever its declared usages.
    if (!(candidat->UsagesEtendus() & kUsageEtenduAuthentificationClient) || !candidat->PossedeClePrivee()) continue;
    if (platform::EstEmisPar(*candidat->Contexte(), AAutorites, chaine)) return candidat;
  }
  return nullptr;
}

}  // namespace

TInfoIdentificationTLS::TInfoIdentificationTLS(IPtr<ICertificat> ACertificat, uint32_t AExigences,
                                               uint32_t AProtocoles)
    : TImplemente(true), FCertificat(std::move(ACertificat)), FExigences(AExigences), FProtocoles(AProtocoles) {}

// Called from the constructors of the derived classes, so an identification that exists has its
// configuration, and a refused certificate leaves no object behind.
void TInfoIdentificationTLS::AcquerirIdentification(bool AClient, const std::string& ANomServeur) {
  platform::TParametresTLS parametres;
  parametres.Client = AClient;
  parametres.NomServeur = ANomServeur;
  if (FCertificat) parametres.Certificat = FCertificat->Contexte();
  parametres.VersionsAnciennes = (FProtocoles & kProtocolesTLSAnciens) != 0;
  parametres.VerifierServeur = !(FExigences & ISC_REQ_MANUAL_CRED_VALIDATION);
  // The test of AClient keeps bit 0x2 in a client's requirements from being read as a server's
  // request for a certificate.
  parametres.DemanderCertificatClient = !AClient && (FExigences & ASC_REQ_MUTUAL_AUTH);
  parametres.Racines = ContextesDesMagasins(u"ROOT");
  if (!AClient) parametres.Intermediaires = ContextesDesMagasins(u"CA");
  try {
    FConfiguration = std::make_shared<const platform::TConfigurationTLS>(parametres);
  } catch (const platform::ErreurTLS& e) {
    LeverEchecIdentificationTLS(e.Statut(), e.Texte());
  }
}

uint32_t TInfoIdentificationTLS::EtapeNegociation(platform::TSessionTLS& ASession, std::vector<uint8_t>& AClair) {
  return ASession.Negocier(AClair);
}

TInfoIdentificationTLSClient::TInfoIdentificationTLSClient(String ANomServeur, IPtr<ICertificat> ACertificat,
                                                           uint32_t AExigences, uint32_t AProtocoles)
    : TInfoIdentificationTLS(std::move(ACertificat), AExigences, AProtocoles), FNomServeur(std::move(ANomServeur)) {
  AcquerirIdentification(true, StringVersUtf8(FNomServeur));
}

// Returns a new identification and leaves this one as it was. The search is not repeated: its
// result carries either a certificate or ISC_REQ_USE_SUPPLIED_CREDS, and both make the next
// request end in the exception, which keeps the loop of AppelNegociation finite.
IPtr<IInfoIdentificationTLS> TInfoIdentificationTLSClient::CompleterIdentification(platform::TSessionTLS& ASession) {
  if (FCertificat || (FExigences & ISC_REQ_USE_SUPPLIED_CREDS)) {
    throw Exception(ChargerChaineRessource(ContexteSecuriteTLS_RS_CertificatClientIntrouvable) + u" " +
                    Utf8VersString(ASession.AutoriteServeur()));
  }
  if (IPtr<ICertificat> certificat = CertificatClientPourAutorites(ASession.AutoritesAcceptees()))
    return Creer<TInfoIdentificationTLSClient>(FNomServeur, std::move(certificat), FExigences, FProtocoles);
  // Without a certificate the handshake goes on, and the server decides.
  return Creer<TInfoIdentificationTLSClient>(FNomServeur, nullptr, FExigences | ISC_REQ_USE_SUPPLIED_CREDS,
                                             FProtocoles);
}

TInfoIdentificationTLSServeur::TInfoIdentificationTLSServeur(IPtr<ICertificat> ACertificat, uint32_t AExigences,
                                                             uint32_t AProtocoles)
    : TInfoIdentificationTLS(std::move(ACertificat), AExigences, AProtocoles) {
  AcquerirIdentification(false, {});
}

IPtr<IInfoIdentificationTLS> TInfoIdentificationTLSServeur::CompleterIdentification(platform::TSessionTLS&) {
  throw Exception(ChargerChaineRessource(ContexteSecuriteTLS_RS_CertificatClientCoteServeur));
}

TContexteSecuriteTLS::TContexteSecuriteTLS(IPtr<IInfoIdentificationTLS> AIdentification)
    : TImplemente(true), FIdentification(std::move(AIdentification)) {}

TContexteSecuriteTLS::~TContexteSecuriteTLS() = default;

void TContexteSecuriteTLS::LeverEtatInattendu() const {
  // The number is the state found at the time of the call, as the callers' handlers set state 5
  // only afterwards.
  throw Exception(Format(ContexteSecuriteTLS_RS_EtatInattendu_D, int32_t{FEtat}));
}

void TContexteSecuriteTLS::LeverEchecTLS(uint32_t AStatut) const {
  LeverEchecIdentificationTLS(AStatut, FSession ? FSession->DernierTexte() : std::string("invalid context handle"));
}

// One handshake call, completing the client's credentials as often as the
// server asks for them; what the call produced is queued for the peer.
uint32_t TContexteSecuriteTLS::AppelNegociation() {
  for (;;) {
    const uint32_t statut = FIdentification->EtapeNegociation(*FSession, FDonneesRecues);
    FSession->ExtraireAEnvoyer(FAEnvoyer);
    if (statut != platform::SEC_I_INCOMPLETE_CREDENTIALS) return statut;
    // The completed identification stays in the context, so a later renegotiation or restart uses
    // it as well.
    FIdentification = FIdentification->CompleterIdentification(*FSession);
    const IPtr<ICertificat> certificat = FIdentification->GetCertificat();
    // The session under way must be given the certificate directly, since it was created on the
    // earlier configuration; null makes it go on without one.
    FSession->DefinirCertificatClient(certificat ? certificat->Contexte() : nullptr);
  }
}

void TContexteSecuriteTLS::NegociationTerminee() {
  FTailleMaxMessage = platform::kTailleMaxMessageTLS;
  FEtat = kEtatTLSEtabli;
}

void TContexteSecuriteTLS::ContexteFerme() {
  // Both queues are kept, so the caller can still fetch the last clear data and the close
  // notification to send.
  FEtat = kEtatTLSFerme;
  FSession.reset();
}

void TContexteSecuriteTLS::Demarrer() {
  try {
    // A refused start also ends the exchange: on a context in state 2 this raises, and the handler
    // below abandons it.
    if (FEtat != kEtatTLSNonDemarre && FEtat != kEtatTLSFerme) LeverEtatInattendu();
    try {
      FSession = std::make_unique<platform::TSessionTLS>(FIdentification->GetConfiguration());
    } catch (const platform::ErreurTLS& e) {
      LeverEchecIdentificationTLS(e.Statut(), e.Texte());
    }
    FEtat = kEtatTLSNegociation;
    // A server waits for the client's first message.
    if (!FIdentification->EstClient()) return;
    const uint32_t statut = AppelNegociation();
    if (statut == platform::SEC_E_OK)
      NegociationTerminee();
    else if (statut != platform::SEC_I_CONTINUE_NEEDED)
      LeverEchecTLS(statut);
  } catch (...) {
    if (FEtat != kEtatTLSAbandonne) Abandonner();
    throw;
  }
}

void TContexteSecuriteTLS::Terminer() {
  if (FEtat != kEtatTLSNegociation && FEtat != kEtatTLSEtabli) return;
  try {
    // Only state 1 can fail here: closing in the middle of a handshake raises and ends in state 5.
    if (FEtat != kEtatTLSEtabli) LeverEtatInattendu();
    FEtat = kEtatTLSFermeture;
    const uint32_t statut = FSession->Fermer();
    FSession->ExtraireAEnvoyer(FAEnvoyer);
    if (statut == platform::SEC_E_OK)
      ContexteFerme();
    else if (statut != platform::SEC_I_CONTINUE_NEEDED)
      LeverEchecTLS(statut);
  } catch (...) {
    Abandonner();
    throw;
  }
}

void TContexteSecuriteTLS::Abandonner() {
  // State 5 is final, as Demarrer accepts only 0 and 4.
  FEtat = kEtatTLSAbandonne;
  FSession.reset();
  FAEnvoyer.clear();
}

void TContexteSecuriteTLS::Chiffrer(const std::vector<uint8_t>& ADonnees) {
  try {
    if (FEtat != kEtatTLSEtabli) LeverEtatInattendu();
    // Tested after the state, so empty data still raise outside state 2; within it they produce no
    // record.
    if (ADonnees.empty()) return;
    const uint32_t statut = FSession->Chiffrer(ADonnees.data(), ADonnees.size());
    FSession->ExtraireAEnvoyer(FAEnvoyer);
    if (statut != platform::SEC_E_OK) LeverEchecTLS(statut);
  } catch (...) {
    Abandonner();
    throw;
  }
}

std::vector<uint8_t> TContexteSecuriteTLS::ExtraireDonneesDechiffrees() { return std::exchange(FDonneesRecues, {}); }

std::vector<uint8_t> TContexteSecuriteTLS::ExtraireDonneesAEnvoyer() { return std::exchange(FAEnvoyer, {}); }

// A step in states 1 and 3: the handshake, or the closing exchange.
bool TContexteSecuriteTLS::EtapeNegociationRecue() {
  // Read before the step, which may add bytes of its own: on SEC_I_CONTINUE_NEEDED, only bytes
  // queued earlier, or received bytes left over, make the answer true.
  const bool attendait = !FAEnvoyer.empty();
  if (FEtat == kEtatTLSFermeture) {
    // Waiting for the peer's close notification; its last data still count.
    const uint32_t statut = FSession->Dechiffrer(FDonneesRecues);
    FSession->ExtraireAEnvoyer(FAEnvoyer);
    switch (statut) {
      case platform::SEC_I_CONTEXT_EXPIRED: ContexteFerme(); return true;
      case platform::SEC_E_OK:
      case platform::SEC_I_RENEGOTIATE: return true;
      case platform::SEC_E_INCOMPLETE_MESSAGE: return false;
      default: LeverEchecTLS(statut);
    }
  }
  const uint32_t statut = AppelNegociation();
  switch (statut) {
    case platform::SEC_E_OK: NegociationTerminee(); return true;
    case platform::SEC_I_CONTINUE_NEEDED: return attendait || FSession->RecuEnAttente();
    case platform::SEC_E_INCOMPLETE_MESSAGE: return false;
    // A peer that closes during the handshake is reported as an unexpected state, with the number
    // 1.
    case platform::SEC_I_CONTEXT_EXPIRED: LeverEtatInattendu();
    default: LeverEchecTLS(statut);
  }
}

// A step in state 2.
bool TContexteSecuriteTLS::EtapeDechiffrement() {
  const uint32_t statut = FSession->Dechiffrer(FDonneesRecues);
  FSession->ExtraireAEnvoyer(FAEnvoyer);
  switch (statut) {
    case platform::SEC_E_OK: return true;
    case platform::SEC_E_INCOMPLETE_MESSAGE: return false;
    case platform::SEC_I_CONTEXT_EXPIRED:
      // The peer closed: its close notification is answered, so that its
      // closing exchange ends too.
      FSession->Fermer();
      FSession->ExtraireAEnvoyer(FAEnvoyer);
      ContexteFerme();
      return true;
    // The handshake goes on in the loop of AjouterDonneesRecues, or at its next call. Until it
    // ends, Chiffrer raises and abandons the context.
    case platform::SEC_I_RENEGOTIATE: FEtat = kEtatTLSNegociation; return true;
    case platform::SEC_I_INCOMPLETE_CREDENTIALS:
      // A renegotiation that asks a client certificate.
      FEtat = kEtatTLSNegociation;
      // Run at once rather than left to the loop, which stops when no received bytes remain; the
      // handshake call is the one that completes the credentials.
      return EtapeNegociationRecue();
    default: LeverEchecTLS(statut);
  }
}

bool TContexteSecuriteTLS::AjouterDonneesRecues(const std::vector<uint8_t>& ADonnees) {
  try {
    // Relies on the numeric order of the states: 1, 2 and 3 pass.
    if (FEtat < kEtatTLSNegociation || FEtat > kEtatTLSFermeture) LeverEtatInattendu();
    FSession->AjouterRecu(ADonnees.data(), ADonnees.size());
    bool reponse = true;
    do {
      // The state is read again for each step, so one block may hold the end of the handshake and
      // application data: the first step moves 1 to 2, the next decrypts. A step that closes drops
      // FSession, hence the test below.
      reponse = FEtat == kEtatTLSEtabli ? EtapeDechiffrement() : EtapeNegociationRecue();
    } while (reponse && FSession && FSession->RecuEnAttente());
    return reponse;
  } catch (...) {
    if (FEtat != kEtatTLSAbandonne) Abandonner();
    throw;
  }
}

String TContexteSecuriteTLS::GetDescriptionProtocole(bool& AObsolete) {
  if (!FSession) LeverEchecTLS(platform::SEC_E_INVALID_HANDLE);
  const platform::TInfosConnexionTLS infos = FSession->InfosConnexion();
  String description;
  AObsolete = false;
  // Each version has two bits, the lower used in the factories' server sets and the higher in
  // their client sets: 0x1400 is 0x1000 and 0x400, 0x2800 is 0x2000 and 0x800. Either bit names
  // the version.
  if (infos.Protocole & (0x40 | 0x80)) {
    description = u"TLS 1.0";
    AObsolete = true;
  } else if (infos.Protocole & (0x100 | 0x200)) {
    description = u"TLS 1.1";
    AObsolete = true;
  } else if (infos.Protocole & (0x400 | 0x800)) {
    description = u"TLS 1.2";
  } else if (infos.Protocole & (0x1000 | 0x2000)) {
    description = u"TLS 1.3";
  } else {
    // An unrecognised value is shown raw, so 0x20 gives 0x00000020, and counts as obsolete.
    description = Format(u"0x%.8X", infos.Protocole);
    AObsolete = true;
  }
  description += u", ";
  if (infos.SuiteConnue)
    description += Utf8VersString(infos.NomSuite) + Format(u" (0x%.4X)", uint32_t{infos.NumeroSuite});
  else
    description += ChargerChaineRessource(ContexteSecuriteTLS_RS_SuiteInaccessible);
  return description;
}

IPtr<IInfoIdentificationTLS> CreerInfoIdentificationTLSClient(StringView ANomServeur, bool AAutoriserAnciennesVersions,
                                                              const IPtr<ICertificat>& ACertificatClient,
                                                              uint32_t AExigences) {
  // A null certificate is accepted: one is looked for when the server asks, unless AExigences
  // holds ISC_REQ_USE_SUPPLIED_CREDS.
  return Creer<TInfoIdentificationTLSClient>(
      String(ANomServeur), ACertificatClient, AExigences,
      AAutoriserAnciennesVersions ? kProtocolesTLSClientAnciens : kProtocolesTLSClient);
}

IPtr<IInfoIdentificationTLS> CreerInfoIdentificationTLSServeur(const IPtr<ICertificat>& ACertificat,
                                                               bool AAutoriserAnciennesVersions, uint32_t AExigences) {
  return Creer<TInfoIdentificationTLSServeur>(
      ACertificat, AExigences, AAutoriserAnciennesVersions ? kProtocolesTLSServeurAnciens : kProtocolesTLSServeur);
}

IPtr<IContexteSecuriteTLS> CreerContexteSecuriteTLS(const IPtr<IInfoIdentificationTLS>& AIdentification) {
  // The context starts in state 0. Several contexts may share one identification, because
  // completing it replaces only the context's own pointer.
  return Creer<TContexteSecuriteTLS>(AIdentification);
}

}  // namespace ql
