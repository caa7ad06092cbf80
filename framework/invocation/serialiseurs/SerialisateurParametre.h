// The base of the parameter serializers: the defaults shared by every kind,
// the containers, and the dispatch of the serializer's own serialized forms
// (everything, generic V1, trace).
//
// A value is Taille() bytes copied and cleared as bytes unless its serializer
// says otherwise; TSerialisateurParametreDe<V> says it once for the values
// that are one C++ object of type V (texts, references, array handles). Each
// serializer then states how its value is written and read, and what else
// differs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "framework/invocation/services/SerialisationGenerique.h"
#include "framework/invocation/serialiseurs/I_SerialisateurParametre.h"
#include "framework/serialisation/ObjetSerialisable.h"

namespace ql {

// The largest value a parameter described by a peer may take in memory: the
// description sizes the containers made for every call, so a size read from
// the wire is refused beyond it before anything is allocated.
inline constexpr int64_t kTailleMaxValeurLue = 64 * 1024 * 1024;

// Refuses, as unreadable data, a value size from a peer that is negative or
// past kTailleMaxValeurLue; returns it otherwise.
int64_t VerifierTailleValeurLue(int64_t ATaille);

// The container of one value, made by its serializer in the container's own
// storage (InitialiserValeur) and ended there when the container goes
// (DetruireValeur).
class TConteneurParametreValeur : public TConteneurParametre {
 public:
  TConteneurParametreValeur(StringView ANom, int32_t ATaille);

  // Every call makes and frees one container per parameter: their blocks
  // come from a small reserve that each thread keeps of those given back.
  static void* operator new(size_t ATaille);
  static void operator delete(void* ABloc, size_t ATaille) noexcept;

 private:
  // Values up to this size (texts, references, open arrays) lie in the
  // container itself, larger ones in a block of their own; both aligned for
  // any value (16 bytes).
  static constexpr size_t kTailleValeurEnPlace = 32;
  alignas(16) std::byte FEnPlace[kTailleValeurEnPlace];
  std::unique_ptr<std::byte[]> FStockage;
};

class TSerialisateurParametre
    : public TImplemente<TObjetSerialisable, ISerialisateurParametre, IFSPourTrace, IFSSerialisationGeneriqueV1> {
  QL_CLASSE(TSerialisateurParametre, TObjetSerialisable)

 public:
  // A serializer is shared by references: it always goes at its last release.
  explicit TSerialisateurParametre(bool ALibererALaDerniereReference);

  // A container of Taille() bytes holding an empty value, with the
  // sub-containers of the value's parts.
  TConteneurParametre* CreerConteneur(StringView ANom) override;
  // Frees the sub-containers, ends the held value, then frees the container.
  void LibererConteneur(TConteneurParametre* AConteneur, bool ALiberer) override;
  // The value as Taille() bytes: copied, cleared and made as zeros.
  void CopierValeur(const void* ASource, void* ADestination, bool ALiberer) override;
  void LibererValeur(void* AAdresse, bool ALiberer) override;
  void InitialiserValeur(void* AAdresse) override;
  void DetruireValeur(void* AAdresse, bool ALiberer) override { LibererValeur(AAdresse, ALiberer); }
  int32_t Alignement() override { return 8; }
  bool EstGere() override { return false; }
  bool EstFlottant() override { return false; }
  int32_t NombreRegistres() override { return 1; }
  void OperationReservee() override {}
  bool EstCompatibleAvec(const IPtr<ISerialisateurParametre>& AAutre) override;

  // The serializer's own forms, chosen by the format in force.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 protected:
  // Makes the empty value of AConteneur and its sub-containers; frees it if
  // that fails.
  TConteneurParametre* PreparerConteneur(TConteneurParametre* AConteneur);
  // The sub-containers of the value's parts (none here), made after the
  // value and freed before it; they hold copies only.
  virtual void CreerSousConteneurs(TConteneurParametre& AConteneur);
  virtual void LibererSousConteneurs(TConteneurParametre& AConteneur);

  // The IFSTout form of the class's own fields (nothing here).
  virtual void SerialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);
  virtual void DeserialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);
  // The generic V1 form; classes without one use their IFSTout form.
  virtual bool AFormeGeneriqueV1() const { return false; }
  virtual void SerialiserGeneriqueV1(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);
  virtual void DeserialiserGeneriqueV1(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);
  // The trace sections after "Classe".
  virtual void SerialiserPourTrace(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat);
};

