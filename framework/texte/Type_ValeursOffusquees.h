// A login and a password kept obfuscated in memory: the clear text (its UTF-8
// bytes, padded to a multiple of 16 bytes) scrambled with a keystream seeded
// by four random salt bytes stored before it, so that no copy of a secret
// lies in memory as clear text and two copies of the same value differ.
// Clear text is produced only when asked for, and the temporary clear
// buffers of these routines are wiped before they are freed. An empty value
// stands for the local system account.
//
// The block, 4 + 16·k bytes: the salt (from the system's cryptographic
// generator), then the clear bytes and p = 16 - (n mod 16) bytes of value p,
// combined with the keystream of the salt. Its hexadecimal storage form
// (settings files, SOAP requests) is the block in upper-case digits followed
// by the 8 digits of the comparison-mode code, least significant byte first.
// The generator's constants are frozen by the golden vectors of the tests:
// every program reading stored blocks must keep them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/AttributsRTTI.h"
#include "framework/texte/Chaine.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(ValeursOffusquees_RS_ErreurDesoffuscation, u"Erreur de déssoffuscation.")

// The largest block a hexadecimal form may hold: the salt and 4,096 bytes,
// far above any login or password. A longer form is refused when read.
inline constexpr size_t kTailleMaxBlocOffusque = 4 + 4096;

// Overwrites a buffer that held clear text, in a way the compiler keeps.
void EffacerTamponSecret(void* ATampon, size_t ATaille);
void EffacerTamponSecret(std::vector<uint8_t>& ATampon);
void EffacerTamponSecret(String& ATexte);
void EffacerTamponSecret(std::wstring& ATexte);

// The first ALongueur bytes of the keystream of AGraine (empty for 0).
std::vector<uint8_t> GenererFluxOffuscation(std::span<const uint8_t> AGraine, size_t ALongueur);
// ACible[i] = ASource[i] XOR keystream(AGraine)[i] for i < ACompte; nothing
// for ACompte <= 0. ACible and ASource may be the same bytes. Raises
// EArgumentOutOfRangeException when ACompte passes either buffer.
void AppliquerFluxOffuscation(std::span<uint8_t> ACible, std::span<const uint8_t> ASource, int64_t ACompte,
                              std::span<const uint8_t> AGraine);

// AOctets obfuscated: four salt bytes, then the padded bytes scrambled.
std::vector<uint8_t> OffusquerOctets(std::span<const uint8_t> AOctets);
// The same with a salt given, for vectors that must not vary; a secret gets
// a fresh salt from OffusquerOctets.
std::vector<uint8_t> OffusquerOctetsAvecSel(std::span<const uint8_t> AOctets, const std::array<uint8_t, 4>& ASel);
// The bytes of an obfuscated block; false (and nothing) for a damaged block.
[[nodiscard]] bool EssayerDesoffusquerOctets(const std::vector<uint8_t>& ABloc, std::vector<uint8_t>& AOctets);
// The same; raises "Erreur de déssoffuscation." for a damaged block.
std::vector<uint8_t> DesoffusquerOctets(const std::vector<uint8_t>& ABloc);

// One block to restore into a buffer of the caller's (on the stack, or
// reserved once), without allocating: Cible has room for the block less its
// salt (Bloc.size() - 4 bytes). The caller wipes it once done with the clear
// bytes.
struct TRestaurationOffusquee {
  std::span<const uint8_t> Bloc;
  std::span<uint8_t> Cible;
  // Set by RestaurerBlocsOffusques: whether the block restored, and the count
  // of clear bytes at the start of Cible (0 when damaged).
  bool Restauree = false;
  size_t Longueur = 0;
};
// Restores each block into its target, up to kBlocsOffusquesEnsemble at a
// time side by side (a password check restores its alea and its stored
// fingerprint together). The padding follows the clear bytes in the target;
// a damaged block is left unrestored, its target wiped. Raises EArgumentOutOfRangeException,
// restoring nothing, when a target is smaller than its block less the salt.
void RestaurerBlocsOffusques(std::span<TRestaurationOffusquee> ARestaurations);

