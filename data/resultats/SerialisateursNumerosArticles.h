// Parameter serializers of article numbers: a number means something only
// in its own process, so the wire carries the article's Ident in its
// client-server table, turned back into the local number on reading. Each
// writes in its description the names of its tables, by which the reading
// side finds its own tables in the base of its serialization context.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/invocation/serialiseurs/SerialisateurParametreRaw.h"

namespace ql {

class TXiClientServeur_;

// A 4-byte number whose description adds, after the raw sizes, how its
// tables are named.
class TSerialisateurNumeroAvecTables_ : public TSerialisateurParametreRaw {
  QL_CLASSE(TSerialisateurNumeroAvecTables_, TSerialisateurParametreRaw)

 public:
  explicit TSerialisateurNumeroAvecTables_(bool ALibererALaDerniereReference)
      : TSerialisateurParametreRaw(ALibererALaDerniereReference) {}
  TSerialisateurNumeroAvecTables_() : TSerialisateurParametreRaw(4, -1) {}

 protected:
  void SerialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserGeneriqueV1(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserGeneriqueV1(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void SerialiserPourTrace(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

  virtual void EcrireTables(IFormatter& AFormateur) = 0;
  // Tables are found by name in the base of AFormateur's context.
  virtual void LireTables(IFormatter& AFormateur) = 0;
  virtual void TracerTables(IFormatter& AFormateur) = 0;
};

// One article number (4 bytes) of one table. Converted from the number
// alone, so a call marshalled without containers converts it in place.
class TSerialisateurNumeroArticle : public TSerialisateurNumeroAvecTables_, public TConversionRawEnPlace {
  QL_CLASSE(TSerialisateurNumeroArticle, TSerialisateurNumeroAvecTables_)

 public:
  // The virtual constructor, for reading (the table comes from the stream).
  explicit TSerialisateurNumeroArticle(bool ALibererALaDerniereReference);
  // ATable is not held: the serializer lives no longer than its base.
  explicit TSerialisateurNumeroArticle(TXiClientServeur_* ATable);

  TXiClientServeur_* GetTable() const { return FTable; }

  // Ident as an unsigned 32-bit integer; 0 for 0. A number without article
  // (written) or an Ident without article (read) raises
  // EExceptionArticleInexistant.
  void Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
              bool AContenuSeul) override;
  void Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
            bool AContenuSeul) override;
  // The same conversions, from and to the 4 bytes at AValeur.
  void EcrireValeurConvertie(const void* AValeur, IFormatter& AFormateur) override;
  void LireValeurConvertie(void* AValeur, IFormatter& AFormateur) override;

 protected:
  // The table's name; "NomTable" in traces.
  void EcrireTables(IFormatter& AFormateur) override;
  void LireTables(IFormatter& AFormateur) override;
  void TracerTables(IFormatter& AFormateur) override;

 private:
  TXiClientServeur_* FTable = nullptr;
};

// An article number whose table depends on a kind: the parameter is coupled
// with a one-byte kind (its first coupled container), which picks the table.
// A kind without table passes the value unchanged.
class TSerialisateurNumeroEtGenreArticle : public TSerialisateurNumeroAvecTables_ {
  QL_CLASSE(TSerialisateurNumeroEtGenreArticle, TSerialisateurNumeroAvecTables_)

 public:
  // A kind is one byte: no description names more tables.
  static constexpr int32_t kNombreMaxTablesGenres = 256;

  explicit TSerialisateurNumeroEtGenreArticle(bool ALibererALaDerniereReference);
  // One table per kind, in kind order; an entry may be none. Not held.
  explicit TSerialisateurNumeroEtGenreArticle(std::vector<TXiClientServeur_*> ATables);

  const std::vector<TXiClientServeur_*>& GetTables() const { return FTables; }

  // The kind as one byte, then the Ident (or the value unchanged) as an
  // unsigned 32-bit integer.
  void Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
              bool AContenuSeul) override;
  void Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
            bool AContenuSeul) override;

 protected:
  // The count (signed 32-bit), then each kind's table name, empty for none;
  // in traces "Tables", one "Table" per kind with its name or "NIL".
  void EcrireTables(IFormatter& AFormateur) override;
  void LireTables(IFormatter& AFormateur) override;
  void TracerTables(IFormatter& AFormateur) override;

 private:
  TXiClientServeur_* TableDuGenre(uint8_t AGenre) const;

  std::vector<TXiClientServeur_*> FTables;
};

}  // namespace ql
