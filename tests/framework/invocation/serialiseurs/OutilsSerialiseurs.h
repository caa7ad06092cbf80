// Test helpers: a container held for the length of a test, and the binary
// form of a value written or read through it.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Encodage.h"
#include "framework/base/Flux.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "framework/invocation/serialiseurs/CreerSerialisateurParametre.h"
#include "framework/invocation/serialiseurs/I_SerialisateurParametre.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/ObjetSerialisable.h"

namespace ql::test {

// Frees its container at the end of the scope, releasing values or not.
class TConteneurTenu {
 public:
  // The parameter has been moved from by the time the container is created, so the member is used.
  // This works because FSerialisateur is declared before FConteneur and is thus initialized first.
  TConteneurTenu(IPtr<ISerialisateurParametre> ASerialisateur, bool ALiberer = true)
      : FSerialisateur(std::move(ASerialisateur)),
        FConteneur(FSerialisateur->CreerConteneur(u"P")),
        FLiberer(ALiberer) {}
  ~TConteneurTenu() { Liberer(); }
  // Two copies would free the same container twice.
  TConteneurTenu(const TConteneurTenu&) = delete;
  TConteneurTenu& operator=(const TConteneurTenu&) = delete;

  TConteneurParametre* operator->() const { return FConteneur; }
  TConteneurParametre* Get() const { return FConteneur; }
  void* Valeur() const { return FConteneur->GetAdresseValeur(); }
  // The cast is unchecked: T must match what the serializer stores, such as TObject* for an object
  // or IPtr<IInterface> for an interface. The reference is valid only until the container is
  // freed.
  template <class T>
  T& Comme() const {
    return *static_cast<T*>(Valeur());
  }
  // Clearing the pointer makes a second call do nothing, so the destructor may follow an explicit
  // call.
  void Liberer() {
    if (FConteneur != nullptr) FSerialisateur->LibererConteneur(FConteneur, FLiberer);
    FConteneur = nullptr;
  }

 private:
  // Keeps the serializer alive until the container has been given back to it.
  IPtr<ISerialisateurParametre> FSerialisateur;
  TConteneurParametre* FConteneur;
  bool FLiberer;
};

// The bytes written for the value at AValeur (copied in without release).
inline std::vector<uint8_t> OctetsEcrits(const IPtr<ISerialisateurParametre>& ASerialisateur, const void* AValeur,
                                         bool AContenuSeul = false) {
  // Must not release: for an object only the pointer is copied in, and the caller still owns and
  // frees the object.
  TConteneurTenu conteneur(ASerialisateur, false);
  ASerialisateur->CopierValeur(AValeur, conteneur.Valeur(), false);
  TBytesStream flux;
  // The formatter works on the address of flux, so flux is declared first and destroyed last.
  IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
  ASerialisateur->Ecrire(conteneur.Get(), *formateur, TFSTout::Classe(), AContenuSeul);
  return flux.Bytes();
}

// Reads AOctets into the container.
inline void LireOctets(const IPtr<ISerialisateurParametre>& ASerialisateur, TConteneurParametre* AConteneur,
                       std::vector<uint8_t> AOctets, bool AContenuSeul = false) {
  TBytesStream flux(std::move(AOctets));
  IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
  // An exception raised by refused bytes goes through to the caller, which the refusal tests rely
  // on.
  ASerialisateur->Lire(AConteneur, *formateur, TFSTout::Classe(), AContenuSeul);
}

// The serializer written as an object and read back (its own IFSTout form,
// or another format's).
inline IPtr<ISerialisateurParametre> CopieParFlux(const IPtr<ISerialisateurParametre>& ASerialisateur,
                                                  TypeClasseFormatSerialisation AFormat = TFSTout::Classe()) {
  TBytesStream flux;
  IPtr<IBinaryFormatter> formateur = Creer<TBinaryFormatter>(TEncoding::UTF8(), &flux, false);
  formateur->EcrireObjet(IPtr<IInterface>(ASerialisateur), AFormat);
  // The same stream serves for writing and reading; without going back to the start, the read
  // would begin after the last byte written.
  flux.Seek(0, soBeginning);
  IPtr<ISerialisateurParametre> copie;
  // The object read is asked for the serializer interface, so callers check the result before
  // using it.
  Supports<ISerialisateurParametre>(formateur->LireObjet(AFormat), copie);
  return copie;
}

// Serializable test objects: a base, a class derived from it and an
// unrelated one; the base implements ITestValeur. Each counts its live
// instances.
struct ITestValeur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3C1F0A52-9E7B-4D21-8A44-5B6C7D8E9F01}");
  virtual int32_t GetValeur() = 0;
};
// Has no method of its own; its IID is what sets it apart from ITestValeur.
struct ITestAutre : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3C1F0A52-9E7B-4D21-8A44-5B6C7D8E9F02}");
};

class TObjetTestBase : public TImplemente<TObjetSerialisable, ITestValeur> {
  QL_CLASSE(TObjetTestBase, TObjetSerialisable)

 public:
  // The tests pass true with Creer, where an IPtr holds the object, and false with Nouveau, where
  // the object is freed by hand or by a container.
  explicit TObjetTestBase(bool ALiberer) : TImplemente(ALiberer) { ++FVivants; }
  int32_t GetValeur() override { return FValeur; }
  // The base class part comes first, then the value; Deserialiser must read in this same order.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TObjetSerialisable::Serialiser(AFormateur, AFormat);
    AFormateur.EcrireInteger(FValeur);
  }
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override {
    TObjetSerialisable::Deserialiser(AFormateur, AFormat);
    FValeur = AFormateur.LireInteger();
  }

  int32_t FValeur = 0;
  // Derived objects are counted here too, as TObjetTestDerive adds no counter of its own.
  static inline int FVivants = 0;

 protected:
  // Protected, so a test cannot delete an object directly or place one on the stack.
  ~TObjetTestBase() override { --FVivants; }
};

class TObjetTestDerive : public TObjetTestBase {
  QL_CLASSE(TObjetTestDerive, TObjetTestBase)

 public:
  using TObjetTestBase::TObjetTestBase;
};

// Neither derives from TObjetTestBase nor implements ITestValeur, so the object and the interface
// serializers both have a reason to refuse it.
class TObjetTestAutre : public TImplemente<TObjetSerialisable, ITestAutre> {
  QL_CLASSE(TObjetTestAutre, TObjetSerialisable)

 public:
  explicit TObjetTestAutre(bool ALiberer) : TImplemente(ALiberer) { ++FVivants; }
  static inline int FVivants = 0;

 protected:
  ~TObjetTestAutre() override { --FVivants; }
};

// The fixtures call this from SetUp, hence before each of their tests.
inline void DeclarerObjetsTest() {
  QL_DECLARER_META_INFO_CLASSE(TObjetTestBase);
  QL_DECLARER_META_INFO_CLASSE(TObjetTestDerive);
  QL_DECLARER_META_INFO_CLASSE(TObjetTestAutre);
}

inline const TTypeInfo* TypeInfoObjetTest() { return TypeInfo<TObjetTestBase*>(); }

// Lowest byte first: 300, or 0x12C, gives 2C 01 00 00. Going through an unsigned value keeps the
// shifts well defined for negatives, and -1 gives four FF bytes.
inline std::vector<uint8_t> Int32LE(int32_t AValeur) {
  const auto v = static_cast<uint32_t>(AValeur);
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

}  // namespace ql::test
