#include "framework/texte/Type_ValeursOffusquees.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "framework/base/ComparaisonLocale.h"
#include "framework/base/Exception.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/texte/ConversionChaine.h"
#include "platform/base/Aleatoire.h"

namespace ql {

static_assert(std::endian::native == std::endian::little, "keystream words are laid out least significant byte first");

namespace {

constexpr size_t kTailleSelOffuscation = 4;
constexpr size_t kTailleBlocOffuscation = 16;
constexpr size_t kTailleTableMelange = 64;
// The generator's four state words A, B, C, D before the seed. The browser
// console's port of the keystream is generated from this line and from
// kTailleTableMelange (cmake/QlConstantesConsoleJs.cmake): keep each on
// one line, in this form.
constexpr std::array<uint16_t, 4> kEtatInitialFluxOffuscation = {0x4B61, 0x7E23, 0x1D95, 0x63C7};
constexpr size_t kChiffresCodeMode = 8;
// The clear bytes a text is restored into without a buffer of its own.
constexpr size_t kTailleClairSurPile = 256;

}  // namespace

// The keystreams of up to kBlocsOffusquesEnsemble seeds drawn side by side,
// one seed a lane of 16-bit words: each lane holds four words stirred by its
// seed, then a shuffle table drawn from them; each then gives one table word
// per step, alone (AppliquerVoie). The words of the step on a pair x, y and
// a counter c: x, y <- y, swapped bytes of (x + y + c); c grows by one (all
// wrapping on 16 bits). The stirring and the table are the same operations
// on every lane, made on all lanes at once; a lane depends on its own seed
// only.
class TFluxOffuscationVoies {
 public:
  // One 16-bit word per lane.
  using TMots = uint16_t __attribute__((vector_size(2 * kBlocsOffusquesEnsemble)));

  explicit TFluxOffuscationVoies(std::span<const std::span<const uint8_t>> AGraines) {
    TMots a, b, c, d, compteur;
    for (size_t v = 0; v < kBlocsOffusquesEnsemble; ++v) {
      a[v] = kEtatInitialFluxOffuscation[0], b[v] = kEtatInitialFluxOffuscation[1];
      c[v] = kEtatInitialFluxOffuscation[2], d[v] = kEtatInitialFluxOffuscation[3], compteur[v] = 0;
    }
    size_t longueur = 0;
    size_t commune = AGraines.empty() ? 0 : SIZE_MAX;
    for (const std::span<const uint8_t> graine : AGraines) {
      longueur = std::max(longueur, graine.size());
      commune = std::min(commune, graine.size());
    }
    for (size_t j = 0; j < longueur; ++j) {
      TMots octet{};
      // Past its seed's end a lane keeps its words (all ones: it goes on).
      TMots continue_{};
      for (size_t v = 0; v < AGraines.size(); ++v) {
        if (j >= AGraines[v].size()) continue;
        octet[v] = AGraines[v][j];
        continue_[v] = 0xFFFF;
      }
      const TMots a0 = a, b0 = b, c0 = c, d0 = d, compteur0 = compteur;
      a = octet + Etape(a, c, compteur);
      b = octet + Etape(a, d, compteur);
      c = octet + Etape(b, c, compteur);
      d = octet + Etape(b, d, compteur);
      if (j >= commune) {
        a = (a & continue_) | (a0 & ~continue_), b = (b & continue_) | (b0 & ~continue_);
        c = (c & continue_) | (c0 & ~continue_), d = (d & continue_) | (d0 & ~continue_);
        compteur = (compteur & continue_) | (compteur0 & ~continue_);
      }
    }
    // The A, C chain kept as x + c and y: the next x + c (this y plus the
    // next counter) is made while the step runs, so one addition and one
    // rotation separate a step from the next.
    TMots acSomme = a + compteur, acY = c, acCompteur = compteur;
    for (TMots& ligne : FTable) {
      const TMots somme = acSomme + acY;
      acCompteur += 1;
      acSomme = acY + acCompteur;
      acY = Permuter(somme);
      ligne = acY;
    }
    for (size_t v = 0; v < kBlocsOffusquesEnsemble; ++v) {
      FAC[v] = {acSomme[v], acY[v], acCompteur[v]};
      FBD[v] = {static_cast<uint16_t>(b[v] + 1), d[v], 1};
    }
  }
  // The table is not wiped: it is a function of the salt, which lies in
  // clear at the head of the block, so it tells nothing the block does not.
  TFluxOffuscationVoies(const TFluxOffuscationVoies&) = delete;
  TFluxOffuscationVoies& operator=(const TFluxOffuscationVoies&) = delete;