// A serializer whose value is one object of the C++ type V: made, copied,
// emptied and destroyed by V's own operations. A serializer that owns or
// counts what V points to replaces the copy and the release.
template <class V, class TBase = TSerialisateurParametre>
class TSerialisateurParametreDe : public TBase {
 public:
  using TBase::TBase;

  void CopierValeur(const void* ASource, void* ADestination, bool /*ALiberer*/) override {
    ValeurTypee(ADestination) = ValeurTypee(ASource);
  }
  // Whatever the value held goes now: an empty value keeps nothing.
  void LibererValeur(void* AAdresse, bool /*ALiberer*/) override { (void)std::exchange(ValeurTypee(AAdresse), V()); }
  void InitialiserValeur(void* AAdresse) override { ::new (AAdresse) V(); }
  void DetruireValeur(void* AAdresse, bool ALiberer) override {
    this->LibererValeur(AAdresse, ALiberer);
    std::destroy_at(&ValeurTypee(AAdresse));
  }
  int32_t Taille() override { return static_cast<int32_t>(sizeof(V)); }
  int32_t Alignement() override { return static_cast<int32_t>(alignof(V)); }
  bool EstGere() override { return !std::is_trivially_copyable_v<V>; }

 protected:
  // The object made at AAdresse by InitialiserValeur.
  static V& ValeurTypee(void* AAdresse) { return *std::launder(static_cast<V*>(AAdresse)); }
  static const V& ValeurTypee(const void* AAdresse) { return *std::launder(static_cast<const V*>(AAdresse)); }
  static V& ValeurDe(TConteneurParametre* AConteneur) { return ValeurTypee(AConteneur->GetAdresseValeur()); }
};

// A serializer whose value is made of parts laid at fixed offsets (a
// record's fields, a static array's elements): made, copied, emptied and
// ended part by part, each by its own description; the bytes between parts
// stay zero.
template <class TBase>
class TSerialisateurParametreEnParties : public TBase {
 public:
  using TBase::TBase;

  void CopierValeur(const void* ASource, void* ADestination, bool ALiberer) override {
    for (int32_t i = 0, decalage = 0; i < NombreParties(); ++i) {
      TInfoParametreServiceInvocable& partie = Partie(i, decalage);
      partie.CopierValeur(static_cast<const uint8_t*>(ASource) + decalage,
                          static_cast<uint8_t*>(ADestination) + decalage, ALiberer);
    }
  }
  void LibererValeur(void* AAdresse, bool ALiberer) override {
    for (int32_t i = 0, decalage = 0; i < NombreParties(); ++i)
      Partie(i, decalage).LibererValeur(static_cast<uint8_t*>(AAdresse) + decalage, ALiberer);
  }
  void InitialiserValeur(void* AAdresse) override {
    TSerialisateurParametre::InitialiserValeur(AAdresse);
    for (int32_t i = 0, decalage = 0; i < NombreParties(); ++i)
      Partie(i, decalage).Serialisateur->InitialiserValeur(static_cast<uint8_t*>(AAdresse) + decalage);
  }
  void DetruireValeur(void* AAdresse, bool ALiberer) override {
    for (int32_t i = 0, decalage = 0; i < NombreParties(); ++i)
      Partie(i, decalage).DetruireValeur(static_cast<uint8_t*>(AAdresse) + decalage, ALiberer);
  }

 protected:
  virtual int32_t NombreParties() = 0;
  // The description of part AIndice, and its offset in the value.
  virtual TInfoParametreServiceInvocable& Partie(int32_t AIndice, int32_t& ADecalage) = 0;
};

// The object behind a class reference read from a parameter is freed this
// way: interfaced objects through their own release, others deleted.
void LibererObjetParametre(TObject* AObjet);

}  // namespace ql
