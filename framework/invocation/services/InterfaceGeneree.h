// The code generated at compile time for each interface declared with
// QL_SERVICE_INVOCABLE (DeclarationServiceInvocable.h), instantiated once per
// interface by QL_SERVICE_INVOCABLE_IMPLEMENTATION in the interface's .cpp
// (this header is included there only), used by the interface concentrator
// (ConcentrateurDInterface.h):
//
// - on the calling side, an implementation of the interface whose every method
//   lays out a call block as the concentrator's description says, hands it to
//   TConcentrateurDInterface::TraiterAppel and returns the result found there;
// - on the serving side, the call of a real implementation from such a block
//   (TDescripteurInterfaceGeneree::Appeler);
// - the check that a description, possibly received from a peer, fits the
//   compiled interface (VerifierDescription): the generated code then never
//   reads or writes outside a value.
//
// Frame forms. In a call block each value lies as its parameter serializer
// holds it. For most types that is the C++ value itself; four need a
// conversion, done here both ways:
//   IPtr<I>            <-> IPtr<IInterface>   (Interface serializer)
//   std::vector<T>     <-> counted block void* (dynamic-array serializer)
//   std::span<const T> <-> TypeTableauOuvert  (open-array serializer)
//   TClasse*           <-> TObject*           (Object serializer)
// Elements of arrays are converted the same way (a vector of IPtr<I> becomes a
// counted block of IPtr<IInterface>). Temporaries made for a call are released
// when the call ends, also when it raises.
//
// A parameter passed by value in the frame (no mpParReference) lies in its
// slot as its frame form, read in place by the receiver. A form that is not
// trivially copyable (texts, references, records holding them) is an object
// made in the slot by whoever lays the block out, and destroyed by it once
// the call is over: the generated calling side constructs it from the
// caller's value (TArgumentAppelant), the serving side has the parameter's
// serializer copy it there (TBlocAppel::PlacerParametre). Trivially
// copyable forms are copied as bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/containers/VecteurLocal.h"
#include "framework/invocation/interlocuteurs/ConcentrateurDInterface.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "framework/invocation/serialiseurs/OctetsPartages.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreObject.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreTableauDynamique.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreTableauOuvert.h"
#include "platform/base/EnLigne.h"

namespace ql {

namespace generee {

// ---- Helpers written once (InterfaceGeneree.cpp) ----

// The serializer of the elements of an array serializer (nil when none).
ISerialisateurParametre* SerialisateurElements(ISerialisateurParametre& ATableau);
// ATableau as the dynamic-array (open-array) serializer, nil when it is not one.
TSerialisateurParametreTableauDynamique* CommeTableauDynamique(ISerialisateurParametre& ASerialisateur);
TSerialisateurParametreTableauOuvert* CommeTableauOuvert(ISerialisateurParametre& ASerialisateur);
// An object serializer of class AClasse: one that declares another class is
// refused, one that declares none (received from a peer) takes AClasse, so
// that a description can never widen the class the compiled code expects.
bool EstSerialisateurObjetDeClasse(ISerialisateurParametre& ASerialisateur, TClasse AClasse);
bool EstSerialisateurInterface(ISerialisateurParametre& ASerialisateur, const TGUID& AGuid);
// Raised by the generated code (LeverBlocAppelIncorrect too, declared in
// ConcentrateurDInterface.h for its inline path).
[[noreturn]] void LeverMethodeHorsLimites(int32_t ANumeroMethode);
[[noreturn]] void LeverDescriptionIncompatible(const TDeclarationServiceInvocable& ADeclaration, size_t AMethode);
[[noreturn]] void LeverNombreMethodesIncompatible(const TDeclarationServiceInvocable& ADeclaration,
                                                  int32_t ANombreDecrit);
// The serializers that a description built from a declaration gives each
// method's parameters (TInfoServiceInvocableAuto::CreerSerialisateurs).
struct TSerialisateursCompiles;
// The checks that do not depend on C++ types: each serializer of ADescription
// is of the same kind, size and layout as the one that a description built
// from ADeclaration has (ACompiles).
void VerifierSerialisateursDeclares(IInfoServiceInvocable& ADescription,
                                    const TDeclarationServiceInvocable& ADeclaration,
                                    const TSerialisateursCompiles& ACompiles);
// Those serializers for ADeclaration, kept for the program's life: they are
// never released, so nothing of them is freed during static destruction.
// Only read once built, so that any thread may check against them.
const TSerialisateursCompiles* CreerSerialisateursCompilesPermanents(const TDeclarationServiceInvocable& ADeclaration);

// The zero-filled memory of one call block (TaillePile + 24 bytes), aligned
// on 16 bytes: every 8-byte slot suits any parameter value.
class TBlocAppel {
 public:
  // Every call makes one or two: a block that fits the local memory is made
  // inline, also in the serving side's function, past the compiler's budget
  // for inlining.
  [[QL_EN_LIGNE_OPTIMISE]] explicit TBlocAppel(int32_t ATaille) {
    if (ATaille < 0 || static_cast<size_t>(ATaille) > sizeof FLocal) [[unlikely]] {
      AllouerSurTas(ATaille);
      return;
    }
    // A small block is zeroed by a fixed size, a few stores instead of a
    // call; the local memory past the block is never read.
    if (ATaille <= kTailleEffaceeFixe)
      std::memset(FLocal, 0, static_cast<size_t>(kTailleEffaceeFixe));
    else
      std::memset(FLocal, 0, static_cast<size_t>(ATaille));
  }
  // Ends the values placed by PlacerParametre, the last placed first.
  [[QL_EN_LIGNE_OPTIMISE]] ~TBlocAppel() {
    if (!FPlaces.empty()) DetruireValeursPlacees();
  }
  TBlocAppel(const TBlocAppel&) = delete;
  TBlocAppel& operator=(const TBlocAppel&) = delete;
  uint8_t* Donnees() { return FDonnees; }

  // Lays out the parameter of AEtape from the value at AValeur (in its
  // serializer's form): the value's address when it is passed by reference,
  // else a copy that its serializer makes in its slot and that the block
  // owns.
  void PlacerParametre(const TEtapeParametreAppel& AEtape, void* AValeur);

 private:
  // A block larger than the local memory, zeroed; a negative size raises.
  [[gnu::noinline]] void AllouerSurTas(int32_t ATaille);
  [[gnu::noinline]] void DetruireValeursPlacees();