// The blocks whose keystreams are drawn side by side, in about the time of one.
inline constexpr size_t kBlocsOffusquesEnsemble = 8;
class TFluxOffuscationVoies;
// Blocks restored one at a time, each at its own turn, their keystreams
// drawn together ahead (most of a short block's cost) from their salts: what
// is held meanwhile is a function of the salts, which lie in clear at the
// blocks' heads, so it tells nothing the blocks do not, and no clear value
// waits for another's turn.
class TRestaurationsOffusqueesPreparees {
 public:
  TRestaurationsOffusqueesPreparees();
  ~TRestaurationsOffusqueesPreparees();
  TRestaurationsOffusqueesPreparees(const TRestaurationsOffusqueesPreparees&) = delete;
  TRestaurationsOffusqueesPreparees& operator=(const TRestaurationsOffusqueesPreparees&) = delete;

  // The keystreams of ABlocs (at most kBlocsOffusquesEnsemble; one of a
  // wrong length gets none), position by position; those drawn before are
  // dropped.
  void Preparer(std::span<const std::span<const uint8_t>> ABlocs);
  // ARestauration restored as RestaurerBlocsOffusques restores it (and its
  // faults) when its block is the one prepared at APosition (same length and
  // salt) and not restored yet; false, nothing done, otherwise.
  [[nodiscard]] bool Restaurer(size_t APosition, TRestaurationOffusquee& ARestauration);

 private:
  std::unique_ptr<TFluxOffuscationVoies> FFlux;
  // By position: the length and salt of the block prepared (length 0: none,
  // or restored already).
  std::array<size_t, kBlocsOffusquesEnsemble> FTailles{};
  std::array<std::array<uint8_t, 4>, kBlocsOffusquesEnsemble> FSels{};
};
// The UTF-8 bytes of the text, obfuscated.
std::vector<uint8_t> OffusquerChaine(StringView ATexte);
// The text of a block made by OffusquerChaine; false and an empty text for a
// damaged (or empty) block.
[[nodiscard]] bool EssayerDesoffusquerChaine(const std::vector<uint8_t>& ABloc, String& ATexte);
// The same; raises "Erreur de déssoffuscation." for a damaged (or empty) block.
String DesoffusquerChaine(const std::vector<uint8_t>& ABloc);

// -1, 0 or 1: the two clear texts compared in the user's locale, case
// ignored with coIgnoreCase, accents with coIgnoreNonSpace (other options
// are ignored). The same array, two empty arrays or two equal arrays give 0
// without restoring anything; otherwise a damaged or empty block raises
// "Erreur de déssoffuscation.".
int ComparerValeursOffusquees(const std::vector<uint8_t>& AGauche, const std::vector<uint8_t>& ADroite,
                              TCompareOptions AMode);

// A mode as a 32-bit code: bit 0 coIgnoreCase, bit 1 coIgnoreNonSpace; other
// options are dropped, other bits ignored when decoding.
uint32_t CodeModeComparaison(TCompareOptions AMode);
TCompareOptions ModeComparaisonDepuisCode(uint32_t ACode);
// 0 for two equal sets, else -1 or 1 as the first's code is lower or not.
int ComparerModesComparaison(TCompareOptions AGauche, TCompareOptions ADroite);

// The fields common to the two records: the obfuscated block (empty while
// the value was never set) and how the clear values compare. A copy holds
// its own copy of the block; the block is never changed in place.
struct TypeValeurOffusquee {
  std::vector<uint8_t> ValeurOffusquee;
  TCompareOptions ModeComparaison;

  // The clear text; raises "Erreur de déssoffuscation." for a value never
  // set or damaged.
  String GetValeur() const { return DesoffusquerChaine(ValeurOffusquee); }
  bool EstDefinie() const { return !ValeurOffusquee.empty(); }

