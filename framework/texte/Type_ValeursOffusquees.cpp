#include "framework/texte/Type_ValeursOffusquees.h"

#include <algorithm>
#include <array>
#include <bit>

#include "framework/base/ComparaisonLocale.h"
#include "framework/base/Exception.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/texte/ConversionChaine.h"
#include "platform/base/Aleatoire.h"

namespace ql {

namespace {

constexpr size_t kTailleSelOffuscation = 4;
constexpr size_t kTailleBlocOffuscation = 16;
constexpr size_t kTailleTableMelange = 64;
constexpr size_t kChiffresCodeMode = 8;

// The keystream of a seed: four 16-bit words stirred by the seed, a shuffle
// table drawn from them, then one table word out per step. The state stays
// in locals while it runs (one step's result feeds the next: through memory,
// each step would wait for a store to come back).
class TFluxOffuscation {
 public:
  explicit TFluxOffuscation(std::span<const uint8_t> AGraine) {
    uint32_t a = FA, b = FB, c = FC, d = FD, compteur1 = FCompteur1;
    for (const uint8_t octet : AGraine) {
      a = (octet + Etape(a, c, compteur1)) & 0xFFFF;
      b = (octet + Etape(a, d, compteur1)) & 0xFFFF;
      c = (octet + Etape(b, c, compteur1)) & 0xFFFF;
      d = (octet + Etape(b, d, compteur1)) & 0xFFFF;
    }
    for (uint16_t& mot : FTable) mot = static_cast<uint16_t>(Etape(a, c, compteur1));
    FA = a, FB = b, FC = c, FD = d, FCompteur1 = compteur1;
  }
  ~TFluxOffuscation() { EffacerTamponSecret(FTable.data(), sizeof(FTable)); }
  TFluxOffuscation(const TFluxOffuscation&) = delete;
  TFluxOffuscation& operator=(const TFluxOffuscation&) = delete;

  // ACible[i] = ASource[i] XOR the next keystream bytes, for i < ACompte;
  // the words are laid out least significant byte first, and an odd count
  // uses the first byte of the last word.
  void Appliquer(uint8_t* ACible, const uint8_t* ASource, size_t ACompte) {
    uint32_t a = FA, b = FB, c = FC, d = FD, compteur1 = FCompteur1, compteur2 = FCompteur2;
    for (size_t i = 0; i < ACompte; i += 2) {
      const size_t indice = Etape(b, d, compteur2) % kTailleTableMelange;
      const uint16_t mot = FTable[indice];
      FTable[indice] = static_cast<uint16_t>(Etape(a, c, compteur1));
      ACible[i] = static_cast<uint8_t>(ASource[i] ^ static_cast<uint8_t>(mot));
      if (i + 1 < ACompte) ACible[i + 1] = static_cast<uint8_t>(ASource[i + 1] ^ static_cast<uint8_t>(mot >> 8));
    }
    FA = a, FB = b, FC = c, FD = d, FCompteur1 = compteur1, FCompteur2 = compteur2;
  }

 private:
  // x, y ← y, swapped bytes of (x + y + c) on 16 bits; c grows by one
  // (wrapping on 16 bits).
  static uint32_t Etape(uint32_t& AX, uint32_t& AY, uint32_t& ACompteur) {
    // x + c does not wait for the previous step's y: one addition and one
    // 16-bit rotation on the chain from step to step.
    const auto somme = static_cast<uint16_t>((AX + ACompteur) + AY);
    ACompteur = (ACompteur + 1) & 0xFFFF;
    AX = AY;
    AY = std::rotl(somme, 8);
    return AY;
  }

