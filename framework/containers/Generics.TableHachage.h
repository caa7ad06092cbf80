// The open-addressing table under THashMap and THashSet: slots searched by
// linear probing, each holding the stored hash code of its key (-1: empty),
// in a storage shared between copies until one of them changes. Beside the
// slots, one tag byte per slot (empty, or 7 bits drawn from the code) lets a
// search scan 8 slots at a time in a small array and read a slot only when
// its tag matches: an absent key is mostly answered from the tags alone.
//
// The hot path must compile the same way in every program: its inner steps
// are forced inline ([[gnu::always_inline]]) and its rare paths kept out of
// line ([[gnu::noinline]]).
#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "framework/containers/Generics.ComparateurEgalite.h"

namespace ql {

namespace detail::hachage {
[[noreturn]] void LeverDoublon();
[[noreturn]] void LeverCapaciteHorsLimites();
}  // namespace detail::hachage

// The tag bytes of the slots: kEtiquetteVide for an empty slot, else 7 bits of
// the slot's code (high bit clear). After the last slot's tag come copies of
// the first ones (kMiroirEtiquettes bytes, repeating the tags cyclically when
// there are fewer slots), so that 8 tags read from any slot wrap around.
inline constexpr uint8_t kEtiquetteVide = 0x80;
inline constexpr int32_t kLargeurFenetreEtiquettes = 8;
inline constexpr int32_t kMiroirEtiquettes = kLargeurFenetreEtiquettes - 1;

// An array of slots and their tags with a shared, atomically counted owner:
// copying it shares them, the last copy frees them. Counting is atomic because
// copies of one container may live on different threads.
template <class TItem>
class TCasesPartagees {
 public:
  TCasesPartagees() noexcept = default;

  // ALongueur (> 0) value-initialised slots, all tagged empty, owned by this
  // array alone.
  explicit TCasesPartagees(int32_t ALongueur) : FBloc(Allouer(ALongueur)) {
    try {
      std::uninitialized_value_construct_n(Elements(), ALongueur);
    } catch (...) {
      Desallouer(FBloc);
      throw;
    }
    std::memset(Etiquettes(), kEtiquetteVide, TailleEtiquettes(ALongueur));
  }

  TCasesPartagees(const TCasesPartagees& AAutre) noexcept : FBloc(AAutre.FBloc) {
    if (FBloc != nullptr) FBloc->References.fetch_add(1, std::memory_order_relaxed);
  }
  TCasesPartagees(TCasesPartagees&& AAutre) noexcept : FBloc(std::exchange(AAutre.FBloc, nullptr)) {}
  TCasesPartagees& operator=(TCasesPartagees AAutre) noexcept {
    std::swap(FBloc, AAutre.FBloc);
    return *this;
  }
  ~TCasesPartagees() { Relacher(); }

  int32_t Longueur() const noexcept { return FBloc == nullptr ? 0 : FBloc->Longueur; }
  bool Existe() const noexcept { return FBloc != nullptr; }
  // True when another copy holds the same slots: they must not be written.
  bool EstPartage() const noexcept {
    return FBloc != nullptr && FBloc->References.load(std::memory_order_acquire) > 1;
  }

  // The slots, after the tags; nullptr when there are none.
  TItem* Elements() noexcept {
    if (FBloc == nullptr) return nullptr;
    return reinterpret_cast<TItem*>(reinterpret_cast<std::byte*>(FBloc) + DecalageElements(FBloc->Longueur));
  }
  const TItem* Elements() const noexcept { return const_cast<TCasesPartagees*>(this)->Elements(); }

  // The tags, right after the header, where a search reads them first (there
  // are slots).
  uint8_t* Etiquettes() noexcept { return reinterpret_cast<uint8_t*>(FBloc) + sizeof(TBloc); }
  const uint8_t* Etiquettes() const noexcept { return const_cast<TCasesPartagees*>(this)->Etiquettes(); }