  // The hexadecimal storage form.
  String GetValeurHexa() const;
  // Reads the hexadecimal storage form: the block (checked only when read)
  // and the mode from the last 8 digits. Upper- and lower-case digits are
  // accepted. An odd length, a character that is no hexadecimal digit, fewer
  // than 8 characters or a block above kTailleMaxBlocOffusque raise
  // EConvertError "Valeur héxadécimale incorrecte", the record unchanged.
  void SetValeurHexa(StringView AHexa);

 protected:
  // The text without the characters at or below U+0020 at both ends,
  // obfuscated.
  void DefinirValeur(StringView AValeur, TCompareOptions AMode);
};

// What the two records share, typed on the record.
template <class TEnregistrement>
struct TValeurOffusqueeDe : TypeValeurOffusquee {
  static TEnregistrement CreateHexa(StringView AHexa) {
    TEnregistrement resultat;
    resultat.SetValeurHexa(AHexa);
    return resultat;
  }
  // The values compared under the union of the two modes.
  static int Comparer(const TEnregistrement& AGauche, const TEnregistrement& ADroite) {
    TCompareOptions mode = AGauche.ModeComparaison;
    if (ADroite.ModeComparaison.Contient(coIgnoreCase)) mode.Inclure(coIgnoreCase);
    if (ADroite.ModeComparaison.Contient(coIgnoreNonSpace)) mode.Inclure(coIgnoreNonSpace);
    return ComparerValeursOffusquees(AGauche.ValeurOffusquee, ADroite.ValeurOffusquee, mode);
  }
  // The values compared under AMode, whatever the records' own modes.
  static int ComparerPourIndex(const TEnregistrement& AGauche, const TEnregistrement& ADroite,
                               TCompareOptions AMode) {
    return ComparerValeursOffusquees(AGauche.ValeurOffusquee, ADroite.ValeurOffusquee, AMode);
  }
  bool MemeValeurQue(const TEnregistrement& AAutre) const {
    return Comparer(static_cast<const TEnregistrement&>(*this), AAutre) == 0;
  }
  // The modes first (ComparerModesComparaison), then the values.
  int ComparerModeEtValeur(const TEnregistrement& AAutre) const {
    const int modes = ComparerModesComparaison(ModeComparaison, AAutre.ModeComparaison);
    return modes != 0 ? modes : Comparer(static_cast<const TEnregistrement&>(*this), AAutre);
  }
  // A record with its own copy of the block and the same mode.
  TEnregistrement Dupliquer() const {
    TEnregistrement resultat;
    resultat.ValeurOffusquee.assign(ValeurOffusquee.begin(), ValeurOffusquee.end());
    resultat.ModeComparaison = ModeComparaison;
    return resultat;
  }
};

// A login: compared without regard to case.
struct TypeLoginOffusque : TValeurOffusqueeDe<TypeLoginOffusque> {
  TypeLoginOffusque() = default;
  explicit TypeLoginOffusque(StringView AValeur) { SetValeur(AValeur); }
  void SetValeur(StringView AValeur) { DefinirValeur(AValeur, TCompareOptions{coIgnoreCase}); }
};

// A password: compared exactly.
struct TypeMotDePasseOffusque : TValeurOffusqueeDe<TypeMotDePasseOffusque> {
  TypeMotDePasseOffusque() = default;
  explicit TypeMotDePasseOffusque(StringView AValeur) { SetValeur(AValeur); }
  void SetValeur(StringView AValeur) { DefinirValeur(AValeur, TCompareOptions{}); }
  using TValeurOffusqueeDe::MemeValeurQue;
  // The clear text, trimmed as SetValeur trims it, compared with the value
  // under the record's own mode; raises as GetValeur does.
  bool MemeValeurQue(StringView AClair) const;
};

// The sort keys of TClesTriLogins and TClesTriTextes, found by the content
// they were made from (a block's bytes, a text's characters). Each entry is
// one allocation holding the content beside the key's record, and the slots
// (open addressing) hold each entry's hash beside it, so that a lookup reads
// a slot and one entry, an index's descent comparing many entries in a row.
// The entry last found or made is tried first: a change compares its old
// and new records, which mostly hold the same content. An entry never moves
// once made; the keys are wiped when dropped.
class TTableClesTri {
 public:
  struct TEntree {
    std::wstring Cle;
    bool Vide = false;
    bool AvecCle = false;
  };

