// Serializable typed arrays of simple values: the common base TCustomArray
// (count and storage size, growth step, element release, sorted mode with its
// comparison mode and parameter) and the metadata that links each array class
// with its element type, in both directions.
//
// A concrete array class (TArrayOfString) stores its elements, implements the
// element operations below, names its element type's metadata entry with a
// static GetMetaInfoTypeElements, and answers GetMetaInfoClasse with
// DeclarerMetaInfoClasse<ItsClass>() so that writing an instance is enough to
// make the class readable by name:
//
//   QL_DECLARER_META_INFO_CLASSE(TArrayOfString);
//
// Arrays are always created with ALibererALaDerniereReference false: their
// owner frees them (TObjetPossede, Free()).
#pragma once

#include <cstdint>
#include <type_traits>

#include "framework/base/Chaine.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/serialisation/I_MetaInfo.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/ObjetSerialisable.h"
#include "framework/serialisation/Serialisation.h"
#include "framework/serialisation/parametres/CustomParametre.h"

namespace ql {

class TCustomArray;

// Extension of an array class's entry: the entry of its element type.
struct IAvecMetaInfoTypeElements : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{34FF173C-9476-45CB-9B80-4FC4BFC1BC8F}");

  virtual IPtr<IMetaInfo> GetMetaInfoTypeElements() = 0;
  virtual void SetMetaInfoTypeElements(const IPtr<IMetaInfo>& AMetaInfo) = 0;
};

// Extension of an element type's entry: the entry of the array class of that
// element type.
struct IAvecClasseArray : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{E00FA0F8-A1A0-4D1A-BE95-3F803C92F015}");

  // Nil when no class is linked (any more).
  virtual IPtr<IMetaInfoClasse> GetMetaInfoClasseArray() = 0;
  // Kept uncounted: the class's entry holds the element type's entry, and
  // clears this link when it goes (see TAvecMetaInfoTypeElements).
  virtual void SetMetaInfoClasseArray(IMetaInfoClasse* AMetaInfo) = 0;
  // Does nothing.
  virtual void MethodeReservee() = 0;
};

// Creates arrays of one class with a chosen storage size and growth step.
struct IInstanciateurArray : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B9AD983F-083C-4B52-9A4A-45B3A69D1595}");

  // A new array, owned by the caller.
  virtual TCustomArray* InstancierArray(int32_t ATaille, int32_t AIncrementTaille) = 0;
};

class TAvecMetaInfoTypeElements : public TImplemente<TObjetInterfacable, IAvecMetaInfoTypeElements> {
  QL_CLASSE(TAvecMetaInfoTypeElements, TObjetInterfacable)

 public:
  // AEntreeDetentrice: the class entry this extension is attached to (not
  // counted: the extension lives inside it).
  TAvecMetaInfoTypeElements(IPtr<IMetaInfo> AMetaInfoTypeElements, const IMetaInfoClasse* AEntreeDetentrice);

  IPtr<IMetaInfo> GetMetaInfoTypeElements() override { return FMetaInfoTypeElements; }
  void SetMetaInfoTypeElements(const IPtr<IMetaInfo>& AMetaInfo) override { FMetaInfoTypeElements = AMetaInfo; }

 protected:
  // Clears the element type's link to the class entry when it designates the
  // entry holding this extension, which is being destroyed.
  ~TAvecMetaInfoTypeElements() override;

 private:
  IPtr<IMetaInfo> FMetaInfoTypeElements;
  const IMetaInfoClasse* FEntreeDetentrice;
};

class TAvecClasseArray : public TImplemente<TObjetInterfacable, IAvecClasseArray> {
  QL_CLASSE(TAvecClasseArray, TObjetInterfacable)

 public:
  explicit TAvecClasseArray(IMetaInfoClasse* AMetaInfoClasse);

  IPtr<IMetaInfoClasse> GetMetaInfoClasseArray() override { return IPtr<IMetaInfoClasse>(FMetaInfoClasse); }
  void SetMetaInfoClasseArray(IMetaInfoClasse* AMetaInfo) override { FMetaInfoClasse = AMetaInfo; }
  void MethodeReservee() override {}

  // Compares addresses only, without touching the entry: usable while that
  // entry is being destroyed.
  bool Designe(const IMetaInfoClasse* AMetaInfoClasse) const { return FMetaInfoClasse == AMetaInfoClasse; }

 private:
  IMetaInfoClasse* FMetaInfoClasse;
};

// Makes an array of one class (Nouveau<T>(ATaille, AIncrementTaille)).
using TFabriqueArray = TCustomArray* (*)(int32_t ATaille, int32_t AIncrementTaille);

