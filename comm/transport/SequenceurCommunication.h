// The channel sequencer: all input and output of the channels of one attach
// point, on one thread. It keeps two connections being accepted (a server)
// or opens the connection (a client), reads and writes with overlapped
// operations, cuts the received stream into messages and reports everything
// to one subscriber.
//
// Over a byte stream each message travels in a frame: a 16-byte head (the
// signature word, then the payload length times kFacteurLongueurTrame, both
// little-endian 64-bit) followed by the payload. A message-mode attach point
// carries messages as they are.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "comm/transport/I_AbonneCommunication.h"
#include "comm/transport/I_PointDAttacheCanauxCommunication.h"
#include "framework/base/ChaineRessource.h"
#include "framework/boucle/SequenceurOperationsOverlapped.h"

namespace ql {

QL_RESOURCESTRING(SequenceurCommunication_RS_CommunicationImpossible_DS, u"Communication impossible (0x%0:.8x) : %1:s")
QL_RESOURCESTRING(SequenceurCommunication_RS_ErreurConnexion_DS, u"Erreur de connexion (0x%0:.8x) : %1:s")
QL_RESOURCESTRING(SequenceurCommunication_RS_NbOctetsRecusIncorrect, u"Le nombre d'octets reçus n'est pas correct.")
QL_RESOURCESTRING(SequenceurCommunication_RS_EnTeteIncorrect, u"En-tête de message incorrect.")
QL_RESOURCESTRING(SequenceurCommunication_RS_ErreurLecture_DS, u"Erreur de lecture (ReadFile, 0x%0:.8x) : %1:s")
QL_RESOURCESTRING(SequenceurCommunication_RS_CanalFerme,
                  u"Impossible d'accéder à un canal de communication fermé.")
QL_RESOURCESTRING(SequenceurCommunication_RS_ErreurEcriture_DS, u"Erreur d'écriture (WriteFile, 0x%0:.8x) : %1:s")
QL_RESOURCESTRING(SequenceurCommunication_RS_ErreurDeconnexion_DS, u"Erreur de déconnexion (0x%0:.8x) : %1:s")
QL_RESOURCESTRING(SequenceurCommunication_RS_FinIncorrecte_DS,
                  u"La communication ne s'est pas terminée correctement (0x%0:.8x) : %1:s")
QL_RESOURCESTRING(SequenceurCommunication_RS_PlusieursThreads,
                  u"Impossible d'accéder aux mêmes canaux de communication depuis plusieurs threads.")

// The size of a channel's first read, and of each read after a message.
inline constexpr uint32_t kTailleLectureCanal = 16384;
// The length of a frame head.
inline constexpr size_t kTailleEnTeteTrameCanal = 16;
// No read asks for more at once: a long message is read in pieces of this
// size, so that the buffer grows only with the bytes received.
inline constexpr uint32_t kTailleMaxLectureCanal = 1024 * 1024;
// The default limit of a received message (above the largest base stream).
inline constexpr uint64_t kTailleMaxMessageCanalDefaut = 256ull * 1024 * 1024;

// The frame of a payload: head and payload.
std::vector<uint8_t> EncapsulerMessageCanal(const std::vector<uint8_t>& AMessage);

enum class [[nodiscard]] ResultatExtractionTrame : uint8_t { Incomplet, Message, EnTeteIncorrect };

// Takes the frame that starts at APosition in ARecus: Message (the payload
// in AMessage, APosition past the frame, ATailleLecture kTailleLectureCanal),
// Incomplet (ATailleLecture the missing bytes rounded up to
// kTailleLectureCanal, at most kTailleMaxLectureCanal, unchanged while the
// head is incomplete) or EnTeteIncorrect (a wrong signature, a length word
// that is not an exact multiple of the factor, or a payload that is negative
// as a 32-bit value or longer than ATailleMax).
ResultatExtractionTrame ExtraireMessageCanal(const std::vector<uint8_t>& ARecus, size_t& APosition,
                                             uint64_t ATailleMax, uint32_t& ATailleLecture,
                                             std::vector<uint8_t>& AMessage);

class TSequenceurCommunication;

// An operation on one channel (kCanalAucun when none).
class TParamCommunication : public TParamOperationOverlapped {
  QL_CLASSE(TParamCommunication, TParamOperationOverlapped)

 public:
  TParamCommunication(TSequenceurCommunication& ASequenceur, uint64_t ACanal)
      : FSequenceur(ASequenceur), FCanal(ACanal) {}

  uint64_t Canal() const { return FCanal; }
  // A write in progress keeps a channel from a close that is not forced.
  virtual bool EmpecheFermetureCanal() const { return false; }

 protected:
  TSequenceurCommunication& FSequenceur;
  uint64_t FCanal;

  friend class TSequenceurCommunication;
};

class TParamOuvertureCanal final : public TParamCommunication {
  QL_CLASSE(TParamOuvertureCanal, TParamCommunication)

 public:
  explicit TParamOuvertureCanal(TSequenceurCommunication& ASequenceur);
  void Terminer(int32_t ACode, uint32_t ANbOctets) override;