  // ACible[i] = ASource[i] XOR the next bytes of lane AVoie's keystream, for
  // i < ACompte (ACible may be ASource); the words are laid out least
  // significant byte first, and an odd count uses the first byte of the last
  // word.
  void AppliquerVoie(size_t AVoie, uint8_t* ACible, const uint8_t* ASource, size_t ACompte) {
    TChaine ac = FAC[AVoie], bd = FBD[AVoie];
    size_t i = 0;
    for (; i + 1 < ACompte; i += 2) {
      uint16_t mot;
      std::memcpy(&mot, ASource + i, sizeof(mot));
      mot = static_cast<uint16_t>(mot ^ MotSuivant(AVoie, ac, bd));
      std::memcpy(ACible + i, &mot, sizeof(mot));
    }
    if (i < ACompte) ACible[i] = static_cast<uint8_t>(ASource[i] ^ static_cast<uint8_t>(MotSuivant(AVoie, ac, bd)));
    FAC[AVoie] = ac, FBD[AVoie] = bd;
  }

 private:
  // One lane's pair of words with its counter, kept as x + c and y, as the
  // table's chain is.
  struct TChaine {
    uint16_t SommeXC;
    uint16_t Y;
    uint16_t Compteur;

    uint16_t Etape() {
      const auto somme = static_cast<uint16_t>(SommeXC + Y);
      Compteur = static_cast<uint16_t>(Compteur + 1);
      SommeXC = static_cast<uint16_t>(Y + Compteur);
      Y = std::rotl(somme, 8);
      return Y;
    }
  };

  static TMots Permuter(TMots AMots) { return static_cast<TMots>((AMots << 8) | (AMots >> 8)); }
  // The step on every lane; the new y.
  static TMots Etape(TMots& AX, TMots& AY, TMots& ACompteur) {
    const TMots somme = AX + AY + ACompteur;
    ACompteur += 1;
    AX = AY;
    AY = Permuter(somme);
    return AY;
  }
  // The next word of a lane's keystream: the table word the B, D chain
  // points at, replaced by the next step of the A, C chain.
  uint16_t MotSuivant(size_t AVoie, TChaine& AAC, TChaine& ABD) {
    const size_t indice = ABD.Etape() % kTailleTableMelange;
    const uint16_t mot = FTable[indice][AVoie];
    FTable[indice][AVoie] = AAC.Etape();
    return mot;
  }