  static constexpr int32_t kTailleEffaceeFixe = 64;
  alignas(16) uint8_t FLocal[256];
  std::unique_ptr<uint8_t[]> FTas;
  uint8_t* FDonnees = FLocal;
  // The parameters whose copies the block holds (their method's description
  // and plan, held for the call, keep them).
  TVecteurLocal<const TEtapeParametreAppel*, 8> FPlaces;
};

// ---- Frame forms ----

// A type whose frame form is the value itself.
template <class T>
struct TFormeTrame {
  static_assert(!std::is_pointer_v<T> && !std::is_reference_v<T>, "no frame form for this type");
  using Forme = T;
  static constexpr bool Convertie = false;
  // True when only the first TailleTrame() bytes of Forme lie in a frame.
  static constexpr bool Partielle = false;
  static int32_t TailleTrame() { return static_cast<int32_t>(sizeof(Forme)); }
  static bool Verifier(ISerialisateurParametre& ASerialisateur) { return ASerialisateur.Taille() == TailleTrame(); }
  static void VersTrame(const T& AValeur, Forme& AForme, ISerialisateurParametre&) { AForme = AValeur; }
  static void DepuisTrame(const Forme& AForme, T& AValeur, ISerialisateurParametre&) { AValeur = AForme; }
  static void Liberer(Forme&, ISerialisateurParametre&) {}
};

// Sets: only the bytes that the type information counts lie in a frame.
template <class E>
struct TFormeTrame<TSetOf<E>> {
  using Forme = TSetOf<E>;
  static constexpr bool Convertie = false;
  static constexpr bool Partielle = true;
  static int32_t TailleTrame() { return static_cast<int32_t>(TypeInfo<TSetOf<E>>()->TailleStockage); }
  static bool Verifier(ISerialisateurParametre& ASerialisateur) { return ASerialisateur.Taille() == TailleTrame(); }
  static void VersTrame(const Forme& AValeur, Forme& AForme, ISerialisateurParametre&) { AForme = AValeur; }
  static void DepuisTrame(const Forme& AForme, Forme& AValeur, ISerialisateurParametre&) { AValeur = AForme; }
  static void Liberer(Forme&, ISerialisateurParametre&) {}
};

// What a register can carry: a trivially copyable form of at most 8 bytes
// (for sets, the bytes that count; checked against the serializer).
template <class Trame>
constexpr bool FormeRegistrePossible() {
  using Forme = typename Trame::Forme;
  return std::is_trivially_copyable_v<Forme> && (sizeof(Forme) <= 8 || Trame::Partielle);
}

template <class J>
struct TFormeTrame<IPtr<J>> {
  using Forme = IPtr<IInterface>;
  static constexpr bool Convertie = !std::is_same_v<J, IInterface>;
  static constexpr bool Partielle = false;
  static int32_t TailleTrame() { return static_cast<int32_t>(sizeof(Forme)); }
  static bool Verifier(ISerialisateurParametre& ASerialisateur) {
    return ASerialisateur.Taille() == static_cast<int32_t>(sizeof(Forme)) &&
           EstSerialisateurInterface(ASerialisateur, J::IID);
  }
  static void VersTrame(const IPtr<J>& AValeur, Forme& AForme, ISerialisateurParametre&) { AForme = AValeur; }
  static void DepuisTrame(const Forme& AForme, IPtr<J>& AValeur, ISerialisateurParametre&) {
    if constexpr (std::is_same_v<J, IInterface>)
      AValeur = AForme;
    else
      AValeur = Interroger<J>(AForme);
  }
  static void Liberer(Forme& AForme, ISerialisateurParametre&) { AForme = nullptr; }
};

template <class C>
requires std::is_base_of_v<TObject, C>
struct TFormeTrame<C*> {
  using Forme = TObject*;
  static constexpr bool Convertie = true;
  static constexpr bool Partielle = false;
  static int32_t TailleTrame() { return static_cast<int32_t>(sizeof(Forme)); }
  static bool Verifier(ISerialisateurParametre& ASerialisateur) {
    return ASerialisateur.Taille() == static_cast<int32_t>(sizeof(Forme)) &&
           EstSerialisateurObjetDeClasse(ASerialisateur, C::ClassInfo());
  }
  static void VersTrame(C* AValeur, Forme& AForme, ISerialisateurParametre&) { AForme = AValeur; }
  static void DepuisTrame(Forme AForme, C*& AValeur, ISerialisateurParametre&) {
    if (AForme == nullptr) {
      AValeur = nullptr;
      return;
    }
    C* objet = dynamic_cast<C*>(AForme);
    if (objet == nullptr) LeverErreurTranstypage();
    AValeur = objet;
  }
  static void Liberer(Forme&, ISerialisateurParametre&) {}
};

template <class E>
struct TFormeTrame<std::vector<E>> {
  static_assert(!std::is_same_v<E, bool>, "std::vector<bool> has no frame form");
  using Element = TFormeTrame<E>;
  using FormeElement = typename Element::Forme;
  using Forme = void*;
  static constexpr bool Convertie = true;
  static constexpr bool Partielle = false;
  static int32_t TailleTrame() { return static_cast<int32_t>(sizeof(Forme)); }
  static_assert(!Element::Partielle, "no dynamic array of sets");
  // Elements whose frame form is their value, copied as one block.
  static constexpr bool kElementsCopiables = std::is_arithmetic_v<E> && std::is_same_v<FormeElement, E>;

