#include "framework/texte/Type_ValeursOffusquees.h"

#include <array>

#include "framework/base/Exception.h"
#include "platform/base/Aleatoire.h"

namespace ql {

namespace {

constexpr size_t kTailleSelOffuscation = 4;
constexpr size_t kTailleBlocOffuscation = 16;
constexpr size_t kTailleTableMelange = 64;

// The keystream of a salt: four 16-bit words stirred by the salt, a shuffle
// table drawn from them, then one table word out per step.
class TFluxOffuscation {
 public:
  explicit TFluxOffuscation(const uint8_t* ASel, size_t ATaille) {
    for (size_t i = 0; i < ATaille; ++i) {
      const uint16_t s = ASel[i];
      FA = static_cast<uint16_t>(s + Etape(FA, FC, FCompteur1));
      FB = static_cast<uint16_t>(s + Etape(FA, FD, FCompteur1));
      FC = static_cast<uint16_t>(s + Etape(FB, FC, FCompteur1));
      FD = static_cast<uint16_t>(s + Etape(FB, FD, FCompteur1));
    }
    for (uint16_t& mot : FTable) mot = Etape(FA, FC, FCompteur1);
  }

  uint16_t MotSuivant() {
    const size_t indice = Etape(FB, FD, FCompteur2) % kTailleTableMelange;
    const uint16_t mot = FTable[indice];
    FTable[indice] = Etape(FA, FC, FCompteur1);
    return mot;
  }

 private:
  // x, y ← y, swapped bytes of (x + y + c); c grows by one.
  static uint16_t Etape(uint16_t& AX, uint16_t& AY, uint16_t& ACompteur) {
    const uint16_t somme = static_cast<uint16_t>(AX + AY + ACompteur);
    ++ACompteur;
    AX = AY;
    AY = static_cast<uint16_t>((somme << 8) | (somme >> 8));
    return AY;
  }

  uint16_t FA = 0x4B61, FB = 0x7E23, FC = 0x1D95, FD = 0x63C7;
  uint16_t FCompteur1 = 0, FCompteur2 = 1;
  std::array<uint16_t, kTailleTableMelange> FTable{};
};

// ABloc[debut...] combined with the keystream of the salt at its start.
void AppliquerFluxOffuscation(std::vector<uint8_t>& ABloc) {
  TFluxOffuscation flux(ABloc.data(), kTailleSelOffuscation);
  for (size_t i = kTailleSelOffuscation; i < ABloc.size(); i += 2) {
    const uint16_t mot = flux.MotSuivant();
    ABloc[i] ^= static_cast<uint8_t>(mot);
    if (i + 1 < ABloc.size()) ABloc[i + 1] ^= static_cast<uint8_t>(mot >> 8);
  }
}

}  // namespace

std::vector<uint8_t> OffusquerOctets(const std::vector<uint8_t>& AOctets) {
  const size_t remplissage = kTailleBlocOffuscation - AOctets.size() % kTailleBlocOffuscation;
  std::vector<uint8_t> bloc(kTailleSelOffuscation);
  platform::RemplirAleatoire(bloc.data(), kTailleSelOffuscation);
  bloc.insert(bloc.end(), AOctets.begin(), AOctets.end());
  bloc.insert(bloc.end(), remplissage, static_cast<uint8_t>(remplissage));
  AppliquerFluxOffuscation(bloc);
  return bloc;
}

bool EssayerDesoffusquerOctets(const std::vector<uint8_t>& ABloc, std::vector<uint8_t>& AOctets) {
  AOctets.clear();
  if (ABloc.size() <= kTailleSelOffuscation || (ABloc.size() - kTailleSelOffuscation) % kTailleBlocOffuscation != 0) {
    return false;
  }
  std::vector<uint8_t> clair = ABloc;
  AppliquerFluxOffuscation(clair);
  const size_t remplissage = clair.back();
  if (remplissage == 0 || remplissage > kTailleBlocOffuscation) return false;
  for (size_t i = clair.size() - remplissage; i < clair.size(); ++i) {
    if (clair[i] != remplissage) return false;
  }
  AOctets.assign(clair.begin() + kTailleSelOffuscation, clair.end() - static_cast<ptrdiff_t>(remplissage));
  return true;
}

std::vector<uint8_t> OffusquerChaine(StringView ATexte) {
  const std::string utf8 = StringVersUtf8(ATexte);
  return OffusquerOctets(std::vector<uint8_t>(utf8.begin(), utf8.end()));
}

String DesoffusquerChaine(const std::vector<uint8_t>& ABloc) {
  std::vector<uint8_t> octets;
  if (!EssayerDesoffusquerOctets(ABloc, octets)) {
    throw Exception(ChargerChaineRessource(ValeursOffusquees_RS_ErreurDesoffuscation));
  }
  return Utf8VersString(std::string_view(reinterpret_cast<const char*>(octets.data()), octets.size()));
}

void TypeValeurOffusquee::DefinirValeur(StringView AValeur, TCompareOptions AMode) {
  ValeurOffusquee = OffusquerChaine(Rogner(AValeur));
  ModeComparaison = AMode;
}

}  // namespace ql