  TMots FTable[kTailleTableMelange];
  std::array<TChaine, kBlocsOffusquesEnsemble> FAC, FBD;
};

namespace {

// The bytes after the salt of each block combined with the keystream of its
// salt into its target (which may be those bytes themselves).
void AppliquerFluxAuxBlocs(std::span<const std::span<const uint8_t>> ABlocs, std::span<uint8_t* const> ACibles) {
  std::array<std::span<const uint8_t>, kBlocsOffusquesEnsemble> graines;
  for (size_t v = 0; v < ABlocs.size(); ++v) graines[v] = ABlocs[v].first(kTailleSelOffuscation);
  TFluxOffuscationVoies flux{std::span(graines).first(ABlocs.size())};
  for (size_t v = 0; v < ABlocs.size(); ++v)
    flux.AppliquerVoie(v, ACibles[v], ABlocs[v].data() + kTailleSelOffuscation, ABlocs[v].size() - kTailleSelOffuscation);
}

bool LongueurBlocOffusqueValide(size_t ATaille) {
  return ATaille > kTailleSelOffuscation && (ATaille - kTailleSelOffuscation) % kTailleBlocOffuscation == 0;
}

// The padding of a restored block checked: whether valid, and the count of
// clear bytes before it. A damaged block's bytes are wiped; the padding of a
// valid one stays (its bytes give the count, which the length tells too).
bool VerifierRemplissageOffusque(TRestaurationOffusquee& ARestauration) {
  const std::span<uint8_t> clair = ARestauration.Cible.first(ARestauration.Bloc.size() - kTailleSelOffuscation);
  const size_t remplissage = clair.back();
  bool valide = remplissage != 0 && remplissage <= kTailleBlocOffuscation;
  if (valide) {
    unsigned difference = 0;
    for (size_t i = clair.size() - remplissage; i < clair.size(); ++i) difference |= clair[i] ^ remplissage;
    valide = difference == 0;
  }
  ARestauration.Longueur = valide ? clair.size() - remplissage : 0;
  if (!valide) EffacerTamponSecret(clair.data(), clair.size());
  return valide;
}

// The blocks restored side by side, their padding checked.
void RestaurerBlocsEnsemble(std::span<TRestaurationOffusquee* const> ARestaurations) {
  std::array<std::span<const uint8_t>, kBlocsOffusquesEnsemble> blocs;
  std::array<uint8_t*, kBlocsOffusquesEnsemble> cibles;
  for (size_t v = 0; v < ARestaurations.size(); ++v) {
    blocs[v] = ARestaurations[v]->Bloc;
    cibles[v] = ARestaurations[v]->Cible.data();
  }
  AppliquerFluxAuxBlocs(std::span(blocs).first(ARestaurations.size()), std::span(cibles).first(ARestaurations.size()));
  for (TRestaurationOffusquee* restauration : ARestaurations) {
    restauration->Restauree = VerifierRemplissageOffusque(*restauration);
  }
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

void EffacerTamponSecret(std::wstring& ATexte) { EffacerTamponSecret(ATexte.data(), ATexte.size() * sizeof(wchar_t)); }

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
  TFluxOffuscationVoies(std::span(&AGraine, 1)).AppliquerVoie(0, ACible.data(), ASource.data(), compte);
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
  const std::span<const uint8_t> entier(bloc);
  uint8_t* const cible = bloc.data() + kTailleSelOffuscation;
  AppliquerFluxAuxBlocs(std::span(&entier, 1), std::span(&cible, 1));
  return bloc;
}

void RestaurerBlocsOffusques(std::span<TRestaurationOffusquee> ARestaurations) {
  for (TRestaurationOffusquee& restauration : ARestaurations) {
    restauration.Restauree = false;
    restauration.Longueur = 0;
    if (LongueurBlocOffusqueValide(restauration.Bloc.size()) &&
        restauration.Cible.size() < restauration.Bloc.size() - kTailleSelOffuscation) {
      throw EArgumentOutOfRangeException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentHorsLimites));
    }
  }
  // By groups side by side; a damaged length is left as it is.
  std::array<TRestaurationOffusquee*, kBlocsOffusquesEnsemble> groupe;
  size_t enAttente = 0;
  for (TRestaurationOffusquee& restauration : ARestaurations) {
    if (!LongueurBlocOffusqueValide(restauration.Bloc.size())) continue;
    groupe[enAttente++] = &restauration;
    if (enAttente == groupe.size()) {
      RestaurerBlocsEnsemble(groupe);
      enAttente = 0;
    }
  }
  if (enAttente != 0) RestaurerBlocsEnsemble(std::span(groupe).first(enAttente));
}

TRestaurationsOffusqueesPreparees::TRestaurationsOffusqueesPreparees() = default;
TRestaurationsOffusqueesPreparees::~TRestaurationsOffusqueesPreparees() = default;

void TRestaurationsOffusqueesPreparees::Preparer(std::span<const std::span<const uint8_t>> ABlocs) {
  if (ABlocs.size() > kBlocsOffusquesEnsemble)
    throw EArgumentOutOfRangeException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentHorsLimites));
  std::array<std::span<const uint8_t>, kBlocsOffusquesEnsemble> sels;
  FTailles.fill(0);
  for (size_t v = 0; v < ABlocs.size(); ++v) {
    if (!LongueurBlocOffusqueValide(ABlocs[v].size())) continue;
    sels[v] = ABlocs[v].first(kTailleSelOffuscation);
    std::copy(sels[v].begin(), sels[v].end(), FSels[v].begin());
    FTailles[v] = ABlocs[v].size();
  }
  if (FFlux)
    std::destroy_at(FFlux.get()), std::construct_at(FFlux.get(), std::span(sels).first(ABlocs.size()));
  else
    FFlux = std::make_unique<TFluxOffuscationVoies>(std::span(sels).first(ABlocs.size()));
}

