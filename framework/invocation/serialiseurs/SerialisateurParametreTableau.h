// The base of the array serializers. An array has two sub-parameters:
// "Elements" (the serializer of one element) and "Elements.@Indice" (a
// 4-byte position), and its container two sub-containers made by them, in
// that order. Each element travels through the element sub-container while
// the position sub-container holds its position, so that couplings reading
// "Elements.@Indice" see the element in progress.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/invocation/serialiseurs/SerialisateurParametre.h"

namespace ql {

class TSerialisateurParametreRaw;

class TSerialisateurParametreTableau
    : public TImplemente<TSerialisateurParametre, ISerialisateurAvecSousParametres> {
  QL_CLASSE(TSerialisateurParametreTableau, TSerialisateurParametre)

 public:
  explicit TSerialisateurParametreTableau(bool ALibererALaDerniereReference);

  TInfoParametreServiceInvocable* Elements() const { return FSousParametres.Get(0); }
  TInfoParametreServiceInvocable* Indices() const { return FSousParametres.Get(1); }
  // Sets the element serializer (a later change must stay compatible).
  void DefinirSerialisateurElements(const IPtr<ISerialisateurParametre>& ASerialisateur);

  std::vector<TInfoParametreServiceInvocable*> GetSousParametres() override { return FSousParametres.EnTableau(); }

 protected:
  // The element and position sub-containers; freed position first.
  void CreerSousConteneurs(TConteneurParametre& AConteneur) override;
  void LibererSousConteneurs(TConteneurParametre& AConteneur) override;
  // Writes (reads) ANombre elements from (to) AAdresse through the
  // sub-containers.
  void EcrireElements(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
                      bool AContenuSeul, const uint8_t* AAdresse, int64_t ANombre);
  void LireElements(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
                    bool AContenuSeul, uint8_t* AAdresse, int64_t ANombre);
  // ANombre elements of AOctets (ElementsOctetsContigus) read to AAdresse
  // as one block, each then bounded: LireElements's single copy, without
  // the sub-containers.
  void LireOctetsContigus(const TSerialisateurParametreRaw& AOctets, IFormatter& AFormateur, uint8_t* AAdresse,
                          int64_t ANombre);
  // Element-wise operations over ANombre elements.
  void InitialiserElements(uint8_t* AAdresse, int64_t ANombre);
  void LibererElements(uint8_t* AAdresse, int64_t ANombre, bool ALiberer);
  void DetruireElements(uint8_t* AAdresse, int64_t ANombre, bool ALiberer);
  int32_t TailleElement() const;
  // The element serializer when it is exactly the raw one (plain bytes,
  // nothing counted or owned), else nil.
  TSerialisateurParametreRaw* ElementsOctets() const;
  // The same when, besides, all of an element's bytes travel and AFormateur
  // is a binary formatter (the base files' included: none has buffers of
  // its own), whose buffers are their bytes as they lie: the elements
  // then travel as one block of bytes, exactly as they would one by one.
  TSerialisateurParametreRaw* ElementsOctetsContigus(IFormatter& AFormateur) const;
  // A count read from a peer: each of ANombre elements takes a byte of the
  // stream being read at least, and their memory stays within
  // kTailleMaxValeurLue (the product in 64 bits), else "Erreur de lecture du
  // flux", before anything is allocated. (A text takes 4 bytes on the wire
  // and 32 in memory: the memory is not bounded by a multiple of the stream.)
  void VerifierNombreLu(IFormatter& AFormateur, int64_t ANombre) const;

  void SerialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  bool AFormeGeneriqueV1() const override { return true; }
  void SerialiserGeneriqueV1(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserGeneriqueV1(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  TypeListeInfoParametresServiceInvocable FSousParametres;
};

}  // namespace ql
