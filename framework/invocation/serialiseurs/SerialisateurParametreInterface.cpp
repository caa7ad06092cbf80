/*
 * Carries an interface reference between its container and a formatter, either as a whole object
 * or as the content alone of an object already in place. The GUID of the declared interface is the
 * only state this class adds: it travels with the description, decides what a read accepts and
 * takes part in the compatibility test.
 */
#include "framework/invocation/serialiseurs/SerialisateurParametreInterface.h"

#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

struct TInitialisationSerialisateurParametreInterface {
  TInitialisationSerialisateurParametreInterface() {
    QL_DECLARER_META_INFO_CLASSE(TSerialisateurParametreInterface);
  }
} const InitialisationSerialisateurParametreInterface;

}  // namespace

TSerialisateurParametreInterface::TSerialisateurParametreInterface(bool ALibererALaDerniereReference)
    : TImplemente(ALibererALaDerniereReference) {}

TSerialisateurParametreInterface::TSerialisateurParametreInterface(const TGUID& AGuid)
    : TImplemente(true), FGuid(AGuid) {}

void TSerialisateurParametreInterface::Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                              TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  const IPtr<IInterface>& valeur = ValeurDe(AConteneur);
  // In content-only form a null reference writes nothing, not even a mark, so the reading side
  // must hold null at the same place for the two to stay in step.
  if (!AContenuSeul)
    AFormateur.EcrireObjet(valeur, AFormat);
  else if (valeur)
    AFormat->Serialiser(valeur, AFormateur);
}

// The formatter refuses, before reading its content, an object that lacks
// the declared interface: a peer cannot have any other class filled here.
void TSerialisateurParametreInterface::Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                            TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  IPtr<IInterface>& valeur = ValeurDe(AConteneur);
  if (AContenuSeul) {
    if (valeur) AFormat->Deserialiser(valeur, AFormateur);
    return;
  }
  IPtr<IInterface> objet = AFormateur.LireObjet(AFormat, nullptr, FGuid);
  IPtr<IInterface> attendue;
  // The reference stored is the one QueryInterface gives for the declared interface, which may be
  // another pointer than the object's own. A null object or a failed query leaves the value null.
  if (objet && objet->QueryInterface(FGuid, attendue) != S_OK) attendue = nullptr;
  valeur = attendue;
}

bool TSerialisateurParametreInterface::EstCompatibleAvec(const IPtr<ISerialisateurParametre>& AAutre) {
  IPtr<ISerialisateurParametreInterface> autre;
  // Two interface serializers with different GUIDs do not match, even though their class is the
  // same.
  return TSerialisateurParametre::EstCompatibleAvec(AAutre) &&
         Supports<ISerialisateurParametreInterface>(AAutre, autre) && autre->GetGuid() == FGuid;
}

void TSerialisateurParametreInterface::SerialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation) {
  AFormateur.EcrireGUID(FGuid);
}

void TSerialisateurParametreInterface::DeserialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation) {
  FGuid = AFormateur.LireGUID();
}

void TSerialisateurParametreInterface::SerialiserPourTrace(IFormatter& AFormateur, TypeClasseFormatSerialisation) {
  EcrireSection(AFormateur, u"Guid", [&] { AFormateur.EcrireGUID(FGuid); });
}

}  // namespace ql
