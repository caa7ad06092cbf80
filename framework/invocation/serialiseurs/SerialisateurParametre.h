// The base of the parameter serializers: the defaults shared by every kind,
// the common release of a container, and the dispatch of the serializer's own
// serialized forms (everything, generic V1, trace).
#pragma once

#include <cstdint>

#include "framework/invocation/serialiseurs/I_SerialisateurParametre.h"
#include "framework/serialisation/ObjetSerialisable.h"

namespace ql {

// The largest value a parameter described by a peer may take in memory: the
// description sizes the containers made for every call, so a size read from
// the wire is refused beyond it before anything is allocated.
inline constexpr int64_t kTailleMaxValeurLue = 64 * 1024 * 1024;

class TSerialisateurParametre
    : public TImplemente<TObjetSerialisable, ISerialisateurParametre, IFSPourTrace, IFSSerialisationGeneriqueV1> {
  QL_CLASSE(TSerialisateurParametre, TObjetSerialisable)

 public:
  // A serializer is shared by references: it always goes at its last release.
  explicit TSerialisateurParametre(bool ALibererALaDerniereReference);

  // Releases the held value, then frees the container.
  void LibererConteneur(TConteneurParametre* AConteneur, bool ALiberer) override;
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

// The object behind a class reference read from a parameter is freed this
// way: interfaced objects through their own release, others deleted.
void LibererObjetParametre(TObject* AObjet);

}  // namespace ql