  TTableClesTri() = default;
  ~TTableClesTri() { Vider(); }
  TTableClesTri(const TTableClesTri&) = delete;
  TTableClesTri& operator=(const TTableClesTri&) = delete;

  // The entry of AContenu, nullptr when none.
  [[nodiscard]] TEntree* Chercher(std::string_view AContenu) const;
  // A new, blank entry for AContenu, which has none.
  TEntree& Ajouter(std::string_view AContenu);
  // Wipes the keys and drops every entry.
  void Vider();

 private:
  // An entry and its content, in one allocation.
  struct TNoeud;
  struct TCase {
    size_t Hachage = 0;
    TNoeud* Noeud = nullptr;
  };
  // The slot of AContenu: its entry's, or the empty one where it goes.
  TCase& Case(std::string_view AContenu, size_t AHachage) const;
  static size_t Hacher(std::string_view AContenu) { return std::hash<std::string_view>{}(AContenu); }

  mutable std::vector<TCase> FCases;
  size_t FNombre = 0;
  // The entry last found or made; nil once the entries are dropped.
  mutable TNoeud* FDernier = nullptr;
};

// A table of sort keys and the bytes its entries hold, which the instances
// joined by PartagerAvec share (the last one frees it, wiping the keys).
struct TMemoClesTri {
  TTableClesTri Table;
  size_t Octets = 0;
};

// The sort keys of logins, for an index that compares the same logins again
// and again under {coIgnoreCase, coIgnoreNonSpace}: each block is restored
// and folded once into its sort key (CleTriLocale), and two logins compare by
// their keys, as ComparerPourIndex compares them. An entry is found by the
// block's bytes, which never change in place: a record changed or rolled back
// holds another block, found under its own bytes, so no entry goes stale.
// The keys derive from the logins: each is wiped when dropped, and all are
// dropped when a call finds them past a bound (kOctetsMaxClesTriLogins by
// default; a call adds two entries at most; made again as needed).
// While a replacement comparison is installed, logins compare as
// ComparerPourIndex does, without keys. Bound to one thread (its table's).
//
//   TClesTriLogins cles;
//   cles.Comparer(a.Login, b.Login);   // the order of the login index
class TClesTriLogins {
 public:
  static constexpr size_t kOctetsMaxClesTriLogins = size_t{32} << 20;

  // AOctetsMax: the bytes the entries may hold before all are dropped.
  explicit TClesTriLogins(size_t AOctetsMax = kOctetsMaxClesTriLogins) : FOctetsMax(AOctetsMax) {}
  ~TClesTriLogins() = default;
  TClesTriLogins(const TClesTriLogins&) = delete;
  TClesTriLogins& operator=(const TClesTriLogins&) = delete;

  // TypeLoginOffusque::ComparerPourIndex(A, B, {coIgnoreCase,
  // coIgnoreNonSpace}), raising as it does.
  [[nodiscard]] int Comparer(const TypeLoginOffusque& A, const TypeLoginOffusque& B) const;
  // Whether the clear value is empty; raises as GetValeur does.
  [[nodiscard]] bool EstVide(const TypeLoginOffusque& ALogin) const;
  // The sort key Comparer compares the login by, nullptr when it has none
  // (Comparer then compares the clear values); good until the next call.
  // Two logins compare equal by their keys exactly when the keys are equal,
  // so a key may also be looked up by hashing. Raises as GetValeur does.
  [[nodiscard]] const std::wstring* Cle(const TypeLoginOffusque& ALogin) const;
  // The bytes the entries hold now: within the bound and two entries.
  [[nodiscard]] size_t Octets() const { return FMemo->Octets; }
  // From now on, keys are found in and added to ASource's entries (its
  // own are dropped), so that a login keyed by either is keyed once. Both
  // are used by one thread.
  void PartagerAvec(const TClesTriLogins& ASource) const;

