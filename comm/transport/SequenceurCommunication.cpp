/*
 * Drives the channels of one attach point with overlapped operations, each held in a parameter
 * object that owns its buffers until it completes. A completion comes back through Terminer to the
 * matching handler here: an open starts the next open and the first read, and a read delivers its
 * messages and starts the next read. The list of open channels is the shared state that handlers
 * consult again after calling the subscriber, which may close a channel from inside a
 * notification. Failures meet in SignalerErreur, which tells the subscriber first and then closes
 * the channel if asked. Initialiser must run before the loop and Finaliser after it.
 */
#include "comm/transport/SequenceurCommunication.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <utility>

#include "framework/base/AccesNonAligne.h"
#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/reseau/SignatureTrame.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/reseau/CanauxOverlapped.h"

namespace ql {

namespace {

// Used for both writing and checking heads, so the two ends of a channel must agree on this word.
constexpr uint64_t kSignatureTrameCanal = SignatureTrame(kDrapeauTrameCanal);

// A trace of the communication layer, read by the support tools as it is.
constexpr StringView kTraceSignalementInattendu =
    u"{\"Event\":\"Com_Erreur\",\"Message\":\"Signalement inattendu de fin d'opération overlapped\"}";

// Rounds up to whole blocks of 16384, then caps at 1 MiB: 1 missing byte gives 16384, 23632 give
// 32768, and 3000000 give 1048576.
uint32_t TailleLectureManquante(uint64_t AManquant) {
  const uint64_t arrondi = (AManquant + kTailleLectureCanal - 1) / kTailleLectureCanal * kTailleLectureCanal;
  return static_cast<uint32_t>(std::min<uint64_t>(arrondi, kTailleMaxLectureCanal));
}

}  // namespace

// A 5-byte payload gives a 21-byte frame; an empty one gives the 16-byte head alone.
std::vector<uint8_t> EncapsulerMessageCanal(const std::vector<uint8_t>& AMessage) {
  std::vector<uint8_t> trame(kTailleEnTeteTrameCanal + AMessage.size());
  EcrirePetitBoutiste64(trame.data(), kSignatureTrameCanal);
  EcrirePetitBoutiste64(trame.data() + 8, uint64_t{AMessage.size()} * kFacteurLongueurTrame);
  std::copy(AMessage.begin(), AMessage.end(), trame.begin() + kTailleEnTeteTrameCanal);
  return trame;
}

ResultatExtractionTrame ExtraireMessageCanal(const std::vector<uint8_t>& ARecus, size_t& APosition,
                                             uint64_t ATailleMax, uint32_t& ATailleLecture,
                                             std::vector<uint8_t>& AMessage) {
  // APosition must not lie past the end of ARecus, since this unsigned subtraction would wrap.
  const size_t disponible = ARecus.size() - APosition;
  if (disponible < kTailleEnTeteTrameCanal) return ResultatExtractionTrame::Incomplet;
  const uint8_t* tete = ARecus.data() + APosition;
  if (LirePetitBoutiste64(tete) != kSignatureTrameCanal) return ResultatExtractionTrame::EnTeteIncorrect;
  const uint64_t motLongueur = LirePetitBoutiste64(tete + 8);
  const uint64_t longueur = motLongueur / kFacteurLongueurTrame;
  // Multiplying the quotient back cannot overflow, and it differs from the word read when the
  // division left a remainder. The bounds are checked before the length serves in any sum or
  // allocation.
  if (longueur * kFacteurLongueurTrame != motLongueur ||
      longueur > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) || longueur > ATailleMax)
    return ResultatExtractionTrame::EnTeteIncorrect;
  if (disponible - kTailleEnTeteTrameCanal < longueur) {
    // With 16384 bytes at hand and a payload of 40000, 40016 - 16384 = 23632 bytes are missing, so
    // the next read asks for 32768.
    ATailleLecture = TailleLectureManquante(longueur + kTailleEnTeteTrameCanal - disponible);
    return ResultatExtractionTrame::Incomplet;
  }
  const auto debut = ARecus.begin() + static_cast<ptrdiff_t>(APosition + kTailleEnTeteTrameCanal);
  AMessage.assign(debut, debut + static_cast<ptrdiff_t>(longueur));
  // Only a complete frame moves the position, so an incomplete one is examined again from its head
  // once more bytes have arrived.
  APosition += kTailleEnTeteTrameCanal + longueur;
  ATailleLecture = kTailleLectureCanal;
  return ResultatExtractionTrame::Message;
}