bool TRestaurationsOffusqueesPreparees::Restaurer(size_t APosition, TRestaurationOffusquee& ARestauration) {
  if (APosition >= kBlocsOffusquesEnsemble || FTailles[APosition] == 0 ||
      ARestauration.Bloc.size() != FTailles[APosition] ||
      !std::equal(FSels[APosition].begin(), FSels[APosition].end(), ARestauration.Bloc.begin()))
    return false;
  ARestauration.Restauree = false;
  ARestauration.Longueur = 0;
  const size_t compte = ARestauration.Bloc.size() - kTailleSelOffuscation;
  if (ARestauration.Cible.size() < compte)
    throw EArgumentOutOfRangeException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentHorsLimites));
  // Its keystream is used once.
  FTailles[APosition] = 0;
  FFlux->AppliquerVoie(APosition, ARestauration.Cible.data(), ARestauration.Bloc.data() + kTailleSelOffuscation,
                       compte);
  ARestauration.Restauree = VerifierRemplissageOffusque(ARestauration);
  return true;
}

bool EssayerDesoffusquerOctets(const std::vector<uint8_t>& ABloc, std::vector<uint8_t>& AOctets) {
  EffacerTamponSecret(AOctets);
  AOctets.clear();
  if (!LongueurBlocOffusqueValide(ABloc.size())) return false;
  AOctets.resize(ABloc.size() - kTailleSelOffuscation);
  TRestaurationOffusquee restauration{ABloc, AOctets};
  RestaurerBlocsOffusques(std::span(&restauration, 1));
  // What follows the clear bytes was wiped.
  AOctets.resize(restauration.Longueur);
  return restauration.Restauree;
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
  if (!LongueurBlocOffusqueValide(ABloc.size())) return false;
  // A usual login or password is restored on the stack, a longer value on
  // the heap; either is wiped once decoded.
  std::array<uint8_t, kTailleClairSurPile> pile;
  std::vector<uint8_t> tas;
  const size_t taille = ABloc.size() - kTailleSelOffuscation;
  if (taille > pile.size()) tas.resize(taille);
  const std::span<uint8_t> cible = tas.empty() ? std::span<uint8_t>(pile).first(taille) : std::span<uint8_t>(tas);
  TRestaurationOffusquee restauration{ABloc, cible};
  RestaurerBlocsOffusques(std::span(&restauration, 1));
  // The padding after the clear bytes may be read by the decoder's blocks.
  if (restauration.Restauree)
    Utf8VersString(std::string_view(reinterpret_cast<const char*>(cible.data()), restauration.Longueur), cible.size(),
                   ATexte);
  EffacerTamponSecret(cible.data(), cible.size());
  return restauration.Restauree;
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

struct TTableClesTri::TNoeud {
  TEntree Entree;
  size_t Taille = 0;

  std::string_view Contenu() const { return {reinterpret_cast<const char*>(this + 1), Taille}; }
  static TNoeud* Creer(std::string_view AContenu) {
    void* memoire = ::operator new(sizeof(TNoeud) + AContenu.size());
    auto* noeud = new (memoire) TNoeud();
    noeud->Taille = AContenu.size();
    if (!AContenu.empty()) std::memcpy(reinterpret_cast<char*>(noeud + 1), AContenu.data(), AContenu.size());
    return noeud;
  }
  static void Detruire(TNoeud* ANoeud) {
    EffacerTamponSecret(ANoeud->Entree.Cle);
    ANoeud->~TNoeud();
    ::operator delete(ANoeud);
  }
};

TTableClesTri::TCase& TTableClesTri::Case(std::string_view AContenu, size_t AHachage) const {
  // Linear probing over a power-of-two count of slots, never more than half full.
  const size_t masque = FCases.size() - 1;
  for (size_t i = AHachage & masque;; i = (i + 1) & masque) {
    TCase& place = FCases[i];
    if (place.Noeud == nullptr || (place.Hachage == AHachage && place.Noeud->Contenu() == AContenu)) return place;
  }
}

TTableClesTri::TEntree* TTableClesTri::Chercher(std::string_view AContenu) const {
  if (FNombre == 0) return nullptr;
  if (FDernier != nullptr && FDernier->Contenu() == AContenu) return &FDernier->Entree;
  TNoeud* noeud = Case(AContenu, Hacher(AContenu)).Noeud;
  if (noeud == nullptr) return nullptr;
  FDernier = noeud;
  return &noeud->Entree;
}

TTableClesTri::TEntree& TTableClesTri::Ajouter(std::string_view AContenu) {
  if ((FNombre + 1) * 2 > FCases.size()) {
    std::vector<TCase> anciennes(std::max<size_t>(16, FCases.size() * 2));
    anciennes.swap(FCases);
    for (const TCase& ancienne : anciennes) {
      if (ancienne.Noeud != nullptr) Case(ancienne.Noeud->Contenu(), ancienne.Hachage) = ancienne;
    }
  }
  const size_t hachage = Hacher(AContenu);
  TCase& place = Case(AContenu, hachage);
  place.Noeud = TNoeud::Creer(AContenu);
  place.Hachage = hachage;
  ++FNombre;
  FDernier = place.Noeud;
  return place.Noeud->Entree;
}

void TTableClesTri::Vider() {
  for (TCase& place : FCases) {
    if (place.Noeud != nullptr) TNoeud::Detruire(place.Noeud);
  }
  FCases.clear();
  FNombre = 0;
  FDernier = nullptr;
}


int TClesTriLogins::Comparer(const TypeLoginOffusque& A, const TypeLoginOffusque& B) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  constexpr TCompareOptions kMode{coIgnoreCase, coIgnoreNonSpace};
  if (&A.ValeurOffusquee == &B.ValeurOffusquee || A.ValeurOffusquee == B.ValeurOffusquee) return 0;
  if (RemplacantCompareString() != nullptr) return TypeLoginOffusque::ComparerPourIndex(A, B, kMode);
  // Dropped before, never between the two entries: A's stays where it is
  // while B's is made (the map's nodes do not move).
  if (FMemo->Octets > FOctetsMax) Vider();
  const TEntree& entreeA = Entree(A.ValeurOffusquee);
  const TEntree& entreeB = Entree(B.ValeurOffusquee);
  if (!entreeA.AvecCle || !entreeB.AvecCle) return TypeLoginOffusque::ComparerPourIndex(A, B, kMode);
  return ComparerClesTriLocale(entreeA.Cle, entreeB.Cle);
}