 private:
  using TEntree = TTableClesTri::TEntree;

  static size_t TailleEntree(size_t AOctetsBloc, const TEntree& AEntree);
  // The entry of the block, made when missing; raises for a damaged block.
  const TEntree& Entree(const std::vector<uint8_t>& ABloc) const;
  // Wipes and drops every entry.
  void Vider() const;

  mutable std::shared_ptr<TMemoClesTri> FMemo = std::make_shared<TMemoClesTri>();
  size_t FOctetsMax;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

// Sort keys of the texts an index compares again and again, each made once:
//
//   TClesTriTextes cles(NORM_IGNORECASE);
//   cles.Comparer(a.Nom, b.Nom);   // ComparerChainesLocale(LOCALE_USER_DEFAULT, NORM_IGNORECASE, ...)
//
// Keys are kept by the text's content, never by where the text is stored: a
// changed or rolled-back record brings its own text, so no key can be stale.
// While a replacement comparison is installed (its order has no keys here)
// the texts are compared directly. The keys are wiped when dropped, all of
// them once they hold more than the bound. One thread uses an instance.
class TClesTriTextes {
 public:
  static constexpr size_t kOctetsMaxClesTriTextes = size_t{32} << 20;

  // AOptions: the comparison flags in the user's locale; AOctetsMax: the
  // bytes the entries may hold before all are dropped.
  explicit TClesTriTextes(uint32_t AOptions, size_t AOctetsMax = kOctetsMaxClesTriTextes)
      : FOptions(AOptions), FOctetsMax(AOctetsMax) {}
  ~TClesTriTextes() = default;
  TClesTriTextes(const TClesTriTextes&) = delete;
  TClesTriTextes& operator=(const TClesTriTextes&) = delete;

  // -1, 0 or 1: what ComparerChainesLocale(LOCALE_USER_DEFAULT, AOptions, A, B) answers.
  [[nodiscard]] int Comparer(StringView A, StringView B) const;
  // The sort key Comparer compares the text by, nullptr when it has none
  // (Comparer then compares the texts); good until the next call.
  [[nodiscard]] const std::wstring* CleDe(StringView ATexte) const;
  // The bytes the entries hold now: within the bound and two entries.
  [[nodiscard]] size_t Octets() const { return FMemo->Octets; }
  // From now on, keys are found in and added to ASource's entries (its
  // own are dropped), when both compare under the same flags. Both are
  // used by one thread.
  void PartagerAvec(const TClesTriTextes& ASource) const;

 private:
  // The key of the text, made when missing; nullptr when it has none.
  const std::wstring* Cle(StringView ATexte) const;
  // Wipes and drops every entry.
  void Vider() const;

  mutable std::shared_ptr<TMemoClesTri> FMemo = std::make_shared<TMemoClesTri>();
  uint32_t FOptions;
  size_t FOctetsMax;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

// Record kind, named "TypeLoginOffusque" and "TypeMotDePasseOffusque", so
// that remote contracts take them as parameters (their form on the wire:
// framework/invocation/services/InfoServiceInvocableAuto.cpp). They list no
// fields: a table holding them gives their fields its own comparers.
const TTypeInfo* QlTypeInfo(const TypeLoginOffusque*);
const TTypeInfo* QlTypeInfo(const TypeMotDePasseOffusque*);
static_assert(std::is_standard_layout_v<TypeLoginOffusque> && std::is_standard_layout_v<TypeMotDePasseOffusque>);

// The comparers of the table indexes, over the addresses of two records:
// logins under {coIgnoreCase, coIgnoreNonSpace} whatever their modes, so that
// two logins differing only in case or accents collide; logins and passwords
// by ComparerModeEtValeur.
IPtr<IComparateurNonType> ComparateurLoginsSansCasseNiAccents();
IPtr<IComparateurNonType> ComparateurLoginsModeEtValeur();
IPtr<IComparateurNonType> ComparateurMotsDePasseModeEtValeur();

}  // namespace ql