  uint16_t FA = 0x4B61, FB = 0x7E23, FC = 0x1D95, FD = 0x63C7;
  uint16_t FCompteur1 = 0, FCompteur2 = 1;
  alignas(uint64_t) std::array<uint16_t, kTailleTableMelange> FTable{};
};

// The bytes after the salt of ABloc combined in place with the salt's
// keystream.
void AppliquerFluxAuBloc(std::vector<uint8_t>& ABloc) {
  const std::span<uint8_t> charge = std::span<uint8_t>(ABloc).subspan(kTailleSelOffuscation);
  AppliquerFluxOffuscation(charge, charge, static_cast<int64_t>(charge.size()),
                           std::span<const uint8_t>(ABloc.data(), kTailleSelOffuscation));
}

[[noreturn]] void LeverErreurDesoffuscation() {
  throw Exception(ChargerChaineRessource(ValeursOffusquees_RS_ErreurDesoffuscation));
}

[[noreturn]] void LeverFormeHexaOffusqueeIncorrecte() {
  throw EConvertError(ChargerChaineRessource(ConversionChaine_RS_ValeurHexaIncorrecte));
}

uint32_t OptionsComparaisonOffusquee(TCompareOptions AMode) {
  uint32_t options = 0;
  if (AMode.Contient(coIgnoreCase)) options |= NORM_IGNORECASE;
  if (AMode.Contient(coIgnoreNonSpace)) options |= NORM_IGNORENONSPACE;
  return options;
}

// A clear text wiped when it goes, whatever raises meanwhile.
struct TTexteClair {
  String Texte;
  ~TTexteClair() { EffacerTamponSecret(Texte); }
};

int ComparerClairs(const TTexteClair& AGauche, const TTexteClair& ADroite, TCompareOptions AMode) {
  return ComparerChainesLocale(LOCALE_USER_DEFAULT, OptionsComparaisonOffusquee(AMode), AGauche.Texte, ADroite.Texte);
}

template <class T>
int32_t ComparerLoginsSansCasseNiAccents(const void* AGauche, const void* ADroite) {
  return T::ComparerPourIndex(*static_cast<const T*>(AGauche), *static_cast<const T*>(ADroite),
                              TCompareOptions{coIgnoreCase, coIgnoreNonSpace});
}

template <class T>
int32_t ComparerModeEtValeurNonType(const void* AGauche, const void* ADroite) {
  return static_cast<const T*>(AGauche)->ComparerModeEtValeur(*static_cast<const T*>(ADroite));
}

}  // namespace

void EffacerTamponSecret(void* ATampon, size_t ATaille) {
  // Volatile stores, which the compiler may not drop as dead; by words where
  // the buffer allows.
  auto* octets = static_cast<volatile uint8_t*>(ATampon);
  size_t i = 0;
  if (reinterpret_cast<uintptr_t>(ATampon) % alignof(uint64_t) == 0) {
    auto* mots = static_cast<volatile uint64_t*>(ATampon);
    for (; i + sizeof(uint64_t) <= ATaille; i += sizeof(uint64_t)) mots[i / sizeof(uint64_t)] = 0;
  }
  for (; i < ATaille; ++i) octets[i] = 0;
}

void EffacerTamponSecret(std::vector<uint8_t>& ATampon) { EffacerTamponSecret(ATampon.data(), ATampon.size()); }

void EffacerTamponSecret(String& ATexte) { EffacerTamponSecret(ATexte.data(), ATexte.size() * sizeof(char16_t)); }

std::vector<uint8_t> GenererFluxOffuscation(std::span<const uint8_t> AGraine, size_t ALongueur) {
  std::vector<uint8_t> flux(ALongueur);
  AppliquerFluxOffuscation(flux, flux, static_cast<int64_t>(ALongueur), AGraine);
  return flux;
}

void AppliquerFluxOffuscation(std::span<uint8_t> ACible, std::span<const uint8_t> ASource, int64_t ACompte,
                              std::span<const uint8_t> AGraine) {
  if (ACompte <= 0) return;
  const auto compte = static_cast<uint64_t>(ACompte);
  if (compte > ACible.size() || compte > ASource.size()) {
    throw EArgumentOutOfRangeException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentHorsLimites));
  }
  TFluxOffuscation(AGraine).Appliquer(ACible.data(), ASource.data(), compte);
}

std::vector<uint8_t> OffusquerOctets(std::span<const uint8_t> AOctets) {
  // The salt comes from the system's cryptographic generator.
  std::array<uint8_t, kTailleSelOffuscation> sel;
  platform::RemplirAleatoire(sel.data(), sel.size());
  return OffusquerOctetsAvecSel(AOctets, sel);
}

std::vector<uint8_t> OffusquerOctetsAvecSel(std::span<const uint8_t> AOctets, const std::array<uint8_t, 4>& ASel) {
  const size_t remplissage = kTailleBlocOffuscation - AOctets.size() % kTailleBlocOffuscation;
  std::vector<uint8_t> bloc;
  bloc.reserve(kTailleSelOffuscation + AOctets.size() + remplissage);
  bloc.assign(ASel.begin(), ASel.end());
  bloc.insert(bloc.end(), AOctets.begin(), AOctets.end());
  bloc.insert(bloc.end(), remplissage, static_cast<uint8_t>(remplissage));
  AppliquerFluxAuBloc(bloc);
  return bloc;
}

bool EssayerDesoffusquerOctets(const std::vector<uint8_t>& ABloc, std::vector<uint8_t>& AOctets) {
  EffacerTamponSecret(AOctets);
  AOctets.clear();
  if (ABloc.size() <= kTailleSelOffuscation || (ABloc.size() - kTailleSelOffuscation) % kTailleBlocOffuscation != 0) {
    return false;
  }
  std::vector<uint8_t> clair = ABloc;
  AppliquerFluxAuBloc(clair);
  const size_t remplissage = clair.back();
  const bool valide = remplissage != 0 && remplissage <= kTailleBlocOffuscation &&
                     std::all_of(clair.end() - static_cast<ptrdiff_t>(remplissage), clair.end(),
                                 [remplissage](uint8_t AOctet) { return AOctet == remplissage; });
  if (valide) {
    AOctets.assign(clair.begin() + kTailleSelOffuscation, clair.end() - static_cast<ptrdiff_t>(remplissage));
  }
  EffacerTamponSecret(clair);
  return valide;
}

std::vector<uint8_t> DesoffusquerOctets(const std::vector<uint8_t>& ABloc) {
  std::vector<uint8_t> octets;
  if (!EssayerDesoffusquerOctets(ABloc, octets)) LeverErreurDesoffuscation();
  return octets;
}

