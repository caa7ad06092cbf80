// Records: fields described as sub-parameters, each at its Offset in the
// record's storage. The layout follows the C++ rules (each field aligned on
// its own alignment, the record on the largest), or packs the fields one
// after another when EstCompacte.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/invocation/serialiseurs/SerialisateurParametre.h"

namespace ql {

class TSerialisateurParametreRaw;

class TSerialisateurParametreRecord
    : public TSerialisateurParametreEnParties<TImplemente<TSerialisateurParametre, ISerialisateurAvecSousParametres>> {
  QL_CLASSE(TSerialisateurParametreRecord, TSerialisateurParametre)

 public:
  // An empty field list: add the fields, name them, give them serializers,
  // then CalculerDisposition.
  explicit TSerialisateurParametreRecord(bool ALibererALaDerniereReference = true);

  // Appends ANombre empty field descriptions; the position of the first.
  int32_t AjouterChamps(int32_t ANombre);
  TInfoParametreServiceInvocable* GetChamp(int32_t AIndice) const { return FChamps.Get(AIndice); }
  int32_t NombreChamps() const { return FChamps.Nombre(); }
  bool EstCompacte() const { return FEstCompacte; }
  void SetEstCompacte(bool AValeur) { FEstCompacte = AValeur; }
  // Sets each field's Offset, then Taille and Alignement.
  void CalculerDisposition();

  std::vector<TInfoParametreServiceInvocable*> GetSousParametres() override { return FChamps.EnTableau(); }

  void Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
              bool AContenuSeul) override;
  void Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
            bool AContenuSeul) override;
  int32_t Taille() override { return FTaille; }
  int32_t Alignement() override { return FAlignement; }
  bool EstGere() override;

 protected:
  // The parts of the value are the fields.
  int32_t NombreParties() override { return FChamps.Nombre(); }
  TInfoParametreServiceInvocable& Partie(int32_t AIndice, int32_t& ADecalage) override;
  // One sub-container per field.
  void CreerSousConteneurs(TConteneurParametre& AConteneur) override;
  void LibererSousConteneurs(TConteneurParametre& AConteneur) override;
  void SerialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  bool AFormeGeneriqueV1() const override { return true; }
  void SerialiserGeneriqueV1(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserGeneriqueV1(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  // A field read straight into the record's storage, without the copy
  // through its sub-container: texts and values carried as their bytes.
  // Found when the layout is computed; a field whose serializer has changed
  // since then goes through its sub-container. The serializer is held so
  // that its address is never another's.
  // Consecutive fields carried as their bytes are read in one call: the
  // first of such a run holds the number of fields in it (1 elsewhere).
  struct TLectureDirecteChamp {
    IPtr<ISerialisateurParametre> Serialisateur;
    TSerialisateurParametreRaw* Brut = nullptr;
    bool Texte = false;
    int32_t NombreBrutsSuivis = 1;
  };
  void RecenserLecturesDirectes();
  bool LireChampDirectement(int32_t AIndice, uint8_t* AStockage, IFormatter& AFormateur) const;
  // The run of raw fields starting at AIndice read at once; false when one
  // of them has changed since the census, or the run is too large.
  bool LireBrutsSuivis(int32_t AIndice, uint8_t* AStockage, IFormatter& AFormateur) const;

  bool FEstCompacte = false;
  std::vector<TLectureDirecteChamp> FLecturesDirectes;
  TypeListeInfoParametresServiceInvocable FChamps;
  int32_t FTaille = 0;
  int32_t FAlignement = 1;
};

}  // namespace ql
