// Records: fields described as sub-parameters, each at its Offset in the
// record's storage. The layout follows the C++ rules (each field aligned on
// its own alignment, the record on the largest), or packs the fields one
// after another when EstCompacte.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

#include "framework/invocation/serialiseurs/SerialisateurParametre.h"

namespace ql {

class IEcritureDepuisStockage;
class TSerialisateurParametreRaw;
class TSerialisateurParametreTableauDynamique;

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
  // Writes the record held by AConteneur, a container made for it alone
  // (CreerConteneur) and never coupled with others, in it or around it (a
  // table's stored record, never a call's parameter): the same bytes as
  // Ecrire, each field written straight from the record's storage where its
  // serializer allows it (runs of raw fields as one block into a binary
  // formatter, texts, byte arrays, nested records and the fields of
  // IEcritureDepuisStockage), the others through their sub-containers. The
  // sub-containers of the fields written straight are left as they are:
  // nothing may read them.
  void EcrireSansCouplage(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                          TypeClasseFormatSerialisation AFormat, bool AContenuSeul);
  // Reads the record into AConteneur, a container made for it alone and
  // never coupled with others (a table's stored record): the bytes Lire
  // accepts, with its errors and bounds, its nested records and byte arrays
  // read straight into the record's storage too instead of through their
  // sub-containers, which are left as they are: nothing may read them.
  void LireSansCouplage(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                        TypeClasseFormatSerialisation AFormat, bool AContenuSeul);
  // Empties the value as the fields' own releases do, the runs of raw fields
  // cleared in a few block clears and the texts emptied in place.
  void LibererValeur(void* AAdresse, bool ALiberer) override;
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
  // A field that is itself a record is written from the storage too (its
  // own fields copied into their sub-containers from there).
  // EcrireSansCouplage writes from the storage, besides, the byte arrays
  // (std::vector, or dynamic arrays of whole bytes while their element
  // serializer is the census's, into a binary formatter) and the fields whose
  // serializer writes from a value's address.
  struct TLectureDirecteChamp {
    enum TEcriture : uint8_t { ecConteneur, ecOctets, ecTableauOctets, ecDepuisStockage };
    IPtr<ISerialisateurParametre> Serialisateur;
    TSerialisateurParametreRaw* Brut = nullptr;
    bool Texte = false;
    TSerialisateurParametreRecord* Record = nullptr;
    TEcriture Ecriture = ecConteneur;
    // ecTableauOctets: the array's serializer, and its element serializer
    // found by the census (held, so that its address is never another's),
    // the same as raw bytes.
    TSerialisateurParametreTableauDynamique* Tableau = nullptr;
    IPtr<ISerialisateurParametre> ElementsTableau;
    TSerialisateurParametreRaw* OctetsTableau = nullptr;
    IEcritureDepuisStockage* DepuisStockage = nullptr;
  };
  // The reading plan, made with the layout: the fields in runs read alike
  // (consecutive raw fields read in one buffer call from binary formatters,
  // consecutive texts, any other field alone), so that reading a record
  // walks a few steps instead of asking each field how it reads.
  // A run of raw fields is copied from its bytes in a few copies, each of
  // consecutive fields that lie one after another in the record too, with
  // the sizes of the layout.
  struct TEtapeLecture {
    enum TGenre : uint8_t { elBruts, elTextes, elChamp };
    TGenre Genre = elChamp;
    int32_t Premier = 0;  // the first field of the run
    int32_t Fin = 0;      // past its last field
    int32_t Octets = 0;   // raw fields: the useful bytes of the run
    int32_t PremiereCopie = 0;
    int32_t FinCopies = 0;
    // Its bounded fields (enumerations, Booleans, sets), checked once copied.
    int32_t PremiereBorne = 0;
    int32_t FinBornes = 0;
  };
  // AOctets useful bytes to the record at AOffset, then AEfface bytes
  // cleared (the memory of a value wider than its useful bytes).
  struct TCopieBrute {
    int32_t Offset = 0;
    int32_t Octets = 0;
    int32_t Efface = 0;
  };
  // EcrireSansCouplage's flat plan into a binary formatter: the record's
  // fields and those of its nested records, in order, as a few operations
  // (consecutive raw bytes of the storage in one block, across the nested
  // records' bounds too), made with the layout when every field may be
  // written from the storage. It holds while each field has the serializer
  // it was made with and no nested record was laid out again: checked once
  // per write, before anything is written.
  struct TEcritureAplatie {
    enum TGenre : uint8_t { eaBloc, eaTexte, eaOctets, eaTableauOctets, eaDepuisStockage };
    TGenre Genre = eaBloc;
    int32_t Offset = 0;  // in the outermost record's storage
    int32_t Octets = 0;  // eaBloc: the block's bytes; eaTableauOctets: an element's
    IEcritureDepuisStockage* DepuisStockage = nullptr;
  };
  struct TControleAplati {
    IPtr<TInfoParametreServiceInvocable> Champ;  // a field, or an array's elements
    const ISerialisateurParametre* Serialisateur = nullptr;
  };
  struct TDispositionAplatie {
    IPtr<TSerialisateurParametreRecord> Record;
    uint64_t Disposition = 0;
  };
  struct TPlanAplati {
    std::vector<TEcritureAplatie> Ecritures;
    std::vector<TControleAplati> Controles;
    std::vector<TDispositionAplatie> Dispositions;  // each nested record before its own
  };
  void RecenserLecturesDirectes();
  void PlanifierCopiesBrutes(TEtapeLecture& AEtape);
  // Appends this record's fields, its storage at ABase, to APlan; false when
  // one may not be written from the storage.
  bool Aplatir(int32_t ABase, TPlanAplati& APlan) const;
  // Writes the record at AStockage by the flat plan; false, nothing written,
  // when there is none or it no longer holds.
  bool EcrireAplati(const uint8_t* AStockage, IFormatter& AFormateur) const;
  // Whether field AIndice still has the serializer found by the census.
  inline bool LectureDirecteValide(size_t AIndice) const;
  // Field AIndice is a text or a record the census found, still with its
  // serializer: written from the record's storage.
  bool EcritDirectement(size_t AIndice) const;
  // Writes the fields of the record stored at AStockage (the value of
  // AConteneur, or of the record holding it), each through its
  // sub-container of AConteneur unless it is written directly.
  void EcrireChamps(const uint8_t* AStockage, TConteneurParametre* AConteneur, IFormatter& AFormateur,
                    TypeClasseFormatSerialisation AFormat, bool AContenuSeul);
  // EcrireSansCouplage's walk of the plan for the record at AStockage;
  // ABinaire: the formatter is a binary one.
  void EcrireDepuisStockage(const uint8_t* AStockage, TConteneurParametre* AConteneur, IFormatter& AFormateur,
                            TypeClasseFormatSerialisation AFormat, bool AContenuSeul, bool ABinaire);
  // Field AIndice written from the storage when the census allows it; false,
  // nothing written, otherwise.
  bool EcrireChampDepuisStockage(size_t AIndice, const uint8_t* AStockage, TConteneurParametre* AConteneur,
                                 IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat, bool AContenuSeul,
                                 bool ABinaire);
  // Field AIndice copied into its sub-container, then written from there.
  void EcrireChampParConteneur(size_t AIndice, const uint8_t* AStockage, TConteneurParametre* AConteneur,
                               IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat, bool AContenuSeul);
  // The fields of AEtape read by the plan; false, nothing read, when one of
  // them has changed since the census (or the run is too large for a
  // formatter that does not read in place). Defined, with
  // LectureDirecteValide and CopierBruts, in LectureBrutsRecord.h, for its
  // callers to inline: a record's read walks a few runs, and the call cost
  // about a third of a short one.
  inline bool LireBruts(const TEtapeLecture& AEtape, uint8_t* AStockage, IFormatter& AFormateur) const;
  // LireBruts's read of a run the formatter does not hold in place.
  bool LireBrutsHorsPlace(const TEtapeLecture& AEtape, uint8_t* AStockage, IFormatter& AFormateur) const;
  // The run's bytes at ALus copied into its fields, then their bounds checked.
  inline void CopierBruts(const TEtapeLecture& AEtape, uint8_t* AStockage, const uint8_t* ALus) const;
  // The texts of AEtape, each read straight into its field while it has
  // the serializer found by the census, else through its sub-container.
  void LireTextes(const TEtapeLecture& AEtape, uint8_t* AStockage, TConteneurParametre* AConteneur,
                  IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat, bool AContenuSeul);
  bool LireChampDirectement(int32_t AIndice, uint8_t* AStockage, IFormatter& AFormateur) const;
  // Fields APremier to AFin (excluded) read one by one: directly when they
  // may be, else through their sub-containers.
  void LireChampsUnParUn(int32_t APremier, int32_t AFin, uint8_t* AStockage, TConteneurParametre* AConteneur,
                         IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat, bool AContenuSeul);
  // LireSansCouplage's walk of the plan for the record at AStockage (the
  // value of AConteneur, or of the record holding it), and its one field
  // AIndice of a step read alone. ABinaire: AFormateur is a binary
  // formatter (asked once per record read, its nested records told).
  void LireDansStockage(uint8_t* AStockage, TConteneurParametre* AConteneur, IFormatter& AFormateur,
                        TypeClasseFormatSerialisation AFormat, bool AContenuSeul, bool ABinaire);
  void LireChampDansStockage(int32_t AIndice, uint8_t* AStockage, TConteneurParametre* AConteneur,
                             IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat, bool AContenuSeul,
                             bool ABinaire);