  // Tags slot APosition with AEtiquette, and its copies after the last slot.
  void Etiqueter(int32_t APosition, uint8_t AEtiquette) noexcept {
    Etiqueter(Etiquettes(), FBloc->Longueur, APosition, AEtiquette);
  }
  // Copies the first tags of the ALongueur slots after the last one.
  static void RecopierMiroir(uint8_t* AEtiquettes, int32_t ALongueur) noexcept {
    for (int32_t copie = 0; copie < kMiroirEtiquettes; ++copie)
      AEtiquettes[ALongueur + copie] = AEtiquettes[copie % ALongueur];
  }
  // The same on the tags AEtiquettes of ALongueur slots. Only the first
  // slots' tags have copies: any other tag costs one store.
  static void Etiqueter(uint8_t* AEtiquettes, int32_t ALongueur, int32_t APosition, uint8_t AEtiquette) noexcept {
    AEtiquettes[APosition] = AEtiquette;
    if (APosition >= kMiroirEtiquettes) [[likely]] return;
    for (int32_t copie = APosition + ALongueur; copie < ALongueur + kMiroirEtiquettes; copie += ALongueur)
      AEtiquettes[copie] = AEtiquette;
  }

  // A copy of the slots that this array alone owns.
  TCasesPartagees Dupliquer() const {
    TCasesPartagees copie;
    if (FBloc == nullptr) return copie;
    copie.FBloc = Allouer(FBloc->Longueur);
    try {
      std::uninitialized_copy_n(Elements(), FBloc->Longueur, copie.Elements());
    } catch (...) {
      Desallouer(std::exchange(copie.FBloc, nullptr));
      throw;
    }
    std::memcpy(copie.Etiquettes(), Etiquettes(), TailleEtiquettes(FBloc->Longueur));
    return copie;
  }