  static bool Verifier(ISerialisateurParametre& ASerialisateur) {
    if (ASerialisateur.Taille() != static_cast<int32_t>(sizeof(Forme)) ||
        CommeTableauDynamique(ASerialisateur) == nullptr)
      return false;
    ISerialisateurParametre* elements = SerialisateurElements(ASerialisateur);
    return elements != nullptr && Element::Verifier(*elements);
  }
  static FormeElement& ElementA(void* ABloc, size_t AIndice) {
    return *reinterpret_cast<FormeElement*>(static_cast<uint8_t*>(ABloc) + AIndice * sizeof(FormeElement));
  }
  // A new counted block holding the converted elements; replaces AForme.
  static void VersTrame(const std::vector<E>& AValeur, Forme& AForme, ISerialisateurParametre& ASerialisateur) {
    TSerialisateurParametreTableauDynamique& tableau = *CommeTableauDynamique(ASerialisateur);
    ISerialisateurParametre& elements = *SerialisateurElements(ASerialisateur);
    const auto nombre = static_cast<int64_t>(AValeur.size());
    void* bloc = kElementsCopiables ? tableau.AllouerTableauAEcraser(nombre) : tableau.AllouerTableau(nombre);
    try {
      if constexpr (kElementsCopiables) {
        // Numbers are their own frame form: the whole array at once.
        if (!AValeur.empty()) std::memcpy(bloc, AValeur.data(), AValeur.size() * sizeof(E));
      } else {
        for (size_t i = 0; i < AValeur.size(); ++i) Element::VersTrame(AValeur[i], ElementA(bloc, i), elements);
      }
    } catch (...) {
      tableau.ChangerCompteur(bloc, -1, false);
      throw;
    }
    void* ancien = AForme;
    AForme = bloc;
    tableau.ChangerCompteur(ancien, -1, false);
  }
  static void DepuisTrame(const Forme& AForme, std::vector<E>& AValeur, ISerialisateurParametre& ASerialisateur) {
    ISerialisateurParametre& elements = *SerialisateurElements(ASerialisateur);
    const int64_t nombre = NombreElementsTableauDynamique(AForme);
    if constexpr (kElementsCopiables) {
      static_cast<void>(elements);
      const auto* debut = static_cast<const E*>(AForme);
      AValeur.assign(debut, debut + nombre);
      return;
    } else {
      std::vector<E> resultat(static_cast<size_t>(nombre));
      for (size_t i = 0; i < resultat.size(); ++i) Element::DepuisTrame(ElementA(AForme, i), resultat[i], elements);
      AValeur = std::move(resultat);
    }
  }
  // Drops the block's reference; what the elements point to (objects)
  // belongs to the caller's values and is not freed.
  static void Liberer(Forme& AForme, ISerialisateurParametre& ASerialisateur) {
    void* ancien = AForme;
    AForme = nullptr;
    CommeTableauDynamique(ASerialisateur)->ChangerCompteur(ancien, -1, false);
  }
};

// Shared bytes lie in a frame as their own counted block: shared, not copied.
template <>
struct TFormeTrame<TOctetsPartages> {
  using Forme = void*;
  static constexpr bool Convertie = true;
  static constexpr bool Partielle = false;
  static int32_t TailleTrame() { return static_cast<int32_t>(sizeof(Forme)); }
  static bool Verifier(ISerialisateurParametre& ASerialisateur) {
    return TFormeTrame<std::vector<uint8_t>>::Verifier(ASerialisateur);
  }
  static void VersTrame(const TOctetsPartages& AValeur, Forme& AForme, ISerialisateurParametre& ASerialisateur) {
    TSerialisateurParametreTableauDynamique& tableau = *CommeTableauDynamique(ASerialisateur);
    tableau.ChangerCompteur(AValeur.Bloc(), +1, false);
    tableau.ChangerCompteur(std::exchange(AForme, AValeur.Bloc()), -1, false);
  }
  static void DepuisTrame(const Forme& AForme, TOctetsPartages& AValeur, ISerialisateurParametre&) {
    AValeur = TOctetsPartages::Partager(AForme);
  }
  static void Liberer(Forme& AForme, ISerialisateurParametre& ASerialisateur) {
    CommeTableauDynamique(ASerialisateur)->ChangerCompteur(std::exchange(AForme, nullptr), -1, false);
  }
};

// Static arrays whose elements take another form in a frame (interface
// references, object pointers, dynamic arrays): each element in its own
// form. The others lie in a frame as they are.
template <class E, size_t N>
struct TFormeTrame<TTableauStatique<E, N>> {
  using Element = TFormeTrame<E>;
  static_assert(!Element::Partielle, "no static array of sets in a frame");
  using Forme = std::conditional_t<Element::Convertie, TTableauStatique<typename Element::Forme, N>,
                                   TTableauStatique<E, N>>;
  static constexpr bool Convertie = Element::Convertie;
  static constexpr bool Partielle = false;
  static int32_t TailleTrame() { return static_cast<int32_t>(sizeof(Forme)); }
  static bool Verifier(ISerialisateurParametre& ASerialisateur) {
    if (ASerialisateur.Taille() != TailleTrame()) return false;
    if constexpr (!Convertie) {
      return true;
    } else {
      ISerialisateurParametre* elements = SerialisateurElements(ASerialisateur);
      return elements != nullptr && Element::Verifier(*elements);
    }
  }
  static void VersTrame(const TTableauStatique<E, N>& AValeur, Forme& AForme, ISerialisateurParametre& ASerialisateur) {
    if constexpr (!Convertie) {
      AForme = AValeur;
    } else {
      ISerialisateurParametre& elements = *SerialisateurElements(ASerialisateur);
      for (size_t i = 0; i < N; ++i) Element::VersTrame(AValeur[i], AForme[i], elements);
    }
  }
  static void DepuisTrame(const Forme& AForme, TTableauStatique<E, N>& AValeur, ISerialisateurParametre& ASerialisateur) {
    if constexpr (!Convertie) {
      AValeur = AForme;
    } else {
      ISerialisateurParametre& elements = *SerialisateurElements(ASerialisateur);
      for (size_t i = 0; i < N; ++i) Element::DepuisTrame(AForme[i], AValeur[i], elements);
    }
  }
  static void Liberer(Forme& AForme, ISerialisateurParametre& ASerialisateur) {
    if constexpr (Convertie) {
      ISerialisateurParametre& elements = *SerialisateurElements(ASerialisateur);
      for (size_t i = 0; i < N; ++i) Element::Liberer(AForme[i], elements);
    }
  }
};

template <class T>
struct EstSpanConst : std::false_type {};
template <class E>
struct EstSpanConst<std::span<const E>> : std::true_type {};

// Open arrays: only as parameters (std::span<const E>).
template <class E>
struct TFormeTableauOuvert {
  using Element = TFormeTrame<E>;
  using FormeElement = typename Element::Forme;
  static_assert(!Element::Partielle, "no open array of sets");
  static bool Verifier(ISerialisateurParametre& ASerialisateur) {
    if (ASerialisateur.Taille() != static_cast<int32_t>(sizeof(TypeTableauOuvert)) ||
        CommeTableauOuvert(ASerialisateur) == nullptr)
      return false;
    ISerialisateurParametre* elements = SerialisateurElements(ASerialisateur);
    return elements != nullptr && Element::Verifier(*elements);
  }
};

// The frame form of a declared parameter type A (T, const T&, T&, span).
template <class A>
size_t TailleFormeTrame() {
  using T = std::remove_cvref_t<A>;
  if constexpr (EstSpanConst<T>::value)
    return sizeof(TypeTableauOuvert);
  else
    return static_cast<size_t>(TFormeTrame<T>::TailleTrame());
}

template <class A>
bool VerifierFormeTrame(ISerialisateurParametre& ASerialisateur) {
  using T = std::remove_cvref_t<A>;
  if constexpr (EstSpanConst<T>::value)
    return TFormeTableauOuvert<std::remove_const_t<typename T::element_type>>::Verifier(ASerialisateur);
  else
    return TFormeTrame<T>::Verifier(ASerialisateur);
}

// A parameter the callee may change (T&, not an object pointer): it must be
// passed by reference, or the change would land in the block only.
template <class A>
constexpr bool ParametreModifiable() {
  return std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>> &&
         !std::is_pointer_v<std::remove_cvref_t<A>>;
}

inline bool ParReference(const TInfoParametreServiceInvocable& AParametre) {
  return AParametre.Modes.Contient(mpParReference);
}

// The slot of AParametre lies after the interface pointer and inside the
// block of AMethode.
inline bool EmplacementValide(const TInfoMethodeServiceInvocable& AMethode,
                              const TInfoParametreServiceInvocable& AParametre, size_t ATailleForme) {
  const int64_t taille = ParReference(AParametre) ? 8 : static_cast<int64_t>(ATailleForme);
  return AParametre.Offset >= 32 && AParametre.Offset % 8 == 0 &&
         static_cast<int64_t>(AParametre.Offset) + taille <= static_cast<int64_t>(AMethode.TaillePile) + 24;
}

// ---- Checking a description against a compiled method ----

template <class A>
bool VerifierParametre(const TInfoMethodeServiceInvocable& AMethode, const TInfoParametreServiceInvocable& AParametre) {
  if (!AParametre.Serialisateur || !VerifierFormeTrame<A>(*AParametre.Serialisateur)) return false;
  if (!EmplacementValide(AMethode, AParametre, TailleFormeTrame<A>())) return false;
  return ParReference(AParametre) || !ParametreModifiable<A>();
}

template <class R>
bool VerifierResultat(const TInfoMethodeServiceInvocable& AMethode, const TInfoParametreServiceInvocable& AResultat) {
  using Trame = TFormeTrame<R>;
  if (!AResultat.Serialisateur || !Trame::Verifier(*AResultat.Serialisateur)) return false;
  if (AMethode.ResultatDansRegistre())
    return FormeRegistrePossible<Trame>() && Trame::TailleTrame() <= 8 && AResultat.Offset == 0 &&
           !ParReference(AResultat);
  return ParReference(AResultat) && AResultat.Modes.Contient(mpSortant) &&
         EmplacementValide(AMethode, AResultat, static_cast<size_t>(Trame::TailleTrame()));
}


// ---- Calling side ----

// A value of this form lies in a slot as an object made there, not as bytes.
template <class Forme>
constexpr bool FormeObjet() {
  return !std::is_trivially_copyable_v<Forme>;
}

// Puts the value of ATaille bytes at AAdresse in the block: its address, or a
// copy of its bytes, as the parameter's modes say.
inline void PlacerDansBloc(TInfoParametreServiceInvocable& AParametre, uint8_t* ABloc, const void* AAdresse,
                           size_t ATaille) {
  if (ParReference(AParametre))
    AParametre.PlacerAdresseDansPile(ABloc, const_cast<void*>(AAdresse));
  else
    std::memcpy(ABloc + AParametre.Offset, AAdresse, ATaille);
}

// One argument of a call made through the generated interface: puts it in
// the block, converts a changed value back, releases what it made.
template <class A>
class TArgumentAppelant {
  using T = std::remove_cvref_t<A>;
  using Trame = TFormeTrame<T>;
  using Forme = typename Trame::Forme;
  static_assert(alignof(Forme) <= 8, "a frame slot is aligned on 8 bytes");

