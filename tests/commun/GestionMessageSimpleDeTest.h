// Test helpers: simple-message handlers. TGestionMessageSimpleDeTest is the
// base of a test's own handler, which sees each message, timed or not,
// through Afficher with its text and title; TGestionMessageSimpleEnregistreur
// keeps every call with all its parameters and answers what it is told.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/configuration/I_PileGestionMessageSimple.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql::test {

template <class I = IGestionMessageSimple>
class TGestionMessageSimpleDeTest : public TImplemente<TObjetInterfacable, I> {
 public:
  // The base is spelled out with its arguments because it depends on I, so its short name would
  // not be found here.
  TGestionMessageSimpleDeTest() : TImplemente<TObjetInterfacable, I>(true) {}

  virtual int32_t Afficher(StringView AMessage, StringView ATitre) = 0;

  int32_t AfficherMessage(uint8_t, StringView AMessage, StringView ATitre, uint8_t, uint16_t, TObject*, uint8_t,
                          uint8_t, uint8_t, uint8_t) override {
    return Afficher(AMessage, ATitre);
  }
  int32_t AfficherMessageTemporise(StringView AMessage, StringView ATitre, uint32_t, uint8_t, uint16_t, uint8_t,
                                   uint8_t, uint8_t) override {
    return Afficher(AMessage, ATitre);
  }
  bool GetIndicateur() override { return false; }
};

// One call a handler received.
struct TAppelMessageSimple {
  // The recorder fills these fields by position, so their order must match both of its braced
  // lists.
  bool Temporise = false;
  uint8_t AvecBoutons = 0;
  String Message;
  String Titre;
  uint32_t DelaiMs = 0;
  uint8_t Genre = 0;
  uint16_t Boutons = 0;
  // Not owned, and stays null for a timed call, which has no such parameter.
  TObject* Proprietaire = nullptr;
  uint8_t Option1 = 0;
  uint8_t Option2 = 0;
  uint8_t Option3 = 0;
  uint8_t OptionFinale = 0;
};

class TGestionMessageSimpleEnregistreur : public TImplemente<TObjetInterfacable, IGestionMessageSimple> {
 public:
  // With only AReponse given, say 6, plain messages return 6 and timed ones 0.
  explicit TGestionMessageSimpleEnregistreur(int32_t AReponse, int32_t AReponseTemporise = 0)
      : TImplemente(true), FReponse(AReponse), FReponseTemporise(AReponseTemporise) {}

  int32_t AfficherMessage(uint8_t AAvecBoutons, StringView AMessage, StringView ATitre, uint8_t AGenre,
                          uint16_t ABoutons, TObject* AProprietaire, uint8_t AOption1, uint8_t AOption2,
                          uint8_t AOption3, uint8_t AOptionFinale) override {
    // The texts become String objects because a view need not outlive the call.
    Appels.push_back({false, AAvecBoutons, String(AMessage), String(ATitre), 0, AGenre, ABoutons, AProprietaire,
                      AOption1, AOption2, AOption3, AOptionFinale});
    return FReponse;
  }
  int32_t AfficherMessageTemporise(StringView AMessage, StringView ATitre, uint32_t ADelaiMs, uint8_t AGenre,
                                   uint16_t ABoutons, uint8_t AOption1, uint8_t AOption2, uint8_t AOption3) override {
    Appels.push_back({true, 0, String(AMessage), String(ATitre), ADelaiMs, AGenre, ABoutons, nullptr, AOption1,
                      AOption2, AOption3, 0});
    return FReponseTemporise;
  }
  bool GetIndicateur() override { return true; }

  // Plain and timed calls share this list in order of arrival; Temporise tells them apart.
  std::vector<TAppelMessageSimple> Appels;

 private:
  int32_t FReponse;
  int32_t FReponseTemporise;
};

}  // namespace ql::test