 private:
  struct TBloc {
    std::atomic<int32_t> References;
    int32_t Longueur;
  };
  static_assert(alignof(TItem) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

  static size_t TailleEtiquettes(int32_t ALongueur) { return static_cast<size_t>(ALongueur) + kMiroirEtiquettes; }
  static size_t DecalageElements(int32_t ALongueur) {
    return (sizeof(TBloc) + TailleEtiquettes(ALongueur) + alignof(TItem) - 1) / alignof(TItem) * alignof(TItem);
  }

  static TBloc* Allouer(int32_t ALongueur) {
    void* memoire = ::operator new(DecalageElements(ALongueur) + sizeof(TItem) * static_cast<size_t>(ALongueur));
    return new (memoire) TBloc{{1}, ALongueur};
  }
  static void Desallouer(TBloc* ABloc) noexcept {
    ABloc->~TBloc();
    ::operator delete(ABloc);
  }
  void Relacher() noexcept {
    if (FBloc == nullptr || FBloc->References.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    std::destroy_n(Elements(), FBloc->Longueur);
    Desallouer(FBloc);
  }

  TBloc* FBloc = nullptr;
};

// The table: slots, number of entries, growth threshold. TItem has an int32_t
// HashCode (-1 when the slot is empty) and the key in the member ACle; it is
// value-initialised as an empty slot. The capacity is 0 or a power of two of at
// least 4, and the number of entries never passes the threshold (three
// quarters of the capacity), so a search always meets an empty slot.
template <class K, class TItem, K TItem::*ACle>
class TTableHachage {
 public:
  TTableHachage() noexcept = default;
  // A copy shares the slots: a few fields are copied.
  TTableHachage(const TTableHachage&) noexcept = default;
  TTableHachage& operator=(const TTableHachage&) noexcept = default;
  // A table moved from is left empty.
  TTableHachage(TTableHachage&& AAutre) noexcept
      : FElements(std::move(AAutre.FElements)),
        FAcces(std::exchange(AAutre.FAcces, TAcces{})),
        FNombre(std::exchange(AAutre.FNombre, 0)),
        FSeuil(std::exchange(AAutre.FSeuil, 0)) {}
  TTableHachage& operator=(TTableHachage&& AAutre) noexcept {
    FElements = std::move(AAutre.FElements);
    FAcces = std::exchange(AAutre.FAcces, TAcces{});
    FNombre = std::exchange(AAutre.FNombre, 0);
    FSeuil = std::exchange(AAutre.FSeuil, 0);
    return *this;
  }

  int32_t Count() const noexcept { return FNombre; }
  int32_t Capacity() const noexcept { return FElements.Longueur(); }
  const TCasesPartagees<TItem>& Stockage() const noexcept { return FElements; }

  // Where a key is, or the empty slot where it would go (-1 when there are no
  // slots), with its stored code.
  struct TRecherche {
    int32_t Position;
    int32_t Code;
    bool Trouvee;
    const TItem* Element;  // the key's slot when found, else nullptr
  };

  // Checks the table and the key type, hashes the key once and searches it.
  // Raises EListError "Initialisation manquante" when entries are counted but
  // there is no storage, or when the key type has no comparer. The usual case
  // (slots, the default equality) is kept small so that it is inlined where
  // it is called; the others are out of line.
  TRecherche Chercher(const K& ACleCherchee) const {
    if constexpr (HachableParDefaut<K>) {
      const TEgaliteCle<K> egalite = TEgaliteCle<K>::Courante();
      if (egalite.ParDefaut() && FAcces.Cases != nullptr) [[likely]]
        return Sonder(ACleCherchee, egalite.CodeStocke(ACleCherchee), TEgaliteParDefaut<K>{});
    }
    return ChercherHorsCasUsuel(ACleCherchee);
  }

  // Adds the key when absent: grows first when the threshold is reached, then
  // searches; AEcrire(slot) stores the key and what goes with it. False when
  // the key is present (nothing written; the table may have grown). The usual
  // case (room under the threshold, the default equality) is inlined; growth,
  // a table without slots and an installed comparer go out of line.
  template <class FEcrire>
  bool AjouterSiAbsent(const K& ACleAjoutee, FEcrire&& AEcrire) {
    if constexpr (HachableParDefaut<K>) {
      const TEgaliteCle<K> egalite = TEgaliteCle<K>::Courante();
      // Under the threshold there are slots (it is 0 without them).
      if (egalite.ParDefaut() && FNombre < FSeuil) [[likely]]
        return Placer(ACleAjoutee, egalite.CodeStocke(ACleAjoutee), TEgaliteParDefaut<K>{}, AEcrire);
    }
    return AjouterSiAbsentHorsCasUsuel(ACleAjoutee, AEcrire);
  }

  // Fills the empty slot a search found (after growing when the threshold is
  // reached: the search is then done again). AEcrire(slot) stores the key and
  // what goes with it; the slot counts as occupied only once it returned.
  template <class FEcrire>
  void Inserer(const K& ACleAjoutee, TRecherche ARecherche, FEcrire&& AEcrire) {
    if (FNombre >= FSeuil) {
      Croitre();
      ARecherche = SonderAvec(ACleAjoutee, ARecherche.Code, TEgaliteCle<K>::Courante());
    }
    Occuper(ARecherche, std::forward<FEcrire>(AEcrire));
  }

  // The slot at APosition, writable: the table first takes its own copy of
  // shared slots.
  TItem& Modifiable(int32_t APosition) {
    RendrePropre();
    return FAcces.Cases[APosition];
  }

  // Empties the occupied slot at APosition and moves back the later slots of
  // its probe chain that may take its place, so that every remaining key is
  // still reached from its own slot without meeting an empty one.
  void Retirer(int32_t APosition) {
    RendrePropre();
    TItem* elements = FElements.Elements();
    const uint8_t* etiquettes = FElements.Etiquettes();
    const int32_t masque = Capacity() - 1;
    int32_t trou = APosition;
    for (int32_t suivant = (trou + 1) & masque; elements[suivant].HashCode != -1; suivant = (suivant + 1) & masque) {
      const int32_t origine = elements[suivant].HashCode & masque;
      // The entry stays when its own slot lies cyclically in (trou, suivant].
      const bool resteEnPlace =
          trou <= suivant ? (trou < origine && origine <= suivant) : (trou < origine || origine <= suivant);
      if (resteEnPlace) continue;
      elements[trou] = std::move(elements[suivant]);
      FElements.Etiqueter(trou, etiquettes[suivant]);
      trou = suivant;
    }
    elements[trou] = TItem{};  // releases what the key and value held
    FElements.Etiqueter(trou, kEtiquetteVide);
    --FNombre;
  }

  // Capacity for AValeurs slots: 0 for 0, else the smallest power of two that
  // is at least AValeurs and 4 (and holds the present entries under the
  // threshold). Raises EArgumentOutOfRangeException "Argument hors limites"
  // below the number of entries.
  void SetCapacity(int32_t AValeurs) {
    if (AValeurs < FNombre) detail::hachage::LeverCapaciteHorsLimites();
    int32_t capacite = 0;
    if (AValeurs > 0) {
      capacite = 4;
      while (capacite < AValeurs || FNombre > Seuil(capacite)) capacite = Doubler(capacite);
    }
    Rehacher(capacite);
  }

  void Clear() noexcept {
    Attacher(TCasesPartagees<TItem>());
    FNombre = 0;
    FSeuil = 0;
  }

 private:
  static constexpr int32_t Seuil(int32_t ACapacite) { return ACapacite / 2 + ACapacite / 4; }

  // Twice the capacity; a capacity that no 32-bit count can hold is the
  // run-time library's out-of-memory error.
  static int32_t Doubler(int32_t ACapacite) {
    if (ACapacite > std::numeric_limits<int32_t>::max() / 2) throw std::bad_alloc();
    return ACapacite * 2;
  }

  void VerifierInitialisation() const {
    if (FNombre != 0 && !FElements.Existe()) LeverInitialisationManquante();
  }

  static_assert(std::endian::native == std::endian::little, "the first tag read is the low byte of the word");
  static constexpr uint64_t kOctetsUn = 0x0101010101010101ull;
  static constexpr uint64_t kOctetsHaut = kOctetsUn * 0x80;
  static constexpr uint64_t kPremierOctetHaut = 0x80;

  // The tag of a stored code: its 7 high bits, apart from the low bits that
  // choose the slot (a comparer whose codes leave them at 0 gets no sorting
  // by tag: every slot is then checked by its code, as without tags).
  static uint8_t Etiquette(int32_t ACode) { return static_cast<uint8_t>(static_cast<uint32_t>(ACode) >> 24); }

  // The 8 tags from slot APosition on, the first in the low byte.
  static uint64_t LireFenetre(const uint8_t* AEtiquettes, int32_t APosition) {
    uint64_t fenetre;
    std::memcpy(&fenetre, AEtiquettes + APosition, sizeof fenetre);
    return fenetre;
  }
  // The high bit of each byte of the window that holds AMotif's tag, and of
  // no empty slot's; a byte just after a matching one may be marked too (the
  // borrow of the subtraction), which the check of the slot's code turns down.
  static uint64_t OctetsEgaux(uint64_t AFenetre, uint64_t AMotif) {
    const uint64_t difference = AFenetre ^ AMotif;
    return (difference - kOctetsUn) & ~difference & kOctetsHaut;
  }
  static int32_t RangOctet(uint64_t ABits) { return std::countr_zero(ABits) / 8; }

  // The cases Chercher and AjouterSiAbsent leave out of line: no slots yet,
  // growth, or a comparer installed for K.
  [[gnu::noinline]] TRecherche ChercherHorsCasUsuel(const K& ACleCherchee) const {
    if (FAcces.Cases == nullptr) {
      VerifierInitialisation();
      return {-1, TEgaliteCle<K>::Courante().CodeStocke(ACleCherchee), false, nullptr};
    }
    const TEgaliteCle<K> egalite = TEgaliteCle<K>::Courante();
    return SonderAvec(ACleCherchee, egalite.CodeStocke(ACleCherchee), egalite);
  }

  template <class FEcrire>
  [[gnu::noinline]] bool AjouterSiAbsentHorsCasUsuel(const K& ACleAjoutee, FEcrire& AEcrire) {
    if (FAcces.Cases == nullptr) VerifierInitialisation();
    const TEgaliteCle<K> egalite = TEgaliteCle<K>::Courante();
    const int32_t code = egalite.CodeStocke(ACleAjoutee);
    if (FNombre >= FSeuil) Croitre();
    if constexpr (HachableParDefaut<K>) {
      if (egalite.ParDefaut()) return Placer(ACleAjoutee, code, TEgaliteParDefaut<K>{}, AEcrire);
    }
    return Placer(ACleAjoutee, code, egalite, AEcrire);
  }

  // Fills the key's empty slot, or finds the key. The searches, the check of
  // a slot and the filling are always inlined into the operation that calls
  // them, so that each operation is one flat function: left to the compiler,
  // they were inlined or not depending on the code around them, which moved
  // an insertion's instruction count by a fifth from one program to another.
  template <class TEgalite, class FEcrire>
  [[gnu::always_inline]] bool Placer(const K& ACleAjoutee, int32_t ACode, const TEgalite& AEgalite, FEcrire& AEcrire) {
    const TRecherche recherche = SondageParLesCases() ? SonderLesCases(ACleAjoutee, ACode, AEgalite)
                                                      : Sonder(ACleAjoutee, ACode, AEgalite);
    if (recherche.Trouvee) return false;
    Occuper(recherche, AEcrire);
    return true;
  }

  // Searches the slots (there are some) with the comparer of the moment; the
  // default equality of K is passed as its own type, so that the search
  // compares keys inline.
  TRecherche SonderAvec(const K& ACleCherchee, int32_t ACode, const TEgaliteCle<K>& AEgalite) const {
    if constexpr (HachableParDefaut<K>) {
      if (AEgalite.ParDefaut()) return Sonder(ACleCherchee, ACode, TEgaliteParDefaut<K>{});
    }
    return Sonder(ACleCherchee, ACode, AEgalite);
  }

  // An insertion searches by the slots while they are likely to be cached: it
  // writes the slot it ends on, and reading it first costs less than the tag
  // scan's instructions. Past a few megabytes a slot read mostly waits for
  // memory, and every later step waits on it; the tags, an eighth of the size
  // or less, are mostly still cached, so the search goes through them and the
  // slot is only written, which does not hold up what follows (measured: a
  // million reserved int insertions a quarter to a third faster; below, the
  // tag scan was slower).
  static constexpr size_t kTailleMaxSondageParLesCases = 4 * 1024 * 1024;
  bool SondageParLesCases() const noexcept {
    return static_cast<size_t>(FAcces.Masque) < kTailleMaxSondageParLesCases / sizeof(TItem);
  }

  // The same search slot by slot, by the stored codes alone.
  template <class TEgalite>
  [[gnu::always_inline]] TRecherche SonderLesCases(const K& ACleCherchee, int32_t ACode,
                                                   const TEgalite& AEgalite) const {
    const TItem* elements = FAcces.Cases;
    const int32_t masque = FAcces.Masque;
    for (int32_t position = ACode & masque;; position = (position + 1) & masque) {
      const int32_t code = elements[position].HashCode;
      if (code == -1) return {position, ACode, false, nullptr};
      if (code == ACode && AEgalite.Egaux(elements[position].*ACle, ACleCherchee))
        return {position, ACode, true, elements + position};
    }
  }

  // Whether the occupied slot AElement holds the key: its stored code first,
  // then the comparer. Inlined into each search, so that the comparison of
  // the default equality is too.
  template <class TEgalite>
  [[gnu::always_inline]] static bool EstLaCle(const TItem& AElement, int32_t ACode, const K& ACleCherchee,
                                              const TEgalite& AEgalite) {
    return AElement.HashCode == ACode && AEgalite.Egaux(AElement.*ACle, ACleCherchee);
  }

  // Linear probing from slot (code and (capacity - 1)), 8 tags at a time: the
  // slots whose tag matches are checked in order by their stored code and then
  // by the comparer, until a window holds an empty slot. A slot past the first
  // empty one never holds the key (every key is reached from its own slot
  // without meeting an empty one), so checking it too changes no answer. The
  // key's own slot is checked on its own first: its address does not wait for
  // the tags, so when the branch is foreseen its slot is read alongside them.
  template <class TEgalite>
  [[gnu::always_inline]] TRecherche Sonder(const K& ACleCherchee, int32_t ACode, const TEgalite& AEgalite) const {
    const TItem* elements = FAcces.Cases;
    const uint8_t* etiquettes = FAcces.Etiquettes;
    const int32_t masque = FAcces.Masque;
    const uint64_t motif = kOctetsUn * Etiquette(ACode);
    int32_t debut = ACode & masque;
    uint64_t fenetre = LireFenetre(etiquettes, debut);
    uint64_t candidats = OctetsEgaux(fenetre, motif);
    if ((candidats & kPremierOctetHaut) != 0) {
      if (EstLaCle(elements[debut], ACode, ACleCherchee, AEgalite)) return {debut, ACode, true, elements + debut};
      candidats &= ~kPremierOctetHaut;
    }
    for (;;) {
      for (; candidats != 0; candidats &= candidats - 1) {
        const int32_t position = (debut + RangOctet(candidats)) & masque;
        if (EstLaCle(elements[position], ACode, ACleCherchee, AEgalite))
          return {position, ACode, true, elements + position};
      }
      const uint64_t vides = fenetre & kOctetsHaut;
      if (vides != 0) return {(debut + RangOctet(vides)) & masque, ACode, false, nullptr};
      debut = (debut + kLargeurFenetreEtiquettes) & masque;
      fenetre = LireFenetre(etiquettes, debut);
      candidats = OctetsEgaux(fenetre, motif);
    }
  }

  template <class FEcrire>
  [[gnu::always_inline]] void Occuper(const TRecherche& ARecherche, FEcrire&& AEcrire) {
    TItem& element = Modifiable(ARecherche.Position);
    AEcrire(element);
    element.HashCode = ARecherche.Code;
    TCasesPartagees<TItem>::Etiqueter(FAcces.Etiquettes, FAcces.Masque + 1, ARecherche.Position,
                                      Etiquette(ARecherche.Code));
    ++FNombre;
  }

  void RendrePropre() {
    if (FElements.EstPartage()) [[unlikely]] Detacher();
  }
  [[gnu::noinline]] void Detacher() { Attacher(FElements.Dupliquer()); }

  void Croitre() { Rehacher(Capacity() == 0 ? 4 : Doubler(Capacity())); }

  // New slots of capacity ACapacite, each entry placed again by its stored
  // code. The old slots stay untouched when another copy shares them; when
  // they are this table's alone, their keys and values are moved.
  void Rehacher(int32_t ACapacite) {
    if (ACapacite == Capacity()) return;
    TCasesPartagees<TItem> nouveaux = ACapacite == 0 ? TCasesPartagees<TItem>() : TCasesPartagees<TItem>(ACapacite);
    const bool deplacer = std::is_nothrow_move_assignable_v<TItem> && !FElements.EstPartage();
    TItem* anciens = FElements.Elements();
    TItem* cases = nouveaux.Elements();
    uint8_t* etiquettes = ACapacite == 0 ? nullptr : nouveaux.Etiquettes();
    const int32_t masque = ACapacite - 1;
    // Entries are placed by their stored codes, probing the new tags (empty
    // at first, and smaller than the slots), and tagged as they go: taken in
    // the order of the old slots, they land in two nearly sequential runs of
    // the new slots (the low and the high half), so their tags are written in
    // two runs too. The copies after the last tag come last.
    for (int32_t i = 0, n = Capacity(); i < n; ++i) {
      const int32_t code = anciens[i].HashCode;
      if (code == -1) continue;
      int32_t position = code & masque;
      while (etiquettes[position] != kEtiquetteVide) position = (position + 1) & masque;
      if (deplacer) {
        cases[position] = std::move(anciens[i]);
      } else {
        cases[position] = anciens[i];
      }
      etiquettes[position] = Etiquette(code);
    }
    if (FNombre != 0) TCasesPartagees<TItem>::RecopierMiroir(etiquettes, ACapacite);
    Attacher(std::move(nouveaux));
    FSeuil = Seuil(ACapacite);
  }

  // Makes AElements the table's slots.
  void Attacher(TCasesPartagees<TItem> AElements) noexcept {
    FElements = std::move(AElements);
    FAcces = FElements.Existe() ? TAcces{FElements.Elements(), FElements.Etiquettes(), FElements.Longueur() - 1}
                                : TAcces{};
  }

  // What a search reads, kept beside the slots' owner so that it takes no
  // trip through their header; copies share the slots, and so these too.
  struct TAcces {
    TItem* Cases = nullptr;  // nullptr: no slots
    uint8_t* Etiquettes = nullptr;
    int32_t Masque = -1;
  };

  TCasesPartagees<TItem> FElements;
  TAcces FAcces;
  int32_t FNombre = 0;
  int32_t FSeuil = 0;
};

}  // namespace ql
