// The XML store of a property tree: one child element per property under a
// DOM node, named after the value's kind, so that option sets and other small
// settings travel inside XML documents.
//
//   <Integer nom="Niveau" val="-5"/>          scalars in "val"
//   <Boolean nom="Actif" val="-1"/>           "-1" true, "0" false
//   <String nom="Titre">texte</String>        texts, sets and blobs as content
//   <Set nom="Jours">0A00…(64 hex digits)</Set>
//   <Proprietes nom="Groupe">…</Proprietes>   a sub-tree, same layout inside
//
// Reading outside data: any element, name or value that does not match the
// layout raises EExceptionSauvegardeurXML (a property error), never a bare
// conversion error; what was read before the failure stays in the tree.
// Sub-trees nest at most kProfondeurMaxSauvegardeurXML levels, written or
// read. A text child made of white space only is layout (the indentation of
// a file edited by hand), not a property: it is passed over.
#pragma once

#include <cstdint>

#include "framework/base/ChaineRessource.h"
#include "framework/proprietes/SauvegardeurProprietes.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

QL_RESOURCESTRING(SauvegardeurXML_RS_TagInconnu_S, u"Tag de type inconnu : %s")
QL_RESOURCESTRING(SauvegardeurXML_RS_NomIncorrect_S, u"Nom de propriété incorrect : \"%s\"")
QL_RESOURCESTRING(SauvegardeurXML_RS_NomEnDouble_S, u"Propriété \"%s\" en double")
QL_RESOURCESTRING(SauvegardeurXML_RS_ValeurIncorrecte_SS, u"Valeur incorrecte de la propriété \"%s\" : %s")
QL_RESOURCESTRING(SauvegardeurXML_RS_ImbricationTropProfonde_D, u"Sous-propriétés imbriquées sur plus de %d niveaux")

QL_DECLARER_EXCEPTION(EExceptionSauvegardeurXML, EExceptionSauvegardeur)

// The deepest nesting of sub-trees written or read (the top tree is level 0).
inline constexpr int32_t kProfondeurMaxSauvegardeurXML = 64;

class TSauvegardeurXML : public TSauvegardeur {
  QL_CLASSE(TSauvegardeurXML, TSauvegardeur)

 public:
  // A store bound to ANoeud (a handle: the node's document must outlive the
  // store).
  explicit TSauvegardeurXML(platform::TNoeudXml ANoeud);

  // Empties AProps, then reads every child node of the node, in document
  // order, into it. Answers 0.
  int32_t Lire(TProprietes& AProps) override;
  // Appends one child element per property of AProps, in the tree's order;
  // nil writes nothing.
  void Ecrire(const TProprietes* AProps) override;
  // Nothing to go back to.
  void Rewind() override {}

  static void EcrireXML(const TProprietes* AProps, platform::TNoeudXml ANoeud);
  static int32_t LireXML(TProprietes& AProps, platform::TNoeudXml ANoeud);

 private:
  // The same at the nesting level AProfondeur.
  void Ecrire(const TProprietes* AProps, int32_t AProfondeur);
  void Lire(TProprietes& AProps, int32_t AProfondeur);

  platform::TNoeudXml FNoeud;
};

}  // namespace ql