 public:
  using Reference = std::remove_reference_t<A>&;

  TArgumentAppelant() = default;
  TArgumentAppelant(const TArgumentAppelant&) = delete;
  TArgumentAppelant& operator=(const TArgumentAppelant&) = delete;
  ~TArgumentAppelant() {
    if constexpr (FormeObjet<Forme>())
      if (FDansBloc != nullptr) std::destroy_at(FDansBloc);
    if constexpr (Trame::Convertie)
      if (FSerialisateur != nullptr) Trame::Liberer(FForme, *FSerialisateur);
  }

  void Preparer(Reference AValeur, TInfoParametreServiceInvocable& AParametre, uint8_t* ABloc) {
    FParametre = &AParametre;
    if constexpr (Trame::Convertie) {
      FSerialisateur = AParametre.Serialisateur.Get();
      if (AParametre.Modes.Contient(mpEntrant)) Trame::VersTrame(AValeur, FForme, *FSerialisateur);
    }
    if constexpr (FormeObjet<Forme>()) {
      if (!ParReference(AParametre)) {
        FDansBloc = std::construct_at(reinterpret_cast<Forme*>(ABloc + AParametre.Offset), SourceDuBloc(AValeur));
        return;
      }
    }
    PlacerDansBloc(AParametre, ABloc, AdresseForme(AValeur), static_cast<size_t>(Trame::TailleTrame()));
  }

  // After the call: a changed value converted back into the caller's.
  void Restituer(Reference AValeur) {
    if constexpr (Trame::Convertie && ParametreModifiable<A>())
      if (FParametre->Modes.Contient(mpSortant)) Trame::DepuisTrame(FForme, AValeur, *FSerialisateur);
  }

 private:
  const void* AdresseForme(Reference AValeur) const {
    if constexpr (Trame::Convertie)
      return &FForme;
    else
      return std::addressof(AValeur);
  }
  // What the slot's object is made from: the converted form and a value
  // passed by value are this call's own and move there; a caller's
  // reference is copied.
  decltype(auto) SourceDuBloc(Reference AValeur) {
    if constexpr (Trame::Convertie)
      return std::move(FForme);
    else if constexpr (!std::is_reference_v<A>)
      return std::move(AValeur);
    else
      return static_cast<const T&>(AValeur);
  }

