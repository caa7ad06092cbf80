// The parameter serializer of one whole article of a client-server table:
// it travels as the table's net record (references as Idents), written and
// read through the table's body in the base of the serialization context,
// found by the table's name. Apart from writing, reading and its own
// description, it acts as the serializer of the table's record.
#pragma once

#include "framework/invocation/serialiseurs/I_SerialisateurFormeDe.h"
#include "framework/invocation/serialiseurs/SerialisateurParametre.h"

namespace ql {

class TNetXi;
class TXiClientServeur_;

class TSerialisateurArticle : public TImplemente<TSerialisateurParametre, ISerialisateurFormeDe> {
  QL_CLASSE(TSerialisateurArticle, TSerialisateurParametre)

 public:
  // The virtual constructor, for reading (the table comes from the stream).
  explicit TSerialisateurArticle(bool ALibererALaDerniereReference);
  // ATable is not held: the serializer lives no longer than its base.
  explicit TSerialisateurArticle(TXiClientServeur_* ATable);

  TXiClientServeur_* GetTable() const { return FTable; }

  // A record the body cannot convert raises its conversion's error; a
  // context without the table's body raises EExceptionNetXiIntrouvable.
  void Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
              bool AContenuSeul) override;
  void Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat,
            bool AContenuSeul) override;

  // The record serializer's.
  TConteneurParametre* CreerConteneur(StringView ANom) override;
  void LibererConteneur(TConteneurParametre* AConteneur, bool ALiberer) override;
  void CopierValeur(const void* ASource, void* ADestination, bool ALiberer) override;
  void LibererValeur(void* AAdresse, bool ALiberer) override;
  void InitialiserValeur(void* AAdresse) override;
  void DetruireValeur(void* AAdresse, bool ALiberer) override;
  int32_t Taille() override;
  int32_t Alignement() override;
  bool EstGere() override;
  bool EstFlottant() override;
  int32_t NombreRegistres() override;
  bool EstCompatibleAvec(const IPtr<ISerialisateurParametre>& AAutre) override;
  // The record serializer, which a service's compiled description has.
  IPtr<ISerialisateurParametre> GetSerialisateurValeurs() override;

 protected:
  // The body's name.
  void SerialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void DeserialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  // Then "NomNetTable".
  void SerialiserPourTrace(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

 private:
  // The table's body in the base of AFormateur's context, found once.
  TNetXi& NetXi(IFormatter& AFormateur);
  // The serializer of the table's record; raises without a table.
  ISerialisateurParametre& Record();

  TXiClientServeur_* FTable = nullptr;
  IPtr<ISerialisateurParametre> FRecord;
  TNetXi* FNetXi = nullptr;
};

// No body of the table's name in the base being read or written.
QL_DECLARER_EXCEPTION(EExceptionNetXiIntrouvable, Exception)

}  // namespace ql
