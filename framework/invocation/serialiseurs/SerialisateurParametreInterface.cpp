#include "framework/invocation/serialiseurs/SerialisateurParametreInterface.h"

#include <new>

namespace ql {

namespace {

struct TInitialisationSerialisateurParametreInterface {
  TInitialisationSerialisateurParametreInterface() {
    QL_DECLARER_META_INFO_CLASSE(TSerialisateurParametreInterface);
  }
} const InitialisationSerialisateurParametreInterface;

IPtr<IInterface>& ValeurA(void* AAdresse) { return *static_cast<IPtr<IInterface>*>(AAdresse); }

}  // namespace

TConteneurParametreInterface::TConteneurParametreInterface(StringView ANom) : TConteneurParametre(ANom) {
  FAdresseValeur = &FValeur;
}

TSerialisateurParametreInterface::TSerialisateurParametreInterface(bool ALibererALaDerniereReference)
    : TImplemente(ALibererALaDerniereReference) {}

TSerialisateurParametreInterface::TSerialisateurParametreInterface(const TGUID& AGuid)
    : TImplemente(true), FGuid(AGuid) {}

TConteneurParametre* TSerialisateurParametreInterface::CreerConteneur(StringView ANom) {
  return new TConteneurParametreInterface(ANom);
}

void TSerialisateurParametreInterface::CopierValeur(const void* ASource, void* ADestination, bool) {
  ValeurA(ADestination) = *static_cast<const IPtr<IInterface>*>(ASource);
}

void TSerialisateurParametreInterface::LibererValeur(void* AAdresse, bool) { ValeurA(AAdresse) = nullptr; }

void TSerialisateurParametreInterface::InitialiserValeur(void* AAdresse) { new (AAdresse) IPtr<IInterface>(); }

void TSerialisateurParametreInterface::Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                              TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  const IPtr<IInterface>& valeur = ValeurA(AConteneur->GetAdresseValeur());
  if (!AContenuSeul)
    AFormateur.EcrireObjet(valeur, AFormat);
  else if (valeur)
    AFormat->Serialiser(valeur, AFormateur);
}

// The formatter refuses, before reading its content, an object that lacks
// the declared interface: a peer cannot have any other class filled here.
void TSerialisateurParametreInterface::Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                            TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  IPtr<IInterface>& valeur = ValeurA(AConteneur->GetAdresseValeur());
  if (AContenuSeul) {
    if (valeur) AFormat->Deserialiser(valeur, AFormateur);
    return;
  }
  IPtr<IInterface> objet = AFormateur.LireObjet(AFormat, nullptr, FGuid);
  IPtr<IInterface> attendue;
  if (objet && objet->QueryInterface(FGuid, attendue) != S_OK) attendue = nullptr;
  valeur = attendue;
}

bool TSerialisateurParametreInterface::EstCompatibleAvec(const IPtr<ISerialisateurParametre>& AAutre) {
  IPtr<ISerialisateurParametreInterface> autre;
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
