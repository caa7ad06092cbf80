/*
 * Routes an object to its own journal-format operations when it supports IFSFichierCommandes, for
 * writing and for reading alike. The result tells the caller whether the object took the work; on
 * false nothing has been written or read here. A constant at namespace scope declares the
 * interface's meta info during static initialisation.
 */
#include "framework/serialisation/xml/FSFichierCommandes.h"

#include "framework/serialisation/MetaInfo.h"

namespace ql {

// The static is built on the first call, and each call hands out the same address.
TypeClasseFormatSerialisation TFSFichierCommandes::Classe() {
  static const TFSFichierCommandes format;
  return &format;
}

bool TFSFichierCommandes::SerialiserPropre(const IPtr<IInterface>& AObjet, IFormatter& AFormateur,
                                           TypeClasseFormatSerialisation AFormat) const {
  IPtr<IFSFichierCommandes> commande;
  if (!Supports<IFSFichierCommandes>(AObjet, commande)) return false;
  commande->SerialiserFichierCommandes(AFormateur, AFormat);
  return true;
}

bool TFSFichierCommandes::DeserialiserPropre(const IPtr<IInterface>& AObjet, IFormatter& AFormateur,
                                             TypeClasseFormatSerialisation AFormat) const {
  IPtr<IFSFichierCommandes> commande;
  if (!Supports<IFSFichierCommandes>(AObjet, commande)) return false;
  commande->DeserialiserFichierCommandes(AFormateur, AFormat);
  return true;
}

namespace {

struct TInitialisationFSFichierCommandes {
  TInitialisationFSFichierCommandes() { QL_DECLARER_META_INFO_INTERFACE(IFSFichierCommandes); }
} const InitialisationFSFichierCommandes;

}  // namespace

}  // namespace ql