// The channel is not known yet: OuvrirCanal fills it in if the attach point supplies one.
TParamOuvertureCanal::TParamOuvertureCanal(TSequenceurCommunication& ASequenceur)
    : TParamCommunication(ASequenceur, kCanalAucun), FTampon(kTailleLectureCanal) {}

void TParamOuvertureCanal::Terminer(int32_t ACode, uint32_t) { FSequenceur.CanalOuvert(*this, ACode); }

TParamReadFile::TParamReadFile(TSequenceurCommunication& ASequenceur, uint64_t ACanal,
                               std::vector<uint8_t> ADonneesDejaRecues, uint32_t ATaille)
    : TParamCommunication(ASequenceur, ACanal), FDonneesDejaRecues(std::move(ADonneesDejaRecues)), FTampon(ATaille) {}

void TParamReadFile::Terminer(int32_t ACode, uint32_t ANbOctets) { FSequenceur.DonneesLues(*this, ACode, ANbOctets); }

TParamWriteFile::TParamWriteFile(TSequenceurCommunication& ASequenceur, uint64_t ACanal, std::vector<uint8_t> ADonnees,
                                 int32_t AIdEchange)
    : TParamCommunication(ASequenceur, ACanal), FDonnees(std::move(ADonnees)), FIdEchange(AIdEchange) {}

void TParamWriteFile::Terminer(int32_t ACode, uint32_t) { FSequenceur.DonneesEcrites(*this, ACode); }

// FEncapsulerMessages reads FPointDAttache, which must therefore stay declared before it in the
// class. A message-mode attach point turns framing off even when it is asked for.
TSequenceurCommunication::TSequenceurCommunication(IPtr<IPointDAttacheCanauxCommunication> APointDAttache,
                                                   IPtr<IAbonneCommunication> AAbonne,
                                                   bool AEncapsulerMessagesEnModeFlux)
    : FAbonne(std::move(AAbonne)),
      FPointDAttache(std::move(APointDAttache)),
      FEncapsulerMessages(AEncapsulerMessagesEnModeFlux && !FPointDAttache->EstEnModeMessage()) {
  VerrouillerPointDAttache();
}

TSequenceurCommunication::TSequenceurCommunication(platform::TBoucleEvenements& ABoucle,
                                                   IPtr<IPointDAttacheCanauxCommunication> APointDAttache,
                                                   IPtr<IAbonneCommunication> AAbonne,
                                                   bool AEncapsulerMessagesEnModeFlux)
    : TSequenceurOperationsOverlapped(ABoucle),
      FAbonne(std::move(AAbonne)),
      FPointDAttache(std::move(APointDAttache)),
      FEncapsulerMessages(AEncapsulerMessagesEnModeFlux && !FPointDAttache->EstEnModeMessage()) {
  VerrouillerPointDAttache();
}

void TSequenceurCommunication::VerrouillerPointDAttache() {
  // When this throws, the constructor fails and the destructor does not run, so the mark set by
  // the other sequencer stays in place.
  if (FPointDAttache->GetVerrouille())
    throw Exception(ChargerChaineRessource(SequenceurCommunication_RS_PlusieursThreads));
  FPointDAttache->SetVerrouille(true);
}

TSequenceurCommunication::~TSequenceurCommunication() { FPointDAttache->SetVerrouille(false); }

// A failure of the attach point is reported on no channel and ends here, without opens or
// activation.
void TSequenceurCommunication::Initialiser() {
  const int32_t code = FPointDAttache->Initialiser(*this);
  if (code != platform::ERROR_SUCCESS) {
    SignalerErreur(kCanalAucun, FormaterErreurWindowsRes(SequenceurCommunication_RS_CommunicationImpossible_DS, code, u""),
                   0, false);
    return;
  }
  // Two separate variables rather than one condition, so that the second open is asked for even
  // when the first is refused.
  const bool premiereAcceptee = OuvrirCanal();
  const bool secondeAcceptee = OuvrirCanal();
  // An attach point that refuses both opens at once (a pipe name that
  // another server holds) will never make a channel: the loop reports the
  // open errors and ends without activation, so that an activation waiting
  // for it fails with them. A client refuses nothing here: its second open
  // answers at once with no channel, and its failed connection is reported
  // after the activation.
  if (premiereAcceptee || secondeAcceptee) FAbonne->TraiterActivation();
}

