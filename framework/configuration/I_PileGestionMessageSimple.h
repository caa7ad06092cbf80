// The simple-message facility: how code shared by the programs tells the
// user something or asks a yes-or-no question. A handler shows a message and
// answers like a message box; the facility is a stack of handlers whose top
// one is used, registered under IPileGestionMessageSimple. The message
// functions below reach it only from the main thread: elsewhere, or without
// a stack, they answer kResultatMessageOui (shown) and 0 (timed) unseen.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/objets/Interface.h"

namespace ql {

class TDictionnaireExtensions;
class TObject;

// The modal results a handler answers.
inline constexpr int32_t kResultatMessageOk = 1;
inline constexpr int32_t kResultatMessageOui = 6;

// Kinds of message.
inline constexpr uint8_t kGenreMessageInformation = 0;
inline constexpr uint8_t kGenreMessageQuestion = 1;
inline constexpr uint8_t kGenreMessageErreur = 3;
// Button sets: yes and no; OK.
inline constexpr uint16_t kBoutonsMessageOuiNon = 3;
inline constexpr uint16_t kBoutonsMessageOk = 8;

struct IGestionMessageSimple : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A3C5E1F7-62B4-4D08-9E31-7F20B8D4C6A9}");

  // Shows AMessage under ATitre and answers the modal result. AAvecBoutons
  // (1 from the message functions) says whether ABoutons applies; AGenre is
  // the kind, AProprietaire the control the message belongs to (nil for
  // none); the option bytes are the displaying program's.
  virtual int32_t AfficherMessage(uint8_t AAvecBoutons, StringView AMessage, StringView ATitre, uint8_t AGenre,
                                  uint16_t ABoutons, TObject* AProprietaire, uint8_t AOption1, uint8_t AOption2,
                                  uint8_t AOption3, uint8_t AOptionFinale) = 0;
  // The same, shown for ADelaiMs milliseconds at most.
  virtual int32_t AfficherMessageTemporise(StringView AMessage, StringView ATitre, uint32_t ADelaiMs, uint8_t AGenre,
                                           uint16_t ABoutons, uint8_t AOption1, uint8_t AOption2,
                                           uint8_t AOption3) = 0;
  virtual bool GetIndicateur() = 0;
};

struct IPileGestionMessageSimple : virtual IGestionMessageSimple {
  static constexpr TGUID IID = QL_GUID("{5E0B7C42-1D9A-4F63-8B27-C4A91E3D6F05}");

  virtual void Empiler(IPtr<IGestionMessageSimple> AGestion) = 0;
  // Removes the top handler; nothing when the stack is empty.
  virtual void Depiler() = 0;
};

// ---- The message functions ----
// Each calls the stack registered in the process-wide extension dictionary,
// from the main thread only, as the head of this file says.

int32_t AfficherMessageSimple(uint8_t AAvecBoutons, StringView AMessage, StringView ATitre, uint8_t AGenre,
                              uint16_t ABoutons, TObject* AProprietaire, uint8_t AOption1, uint8_t AOption2,
                              uint8_t AOption3, uint8_t AOptionFinale);
int32_t AfficherMessageTemporiseSimple(StringView AMessage, StringView ATitre, uint32_t ADelaiMs, uint8_t AGenre,
                                       uint16_t ABoutons, uint8_t AOption1, uint8_t AOption2, uint8_t AOption3);
// A question answered yes (kResultatMessageOui) or no.
[[nodiscard]] int32_t PoserQuestion(StringView AMessage, StringView ATitre, uint8_t AOptionFinale = 0);
int32_t AfficherInformation(StringView AMessage, StringView ATitre, uint8_t AOptionFinale = 0);
int32_t AfficherErreur(StringView AMessage, uint8_t AOptionFinale = 0);
int32_t AfficherErreurAvecTitre(StringView AMessage, StringView ATitre, uint8_t AOptionFinale = 0);

// The same calls on the stack registered in ADictionnaire.
int32_t AfficherMessageSimple(const TDictionnaireExtensions& ADictionnaire, uint8_t AAvecBoutons,
                              StringView AMessage, StringView ATitre, uint8_t AGenre, uint16_t ABoutons,
                              TObject* AProprietaire, uint8_t AOption1, uint8_t AOption2, uint8_t AOption3,
                              uint8_t AOptionFinale);
int32_t AfficherMessageTemporiseSimple(const TDictionnaireExtensions& ADictionnaire, StringView AMessage,
                                       StringView ATitre, uint32_t ADelaiMs, uint8_t AGenre, uint16_t ABoutons,
                                       uint8_t AOption1, uint8_t AOption2, uint8_t AOption3);

// An error without title as AfficherErreur shows it, but nothing at all for
// an empty message.
void AfficherMessageSimple(StringView AMessage);
void AfficherMessageSimple(const TDictionnaireExtensions& ADictionnaire, StringView AMessage);
// An error under the caption ATitre as AfficherErreurAvecTitre shows it, but
// nothing at all for an empty message.
void AfficherErreurSimple(StringView AMessage, StringView ATitre = {});
void AfficherErreurSimple(const TDictionnaireExtensions& ADictionnaire, StringView AMessage, StringView ATitre = {});

}  // namespace ql
