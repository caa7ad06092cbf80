// The data items that store a table: each converts an article between the
// table's record and the record stored in the file (the net record, whose
// layout may differ from one format version to the next), through the
// serializer of the net record's layout. An item whose records are stored
// enciphered keeps one work stream and formatter for all its records.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/netdonnees/CustomNetDonnee.h"
#include "framework/base/Flux.h"
#include "framework/chiffrement/I_FournisseurChiffreurs.h"
#include "framework/invocation/serialiseurs/I_SerialisateurParametre.h"
#include "framework/serialisation/BinaryFormatter.h"

namespace ql {

class TConteneurParametre;

// How a table item stores its records: the base's cipher provider, whether
// each stored record is enciphered as a whole, and the sensitivity whose
// cipher is used.
struct TypeInfosArticle {
  IPtr<IFournisseurChiffreurs> ChiffreurBase;
  bool PersistanceChiffree = false;
  TypeSensibiliteDonnees SensibiliteDonnees = SD_Normale;

  // The cipher of SensibiliteDonnees: the one records were stored with
  // (AStocke, to read them), else the current one (to write them: during a
  // change of keys, the new keys the header's block carries).
  IPtr<IChiffreur> Chiffreur(bool AStocke) const;
};

class TCustomNetTable : public TCustomNetDonnee {
  QL_CLASSE(TCustomNetTable, TCustomNetDonnee)

 public:
  // ASerialisateur is the serializer of the net record's layout, which the
  // typed subclass makes (CreerSerialisateurChaineChiffree): a constructor
  // cannot ask its subclass for it. The record buffer comes from it.
  TCustomNetTable(IInterface* ANetBase, String ANom, std::vector<uint32_t> AVersion, TypeInfosArticle AInfos,
                  IPtr<ISerialisateurParametre> ASerialisateur);
  ~TCustomNetTable() override;

  // The serializer of a net record type; its enciphered texts (normal and
  // sensitive) are stored as their enciphered bytes.
  static IPtr<ISerialisateurParametre> CreerSerialisateurChaineChiffree(const TTypeInfo* ATypeRecord);

  const TypeInfosArticle& GetInfosArticle() const { return FInfosArticle; }
  const IPtr<ISerialisateurParametre>& GetSerialisateur() const { return FSerialisateur; }
  // The record buffer: the net record of one article at a time.
  TConteneurParametre* GetBuffer() const { return FBuffer; }
  // A net record of its own (a command's article), cleared; given back with
  // LibererEnregistrementNet.
  TConteneurParametre* CreerEnregistrementNet();
  void LibererEnregistrementNet(TConteneurParametre* AEnregistrement);
  // Empties a net record (its texts and arrays released).
  void EffacerEnregistrementNet(TConteneurParametre* AEnregistrement);

  // The net record ABuffer into the content AContenu: none for success.
  [[nodiscard]]
  IPtr<IResultat> DeserialiserArticle(const TConteneurParametre* ABuffer, void* AContenu, int32_t AOption);
  // Clears ABuffer, then converts the content of article ANumero into it.
  [[nodiscard]] IPtr<IResultat> SerialiserArticle(const void* AContenu, TConteneurParametre* ABuffer, int32_t AOption,
                                                  uint32_t ANumero);

  // The number of articles of the stored table.
  virtual int32_t GetNbArticles() = 0;

 protected:
  [[nodiscard]] virtual IPtr<IResultat> ConvertirNetEnArticle(const void* ANet, void* AContenu, int32_t AOption) = 0;
  [[nodiscard]] virtual IPtr<IResultat> ConvertirArticleEnNet(const void* AContenu, void* ANet, int32_t AOption,
                                                              uint32_t ANumero) = 0;

  // Empties the net record at ANet as its serializer's release does (raw
  // fields cleared, texts and arrays released); a typed subclass may do the
  // same without walking the serializer.
  virtual void EffacerValeurNet(void* ANet);
  // Whether EffacerValeurNet may assign a value emptied once instead: the
  // layout holds no field that owns an object by a plain pointer, which the
  // release frees and an assignment would not.
  bool EffacementParAffectationPossible() const;

  // With PersistanceChiffree only: the work stream and the work formatter
  // over it (with no context until pointed at a record).
  TMemoryStream* GetFluxTravail() const { return FFluxTravail.get(); }
  TFormateurBinaireLocal* GetFormateurTravail() const { return FFormateurTravail.get(); }

 private:
  TypeInfosArticle FInfosArticle;
  IPtr<ISerialisateurParametre> FSerialisateur;
  TConteneurParametre* FBuffer = nullptr;
  std::unique_ptr<TMemoryStream> FFluxTravail;
  std::unique_ptr<TFormateurBinaireLocal> FFormateurTravail;
};

}  // namespace ql