class TInstanciateurArray : public TImplemente<TCustomInstanciateur, IInstanciateurArray> {
  QL_CLASSE(TInstanciateurArray, TCustomInstanciateur)

 public:
  TInstanciateurArray(TClasse AClasse, TFabriqueArray AFabrique);

  // An empty array with storage size 0 and growth step 100, owned by the
  // caller.
  TObject* Instancier() override;
  TCustomArray* InstancierArray(int32_t ATaille, int32_t AIncrementTaille) override;

 private:
  TFabriqueArray FFabrique;
};

class TCustomArray : public TImplemente<TObjetSerialisable, IFSPourTrace> {
  QL_CLASSE(TCustomArray, TObjetSerialisable)

 public:
  static constexpr int32_t CIncrementTailleParDefaut = 100;

  // The properties at their defaults, growing by AIncrementTaille slots.
  // The concrete class, which holds the storage, takes its size: each has
  // the constructor (ATaille, AIncrementTaille) that its instantiator calls.
  explicit TCustomArray(int32_t AIncrementTaille);

  // ---- Properties ----

  // Slots added when the storage is full; 0 or less still adds one.
  int32_t GetIncrementTaille() const { return FIncrementTaille; }
  void SetIncrementTaille(int32_t AIncrementTaille) { FIncrementTaille = AIncrementTaille; }
  // Elements are released (their value methods' Vider) when removed or
  // replaced.
  bool GetLibererElements() const { return FLibererElements; }
  void SetLibererElements(bool ALibererElements) { FLibererElements = ALibererElements; }
  // The elements are currently in the order of the comparison mode. Every
  // change that may break the order clears it.
  bool GetTrie() const { return FTrie; }
  void SetTrie(bool ATrie) { FTrie = ATrie; }
  // The mode passed to the value methods' comparison (1: descending).
  uint32_t GetModeComparaison() const { return FModeComparaison; }
  void SetModeComparaison(uint32_t AModeComparaison) { FModeComparaison = AModeComparaison; }
  // A parameter of the comparison, serialized as an object.
  const IPtr<IInterface>& GetParamComparaison() const { return FParamComparaison; }
  void SetParamComparaison(IPtr<IInterface> AParamComparaison) { FParamComparaison = std::move(AParamComparaison); }
  // The array keeps itself sorted: additions go to their sorted place and
  // positional changes are refused.
  bool GetToujoursTrie() const { return FToujoursTrie; }
  void SetToujoursTrie(bool AToujoursTrie) { FToujoursTrie = AToujoursTrie; }
  // In the sorted mode, an element equal to one present may be added again.
  bool GetDoublonsAutorises() const { return FDoublonsAutorises; }
  void SetDoublonsAutorises(bool ADoublonsAutorises) { FDoublonsAutorises = ADoublonsAutorises; }

  // ---- Element operations of the concrete class ----

  virtual int32_t GetNombreElements() const = 0;
  // Sets the count only: slots added are empty, the storage grows to the
  // count when smaller. ERangeError for a negative count.
  virtual void SetNombreElements(int32_t ANombre) = 0;
  virtual int32_t GetTaille() const = 0;
  // Changes the storage size to ATaille when ATaille is greater than the
  // count; otherwise nothing.
  virtual void SetTaille(int32_t ATaille) = 0;
  // Releases (empties) the element at the position; nothing outside the
  // count.
  virtual void LibererElement(int32_t APosition) = 0;
  // The value methods' comparison of two elements. Positions must lie within
  // the count (EListError otherwise), as for the three next ones.
  virtual int32_t ComparerElements(int32_t APosition1, int32_t APosition2, uint32_t AMode) const = 0;
  virtual void SerialiserElement(int32_t APosition, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) = 0;
  virtual void DeserialiserElement(int32_t APosition, IFormatter& AFormateur,
                                   TypeClasseFormatSerialisation AFormat) = 0;
  // Swaps two elements in every mode and leaves Trie as it was: keeping the
  // order is the caller's business.
  virtual void Echanger(int32_t APosition1, int32_t APosition2) = 0;
  // Removes the element at the position (nothing outside the count).
  virtual void SupprimerIndice(int32_t APosition) = 0;
  // True for an element that holds its type's null value (and outside the
  // count).
  virtual bool EstValeurNulle(int32_t APosition) const = 0;
  // Empties the array, then copies the seven properties of ASource; each
  // concrete class then copies the elements (a source of another class
  // raises EInvalidCast, the properties being copied by then).
  virtual void Assigner(const TCustomArray& ASource);
  // A new array of this class (storage size 0, growth step 100) assigned
  // from this one; owned by the caller.
  virtual TCustomArray* Cloner();
  // Adds (Ajouter) each element of ASource in order; removes every
  // occurrence (SupprimerTout) of each element of ASource.
  virtual void AjouterTableau(const TCustomArray& ASource) = 0;
  virtual void SupprimerTableau(const TCustomArray& ASource) = 0;
  // Moves the element at AOrigine to ADestination (Trie becomes false) when
  // they differ, both lie within the count and the array is not always
  // sorted; otherwise nothing.
  virtual void Deplacer(int32_t AOrigine, int32_t ADestination) = 0;