bool TClesTriLogins::EstVide(const TypeLoginOffusque& ALogin) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FMemo->Octets > FOctetsMax) Vider();
  return Entree(ALogin.ValeurOffusquee).Vide;
}

const std::wstring* TClesTriLogins::Cle(const TypeLoginOffusque& ALogin) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (RemplacantCompareString() != nullptr) return nullptr;
  if (FMemo->Octets > FOctetsMax) Vider();
  const TEntree& entree = Entree(ALogin.ValeurOffusquee);
  return entree.AvecCle ? &entree.Cle : nullptr;
}

size_t TClesTriLogins::TailleEntree(size_t AOctetsBloc, const TEntree& AEntree) {
  // The block, the key and about what the map spends on a node.
  return AOctetsBloc + AEntree.Cle.size() * sizeof(wchar_t) + sizeof(TEntree) + 64;
}

const TClesTriLogins::TEntree& TClesTriLogins::Entree(const std::vector<uint8_t>& ABloc) const {
  const std::string_view octets(reinterpret_cast<const char*>(ABloc.data()), ABloc.size());
  TEntree* place = FMemo->Table.Chercher(octets);
  // An entry made while a replacement was installed has no key: made again
  // once none is.
  if (place != nullptr && (place->AvecCle || RemplacantCompareString() != nullptr)) return *place;
  // Raises for a damaged block, as the comparison of the clear values does.
  const TTexteClair clair{DesoffusquerChaine(ABloc)};
  TEntree entree;
  entree.Vide = clair.Texte.empty();
  entree.AvecCle = CleTriLocale(LOCALE_USER_DEFAULT, OptionsComparaisonOffusquee({coIgnoreCase, coIgnoreNonSpace}),
                                clair.Texte, entree.Cle);
  const size_t taille = TailleEntree(octets.size(), entree);
  if (place != nullptr) {
    FMemo->Octets -= TailleEntree(octets.size(), *place);
    EffacerTamponSecret(place->Cle);
  } else {
    place = &FMemo->Table.Ajouter(octets);
  }
  *place = std::move(entree);
  FMemo->Octets += taille;
  return *place;
}

