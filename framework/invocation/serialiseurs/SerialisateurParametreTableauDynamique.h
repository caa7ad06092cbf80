// Dynamic arrays, as counted blocks: a 16-byte header (4 reserved bytes, a
// 32-bit reference count, a 64-bit element count) followed by the elements.
// The reserved bytes are 0, but in a block of whole bytes read from a
// stream (LireValeur), where they hold how many elements the block has room
// for: the next read into the same value reuses it for any count up to that.
// The value is the address of the first element, nil for an empty array. A
// block whose count is negative is a constant: never counted nor freed.
// Counts change atomically: a block of bytes may be shared read-only by
// holders on several threads (OctetsPartages.h).
#pragma once

#include <cstdint>

#include "framework/invocation/serialiseurs/SerialisateurParametreTableau.h"

namespace ql {

struct TypeEnTeteTableauDynamique {
  int32_t Reserve = 0;
  int32_t CompteurReferences = 0;
  int64_t NombreElements = 0;
};
static_assert(sizeof(TypeEnTeteTableauDynamique) == 16);

// The header of the block whose first element is at AValeur (not nil).
TypeEnTeteTableauDynamique* EnTeteTableauDynamique(void* AValeur);
// The element count of a block value (0 for nil).
int64_t NombreElementsTableauDynamique(const void* AValeur);

class TSerialisateurParametreTableauDynamique
    : public TSerialisateurParametreDe<void*, TSerialisateurParametreTableau> {
  QL_CLASSE(TSerialisateurParametreTableauDynamique, TSerialisateurParametreTableau)

 public:
  using TSerialisateurParametreDe::TSerialisateurParametreDe;

  // The destination counts the source's block; its former block loses one
  // reference (its elements released with ALiberer at the last).
  void CopierValeur(const void* ASource, void* ADestination, bool ALiberer) override;
  void LibererValeur(void* AAdresse, bool ALiberer) override;
  void Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
              bool AContenuSeul) override;
  void Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
            bool AContenuSeul) override;
  bool EstGere() override { return true; }
  // Reads into the value at AAdresse, a field of a record standing alone
  // (TSerialisateurParametreRecord::LireSansCouplage), what Lire reads into
  // a container holding it: the same bytes, the same counts, depot
  // references and refusals, the former block dropped the same way. Whole
  // bytes from a binary formatter go straight into the new block; other
  // elements travel through the sub-containers of AConteneur (a container
  // made by this serializer), which are otherwise left as they are.
  // AOctetsContigus: what ElementsOctetsContigus(AFormateur) answers, when
  // the caller knows it (a record's reading plan), else nil to ask it here.
  void LireDansStockage(void* AAdresse, TConteneurParametre* AConteneur, IFormatter& AFormateur,
                        TypeClasseFormatSerialisation AFormat, bool AContenuSeul,
                        TSerialisateurParametreRaw* AOctetsContigus = nullptr);

  // A new block of ANombre empty elements, counted once (nil for 0).
  void* AllouerTableau(int64_t ANombre);
  // The same for a caller that writes every element before anything reads
  // one: plain bytes are then left as the allocator gives them (a large
  // block is not cleared only to be overwritten); other elements are made
  // empty as by AllouerTableau.
  void* AllouerTableauAEcraser(int64_t ANombre);
  // Adds (+1) or drops (-1) one reference on the block AValeur; at the last
  // one its elements are ended (released with ALiberer) and the block freed
  // (plain bytes, which end with nothing, freed as they are).
  void ChangerCompteur(void* AValeur, int32_t ADelta, bool ALiberer);

 private:
  // AOctets: the elements are plain bytes (ElementsOctets). AAvecPlace
  // (plain bytes left uncleared only): the block is given the room its
  // allocator's granule holds anyway, noted in its reserved bytes.
  void* AllouerBloc(int64_t ANombre, bool AVider, bool AOctets, bool AAvecPlace = false);
  // Lire's walk into AValeur, AContigus what ElementsOctetsContigus
  // answers; ADansStockage: whole bytes are read without the
  // sub-containers.
  void LireValeur(void*& AValeur, TConteneurParametre* AConteneur, IFormatter& AFormateur,
                  TypeClasseFormatSerialisation AFormat, bool AContenuSeul, bool ADansStockage,
                  TSerialisateurParametreRaw* AContigus);
};

}  // namespace ql