std::vector<uint8_t> OffusquerChaine(StringView ATexte) {
  std::string utf8 = StringVersUtf8(ATexte);
  std::vector<uint8_t> bloc = OffusquerOctets(std::span(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size()));
  EffacerTamponSecret(utf8.data(), utf8.size());
  return bloc;
}

bool EssayerDesoffusquerChaine(const std::vector<uint8_t>& ABloc, String& ATexte) {
  EffacerTamponSecret(ATexte);
  ATexte.clear();
  std::vector<uint8_t> octets;
  if (!EssayerDesoffusquerOctets(ABloc, octets)) return false;
  ATexte = Utf8VersString(std::string_view(reinterpret_cast<const char*>(octets.data()), octets.size()));
  EffacerTamponSecret(octets);
  return true;
}

String DesoffusquerChaine(const std::vector<uint8_t>& ABloc) {
  String texte;
  if (!EssayerDesoffusquerChaine(ABloc, texte)) LeverErreurDesoffuscation();
  return texte;
}

int ComparerValeursOffusquees(const std::vector<uint8_t>& AGauche, const std::vector<uint8_t>& ADroite,
                              TCompareOptions AMode) {
  // Equal bytes are equal values: a shortcut only, two obfuscations of one
  // value usually differ by their salts.
  if (&AGauche == &ADroite || AGauche == ADroite) return 0;
  const TTexteClair gauche{DesoffusquerChaine(AGauche)};
  const TTexteClair droite{DesoffusquerChaine(ADroite)};
  return ComparerClairs(gauche, droite, AMode);
}

uint32_t CodeModeComparaison(TCompareOptions AMode) {
  return (AMode.Contient(coIgnoreCase) ? 1u : 0u) | (AMode.Contient(coIgnoreNonSpace) ? 2u : 0u);
}

TCompareOptions ModeComparaisonDepuisCode(uint32_t ACode) {
  TCompareOptions mode;
  if ((ACode & 1u) != 0) mode.Inclure(coIgnoreCase);
  if ((ACode & 2u) != 0) mode.Inclure(coIgnoreNonSpace);
  return mode;
}

int ComparerModesComparaison(TCompareOptions AGauche, TCompareOptions ADroite) {
  if (AGauche == ADroite) return 0;
  return CodeModeComparaison(AGauche) < CodeModeComparaison(ADroite) ? -1 : 1;
}

String TypeValeurOffusquee::GetValeurHexa() const {
  const uint32_t code = CodeModeComparaison(ModeComparaison);
  const uint8_t octetsCode[4] = {static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8),
                                 static_cast<uint8_t>(code >> 16), static_cast<uint8_t>(code >> 24)};
  return TableauOctetsEnHexa(ValeurOffusquee, true) + OctetsEnHexa(octetsCode, sizeof(octetsCode), true);
}

void TypeValeurOffusquee::SetValeurHexa(StringView AHexa) {
  if (AHexa.size() < kChiffresCodeMode || AHexa.size() > 2 * kTailleMaxBlocOffusque + kChiffresCodeMode) {
    LeverFormeHexaOffusqueeIncorrecte();
  }
  std::vector<uint8_t> bloc = HexaEnTableauOctets(AHexa.substr(0, AHexa.size() - kChiffresCodeMode));
  uint8_t octetsCode[4];
  HexaEnOctets(AHexa.substr(AHexa.size() - kChiffresCodeMode), octetsCode, sizeof(octetsCode));
  const uint32_t code = uint32_t{octetsCode[0]} | uint32_t{octetsCode[1]} << 8 | uint32_t{octetsCode[2]} << 16 |
                        uint32_t{octetsCode[3]} << 24;
  ValeurOffusquee = std::move(bloc);
  ModeComparaison = ModeComparaisonDepuisCode(code);
}

void TypeValeurOffusquee::DefinirValeur(StringView AValeur, TCompareOptions AMode) {
  ValeurOffusquee = OffusquerChaine(Rogner(AValeur));
  ModeComparaison = AMode;
}

bool TypeMotDePasseOffusque::MemeValeurQue(StringView AClair) const {
  const TTexteClair valeur{GetValeur()};
  const TTexteClair clair{String(Rogner(AClair))};
  return ComparerClairs(valeur, clair, ModeComparaison) == 0;
}

IPtr<IComparateurNonType> ComparateurLoginsSansCasseNiAccents() {
  return Creer<TComparateurNonTypeFoncComparaison>(&ComparerLoginsSansCasseNiAccents<TypeLoginOffusque>);
}

IPtr<IComparateurNonType> ComparateurLoginsModeEtValeur() {
  return Creer<TComparateurNonTypeFoncComparaison>(&ComparerModeEtValeurNonType<TypeLoginOffusque>);
}

IPtr<IComparateurNonType> ComparateurMotsDePasseModeEtValeur() {
  return Creer<TComparateurNonTypeFoncComparaison>(&ComparerModeEtValeurNonType<TypeMotDePasseOffusque>);
}

}  // namespace ql
