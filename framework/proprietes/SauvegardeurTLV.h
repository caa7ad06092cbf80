// The binary store of a property tree: the tree as tag-length-value entries
// behind the header "TLVtlv", written to and read from a stream the caller
// keeps (the list screens keep their column layouts this way).
//
// One image, integers little-endian:
//   "TLVtlv", count (int32), then count entries in the tree's name order:
//   name length (int32, >= 1), name (UTF-8, one level), tag (1 byte, the
//   TypeTypeProp number), value length (int32, absent for tag 6), value.
//   Tag 6 (sub-tree) is followed directly by the sub-tree's whole image.
// There is no checksum, version or end marker; the stream may go on after.
//
// Reading outside data: every length is checked against the bytes left in
// the stream before anything is allocated, and sub-trees nest at most
// kProfondeurMaxTLV levels, so a crafted image raises
// EExceptionSauvegardeurTLV instead of exhausting memory or the stack.
#pragma once

#include <cstdint>
#include <string>

#include "framework/base/ChaineRessource.h"
#include "framework/proprietes/SauvegardeurProprietes.h"

namespace ql {

class TStream;

QL_RESOURCESTRING(SauvegardeurTLV_RS_NomVideEcriture, u"EcrireTLV : écriture d'une propriété de nom vide")
QL_RESOURCESTRING(SauvegardeurTLV_RS_TagInconnuEcriture_D, u"Tag de type %d inconnu dans EcrireTLV")
QL_RESOURCESTRING(SauvegardeurTLV_RS_HeaderNonRespecte_SS, u"Header \"%s\" non respecté, trouvé $%s")
QL_RESOURCESTRING(SauvegardeurTLV_RS_NombreProprietes_D, u"Corruption : header indique %d propriétés")
QL_RESOURCESTRING(SauvegardeurTLV_RS_NomVide, u"Corruption : nom de propriété vide")
QL_RESOURCESTRING(SauvegardeurTLV_RS_TailleNegative, u"Corruption : taille de propriété vide")
QL_RESOURCESTRING(SauvegardeurTLV_RS_TailleAuDelaDeLaFin_DD, u"Corruption : taille %d au-delà des %d octets restants")
QL_RESOURCESTRING(SauvegardeurTLV_RS_SeparateurDansNom_S,
                  u"Corruption : séparateur \".\" dans le nom de propriété \"%s\"")
QL_RESOURCESTRING(SauvegardeurTLV_RS_ImbricationTropProfonde_D, u"Sous-propriétés imbriquées sur plus de %d niveaux")

QL_DECLARER_EXCEPTION(EExceptionSauvegardeurTLV, EExceptionSauvegardeur)

// The deepest nesting of sub-trees written or read (the top tree is level 0).
inline constexpr int32_t kProfondeurMaxTLV = 64;

class TSauvegardeurTLV : public TSauvegardeur {
  QL_CLASSE(TSauvegardeurTLV, TSauvegardeur)

 public:
  // A store on AStream (not owned), at the stream's current position.
  explicit TSauvegardeurTLV(TStream& AStream);

  // Empties AProps, then reads one image at the stream's position. Answers
  // the number of entries skipped for an unknown tag, nested images
  // included. After a failure the tree holds the entries read so far.
  int32_t Lire(TProprietes& AProps) override;
  // Writes the image of AProps at the stream's position; nil writes nothing.
  void Ecrire(const TProprietes* AProps) override;
  // Back to the stream's start.
  void Rewind() override;

  static void EcrireTLV(const TProprietes* AProps, TStream& AStream);
  static int32_t LireTLV(TProprietes& AProps, TStream& AStream);

 private:
  int32_t LireImage(TProprietes& AProps, int32_t AProfondeur);
  // One entry into AProps; answers the entries it skipped for an unknown tag.
  int32_t LireEntree(TProprietes& AProps, int32_t AProfondeur);
  void EcrireImage(const TProprietes& AProps, int32_t AProfondeur);
  void EcrireValeur(const TProprietes::TypeValeurProp& AValeur, int32_t AProfondeur);

  int32_t LireEntier32();
  uint8_t LireOctet();
  // ALongueur bytes, checked against what the stream still holds.
  std::string LireOctets(int32_t ALongueur);
  void Sauter(int32_t ALongueur);
  void VerifierRestant(int32_t ALongueur);
  void EcrireEntier32(int32_t AValeur);
  void EcrireOctets(const void* AOctets, int32_t ALongueur);

  TStream* FStream;
};

}  // namespace ql