  TInfoParametreServiceInvocable* FParametre = nullptr;
  ISerialisateurParametre* FSerialisateur = nullptr;
  // Only a converted value has a form of its own.
  std::conditional_t<Trame::Convertie, Forme, char> FForme{};
  Forme* FDansBloc = nullptr;
};

template <class E>
class TArgumentAppelant<std::span<const E>> {
  using Element = TFormeTrame<std::remove_const_t<E>>;
  using FormeElement = typename Element::Forme;

 public:
  using Reference = std::span<const E>&;

  TArgumentAppelant() = default;
  TArgumentAppelant(const TArgumentAppelant&) = delete;
  TArgumentAppelant& operator=(const TArgumentAppelant&) = delete;
  ~TArgumentAppelant() {
    if constexpr (Element::Convertie)
      for (FormeElement& element : FElements) Element::Liberer(element, *FSerialisateurElements);
  }

  void Preparer(Reference AValeur, TInfoParametreServiceInvocable& AParametre, uint8_t* ABloc) {
    FTableau.Haut = static_cast<int64_t>(AValeur.size()) - 1;
    if constexpr (Element::Convertie) {
      FSerialisateurElements = SerialisateurElements(*AParametre.Serialisateur);
      FElements.resize(AValeur.size());
      for (size_t i = 0; i < AValeur.size(); ++i) Element::VersTrame(AValeur[i], FElements[i], *FSerialisateurElements);
      FTableau.Donnees = FElements.data();
    } else {
      FTableau.Donnees = const_cast<std::remove_const_t<E>*>(AValeur.data());
    }
    PlacerDansBloc(AParametre, ABloc, &FTableau, sizeof FTableau);
  }
  void Restituer(Reference) {}

 private:
  TypeTableauOuvert FTableau;
  ISerialisateurParametre* FSerialisateurElements = nullptr;
  std::vector<FormeElement> FElements;
};

// The result of a call made through the generated interface.
template <class R>
class TResultatAppelant {
  using Trame = TFormeTrame<R>;
  using Forme = typename Trame::Forme;

 public:
  TResultatAppelant() = default;
  TResultatAppelant(const TResultatAppelant&) = delete;
  TResultatAppelant& operator=(const TResultatAppelant&) = delete;
  ~TResultatAppelant() {
    if (FSerialisateur != nullptr) Trame::Liberer(FForme, *FSerialisateur);
  }

  void Preparer(const TInfoMethodeServiceInvocable& AMethode, uint8_t* ABloc) {
    FParametre = AMethode.GetParametre(0);
    FDansRegistre = AMethode.ResultatDansRegistre();
    if (!FDansRegistre) {
      FSerialisateur = FParametre->Serialisateur.Get();
      FParametre->PlacerAdresseDansPile(ABloc, &FForme);
    }
  }

  // Into AResultat, a value-initialised R.
  void Lire(const uint8_t* ABloc, R& AResultat) {
    R& resultat = AResultat;
    if (FDansRegistre) {
      // Checked by VerifierDescription: only such forms come back in the
      // register.
      if constexpr (FormeRegistrePossible<Trame>()) {
        Forme forme{};
        std::memcpy(&forme, ABloc, static_cast<size_t>(Trame::TailleTrame()));
        Trame::DepuisTrame(forme, resultat, *FParametre->Serialisateur);
      } else {
        LeverBlocAppelIncorrect();
      }
    } else if constexpr (Trame::Convertie) {
      Trame::DepuisTrame(FForme, resultat, *FSerialisateur);
    } else {
      resultat = std::move(FForme);
    }
  }

 private:
  TInfoParametreServiceInvocable* FParametre = nullptr;
  ISerialisateurParametre* FSerialisateur = nullptr;
  bool FDansRegistre = false;
  Forme FForme{};
};


// ---- Serving side ----

// One argument taken from a block for a call of the real implementation.
template <class A>
class TArgumentServi {
  using T = std::remove_cvref_t<A>;
  using Trame = TFormeTrame<T>;
  using Forme = typename Trame::Forme;

 public:
  TArgumentServi() = default;
  TArgumentServi(const TArgumentServi&) = delete;
  TArgumentServi& operator=(const TArgumentServi&) = delete;

  void Preparer(TInfoParametreServiceInvocable& AParametre, uint8_t* ABloc) {
    FParametre = &AParametre;
    void* adresse = AParametre.AdresseDansPile(ABloc);
    if (adresse == nullptr) LeverBlocAppelIncorrect();
    if constexpr (Trame::Partielle) {
      // The frame holds fewer bytes than the C++ value: a whole copy.
      std::memcpy(&FCopie, adresse, static_cast<size_t>(Trame::TailleTrame()));
      FOrigine = adresse;
      FForme = &FCopie;
    } else {
      // The object that the block's owner made there.
      FForme = std::launder(static_cast<Forme*>(adresse));
    }
    if constexpr (Trame::Convertie) Trame::DepuisTrame(*FForme, FValeur, *AParametre.Serialisateur);
  }

  T& Valeur() {
    if constexpr (Trame::Convertie)
      return FValeur;
    else
      return *FForme;
  }

  // After the call: a changed value converted back into the frame.
  void Restituer() {
    if constexpr (Trame::Convertie && ParametreModifiable<A>())
      if (FParametre->Modes.Contient(mpSortant)) Trame::VersTrame(FValeur, *FForme, *FParametre->Serialisateur);
    if constexpr (Trame::Partielle && ParametreModifiable<A>())
      if (FParametre->Modes.Contient(mpSortant))
        std::memcpy(FOrigine, &FCopie, static_cast<size_t>(Trame::TailleTrame()));
  }

 private:
  TInfoParametreServiceInvocable* FParametre = nullptr;
  Forme* FForme = nullptr;
  void* FOrigine = nullptr;
  std::conditional_t<Trame::Partielle, Forme, char> FCopie{};
  std::conditional_t<Trame::Convertie, T, char> FValeur{};
};

template <class E>
class TArgumentServi<std::span<const E>> {
  using Element = TFormeTrame<std::remove_const_t<E>>;

 public:
  TArgumentServi() = default;
  TArgumentServi(const TArgumentServi&) = delete;
  TArgumentServi& operator=(const TArgumentServi&) = delete;