  std::vector<uint8_t> FTampon;
};

class TParamReadFile final : public TParamCommunication {
  QL_CLASSE(TParamReadFile, TParamCommunication)

 public:
  TParamReadFile(TSequenceurCommunication& ASequenceur, uint64_t ACanal, std::vector<uint8_t> ADonneesDejaRecues,
                 uint32_t ATaille);
  void Terminer(int32_t ACode, uint32_t ANbOctets) override;

  std::vector<uint8_t> FDonneesDejaRecues;
  std::vector<uint8_t> FTampon;
};

class TParamWriteFile final : public TParamCommunication {
  QL_CLASSE(TParamWriteFile, TParamCommunication)

 public:
  TParamWriteFile(TSequenceurCommunication& ASequenceur, uint64_t ACanal, std::vector<uint8_t> ADonnees,
                  int32_t AIdEchange);
  void Terminer(int32_t ACode, uint32_t ANbOctets) override;
  bool EmpecheFermetureCanal() const override { return true; }

  std::vector<uint8_t> FDonnees;
  int32_t FIdEchange;
};

class TSequenceurCommunication : public TSequenceurOperationsOverlapped {
  QL_CLASSE(TSequenceurCommunication, TSequenceurOperationsOverlapped)

 public:
  // Raises "Impossible d'accéder aux mêmes canaux..." when another
  // sequencer drives the attach point; marks it in use otherwise, until the
  // sequencer goes.
  TSequenceurCommunication(IPtr<IPointDAttacheCanauxCommunication> APointDAttache, IPtr<IAbonneCommunication> AAbonne,
                           bool AEncapsulerMessagesEnModeFlux);
  // The same, serving the channels on ABoucle, a loop its owner's thread
  // runs (Servir instead of Boucler).
  TSequenceurCommunication(platform::TBoucleEvenements& ABoucle, IPtr<IPointDAttacheCanauxCommunication> APointDAttache,
                           IPtr<IAbonneCommunication> AAbonne, bool AEncapsulerMessagesEnModeFlux);
  ~TSequenceurCommunication() override;

  // Run by the sequencer's thread before and after Boucler. Initialiser
  // notifies the activation once the first channels are asked for, unless the
  // attach point failed or refused both opens at once.
  void Initialiser();
  void Finaliser();

  // On the sequencer's thread.
  void DemanderEnvoiDonnees(uint64_t ACanal, const std::vector<uint8_t>& ADonnees, int32_t AIdEchange);
  void DemanderFermetureCanal(uint64_t ACanal, const String& ARaison, int32_t AGravite);
  void DemanderArret(bool AForcerFermeture);
  // An event of the attach point outside any channel (a client it
  // refused): told to the subscriber as an error of channel -1, gravity 0;
  // nothing closes.
  void SignalerErreurPointDAttache(const String& AMessage);

  // The longest message accepted from a peer; a longer announced payload is
  // a head error, before anything is allocated for it.
  uint64_t GetTailleMaxMessage() const { return FTailleMaxMessage; }
  void SetTailleMaxMessage(uint64_t ATaille) { FTailleMaxMessage = ATaille; }

  bool EncapsulerMessages() const { return FEncapsulerMessages; }
  // The open channels (and those being opened), in opening order.
  const std::vector<uint64_t>& Canaux() const { return FCanaux; }

 protected:
  void TraiterPtrOverlappedInconnu(TOverlapped* APtrOverlapped, int32_t ACode, uint32_t ANbOctets) override;

 private:
  friend class TParamOuvertureCanal;
  friend class TParamReadFile;
  friend class TParamWriteFile;

  // Marks the attach point in use, raising when another sequencer drives it.
  void VerrouillerPointDAttache();
  // False when the attach point refused the open at once.
  [[nodiscard]] bool OuvrirCanal();
  void CanalOuvert(TParamOuvertureCanal& AParam, int32_t ACode);
  void DemarrerLecture(uint64_t ACanal, std::vector<uint8_t> ADonneesDejaRecues, uint32_t ATaille);
  void DonneesLues(TParamReadFile& AParam, int32_t ACode, uint32_t ANbOctets);
  void DonneesEcrites(TParamWriteFile& AParam, int32_t ACode);
  void FermerCanal(uint64_t ACanal, bool AForcer);
  // Has the attach point close ACanal; a failure is reported.
  void FermerCanalPointDAttache(uint64_t ACanal);
  // Reports AMessage (when not empty) and closes the channel when asked.
  void SignalerErreur(uint64_t ACanal, const String& AMessage, int32_t AGravite, bool AFermer);
  bool EstOuvert(uint64_t ACanal) const;
  void FermerTousLesCanaux(bool AForcer);

  IPtr<IAbonneCommunication> FAbonne;
  IPtr<IPointDAttacheCanauxCommunication> FPointDAttache;
  bool FEncapsulerMessages;
  std::vector<uint64_t> FCanaux;
  uint64_t FTailleMaxMessage = kTailleMaxMessageCanalDefaut;
};

}  // namespace ql