void TClesTriLogins::Vider() const {
  FMemo->Table.Vider();
  FMemo->Octets = 0;
}

void TClesTriLogins::PartagerAvec(const TClesTriLogins& ASource) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FMemo == ASource.FMemo) return;
  Vider();
  FMemo = ASource.FMemo;
}

namespace {

// A text's characters as the bytes its key is found by.
std::string_view OctetsTexte(StringView ATexte) {
  return {reinterpret_cast<const char*>(ATexte.data()), ATexte.size() * sizeof(char16_t)};
}

// A text, its key and about what the table spends on an entry.
size_t TailleEntreeTexte(StringView ATexte, const std::wstring& ACle) {
  return ATexte.size() * sizeof(char16_t) + ACle.size() * sizeof(wchar_t) + sizeof(String) + sizeof(std::wstring) +
         64;
}

}  // namespace


int TClesTriTextes::Comparer(StringView A, StringView B) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (RemplacantCompareString() != nullptr) return ComparerChainesLocale(LOCALE_USER_DEFAULT, FOptions, A, B);
  // Dropped before, never between the two entries: A's stays where it is
  // while B's is made (the map's nodes do not move).
  if (FMemo->Octets > FOctetsMax) Vider();
  const std::wstring* cleA = Cle(A);
  const std::wstring* cleB = cleA != nullptr ? Cle(B) : nullptr;
  if (cleB == nullptr) return ComparerChainesLocale(LOCALE_USER_DEFAULT, FOptions, A, B);
  return ComparerClesTriLocale(*cleA, *cleB);
}

const std::wstring* TClesTriTextes::CleDe(StringView ATexte) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (RemplacantCompareString() != nullptr) return nullptr;
  if (FMemo->Octets > FOctetsMax) Vider();
  return Cle(ATexte);
}

const std::wstring* TClesTriTextes::Cle(StringView ATexte) const {
  if (const TTableClesTri::TEntree* place = FMemo->Table.Chercher(OctetsTexte(ATexte))) return &place->Cle;
  std::wstring cle;
  if (!CleTriLocale(LOCALE_USER_DEFAULT, FOptions, ATexte, cle)) return nullptr;
  TTableClesTri::TEntree& place = FMemo->Table.Ajouter(OctetsTexte(ATexte));
  place.Cle = std::move(cle);
  place.AvecCle = true;
  FMemo->Octets += TailleEntreeTexte(ATexte, place.Cle);
  return &place.Cle;
}

void TClesTriTextes::Vider() const {
  FMemo->Table.Vider();
  FMemo->Octets = 0;
}

void TClesTriTextes::PartagerAvec(const TClesTriTextes& ASource) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (FMemo == ASource.FMemo || FOptions != ASource.FOptions) return;
  Vider();
  FMemo = ASource.FMemo;
}

IPtr<IComparateurNonType> ComparateurLoginsSansCasseNiAccents() {
  return Creer<TComparateurNonTypeFoncComparaison>(&ComparerLoginsSansCasseNiAccents<TypeLoginOffusque>);
}

IPtr<IComparateurNonType> ComparateurLoginsModeEtValeur() {
  return Creer<TComparateurNonTypeFoncComparaison>(&ComparerModeEtValeurNonType<TypeLoginOffusque>);
}

const TTypeInfo* QlTypeInfo(const TypeLoginOffusque*) {
  static const TTypeInfo info = CreerTypeInfoEnregistrement("TypeLoginOffusque");
  return &info;
}

const TTypeInfo* QlTypeInfo(const TypeMotDePasseOffusque*) {
  static const TTypeInfo info = CreerTypeInfoEnregistrement("TypeMotDePasseOffusque");
  return &info;
}

IPtr<IComparateurNonType> ComparateurMotsDePasseModeEtValeur() {
  return Creer<TComparateurNonTypeFoncComparaison>(&ComparerModeEtValeurNonType<TypeMotDePasseOffusque>);
}

}  // namespace ql