  void Preparer(TInfoParametreServiceInvocable& AParametre, uint8_t* ABloc) {
    const auto* tableau = static_cast<const TypeTableauOuvert*>(AParametre.AdresseDansPile(ABloc));
    if (tableau == nullptr || tableau->Haut < -1 || (tableau->Haut >= 0 && tableau->Donnees == nullptr))
      LeverBlocAppelIncorrect();
    const size_t nombre = static_cast<size_t>(tableau->Haut + 1);
    if constexpr (Element::Convertie) {
      ISerialisateurParametre& elements = *SerialisateurElements(*AParametre.Serialisateur);
      const auto* source = static_cast<const typename Element::Forme*>(tableau->Donnees);
      FElements.resize(nombre);
      for (size_t i = 0; i < nombre; ++i) Element::DepuisTrame(source[i], FElements[i], elements);
      FValeur = std::span<const E>(FElements.data(), nombre);
    } else {
      FValeur = std::span<const E>(static_cast<const E*>(tableau->Donnees), nombre);
    }
  }
  std::span<const E>& Valeur() { return FValeur; }
  void Restituer() {}

 private:
  std::span<const E> FValeur;
  std::vector<std::remove_const_t<E>> FElements;
};

// Stores the result of the real call as the block expects it; the value of
// the integer result register (0 when the result is not returned there).
template <class R>
int64_t PlacerResultat(R&& AResultat, TInfoMethodeServiceInvocable& AMethode, uint8_t* ABloc) {
  using T = std::remove_cvref_t<R>;
  using Trame = TFormeTrame<T>;
  using Forme = typename Trame::Forme;
  TInfoParametreServiceInvocable& parametre = *AMethode.GetParametre(0);
  if (AMethode.ResultatDansRegistre()) {
    if constexpr (FormeRegistrePossible<Trame>()) {
      Forme forme{};
      Trame::VersTrame(AResultat, forme, *parametre.Serialisateur);
      int64_t registre = 0;
      std::memcpy(&registre, &forme, static_cast<size_t>(Trame::TailleTrame()));
      return registre;
    } else {
      LeverBlocAppelIncorrect();
    }
  }
  auto* destination = static_cast<Forme*>(parametre.AdresseDansPile(ABloc));
  if (destination == nullptr) LeverBlocAppelIncorrect();
  if constexpr (Trame::Partielle)
    std::memcpy(destination, &AResultat, static_cast<size_t>(Trame::TailleTrame()));
  else if constexpr (Trame::Convertie)
    Trame::VersTrame(AResultat, *destination, *parametre.Serialisateur);
  else
    *destination = std::forward<R>(AResultat);
  return 0;
}

// ---- Shared by signature ----
//
// The code that lays out, serves and checks a call is written once per C++
// signature (result and parameter types) and unit, whatever the number of
// methods and interfaces using it: a method itself costs its link (calling
// side) and one call of the real implementation (serving side). Checks of
// descriptions go through tables per declared type, read by a path written
// once (InterfaceGeneree.cpp).

struct TOperationsParametre {
  bool (*Verifier)(const TInfoMethodeServiceInvocable& AMethode, const TInfoParametreServiceInvocable& AParametre);
};
struct TOperationsResultat {
  bool (*Verifier)(const TInfoMethodeServiceInvocable& AMethode, const TInfoParametreServiceInvocable& AResultat);
};

struct TSignatureGeneree {
  const TOperationsParametre* const* Parametres;
  int32_t NombreParametres;
  const TOperationsResultat* Resultat;  // nil for a procedure
};

template <class A>
inline constexpr TOperationsParametre kOperationsParametre{&VerifierParametre<A>};
template <class R>
inline constexpr TOperationsResultat kVerificationResultat{&VerifierResultat<R>};
template <class R>
inline constexpr const TOperationsResultat* kOperationsResultat = &kVerificationResultat<R>;
template <>
inline constexpr const TOperationsResultat* kOperationsResultat<void> = nullptr;

template <class R, class... A>
struct TSignatureGenereeDe {
  static constexpr const TOperationsParametre* kParametres[] = {&kOperationsParametre<A>..., nullptr};
  static constexpr TSignatureGeneree kSignature{kParametres, static_cast<int32_t>(sizeof...(A)),
                                                kOperationsResultat<R>};
};

// The holders of one call's arguments, one per parameter: what std::tuple
// would give, without its constructors' constraints (cheaper to compile).
template <size_t N, class T>
struct TCaseArgument {
  T Valeur;
};
template <class Indices, class... T>
struct TArguments;
template <size_t... N, class... T>
struct TArguments<std::index_sequence<N...>, T...> : TCaseArgument<N, T>... {};

// Lays out the block of method ANumeroMethode, hands it to the concentrator
// and returns the result.
template <class R, class... A, size_t... N>
R AppelerConcentrateur(TConcentrateurDInterface& AConcentrateur, IInterface* AInterface, int32_t ANumeroMethode,
                       std::index_sequence<N...>, std::remove_reference_t<A>&... AArguments) {
  constexpr int32_t premier = std::is_void_v<R> ? 0 : 1;
  // The caller may drop its last reference to the interface while its call
  // is in progress: the concentrator (its container when aggregated) is held
  // until the call is over, and with it the description it keeps. Held by
  // its class, so that the count is reached without a call.
  struct TGardeConcentrateur {
    TConcentrateurDInterface& Concentrateur;
    explicit TGardeConcentrateur(TConcentrateurDInterface& AGarde) : Concentrateur(AGarde) { AGarde._AddRef(); }
    TGardeConcentrateur(const TGardeConcentrateur&) = delete;
    TGardeConcentrateur& operator=(const TGardeConcentrateur&) = delete;
    ~TGardeConcentrateur() { static_cast<void>(Concentrateur.RelacherEnLigne()); }
  } const garde(AConcentrateur);
  TInfoServiceInvocable* const connue = AConcentrateur.GetDescriptionConnue();
  TInfoMethodeServiceInvocable& methode = connue != nullptr ? *connue->GetMethode(ANumeroMethode)
                                                            : *AConcentrateur.GetDescription()->GetMethode(ANumeroMethode);
  TBlocAppel bloc(methode.TaillePile + 24);
  std::memcpy(bloc.Donnees() + 24, &AInterface, sizeof AInterface);

  TArguments<std::index_sequence<N...>, TArgumentAppelant<A>...> arguments{};
  (static_cast<TCaseArgument<N, TArgumentAppelant<A>>&>(arguments).Valeur.Preparer(
       AArguments, *methode.GetParametre(premier + static_cast<int32_t>(N)), bloc.Donnees()),
   ...);
  if constexpr (std::is_void_v<R>) {
    AConcentrateur.TraiterAppel(ANumeroMethode, bloc.Donnees());
    (static_cast<TCaseArgument<N, TArgumentAppelant<A>>&>(arguments).Valeur.Restituer(AArguments), ...);
  } else {
    TResultatAppelant<R> resultat;
    resultat.Preparer(methode, bloc.Donnees());
    AConcentrateur.TraiterAppel(ANumeroMethode, bloc.Donnees());
    (static_cast<TCaseArgument<N, TArgumentAppelant<A>>&>(arguments).Valeur.Restituer(AArguments), ...);
    R valeur{};
    resultat.Lire(bloc.Donnees(), valeur);
    return valeur;
  }
}

// The declared method at position AIndice (slot AIndice + 3) of the generated
// implementation over AConcentrateur: the links' body.
template <class R, class... A>
R Relayer(TConcentrateurDInterface& AConcentrateur, IInterface* AInterface, size_t AIndice,
          std::remove_reference_t<A>&... AArguments) {
  return AppelerConcentrateur<R, A...>(AConcentrateur, AInterface, static_cast<int32_t>(AIndice) + 3,
                                       std::index_sequence_for<A...>{}, AArguments...);
}

// The serving side of one method: served by the code of its signature
// (ServirSignature), which calls the real implementation through the
// method's own call.
struct TMethodeServie {
  int64_t (*Servir)(void* AObjet, uint8_t* ABloc, TInfoMethodeServiceInvocable& AMethode) = nullptr;
  const TSignatureGeneree* Signature = nullptr;
};

// The arguments of AAppel taken from the block, its result stored there; the
// value of the integer result register (0 when not returned there).
template <class R, class... A, size_t... N>
int64_t ServirSignature(void* AObjet, R (*AAppel)(void*, std::remove_reference_t<A>&...), uint8_t* ABloc,
                        TInfoMethodeServiceInvocable& AMethode, std::index_sequence<N...>) {
  constexpr int32_t premier = std::is_void_v<R> ? 0 : 1;
  TArguments<std::index_sequence<N...>, TArgumentServi<A>...> arguments{};
  (static_cast<TCaseArgument<N, TArgumentServi<A>>&>(arguments).Valeur.Preparer(
       *AMethode.GetParametre(premier + static_cast<int32_t>(N)), ABloc),
   ...);
  int64_t registre = 0;
  if constexpr (std::is_void_v<R>) {
    AAppel(AObjet, static_cast<TCaseArgument<N, TArgumentServi<A>>&>(arguments).Valeur.Valeur()...);
  } else {
    registre = PlacerResultat(
        AAppel(AObjet, static_cast<TCaseArgument<N, TArgumentServi<A>>&>(arguments).Valeur.Valeur()...), AMethode,
        ABloc);
  }
  (static_cast<TCaseArgument<N, TArgumentServi<A>>&>(arguments).Valeur.Restituer(), ...);
  return registre;
}

// Method P of I (an I* seen as a void*): its call with the arguments and its
// entry in the serving-side table.
template <class I, auto P, class Pointeur = decltype(P)>
struct TAppelServi;
template <class I, auto P, class R, class C, class... A>
struct TAppelServi<I, P, R (C::*)(A...)> {
  static R Appeler(void* AObjet, std::remove_reference_t<A>&... AArguments) {
    return (static_cast<I*>(AObjet)->*P)(AArguments...);
  }
  static int64_t Servir(void* AObjet, uint8_t* ABloc, TInfoMethodeServiceInvocable& AMethode) {
    return ServirSignature<R, A...>(AObjet, &Appeler, ABloc, AMethode, std::index_sequence_for<A...>{});
  }
  static constexpr TMethodeServie kMethode{&Servir, &TSignatureGenereeDe<R, A...>::kSignature};
};

// ---- Shared paths (InterfaceGeneree.cpp) ----

// Refuses a method number outside the interface (ANombre methods) or its
// description.
void VerifierNumeroMethode(int32_t ANumeroMethode, IInfoServiceInvocable& ADescription, size_t ANombre);
// The checks of a description against the compiled signatures of its
// methods: their number, then each method's parameters.
void VerifierMethodes(IInfoServiceInvocable& ADescription, const TDeclarationServiceInvocable& ADeclaration,
                      std::span<const TMethodeServie> AMethodes);

// The serving-side table of I: one entry per declared method, in order.
template <class I, class Methodes = TMethodesService<I>>
struct TMethodesServies;
template <class I, auto... P>
struct TMethodesServies<I, std::tuple<TMethodeService<P>...>> {
  static constexpr size_t kNombre = sizeof...(P);
  static constexpr TMethodeServie kMethodes[] = {TAppelServi<I, P>::kMethode..., {}};
  static constexpr std::span<const TMethodeServie> Methodes() { return {kMethodes, kNombre}; }
};

// TDescripteurInterfaceGeneree::Convertir of I: the interface the object
// answers for I, held by AReference.
template <class I>
void* ConvertirInterface(IInterface* AInterface, IPtr<IInterface>& AReference) {
  AReference = nullptr;
  IPtr<I> objet;
  if (!Supports<I>(AInterface, objet)) return nullptr;
  I* interface = objet.Get();
  AReference = std::move(objet);
  return interface;
}

// Method ANumeroMethode (slot i + 3 is kMethodes[i]) of AObjet, neither
// nil, on AAppel: the number was checked against the interface and its
// description.
template <class I>
int64_t ServirMethode(void* AObjet, int32_t ANumeroMethode, uint8_t* AAppel, IInfoServiceInvocable& ADescription) {
  const TMethodeServie& servie = TMethodesServies<I>::kMethodes[static_cast<size_t>(ANumeroMethode - 3)];
  return servie.Servir(AObjet, AAppel, *ADescription.GetMethode(ANumeroMethode));
}

// TDescripteurInterfaceGeneree::AppelerConverti of I, reached through
// TConcentrateurDInterface::TransmettreConverti, which checks the object and
// the block. The number is within the description already: the proxy checks
// the one it received, the other callers hand on a slot of the generated
// interface. The description has as many methods as the interface (checked
// when generated, VerifierDescription): only the interface's bound is
// checked here, which keeps the table read within it.
template <class I>
int64_t AppelerObjetConverti(void* AObjet, int32_t ANumeroMethode, uint8_t* AAppel,
                             IInfoServiceInvocable& ADescription) {
  if (static_cast<uint32_t>(ANumeroMethode) - 3 >= TMethodesServies<I>::kNombre) [[unlikely]]
    LeverMethodeHorsLimites(ANumeroMethode);
  return ServirMethode<I>(AObjet, ANumeroMethode, AAppel, ADescription);
}

// TDescripteurInterfaceGeneree::Appeler of I.
template <class I>
int64_t AppelerInterface(IInterface* AInterface, int32_t ANumeroMethode, uint8_t* AAppel,
                         IInfoServiceInvocable& ADescription) {
  VerifierNumeroMethode(ANumeroMethode, ADescription, TMethodesServies<I>::kNombre);
  if (AInterface == nullptr || AAppel == nullptr) LeverBlocAppelIncorrect();
  IPtr<IInterface> reference;
  void* objet = ConvertirInterface<I>(AInterface, reference);
  if (objet == nullptr) LeverErreurInterfaceNonSupportee();
  return ServirMethode<I>(objet, ANumeroMethode, AAppel, ADescription);
}

// TDescripteurInterfaceGeneree::VerifierDescription of I.
template <class I>
void VerifierDescription(IInfoServiceInvocable& ADescription) {
  VerifierMethodes(ADescription, DeclarationService<I>(), TMethodesServies<I>::Methodes());
  // Built once per interface: every proxy (one per call for callback
  // parameters) checks its description against the same one.
  static const TSerialisateursCompiles* const compiles = CreerSerialisateursCompilesPermanents(DeclarationService<I>());
  VerifierSerialisateursDeclares(ADescription, DeclarationService<I>(), *compiles);
}



// ---- The generated implementation ----

// What the generated implementation of every interface shares, written once
// (InterfaceGeneree.cpp): the three methods of IInterface go to the
// concentrator's TraiterAppel (slots 0 to 2). IInterface is a virtual base of
// every declared interface, so these are the final overriders of each
// generated implementation.
class TInterfaceGenereeCommune : public TImplementationGeneree, public virtual IInterface {
 public:
  explicit TInterfaceGenereeCommune(TConcentrateurDInterface& AConcentrateur) : FConcentrateur(AConcentrateur) {}