  bool FEstCompacte = false;
  // Changes with each layout and each field added (from a counter of the
  // process, so that no two layouts share one).
  uint64_t FDisposition = 0;
  TPlanAplati FPlanAplati;
  // Where the descriptions' changes stood when the plan's controls last
  // held (TInfoParametreServiceInvocable::GenerationChamps); 0: not since it
  // was made.
  mutable std::atomic<uint64_t> FGenerationControlesAplatis{0};
  bool FAplati = false;
  std::vector<TLectureDirecteChamp> FLecturesDirectes;
  std::vector<TEtapeLecture> FPlanLecture;
  std::vector<TCopieBrute> FCopiesBrutes;
  // The offset and serializer of each bounded raw field, by run.
  std::vector<std::pair<int32_t, const TSerialisateurParametreRaw*>> FBornesBrutes;
  TypeListeInfoParametresServiceInvocable FChamps;
  int32_t FTaille = 0;
  int32_t FAlignement = 1;
};

// ASerialisateur's Ecrire of AConteneur, a container made for its value
// alone that no other container is coupled to (a table's stored record);
// through EcrireSansCouplage when ASerialisateur is exactly a record's.
void EcrireValeurSeule(ISerialisateurParametre& ASerialisateur, TConteneurParametre* AConteneur,
                       IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat, bool AContenuSeul);
// ASerialisateur's Lire into AConteneur, such a container; through
// LireSansCouplage when ASerialisateur is exactly a record's.
void LireValeurSeule(ISerialisateurParametre& ASerialisateur, TConteneurParametre* AConteneur,
                     IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat, bool AContenuSeul);

}  // namespace ql