void TSequenceurCommunication::FermerTousLesCanaux(bool AForcer) {
  // Works on a copy, latest channel first, because FermerCanal removes entries from FCanaux as it
  // goes.
  const std::vector<uint64_t> canaux(FCanaux.rbegin(), FCanaux.rend());
  // A notification may have closed the next ones meanwhile.
  for (const uint64_t canal : canaux)
    if (EstOuvert(canal)) FermerCanal(canal, AForcer);
}

void TSequenceurCommunication::Finaliser() {
  // An exception raised while closing is held back, so that the attach point is still finalised
  // and the subscriber still hears the deactivation; it is thrown again at the end.
  std::exception_ptr erreur;
  try {
    FermerTousLesCanaux(true);
  } catch (...) {
    erreur = std::current_exception();
  }
  const int32_t code = FPointDAttache->Finaliser();
  if (code != platform::ERROR_SUCCESS)
    SignalerErreur(kCanalAucun, FormaterErreurWindowsRes(SequenceurCommunication_RS_FinIncorrecte_DS, code, u""), 0,
                   false);
  FAbonne->TraiterDesactivation();
  if (erreur) std::rethrow_exception(erreur);
}

bool TSequenceurCommunication::OuvrirCanal() {
  auto param = std::make_unique<TParamOuvertureCanal>(*this);
  uint64_t canal = kCanalAucun;
  // The attach point receives the addresses of the overlapped structure and the buffer inside the
  // parameter object. Moving the unique_ptr below leaves that object where it is, so they stay
  // valid.
  const int32_t code = FPointDAttache->OuvrirCanal(*this, param->PtrOverlapped(), param->FTampon, canal);
  param->SetResultatDebut(code, 0);
  // Listed before the connection completes, so that a stop or a failed open can close the channel
  // like any other.
  if (canal != kCanalAucun) {
    param->FCanal = canal;
    FCanaux.push_back(canal);
  }
  AjouterParamOperation(std::move(param));
  // A pending open counts as accepted; its final result arrives in CanalOuvert.
  return code == platform::ERROR_SUCCESS || code == platform::ERROR_IO_PENDING;
}

void TSequenceurCommunication::CanalOuvert(TParamOuvertureCanal& AParam, int32_t ACode) {
  const uint64_t canal = AParam.FCanal;
  if (ACode != platform::ERROR_SUCCESS) {
    SignalerErreur(canal, FormaterErreurWindowsRes(SequenceurCommunication_RS_ErreurConnexion_DS, ACode, u""), 0, true);
    return;
  }
  // Success without a channel means there is nothing to serve, so no further open is asked for
  // either.
  if (canal == kCanalAucun) return;
  // The next client may connect while this one is served. An open refused
  // at once is reported by its completion, as any failed open.
  static_cast<void>(OuvrirCanal());
  String description;
  if (FPointDAttache->DecrireCanal(canal, description)) {
    FAbonne->TraiterOuvertureCanal(canal, description);
    // The subscriber may have closed the channel during the notification, in which case no read
    // must start on it.
    if (EstOuvert(canal)) DemarrerLecture(canal, {}, kTailleLectureCanal);
  } else {
    // The subscriber was never told of this channel, so it is dropped without a closing
    // notification.
    std::erase(FCanaux, canal);
    FermerCanalPointDAttache(canal);
  }
}

// Bytes already received travel with the operation and come back in DonneesLues, where the new
// ones are appended to them.
void TSequenceurCommunication::DemarrerLecture(uint64_t ACanal, std::vector<uint8_t> ADonneesDejaRecues,
                                               uint32_t ATaille) {
  auto param = std::make_unique<TParamReadFile>(*this, ACanal, std::move(ADonneesDejaRecues), ATaille);
  TOverlapped* overlapped = param->PtrOverlapped();
  const int32_t code = platform::LireCanal(PortTerminaison(), ACanal, param->FTampon.data(), ATaille,
                                           TerminaisonDe(overlapped));
  param->SetResultatDebut(code, 0);
  AjouterParamOperation(std::move(param));
}

