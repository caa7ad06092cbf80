/*
 * Hands out fixed-size raw memory elements cut from large blocks, so that most requests need no
 * call to the heap. Allouer serves the most recently returned element first, then the next unused
 * one of the newest block, and adds a larger block when that one is used up. Liberer only chains
 * the element into the recycling list; memory goes back to the heap in Clear, which the destructor
 * runs. No constructor or destructor of an element is called here.
 */
#include "framework/containers/AllocateurParBloc.h"

#include <limits>

#include "framework/containers/Generics.Commun.h"

namespace ql {

namespace {

constexpr std::size_t TailleSlot = sizeof(void*);
static_assert(TailleSlot <= 8, "the free-list link and the owner slot take 8 bytes");

std::size_t ArrondirA(std::size_t AValeur, std::size_t AMultiple) {
  return (AValeur + AMultiple - 1) / AMultiple * AMultiple;
}

// The block after one of AElements elements: 1.5 times plus one, kept within
// the 32-bit count.
int32_t TailleBlocSuivant(int32_t AElements) {
  // Computed in 64 bits so that the sum cannot overflow before it is capped: 10 gives 16, then 25.
  // The plus one lets a block of 1 grow to 2.
  const int64_t suivant = int64_t{AElements} + AElements / 2 + 1;
  return suivant > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                       : static_cast<int32_t>(suivant);
}

}  // namespace

TAllocateurParBloc::TAllocateurParBloc(int32_t ATailleElement, int32_t ANbElementsInitial)
    : TAllocateurParBloc(ATailleElement, ANbElementsInitial, 8, 0) {}

TAllocateurParBloc::TAllocateurParBloc(int32_t ATailleElement, int32_t ANbElementsInitial,
                                       std::size_t AAlignement, int32_t AOffsetOwner)
    : FTailleBloc(0),
      FNbElementsProchaineAlloc(ANbElementsInitial),
      FOffsetOwner(AOffsetOwner),
      FAlignement(AAlignement < 8 ? 8 : AAlignement) {
  if (ATailleElement <= 0 || ANbElementsInitial <= 0) LeverArgumentNonValide();
  // An element of 20 bytes with alignment 8 takes 24, so each following element in the block stays
  // aligned.
  const std::size_t taille = ArrondirA(static_cast<std::size_t>(ATailleElement), FAlignement);
  if (taille > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) LeverArgumentNonValide();
  FTailleBloc = static_cast<int32_t>(taille);
  // The owner slot must not overlap the free-list link at the start.
  if (FOffsetOwner < 0 || (FOffsetOwner > 0 && (FOffsetOwner < 8 || FOffsetOwner > FTailleBloc - 8))) {
    LeverArgumentNonValide();
  }
}

TAllocateurParBloc::~TAllocateurParBloc() { TAllocateurParBloc::Clear(); }

std::size_t TAllocateurParBloc::DecalageElements() const {
  return ArrondirA(sizeof(TypeBlocMemoire), FAlignement);
}

void TAllocateurParBloc::AllouerNouveauBloc() {
  const int32_t nombre = FNbElementsProchaineAlloc;
  const std::size_t decalage = DecalageElements();
  // Dividing the limit avoids computing a product that could itself wrap round.
  if (static_cast<std::size_t>(nombre) > (std::numeric_limits<std::size_t>::max() - decalage) / FTailleBloc) {
    throw std::bad_alloc();
  }
  auto* memoire = static_cast<std::byte*>(
      ::operator new(decalage + static_cast<std::size_t>(nombre) * FTailleBloc, std::align_val_t{FAlignement}));
  // The header lies at the start of the block's own memory, so freeing the header's address frees
  // the whole block. Fields change only after the allocation succeeded: if it throws, the
  // allocator is as before.
  auto* bloc = ::new (memoire) TypeBlocMemoire{memoire + decalage, nombre, FDernierBloc};
  FDernierBloc = bloc;
  FAddrElementLibre = memoire + decalage;
  FNbElemsAvantNouvelleAlloc = nombre;
  FNbElementsProchaineAlloc = TailleBlocSuivant(nombre);
}

void* TAllocateurParBloc::Allouer() {
  void* element;
  if (FAddrRecyclage != nullptr) {
    element = FAddrRecyclage;
    // The first bytes of a free element hold the address of the next free one; the list head must
    // take it before the caller overwrites it.
    std::memcpy(&FAddrRecyclage, element, TailleSlot);
  } else {
    if (FNbElemsAvantNouvelleAlloc == 0) AllouerNouveauBloc();
    element = FAddrElementLibre;
    FAddrElementLibre += FTailleBloc;
    --FNbElemsAvantNouvelleAlloc;
  }
  ++FNbElemsAlloues;
  if (FOffsetOwner > 0) EcrireOwner(element, this);
  return element;
}

void TAllocateurParBloc::Liberer(void* AElement) {
  if (AElement == nullptr) return;
  // Clearing the owner marks the element as no longer handed out; Allouer writes it again on
  // reuse.
  if (FOffsetOwner > 0) EcrireOwner(AElement, nullptr);
  std::memcpy(AElement, &FAddrRecyclage, TailleSlot);
  FAddrRecyclage = AElement;
  --FNbElemsAlloues;
}

void TAllocateurParBloc::Clear() {
  while (FDernierBloc != nullptr) {
    // Read before the delete, since the link lives inside the block being freed.
    TypePtrBlocMemoire precedent = FDernierBloc->BlocPrecedent;
    // The oldest block was of the initial size: the next one starts again there.
    if (precedent == nullptr) FNbElementsProchaineAlloc = FDernierBloc->NbElems;
    ::operator delete(static_cast<void*>(FDernierBloc), std::align_val_t{FAlignement});
    FDernierBloc = precedent;
  }
  FAddrElementLibre = nullptr;
  FAddrRecyclage = nullptr;
  FNbElemsAvantNouvelleAlloc = 0;
}

void TAllocateurParBloc::VerifierDistribue(const void* AElement) const {
  if (FOffsetOwner > 0 && !EstDistribue(AElement)) LeverArgumentNonValide();
}

const void* TAllocateurParBloc::LireOwner(const void* AElement) const {
  const void* owner;
  std::memcpy(&owner, static_cast<const std::byte*>(AElement) + FOffsetOwner, TailleSlot);
  return owner;
}

void TAllocateurParBloc::EcrireOwner(void* AElement, const void* AOwner) const {
  std::memcpy(static_cast<std::byte*>(AElement) + FOffsetOwner, &AOwner, TailleSlot);
}

}  // namespace ql
