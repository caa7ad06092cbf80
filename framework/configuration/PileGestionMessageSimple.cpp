/*
 * Routes simple messages to the stack of handlers found in an extensions dictionary and gives back
 * the handler's answer. The free functions look in the dictionary they are given or in the
 * singleton one, and only on the main thread; elsewhere nothing is shown, and the answer is
 * kResultatMessageOui, or 0 for a timed message. The stack hands the call to the handler pushed
 * last and answers the same way when it holds none. So a handler must be pushed before the first
 * message that has to be seen.
 */
#include "framework/configuration/PileGestionMessageSimple.h"

#include "framework/boucle/BouclePrincipale.h"
#include "framework/objets/DictionnaireExtensions.h"

namespace ql {

namespace {

// The stack of ADictionnaire, nil off the main thread: the dictionary
// belongs to the main thread, and another one must not reach it.
IPtr<IPileGestionMessageSimple> PileMessagesSimples(const TDictionnaireExtensions& ADictionnaire) {
  if (!TBouclePrincipale::EstThreadPrincipal()) return nullptr;
  return ADictionnaire.Get<IPileGestionMessageSimple>(true);
}

// Tests the thread before asking for the singleton, so another thread does not even touch it; the
// overload called next tests again for callers that bring their own dictionary.
IPtr<IPileGestionMessageSimple> PileMessagesSimples() {
  if (!TBouclePrincipale::EstThreadPrincipal()) return nullptr;
  return PileMessagesSimples(TSingletonDictionnaireExtensions::GetDictionnaireExtensions());
}

// Common path of the question, information and error functions: it fixes AAvecBoutons at 1, gives
// no owner and sets the three middle options to 0, 1 and 0, leaving AOptionFinale to the caller.
int32_t AfficherParPile(const IPtr<IPileGestionMessageSimple>& APile, StringView AMessage, StringView ATitre,
                        uint8_t AGenre, uint16_t ABoutons, uint8_t AOptionFinale) {
  if (!APile) return kResultatMessageOui;
  return APile->AfficherMessage(1, AMessage, ATitre, AGenre, ABoutons, nullptr, 0, 1, 0, AOptionFinale);
}

}  // namespace

int32_t AfficherMessageSimple(const TDictionnaireExtensions& ADictionnaire, uint8_t AAvecBoutons,
                              StringView AMessage, StringView ATitre, uint8_t AGenre, uint16_t ABoutons,
                              TObject* AProprietaire, uint8_t AOption1, uint8_t AOption2, uint8_t AOption3,
                              uint8_t AOptionFinale) {
  const IPtr<IPileGestionMessageSimple> pile = PileMessagesSimples(ADictionnaire);
  if (!pile) return kResultatMessageOui;
  return pile->AfficherMessage(AAvecBoutons, AMessage, ATitre, AGenre, ABoutons, AProprietaire, AOption1, AOption2,
                               AOption3, AOptionFinale);
}

int32_t AfficherMessageSimple(uint8_t AAvecBoutons, StringView AMessage, StringView ATitre, uint8_t AGenre,
                              uint16_t ABoutons, TObject* AProprietaire, uint8_t AOption1, uint8_t AOption2,
                              uint8_t AOption3, uint8_t AOptionFinale) {
  // Needed although the overload tests the thread too: the singleton dictionary is an argument of
  // that call, so it would be fetched before the test.
  if (!TBouclePrincipale::EstThreadPrincipal()) return kResultatMessageOui;
  return AfficherMessageSimple(TSingletonDictionnaireExtensions::GetDictionnaireExtensions(), AAvecBoutons, AMessage,
                               ATitre, AGenre, ABoutons, AProprietaire, AOption1, AOption2, AOption3, AOptionFinale);
}

int32_t AfficherMessageTemporiseSimple(const TDictionnaireExtensions& ADictionnaire, StringView AMessage,
                                       StringView ATitre, uint32_t ADelaiMs, uint8_t AGenre, uint16_t ABoutons,
                                       uint8_t AOption1, uint8_t AOption2, uint8_t AOption3) {
  const IPtr<IPileGestionMessageSimple> pile = PileMessagesSimples(ADictionnaire);
  // The same 0 as an empty stack gives for a timed message, so the caller cannot tell the two
  // cases apart.
  if (!pile) return 0;
  return pile->AfficherMessageTemporise(AMessage, ATitre, ADelaiMs, AGenre, ABoutons, AOption1, AOption2, AOption3);
}

int32_t AfficherMessageTemporiseSimple(StringView AMessage, StringView ATitre, uint32_t ADelaiMs, uint8_t AGenre,
                                       uint16_t ABoutons, uint8_t AOption1, uint8_t AOption2, uint8_t AOption3) {
  if (!TBouclePrincipale::EstThreadPrincipal()) return 0;
  return AfficherMessageTemporiseSimple(TSingletonDictionnaireExtensions::GetDictionnaireExtensions(), AMessage,
                                        ATitre, ADelaiMs, AGenre, ABoutons, AOption1, AOption2, AOption3);
}

// Off the main thread, or with no handler, the answer is yes without anyone being asked, so the
// caller's yes branch must be acceptable then.
int32_t PoserQuestion(StringView AMessage, StringView ATitre, uint8_t AOptionFinale) {
  return AfficherParPile(PileMessagesSimples(), AMessage, ATitre, kGenreMessageQuestion, kBoutonsMessageOuiNon,
                         AOptionFinale);
}

int32_t AfficherInformation(StringView AMessage, StringView ATitre, uint8_t AOptionFinale) {
  return AfficherParPile(PileMessagesSimples(), AMessage, ATitre, kGenreMessageInformation, kBoutonsMessageOk,
                         AOptionFinale);
}

int32_t AfficherErreur(StringView AMessage, uint8_t AOptionFinale) {
  return AfficherParPile(PileMessagesSimples(), AMessage, {}, kGenreMessageErreur, kBoutonsMessageOk, AOptionFinale);
}

int32_t AfficherErreurAvecTitre(StringView AMessage, StringView ATitre, uint8_t AOptionFinale) {
  return AfficherParPile(PileMessagesSimples(), AMessage, ATitre, kGenreMessageErreur, kBoutonsMessageOk,
                         AOptionFinale);
}

// Despite the name, the message goes out as an error, with an empty title.
void AfficherMessageSimple(StringView AMessage) { AfficherErreurSimple(AMessage, {}); }

void AfficherMessageSimple(const TDictionnaireExtensions& ADictionnaire, StringView AMessage) {
  AfficherErreurSimple(ADictionnaire, AMessage, {});
}

void AfficherErreurSimple(StringView AMessage, StringView ATitre) {
  // An empty text shows nothing; AfficherErreurAvecTitre, called next, has no such filter.
  if (AMessage.empty()) return;
  static_cast<void>(AfficherErreurAvecTitre(AMessage, ATitre));  // nothing to do with the answer to an error
}

void AfficherErreurSimple(const TDictionnaireExtensions& ADictionnaire, StringView AMessage, StringView ATitre) {
  if (AMessage.empty()) return;
  static_cast<void>(AfficherParPile(PileMessagesSimples(ADictionnaire), AMessage, ATitre, kGenreMessageErreur,
                                    kBoutonsMessageOk, 0));
}

TPileGestionMessageSimple::TPileGestionMessageSimple(IPtr<IGestionMessageSimple> APremiere) : TImplemente(true) {
  // A nil first handler is left out: the stack then starts empty and answers by itself instead of
  // calling through nil.
  if (APremiere) Empiler(std::move(APremiere));
}

int32_t TPileGestionMessageSimple::AfficherMessage(uint8_t AAvecBoutons, StringView AMessage, StringView ATitre,
                                                   uint8_t AGenre, uint16_t ABoutons, TObject* AProprietaire,
                                                   uint8_t AOption1, uint8_t AOption2, uint8_t AOption3,
                                                   uint8_t AOptionFinale) {
  if (FPile.empty()) return kResultatMessageOui;
  // The handler may push or pop while it shows the message.
  const IPtr<IGestionMessageSimple> sommet = FPile.back();
  return sommet->AfficherMessage(AAvecBoutons, AMessage, ATitre, AGenre, ABoutons, AProprietaire, AOption1, AOption2,
                                 AOption3, AOptionFinale);
}

int32_t TPileGestionMessageSimple::AfficherMessageTemporise(StringView AMessage, StringView ATitre, uint32_t ADelaiMs,
                                                            uint8_t AGenre, uint16_t ABoutons, uint8_t AOption1,
                                                            uint8_t AOption2, uint8_t AOption3) {
  if (FPile.empty()) return 0;
  // A counted reference of its own, as in AfficherMessage: the handler stays alive until the call
  // returns, even if it is popped meanwhile.
  const IPtr<IGestionMessageSimple> sommet = FPile.back();
  return sommet->AfficherMessageTemporise(AMessage, ATitre, ADelaiMs, AGenre, ABoutons, AOption1, AOption2, AOption3);
}

// AGestion must not be nil, since the display methods call the top with no test. A handler pushed
// twice needs two pops.
void TPileGestionMessageSimple::Empiler(IPtr<IGestionMessageSimple> AGestion) { FPile.push_back(std::move(AGestion)); }

void TPileGestionMessageSimple::Depiler() {
  // A pop too many has no effect.
  if (!FPile.empty()) FPile.pop_back();
}

}  // namespace ql