void TSequenceurCommunication::DonneesLues(TParamReadFile& AParam, int32_t ACode, uint32_t ANbOctets) {
  const uint64_t canal = AParam.FCanal;
  // A successful read of zero bytes is the end of the stream: the channel closes without an error.
  if (ACode == platform::ERROR_SUCCESS && ANbOctets == 0) {
    FermerCanal(canal, true);
    return;
  }
  if (ACode == platform::ERROR_SUCCESS || ACode == platform::ERROR_MORE_DATA) {
    // Checked before the copy below, which would otherwise read past the end of the buffer.
    if (ANbOctets > AParam.FTampon.size()) {
      SignalerErreur(canal, ChargerChaineRessource(SequenceurCommunication_RS_NbOctetsRecusIncorrect), 1, true);
      return;
    }
    std::vector<uint8_t> recus = std::move(AParam.FDonneesDejaRecues);
    recus.insert(recus.end(), AParam.FTampon.begin(), AParam.FTampon.begin() + ANbOctets);
    const auto tailleTampon = static_cast<uint32_t>(AParam.FTampon.size());
    // The message is longer than the buffer: what has arrived is kept and the rest is read before
    // anything is delivered.
    if (ACode == platform::ERROR_MORE_DATA) {
      DemarrerLecture(canal, std::move(recus), tailleTampon);
      return;
    }
    // Stays at the current size unless the extraction changes it, for instance when only part of a
    // head has arrived.
    uint32_t tailleSuivante = tailleTampon;
    if (FEncapsulerMessages) {
      size_t position = 0;
      // One read may hold several frames, or the end of one and the start of another, so frames
      // are taken until one is incomplete.
      for (;;) {
        std::vector<uint8_t> message;
        const ResultatExtractionTrame resultat =
            ExtraireMessageCanal(recus, position, FTailleMaxMessage, tailleSuivante, message);
        // After a bad head the start of the next frame cannot be found, so the channel closes.
        // Messages extracted before it have already been delivered.
        if (resultat == ResultatExtractionTrame::EnTeteIncorrect) {
          SignalerErreur(canal, ChargerChaineRessource(SequenceurCommunication_RS_EnTeteIncorrect), 2, true);
          return;
        }
        if (resultat == ResultatExtractionTrame::Incomplet) break;
        FAbonne->TraiterReceptionDonnees(canal, message);
        // The subscriber may have closed the channel.
        if (!EstOuvert(canal)) return;
      }
      // Removes the delivered frames in one go and keeps the unfinished tail: of 30 bytes holding
      // a 21-byte frame, 9 remain for the next read.
      recus.erase(recus.begin(), recus.begin() + static_cast<ptrdiff_t>(position));
    } else {
      FAbonne->TraiterReceptionDonnees(canal, recus);
      recus.clear();
    }
    if (EstOuvert(canal)) DemarrerLecture(canal, std::move(recus), tailleSuivante);
    return;
  }
  // The other end has gone, which is treated as a normal close and not reported as an error.
  if (ACode == platform::ERROR_BROKEN_PIPE || ACode == platform::ERROR_PIPE_NOT_CONNECTED) {
    FermerCanal(canal, true);
    return;
  }
  // The attach point's judgement only sets the gravity, 1 or 0; the channel closes in both cases.
  SignalerErreur(canal, FormaterErreurWindowsRes(SequenceurCommunication_RS_ErreurLecture_DS, ACode, u""),
                 FPointDAttache->EstErreurGrave(ACode) ? 1 : 0, true);
}

void TSequenceurCommunication::DemanderEnvoiDonnees(uint64_t ACanal, const std::vector<uint8_t>& ADonnees,
                                                    int32_t AIdEchange) {
  if (!EstOuvert(ACanal)) {
    SignalerErreur(ACanal, ChargerChaineRessource(SequenceurCommunication_RS_CanalFerme), 0, false);
    return;
  }
  // The operation owns its copy of the data, framed if need be, because the write may finish after
  // the caller's vector has gone.
  auto param = std::make_unique<TParamWriteFile>(
      *this, ACanal, FEncapsulerMessages ? EncapsulerMessageCanal(ADonnees) : ADonnees, AIdEchange);
  TOverlapped* overlapped = param->PtrOverlapped();
  const int32_t code =
      platform::EcrireCanal(PortTerminaison(), ACanal, param->FDonnees.data(),
                            static_cast<uint32_t>(param->FDonnees.size()),
                            TerminaisonDe(overlapped));
  param->SetResultatDebut(code, 0);
  AjouterParamOperation(std::move(param));
}