  // The same operations with the value carried by a parameter of the
  // element type (another kind of parameter raises EInvalidCast).
  virtual void GetElementDansParametre(int32_t APosition, const IPtr<ICustomParametre>& AParametre) const = 0;
  virtual void SetElementDepuisParametre(int32_t APosition, const IPtr<ICustomParametre>& AParametre) = 0;
  virtual bool InsererParametre(const IPtr<ICustomParametre>& AParametre, int32_t APosition) = 0;
  virtual int32_t AjouterParametre(const IPtr<ICustomParametre>& AParametre) = 0;
  virtual int32_t SupprimerParametre(const IPtr<ICustomParametre>& AParametre, int32_t ANombre) = 0;
  virtual bool RechercherParametre(const IPtr<ICustomParametre>& AParametre, uint32_t AMode,
                                   const IPtr<IInterface>& AParamComparaison, int32_t& APosition, int32_t ADebut,
                                   bool AEnAvant) const = 0;

  // Releases each element and sets the count to 0; the storage stays.
  void Vider();

  // ---- Serialization ----

  // One implementation for the two format interfaces, told apart by the
  // format asked:
  // - TFSPourTrace and its descendants: the trace sections ("Classe",
  //   "NombreElements", ..., "Elements" holding "Element 0", "Element 1"...);
  // - any other format: Taille, IncrementTaille, LibererElements, Trie,
  //   ModeComparaison, ParamComparaison (an object, same format),
  //   ToujoursTrie, DoublonsAutorises, the count, then each element.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // Empties the array and reads the same sequence. Elements are read one by
  // one into a growing count, so that a count read from the data allocates
  // nothing before its elements are actually there; a negative count is a
  // read error.
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

  // ---- Metadata ----

  // The entry of the array class T with its instantiators (under
  // IInstanciateur and IInstanciateurArray), linked with its element type's
  // entry (QL_DECLARER_META_INFO_CLASSE(T) calls it).
  template <class T>
  static IPtr<IMetaInfoClasse> DeclarerMetaInfoClasse() {
    static_assert(std::is_base_of_v<TCustomArray, T>, "not an array class");
    TSectionMetaInfo section;
    const TClasse classe = ClasseInfoDeclaree<T>();
    IPtr<IMetaInfoClasse> entree = TSingletonMetaInfo::GetMetaInfoClasse(classe);
    if (entree && !Supports<IInstanciateurArray>(entree)) DeclarerExtensionsMetaInfo(entree, classe, &Fabriquer<T>);
    LierMetaInfoTypeElements(entree, &T::GetMetaInfoTypeElements);
    return entree;
  }

  // Attaches a TInstanciateurArray under IInstanciateur and another under
  // IInstanciateurArray.
  static void DeclarerExtensionsMetaInfo(const IPtr<IMetaInfoClasse>& AMetaInfo, TClasse AClasse,
                                         TFabriqueArray AFabrique);

  using TFonctionMetaInfoTypeElements = IPtr<IMetaInfo> (*)();
  // Links an array class's entry with its element type's entry, once: when
  // the class's entry has no IAvecMetaInfoTypeElements yet, it gets one
  // holding the element type's entry, and the element type's entry gets an
  // IAvecClasseArray pointing back, unless it already has one: the first
  // array class declared for an element type stays its array class.
  static void LierMetaInfoTypeElements(const IPtr<IMetaInfoClasse>& AEntree,
                                       TFonctionMetaInfoTypeElements AMetaInfoTypeElements);

  // Each concrete class answers DeclarerMetaInfoClasse<ItsClass>().
  IPtr<IMetaInfoClasse> GetMetaInfoClasse() override = 0;

 protected:
  // Raises EListError "Index de liste hors limites (n)" for a position
  // outside the count.
  void VerifierPosition(int32_t APosition) const;

 private:
  template <class T>
  static TCustomArray* Fabriquer(int32_t ATaille, int32_t AIncrementTaille) {
    return Nouveau<T>(ATaille, AIncrementTaille);
  }

  void SerialiserPourTrace(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);

  int32_t FIncrementTaille;
  bool FLibererElements = false;
  bool FTrie = true;
  uint32_t FModeComparaison = 0;
  IPtr<IInterface> FParamComparaison;
  bool FToujoursTrie = false;
  bool FDoublonsAutorises = true;
};

}  // namespace ql
