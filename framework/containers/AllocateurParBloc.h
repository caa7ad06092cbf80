// Allocators of fixed-size elements carved from growing blocks, with a free
// list: many small elements of one size at the cost of one allocation per
// block. The rollback journals and the node allocators derive from
// TAllocateurParBloc; TAllocateurRawObjects<T> hands out objects of one class.
//
// No lock: an allocator and its elements belong to one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace ql {

struct TypeBlocMemoire;
using TypePtrBlocMemoire = TypeBlocMemoire*;

// The header at the start of each block, followed by its elements.
struct TypeBlocMemoire {
  void* Adresse;                     // the first element
  int32_t NbElems;                   // elements of the block
  TypePtrBlocMemoire BlocPrecedent;  // the block allocated before, nil for the first
};

class TAllocateurParBloc {
 public:
  // ATailleElement is rounded up to a multiple of 8; the first block holds
  // ANbElementsInitial elements, each later one 1.5 times the previous plus
  // one. Raises EArgumentException "Argument non valide" when either is not
  // positive.
  TAllocateurParBloc(int32_t ATailleElement, int32_t ANbElementsInitial);
  virtual ~TAllocateurParBloc();
  TAllocateurParBloc(const TAllocateurParBloc&) = delete;
  TAllocateurParBloc& operator=(const TAllocateurParBloc&) = delete;

  // An element of TailleBloc() bytes, aligned on 8 (or on the alignment a
  // derived allocator asked for). The last element given back is the first
  // handed out again. Its memory is not cleared: it holds what it held before,
  // but for its first 8 bytes, which chained it in the free list.
  void* Allouer();
  // Gives AElement back; nil is ignored.
  void Liberer(void* AElement);
  // The next ANombre elements handed out take at most one new block: the
  // next block holds what the current one lacks for them (allocated only
  // when the current one is used up).
  void Reserver(int32_t ANombre) {
    const int32_t manquants = ANombre - FNbElemsAvantNouvelleAlloc;
    if (manquants > FNbElementsProchaineAlloc) FNbElementsProchaineAlloc = manquants;
  }
  // Frees every block. Elements still handed out become invalid; the count
  // of handed-out elements is left as it was (a derived class that tracks its
  // elements gives them back first). The next block has the initial size.
  virtual void Clear();

  // Elements currently handed out.
  int32_t Count() const { return FNbElemsAlloues; }
  // The element size in bytes.
  int32_t TailleBloc() const { return FTailleBloc; }
  int32_t NbElementsProchaineAlloc() const { return FNbElementsProchaineAlloc; }
  // The newest block, nil before the first allocation and after Clear.
  const TypeBlocMemoire* DernierBloc() const { return FDernierBloc; }

 protected:
  // AAlignement: a power of two, at least 8; the element size becomes a
  // multiple of it. AOffsetOwner > 0 reserves an 8-byte slot at that offset
  // of each element that holds the allocator while the element is handed out
  // and nil while it is free.
  TAllocateurParBloc(int32_t ATailleElement, int32_t ANbElementsInitial, std::size_t AAlignement,
                     int32_t AOffsetOwner);

  bool AUnSlotOwner() const { return FOffsetOwner > 0; }
  // True when AElement is handed out by this allocator (needs an owner slot).
  bool EstDistribue(const void* AElement) const { return LireOwner(AElement) == this; }
  // With an owner slot, raises EArgumentException "Argument non valide" when
  // AElement is not handed out by this allocator (given back already, or
  // someone else's).
  void VerifierDistribue(const void* AElement) const;

  // Calls AFaire(element) for every element that was ever handed out: the
  // whole of the older blocks, the used part of the newest one. AFaire may
  // give the element back.
  template <class TFaire>
  void PourChaqueElementTouche(TFaire&& AFaire);

 private:
  void AllouerNouveauBloc();
  std::size_t DecalageElements() const;
  const void* LireOwner(const void* AElement) const;
  void EcrireOwner(void* AElement, const void* AOwner) const;