  using IInterface::QueryInterface;
  HRESULT QueryInterface(const TGUID& AIID, TReponseInterface& AReponse) final;
  int32_t _AddRef() final;
  // The object may be gone when the concentrator returns: only the local
  // block is read afterwards.
  int32_t _Release() final;

  // What the links hand their calls to (Relayer).
  TConcentrateurDInterface& QlConcentrateur() { return FConcentrateur; }

 private:
  int32_t AppelerBase(int32_t ANumeroMethode, uint8_t* ABloc);

  TConcentrateurDInterface& FConcentrateur;
};

// The base of the generated implementation of I: the declared methods
// (overridden by the declaration's links, stacked above this base) go to
// Relayer.
template <class I>
class TInterfaceGenereeBase : public TInterfaceGenereeCommune, public I {
 public:
  static constexpr size_t QlIndiceSuivant = 0;

  explicit TInterfaceGenereeBase(TConcentrateurDInterface& AConcentrateur) : TInterfaceGenereeCommune(AConcentrateur) {}

  IInterface* GetInterface() override { return static_cast<I*>(this); }
  bool Repondre(TReponseInterface& AReponse) override { return AReponse.Repondre(static_cast<I*>(this)); }
};

// Base wrapped by each link of the list in turn (the first link innermost).
template <class Base, class Liens>
struct TChaineGeneree;
template <class Base, class I>
struct TChaineGeneree<Base, TListeLiens<I>> {
  using Type = Base;
};
template <class Base, class I, template <class> class Premier, template <class> class... Liens>
struct TChaineGeneree<Base, TListeLiens<I, Premier, Liens...>> {
  using Type = typename TChaineGeneree<Premier<Base>, TListeLiens<I, Liens...>>::Type;
};

// The generated implementation of I: its base under the links of its
// declaration, ended by its own delete.
template <class I>
using TChaineInterfaceGeneree =
    typename TChaineGeneree<TInterfaceGenereeBase<I>, typename TPartiesGenerees<I>::Liens>::Type;
template <class I>
class TInterfaceGeneree final : public TChaineInterfaceGeneree<I> {
  using Chaine = TChaineInterfaceGeneree<I>;