void TSequenceurCommunication::DonneesEcrites(TParamWriteFile& AParam, int32_t ACode) {
  if (ACode != platform::ERROR_SUCCESS) {
    // An invalid handle is reported without asking for a close; any other write failure closes the
    // channel.
    SignalerErreur(AParam.FCanal, FormaterErreurWindowsRes(SequenceurCommunication_RS_ErreurEcriture_DS, ACode, u""),
                   FPointDAttache->EstErreurGrave(ACode) ? 1 : 0, ACode != platform::ERROR_INVALID_HANDLE);
    return;
  }
  // An exchange number of 0 means that no one is told when the write ends.
  if (AParam.FIdEchange != 0) FAbonne->TraiterEnvoiDonnees(AParam.FCanal, AParam.FIdEchange);
}

void TSequenceurCommunication::FermerCanal(uint64_t ACanal, bool AForcer) {
  std::vector<TParamCommunication*> operations;
  // Collects the channel's operations that are not yet cancelled; the cast leaves out those that
  // are not channel operations.
  for (TParamOperationOverlapped* operation : ListerParamOperations()) {
    auto* param = dynamic_cast<TParamCommunication*>(operation);
    if (param != nullptr && param->FCanal == ACanal && !param->OperationAnnulee()) operations.push_back(param);
  }
  // An unforced close gives up silently while a write is in progress. The channel stays open, and
  // this call leaves nothing behind that would retry.
  if (!AForcer && std::any_of(operations.begin(), operations.end(),
                              [](const TParamCommunication* AParam) { return AParam->EmpecheFermetureCanal(); }))
    return;
  if (!EstOuvert(ACanal)) {
    SignalerErreur(ACanal, ChargerChaineRessource(SequenceurCommunication_RS_CanalFerme), 0, false);
    return;
  }
  // Removed before the notification, so that a close requested from inside it finds the channel
  // closed and goes no further than an error report.
  std::erase(FCanaux, ACanal);
  FAbonne->TraiterFermetureCanal(ACanal);
  const int32_t codeAnnulation = platform::AnnulerESCanal(PortTerminaison(), ACanal);
  if (codeAnnulation != platform::ERROR_SUCCESS)
    SignalerErreur(ACanal, FormaterErreurWindowsRes(ExceptionSysteme_RS_ErreurInterne_DSS, codeAnnulation, u"CancelIo"),
                   0, false);
  // Marked so that a later pass over the operations skips them.
  for (TParamCommunication* param : operations) param->SetOperationAnnulee(true);
  FermerCanalPointDAttache(ACanal);
}

// Both callers have already taken the channel off the list. A failure is reported without asking
// for a close, which would lead back into FermerCanal.
void TSequenceurCommunication::FermerCanalPointDAttache(uint64_t ACanal) {
  const int32_t codeFermeture = FPointDAttache->FermerCanal(ACanal);
  if (codeFermeture != platform::ERROR_SUCCESS)
    SignalerErreur(ACanal, FormaterErreurWindowsRes(SequenceurCommunication_RS_ErreurDeconnexion_DS, codeFermeture, u""),
                   0, false);
}

// The close is forced, even with writes in progress, and an empty reason closes without reporting
// an error.
void TSequenceurCommunication::DemanderFermetureCanal(uint64_t ACanal, const String& ARaison, int32_t AGravite) {
  SignalerErreur(ACanal, ARaison, AGravite, true);
}

// Without forcing, channels that still have a write in progress stay open.
void TSequenceurCommunication::DemanderArret(bool AForcerFermeture) { FermerTousLesCanaux(AForcerFermeture); }

void TSequenceurCommunication::SignalerErreurPointDAttache(const String& AMessage) {
  SignalerErreur(kCanalAucun, AMessage, 0, false);
}

void TSequenceurCommunication::SignalerErreur(uint64_t ACanal, const String& AMessage, int32_t AGravite,
                                              bool AFermer) {
  // The subscriber hears the error before the closing notification, while the channel is still
  // listed if it was open.
  if (!AMessage.empty()) FAbonne->TraiterErreur(ACanal, AMessage, AGravite);
  if (AFermer && ACanal != kCanalAucun) FermerCanal(ACanal, true);
}

// Also true for a channel whose open is still pending, since it is listed from the start.
bool TSequenceurCommunication::EstOuvert(uint64_t ACanal) const {
  return std::find(FCanaux.begin(), FCanaux.end(), ACanal) != FCanaux.end();
}

// A completion that matches no known operation is only traced: no channel is touched.
void TSequenceurCommunication::TraiterPtrOverlappedInconnu(TOverlapped*, int32_t, uint32_t) {
  FAbonne->TraiterTrace(String(kTraceSignalementInattendu));
}

}  // namespace ql