  int32_t FTailleBloc;
  int32_t FNbElementsProchaineAlloc;
  int32_t FNbElemsAvantNouvelleAlloc = 0;
  TypePtrBlocMemoire FDernierBloc = nullptr;
  std::byte* FAddrElementLibre = nullptr;
  void* FAddrRecyclage = nullptr;  // free list, linked through each element's first 8 bytes
  int32_t FNbElemsAlloues = 0;
  int32_t FOffsetOwner = 0;
  std::size_t FAlignement;
};

template <class TFaire>
void TAllocateurParBloc::PourChaqueElementTouche(TFaire&& AFaire) {
  for (TypePtrBlocMemoire bloc = FDernierBloc; bloc != nullptr; bloc = bloc->BlocPrecedent) {
    const int32_t touches = bloc == FDernierBloc ? bloc->NbElems - FNbElemsAvantNouvelleAlloc : bloc->NbElems;
    auto* element = static_cast<std::byte*>(bloc->Adresse);
    for (int32_t i = 0; i < touches; ++i, element += FTailleBloc) AFaire(static_cast<void*>(element));
  }
}

// An allocator of objects of the class T, built in place in its elements and
// destroyed there. Objects that need destruction (T not trivially
// destructible, or ADestructeurNecessaire) carry an owner slot, so that Clear
// and the destructor destroy those still handed out.
template <class T>
class TAllocateurRawObjects : public TAllocateurParBloc {
 public:
  TAllocateurRawObjects(int32_t ATailleBlocInitial, bool ADestructeurNecessaire)
      : TAllocateurParBloc(TailleAvecOwner(ADestructeurNecessaire), ATailleBlocInitial, Alignement(),
                           OffsetOwner(ADestructeurNecessaire)),
        FDestructeurNecessaire(ADestructeurNecessaire) {}
  // Clear is virtual, but the base's destructor would only see its own.
  ~TAllocateurRawObjects() override { TAllocateurRawObjects::Clear(); }

  // An object built in zero-filled memory with T's constructor for AArgs.
  // When the constructor raises, the element is given back.
  template <class... TArgs>
  T* AllouerObjet(TArgs&&... AArgs) {
    void* element = Allouer();
    try {
      std::memset(element, 0, sizeof(T));
      return ::new (element) T(std::forward<TArgs>(AArgs)...);
    } catch (...) {
      Liberer(element);
      throw;
    }
  }

  // Destroys AObjet and gives its element back; nil is ignored. With an owner
  // slot, an object that is not handed out by this allocator (destroyed
  // already, or someone else's) raises EArgumentException "Argument non
  // valide" and is left alone.
  virtual void DetruireObjet(T* AObjet) {
    if (AObjet == nullptr) return;
    VerifierDistribue(AObjet);
    AObjet->~T();
    Liberer(AObjet);
  }

  // Destroys and gives back every object still handed out (only known with an
  // owner slot).
  void DetruireTousLesObjets() {
    if (!AUnSlotOwner()) return;
    PourChaqueElementTouche([this](void* AElement) {
      if (!EstDistribue(AElement)) return;
      static_cast<T*>(AElement)->~T();
      Liberer(AElement);
    });
  }

  void Clear() override {
    if (Count() > 0 && (FDestructeurNecessaire || FCleanupNecessaire)) DetruireTousLesObjets();
    TAllocateurParBloc::Clear();
  }

 private:
  static constexpr bool FCleanupNecessaire = !std::is_trivially_destructible_v<T>;

  static constexpr std::size_t Alignement() { return alignof(T) > 8 ? alignof(T) : 8; }
  static constexpr int32_t TailleArrondie() { return static_cast<int32_t>((sizeof(T) + 7) / 8 * 8); }
  static constexpr int32_t OffsetOwner(bool ADestructeurNecessaire) {
    return ADestructeurNecessaire || FCleanupNecessaire ? TailleArrondie() : 0;
  }
  static constexpr int32_t TailleAvecOwner(bool ADestructeurNecessaire) {
    return TailleArrondie() + (OffsetOwner(ADestructeurNecessaire) > 0 ? 8 : 0);
  }

  bool FDestructeurNecessaire;
};

}  // namespace ql