 public:
  using Chaine::Chaine;
  void Detruire() override { delete this; }
};

// QlEnregistrerInterfaceGeneree of I (QL_SERVICE_INVOCABLE_IMPLEMENTATION).
template <class I>
bool EnregistrerInterface() {
  using TImplementation = TInterfaceGeneree<I>;
  static_assert(!std::is_abstract_v<TImplementation>,
                "every method of the interface must be declared in its QL_SERVICE_INVOCABLE");
  static_assert(std::is_trivially_destructible_v<TImplementation>, "nothing of a generated implementation is to end");
  TDescripteurInterfaceGeneree descripteur;
  descripteur.Guid = I::IID;
  descripteur.Nom = DeclarationService<I>().Nom.data();
  descripteur.VerifierDescription = &VerifierDescription<I>;
  // Made with new, so that no smart pointer is instantiated for the
  // implementation's own class.
  descripteur.Creer = [](TConcentrateurDInterface& AConcentrateur) {
    return TImplementationGenereePossedee(new TImplementation(AConcentrateur));
  };
  descripteur.Appeler = &AppelerInterface<I>;
  descripteur.Convertir = &ConvertirInterface<I>;
  descripteur.AppelerConverti = &AppelerObjetConverti<I>;
  return TRegistreInterfacesGenerees::Enregistrer(descripteur);
}

}  // namespace generee

}  // namespace ql

// QL_SERVICE_INVOCABLE_IMPLEMENTATION(Interface): the implementation of a
// service declared with QL_SERVICE_INVOCABLE (DeclarationServiceInvocable.h)
// over a concentrator, its serving-side call and their registration by GUID.
// Written once per interface, in one .cpp (the interface's own, next to its
// header), at namespace scope in the interface's namespace. A method of the
// interface missing from the declaration is a compile error here.
#define QL_SERVICE_INVOCABLE_IMPLEMENTATION(AInterface)     \
  QL_SERVICE_INVOCABLE_DECLARATION(AInterface)              \
  bool QlEnregistrerInterfaceGeneree(const AInterface*) {   \
    return ::ql::generee::EnregistrerInterface<AInterface>(); \
  }
